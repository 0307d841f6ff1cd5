// Game time against the wall clock: the real frame loop on the title screen, with SDL's
// performance counter, its sleep and its present replaced by a simulated display. Fear, fades,
// the intro and the music all step by the frame's time step, so a second of play must take a
// second on every display a player may have.
#include "case_table.h"
#include "game_support.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace vask;

namespace {

using case_table::operator<<;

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
void fine_delay(unsigned us) {
    now_us += us + 5;
}
// An idle screen's wait: nothing arrives unless an event is due before the timeout, which then
// arrives at its moment (a mouse movement, pushed to SDL's real queue).
u64 event_due_us = 0;
int waits = 0;
int wait_event(SDL_Event*, int timeout_ms) {
    ++waits;
    u64 until = now_us + u64(timeout_ms) * 1000;
    if (event_due_us != 0 && event_due_us <= until) {
        now_us = std::max(now_us, event_due_us);
        event_due_us = 0;
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        SDL_PushEvent(&e);
        return 1;
    }
    now_us = until;
    return 0;
}
void present(SDL_Renderer*) {
    now_us += WORK_US;
    if (!display.present_waits) return;
    u64 period = u64(std::llround(1e6 / f64(display.actual_hz)));
    now_us = (now_us / period + 1) * period;
}

// The clock, both sleeps, the event wait and presenting, all the simulated machine's.
void use_simulated_machine() {
    sdl.SDL_GetPerformanceCounter = counter;
    sdl.SDL_GetPerformanceFrequency = frequency;
    sdl.SDL_Delay = delay;
    sdl.delay_microseconds = fine_delay;
    sdl.SDL_WaitEventTimeout = wait_event;
    sdl.SDL_RenderPresent = present;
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
    use_simulated_machine();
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
        // Every frame drawn: the display's rhythm is measured, not an idle screen's sleep.
        redraw_next_frame(game.render);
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
    case_table::RowName());

// The title at rest: its hand moves every 0.8 s and nothing else changes. The loop sleeps
// until the hand's next picture instead of waking every frame, yet game time follows the wall
// clock, every picture comes on time, and input is answered at once.
struct IdleCase {
    const char* name;
    bool vsync;
    i64 fps_index;
    i64 reported_hz;
};

class IdleTitle : public testing::TestWithParam<IdleCase> {
  protected:
    static void SetUpTestSuite() { bring_up_game_for_tests(); }
};

TEST_P(IdleTitle, SleepsUntilTheHandMovesAndWakesForInput) {
    const IdleCase& c = GetParam();
    run_until_idle_in(SCENE_TITLE);
    script.mouse = {470, 10}; // over no button
    step_for(1.5);            // the title music has faded in
    auto saved = sdl;
    use_simulated_machine();
    display = Display{c.reported_hz > 0 ? c.reported_hz : 60, false};
    game.refresh_rate = c.reported_hz;
    game.settings.entries[SETTING_VSYNC].value = c.vsync;
    game.settings.entries[SETTING_TARGET_FPS].value = c.fps_index;
    f64 frame =
        1.0 / f64(c.vsync && c.reported_hz > 0 ? c.reported_hz : REFRESH_RATES[c.fps_index]);

    now_us = 20000000;
    for (int i = 0; i < 5; ++i) main_loop();
    const f64 seconds = 8.0;
    // A frame's update steps by the previous frame's length: game time and wall time are
    // compared from one frame's start to another's.
    main_loop();
    f64 wall_start = game.frame_start, game_start = game.scene_time;
    std::vector<f64> drawn_at;
    int wakes = 0;
    event_due_us = 0;
    while (game.frame_start - wall_start < seconds) {
        main_loop();
        ++wakes;
        if (game.frame_presented) drawn_at.push_back(game.frame_start);
    }
    f64 wall = game.frame_start - wall_start;
    f64 played = game.scene_time - game_start;

    // A movement in the middle of a sleep is taken by the very next frame.
    event_due_us = now_us + 300000;
    f64 event_at = f64(event_due_us) / 1e6;
    f64 answered_at = -1;
    for (int i = 0; i < 200 && answered_at < 0; ++i) {
        main_loop();
        if (game.input_came) answered_at = game.frame_start;
    }
    sdl = saved;
    game.refresh_rate = 0;
    event_due_us = 0;

    EXPECT_NEAR(played / wall, 1.0, 0.01) << played << " game seconds in " << wall << " s";
    // Ten hand movements in eight seconds, each drawn on time, as a frame every 0.8 s.
    EXPECT_GE(drawn_at.size(), 9u);
    EXPECT_LE(drawn_at.size(), 11u);
    for (size_t i = 1; i < drawn_at.size(); ++i)
        EXPECT_NEAR(drawn_at[i] - drawn_at[i - 1], 0.8, 0.8 * 0.02 + frame)
            << "picture " << i << " of " << c.name;
    // Woken a few times per picture (the frames that find it unchanged before sleeping, and
    // the sleeps' own limit), not once per frame.
    EXPECT_LE(wakes, int(seconds * 8)) << "at " << 1.0 / frame << " frames a second";
    ASSERT_GE(answered_at, 0) << "the movement was never answered";
    EXPECT_NEAR(answered_at, event_at, 0.0015);
}

INSTANTIATE_TEST_SUITE_P(Rates, IdleTitle,
                         testing::Values(IdleCase{"fps_30", false, 0, 60},
                                         IdleCase{"fps_60", false, 1, 60},
                                         IdleCase{"fps_144", false, 3, 144},
                                         IdleCase{"fps_360", false, 6, 360},
                                         IdleCase{"vsync_60_hz", true, 1, 60},
                                         IdleCase{"vsync_unknown_rate", true, 1, 0}),
                         case_table::RowName());

} // namespace
