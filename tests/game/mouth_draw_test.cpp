// Drawing the mouth scene, checked on the pixels of the game canvas: the bar fills, the locked
// pliers while a tooth rises, the rising tooth's shadow, the lit Pain icon, the rarity in the pull
// message, the order of the lips, the tools' cursors, the bar tooltip and the gore strips.
#include "game_support.h"

#include <algorithm>
#include <vector>

using namespace vask;

namespace {

constexpr Vec2i REST{470, 150};

// A row of canvas pixels in one read-back.
std::vector<SDL_Color> canvas_row(int x, int y, int count) {
    std::vector<Uint32> raw(size_t(count), 0);
    SDL_Texture* previous = SDL_GetRenderTarget(game.render.renderer);
    SDL_SetRenderTarget(game.render.renderer, game.render.canvases[game.game_canvas]);
    SDL_Rect r{x, y, count, 1};
    SDL_RenderReadPixels(game.render.renderer, &r, SDL_PIXELFORMAT_RGBA8888, raw.data(), count * 4);
    SDL_SetRenderTarget(game.render.renderer, previous);
    std::vector<SDL_Color> row;
    for (Uint32 v : raw) row.push_back({Uint8(v >> 24), Uint8(v >> 16), Uint8(v >> 8), Uint8(v)});
    return row;
}

bool same_rgb(SDL_Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

const InteractiveRecord* record_of(std::string_view tag) {
    for (int i = 0; i < LAYN.interactive_count; ++i)
        if (LAYN.interactive_cache[i].tag == tag) return &LAYN.interactive_cache[i];
    return nullptr;
}

// The main sheet as the game loaded it, for comparing drawn sprites with their source pixels.
struct Sheet {
    SDL_Surface* surface = nullptr;
    Sheet() {
        SDL_Surface* loaded = IMG_Load(TEST_DIR "/assets/sheet_main.png");
        if (loaded) surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
    }
    ~Sheet() { SDL_FreeSurface(surface); }
    SDL_Color at(int x, int y) const {
        const Uint8* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

class MouthDraw : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { bring_up_game_for_tests(); }

    void SetUp() override {
        House& h = game.houses[7];
        h = House{};
        h.traits[0] = TRAIT_ADULT;
        random_state = RandomState{0x0123456789ABCDEFull, 0x0FEDCBA987654321ull};
        setup_mouth(h);
        game.pull.rising_tooth = nullptr;
        game.pull.pull_message_timer = 0;
        script.left = false;
        script.mouse = REST;
        enter_scene(SCENE_MOUTH);
        ASSERT_TRUE(run_until_idle_in(SCENE_MOUTH));
        step();
    }

    void TearDown() override { game.pull.rising_tooth = nullptr; }

    // Draws the records as they are now, without a frame of play changing them.
    void redraw() {
        clear_interactive_cache(LAYN);
        draw_frame();
    }
};

TEST_F(MouthDraw, BarFillsAreAHundredPixelsAtTheLimitAndOmittedBelowOnePercent) {
    struct Case {
        Bar bar;
        f64 value, limit;
        int width;
    };
    const Case cases[] = {
        {BAR_LUCIDITY, 0.99, 100, 0},  {BAR_LUCIDITY, 1, 100, 1},  {BAR_LUCIDITY, 50, 100, 50},
        {BAR_LUCIDITY, 100, 100, 100}, {BAR_PAIN, 99.99, 100, 99}, {BAR_PAIN, 140, 140, 100},
        {BAR_PAIN, 35, 60, 58},        {BAR_FEAR, 10, 1000, 1},    {BAR_FEAR, 9.99, 1000, 0},
        {BAR_FEAR, 25, 50, 50},
    };
    // The three bars side by side, centred along the top edge inside a padding of 22.
    const int bar_x[BAR_COUNT] = {65, 187, 309};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << BARS[c.bar].name << " " << c.value << " of " << c.limit);
        Mouth& m = game.mouth;
        f64* values[BAR_COUNT] = {&m.lucidity, &m.pain, &m.fear};
        f64* limits[BAR_COUNT] = {&m.lucidity_limit, &m.pain_limit, &m.fear_limit};
        for (int b = 0; b < BAR_COUNT; ++b) *values[b] = 0;
        *values[c.bar] = c.value;
        *limits[c.bar] = c.limit;
        redraw();

        for (int b = 0; b < BAR_COUNT; ++b) {
            const InteractiveRecord* bar = record_of(BARS[b].tag);
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->x, bar_x[b]);
            EXPECT_EQ(bar->y, 22);
            // The fill's middle rows carry the bar colour, from inside the frame's padding of 3.
            std::vector<SDL_Color> row = canvas_row(bar->x + 3, bar->y + 4, 104);
            int run = 0;
            while (run < int(row.size()) && same_rgb(row[size_t(run)], BARS[b].color)) ++run;
            EXPECT_EQ(run, b == c.bar ? c.width : 0) << BARS[b].name;
        }
    }
}

