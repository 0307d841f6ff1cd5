// The shell as a player meets it: how the game looks the moment it has started (before any frame
// ran), closing the window, and making the folder the player's files go into.
#include "game_support.h"
#include "vask_platform.h"

#include <filesystem>
#include <fstream>

namespace {

// What start-up left, read once, right after this program brought the game up: the tests below
// may run in any order and change the game afterwards.
struct AtStart {
    bool running;
    Scene next_scene;
    FadeStyle style;
    f64 duration;
    f64 dt;
    i64 fps_index;
    u32 accept_key;
    i32 accept_button;
    i32 chunks;          // effects loaded
    int music_as_chunks; // tracks loaded whole as if they were effects
    bool audio_open;
    f64 frame_start, clock_at_start;
};

const AtStart& at_start() {
    static AtStart seen = [] {
        // The clock has run a while before the game starts, as a real one has.
        scripted_clock = 5000 * 1000;
        bring_up_game_for_tests();
        AtStart s{};
        s.running = game.running;
        s.next_scene = Scene(game.state.next_scene);
        s.style = game.state.style;
        s.duration = game.state.duration;
        s.dt = game.dt;
        s.fps_index = game.settings.entries[SETTING_TARGET_FPS].value;
        s.accept_key = game.controls.actions[ACTION_ACCEPT].scancode;
        s.accept_button = game.controls.actions[ACTION_ACCEPT].button;
        s.audio_open = game.sound.audio_open;
        s.frame_start = game.frame_start;
        s.clock_at_start = clock_seconds();
        s.chunks = game.sound.chunk_count;
        for (int i = 0; i < game.sound.chunk_count; ++i)
            for (int m = SOUND_EFFECT_COUNT; m < SOUND_NAME_COUNT; ++m)
                if (game.sound.chunks[i].path.view() == SOUND_PATHS[m]) ++s.music_as_chunks;
        return s;
    }();
    return seen;
}

TEST(Start, TheTitleDithersInOverFourTenthsOfASecond) {
    const AtStart& s = at_start();
    EXPECT_TRUE(s.running);
    EXPECT_EQ(s.next_scene, SCENE_TITLE);
    EXPECT_EQ(s.style, FADE_DITHER);
    EXPECT_DOUBLE_EQ(s.duration, 0.4);
}

TEST(Start, TheFirstStepIsOneFrameAtTheTargetRateAndTheKeysAreBound) {
    const AtStart& s = at_start();
    // A fresh settings file: the target rate's default entry.
    ASSERT_GE(s.fps_index, 0);
    ASSERT_LT(s.fps_index, i64(std::size(REFRESH_RATES)));
    EXPECT_DOUBLE_EQ(s.dt, 1.0 / f64(REFRESH_RATES[s.fps_index]));
    // The first frame is timed from the end of start-up, not from the clock's own zero.
    EXPECT_DOUBLE_EQ(s.frame_start, s.clock_at_start);
    // A fresh settings file binds nothing of its own: Accept is Return and the pad's A.
    EXPECT_EQ(s.accept_key, u32(SDL_SCANCODE_RETURN));
    EXPECT_EQ(s.accept_button, i32(SDL_CONTROLLER_BUTTON_A));
}

// Closing the window (or the desktop's quit) ends the game at the frame that sees it.
TEST(Quit, ClosingTheWindowEndsTheGame) {
    at_start();
    ASSERT_TRUE(game.running);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    step();
    EXPECT_FALSE(game.running);
    game.running = true;
}

// Every effect is loaded at start, so its first use never waits on the disk; the music streams
// while it plays and is never loaded whole.
TEST(Start, EveryEffectIsLoadedAndNoMusic) {
    const AtStart& s = at_start();
    if (!s.audio_open) GTEST_SKIP() << "no audio device";
    EXPECT_EQ(s.chunks, SOUND_EFFECT_COUNT);
    EXPECT_EQ(s.music_as_chunks, 0);
}

// Making the folder for the player's files answers whether the folder is there afterwards: made
// now or already there is a yes; a place where no folder can be made is a no.
TEST(PlayerFolder, MakingItSaysWhetherItIsThere) {
    namespace fs = std::filesystem;
    const fs::path base = fs::path(TEST_DIR) / "made_folders";
    fs::remove_all(base);
    fs::create_directories(base);
    std::ofstream(base / "a_file") << "in the way";
    struct Case {
        const char* name;
        fs::path path;
        bool there;
    };
    const Case cases[] = {
        {"a new folder", base / "new", true},
        {"the same folder again", base / "new", true},
        {"an existing folder", base, true},
        {"inside a file", base / "a_file" / "below", false},
        {"under a missing parent", base / "missing" / "below", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform_make_folder(c.path.string()), c.there);
        EXPECT_EQ(fs::is_directory(c.path), c.there);
    }
    fs::remove_all(base);
}

} // namespace
