// Start-up and shutdown of the game in this process: what escapes the game becomes the
// player's report (a run-time error its message box and exit 1, a reported fatal error or any
// other exception the error report and exit -1), and a game that was up is shut down even then;
// the bindings saved in the settings file are the ones in force from the first frame; shutdown
// keeps changed settings and releases everything once, SDL last.
//
// The tests run in this order in one process as well as one by one: the guard first (before
// SDL starts any thread, so its forked children are plain), shutdown last.
#include "game_support.h"
#include "vask_log.h"
#include "vask_platform.h"

#include <fstream>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string box_text;
int box_shown = 0;
int recording_box(Uint32, const char*, const char* message, SDL_Window*) {
    ++box_shown;
    box_text = message;
    return 0;
}

TEST(Guard, WhatEscapesTheGameBecomesThePlayersReport) {
    auto saved = sdl;
    sdl.SDL_ShowSimpleMessageBox = recording_box;

    // A normal end.
    EXPECT_EQ(run_guarded([] {}), 0);
    EXPECT_EQ(box_shown, 0);

    // The game's own run-time error: its box, then 1.
    EXPECT_EQ(run_guarded([] { throw RuntimeError("binding", "unknown key name \"x\""); }), 1);
    EXPECT_EQ(box_shown, 1);
    EXPECT_EQ(box_text, "Error: unhandled exception: unknown key name \"x\" [binding]\n");

    // A fatal error, reported where it happened, and anything else, reported here: the error
    // report on standard output and in errors.txt, then -1.
    const std::string log = error_file_path();
    std::remove(log.c_str());
    EXPECT_EQ(run_guarded([] { log_error("Couldn't load", "the moon"); }), -1);
    EXPECT_EQ(run_guarded([] { throw std::runtime_error("the disk fell off"); }), -1);
    EXPECT_EQ(run_guarded([] { throw std::bad_alloc(); }), -1);
    std::string text = read_text(log);
    EXPECT_NE(text.find("Couldn't load the moon"), std::string::npos) << text;
    EXPECT_NE(text.find("Unexpected error: the disk fell off"), std::string::npos) << text;
    EXPECT_NE(text.find("Unexpected error: std::bad_alloc"), std::string::npos) << text;
    EXPECT_EQ(box_shown, 1) << "no box for these";
    // Outside the guard there is nothing to unwind to: the report ends the process at once.
    EXPECT_EXIT(log_error("Couldn't load", "the sun"), testing::ExitedWithCode(255), "");
    EXPECT_NE(read_text(log).find("Couldn't load the sun"), std::string::npos);
    sdl = saved;
}

// The first start finds a settings file with two bindings of the player's own.
const char* const SAVED_SETTINGS = "music_volume 35\n"
                                   "bind up SDL_SCANCODE_W SDL_CONTROLLER_BUTTON_Y\n"
                                   "bind accept SDL_SCANCODE_SPACE SDL_CONTROLLER_BUTTON_X\n";

TEST(Start, TheSavedBindingsAreInForceFromTheFirstFrame) {
    bring_up_game_for_tests(SAVED_SETTINGS);
    ASSERT_EQ(game.settings.entries[SETTING_MUSIC_VOLUME].value, 35) << "the saved file was read";
    struct Case {
        Action action;
        SDL_Scancode key;
        i32 button;
    };
    const Case cases[] = {
        {ACTION_UP, SDL_SCANCODE_W, SDL_CONTROLLER_BUTTON_Y},
        {ACTION_ACCEPT, SDL_SCANCODE_SPACE, SDL_CONTROLLER_BUTTON_X},
        {ACTION_DOWN, SDL_SCANCODE_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN}, // not saved: default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ACTION_NAMES[c.action]);
        EXPECT_EQ(game.controls.actions[c.action].scancode, u32(c.key));
        EXPECT_EQ(game.controls.actions[c.action].button, c.button);
    }
    // And they work: W is up on the title, the old Up key no longer is.
    ASSERT_TRUE(run_until_idle_in(SCENE_TITLE));
    script.keys[SDL_SCANCODE_W] = 1;
    step();
    EXPECT_EQ(game.controls.actions[ACTION_UP].state, BUTTON_PRESSED);
    script.keys[SDL_SCANCODE_W] = 0;
    script.keys[SDL_SCANCODE_UP] = 1;
    step();
    EXPECT_EQ(game.controls.actions[ACTION_UP].state, BUTTON_RELEASED);
    script.keys[SDL_SCANCODE_UP] = 0;
    step();
}

