// Test support for anything that draws: one real render context per test process (SDL on the
// dummy video driver with the software renderer, the real fonts, sheets and animation
// definitions), pixel read-back of the current render target, a texture whose pixels name their
// own coordinates, and a scoped swap of one entry of the SDL table.
//
// Header-only on purpose: each *_test.cpp is its own executable and only test_main.cpp is
// shared, so the one context lives in a function-local static.
#pragma once

#include "vask_render.h"

#include <SDL.h>

#include <cstdio>
#include <ostream>
#include <vector>

using namespace vask;

// Found by GoogleTest through the engine's namespace, where Rect lives.
namespace vask {
inline bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
inline std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}";
}
} // namespace vask

// Whether the pointer maps `scale` window pixels to each canvas pixel with the canvas's corner
// at window pixel (x, y): canvas pixel (100, 50) starts exactly there, and the window pixel
// before it still belongs to (99, 49).
inline bool pointer_maps(const RenderContext& r, i64 scale, i32 x = 0, i32 y = 0) {
    i32 wx = i32(x + 100 * scale), wy = i32(y + 50 * scale);
    Vec2i at = window_to_canvas(r, wx, wy), before = window_to_canvas(r, wx - 1, wy - 1);
    return at.x == 100 && at.y == 50 && before.x == 99 && before.y == 49;
}

// Brought up once per process with init_vaskrender, exactly as start-up does, plus what
// start-up adds right after it that drawing tests rely on: an empty particle pool. Assets come
// from assets/ beside the test executable.
inline RenderContext& shared_render() {
    static RenderContext context;
    static bool ready = false;
    if (!ready) {
        ready = true;
        init_vaskrender(context, "Gumshade");
        init_particles(context);
    }
    return context;
}

// A 480 x 272 canvas made once per process, like the game canvas of start-up (slot 1).
inline i64 shared_canvas() {
    static i64 index = add_canvas(shared_render(), CANVAS_WIDTH, CANVAS_HEIGHT);
    return index;
}

// One sprite pool per process (five exist at most).
inline SpritePool* shared_pool() {
    static SpritePool* pool = add_sprite_pool(shared_render());
    return pool;
}

// An AnimationInfo whose fields default to zero, so a test names only the fields it cares about
// with designated initialisers (plain AnimationInfo would warn about the rest).
struct TestInfo {
    u16 first = 0, last = 0, current = 0;
    u8 count = 0;
    i8 step = 0;
    f32 timer = 0.0f, duration = 0.0f;
    u8 flags = 0;
    u16 width = 0, height = 0;
    i16 x = 0, y = 0;
    constexpr operator AnimationInfo() const {
        return AnimationInfo{first,    last,  current, count,  step, timer,
                             duration, flags, width,   height, x,    y};
    }
};

inline u32 pack_rgba(Color c) {
    return u32(c.r) << 24 | u32(c.g) << 16 | u32(c.b) << 8 | c.a;
}
inline Color unpack_rgba(u32 p) {
    return Color{u8(p >> 24), u8(p >> 16), u8(p >> 8), u8(p)};
}

// Pixels of `area` of the current render target, row by row, each 0xRRGGBBAA.
inline std::vector<u32> read_pixels(RenderContext& context, Rect area) {
    std::vector<u32> pixels(size_t(area.w) * size_t(area.h));
    SDL_Rect rect{area.x, area.y, area.w, area.h};
    if (SDL_RenderReadPixels(context.renderer, &rect, SDL_PIXELFORMAT_RGBA8888, pixels.data(),
                             area.w * 4) != 0)
        std::fprintf(stderr, "SDL_RenderReadPixels failed: %s\n", SDL_GetError());
    return pixels;
}

inline Color read_pixel(RenderContext& context, i32 x, i32 y) {
    return unpack_rgba(read_pixels(context, Rect{x, y, 1, 1})[0]);
}

// Makes a canvas the target and fills it with a colour no picture in these tests uses (alpha 0
// marks "nothing drawn here").
inline void clear_canvas(RenderContext& context, i64 canvas, Color color = Color{0, 0, 0, 0}) {
    set_canvas(context, canvas);
    SDL_RenderSetScale(context.renderer, 1.0f, 1.0f);
    set_color(context, color);
    clear(context);
}

// Pixel (x, y) of a coded texture is (x mod 256, y mod 256, x / 256 + 16 * (y / 256), 255), so a
// pixel read back from a canvas tells which source pixel landed there (sheets up to 4096 wide).
inline Color coded_color(i32 x, i32 y) {
    return Color{u8(x & 255), u8(y & 255), u8((x >> 8) | ((y >> 8) << 4)), 255};
}

// The source coordinates a coded pixel came from, or (-1, -1) for a pixel nothing was drawn on.
inline Vec2i decode_pixel(Color c) {
    if (c.a != 255) return Vec2i{-1, -1};
    return Vec2i{c.r | (c.b & 15) << 8, c.g | (c.b >> 4) << 8};
}

inline SDL_Texture* make_coded_texture(RenderContext& context, i32 w, i32 h) {
    SDL_Texture* texture = SDL_CreateTexture(context.renderer, SDL_PIXELFORMAT_RGBA8888,
                                             SDL_TEXTUREACCESS_STATIC, w, h);
    std::vector<u32> pixels(size_t(w) * size_t(h));
    for (i32 y = 0; y < h; ++y)
        for (i32 x = 0; x < w; ++x)
            pixels[size_t(y) * size_t(w) + size_t(x)] = pack_rgba(coded_color(x, y));
    SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 4);
    return texture;
}

// Puts a replacement into one slot of the SDL table (or of the render context) for the life of
// the object and restores the original afterwards.
template <class T> struct ScopedSwap {
    T& slot;
    T saved;
    ScopedSwap(T& target, T replacement) : slot(target), saved(target) { slot = replacement; }
    ~ScopedSwap() { slot = saved; }
    ScopedSwap(const ScopedSwap&) = delete;
    ScopedSwap& operator=(const ScopedSwap&) = delete;
};
