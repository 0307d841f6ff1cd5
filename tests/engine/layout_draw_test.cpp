// Drawing on real pixels: the sheets are replaced by textures whose pixels name their own
// coordinates, so each pixel read back from the canvas tells which source pixel landed there.
#include "layout_support.h"

#include <string>
#include <vector>

using namespace vask;

// Found by GoogleTest through the engine's namespace, where Vec2i lives.
namespace vask {
inline bool operator==(Vec2i a, Vec2i b) {
    return a.x == b.x && a.y == b.y;
}
// GoogleTest prints both sides of a failed EXPECT_EQ with this, and some messages below stream a
// source position themselves, so a wrong pixel is reported as the sheet coordinates it came from.
inline std::ostream& operator<<(std::ostream& out, Vec2i v) {
    return out << "(" << v.x << ", " << v.y << ")";
}
} // namespace vask

namespace {

// A canvas pixel that nothing has painted is expected to decode to this. Sheet coordinates start
// at 0, so it can't be mistaken for a real source pixel.
const Vec2i NOTHING{-1, -1};

// Members are initialised in declaration order, so `coded` must stay above the two swaps that
// install it as the controls sheet and the main sheet. With one texture behind both, a check tells
// where in a sheet a pixel came from but not which of the two sheets was used.
struct DrawTest : LayoutTest {
    SDL_Texture* coded = make_coded_texture(render, 512, 512);
    ScopedSwap<SDL_Texture*> controls{render.sheet_controls, coded};
    ScopedSwap<SDL_Texture*> main_sheet{render.sheet_main, coded};

    ~DrawTest() override { SDL_DestroyTexture(coded); }

