// What makes two frames the same for the frame repeat, read against its promise: two frames are
// equal only when they hold the same calls, each with the same arguments, in the same order,
// from the same starting state. Every pair below differs in exactly one argument of one call
// (every kind of call the recorder holds, every argument it takes) or in one part of the state
// a frame starts from, and the second of each pair must be drawn, and drawn as drawing directly
// would draw it. Frames that fell back to drawing directly are never taken as the picture on
// screen: the frame after one is drawn even when it repeats the last held frame.
#include "game_support.h"

#include <functional>
#include <vector>

namespace {

RenderContext& render() {
    return game.render;
}

// Two opaque patterned textures (so a moved source or a flip changes the picture) and a second
// target beside the game canvas.
constexpr int PATTERN = 16;
SDL_Texture* textures[2] = {};
SDL_Texture* scratch = nullptr;

SDL_Texture* pattern(u8 seed) {
    SDL_Texture* t = SDL_CreateTexture(render().renderer, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_TARGET, PATTERN, PATTERN);
    Uint32 pixels[PATTERN * PATTERN];
    for (int y = 0; y < PATTERN; ++y)
        for (int x = 0; x < PATTERN; ++x)
            pixels[y * PATTERN + x] = 0xFF000000u | Uint32(u8(x * 16 + seed)) << 16 |
                                      Uint32(u8(y * 16)) << 8 | Uint32(u8((x ^ y) * 16 + seed));
    SDL_UpdateTexture(t, nullptr, pixels, PATTERN * 4);
    return t;
}

SDL_Texture* target_of(int which) {
    return which == 0 ? render().canvases[game.game_canvas] : scratch;
}

// Every argument of every call kind the recorder holds.
struct Drawing {
    int target;
    bool clear;
    u8 draw[4];
    SDL_BlendMode draw_blend;
    f32 scale_x, scale_y;
    int tint_texture;
    u8 tint[3];
    int blend_texture;
    SDL_BlendMode texture_blend;
    int copy_texture;
    bool copy_has_source;
    SDL_Rect copy_source;
    bool copy_has_destination;
    SDL_Rect copy_destination;
    int ex_texture;
    bool ex_has_source;
    SDL_Rect ex_source;
    bool ex_has_destination;
    SDL_Rect ex_destination;
    f64 angle;
    bool has_centre;
    SDL_Point centre;
    SDL_RendererFlip flip;
    SDL_Rect line; // x1, y1, x2, y2
};

const Drawing BASE = {
    0,
    true,
    {40, 80, 120, 255},
    SDL_BLENDMODE_BLEND,
    1.0f,
    1.0f,
    0,
    {200, 150, 100},
    0,
    SDL_BLENDMODE_BLEND,
    0,
    true,
    {2, 2, 8, 8},
    true,
    {20, 20, 16, 16},
    1,
    true,
    {0, 0, 12, 12},
    true,
    {100, 40, 24, 24},
    30.0,
    true,
    {4, 6},
    SDL_FLIP_NONE,
    {5, 100, 200, 140},
};

// The drawing through the table: held between begin_frame_calls and end_frame_calls, straight
// to SDL otherwise. It starts from cleared targets and leaves every state it set as it found
// it, so each frame starts from the same state as the one before.
void draw(const Drawing& d) {
    SDL_Renderer* r = render().renderer;
    for (int which : {1, 0}) {
        sdl.SDL_SetRenderTarget(r, target_of(which));
        sdl.SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        sdl.SDL_RenderClear(r);
    }
    sdl.SDL_SetRenderTarget(r, target_of(d.target));
    sdl.SDL_SetRenderDrawColor(r, d.draw[0], d.draw[1], d.draw[2], d.draw[3]);
    sdl.SDL_SetRenderDrawBlendMode(r, d.draw_blend);
    if (d.clear) sdl.SDL_RenderClear(r);
    sdl.SDL_RenderSetScale(r, d.scale_x, d.scale_y);
    sdl.SDL_SetTextureColorMod(textures[d.tint_texture], d.tint[0], d.tint[1], d.tint[2]);
    sdl.SDL_SetTextureBlendMode(textures[d.blend_texture], d.texture_blend);
    sdl.SDL_RenderCopy(r, textures[d.copy_texture], d.copy_has_source ? &d.copy_source : nullptr,
                       d.copy_has_destination ? &d.copy_destination : nullptr);
    sdl.SDL_RenderCopyEx(r, textures[d.ex_texture], d.ex_has_source ? &d.ex_source : nullptr,
                         d.ex_has_destination ? &d.ex_destination : nullptr, d.angle,
                         d.has_centre ? &d.centre : nullptr, d.flip);
    sdl.SDL_RenderDrawLine(r, d.line.x, d.line.y, d.line.w, d.line.h);
    sdl.SDL_RenderSetScale(r, 1.0f, 1.0f);
    sdl.SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    sdl.SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    for (SDL_Texture* t : textures) {
        sdl.SDL_SetTextureColorMod(t, 255, 255, 255);
        sdl.SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    }
    sdl.SDL_SetRenderTarget(r, nullptr);
}

// Both targets' pixels, read from SDL itself.
std::vector<Uint32> pixels() {
    SDL_Renderer* r = render().renderer;
    std::vector<Uint32> out;
    for (int which : {0, 1}) {
        SDL_Texture* t = target_of(which);
        int w = 0, h = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        std::vector<Uint32> part(size_t(w * h));
        SDL_SetRenderTarget(r, t);
        SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA8888, part.data(), w * 4);
        out.insert(out.end(), part.begin(), part.end());
    }
    SDL_SetRenderTarget(r, nullptr);
    return out;
}

