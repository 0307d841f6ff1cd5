// The town's marks a player reads at a glance: the corner brackets around the house chosen by
// keys or pad, where a sleeper's tooltip stands and how its rows are spaced, and the shape of the
// arrows that mark the limits a trait moves, the closed board in full colour, and the leave
// question above its two answers.
#include "game_support.h"

namespace {

void enter_town(u64 seed) {
    bring_up_game_for_tests();
    for (House& h : game.houses) h = House{};
    random_seed(seed);
    refresh_town();
    std::memset(&script, 0, sizeof script);
    script.mouse = {20, 250};
    enter_scene(SCENE_TOWN);
    ASSERT_TRUE(run_until_idle_in(SCENE_TOWN));
    step();
}

bool white(SDL_Color c) {
    return c.r == 255 && c.g == 255 && c.b == 255;
}

// The house chosen by keys carries white brackets at the corners of its hit box (24 pixels from
// its centre each way), each arm 6 pixels long from the corner and pointing along the box's
// edges, into the box's side, never out of it. The left corners are looked at: the trait
// tooltip of a chosen house hangs from its top right corner.
TEST(TownFocus, BracketsHugTheChosenHousesCornersFromInside) {
    enter_town(7);
    const House& house = game.houses[8];
    ASSERT_FALSE(house.unavailable);
    game.controls.mouse[0] = 20;
    game.controls.mouse[1] = 250;
    game.hovered_house = &game.houses[8];

    // The same frame drawn chosen by the pointer (no brackets) and chosen by keys.
    auto picture_at = [&](bool by_keys, Vec2i p) {
        game.focus_by_keys = by_keys;
        clear_interactive_cache(LAYN);
        draw_frame();
        return canvas_pixel(p.x, p.y);
    };
    const i32 left = house.x - 24, top = house.y - 24, bottom = house.y + 24;
    struct Corner {
        const char* name;
        Vec2i at;
        i32 down; // the vertical arm's direction: +1 down, -1 up
    };
    const Corner corners[] = {{"top left", {left, top}, 1}, {"bottom left", {left, bottom}, -1}};
    for (const Corner& c : corners) {
        SCOPED_TRACE(c.name);
        for (i32 k = 0; k <= 6; ++k) {
            EXPECT_TRUE(white(picture_at(true, {c.at.x + k, c.at.y}))) << "along the edge, " << k;
            EXPECT_TRUE(white(picture_at(true, {c.at.x, c.at.y + c.down * k})))
                << "down the side, " << k;
        }
        // Outside the box and past the arms' ends the picture is the town's own.
        const Vec2i untouched[] = {{c.at.x - 1, c.at.y},
                                   {c.at.x - 4, c.at.y},
                                   {c.at.x, c.at.y - c.down},
                                   {c.at.x, c.at.y - 4 * c.down},
                                   {c.at.x + 8, c.at.y},
                                   {c.at.x, c.at.y + 8 * c.down},
                                   {c.at.x + 3, c.at.y + 3 * c.down}};
        for (Vec2i p : untouched) {
            SDL_Color keys = picture_at(true, p), pointer = picture_at(false, p);
            EXPECT_TRUE(keys.r == pointer.r && keys.g == pointer.g && keys.b == pointer.b)
                << "(" << p.x << ", " << p.y << ") changed";
        }
    }
    game.focus_by_keys = false;
    game.hovered_house = nullptr;
}

// The tooltip's box hangs 10 pixels right of and below the pointer; for a house chosen by keys it
// hangs from the top right corner of the house's hit box. Its three rows (age and two traits)
// stand 4 pixels apart, and in a row the icon, the label and the arrows too.
TEST(TownTooltip, HangsBesideThePointerOrTheChosenHouseWithItsRowsFourApart) {
    enter_town(8);
    House& house = game.houses[8]; // the middle of the street: nothing clamps the tooltip there
    ASSERT_FALSE(house.unavailable);
    house.traits[0] = TRAIT_ADULT;
    house.traits[1] = TRAIT_BRAVE;
    house.traits[2] = TRAIT_NUMB;
    struct Case {
        const char* name;
        bool by_keys;
        Vec2i pointer;
        Vec2i box;
    };
    const Case cases[] = {
        {"pointer on the centre", false, {house.x, house.y}, {house.x + 10, house.y + 10}},
        {"pointer at the top left",
         false,
         {house.x - 20, house.y - 20},
         {house.x - 10, house.y - 10}},
        {"chosen by keys", true, {house.x - 20, house.y - 20}, {house.x + 24, house.y - 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.controls.mouse[0] = c.pointer.x;
        game.controls.mouse[1] = c.pointer.y;
        game.hovered_house = &house;
        game.focus_by_keys = c.by_keys;
        clear_interactive_cache(LAYN);
        draw_frame();
        // The tooltip is the last tree drawn.
        const Element& root = LAYN.elements[0];
        ASSERT_TRUE(root.floating);
        EXPECT_EQ(root.x, c.box.x);
        EXPECT_EQ(root.y, c.box.y);
        ASSERT_EQ(root.children.count, 3);
        const Element* row = root.children.first;
        for (int t = 0; t < 3; ++t, row = row->next_sibling) {
            SCOPED_TRACE(testing::Message() << "row " << t);
            if (row->next_sibling) {
                EXPECT_EQ(row->next_sibling->y, row->y + row->height + 4);
            }
            for (const Element* e = row->children.first; e->next_sibling; e = e->next_sibling)
                EXPECT_EQ(e->next_sibling->x, e->x + e->width + 4);
        }
    }
    game.focus_by_keys = false;
    game.hovered_house = nullptr;
}

// An arrow is 7 by 7 pixels in its bar's colour: a triangle of rows 1, 3, 5 and 7 pixels wide
// from its tip, then a stem 3 pixels wide for the last three rows; up when the limit rises.
TEST(TownTooltip, LimitArrowsAreATriangleOnAThreePixelStem) {
    enter_town(8);
    House& house = game.houses[8];
    house.traits[0] = TRAIT_ADULT;
    house.traits[1] = TRAIT_BRAVE;       // Fear's limit up
    house.traits[2] = TRAIT_SCAREDY_CAT; // Fear's limit down
    game.controls.mouse[0] = house.x;
    game.controls.mouse[1] = house.y;
    game.hovered_house = &house;
    game.focus_by_keys = false;
    clear_interactive_cache(LAYN);
    draw_frame();
    const Element& root = LAYN.elements[0];
    ASSERT_EQ(root.children.count, 3);
    const Element* rows[3] = {root.children.first, nullptr, nullptr};
    rows[1] = rows[0]->next_sibling;
    rows[2] = rows[1]->next_sibling;
    const Color fear = BARS[BAR_FEAR].color;
    for (int t = 1; t <= 2; ++t) {
        bool up = t == 1;
        SCOPED_TRACE(up ? "up" : "down");
        ASSERT_EQ(rows[t]->children.count, 3) << "icon, label and one arrow beside its bar's icon";
        const Element* place = rows[t]->children.last->children.last;
        for (i32 y = 0; y < 7; ++y) {
            i32 from_tip = up ? y : 6 - y;
            i32 half = from_tip < 4 ? from_tip : 1;
            for (i32 x = 0; x < 7; ++x) {
                SDL_Color c = canvas_pixel(place->x + x, place->y + y);
                bool painted = c.r == fear.r && c.g == fear.g && c.b == fear.b;
                EXPECT_EQ(painted, std::abs(x - 3) <= half) << "pixel (" << x << ", " << y << ")";
            }
        }
    }
    game.hovered_house = nullptr;
}

// A closed house has every light out, but its board is drawn in its own colours to be read:
// every opaque pixel of the board on the canvas is the sheet's pixel.
TEST(TownClosed, TheBoardOfAClosedHouseIsDrawnInFullColour) {
    SDL_Surface* loaded = IMG_Load(TEST_DIR "/assets/sheet_main.png");
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* sheet = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(sheet, nullptr);
    enter_town(13);
    for (House& h : game.houses) h.closed = false;
    House& closed = game.houses[14];
    closed.closed = true;
    step();
    Sprite* board = spr(SPR_HOUSE_CLOSED);
    ASSERT_NE(board, nullptr);
    const Rect src = board->src;
    const i32 left = closed.x + 10 - i32(src.w * 0.5), top = closed.y + 24 - i32(src.h * 0.5);
    int opaque = 0;
    for (i32 y = 0; y < src.h; ++y)
        for (i32 x = 0; x < src.w; ++x) {
            const Uint8* p = static_cast<const Uint8*>(sheet->pixels) + (src.y + y) * sheet->pitch +
                             (src.x + x) * 4;
            if (p[3] != 255) continue;
            ++opaque;
            SDL_Color c = canvas_pixel(left + x, top + y);
            EXPECT_TRUE(c.r == p[0] && c.g == p[1] && c.b == p[2])
                << "board pixel (" << x << ", " << y << ")";
        }
    SDL_FreeSurface(sheet);
    EXPECT_GT(opaque, 20) << "the board has a picture";
    closed.closed = false;
}

const InteractiveRecord* record_of(std::string_view tag) {
    for (int i = 0; i < LAYN.interactive_count; ++i)
        if (LAYN.interactive_cache[i].tag == tag) return &LAYN.interactive_cache[i];
    return nullptr;
}

// The leave question stands in the middle of the canvas, its text above the two answers: Stay,
// then Leave to its right, 16 pixels apart, 12 below the text.
TEST(TownLeaveDialog, TheQuestionStandsAboveItsTwoAnswers) {
    enter_town(21);
    game.leave_dialog_open = true;
    step();
    step();
    const InteractiveRecord* stay = record_of("leave_stay");
    const InteractiveRecord* go = record_of("leave_go");
    ASSERT_TRUE(stay && go);
    EXPECT_EQ(stay->y, go->y);
    EXPECT_EQ(go->x, stay->x + stay->width + 16);
    // The dialog's box is the child of the last tree's full-canvas root; the text its first
    // child, the row of answers its second.
    const Element& root = LAYN.elements[0];
    ASSERT_EQ(root.children.count, 1);
    const Element& box = *root.children.first;
    ASSERT_EQ(box.children.count, 2);
    const Element& question = *box.children.first;
    const Element& answers = *question.next_sibling;
    EXPECT_EQ(question.text, "Leave the town? Your collection will be lost.");
    EXPECT_EQ(answers.y, question.y + question.height + 12);
    EXPECT_EQ(stay->y, answers.y);
    EXPECT_NEAR(box.x + box.width / 2, CANVAS_WIDTH / 2, 1);
    EXPECT_NEAR(box.y + box.height / 2, CANVAS_HEIGHT / 2, 1);
    game.leave_dialog_open = false;
    step();
}

// A key chooses a house and its tooltip hangs from the house; the moment the mouse moves the
// pointer takes over again: the house under it is chosen and the tooltip follows the pointer.
TEST(TownTooltip, TheMouseTakesTheChoiceBackFromTheKeys) {
    enter_town(8);
    // The first key finds the element nearest the top left corner (the back button); the
    // street lies below it.
    for (int i = 0; i < 6 && !game.hovered_house; ++i) {
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.scancode = SDL_SCANCODE_DOWN;
        SDL_PushEvent(&key);
        script.keys[SDL_SCANCODE_DOWN] = 1;
        step();
        script.keys[SDL_SCANCODE_DOWN] = 0;
        step();
    }
    const House* by_keys = game.hovered_house;
    ASSERT_NE(by_keys, nullptr) << "the key chose no house";
    EXPECT_EQ(LAYN.elements[0].x, by_keys->x + 24);
    EXPECT_EQ(LAYN.elements[0].y, by_keys->y - 24);

    const House& other = game.houses[by_keys == &game.houses[8] ? 9 : 8];
    ASSERT_FALSE(other.unavailable);
    script.mouse = {other.x, other.y};
    step();
    step();
    EXPECT_EQ(game.hovered_house, &other);
    EXPECT_EQ(LAYN.elements[0].x, other.x + 10) << "the tooltip stayed with the keys' house";
    EXPECT_EQ(LAYN.elements[0].y, other.y + 10);
    script.mouse = {20, 250};
    step();
}

} // namespace
