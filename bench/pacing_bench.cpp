// Frame pacing without vertical sync: how far a paced frame's length lands from its target at
// 60, 144 and 360 FPS, on the real clock and the real SDL_Delay. Reports the median and the
// 99th percentile of (frame length - target) in microseconds.
#include "game.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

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
    std::vector<f64> errors;
    for (auto _ : state) {
        game.frame_start = clock_seconds();
        // A frame's work: a fifth of the budget.
        f64 busy_until = game.frame_start + target * 0.2;
        while (clock_seconds() < busy_until) {
        }
        pace_frame();
        errors.push_back(game.dt - target);
    }
    std::sort(errors.begin(), errors.end());
    state.counters["median_us"] = errors[errors.size() / 2] * 1e6;
    state.counters["p99_us"] = errors[std::min(errors.size() - 1, errors.size() * 99 / 100)] * 1e6;
    state.counters["fps"] = f64(REFRESH_RATES[index]);
}
BENCHMARK(BM_PacingError)->Arg(1)->Arg(3)->Arg(6)->Iterations(300)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
