// How close each scene's frame comes to the floor SDL sets for the very same picture, and how
// frame cost grows with particles, layout elements and window scale.
//
//   floor_bench scenes [REPETITIONS]   every scene against a bare replay of its own draw list
//   floor_bench scaling                the growth table
//   floor_bench idle SECONDS [VSYNC]   the event-driven floor of an idle title (bench/idle_cpu.sh)
//   floor_bench presents VSYNC [sdl|bare]  drawn frames a second, unpaced, with vsync as the game
//                                      sets it (or with SDL_RenderSetVSync alone: "sdl"; "bare"
//                                      also hides SDL's window renderer from the game from start-up
//                                      on, so only the renderer's creation can reach it)
//
// "scenes" records one steady frame of each scene as the SDL calls it makes (targets, clears,
// colours, scales, tints, blend modes, copies, the present), then alternates: a run of the real
// game's frames (events, input, sound, animations, update, layout, drawing, presentation), a run
// of a bare loop replaying exactly the recorded calls. The ratio of the two runs is taken per
// repetition; the median and the spread (lowest and highest) are printed. Renderer and video
// driver are SDL's choice from the environment: SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software
// by default, SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=opengl under Xvfb for OpenGL. Vertical sync
// is off: the work is measured, not the wait for a display.
#include "game.h"
#include "vask_layout.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace vask;

