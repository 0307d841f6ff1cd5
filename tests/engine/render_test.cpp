// Sprite drawing and nine-patch frames, checked on pixels read back from a real canvas.
//
// The main sheet is swapped for a texture whose pixels encode their own coordinates, so every
// pixel read back says which source pixel landed there: a one-pixel shift, a swapped source
// rectangle or a wrong flip shows up as a wrong coordinate, not as a subtly different colour.
#include "render_support.h"
#include "scenes.h"
#include "vask_render.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace vask;

namespace {

struct CodedSheet : testing::Test {
    RenderContext& context = shared_render();
    i64 canvas = shared_canvas();
    SDL_Texture* coded = make_coded_texture(context, 256, 640);
    ScopedSwap<SDL_Texture*> sheet{context.sheet_main, coded};

    CodedSheet() { clear_canvas(context, canvas); }
    ~CodedSheet() override { SDL_DestroyTexture(coded); }

    // Compares every pixel of `area` with what `expect` says came from the sheet there (-1, -1:
    // nothing drawn); reports the first few differences.
    void expect_area(Rect area, const std::function<Vec2i(i32, i32)>& expect) {
        std::vector<u32> pixels = read_pixels(context, area);
        int wrong = 0;
        for (i32 y = 0; y < area.h; ++y) {
            for (i32 x = 0; x < area.w; ++x) {
                Vec2i want = expect(area.x + x, area.y + y);
                Vec2i got = decode_pixel(unpack_rgba(pixels[size_t(y * area.w + x)]));
                if (got.x == want.x && got.y == want.y) continue;
                if (++wrong <= 5)
                    ADD_FAILURE() << "canvas (" << area.x + x << ", " << area.y + y
                                  << ") shows sheet (" << got.x << ", " << got.y << "), expected ("
                                  << want.x << ", " << want.y << ")";
            }
        }
        EXPECT_EQ(wrong, 0);
    }
};

bool inside(Rect r, i32 x, i32 y) {
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

Rect grown(Rect r, i32 by) {
    return Rect{r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

TEST_F(CodedSheet, SpritesLandCentredOnTheirPoint) {
    struct Case {
        const char* what;
        Rect src;
        i32 x, y;
        Rect dst;
    } cases[] = {
        {"64 x 64 frame", {64, 128, 64, 64}, 100, 50, {68, 18, 64, 64}},
        {"15 x 9 frame: halves truncate", {17, 300, 15, 9}, 100, 50, {93, 46, 15, 9}},
        {"partly off the canvas", {0, 0, 20, 20}, 5, 3, {-5, -7, 20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_canvas(context, canvas);
        Sprite sprite{};
        sprite.src = c.src;
        sprite.dst.w = c.src.w;
        sprite.dst.h = c.src.h;
        draw_sprite(context, &sprite, c.x, c.y);
        EXPECT_EQ(sprite.dst, c.dst);
        Rect visible = grown(c.dst, 2);
        visible.w -= std::max(0, -visible.x);
        visible.h -= std::max(0, -visible.y);
        visible.x = std::max(0, visible.x);
        visible.y = std::max(0, visible.y);
        expect_area(visible, [&](i32 x, i32 y) {
            if (!inside(c.dst, x, y)) return Vec2i{-1, -1};
            return Vec2i{c.src.x + x - c.dst.x, c.src.y + y - c.dst.y};
        });
    }
}

TEST_F(CodedSheet, RotationAndFlipTurnAboutTheCentre) {
    Sprite sprite{};
    sprite.src = Rect{64, 64, 64, 64};
    sprite.dst.w = sprite.dst.h = 64;
    const Rect dst{68, 18, 64, 64};

    draw_sprite(context, &sprite, 100, 50, 90.0);
    // A quarter turn clockwise: the frame's top-left corner ends at the top right.
    expect_area(grown(dst, 1), [&](i32 x, i32 y) {
        if (!inside(dst, x, y)) return Vec2i{-1, -1};
        i32 u = y - dst.y, v = 63 - (x - dst.x);
        return Vec2i{64 + u, 64 + v};
    });

    clear_canvas(context, canvas);
    draw_vflip_sprite(context, &sprite, 100, 50);
    expect_area(grown(dst, 1), [&](i32 x, i32 y) {
        if (!inside(dst, x, y)) return Vec2i{-1, -1};
        return Vec2i{64 + x - dst.x, 64 + 63 - (y - dst.y)};
    });
}

TEST_F(CodedSheet, ResizedDrawStretchesAndItsSizeStays) {
    Sprite sprite{};
    sprite.src = Rect{10, 20, 16, 5};
    sprite.dst.w = 16;
    sprite.dst.h = 5;
    draw_resized_sprite(context, &sprite, 0, 0, 32, 10);
    expect_area(Rect{0, 0, 34, 12}, [&](i32 x, i32 y) {
        if (x >= 32 || y >= 10) return Vec2i{-1, -1};
        return Vec2i{10 + x / 2, 20 + y / 2};
    });

    // Centred by the frame's own size (16 x 5), drawn at the size the resized draw left.
    clear_canvas(context, canvas);
    draw_sprite(context, &sprite, 100, 50);
    EXPECT_EQ(sprite.dst, (Rect{92, 48, 32, 10}));
    expect_area(Rect{90, 46, 36, 14}, [&](i32 x, i32 y) {
        if (!inside(Rect{92, 48, 32, 10}, x, y)) return Vec2i{-1, -1};
        return Vec2i{10 + (x - 92) / 2, 20 + (y - 48) / 2};
    });

    clear_canvas(context, canvas);
    draw_resized_vflip_sprite(context, &sprite, 4, 4, 16, 10);
    expect_area(Rect{4, 4, 16, 10}, [&](i32 x, i32 y) {
        return Vec2i{10 + (x - 4), 20 + (9 - (y - 4)) / 2};
    });
}

TEST_F(CodedSheet, NullSpriteDrawsNothing) {
    draw_sprite(context, nullptr, 10, 10);
    draw_vflip_sprite(context, nullptr, 10, 10, 45.0);
    draw_resized_sprite(context, nullptr, 0, 0, 50, 50);
    draw_resized_vflip_sprite(context, nullptr, 0, 0, 50, 50);
    draw_ninepatch(context, nullptr, 0, 0, 50, 50);
    expect_area(Rect{0, 0, 60, 60}, [](i32, i32) { return Vec2i{-1, -1}; });
}

TEST_F(CodedSheet, TintModulatesTheMainSheetUntilReset) {
    Sprite sprite{};
    sprite.src = Rect{200, 100, 8, 8};
    sprite.dst.w = sprite.dst.h = 8;
    set_sprite_color(context, 128, 255, 0);
    draw_sprite(context, &sprite, 20, 20);
    Color tinted = read_pixel(context, 16, 16); // sheet (200, 100)
    EXPECT_NEAR(tinted.r, 200 * 128 / 255, 1);
    EXPECT_EQ(tinted.g, 100);
    EXPECT_EQ(tinted.b, 0);

    set_sprite_color(context, 255, 255, 255);
    draw_sprite(context, &sprite, 20, 20);
    Color plain = read_pixel(context, 16, 16);
    EXPECT_EQ(plain.r, 200);
    EXPECT_EQ(plain.g, 100);
}

// Which of the nine pieces a canvas pixel of the box falls in, and the source it must show.
struct NinePatchCase {
    const char* what;
    Rect src;
    Rect box;
};

TEST_F(CodedSheet, NinePatchKeepsCornersAndStretchesStripes) {
    const NinePatchCase cases[] = {
        {"16 x 16 frame at (0, 512) into {10, 10, 100, 20}", {0, 512, 16, 16}, {10, 10, 100, 20}},
        {"odd 15 x 11 frame: one middle column and row are never drawn",
         {40, 300, 15, 11},
         {20, 30, 61, 33}},
    };
    for (const NinePatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        clear_canvas(context, canvas);
        Sprite sprite{};
        sprite.src = c.src;
        draw_ninepatch(context, &sprite, c.box.x, c.box.y, c.box.w, c.box.h);

        const i32 f = c.src.w / 2 - 1, t = c.src.h / 2 - 1;
        std::vector<u32> pixels = read_pixels(context, grown(c.box, 1));
        int wrong = 0;
        bool middle_seen[2][2] = {};
        for (i32 y = c.box.y - 1; y <= c.box.y + c.box.h; ++y) {
            for (i32 x = c.box.x - 1; x <= c.box.x + c.box.w; ++x) {
                size_t index = size_t((y - c.box.y + 1) * (c.box.w + 2) + (x - c.box.x + 1));
                Vec2i got = decode_pixel(unpack_rgba(pixels[index]));
                i32 dx = x - c.box.x, dy = y - c.box.y;
                bool ok;
                if (!inside(c.box, x, y)) {
                    ok = got.x == -1;
                } else {
                    // Columns: left corner 1:1, right corner 1:1 from the source's right edge,
                    // otherwise one of the two middle columns.
                    auto axis = [](i32 d, i32 size, i32 corner, i32 source, i32 source_size,
                                   i32 value, bool& middle_right) {
                        if (d < corner) return value == source + d;
                        if (d >= size - corner) return value == source + source_size - (size - d);
                        middle_right = value == source + corner + 1;
                        return value == source + corner || middle_right;
                    };
                    bool right = false, lower = false;
                    ok = axis(dx, c.box.w, f, c.src.x, c.src.w, got.x, right) &&
                         axis(dy, c.box.h, t, c.src.y, c.src.h, got.y, lower);
                    if (ok && dx >= f && dx < c.box.w - f && dy >= t && dy < c.box.h - t)
                        middle_seen[right][lower] = true;
                }
                if (!ok && ++wrong <= 5)
                    ADD_FAILURE() << "canvas (" << x << ", " << y << ") shows sheet (" << got.x
                                  << ", " << got.y << ")";
            }
        }
        EXPECT_EQ(wrong, 0);
        // Both middle columns and rows are stretched over the middle.
        EXPECT_TRUE(middle_seen[0][0] && middle_seen[0][1] && middle_seen[1][0] &&
                    middle_seen[1][1]);
    }
}

TEST_F(CodedSheet, NinePatchPiecesOfTheDocumentedExample) {
    Sprite sprite{};
    sprite.src = Rect{0, 512, 16, 16};
    draw_ninepatch(context, &sprite, 10, 10, 100, 20);
    struct Probe {
        i32 x, y;   // canvas
        i32 sx, sy; // sheet
    } probes[] = {
        {10, 10, 0, 512},  {16, 16, 6, 518},   // top-left corner {0, 512, 7, 7} at {10, 10}
        {103, 23, 9, 521}, {109, 29, 15, 527}, // bottom-right {9, 521, 7, 7} at {103, 23}
        {17, 10, 7, 512},  {102, 16, 8, 518},  // top edge {7, 512, 2, 7} over {17, 10, 86, 7}
        {10, 17, 0, 519},  {16, 22, 6, 520},   // left edge {0, 519, 7, 2} over {10, 17, 7, 6}
        {17, 17, 7, 519},  {102, 22, 8, 520},  // middle {7, 519, 2, 2} over {17, 17, 86, 6}
    };
    for (const Probe& p : probes) {
        Vec2i got = decode_pixel(read_pixel(context, p.x, p.y));
        EXPECT_EQ(got.x, p.sx) << "canvas (" << p.x << ", " << p.y << ")";
        EXPECT_EQ(got.y, p.sy) << "canvas (" << p.x << ", " << p.y << ")";
    }
}

// The real sheets and definitions load: a named animation from the file draws its own frame.
TEST(RealAssets, SheetsAndDefinitionsAreLoaded) {
    RenderContext& context = shared_render();
    ASSERT_NE(context.sheet_main, nullptr);
    ASSERT_NE(context.sheet_controls, nullptr);
    ASSERT_NE(context.sheet_dialog, nullptr);
    int w = 0, h = 0;
    SDL_QueryTexture(context.sheet_main, nullptr, nullptr, &w, &h);
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
    for (const char* name : FADE_ANIMATION_NAMES)
        EXPECT_NE(get_animation_info(context, name), nullptr) << name;
}

} // namespace

// The main sheet's twins (upside down for flips, a separate one for stretched copies) must draw
// exactly what SDL's own flipped and stretched copies of the sheet draw, tinted or not, without
// SDL's flip path; a flip that also stretches keeps SDL's path, whose rounding the twin cannot
// reproduce.
struct SheetTwins : testing::Test {
    RenderContext& context = shared_render();
    i64 canvas = shared_canvas();
    static inline int ex_calls = 0;
    static int count_ex(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* s, const SDL_Rect* d,
                        double a, const SDL_Point* c, SDL_RendererFlip f) {
        ++ex_calls;
        return SDL_RenderCopyEx(r, t, s, d, a, c, f);
    }
    std::vector<u32> drawn(const std::function<void()>& draw) {
        clear_canvas(context, canvas, Color{30, 60, 90, 255});
        draw();
        std::vector<u32> pixels = read_pixels(context, Rect{0, 0, 200, 200});
        set_canvas(context, -1);
        return pixels;
    }
};

TEST_F(SheetTwins, DrawWhatSdlsOwnFlipAndStretchDraw) {
    ASSERT_NE(context.sheet_main_vflip, nullptr);
    ASSERT_NE(context.sheet_main_stretch, nullptr);
    struct Case {
        const char* what;
        Rect src, dst;
        SDL_RendererFlip flip;
        Color tint;
        int sdl_flips = 0; // copies left to SDL's flip path
    } cases[] = {
        {"flipped", {0, 64, 64, 64}, {10, 20, 64, 64}, SDL_FLIP_VERTICAL, CWHITE},
        {"flipped, odd piece near the bottom",
         {37, 1001, 23, 19},
         {3, 5, 23, 19},
         SDL_FLIP_VERTICAL,
         CWHITE},
        {"flipped and stretched", {64, 0, 64, 64}, {0, 0, 96, 150}, SDL_FLIP_VERTICAL, CWHITE, 1},
        {"stretched", {128, 0, 64, 64}, {5, 5, 180, 40}, SDL_FLIP_NONE, CWHITE},
        {"stretched from two pixels", {130, 10, 2, 9}, {0, 0, 170, 9}, SDL_FLIP_NONE, CWHITE},
        {"stretched and tinted",
         {0, 0, 64, 64},
         {0, 0, 128, 128},
         SDL_FLIP_NONE,
         Color{205, 39, 44, 255}},
        {"flipped and tinted",
         {0, 128, 64, 64},
         {40, 40, 64, 64},
         SDL_FLIP_VERTICAL,
         Color{66, 191, 232, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_sprite_color(context, c.tint.r, c.tint.g, c.tint.b);
        std::vector<u32> sdl_own = drawn([&] {
            SDL_Rect s{c.src.x, c.src.y, c.src.w, c.src.h}, d{c.dst.x, c.dst.y, c.dst.w, c.dst.h};
            SDL_RenderCopyEx(context.renderer, context.sheet_main, &s, &d, 0.0, nullptr, c.flip);
        });
        ex_calls = 0;
        std::vector<u32> twins;
        {
            ScopedSwap<decltype(sdl.SDL_RenderCopyEx)> ex{sdl.SDL_RenderCopyEx, count_ex};
            twins = drawn([&] { copy_from_sheet(context, c.src, c.dst, 0.0, c.flip); });
        }
        set_sprite_color(context, 255, 255, 255);
        EXPECT_EQ(ex_calls, c.sdl_flips);
        size_t differing = 0;
        for (size_t i = 0; i < twins.size(); ++i) differing += twins[i] != sdl_own[i];
        EXPECT_EQ(differing, 0u);
    }
}