// A fatal error in the middle of play, after the player changed a setting: the report, then the
// usual shutdown (the setting written, SDL down), and the program still ends with 255. Run in a
// fresh process of its own, as the game itself would be; that process has its own folder, so it
// says what it found on standard error.
TEST(Fatal, MidSessionTheChangedSettingIsKeptAndTheGameShutsDown) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bring_up_game_for_tests(SAVED_SETTINGS);
            if (!game.sound.audio_open) std::exit(3); // the missing effect below would not load
            const std::string settings_path = settings_file_path();
            const std::string log = error_file_path();
            std::remove(log.c_str());
            int status = run_guarded([] {
                run_until_idle_in(SCENE_TITLE);
                game.settings.entries[SETTING_MUSIC_VOLUME].value = 80;
                step();
                play_sfx(game.sound, "assets/audio/no_such_effect.wav");
                step();
            });
            bool kept = read_text(settings_path).find("music_volume 80\n") != std::string::npos;
            bool reported =
                read_text(log).find("Couldn't find file assets/audio/no_such_effect.wav") !=
                std::string::npos;
            bool down = SDL_WasInit(SDL_INIT_EVERYTHING) == 0;
            std::fprintf(stderr, "setting %s, %s, SDL %s\n", kept ? "kept" : "lost",
                         reported ? "reported" : "unreported", down ? "down" : "up");
            std::exit(platform_exit_status(status));
        },
        testing::ExitedWithCode(255), "setting kept, reported, SDL down");
}

// The release calls, in order, with what each released.
struct Released {
    std::string what;
    const void* object;
};
std::vector<Released> released;
SdlTable real;
void note(const char* what, const void* object) {
    released.push_back({what, object});
}

TEST(Shutdown, KeepsChangedSettingsAndReleasesEverythingOnceSdlLast) {
    bring_up_game_for_tests(SAVED_SETTINGS);
    ASSERT_TRUE(run_until_idle_in(SCENE_TITLE));
    // A text drawn, so the cache holds a texture too.
    step();
    game.settings.entries[SETTING_MUSIC_VOLUME].value = 80; // changed in the open menu
    const std::string settings_path = settings_file_path();

    real = sdl;
    sdl.Mix_CloseAudio = [] {
        note("Mix_CloseAudio", nullptr);
        real.Mix_CloseAudio();
    };
    sdl.TTF_CloseFont = [](TTF_Font* f) {
        note("TTF_CloseFont", f);
        real.TTF_CloseFont(f);
    };
    sdl.TTF_Quit = [] {
        note("TTF_Quit", nullptr);
        real.TTF_Quit();
    };
    sdl.SDL_DestroyTexture = [](SDL_Texture* t) {
        note("SDL_DestroyTexture", t);
        real.SDL_DestroyTexture(t);
    };
    sdl.SDL_DestroyRenderer = [](SDL_Renderer* r) {
        note("SDL_DestroyRenderer", r);
        real.SDL_DestroyRenderer(r);
    };
    sdl.SDL_DestroyWindow = [](SDL_Window* w) {
        note("SDL_DestroyWindow", w);
        real.SDL_DestroyWindow(w);
    };
    sdl.SDL_Quit = [] {
        note("SDL_Quit", nullptr);
        real.SDL_Quit();
    };
    const bool audio = game.sound.audio_open;
    const int fonts = int(game.render.font_count);
    shut_down_game();
    sdl = real;

    EXPECT_NE(read_text(settings_path).find("music_volume 80\n"), std::string::npos);
    EXPECT_NE(read_text(settings_path).find("bind up SDL_SCANCODE_W SDL_CONTROLLER_BUTTON_Y"),
              std::string::npos)
        << "the player's bindings are kept";

    auto first = [](const char* what) {
        for (size_t i = 0; i < released.size(); ++i)
            if (released[i].what == what) return int(i);
        return -1;
    };
    auto count = [](const char* what) {
        int n = 0;
        for (const Released& r : released) n += r.what == what;
        return n;
    };
    if (audio) {
        EXPECT_EQ(count("Mix_CloseAudio"), 1);
        EXPECT_LT(first("Mix_CloseAudio"), first("TTF_CloseFont"));
    }
    EXPECT_EQ(count("TTF_CloseFont"), fonts);
    EXPECT_EQ(count("SDL_DestroyRenderer"), 1);
    EXPECT_EQ(count("SDL_DestroyWindow"), 1);
    EXPECT_GE(count("SDL_DestroyTexture"), 6) << "sheets, their twins and the canvases";
    // Each object once.
    std::set<const void*> seen;
    for (const Released& r : released)
        if (r.object) {
            EXPECT_TRUE(seen.insert(r.object).second) << r.what << " twice";
        }
    // The audio first, the fonts before TTF goes, the textures before their renderer, the
    // renderer before its window, and SDL itself after all of them.
    EXPECT_LT(first("TTF_CloseFont"), first("TTF_Quit"));
    EXPECT_LT(first("SDL_DestroyTexture"), first("SDL_DestroyRenderer"));
    EXPECT_LT(first("SDL_DestroyRenderer"), first("SDL_DestroyWindow"));
    ASSERT_GE(first("SDL_Quit"), 0);
    EXPECT_EQ(released.back().what, "SDL_Quit");
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u) << "SDL is down";
}

} // namespace
