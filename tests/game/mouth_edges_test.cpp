// Edges of the mouth scene a player runs into: which tooth the pliers show as taken at the
// borders of the teeth's boxes, the pause menu's title and its entries, and the arrows a trait
// shows for each bar (the special occupants' included).
#include "game_support.h"

#include <vector>

namespace {

constexpr Vec2i REST{470, 150};

// The pixels of a canvas rectangle, row by row, in one read-back.
std::vector<SDL_Color> canvas_rect(SDL_Rect r) {
    std::vector<Uint32> raw(size_t(r.w * r.h), 0);
    SDL_Texture* previous = SDL_GetRenderTarget(game.render.renderer);
    SDL_SetRenderTarget(game.render.renderer, game.render.canvases[game.game_canvas]);
    SDL_RenderReadPixels(game.render.renderer, &r, SDL_PIXELFORMAT_RGBA8888, raw.data(), r.w * 4);
    SDL_SetRenderTarget(game.render.renderer, previous);
    std::vector<SDL_Color> out;
    for (Uint32 v : raw) out.push_back({Uint8(v >> 24), Uint8(v >> 16), Uint8(v >> 8), Uint8(v)});
    return out;
}

class MouthEdges : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { bring_up_game_for_tests(); }

    void SetUp() override {
        std::memset(&script, 0, sizeof script);
        House& h = game.houses[7];
        h = House{};
        h.traits[0] = TRAIT_ADULT;
        random_state = RandomState{0x0123456789ABCDEFull, 0x0FEDCBA987654321ull};
        setup_mouth(h);
        game.pull.grabbed_tooth = game.pull.rising_tooth = nullptr;
        game.pull.pull_message_timer = 0;
        script.mouse = REST;
        enter_scene(SCENE_MOUTH);
        ASSERT_TRUE(run_until_idle_in(SCENE_MOUTH));
        step();
    }

    void TearDown() override {
        if (game.paused) resume_visit();
        game.tool = TOOL_NONE;
    }

    // Draws the records as they are now, the pointer where the test puts it.
    void redraw_with_pointer(Vec2i at) {
        game.controls.mouse[0] = at.x;
        game.controls.mouse[1] = at.y;
        clear_interactive_cache(LAYN);
        draw_frame();
    }
};

// A tooth's box as drawn: 16 pixels either side of its centre, 24 above and below.
SDL_Rect box_of(const Tooth& t) {
    return {i32(t.pos.x) - 16, i32(t.pos.y) - 24, 33, 49};
}

// A firm tooth's glow: a rim of two rings round the crown where the gums do not cover it.
constexpr int GLOWING_AT_LEAST = 60;

// Pixels of a tooth's box that have turned to the red of the glow round a tooth the pliers would
// take, leaving out where the cursor is drawn.
int glowing_pixels(const Tooth& t, const std::vector<SDL_Color>& before, SDL_Rect cursor) {
    auto glow_red = [](SDL_Color c) {
        return (c.r == 205 && c.g == 39 && c.b == 44) || (c.r == 122 && c.g == 20 && c.b == 32);
    };
    SDL_Rect box = box_of(t);
    std::vector<SDL_Color> now = canvas_rect(box);
    int count = 0;
    for (int y = 0; y < box.h; ++y)
        for (int x = 0; x < box.w; ++x) {
            SDL_Point p{box.x + x, box.y + y};
            if (SDL_PointInRect(&p, &cursor)) continue;
            SDL_Color a = before[size_t(y * box.w + x)], b = now[size_t(y * box.w + x)];
            if (glow_red(b) && !glow_red(a)) ++count;
        }
    return count;
}