    // Turns a canvas pixel back into the sheet position it was copied from, or NOTHING. It reads
    // what has been drawn so far, so call it after draw() and before the next clear.
    Vec2i source_at(i32 x, i32 y) { return decode_pixel(read_pixel(render, x, y)); }
};

struct PixelCheck {
    i32 x, y;     // canvas pixel
    Vec2i source; // the sheet pixel expected there, or NOTHING
};

// A free function, so the fixture is passed in to reach source_at(). The checks are EXPECTs, so
// one wrong pixel doesn't hide the others, and the message gives the canvas position because the
// line number would be the same for all.
void expect_pixels(DrawTest& t, std::initializer_list<PixelCheck> checks) {
    for (const PixelCheck& c : checks)
        EXPECT_EQ(t.source_at(c.x, c.y), c.source) << "at (" << c.x << ", " << c.y << ")";
}

// The box covers x 10 to 109 and y 10 to 29. Its first and last pixels must show (16, 0) and (31,
// 15), the opposite corners of a 16 x 16 swatch, so the whole swatch is spread over 100 x 20. The
// other three points lie one pixel outside the left, right and bottom edges.
TEST_F(DrawTest, SwatchIsStretchedOverTheBox) {
    frame();
    color(RBLACK);
    size(100, 20);
    LAYN.current->x = 10;
    LAYN.current->y = 10;
    // It lies over the parent's top left corner, so anything it painted would replace the swatch
    // pixel checked at (10, 10).
    frame(); // the default background paints nothing of its own
    size(20, 10);
    close();
    close();
    draw();
    expect_pixels(*this, {{10, 10, {16, 0}},
                          {109, 29, {31, 15}},
                          {9, 10, NOTHING},
                          {110, 29, {-1, -1}},
                          {10, 30, NOTHING}});
}

// The sprite's 16 pixels split into 7 + 2 + 7 on each axis. The corners keep their size, so canvas
// pixel 11, the seventh from 5, shows source column 32 + 6 = 38. The 2 x 2 centre is stretched
// over the remaining 26 x 16 pixels.
TEST_F(DrawTest, FrameSpriteIsDrawnAsANinePatchInsteadOfTheBackground) {
    Sprite patch = make_sprite(16, 16, 32, 64);
    frame();
    color(RBLACK);
    LAYN.current->frame_sprite = &patch;
    size(40, 30);
    LAYN.current->x = 5;
    LAYN.current->y = 5;
    close();
    draw();
    expect_pixels(*this, {{5, 5, {32, 64}},
                          {44, 34, {47, 79}},
                          {44, 5, {47, 64}},
                          {11, 11, {38, 70}}, // last pixel of the 7 x 7 corner
                          {4, 5, NOTHING}});
    // This point is at the middle of the stretched centre, where rounding decides which of the two
    // source columns and rows is picked, so either one is accepted.
    Vec2i middle = source_at(25, 20);
    EXPECT_TRUE(middle.x >= 39 && middle.x <= 40 && middle.y >= 71 && middle.y <= 72)
        << "middle from the 2 x 2 centre, not the swatch: " << middle;
}

// Both ways a list is cut off: by the clip (the software renderer) and on a canvas of its own.
TEST_F(DrawTest, ScrollingListIsClippedToItsBox) {
    // The three sprites are consecutive strips of the sheet, rows 100 to 159, so the stacked list
    // reads as one picture. With the offset at -10, canvas row y shows sheet row y + 90: row 20
    // shows 110 and row 49 shows 139.
    Sprite items[3] = {make_sprite(60, 20, 0, 100), make_sprite(60, 20, 0, 120),
                       make_sprite(60, 20, 0, 140)};
    SDL_Texture* canvas = render.canvases[shared_canvas()];
    for (bool list_canvases : {false, true}) {
        SCOPED_TRACE(list_canvases ? "on a canvas of its own" : "cut by the clip");
        // Starts each mode from a fresh layout, so that the texture check after the frames tells
        // what this mode made and not what the other one left.
        init_layout(render);
        LAYN.list_canvases = list_canvases;
        for (i32 offset : {-10, 0, -10}) { // a redraw leaves nothing of the previous frame behind
            frame();
            LAYN.current->direction = DIRECTION_COLUMN;
            scrolls("list");
            size(60, 30);
            LAYN.current->x = 20;
            LAYN.current->y = 20;
            // The offset can only be set after scrolls() above, which makes the entry that find()
            // returns here, and it has to be set before draw() places the items. The content is 60
            // high in a box of 30, so -10 is within the scrolling range.
            LAYN.scroll_states.find("list")->second.offset = offset;
            for (Sprite& item : items) sprite_box(item);
            close();
            clear_canvas(render, shared_canvas());
            draw();
            // A list on its own canvas needs another render target while it is drawn. If that
            // stayed set, the reads below and later drawing would go to the list's texture instead
            // of the shared canvas.
            EXPECT_EQ(SDL_GetRenderTarget(render.renderer), canvas) << "target given back";
            EXPECT_FALSE(render.clipping) << "clip given back";
        }
        // The list's own texture is kept in its scroll state, and cutting by the clip must not
        // create one.
        EXPECT_EQ(LAYN.scroll_states.find("list")->second.texture != nullptr, list_canvases);
        // Items at y 10, 30 and 50; the box covers rows 20 to 49.
        expect_pixels(*this, {{25, 19, NOTHING},
                              {25, 20, {5, 110}},
                              {25, 49, {5, 139}},
                              {25, 50, NOTHING},
                              {79, 30, {59, 120}},
                              {80, 30, NOTHING}});
    }
}

// A copy cut to a clip must show, inside the clip, exactly the pixels SDL draws for the whole
// copy, and nothing outside it: a scaled axis cut anywhere but at its ends picks its source
// pixels anew, so these cut each kind of axis in its middle.
struct ClipCase {
    // Used as the test's name by the lambda at the end of the suite, so it must be unique and hold
    // only letters, digits and underscores, as GoogleTest requires.
    const char* name;
    Rect src, dst, clip;
};

class ClippedCopy : public DrawTest, public testing::WithParamInterface<ClipCase> {};

// Draws the copy twice, first whole through SDL as the reference and then through copy_clipped()
// on a cleared canvas, and compares the two pixel by pixel. No expected sources are written down,
// so a new case needs only its three rectangles.
TEST_P(ClippedCopy, ShowsTheWholeCopysPixelsInsideTheClipOnly) {
    const ClipCase& c = GetParam();
    SDL_Texture* canvas = render.canvases[shared_canvas()];
    // Two pixels wider than the destination on each side, so paint that spills over its edges is
    // caught as well.
    Rect around{c.dst.x - 2, c.dst.y - 2, c.dst.w + 4, c.dst.h + 4};
    SDL_RenderCopy(render.renderer, coded, sdl_rect(c.src), sdl_rect(c.dst));
    std::vector<u32> whole = read_pixels(render, around);
    clear_canvas(render, shared_canvas());
    ClipState outer = push_clip(render, c.clip);
    copy_clipped(render, coded, c.src, c.dst);
    pop_clip(render, outer);
    EXPECT_FALSE(render.clipping) << "the clip given back";
    ASSERT_EQ(SDL_GetRenderTarget(render.renderer), canvas);
    std::vector<u32> cut = read_pixels(render, around);
    int wrong = 0;
    for (i32 y = 0; y < around.h; ++y) {
        for (i32 x = 0; x < around.w; ++x) {
            i32 px = around.x + x, py = around.y + y;
            bool inside = px >= c.clip.x && px < c.clip.x + c.clip.w && py >= c.clip.y &&
                          py < c.clip.y + c.clip.h;
            // Both reads are row by row with a stride of around.w. Inside the clip but outside the
            // destination, `whole` holds the cleared canvas, so a clip larger than the copy needs
            // no special case. Outside the clip the cleared canvas, transparent black, is wanted.
            u32 want = inside ? whole[size_t(y * around.w + x)] : pack_rgba(Color{0, 0, 0, 0});
            u32 got = cut[size_t(y * around.w + x)];
            // Counts each differing pixel but describes only the first three, so a copy shifted by
            // one pixel doesn't flood the log.
            if (got != want && ++wrong <= 3)
                ADD_FAILURE() << "at (" << px << ", " << py << "): source "
                              << decode_pixel(unpack_rgba(got)) << ", want "
                              << decode_pixel(unpack_rgba(want));
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The clips stop part way through a stretched or shrunk axis. For example, two source rows spread
// over 37 canvas rows from y 60 change at about 18.5, and the clip ending at y 80 keeps 20 rows,
// just past that change. The last two cases are the extremes, where nothing is shown and where
// nothing is cut.
INSTANTIATE_TEST_SUITE_P(
    Cuts, ClippedCopy,
    testing::Values(
        ClipCase{
            "unscaled_cut_on_every_side", {40, 40, 30, 20}, {100, 100, 30, 20}, {105, 103, 17, 9}},
        ClipCase{"two_rows_stretched_cut_below", {10, 10, 6, 2}, {50, 60, 6, 37}, {0, 0, 480, 80}},
        ClipCase{"two_by_two_stretched_cut_in_both",
                 {10, 10, 2, 2},
                 {50, 60, 41, 37},
                 {61, 75, 100, 100}},
        ClipCase{"uneven_stretch_cut_left_and_below",
                 {20, 30, 5, 7},
                 {200, 100, 13, 50},
                 {205, 0, 100, 131}},
        ClipCase{"one_pixel_stretched", {3, 4, 1, 1}, {10, 10, 40, 40}, {20, 20, 10, 10}},
        ClipCase{"shrunk_cut_above", {0, 0, 32, 32}, {300, 150, 20, 12}, {300, 155, 20, 20}},
        ClipCase{"wholly_outside", {0, 0, 16, 16}, {10, 10, 32, 32}, {100, 100, 20, 20}},
        ClipCase{"wholly_inside", {0, 0, 16, 16}, {110, 110, 32, 29}, {100, 100, 60, 60}}),
    [](const auto& info) { return std::string(info.param.name); });

// The outer clip covers 10 to 59 on both axes and the inner one x 40 to 89 and y 0 to 29, so only
// x 40 to 59 and y 10 to 29 may be painted. The copy is unscaled from the origin, so a painted
// pixel names its own position.
TEST_F(DrawTest, NestedClipsCutToBothBoxes) {
    ClipState outer = push_clip(render, Rect{10, 10, 50, 50});
    ClipState inner = push_clip(render, Rect{40, 0, 50, 30});
    copy_clipped(render, coded, Rect{0, 0, 100, 100}, Rect{0, 0, 100, 100});
    // push_clip() returns the state to go back to, so pops run in reverse order. After this one
    // the outer clip must be in force again, and the copy at (5, 5) checks that: it would show at
    // (7, 7) if the clip had been dropped altogether.
    pop_clip(render, inner);
    copy_clipped(render, coded, Rect{200, 200, 5, 5}, Rect{5, 5, 5, 5}); // outside the outer one
    pop_clip(render, outer);
    expect_pixels(*this, {{40, 10, {40, 10}},
                          {59, 29, {59, 29}},
                          {39, 20, NOTHING},
                          {60, 20, NOTHING},
                          {45, 30, NOTHING},
                          {45, 9, NOTHING},
                          {7, 7, NOTHING}});
}

// The sheet is plain white, so the pixel read back is the tint itself. The tint set beforehand
// matches neither white nor the rainbow colour, so the check at the end tells restoring it from
// resetting it.
TEST_F(DrawTest, RainbowSpriteTakesTheCurrentColourAndRestoresTheTint) {
    SDL_Texture* white = SDL_CreateTexture(render.renderer, SDL_PIXELFORMAT_RGBA8888,
                                           SDL_TEXTUREACCESS_STATIC, 16, 16);
    std::vector<u32> pixels(16 * 16, 0xFFFFFFFFu);
    SDL_UpdateTexture(white, nullptr, pixels.data(), 16 * 4);
    ScopedSwap<SDL_Texture*> sheet{render.sheet_main, white};
    ScopedSwap<u8> index{render.rainbow_index, 3};
    SDL_SetTextureColorMod(white, 10, 20, 30);

    Sprite picture = make_sprite(16, 16);
    frame();
    LAYN.current->direction = DIRECTION_COLUMN;
    size(100, 40);
    LAYN.current->x = 50;
    LAYN.current->y = 50;
    sprite();
    content(&picture);
    LAYN.current->width_mode = SIZE_GROW; // the layout widens the element, not the picture
    LAYN.current->rainbow = true;
    close();
    close();
    draw();

    EXPECT_EQ(LAYN.elements[1].width, 100);
    // The picture covers 50 to 65 on both axes, so this is its last pixel. The one read at x 66 is
    // just past it but still inside the element, which has grown to 100.
    Color c = read_pixel(render, 65, 65);
    Color want = RAINBOW_COLORS[3];
    EXPECT_EQ(pack_rgba(c), pack_rgba(Color{want.r, want.g, want.b, 255}));
    EXPECT_EQ(read_pixel(render, 66, 50).a, 0) << "drawn at the picture's own size";
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetTextureColorMod(white, &r, &g, &b);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(g, 20);
    EXPECT_EQ(b, 30);
    SDL_DestroyTexture(white);
}

// The widget is the only element of its frame, so its position can be set directly on it. It
// doesn't clear the canvas, so callers that draw twice do that in between.
void widget_at(void (*opener)(), i64 value, i32 x, i32 y) {
    opener();
    LAYN.current->value = value;
    LAYN.current->x = x;
    LAYN.current->y = y;
    close();
    draw();
}

TEST_F(DrawTest, CheckBoxShowsTickedOrEmpty) {
    widget_at(checkbox, 1, 200, 40);
    expect_pixels(*this, {{200, 40, {176, 0}}, {215, 55, {191, 15}}, {216, 40, NOTHING}});
    clear_canvas(render, shared_canvas());
    widget_at(checkbox, 0, 200, 40);
    expect_pixels(*this, {{200, 40, {128, 0}}, {215, 55, {143, 15}}});
}

// The knob's left column is the slider's x plus the offset from slider_knob_offset(), which comes
// out one lower for 29 and 58: at x 100, a value of 29 puts it at 128, not 129.
TEST_F(DrawTest, SliderKnobSitsAtTheTruncatedValue) {
    const struct {
        i64 value;
        i32 knob_x; // canvas x of the knob's left column for a slider at x 100
    } cases[] = {{0, 100}, {29, 128}, {58, 157}, {50, 150}, {100, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        clear_canvas(render, shared_canvas());
        widget_at(slider, c.value, 100, 60);
        // The third check is the slider's last column, 115 from its left. It normally shows the
        // track at 128 + 115 = 243, but at 100 the knob covers x 200 to 215 and its own last
        // column, 239, shows instead.
        expect_pixels(*this, {{c.knob_x, 60, {224, 0}},
                              {c.knob_x + 15, 75, {239, 15}},
                              {215, 62, c.value == 100 ? Vec2i{239, 2} : Vec2i{243, 18}}});
        // The column just left of the knob must still be track: with the knob at 128, canvas x 127
        // shows source 128 + 27 = 155. At value 0 the knob starts at the slider's edge and there
        // is no such column.
        if (c.knob_x > 100) expect_pixels(*this, {{c.knob_x - 1, 60, {128 + c.knob_x - 101, 16}}});
    }
    for (i64 v = 0; v <= 100; ++v)
        EXPECT_EQ(slider_knob_offset(v), (v == 29 || v == 58) ? v - 1 : v) << v;
    // Beyond the track the knob stays at its ends, for any 64-bit value.
    const std::pair<i64, i32> beyond[] = {
        {101, 100}, {i64(1e18), 100}, {INT64_MAX, 100}, {-1, 0}, {INT64_MIN, 0}};
    for (auto [v, offset] : beyond) EXPECT_EQ(slider_knob_offset(v), offset) << v;
}

// The element may be wider than its glyph. Left shift reserves 32 pixels but draws 16, so the
// pixel at 316 stays empty although it belongs to the element, and the glyph isn't stretched or
// centred.
TEST_F(DrawTest, ControlPromptDrawsItsGlyphAtTheLeftOfItsWidth) {
    const struct {
        u32 scancode;
        i32 width;
        Rect glyph;
    } cases[] = {
        {SDL_SCANCODE_SPACE, 48, {288, 144, 48, 16}},
        {SDL_SCANCODE_LSHIFT, 32, {400, 176, 16, 16}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scancode);
        clear_canvas(render, shared_canvas());
        control(ActionBinding{BUTTON_UP, c.scancode, -1}, STYLE_KEYBOARD);
        LAYN.current->x = 300;
        LAYN.current->y = 100;
        close();
        draw();
        EXPECT_EQ(LAYN.elements[0].width, c.width);
        EXPECT_EQ(LAYN.elements[0].height, 16);
        expect_pixels(*this,
                      {{300, 100, {c.glyph.x, c.glyph.y}},
                       {300 + c.glyph.w - 1, 115, {c.glyph.x + c.glyph.w - 1, c.glyph.y + 15}},
                       {300 + c.glyph.w, 100, NOTHING}});
    }
}

// Neither function takes the layout or the renderer, so a plain TEST will do. Letters, digits and
// function keys are found by position: z is at 25 * 16 = 400 and F12 at 11 * 32 = 352. Pad styles
// ignore the scancode and use button * 16 in a row of their own, so button -1 gives x -16. Keys
// without a glyph, such as keypad enter, share (400, 176).
TEST(ControlPrompt, SourceRectanglesAndWidths) {
    const struct {
        ControllerStyle style;
        u32 scancode;
        i32 button;
        SDL_Keycode key;
        Rect source;
        i32 width;
    } cases[] = {
        {STYLE_KEYBOARD, SDL_SCANCODE_SPACE, -1, SDLK_SPACE, {288, 144, 48, 16}, 48},
        {STYLE_KEYBOARD, SDL_SCANCODE_LSHIFT, -1, SDLK_LSHIFT, {400, 176, 16, 16}, 32},
        {STYLE_KEYBOARD, SDL_SCANCODE_A, -1, SDLK_a, {0, 128, 16, 16}, 16},
        // The glyph follows the layout (a French "q" key shows "a"), the width the scancode.
        {STYLE_KEYBOARD, SDL_SCANCODE_Q, -1, SDLK_a, {0, 128, 16, 16}, 16},
        {STYLE_KEYBOARD, SDL_SCANCODE_Z, -1, SDLK_z, {400, 128, 16, 16}, 16},
        {STYLE_KEYBOARD, SDL_SCANCODE_1, -1, SDLK_1, {0, 144, 16, 16}, 16},
        {STYLE_KEYBOARD, SDL_SCANCODE_9, -1, SDLK_9, {128, 144, 16, 16}, 16},
        {STYLE_KEYBOARD, SDL_SCANCODE_0, -1, SDLK_0, {144, 144, 16, 16}, 16},
        {STYLE_KEYBOARD, SDL_SCANCODE_RETURN, -1, SDLK_RETURN, {160, 144, 32, 16}, 32},
        {STYLE_KEYBOARD, SDL_SCANCODE_ESCAPE, -1, SDLK_ESCAPE, {192, 144, 32, 16}, 32},
        {STYLE_KEYBOARD, SDL_SCANCODE_TAB, -1, SDLK_TAB, {256, 144, 32, 16}, 32},
        {STYLE_KEYBOARD, SDL_SCANCODE_BACKSLASH, -1, SDLK_BACKSLASH, {400, 144, 16, 16}, 16},
        {STYLE_KEYBOARD, SDL_SCANCODE_SLASH, -1, SDLK_SLASH, {96, 160, 16, 16}, 16},
        {STYLE_KEYBOARD, SDL_SCANCODE_CAPSLOCK, -1, SDLK_CAPSLOCK, {112, 160, 32, 16}, 32},
        {STYLE_KEYBOARD, SDL_SCANCODE_RCTRL, -1, SDLK_RCTRL, {144, 160, 32, 16}, 32},
        {STYLE_KEYBOARD, SDL_SCANCODE_LALT, -1, SDLK_LALT, {208, 160, 32, 16}, 32},
        {STYLE_KEYBOARD, SDL_SCANCODE_RGUI, -1, SDLK_RGUI, {240, 160, 32, 16}, 32},
        {STYLE_KEYBOARD, SDL_SCANCODE_UP, -1, SDLK_UP, {320, 160, 16, 16}, 16},
        {STYLE_KEYBOARD, SDL_SCANCODE_LEFT, -1, SDLK_LEFT, {288, 160, 16, 16}, 16},
        {STYLE_KEYBOARD, SDL_SCANCODE_F1, -1, SDLK_F1, {0, 176, 32, 16}, 32},
        {STYLE_KEYBOARD, SDL_SCANCODE_F12, -1, SDLK_F12, {352, 176, 32, 16}, 32},
        {STYLE_KEYBOARD, SDL_SCANCODE_PRINTSCREEN, -1, SDLK_PRINTSCREEN, {400, 176, 16, 16}, 16},
        {STYLE_KEYBOARD, SDL_SCANCODE_KP_ENTER, -1, SDLK_KP_ENTER, {400, 176, 16, 16}, 16},
        {STYLE_SWITCH, SDL_SCANCODE_SPACE, 0, SDLK_SPACE, {0, 480, 16, 16}, 16},
        {STYLE_SWITCH, 0, -1, 0, {-16, 480, 16, 16}, 16},
        {STYLE_PS4, 0, 3, 0, {48, 432, 16, 16}, 16},
        {STYLE_PS5, 0, 1, 0, {16, 416, 16, 16}, 16},
        {STYLE_XBOX360, 0, 11, 0, {176, 464, 16, 16}, 16},
        {STYLE_XBOX1, 0, 2, 0, {32, 448, 16, 16}, 16},
        {STYLE_MISC, 0, 0, 0, {0, 496, 16, 16}, 16},
    };
    for (const auto& c : cases) {
        ActionBinding binding{BUTTON_UP, c.scancode, c.button};
        SCOPED_TRACE(testing::Message() << "style " << int(c.style) << " scancode " << c.scancode
                                        << " button " << c.button);
        EXPECT_EQ(control_source_rect(binding, c.style, c.key), c.source);
        EXPECT_EQ(control_width(binding, c.style), c.width);
    }
}

// The label copy is the one draw that does not come from the controls sheet.
struct CopyLog {
    // The SDL entry is a plain function pointer and can't carry state, so what record() needs is
    // kept in static members, which the test sets before each swap.
    static inline std::vector<SDL_Rect> text_destinations;
    static inline SDL_Texture* sheet = nullptr;
    static inline decltype(sdl.SDL_RenderCopy) real = nullptr;
    static int record(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* s, const SDL_Rect* d) {
        // Sheet copies are skipped so that only the label's remains. The destination may be null,
        // which SDL takes as the whole target, so it is tested before it is read.
        if (t != sheet && d) text_destinations.push_back(*d);
        return real(r, t, s, d);
    }
};

TEST_F(DrawTest, MultipleChoiceCentresItsLabelAndLeavesTheFontAlone) {
    const char* labels[] = {"Windowed", "An unusually long label that is wider than the field"};
    for (const char* label : labels) {
        SCOPED_TRACE(label);
        i32 w = text_width(render, 1, label);
        render.font = 3;
        render.text_color = Color{1, 2, 3, 4};
        CopyLog::text_destinations.clear();
        CopyLog::sheet = render.sheet_controls;
        // Has to be saved before the swap below. Taken afterwards it would be record() itself,
        // which would then call itself without end.
        CopyLog::real = sdl.SDL_RenderCopy;
        {
            ScopedSwap<decltype(sdl.SDL_RenderCopy)> swap{sdl.SDL_RenderCopy, CopyLog::record};
            multichoice();
            content(label);
            LAYN.current->x = 300;
            LAYN.current->y = 80;
            close();
            draw();
        }
        ASSERT_EQ(CopyLog::text_destinations.size(), 1u);
        // The offset comes from the unwrapped width, so a label wider than 116 starts left of the
        // field: a width of 216 would give 300 - 50 = 250. The copied rectangle is still at most
        // 116 wide.
        EXPECT_EQ(CopyLog::text_destinations[0].x, 300 + (116 - w) / 2);
        EXPECT_EQ(CopyLog::text_destinations[0].y, 85);
        EXPECT_LE(CopyLog::text_destinations[0].w, 116) << "wrapped at the field's width";
        EXPECT_EQ(render.font, 3);
        EXPECT_EQ(pack_rgba(render.text_color), pack_rgba(Color{1, 2, 3, 4}));
        expect_pixels(*this, {{300, 80, {128, 32}}});
    }
}

// The number in a tag counts all elements declared before the widget, not just widgets: the root
// is 0 and three boxes follow, so the first checkbox is 4. Adding an element above a widget
// therefore changes its tag. A control prompt gets no tag.
TEST_F(LayoutTest, WidgetsAreFixedUnfocusableAndTaggedByStorageIndex) {
    frame();
    for (int i = 0; i < 3; ++i) box(1, 1);
    checkbox(); // element 4
    close();
    for (int i = 0; i < 3; ++i) box(1, 1);
    checkbox(); // element 8
    close();
    slider();
    close();
    multichoice();
    close();
    control(ActionBinding{BUTTON_UP, SDL_SCANCODE_A, -1}, STYLE_KEYBOARD);
    close();
    close();
    const struct {
        int index;
        const char* tag;
        i32 w, h;
    } cases[] = {{4, "_CHECKBOX_4", 16, 16},
                 {8, "_CHECKBOX_8", 16, 16},
                 {9, "_SLIDER_9", 116, 16},
                 {10, "_MULTICHOICE_10", 116, 16},
                 {11, "", 16, 16}};
    for (const auto& c : cases) {
        const Element& e = LAYN.elements[c.index];
        EXPECT_EQ(e.tag, c.tag);
        EXPECT_TRUE(e.no_focus) << c.index;
        EXPECT_EQ(e.width_mode, SIZE_FIXED);
        EXPECT_EQ(e.height_mode, SIZE_FIXED);
        EXPECT_EQ(e.width, c.w) << c.index;
        EXPECT_EQ(e.height, c.h) << c.index;
    }
    draw();
}

} // namespace
