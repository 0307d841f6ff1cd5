// Frame pacing without vertical sync: how far a paced frame's length lands from its target at
// 60, 144 and 360 FPS, on the real clock and the real SDL_Delay. Reports the median and the
// 99th percentile of (frame length - target) in microseconds, twice: as the game's own clock
// sees it (the next frame's dt) and as an independent microsecond clock measures it; and the
// late tail on that independent clock: the share of frames longer than the target by more
// than 0.5 ms, and the 99th percentile of the frame length itself.
#include "game.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

using namespace vask;

static void BM_PacingError(benchmark::State& state) {
    static bool bound = bind_sdl() == 0;
    if (!bound) {
        state.SkipWithError("SDL could not be bound");
        return;
    }
    i64 index = state.range(0);
    game.settings.entries[SETTING_VSYNC].value = 0;
    game.settings.entries[SETTING_TARGET_FPS].value = index;
    f64 target = 1.0 / f64(REFRESH_RATES[index]);
    std::vector<f64> errors, wall_errors;
    auto last = std::chrono::steady_clock::now();
    for (auto _ : state) {
        game.frame_start = clock_seconds();
        // A frame's work: a fifth of the budget.
        f64 busy_until = game.frame_start + target * 0.2;
        while (clock_seconds() < busy_until) {
        }
        pace_frame();
        errors.push_back(game.dt - target);
        auto now = std::chrono::steady_clock::now();
        wall_errors.push_back(std::chrono::duration<f64>(now - last).count() - target);
        last = now;
    }
    wall_errors.erase(wall_errors.begin()); // the first interval began before the loop
    auto report = [&](std::vector<f64>& v, const char* median, const char* p99) {
        std::sort(v.begin(), v.end());
        state.counters[median] = v[v.size() / 2] * 1e6;
        state.counters[p99] = v[std::min(v.size() - 1, v.size() * 99 / 100)] * 1e6;
    };
    report(errors, "dt_median_us", "dt_p99_us");
    report(wall_errors, "wall_median_us", "wall_p99_us");
    // wall_errors is sorted now: the late tail is its top.
    size_t late = size_t(
        std::count_if(wall_errors.begin(), wall_errors.end(), [](f64 e) { return e > 0.0005; }));
    state.counters["late_over_0.5ms_pct"] = 100.0 * f64(late) / f64(wall_errors.size());
    state.counters["frame_p99_ms"] =
        (wall_errors[std::min(wall_errors.size() - 1, wall_errors.size() * 99 / 100)] + target) *
        1e3;
    state.counters["fps"] = f64(REFRESH_RATES[index]);
}
BENCHMARK(BM_PacingError)->Arg(1)->Arg(3)->Arg(6)->Iterations(300)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