TEST_F(MouthEdges, ThePliersShowTheToothWhoseBoxHoldsThePointerTheLaterSocketOnABorder) {
    Mouth& m = game.mouth;
    // Both lips held fully open, every socket a firm plain tooth (they glow red when taken).
    m.top_lip_pos.y = -102;
    m.bottom_lip_pos.y = 220;
    for (Tooth& t : m.teeth) {
        t.missing = false;
        t.kind = TOOTH_ADULT;
        t.hold = 50;
        t.sprite = spr(TOOTH_KINDS[TOOTH_ADULT].sprite);
    }
    game.tool = TOOL_PLIERS;
    redraw_with_pointer(REST);
    std::vector<SDL_Color> before[SOCKET_COUNT];
    for (int s = 0; s < SOCKET_COUNT; ++s) before[s] = canvas_rect(box_of(m.teeth[s]));
    const Rect cursor = spr(SPR_CURSOR_PLIERS)->src;
    const Vec2i offset = TOOLS[TOOL_PLIERS].cursor_offset;

    // A tooth's box reaches 16 pixels left and right of its centre and 24 up and down, edges
    // included; where two boxes share a column the later socket is the one taken.
    auto box_corner = [&](int s, i32 dx, i32 dy) {
        return Vec2i{i32(m.teeth[s].pos.x) + dx, i32(m.teeth[s].pos.y) + dy};
    };
    struct Case {
        const char* name;
        Vec2i at;
        int socket; // -1: none
    };
    const Case cases[] = {
        {"upper left tooth, left edge", box_corner(0, -16, 0), 0},
        {"just left of it", box_corner(0, -17, 0), -1},
        {"upper left tooth, top edge", box_corner(0, 0, -24), 0},
        {"upper left tooth, bottom edge", box_corner(0, 0, 24), 0},
        {"below the upper row", box_corner(0, 0, 25), -1},
        {"the border of the first two upper teeth", box_corner(0, 16, 0), 1},
        {"upper third tooth, centre", box_corner(2, 0, 0), 2},
        {"lower fifth tooth, centre", box_corner(10, 0, 0), 10},
        {"lower right tooth, right edge", box_corner(11, 16, 0), 11},
        {"just right of it", box_corner(11, 17, 0), -1},
        {"lower first tooth, bottom edge", box_corner(6, 0, 24), 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        redraw_with_pointer(c.at);
        SDL_Rect drawn_cursor{c.at.x + offset.x, c.at.y + offset.y, cursor.w, cursor.h};
        for (int s = 0; s < SOCKET_COUNT; ++s) {
            int glowing = glowing_pixels(m.teeth[s], before[s], drawn_cursor);
            if (s == c.socket)
                EXPECT_GT(glowing, GLOWING_AT_LEAST) << "socket " << s << " should glow";
            else
                EXPECT_EQ(glowing, 0) << "socket " << s << " should not glow";
        }
    }
}

TEST_F(MouthEdges, ThePausedTitleIsCentredOverTheMenu) {
    pause_visit();
    redraw_with_pointer(REST);
    // The menu entries, 160 pixels wide, stand centred on the canvas; so does the title above
    // the first of them: its white letters are as far from the left edge as from the right.
    const InteractiveRecord* resume = nullptr;
    for (int i = 0; i < LAYN.interactive_count; ++i)
        if (LAYN.interactive_cache[i].tag == "pause_resume") resume = &LAYN.interactive_cache[i];
    ASSERT_NE(resume, nullptr);
    EXPECT_EQ(resume->x + resume->width / 2, CANVAS_WIDTH / 2);
    // Inside the menu's black box: its padding of 12 around the entries, the title's rows just
    // above the first entry.
    const SDL_Rect band{resume->x - 8, resume->y - 20, resume->width + 16, 16};
    std::vector<SDL_Color> pixels = canvas_rect(band);
    int left = CANVAS_WIDTH, right = -1;
    for (int y = 0; y < band.h; ++y)
        for (int x = 0; x < band.w; ++x) {
            SDL_Color c = pixels[size_t(y * band.w + x)];
            if (c.r > 230 && c.g > 230 && c.b > 230) {
                left = std::min(left, band.x + x);
                right = std::max(right, band.x + x);
            }
        }
    ASSERT_GE(right, left) << "no title above the entries";
    EXPECT_LE(right - left, 100) << "the title is one short word";
    EXPECT_LE(std::abs((left + right) / 2 - CANVAS_WIDTH / 2), 2)
        << "title spans " << left << ".." << right;
}

// With a pad in hand the pause menu's Resume carries the pad's button before its word, side by
// side in the entry; the other entries carry only their words. The menu is one whole tree: its
// drawing leaves nothing open for the layout to close.
TEST_F(MouthEdges, ThePauseMenuShowsThePadsButtonBesideResume) {
    ControllerStyle was = game.input.active_style;
    for (ControllerStyle style : {STYLE_KEYBOARD, STYLE_XBOX360}) {
        SCOPED_TRACE(style == STYLE_KEYBOARD ? "keyboard" : "pad");
        game.input.active_style = style;
        pause_visit();
        LAYN.reported = 0;
        redraw_with_pointer(REST);
        EXPECT_EQ(LAYN.reported, 0u) << "the menu's tree was left open";
        // The pause menu is the last tree: its full-canvas root holds the black box of the
        // title and the three entries.
        const Element& root = LAYN.elements[0];
        ASSERT_EQ(root.children.count, 1);
        const Element& box = *root.children.first;
        ASSERT_EQ(box.children.count, 4);
        const Element* entry = box.children.first->next_sibling;
        const char* words[3] = {"Resume", "Settings", "Leave the visit"};
        for (int e = 0; e < 3; ++e, entry = entry->next_sibling) {
            SCOPED_TRACE(words[e]);
            bool prompt = e == 0 && style != STYLE_KEYBOARD;
            ASSERT_EQ(entry->children.count, prompt ? 2 : 1);
            const Element& word = *entry->children.last;
            EXPECT_EQ(word.kind, KIND_TEXT);
            EXPECT_EQ(word.text, words[e]);
            if (prompt) {
                const Element& button = *entry->children.first;
                EXPECT_EQ(button.kind, KIND_CONTROL);
                EXPECT_GE(word.x, button.x + button.width) << "the word lies right of the button";
            }
        }
        resume_visit();
    }
    game.input.active_style = was;
}

TEST(TraitArrows, EachTraitMovesTheBarsItNamesAndTheSpecialsMoveAll) {
    // Up (+1) or down (-1) against the limits before traits (Lucidity 100, Pain 100, Fear 50).
    struct Case {
        u8 trait;
        i32 lucidity, pain, fear;
    };
    const Case cases[] = {
        {TRAIT_ADULT, 0, 0, 0},
        {TRAIT_HEAVY_SLEEPER, 1, 0, 0},
        {TRAIT_TUCKERED_OUT, 1, 0, 0},
        {TRAIT_NIGHT_OWL, -1, 0, 0},
        {TRAIT_NUMB, 0, 1, 0},
        {TRAIT_SICK, 0, 1, 0},
        {TRAIT_BRITTLE, 0, -1, 0},
        {TRAIT_WORKS_NIGHTS, 0, 0, 1},
        {TRAIT_SCAREDY_CAT, 0, 0, -1},
        // The specials replace every limit: 80/200/1000, 400/160/200, 900/600/40.
        {TRAIT_VAMPIRE, -1, 1, 1},
        {TRAIT_ANCIENT, 1, 1, 1},
        {TRAIT_ELDRITCH, 1, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TRAIT_LABELS[c.trait]);
        EXPECT_EQ(trait_limit_change(c.trait, BAR_LUCIDITY), c.lucidity);
        EXPECT_EQ(trait_limit_change(c.trait, BAR_PAIN), c.pain);
        EXPECT_EQ(trait_limit_change(c.trait, BAR_FEAR), c.fear);
    }
}

} // namespace
