// The layout engine's frame cost: declaring, laying out and drawing a full 256-element tree of
// rows with text, sprites and widgets on the software renderer, with a warm text cache.
#include "vask_layout.h"
#include "vask_render.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

using namespace vask;

namespace {

RenderContext render;
i64 canvas = -1;
Sprite icon{};

// A root and a scrolling list, then rows of five elements (frame, text, sprite, slider, control
// prompt), topped up with texts to exactly LAYOUT_ELEMENT_CAPACITY elements.
void declare_tree() {
    frame();
    size(480, 272);
    padding(8);
    LAYN.current->direction = DIRECTION_COLUMN;
    frame();
    LAYN.current->direction = DIRECTION_COLUMN;
    scrolls("bench_list");
    size(200);
    LAYN.current->height_mode = SIZE_GROW;
    LAYN.current->gap = 2;
    int used = 2;
    char tag[32];
    for (int row = 0; used + 5 <= LAYOUT_ELEMENT_CAPACITY; ++row, used += 5) {
        std::snprintf(tag, sizeof tag, "bench_row_%d", row);
        frame();
        interactive(tag);
        color(RGREY);
        size(20);
        padding(2);
        LAYN.current->gap = 4;
        align(ALIGN_LEFT, ALIGN_CENTER);
        text();
        content("A row label that wraps when it must");
        close();
        sprite();
        content(&icon);
        close();
        slider();
        LAYN.current->value = row;
        close();
        control(ActionBinding{BUTTON_UP, SDL_SCANCODE_RETURN, 0}, STYLE_KEYBOARD);
        close();
        close();
    }
    while (used++ < LAYOUT_ELEMENT_CAPACITY) {
        text();
        content("tail");
        close();
    }
    close();
    close();
    draw();
}

void BM_LayoutFrame(benchmark::State& state) {
    set_canvas(render, canvas);
    declare_tree(); // warms the text cache and creates the list's clipping texture
    declare_tree();
    for (auto _ : state) {
        update_mouse(LAYN, 100, 50, BUTTON_UP, BUTTON_UP, 0);
        clear_interactive_cache(LAYN);
        declare_tree();
    }
    state.counters["elements"] = LAYOUT_ELEMENT_CAPACITY;
    state.SetLabel("time per frame: declare + lay out + draw");
}
BENCHMARK(BM_LayoutFrame)->Unit(benchmark::kMicrosecond);

// The layout alone (no drawing), to tell the engine's own cost from the renderer's.
void BM_LayoutPassesOnly(benchmark::State& state) {
    for (auto _ : state) {
        clear_interactive_cache(LAYN);
        frame();
        size(480, 272);
        LAYN.current->direction = DIRECTION_COLUMN;
        for (int i = 1; i < LAYOUT_ELEMENT_CAPACITY; ++i) {
            text();
            content("A row label that wraps when it must");
            close();
        }
        close();
        layout_tree(LAYN);
        LAYN.last_index = -1;
        LAYN.current = nullptr;
    }
}
BENCHMARK(BM_LayoutPassesOnly)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (int code = bind_sdl(); code != 0) return code;
    init_vaskrender(render, "layout bench");
    canvas = add_canvas(render, CANVAS_WIDTH, CANVAS_HEIGHT);
    icon.src = {0, 0, 16, 16};
    icon.dst = {0, 0, 16, 16};
    init_layout(render);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
