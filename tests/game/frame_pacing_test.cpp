// The pacing promise on a simulated clock: without vertical sync, and with it on a presented
// frame, a frame ends inside the quarter millisecond before its target and never after it; a
// frame that was not presented under vertical sync lasts its whole period. It must hold however
// coarse or late the platform's sleep is, and for every remainder a frame's work leaves, so a
// loop that sleeps the whole remainder (a sleep wakes late, or on the next tick) fails it.
#include "case_table.h"
#include "game_support.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using case_table::operator<<;

// The simulated machine, in microseconds. Reading the clock costs one, as spinning on it does.
u64 now_us = 0;
Uint64 counter() {
    return ++now_us;
}
Uint64 frequency() {
    return 1000000;
}

enum SleepKind { SLEEP_EXACT, SLEEP_LATE_70_US, SLEEP_LATE_HALF_MS, SLEEP_TICKS, SLEEP_JITTER };
SleepKind sleep_kind;
u64 jitter = 12345;

// When a sleep asked to end at `due` really ends, for the kind of sleep under test.
u64 woken(u64 due) {
    switch (sleep_kind) {
    case SLEEP_EXACT: return due;
    case SLEEP_LATE_70_US: return due + 70;
    case SLEEP_LATE_HALF_MS: return due + 500;
    // A timer that fires on whole milliseconds of its own: up to a millisecond late.
    case SLEEP_TICKS: return (due / 1000 + 1) * 1000;
    case SLEEP_JITTER:
        jitter = jitter * 6364136223846793005ull + 1442695040888963407ull;
        return due + (jitter >> 33) % 1000;
    }
    return due;
}

void delay(Uint32 ms) {
    now_us = woken(now_us + u64(ms) * 1000);
}

// The platform's finer sleep, as late in the same way: the loop must learn how late it wakes.
void fine_delay(unsigned us) {
    now_us = woken(now_us + us);
}

struct PaceCase {
    const char* name;
    i64 fps_index;  // in REFRESH_RATES, without vertical sync
    bool vsync;     // with vertical sync, at `refresh_hz`
    i64 refresh_hz; //
    bool presented; // the frame was drawn and presented (not a repeat)
    f64 early_us;   // how much before its target a frame may end
    f64 late_us;    // and after it (the clock's own last read)
};

class FramePacing : public testing::TestWithParam<PaceCase> {
  protected:
    static void SetUpTestSuite() { bring_up_game_for_tests(); }
};

TEST_P(FramePacing, FramesEndInsideTheWindowWhateverTheSleep) {
    const PaceCase& c = GetParam();
    auto saved = sdl;
    const i64 saved_vsync = game.settings.entries[SETTING_VSYNC].value;
    const i64 saved_fps = game.settings.entries[SETTING_TARGET_FPS].value;
    const i64 saved_refresh = game.refresh_rate;
    const bool saved_presented = game.frame_presented;
    sdl.SDL_GetPerformanceCounter = counter;
    sdl.SDL_GetPerformanceFrequency = frequency;
    sdl.SDL_Delay = delay;
    sdl.delay_microseconds = fine_delay;
    const f64 saved_late = game.fine_sleep_late;
    game.settings.entries[SETTING_VSYNC].value = c.vsync;
    game.settings.entries[SETTING_TARGET_FPS].value = c.fps_index;
    game.refresh_rate = c.refresh_hz;
    game.frame_presented = c.presented;

    const f64 target_us = 1e6 * frame_target_seconds();
    struct Sleep {
        SleepKind kind;
        const char* name;
    };
    const Sleep sleeps[] = {{SLEEP_EXACT, "on time"},
                            {SLEEP_LATE_70_US, "70 us late"},
                            {SLEEP_LATE_HALF_MS, "half a millisecond late"},
                            {SLEEP_TICKS, "on whole-millisecond ticks"},
                            {SLEEP_JITTER, "up to a millisecond late, varying"}};
    for (const Sleep& s : sleeps) {
        SCOPED_TRACE(s.name);
        sleep_kind = s.kind;
        now_us = 7000000;
        // Each kind of sleep is another machine: the loop starts from what it knows at start-up.
        game.fine_sleep_late = FINE_SLEEP_LATE_START;
        game.quiet_frames = 0;
        int outside = 0;
        f64 earliest = 1e9, latest = -1e9;
        for (int frame = 0; frame < 300; ++frame) {
            game.frame_start = clock_seconds();
            f64 start_us = f64(now_us);
            // The frame's own work leaves every remainder from most of the frame to none.
            now_us += 200 + u64(frame * 7919) % u64(target_us * 0.85);
            pace_frame();
            f64 end = f64(now_us) - start_us - target_us; // < 0: before the target
            earliest = std::min(earliest, end);
            latest = std::max(latest, end);
            if (end < -c.early_us || end > c.late_us) ++outside;
            EXPECT_NEAR(game.dt * 1e6, f64(now_us) - start_us, 2.0) << "the step is the frame";
        }
        EXPECT_EQ(outside, 0) << "frames ended from " << earliest << " to " << latest
                              << " us after their target of " << target_us << " us";
    }
    sdl = saved;
    game.settings.entries[SETTING_VSYNC].value = saved_vsync;
    game.settings.entries[SETTING_TARGET_FPS].value = saved_fps;
    game.refresh_rate = saved_refresh;
    game.frame_presented = saved_presented;
    game.fine_sleep_late = saved_late;
}

INSTANTIATE_TEST_SUITE_P(
    Rates, FramePacing,
    testing::Values(PaceCase{"at_30_fps", 0, false, 0, true, 250, 2},
                    PaceCase{"at_60_fps", 1, false, 0, true, 250, 2},
                    PaceCase{"at_144_fps", 3, false, 0, true, 250, 2},
                    PaceCase{"at_360_fps", 6, false, 0, true, 250, 2},
                    // A frame that repeated the last one is not drawn again either way.
                    PaceCase{"at_144_fps_not_presented", 3, false, 0, false, 250, 2},
                    // Vertical sync where presenting returned at once: the display's rate.
                    PaceCase{"vsync_at_75_hz", 1, true, 75, true, 250, 2},
                    PaceCase{"vsync_at_0_hz_paced_to_the_target", 1, true, 0, true, 250, 2},
                    // Not presented: the whole refresh, so the next present meets the display.
                    PaceCase{"vsync_not_presented_at_144_hz", 1, true, 144, false, 0, 2}),
    case_table::RowName());

} // namespace