bool held_frame(const std::function<void()>& body) {
    begin_frame_calls(render());
    body();
    return end_frame_calls(render());
}

class FramePairs : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        bring_up_game_for_tests();
        textures[0] = pattern(0);
        textures[1] = pattern(7);
        scratch = SDL_CreateTexture(render().renderer, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_TARGET, 64, 64);
    }
    static void TearDownTestSuite() {
        SDL_DestroyTexture(textures[0]);
        SDL_DestroyTexture(textures[1]);
        SDL_DestroyTexture(scratch);
    }
    void SetUp() override {
        // The state `draw` leaves behind, so the first frame starts where the others will
        // (the recorder keeps the blend mode and the scale as the last held frame left them).
        held_frame([] { draw(BASE); });
        redraw_next_frame(render());
    }
};

TEST_F(FramePairs, AFrameDifferingInOneArgumentOfOneCallIsDrawnAsDrawingDirectlyDrawsIt) {
    struct Pair {
        const char* what;
        std::function<void(Drawing&)> change;
    };
    const Pair pairs[] = {
        {"target", [](Drawing& d) { d.target = 1; }},
        {"clear", [](Drawing& d) { d.clear = false; }},
        {"draw colour red", [](Drawing& d) { d.draw[0] = 41; }},
        {"draw colour green", [](Drawing& d) { d.draw[1] = 81; }},
        {"draw colour blue", [](Drawing& d) { d.draw[2] = 121; }},
        {"draw colour alpha", [](Drawing& d) { d.draw[3] = 128; }},
        {"draw blend mode", [](Drawing& d) { d.draw_blend = SDL_BLENDMODE_ADD; }},
        {"scale x", [](Drawing& d) { d.scale_x = 2.0f; }},
        {"scale y", [](Drawing& d) { d.scale_y = 2.0f; }},
        {"tinted texture", [](Drawing& d) { d.tint_texture = 1; }},
        {"tint red", [](Drawing& d) { d.tint[0] = 201; }},
        {"tint green", [](Drawing& d) { d.tint[1] = 151; }},
        {"tint blue", [](Drawing& d) { d.tint[2] = 101; }},
        {"blended texture", [](Drawing& d) { d.blend_texture = 1; }},
        {"texture blend mode", [](Drawing& d) { d.texture_blend = SDL_BLENDMODE_ADD; }},
        {"copy: texture", [](Drawing& d) { d.copy_texture = 1; }},
        {"copy: no source", [](Drawing& d) { d.copy_has_source = false; }},
        {"copy: source x", [](Drawing& d) { d.copy_source.x += 1; }},
        {"copy: source y", [](Drawing& d) { d.copy_source.y += 1; }},
        {"copy: source w", [](Drawing& d) { d.copy_source.w += 1; }},
        {"copy: source h", [](Drawing& d) { d.copy_source.h += 1; }},
        {"copy: no destination", [](Drawing& d) { d.copy_has_destination = false; }},
        {"copy: destination x", [](Drawing& d) { d.copy_destination.x += 1; }},
        {"copy: destination y", [](Drawing& d) { d.copy_destination.y += 1; }},
        {"copy: destination w", [](Drawing& d) { d.copy_destination.w += 1; }},
        {"copy: destination h", [](Drawing& d) { d.copy_destination.h += 1; }},
        {"rotated copy: texture", [](Drawing& d) { d.ex_texture = 0; }},
        {"rotated copy: no source", [](Drawing& d) { d.ex_has_source = false; }},
        {"rotated copy: source x", [](Drawing& d) { d.ex_source.x += 1; }},
        {"rotated copy: source y", [](Drawing& d) { d.ex_source.y += 1; }},
        {"rotated copy: source w", [](Drawing& d) { d.ex_source.w += 1; }},
        {"rotated copy: source h", [](Drawing& d) { d.ex_source.h += 1; }},
        {"rotated copy: no destination", [](Drawing& d) { d.ex_has_destination = false; }},
        {"rotated copy: destination x", [](Drawing& d) { d.ex_destination.x += 1; }},
        {"rotated copy: destination y", [](Drawing& d) { d.ex_destination.y += 1; }},
        {"rotated copy: destination w", [](Drawing& d) { d.ex_destination.w += 1; }},
        {"rotated copy: destination h", [](Drawing& d) { d.ex_destination.h += 1; }},
        {"rotated copy: angle", [](Drawing& d) { d.angle += 0.5; }},
        {"rotated copy: no centre", [](Drawing& d) { d.has_centre = false; }},
        {"rotated copy: centre x", [](Drawing& d) { d.centre.x += 1; }},
        {"rotated copy: centre y", [](Drawing& d) { d.centre.y += 1; }},
        {"rotated copy: flipped sideways", [](Drawing& d) { d.flip = SDL_FLIP_HORIZONTAL; }},
        {"rotated copy: flipped upside down", [](Drawing& d) { d.flip = SDL_FLIP_VERTICAL; }},
        {"line: x1", [](Drawing& d) { d.line.x += 1; }},
        {"line: y1", [](Drawing& d) { d.line.y += 1; }},
        {"line: x2", [](Drawing& d) { d.line.w += 1; }},
        {"line: y2", [](Drawing& d) { d.line.h += 1; }},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.what);
        Drawing changed = BASE;
        p.change(changed);
        redraw_next_frame(render());
        ASSERT_TRUE(held_frame([] { draw(BASE); }));
        EXPECT_FALSE(held_frame([] { draw(BASE); })) << "the same frame again is not drawn";
        EXPECT_TRUE(held_frame([&] { draw(changed); })) << "the changed frame must be drawn";
        std::vector<Uint32> held = pixels();
        EXPECT_FALSE(held_frame([&] { draw(changed); })) << "and only once";
        draw(changed);
        EXPECT_TRUE(held == pixels()) << "a drawn frame is what drawing directly gives";
        EXPECT_TRUE(held_frame([] { draw(BASE); })) << "and back";
    }
}