TEST_F(MouthDraw, ThePliersButtonShowsTheLockWhileAToothRises) {
    Sheet sheet;
    ASSERT_NE(sheet.surface, nullptr);
    const Rect open = spr(SPR_TOOLS_PLIERS)->src, locked = spr(SPR_TOOLS_PLIERS_LOCKED)->src;
    // The two pictures must differ somewhere, or the comparison below could not tell them apart.
    int differing = 0;
    for (int j = 0; j < open.h; ++j)
        for (int i = 0; i < open.w; ++i) {
            SDL_Color a = sheet.at(open.x + i, open.y + j),
                      b = sheet.at(locked.x + i, locked.y + j);
            differing += (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a) ? 1 : 0;
        }
    ASSERT_GT(differing, 0);

    struct Case {
        bool rising;
        Tool held;
        Rect expected;
    };
    const Case cases[] = {
        {false, TOOL_NONE, open},   {false, TOOL_PLIERS, open},  {true, TOOL_NONE, locked},
        {true, TOOL_DRILL, locked}, {true, TOOL_PLIERS, locked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rising " << c.rising << " tool " << int(c.held));
        Tooth& t = game.mouth.teeth[0];
        t.missing = true;
        t.pos = {400, 60};
        game.pull.rising_tooth = c.rising ? &t : nullptr;
        game.tool = c.held;
        redraw();

        const InteractiveRecord* button = record_of("tool_pliers");
        ASSERT_NE(button, nullptr);
        int compared = 0, wrong = 0;
        for (int j = 0; j < c.expected.h; ++j) {
            std::vector<SDL_Color> row = canvas_row(button->x, button->y + j, c.expected.w);
            for (int i = 0; i < c.expected.w; ++i) {
                SDL_Color want = sheet.at(c.expected.x + i, c.expected.y + j);
                if (want.a != 255) continue;
                ++compared;
                SDL_Color got = row[size_t(i)];
                wrong += (got.r != want.r || got.g != want.g || got.b != want.b) ? 1 : 0;
            }
        }
        EXPECT_GT(compared, 0);
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(MouthDraw, ARisingToothTrailsABlackShadowOnePixelPerSecond) {
    Sheet sheet;
    ASSERT_NE(sheet.surface, nullptr);
    Tooth& t = game.mouth.teeth[6]; // a lower tooth: drawn upright
    t.missing = true;
    t.kind = TOOTH_ADULT;
    t.sprite = spr(SPR_TOOTH_ADULT);
    t.pos = {400, 150};
    t.angle = 0;
    game.pull.rising_tooth = &t;
    game.pull.rise_time = 3;
    redraw();

    // The lowest opaque pixel of the picture: three rows below it lies only its shadow.
    const Rect src = t.sprite->src;
    int column = -1, bottom = -1;
    for (int j = src.h - 1; j >= 0 && column < 0; --j)
        for (int i = 0; i < src.w; ++i)
            if (sheet.at(src.x + i, src.y + j).a == 255) {
                column = i;
                bottom = j;
                break;
            }
    ASSERT_GE(column, 0);
    int left = 400 - src.w / 2, top = 150 - src.h / 2;
    SDL_Color want = sheet.at(src.x + column, src.y + bottom);
    SDL_Color tooth_pixel = canvas_pixel(left + column, top + bottom);
    EXPECT_EQ(tooth_pixel.r, want.r) << "the tooth is drawn in its own colours over the shadow";
    EXPECT_EQ(tooth_pixel.g, want.g);
    EXPECT_EQ(tooth_pixel.b, want.b);
    SDL_Color shadow = canvas_pixel(left + column, top + bottom + 3);
    EXPECT_EQ(shadow.r, 0);
    EXPECT_EQ(shadow.g, 0);
    EXPECT_EQ(shadow.b, 0);
    // The tint is put back before the interface: the Lucidity frame keeps its yellow ring.
    EXPECT_TRUE(same_rgb(canvas_pixel(66, 26), BARS[BAR_LUCIDITY].color));
}

} // namespace

namespace {

// The canvas pixels of a rectangle, row by row.
std::vector<SDL_Color> canvas_rect(int x, int y, int w, int h) {
    std::vector<SDL_Color> all;
    for (int j = 0; j < h; ++j) {
        std::vector<SDL_Color> row = canvas_row(x, y + j, w);
        all.insert(all.end(), row.begin(), row.end());
    }
    return all;
}

bool same_pixels(const std::vector<SDL_Color>& a, const std::vector<SDL_Color>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b) return false;
    return true;
}

int count_rgb(const std::vector<SDL_Color>& pixels, Color c) {
    int n = 0;
    for (SDL_Color p : pixels) n += same_rgb(p, c) ? 1 : 0;
    return n;
}

} // namespace

// The Pain icon lights up as long as any numbness is left, however little.
TEST_F(MouthDraw, ThePainIconIsLitWhileAnyNumbnessIsLeft) {
    auto icon_pixels = [&](f64 numbness) {
        game.mouth.numbness = numbness;
        redraw();
        const InteractiveRecord* bar = record_of(BARS[BAR_PAIN].tag);
        EXPECT_NE(bar, nullptr);
        if (!bar) return std::vector<SDL_Color>{};
        // Below the 10-pixel frame and the gap of 2, above the numbness meter (a gap of 2 and
        // 4 rows), which shows the amount itself.
        return canvas_rect(bar->x, bar->y + 12, bar->width, bar->height - 12 - 6);
    };
    const std::vector<SDL_Color> unlit = icon_pixels(0), lit = icon_pixels(100);
    ASSERT_FALSE(same_pixels(unlit, lit)) << "the lit icon must look different";
    struct Case {
        f64 numbness;
        bool lit;
    } cases[] = {{0, false}, {0.01, true}, {0.9, true}, {1, true}, {33, true}, {99.5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "numbness " << c.numbness);
        EXPECT_TRUE(same_pixels(icon_pixels(c.numbness), c.lit ? lit : unlit));
    }
    game.mouth.numbness = 0;
}

// The pull message starts with the tooth's rarity in the rarity's colour: grey Worthless,
// white Common, teal Rare, violet Unearthly.
TEST_F(MouthDraw, ThePullMessageNamesTheRarityInItsColour) {
    const Color grey{128, 123, 122, 255}, teal{27, 153, 139, 255}, violet{144, 82, 188, 255};
    struct Case {
        u8 kind;
        const char* word;
        const Color* colour; // null: white, like the rest of the message
    } cases[] = {
        {TOOTH_CRACKED, "Worthless", &grey}, {TOOTH_WOODEN, "Worthless", &grey},
        {TOOTH_ADULT, "Common", nullptr},    {TOOTH_AGED, "Common", nullptr},
        {TOOTH_SPARKLING, "Rare", &teal},    {TOOTH_GOLD, "Rare", &teal},
        {TOOTH_SHARP, "Unearthly", &violet}, {TOOTH_KEY, "Unearthly", &violet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind));
        EXPECT_STREQ(rarity_word(c.kind), c.word);
        game.pull.pull_message = std::string(TOOTH_KINDS[c.kind].label) + " tooth";
        game.pull.pull_message_kind = c.kind;
        game.pull.pull_message_timer = 1;
        redraw();
        // Inside the box's grey outline: its side lines are the outermost grey of the middle row.
        std::vector<SDL_Color> middle = canvas_row(0, 136, 480);
        int left = 0, right = 479;
        while (left < 240 && !same_rgb(middle[size_t(left)], grey)) ++left;
        while (right > 240 && !same_rgb(middle[size_t(right)], grey)) --right;
        ASSERT_LT(left, 200) << "no message box";
        std::vector<SDL_Color> box = canvas_rect(left + 3, 128, right - left - 5, 16);
        for (const Color* other : {&grey, &teal, &violet}) {
            int n = count_rgb(box, *other);
            if (other == c.colour)
                EXPECT_GT(n, 20) << "the word's colour is missing";
            else
                EXPECT_EQ(n, 0) << "another rarity's colour is shown";
        }
        EXPECT_GT(count_rgb(box, CWHITE), 20) << "the tooth's name is white";
    }
    game.pull.pull_message_timer = 0;
}

