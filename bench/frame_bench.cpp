// Whole frames of the real game on the dummy video driver and the software renderer, scene by
// scene, as Google Benchmark timings. The comparison with a floor is floor_bench's (each scene
// against a bare replay of its own draw list); start-up beside a bare program is startup_bench's.
//
//   build/bench/frame_bench --benchmark_counters_tabular=true
#include "game.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <sys/resource.h>

using namespace vask;

static f64 startup_ms = 0;

static void bring_up_once() {
    static bool up = false;
    if (up) return;
    up = true;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto start = std::chrono::steady_clock::now();
    if (bind_sdl() != 0) std::abort();
    bring_up_game();
    // Measure the work, not the wait for a display.
    sdl.SDL_RenderSetVSync(game.render.renderer, 0);
    game.dt = 1.0 / 60;
    run_frame();
    startup_ms =
        std::chrono::duration<f64, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Two visits' worth of state, so the town and the mouth have something to draw.
    random_seed(12345);
    refresh_town();
}

static void prepare_scene(Scene scene) {
    if (scene == SCENE_MOUTH || scene == SCENE_INTRO || scene == SCENE_FAILURE) {
        setup_mouth(game.houses[1]);
        game.mouth.top_hooked = game.mouth.bottom_hooked = true;
    }
    // As if a fade-out had just ended: the first frame runs the scene's entry work.
    change_state(game.state, scene, FADE_DITHER, 0.0);
    game.scene_time = 0;
    for (int i = 0; i < 120; ++i) run_frame(); // past the fade-in, text cache warm
}

static void BM_Scene(benchmark::State& state) {
    bring_up_once();
    prepare_scene(Scene(state.range(0)));
    for (auto _ : state) {
        run_frame();
        // Keep the visit alive: the bars must not end it while we measure.
        game.mouth.fear = game.mouth.lucidity = game.mouth.pain = 0;
    }
    state.counters["startup_ms"] = startup_ms;
}

BENCHMARK(BM_Scene)
    ->ArgName("scene")
    ->Arg(SCENE_TITLE)
    ->Arg(SCENE_TOWN)
    ->Arg(SCENE_INTRO)
    ->Arg(SCENE_MOUTH)
    ->Arg(SCENE_FAILURE)
    ->Arg(SCENE_COLLECTION)
    ->Arg(SCENE_SETTINGS)
    ->Arg(SCENE_GAMEOVER)
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("startup to first presented frame: %.1f ms\npeak resident memory: %.1f MiB\n",
                startup_ms, f64(usage.ru_maxrss) / 1024.0);
    benchmark::Shutdown();
    return 0;
}