TEST_F(FramePairs, AFrameStartingFromAnotherStateIsDrawn) {
    // A frame that leaves one piece of state changed for the next: the second frame of the
    // same calls starts from that state, so it is not the frame before it.
    struct Leaving {
        const char* what;
        std::function<void(SDL_Renderer*, bool)> leave; // the state's first or second value
    };
    const Leaving leaving[] = {
        {"target",
         [](SDL_Renderer* r, bool v) { sdl.SDL_SetRenderTarget(r, v ? scratch : nullptr); }},
        {"draw colour red",
         [](SDL_Renderer* r, bool v) { sdl.SDL_SetRenderDrawColor(r, v ? 9 : 0, 0, 0, 255); }},
        {"draw colour green",
         [](SDL_Renderer* r, bool v) { sdl.SDL_SetRenderDrawColor(r, 0, v ? 9 : 0, 0, 255); }},
        {"draw colour blue",
         [](SDL_Renderer* r, bool v) { sdl.SDL_SetRenderDrawColor(r, 0, 0, v ? 9 : 0, 255); }},
        {"draw colour alpha",
         [](SDL_Renderer* r, bool v) { sdl.SDL_SetRenderDrawColor(r, 0, 0, 0, v ? 9 : 255); }},
        {"draw blend mode",
         [](SDL_Renderer* r, bool v) {
             sdl.SDL_SetRenderDrawBlendMode(r, v ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_NONE);
         }},
        {"scale x", [](SDL_Renderer* r, bool v) { sdl.SDL_RenderSetScale(r, v ? 2.0f : 1.0f, 1); }},
        {"scale y", [](SDL_Renderer* r, bool v) { sdl.SDL_RenderSetScale(r, 1, v ? 2.0f : 1.0f); }},
        {"tint red",
         [](SDL_Renderer*, bool v) {
             sdl.SDL_SetTextureColorMod(textures[0], v ? 9 : 255, 255, 255);
         }},
        {"tint green",
         [](SDL_Renderer*, bool v) {
             sdl.SDL_SetTextureColorMod(textures[0], 255, v ? 9 : 255, 255);
         }},
        {"tint blue",
         [](SDL_Renderer*, bool v) {
             sdl.SDL_SetTextureColorMod(textures[0], 255, 255, v ? 9 : 255);
         }},
    };
    SDL_Renderer* r = render().renderer;
    for (const Leaving& l : leaving) {
        SCOPED_TRACE(l.what);
        auto frame = [&](bool value) {
            return held_frame([&] {
                draw(BASE);
                l.leave(r, value);
            });
        };
        redraw_next_frame(render());
        ASSERT_TRUE(frame(false));
        EXPECT_FALSE(frame(false));
        EXPECT_TRUE(frame(true)) << "its last call differs";
        EXPECT_TRUE(frame(true)) << "the same calls from the state the last frame left";
        EXPECT_FALSE(frame(true)) << "the same calls from the same state";
        EXPECT_TRUE(frame(false));
        EXPECT_TRUE(frame(false));
        // Back where the other cases start.
        draw(BASE);
    }

    // State set outside any frame (the game between two frames, or SDL itself) is read when
    // the next frame begins.
    struct Outside {
        const char* what;
        std::function<void()> set, reset;
    };
    const Outside outside[] = {
        {"target", [r] { SDL_SetRenderTarget(r, scratch); },
         [r] { SDL_SetRenderTarget(r, nullptr); }},
        {"draw colour", [r] { SDL_SetRenderDrawColor(r, 1, 2, 3, 4); },
         [r] { SDL_SetRenderDrawColor(r, 0, 0, 0, 255); }},
        {"a tint", [] { SDL_SetTextureColorMod(textures[1], 1, 2, 3); },
         [] { SDL_SetTextureColorMod(textures[1], 255, 255, 255); }},
    };
    // This frame copies the texture before tinting it and draws before choosing a target or a
    // colour, so what it starts from is in its picture.
    auto uses_the_start = [] {
        SDL_Renderer* r = render().renderer;
        SDL_Rect to{0, 0, PATTERN, PATTERN};
        sdl.SDL_RenderCopy(r, textures[1], nullptr, &to);
        sdl.SDL_RenderDrawLine(r, 0, 20, 40, 20);
        sdl.SDL_SetRenderTarget(r, nullptr);
        sdl.SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    };
    for (const Outside& o : outside) {
        SCOPED_TRACE(o.what);
        redraw_next_frame(render());
        ASSERT_TRUE(held_frame(uses_the_start));
        EXPECT_FALSE(held_frame(uses_the_start));
        o.set();
        EXPECT_TRUE(held_frame(uses_the_start));
        o.reset();
        EXPECT_TRUE(held_frame(uses_the_start));
        EXPECT_FALSE(held_frame(uses_the_start));
    }
}