// Where the lips overlap (one dragged over the other), the top lip lies over the bottom one.
TEST_F(MouthDraw, TheTopLipIsDrawnOverTheBottomLip) {
    Sheet sheet;
    ASSERT_NE(sheet.surface, nullptr);
    Mouth& m = game.mouth;
    m.top_lip_pos = {0, 0};
    m.bottom_lip_pos = {0, 60}; // rows 60 to 143 hold both
    clear_particles(game.render);
    redraw();
    const Rect top = m.top_lip_sprite->src, bottom = m.bottom_lip_sprite->src;
    const Rect outline = spr(SPR_FACE_OUTLINE)->src;
    int compared = 0, wrong = 0, telling = 0;
    for (int y = 64; y < 140; y += 3) {
        std::vector<SDL_Color> row = canvas_row(0, y, 440);
        for (int x = 60; x < 420; ++x) {
            SDL_Color want = sheet.at(top.x + x, top.y + y);
            SDL_Color under = sheet.at(bottom.x + x, bottom.y + y - 60);
            if (want.a != 255 || under.a != 255) continue;
            if (sheet.at(outline.x + x, outline.y + y).a != 0) continue; // the outline lies on top
            ++compared;
            telling += (want.r != under.r || want.g != under.g || want.b != under.b) ? 1 : 0;
            SDL_Color got = row[size_t(x)];
            wrong += (got.r != want.r || got.g != want.g || got.b != want.b) ? 1 : 0;
        }
    }
    ASSERT_GT(telling, 0) << "the two lips look the same here: the order could not show";
    EXPECT_GT(compared, 100);
    EXPECT_EQ(wrong, 0);
}

