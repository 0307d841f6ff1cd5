// Game time against the wall clock: the real frame loop on the title screen, with SDL's
// performance counter, its sleep and its present replaced by a simulated display. Fear, fades,
// the intro and the music all step by the frame's time step, so a second of play must take a
// second on every display a player may have.
#include "game_support.h"

#include <cmath>

using namespace vask;

namespace {

// The simulated machine: a clock in microseconds, a frame's work, and a display that refreshes
// at `actual_hz` and either holds presenting until its next refresh or returns at once.
struct Display {
    i64 actual_hz;
    bool present_waits;
};
Display display;
u64 now_us = 0;
constexpr u64 WORK_US = 2500;

Uint64 counter() {
    now_us += 1; // reading the clock costs a little, as spinning on it does
    return now_us;
}
Uint64 frequency() {
    return 1000000;
}
void delay(Uint32 ms) {
    now_us += u64(ms) * 1000 + 70; // sleeps wake a little late
}
void present(SDL_Renderer*) {
    now_us += WORK_US;
    if (!display.present_waits) return;
    u64 period = u64(std::llround(1e6 / f64(display.actual_hz)));
    now_us = (now_us / period + 1) * period;
}

struct SpeedCase {
    const char* name;
    i64 reported_hz; // what the desktop mode says; 0 for a driver that reports none
    Display display;
    f64 min_fps, max_fps; // frames per wall second the loop should settle at
};

class GameSpeed : public testing::TestWithParam<SpeedCase> {
  protected:
    static void SetUpTestSuite() { bring_up_game_for_tests(); }
};

TEST_P(GameSpeed, OneGameSecondPerWallSecondWithVsync) {
    const SpeedCase& c = GetParam();
    run_until_idle_in(SCENE_TITLE);
    auto saved = sdl;
    sdl.SDL_GetPerformanceCounter = counter;
    sdl.SDL_GetPerformanceFrequency = frequency;
    sdl.SDL_Delay = delay;
    sdl.SDL_RenderPresent = present;
    display = c.display;
    game.refresh_rate = c.reported_hz;
    game.settings.entries[SETTING_VSYNC].value = 1;
    // With vertical sync on the game targets the display's own rate, or 60 when it has none.
    game.settings.entries[SETTING_TARGET_FPS].value = game.settings.default_fps_index;

    now_us = 5000000;
    main_loop(); // settle onto the display's rhythm
    f64 wall_start = f64(now_us) / 1e6, game_start = game.scene_time;
    int frames = 0;
    while (f64(now_us) / 1e6 - wall_start < 4.0) {
        main_loop();
        ++frames;
    }
    f64 wall = f64(now_us) / 1e6 - wall_start;
    f64 played = game.scene_time - game_start;
    sdl = saved;
    game.refresh_rate = 0;

    EXPECT_NEAR(played / wall, 1.0, 0.02) << played << " game seconds in " << wall << " s";
    EXPECT_GE(frames / wall, c.min_fps);
    EXPECT_LE(frames / wall, c.max_fps);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, GameSpeed,
    testing::Values(SpeedCase{"at_60_hz", 60, {60, true}, 59, 61},
                    SpeedCase{"at_75_hz", 75, {75, true}, 74, 76},
                    SpeedCase{"at_100_hz", 100, {100, true}, 99, 101},
                    SpeedCase{"at_144_hz", 144, {144, true}, 143, 145},
                    // A 144 Hz screen whose driver reports 0 Hz: the game paces to about 60 and
                    // presenting then waits for a refresh after that; the speed is still right.
                    SpeedCase{"reports_0_hz", 0, {144, true}, 47, 66},
                    // Presenting that never waits (a virtual display): paced to the reported rate,
                    // or to the target rate when there is none, never flat out.
                    SpeedCase{"present_does_not_wait_75_hz", 75, {75, false}, 74, 78},
                    SpeedCase{"present_does_not_wait_0_hz", 0, {60, false}, 59, 63}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