namespace {

// The steady clock never steps back, so a difference of two readings is a true duration in
// fractional milliseconds. A single reading has no meaning of its own.
f64 now_ms() {
    return std::chrono::duration<f64, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// ---------------------------------------------------------------------------------------------
// The draw list
// ---------------------------------------------------------------------------------------------

enum CallKind : u8 { TARGET, CLEAR, DRAW_COLOR, SCALE, COLOR_MOD, BLEND, COPY, COPY_EX, PRESENT };

// One recorded SDL call. `kind` decides which fields count; the others keep their defaults. The
// texture pointer is borrowed, so a list can be replayed only while the textures it names still
// exist.
struct Call {
    CallKind kind = PRESENT;
    SDL_Texture* texture = nullptr;
    // Rectangles are stored by value, because the caller's own may be gone by the time the list is
    // replayed.
    SDL_Rect src{}, dst{};
    // SDL reads a null rectangle as the whole texture or the whole target, which a zeroed
    // rectangle would not mean, so presence is kept apart from the value.
    bool has_src = false, has_dst = false;
    // Holds all four channels for DRAW_COLOR, but only the first three matter for COLOR_MOD.
    u8 c[4] = {};
    f32 sx = 1, sy = 1;
    f64 angle = 0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
};

std::vector<Call> calls;
bool recording = false;
SdlTable real; // the table as bound, before the recorder took its place

// The wrappers stay installed for the whole run; this flag alone decides whether a call is kept,
// so the list doesn't grow during timed frames.
void note(const Call& call) {
    if (recording) calls.push_back(call);
}
// Like the other wrappers, this notes the call and then forwards it through `real`. Forwarding
// through `sdl` would land in the wrapper again and recurse without end. A null texture, meaning
// the window, is recorded as it is.
int rec_target(SDL_Renderer* r, SDL_Texture* t) {
    note(Call{.kind = TARGET, .texture = t});
    return real.SDL_SetRenderTarget(r, t);
}
int rec_clear(SDL_Renderer* r) {
    note(Call{.kind = CLEAR});
    return real.SDL_RenderClear(r);
}
int rec_color(SDL_Renderer* r, Uint8 a, Uint8 b, Uint8 c, Uint8 d) {
    note(Call{.kind = DRAW_COLOR, .c = {a, b, c, d}});
    return real.SDL_SetRenderDrawColor(r, a, b, c, d);
}
int rec_scale(SDL_Renderer* r, float x, float y) {
    note(Call{.kind = SCALE, .sx = x, .sy = y});
    return real.SDL_RenderSetScale(r, x, y);
}
int rec_mod(SDL_Texture* t, Uint8 a, Uint8 b, Uint8 c) {
    // The 255 only fills the fourth byte; the replay passes three channels.
    note(Call{.kind = COLOR_MOD, .texture = t, .c = {a, b, c, 255}});
    return real.SDL_SetTextureColorMod(t, a, b, c);
}
int rec_blend(SDL_Texture* t, SDL_BlendMode mode) {
    note(Call{.kind = BLEND, .texture = t, .blend = mode});
    return real.SDL_SetTextureBlendMode(t, mode);
}
Call copy_call(CallKind kind, SDL_Texture* t, const SDL_Rect* s, const SDL_Rect* d) {
    Call call{.kind = kind, .texture = t};
    if (s) call.src = *s;
    if (d) call.dst = *d;
    // The pointer turns into a bool here: true when the caller gave a rectangle.
    call.has_src = s;
    call.has_dst = d;
    return call;
}
int rec_copy(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* s, const SDL_Rect* d) {
    note(copy_call(COPY, t, s, d));
    return real.SDL_RenderCopy(r, t, s, d);
}
int rec_copy_ex(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* s, const SDL_Rect* d, double a,
                const SDL_Point* centre, SDL_RendererFlip f) {
    Call call = copy_call(COPY_EX, t, s, d);
    call.angle = a;
    call.flip = f;
    note(call);
    return real.SDL_RenderCopyEx(r, t, s, d, a, centre, f);
}
void rec_present(SDL_Renderer* r) {
    note(Call{.kind = PRESENT});
    real.SDL_RenderPresent(r);
}

// Needs a table that bind_sdl has already filled, and must run only once: a second run would save
// the wrappers themselves as `real`, and each would then call itself. Entries not replaced here go
// to SDL unrecorded.
void install_recorder() {
    real = sdl;
    sdl.SDL_SetRenderTarget = rec_target;
    sdl.SDL_RenderClear = rec_clear;
    sdl.SDL_SetRenderDrawColor = rec_color;
    sdl.SDL_RenderSetScale = rec_scale;
    sdl.SDL_SetTextureColorMod = rec_mod;
    sdl.SDL_SetTextureBlendMode = rec_blend;
    sdl.SDL_RenderCopy = rec_copy;
    sdl.SDL_RenderCopyEx = rec_copy_ex;
    sdl.SDL_RenderPresent = rec_present;
}

// The floor: the recorded calls and nothing else.
void replay(SDL_Renderer* r, const std::vector<Call>& list) {
    // Order matters: target, colour, scale, tint and blend mode are lasting SDL state that later
    // clears and copies depend on. The calls go through `real`, so the floor doesn't pay for the
    // recorder.
    for (const Call& c : list) {
        switch (c.kind) {
        case TARGET: real.SDL_SetRenderTarget(r, c.texture); break;
        case CLEAR: real.SDL_RenderClear(r); break;
        case DRAW_COLOR: real.SDL_SetRenderDrawColor(r, c.c[0], c.c[1], c.c[2], c.c[3]); break;
        case SCALE: real.SDL_RenderSetScale(r, c.sx, c.sy); break;
        case COLOR_MOD: real.SDL_SetTextureColorMod(c.texture, c.c[0], c.c[1], c.c[2]); break;
        case BLEND: real.SDL_SetTextureBlendMode(c.texture, c.blend); break;
        case COPY:
            real.SDL_RenderCopy(r, c.texture, c.has_src ? &c.src : nullptr,
                                c.has_dst ? &c.dst : nullptr);
            break;
        case COPY_EX:
            real.SDL_RenderCopyEx(r, c.texture, c.has_src ? &c.src : nullptr,
                                  c.has_dst ? &c.dst : nullptr, c.angle, nullptr, c.flip);
            break;
        case PRESENT: real.SDL_RenderPresent(r); break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Scenes
// ---------------------------------------------------------------------------------------------

void* no_window_data(SDL_Window*, const char*) {
    return nullptr;
}

void bring_up(bool hide_window_data = false) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (bind_sdl() != 0) std::exit(1);
    if (hide_window_data) sdl.SDL_GetWindowData = no_window_data;
    bring_up_game();
    install_recorder();
    real.SDL_RenderSetVSync(game.render.renderer, 0);
    game.dt = 1.0 / 60;
    random_seed(12345);
    refresh_town();
}

// The bedroom's picture follows its scene time (the light, the hands sliding down, and at 10 s
// the way to the mouth): held at one moment, with the light on and the hands half-way, every
// frame the game draws is the picture the bare loop replays.
constexpr f64 INTRO_FROZEN_TIME = 7.5;

void keep_visit_alive() {
    game.mouth.fear = game.mouth.lucidity = game.mouth.pain = 0;
    // The next frame's update adds its step before drawing.
    if (game.state.scene == SCENE_INTRO) game.scene_time = INTRO_FROZEN_TIME - game.dt;
}

void enter(Scene scene) {
    // These three scenes need a mouth to draw, so one is set up from a house before the scene is
    // entered.
    if (scene == SCENE_MOUTH || scene == SCENE_INTRO || scene == SCENE_FAILURE) {
        setup_mouth(game.houses[1]);
        game.mouth.top_hooked = game.mouth.bottom_hooked = true;
    }
    // Puts the state where a finished fade-out would leave it, so the first run_frame below does
    // the scene's entry work.
    change_state(game.state, scene, FADE_DITHER, 0.0);
    game.scene_time = 0;
    for (int i = 0; i < 120; ++i) {
        run_frame(); // past the fade-in, text cache warm
        keep_visit_alive();
    }
}

// Every frame is drawn, even one that repeats the last: the cost of a drawn frame is measured.
f64 game_frames(int n) {
    f64 start = now_ms();
    for (int i = 0; i < n; ++i) {
        redraw_next_frame(game.render);
        run_frame();
        keep_visit_alive();
    }
    // A mean over the n frames, which must be more than zero. Medians elsewhere are therefore
    // medians of such means, not of single frames.
    return (now_ms() - start) / n;
}

// Takes a copy, so sorting leaves the caller's order alone, and needs at least one value. {3, 1,
// 2} gives v[1] = 2; {4, 1, 3, 2} sorts to 1, 2, 3, 4 and gives 0.5 * (2 + 3) = 2.5.
f64 median(std::vector<f64> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// The left button held over the mouth, for a tool in use: the pointer is read from the SDL
// table, as the game reads it.
Uint32 holding_over_mouth(int* x, int* y) {
    Vec2i window = canvas_to_window(game.render, 400, 130);
    if (x) *x = window.x;
    if (y) *y = window.y;
    return SDL_BUTTON_LMASK;
}

void scenes(int repetitions) {
    const struct {
        const char* name;
        Scene scene;
        Tool tool; // held down over the mouth
    } list[] = {
        {"title", SCENE_TITLE, TOOL_NONE},           {"town", SCENE_TOWN, TOOL_NONE},
        {"intro", SCENE_INTRO, TOOL_NONE},           {"mouth", SCENE_MOUTH, TOOL_NONE},
        {"mouth with dust", SCENE_MOUTH, TOOL_DUST}, {"failure", SCENE_FAILURE, TOOL_NONE},
        {"collection", SCENE_COLLECTION, TOOL_NONE}, {"settings", SCENE_SETTINGS, TOOL_NONE},
        {"gameover", SCENE_GAMEOVER, TOOL_NONE}};
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(game.render.renderer, &info);
    std::printf("renderer %s, video driver %s, window %lld x %lld, %d repetitions of 60 frames\n",
                info.name, SDL_GetCurrentVideoDriver(), (long long)game.render.window_width,
                (long long)game.render.window_height, repetitions);
    std::printf("| scene | copies | game frame | bare replay | ratio median | spread |\n");
    std::printf("|---|---|---|---|---|---|\n");
    const int frames = 60;
    auto mouse_state = sdl.SDL_GetMouseState;
    for (const auto& s : list) {
        enter(s.scene);
        if (s.tool != TOOL_NONE) {
            pick_tool(s.tool);
            sdl.SDL_GetMouseState = holding_over_mouth;
            for (int i = 0; i < 240; ++i) { // the particles and the held sound settle
                run_frame();
                keep_visit_alive();
            }
        }
        // The steady frame the bare loop will draw: the heaviest of a few, by copies.
        std::vector<Call> heaviest;
        for (int i = 0; i < 8; ++i) {
            calls.clear();
            recording = true;
            redraw_next_frame(game.render);
            run_frame();
            recording = false;
            keep_visit_alive();
            if (calls.size() > heaviest.size()) heaviest = calls;
        }
        size_t copies = 0;
        for (const Call& c : heaviest) copies += c.kind == COPY || c.kind == COPY_EX;
        std::vector<f64> ratios, game_ms, bare_ms;
        for (int rep = 0; rep < repetitions; ++rep) {
            f64 g = game_frames(frames);
            f64 start = now_ms();
            for (int i = 0; i < frames; ++i) replay(game.render.renderer, heaviest);
            f64 b = (now_ms() - start) / frames;
            game_ms.push_back(g);
            bare_ms.push_back(b);
            ratios.push_back(g / b);
        }
        std::printf("| %s | %zu | %.3f ms | %.3f ms | %.2f | %.2f - %.2f |\n", s.name, copies,
                    median(game_ms), median(bare_ms), median(ratios),
                    *std::min_element(ratios.begin(), ratios.end()),
                    *std::max_element(ratios.begin(), ratios.end()));
        std::fflush(stdout);
        sdl.SDL_GetMouseState = mouse_state;
        game.tool = TOOL_NONE;
    }
}

// ---------------------------------------------------------------------------------------------
// Growth
// ---------------------------------------------------------------------------------------------

// Median frame time over runs of 60 frames.
f64 measured(int runs = 7) {
    std::vector<f64> v;
    for (int i = 0; i < runs; ++i) v.push_back(game_frames(60));
    return median(v);
}

Sprite layout_icon{};
int layout_elements = 0;

// A full-canvas root holding rows of framed texts and sprites, to exactly `layout_elements`.
void layout_page() {
    frame();
    size(480, 272);
    padding(4);
    LAYN.current->direction = DIRECTION_COLUMN;
    LAYN.current->gap = 1;
    // The root is already one element.
    int used = 1;
    // A row takes three: frame, text and sprite. For 32 elements, ten rows bring `used` to 31 and
    // one tail text completes it; for 256, 85 rows reach 1 + 255 exactly and no tail is needed.
    while (used + 3 <= layout_elements) {
        frame();
        color(RGREY);
        LAYN.current->gap = 2;
        text();
        content("row");
        close();
        sprite();
        content(&layout_icon);
        close();
        close();
        used += 3;
    }
    while (used++ < layout_elements) {
        text();
        content("tail");
        close();
    }
    // Closes the root; the tree has to be complete before draw() is called.
    close();
    draw();
}

// Drives the layout page without run_frame, so it has to do the frame's own steps itself: select
// and clear the canvas, refresh the input, declare and draw, then present.
f64 layout_frames(int n) {
    RenderContext& r = game.render;
    f64 start = now_ms();
    for (int i = 0; i < n; ++i) {
        set_canvas(r, game.game_canvas);
        set_color(r, CBLACK);
        clear(r);
        // A still mouse with no button pressed gives every frame the same input.
        update_mouse(LAYN, 10, 10, BUTTON_UP, BUTTON_UP, 0);
        clear_interactive_cache(LAYN);
        layout_page();
        present_canvas(r, game.game_canvas);
        real.SDL_RenderPresent(r.renderer);
    }
    return (now_ms() - start) / n;
}

void scaling() {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(game.render.renderer, &info);
    SDL_DisplayMode mode{};
    SDL_GetDesktopDisplayMode(0, &mode);
    std::printf("renderer %s, video driver %s, desktop %d x %d; medians of 7 runs of 60 frames\n\n",
                info.name, SDL_GetCurrentVideoDriver(), mode.w, mode.h);
    RenderContext& r = game.render;

    std::printf("| live particles (settings scene, %lld x %lld window) | frame |\n|---|---|\n",
                (long long)r.window_width, (long long)r.window_height);
    enter(SCENE_SETTINGS);
    const AnimationInfo* spark = get_animation_info(r, "tooth_sparkling");
    if (!spark) spark = &r.animations.begin()->second;
    AnimationInfo looping = *spark;
    looping.flags |= ANIMATION_LOOPING;
    for (int count : {0, 256, 1024, 2048}) {
        f64 total = 0;
        std::vector<f64> v;
        for (int run = 0; run < 7; ++run) {
            clear_particles(r);
            for (int i = 0; i < count; ++i)
                add_particle(r, &looping, Vec2f{f32(i % 480), f32((i * 7) % 272)}, Vec2f{0, 0});
            v.push_back(game_frames(60));
        }
        total = median(v);
        std::printf("| %d | %.3f ms |\n", count, total);
    }
    clear_particles(r);

    std::printf(
        "\n| layout elements (declared, laid out, drawn, presented) | frame |\n|---|---|\n");
    layout_icon.src = Rect{0, 0, 16, 16};
    layout_icon.dst = Rect{0, 0, 16, 16};
    for (int n : {32, 128, 256}) {
        layout_elements = n;
        layout_frames(10);
        std::vector<f64> v;
        for (int run = 0; run < 7; ++run) v.push_back(layout_frames(60));
        std::printf("| %d | %.3f ms |\n", n, median(v));
    }

    std::printf("\n| window (mouth scene) | pixels presented | frame |\n|---|---|---|\n");
    enter(SCENE_MOUTH);
    for (i64 scale = 1; scale <= 4; ++scale) {
        set_window_scale(r, scale);
        for (int i = 0; i < 30; ++i) run_frame();
        std::printf("| %lldx window | %lld x %lld | %.3f ms |\n", (long long)scale,
                    (long long)(CANVAS_WIDTH * scale), (long long)(CANVAS_HEIGHT * scale),
                    measured());
    }
    make_fullscreen(r);
    for (int i = 0; i < 30; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        run_frame();
    }
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(r.renderer, &ow, &oh);
    std::printf("| fullscreen at %lldx | %d x %d | %.3f ms |\n", (long long)r.fullscreen_scale, ow,
                oh, measured());
    make_windowed(r);
}

// ---------------------------------------------------------------------------------------------
// The idle floor
// ---------------------------------------------------------------------------------------------

// What an idle title needs at the least: a loop that sleeps in SDL's event wait until an event
// comes or the title's picture next changes, and then replays that picture's recorded calls.
// The pictures and the moments they change are the game's own, recorded from its title over a
// whole swing of the hand; bench/idle_cpu.sh sets this beside the game's title and compares the
// CPU time the two take.
void idle_floor(f64 seconds, bool vsync) {
    SDL_Renderer* renderer = game.render.renderer;
    real.SDL_RenderSetVSync(renderer, vsync ? 1 : 0);
    enter(SCENE_TITLE);
    struct Picture {
        f64 at;
        std::vector<Call> calls;
    };
    std::vector<Picture> pictures;
    f64 t = 0;
    // Twice the hand's forth-and-back swing (six pictures of 0.8 s), frames stepped, not timed.
    for (int i = 0; i < 60 * 10; ++i) {
        calls.clear();
        recording = true;
        run_frame();
        recording = false;
        t += game.dt;
        if (!calls.empty()) pictures.push_back(Picture{t, calls});
    }
    if (pictures.size() < 2) {
        std::fprintf(stderr, "the title's picture never changed\n");
        std::exit(1);
    }
    std::vector<f64> intervals;
    for (size_t i = 1; i < pictures.size(); ++i)
        intervals.push_back(pictures[i].at - pictures[i - 1].at);
    std::printf("idle floor: %zu pictures, a change every %.3f s (median), vsync %s\n",
                pictures.size(), median(intervals), vsync ? "on" : "off");
    std::fflush(stdout);
    const f64 frequency = f64(SDL_GetPerformanceFrequency());
    auto now = [&] { return f64(SDL_GetPerformanceCounter()) / frequency; };
    f64 start = now(), next = start + intervals[0];
    size_t k = 0;
    bool running = true;
    while (running && now() - start < seconds) {
        f64 remaining = next - now();
        if (remaining > 0) {
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, int(std::ceil(remaining * 1000.0)))) {
                running = event.type != SDL_QUIT;
                continue;
            }
            if (now() < next) continue;
        }
        k = (k + 1) % pictures.size();
        replay(renderer, pictures[k].calls);
        next += intervals[k % intervals.size()];
    }
}

// How many frames a second reach the screen when nothing but presenting can wait: shows
// whether "vsync off" really is off.
void presents(bool vsync, bool sdl_alone) {
    if (sdl_alone)
        real.SDL_RenderSetVSync(game.render.renderer, vsync ? 1 : 0);
    else
        set_render_vsync(game.render, vsync);
    enter(SCENE_TITLE);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(game.render.renderer, &info);
    f64 start = now_ms();
    int frames = 0;
    while (now_ms() - start < 3000.0) {
        redraw_next_frame(game.render);
        run_frame();
        ++frames;
    }
    std::printf("renderer %s, video %s, vsync %s (%s): %.0f presents a second\n", info.name,
                SDL_GetCurrentVideoDriver(), vsync ? "on" : "off",
                sdl_alone ? "SDL_RenderSetVSync alone" : "as the game sets it",
                frames / ((now_ms() - start) / 1000.0));
}

} // namespace

int main(int argc, char** argv) {
    std::string what = argc > 1 ? argv[1] : "scenes";
    bool bare = what == "presents" && argc > 3 && std::strcmp(argv[3], "bare") == 0;
    bring_up(bare);
    if (what == "scaling")
        scaling();
    else if (what == "presents")
        presents(argc > 2 && std::atoi(argv[2]) != 0,
                 bare || (argc > 3 && std::strcmp(argv[3], "sdl") == 0));
    else if (what == "idle")
        idle_floor(argc > 2 ? std::atof(argv[2]) : 10.0, argc > 3 && std::atoi(argv[3]) != 0);
    else
        scenes(argc > 2 ? std::atoi(argv[2]) : 15);
    return 0;
}