namespace {
// The desktop's mouse for the cursor's inside-the-window check: always over the window.
Uint32 mouse_over_window(int* x, int* y) {
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(game.render.window, &wx, &wy);
    *x = wx + 10;
    *y = wy + 10;
    return 0;
}
} // namespace

// Each tool's cursor is drawn from the mouse moved by the tool's own offset, so the business end
// of the picture is where the tool works.
TEST_F(MouthDraw, EachToolsCursorSitsAtItsOffsetFromTheMouse) {
    auto real_global = sdl.SDL_GetGlobalMouseState;
    sdl.SDL_GetGlobalMouseState = mouse_over_window;
    struct Case {
        Tool tool;
        SpriteName cursor;
        Vec2i offset;
    } cases[] = {
        {TOOL_NONE, SPR_CURSOR, {0, 0}},          {TOOL_DUST, SPR_CURSOR_DUST, {-8, -8}},
        {TOOL_HOOK, SPR_CURSOR_HOOK, {-2, -8}},   {TOOL_NEEDLE, SPR_CURSOR_NEEDLE, {-2, -2}},
        {TOOL_DRILL, SPR_CURSOR_DRILL, {-3, -2}}, {TOOL_PLIERS, SPR_CURSOR_PLIERS, {-7, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tool " << int(c.tool));
        game.tool = c.tool;
        game.controls.mouse[0] = 300;
        game.controls.mouse[1] = 150;
        Sprite* cursor = spr(c.cursor);
        ASSERT_NE(cursor, nullptr);
        cursor->dst.x = cursor->dst.y = -1000;
        redraw();
        // The hot spot lies 8 pixels right and down from the picture's corner.
        EXPECT_EQ(cursor->dst.x, 300 + c.offset.x - 8);
        EXPECT_EQ(cursor->dst.y, 150 + c.offset.y - 8);
    }
    game.tool = TOOL_NONE;
    sdl.SDL_GetGlobalMouseState = real_global;
}

// Pointing at a bar shows its name and description in a box 160 pixels wide, 10 pixels right of
// and below the pointer.
TEST_F(MouthDraw, ABarsTooltipIs160PixelsWideBesideThePointer) {
    const Color grey{128, 123, 122, 255};
    // Over the Lucidity bar, and moved inside it: the hover that shows a tooltip.
    script.mouse = {99, 30};
    step();
    script.mouse = {100, 30};
    step();
    ASSERT_EQ(LAYN.active_tag, BARS[BAR_LUCIDITY].tag);
    std::vector<SDL_Color> row = canvas_row(0, 60, 480);
    int left = -1, right = -1;
    for (int x = 100; x < 400; ++x)
        if (same_rgb(row[size_t(x)], grey)) {
            if (left < 0) left = x;
            right = x;
        }
    // The box spans x = 110 to 269; its grey ring lies one pixel inside its dark outer line.
    EXPECT_EQ(left, 110 + 1);
    EXPECT_EQ(right, 110 + 160 - 2);
    script.mouse = REST;
    step();
}

// A tooth on its way out drags a strip of gore 32 pixels wide from its socket: down from an
// upper socket to the tooth, up from a lower socket to just below the tooth's centre. A tooth
// at rest draws none.
TEST_F(MouthDraw, APulledToothDragsAGoreStripFromItsSocket) {
    struct Case {
        int socket;
        f32 moved; // pixels away from the socket, out of the mouth
    } cases[] = {{2, 0}, {2, 12}, {3, 25}, {8, 0}, {8, 12}, {9, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "socket " << c.socket << ", moved " << c.moved);
        for (Tooth& t : game.mouth.teeth) t.missing = true;
        Tooth& t = game.mouth.teeth[c.socket];
        t.missing = false;
        t.sprite = spr(SPR_TOOTH_ADULT);
        t.pos = t.root;
        t.pos.y += t.upper ? c.moved : -c.moved;
        Sprite* gore = spr(SPR_GORE);
        gore->dst = Rect{-1000, -1000, 0, 0};
        redraw();
        if (c.moved == 0) {
            EXPECT_EQ(gore->dst.x, -1000) << "gore drawn for a tooth at rest";
            continue;
        }
        const i32 x = i32(t.root.x - 16), h = i32(c.moved);
        // Upper: from 8 above the root downwards; lower: from 8 below the tooth's centre down to
        // the root's depth.
        const i32 y = t.upper ? i32(t.root.y - 8) : i32(t.pos.y + 8);
        EXPECT_EQ(gore->dst.x, x);
        EXPECT_EQ(gore->dst.y, y);
        EXPECT_EQ(gore->dst.w, 32);
        EXPECT_EQ(gore->dst.h, h);
    }
    for (Tooth& t : game.mouth.teeth) t.pos = t.root;
}

namespace {

// Every opaque colour of the two sheets the game draws from: the palette as the game has it.
std::vector<Uint32> sheet_palette() {
    std::vector<Uint32> colours;
    for (const char* path :
         {TEST_DIR "/assets/sheet_main.png", TEST_DIR "/assets/sheet_colors_controls.png"}) {
        SDL_Surface* loaded = IMG_Load(path);
        if (!loaded) continue;
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
                if (p[3] == 255) colours.push_back(Uint32(p[0]) << 16 | Uint32(p[1]) << 8 | p[2]);
            }
        SDL_FreeSurface(s);
    }
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    return colours;
}

} // namespace

// The pliers over a tooth show how firm it sits. Whatever the hold, every pixel of the mouth
// stays a colour of the sheets (a tint of the tooth would not), and a firm tooth shows red past
// its outline, where a tooth not under the pliers shows none.
TEST_F(MouthDraw, AToothUnderThePliersGlowsInPaletteColoursOnly) {
    const std::vector<Uint32> palette = sheet_palette();
    ASSERT_GT(palette.size(), 16u);
    Sheet sheet;
    ASSERT_NE(sheet.surface, nullptr);
    struct Case {
        const char* name;
        f64 hold;
        bool under;
        bool red_rim;
    };
    const Case cases[] = {
        {"firm", 25, true, true},
        {"half loose", 13, true, true},
        {"nearly loose", 3, true, true},
        {"loose", 0, true, false},
        {"firm, not pointed at", 25, false, false},
    };
    game.mouth.top_lip_pos.y = -102; // held open: nothing covers the teeth
    game.mouth.bottom_lip_pos.y = 220;
    game.tool = TOOL_PLIERS;
    Tooth& t = game.mouth.teeth[8]; // a lower tooth, drawn upright
    ASSERT_FALSE(t.upper);
    t.missing = false;
    t.pos = t.root;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.hold = c.hold;
        script.mouse = c.under ? Vec2i{i32(t.pos.x), i32(t.pos.y)} : REST;
        step();
        redraw();
        // Every pixel of the face round the tooth and the rest of the mouth.
        int off_palette = 0;
        Uint32 first = 0;
        for (int y = 40; y < 220; ++y)
            for (SDL_Color p : canvas_row(0, y, 480)) {
                Uint32 rgb = Uint32(p.r) << 16 | Uint32(p.g) << 8 | p.b;
                if (!std::binary_search(palette.begin(), palette.end(), rgb)) {
                    if (off_palette++ == 0) first = rgb;
                }
            }
        EXPECT_EQ(off_palette, 0) << "first colour off the palette: #" << std::hex << first;
        // Just left of the crown's leftmost opaque pixel, a third of the way down the sprite
        // (drawn centred on the tooth's position).
        const Rect src = t.sprite->src;
        const int row = src.h / 3;
        int left = -1;
        for (int i = 0; i < src.w && left < 0; ++i)
            if (sheet.at(src.x + i, src.y + row).a == 255) left = i;
        ASSERT_GE(left, 1);
        const i32 x =
            i32(t.pos.x) - src.w / 2 + left - 1 + tooth_look(t, c.under, game.scene_time).wobble;
        const i32 y = i32(t.pos.y) - src.h / 2 + row;
        EXPECT_EQ(same_rgb(canvas_pixel(x, y), Color{205, 39, 44, 255}), c.red_rim);
    }
    t.hold = 0;
}