TEST_F(FramePairs, AFrameAfterOneDrawnDirectlyIsDrawnEvenWhenItRepeatsTheLastHeldFrame) {
    std::vector<SDL_Texture*> many;
    for (int i = 0; i < FRAME_TEXTURE_CAPACITY + 4; ++i)
        many.push_back(SDL_CreateTexture(render().renderer, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_TARGET, 1, 1));
    struct Fallback {
        const char* what;
        std::function<void()> draw;
    };
    const Fallback fallbacks[] = {
        {"more calls than the list holds",
         [] {
             draw(BASE);
             for (int i = 0; i < FRAME_CALL_CAPACITY; ++i)
                 sdl.SDL_RenderDrawLine(render().renderer, 0, i % 200, 300, i % 200);
         }},
        {"more textures than the list holds",
         [&] {
             draw(BASE);
             SDL_Rect to{0, 0, 1, 1};
             for (SDL_Texture* t : many) sdl.SDL_RenderCopy(render().renderer, t, nullptr, &to);
         }},
        {"a texture destroyed while calls are held",
         [] {
             draw(BASE);
             SDL_Texture* t = sdl.SDL_CreateTexture(render().renderer, SDL_PIXELFORMAT_ARGB8888,
                                                    SDL_TEXTUREACCESS_TARGET, 1, 1);
             sdl.SDL_DestroyTexture(t);
             sdl.SDL_RenderDrawLine(render().renderer, 0, 0, 479, 271);
         }},
        {"drawing through another renderer",
         [] {
             draw(BASE);
             SDL_Surface* surface =
                 SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
             SDL_Renderer* other = SDL_CreateSoftwareRenderer(surface);
             sdl.SDL_RenderClear(other);
             SDL_DestroyRenderer(other);
             SDL_FreeSurface(surface);
         }},
    };
    draw(BASE);
    const std::vector<Uint32> base_picture = pixels();
    for (const Fallback& f : fallbacks) {
        SCOPED_TRACE(f.what);
        redraw_next_frame(render());
        ASSERT_TRUE(held_frame([] { draw(BASE); }));
        ASSERT_FALSE(held_frame([] { draw(BASE); }));
        EXPECT_TRUE(held_frame(f.draw)) << "a frame drawn as it comes is drawn";
        EXPECT_TRUE(held_frame([] { draw(BASE); })) << "the screen holds the frame before";
        EXPECT_TRUE(pixels() == base_picture);
        EXPECT_FALSE(held_frame([] { draw(BASE); })) << "whole frames are held again";
        EXPECT_TRUE(held_frame(f.draw)) << "and drawn as it comes again";
        EXPECT_TRUE(held_frame(f.draw)) << "every time";
        EXPECT_TRUE(held_frame([] { draw(BASE); }));
    }
    for (SDL_Texture* t : many) SDL_DestroyTexture(t);
}

} // namespace
