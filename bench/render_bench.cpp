// The render module's frame-path costs on the dummy video driver and the software renderer,
// with the real assets: a full particle pool updated and drawn, update_animations over five
// full sprite pools, and a text draw that hits the cache.
//
//   build/bench/render_bench
#include "vask_render.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

using namespace vask;

namespace {

struct Bench {
    RenderContext context;
    i64 canvas = -1;
};

// One render context for the whole run, brought up the way start-up does it.
Bench& bench() {
    static Bench* up = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (bind_sdl() != 0) std::abort();
        static Bench b;
        init_vaskrender(b.context, "Gumshade");
        init_particles(b.context);
        b.canvas = add_canvas(b.context, CANVAS_WIDTH, CANVAS_HEIGHT);
        return &b;
    }();
    return *up;
}

void select_canvas(Bench& b) {
    set_canvas(b.context, b.canvas);
    sdl.SDL_RenderSetScale(b.context.renderer, 1.0f, 1.0f);
}

// The blood splatter's six 16 x 16 frames, but looping, so particles live as long as the
// benchmark runs.
constexpr AnimationInfo SPARK{
    0,  5,  0,   6,  1, 0.0f, 0.6f, ANIMATION_PLAYING | ANIMATION_ANIMATED | ANIMATION_LOOPING,
    16, 16, 819, 733};

// Drifting particles leave the canvas within seconds of benchmark time and are then only
// clipped away; the drawing benchmark keeps them where they are, so every copy is drawn.
void fill_particles(RenderContext& context, bool drifting = true) {
    clear_particles(context);
    for (int i = 0; i < PARTICLE_CAPACITY; ++i) {
        Vec2f position{f32(i % 480), f32((i / 480) * 60 % 272)};
        Vec2f velocity{f32(i % 7) - 3.0f, -20.0f - f32(i % 5)};
        if (!drifting) velocity = Vec2f{0.0f, 0.0f};
        add_particle(context, &SPARK, position, velocity);
    }
}

void BM_ParticlesUpdateAndDraw(benchmark::State& state) {
    Bench& b = bench();
    select_canvas(b);
    fill_particles(b.context, false);
    for (auto _ : state) {
        update_particles(b.context, 1.0 / 60.0);
        draw_particles(b.context);
    }
    state.counters["live"] = f64(b.context.particle_count);
    clear_particles(b.context);
}

void BM_ParticlesUpdateOnly(benchmark::State& state) {
    Bench& b = bench();
    fill_particles(b.context);
    for (auto _ : state) {
        update_particles(b.context, 1.0 / 60.0);
        benchmark::ClobberMemory();
    }
    state.counters["live"] = f64(b.context.particle_count);
    clear_particles(b.context);
}

void BM_UpdateAnimationsFivePools(benchmark::State& state) {
    Bench& b = bench();
    while (SpritePool* pool = add_sprite_pool(b.context))
        while (add_animation(pool, &SPARK)) {
        }
    i64 sprites = 0;
    for (const SpritePool& pool : b.context.sprite_pools) sprites += pool.used;
    for (auto _ : state) {
        update_animations(b.context, 1.0 / 60.0);
        benchmark::ClobberMemory();
    }
    state.counters["sprites"] = f64(sprites);
}

void BM_TextCacheHit(benchmark::State& state) {
    Bench& b = bench();
    select_canvas(b);
    set_font(b.context, u8(state.range(0)));
    set_font_alignment(b.context, 0);
    set_font_color(b.context, CWHITE);
    text(b.context, "Pull the tooth, not the dream", 20, 20, 0);
    size_t entries = b.context.text_cache.size();
    for (auto _ : state) text(b.context, "Pull the tooth, not the dream", 20, 20, 0);
    if (b.context.text_cache.size() != entries) state.SkipWithError("the cache missed");
}

// The lookup alone (key built in the reused buffer, transparent find), without the blit.
void BM_TextWidthCacheHit(benchmark::State& state) {
    Bench& b = bench();
    set_font(b.context, 2);
    set_font_color(b.context, CWHITE);
    i32 width = get_text_width(b.context, "Pull the tooth, not the dream");
    for (auto _ : state)
        benchmark::DoNotOptimize(width =
                                     get_text_width(b.context, "Pull the tooth, not the dream"));
}

} // namespace

BENCHMARK(BM_ParticlesUpdateAndDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticlesUpdateOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateAnimationsFivePools)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextCacheHit)->ArgName("font")->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextWidthCacheHit)->Unit(benchmark::kNanosecond);

BENCHMARK_MAIN();
