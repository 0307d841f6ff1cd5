// The shell as a player meets it: how the game looks the moment it has started (before any frame
// ran), and closing the window.
#include "game_support.h"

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
};

const AtStart& at_start() {
    static AtStart seen = [] {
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

} // namespace
