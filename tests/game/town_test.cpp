// The town: the re-roll of the sleepers checked draw by draw against the rules of the street,
// and frames of the running town scene (hit boxes, the deserted check, the menu button).
#include "case_table.h"
#include "game_support.h"

#include <functional>
#include <vector>

using namespace vask;

namespace {

using case_table::operator<<;

// ---------------------------------------------------------------------------------------------
// The rolls, written out independently of the game's code
// ---------------------------------------------------------------------------------------------

// A uniform draw in 0..n: one generator step modulo n + 1, drawn again while it falls in the
// biased top of the 64-bit range.
u64 draw_upto(u64 n) {
    u64 m = n + 1;
    u64 biased_top = (UINT64_MAX % m + 1) % m; // 2^64 mod m
    u64 x = random_next();
    while (biased_top != 0 && x > UINT64_MAX - biased_top) x = random_next();
    return x % m;
}

i64 draw(i64 lo, i64 hi) {
    return lo + i64(draw_upto(u64(hi - lo)));
}

struct ExpectedHouse {
    int picture; // SpriteName
    i32 x, y;
    u8 traits[3];
    bool unavailable;
};

const int PLAIN[6] = {SPR_HOUSE_A, SPR_HOUSE_B, SPR_HOUSE_C, SPR_HOUSE_D, SPR_HOUSE_E, SPR_HOUSE_F};

bool scenery(int slot) {
    return slot == 0 || slot == 5 || slot == 11 || slot == 12 || slot == 17;
}

// The town the steps give from the generator's current state; closed slots get no rolls and are
// marked with picture -1 (they keep whatever they had).
std::vector<ExpectedHouse> roll_expected_town(const bool closed[HOUSE_COUNT]) {
    std::vector<ExpectedHouse> town(HOUSE_COUNT);
    i64 k = draw(0, 5);
    for (int i = 0; i < HOUSE_COUNT; ++i) {
        ExpectedHouse& h = town[i];
        if (closed[i]) {
            h.picture = -1;
            h.unavailable = true;
            continue;
        }
        k = k + draw(1, 4);
        if (k > 5) k = 0;
        h.picture = PLAIN[k];
        h.x = (i % 6) * 96 + (i / 6 == 1 ? 48 : 0);
        h.y = (i / 6) * 64 + 60;
        h.traits[0] = u8(draw(1, 4));
        h.traits[1] = u8(draw(5, 22));
        h.traits[2] = u8(draw(5, 22));
        while (h.traits[2] == h.traits[1]) h.traits[2] = u8(draw(5, 22));
        if (h.traits[0] == 1) {
            if (h.traits[1] == 6) h.traits[1] = 23;
            if (h.traits[1] == 11) h.traits[1] = 24;
            if (h.traits[2] == 6) h.traits[2] = 23;
            if (h.traits[2] == 11) h.traits[2] = 24;
        }
        if (draw(0, 99) == 0) h.traits[2] = u8(25 + draw(0, 2));
        h.unavailable = scenery(i);
        if (!h.unavailable && h.traits[2] == 25) h.picture = SPR_HOUSE_VAMPIRE;
        if (!h.unavailable && h.traits[2] == 26) h.picture = SPR_HOUSE_WATCHER;
        if (!h.unavailable && h.traits[2] == 27) h.picture = SPR_HOUSE_ELDRITCH;
    }
    return town;
}

bool street_picture(int picture) {
    for (int p : PLAIN)
        if (p == picture) return true;
    return false;
}

int picture_of(const House& house) {
    for (int name = 0; name < SPRITE_NAME_COUNT; ++name)
        if (house.sprite && house.sprite == game.sprites[name]) return name;
    return -1;
}

void reset_houses() {
    for (House& house : game.houses) house = House{};
}

// ---------------------------------------------------------------------------------------------
// refresh_town
// ---------------------------------------------------------------------------------------------

struct RollCase {
    const char* name;
    u64 seed; // 0: the generator's fixed start-up state
    std::vector<int> closed;
};

class TownRoll : public testing::TestWithParam<RollCase> {};

TEST_P(TownRoll, FollowsTheStepsDrawByDraw) {
    bring_up_game_for_tests();
    const RollCase& c = GetParam();
    reset_houses();
    bool closed[HOUSE_COUNT] = {};
    // A closed house keeps a sleeper no roll could give, so any write to it shows.
    for (int slot : c.closed) {
        closed[slot] = true;
        House& h = game.houses[slot];
        h = House{-7, -9, spr(SPR_GUEST), {99, 98, 97}, false, true};
    }

    if (c.seed == 0)
        random_state = RANDOM_DEFAULT_STATE;
    else
        random_seed(c.seed);
    RandomState start = random_state;
    std::vector<ExpectedHouse> expected = roll_expected_town(closed);
    RandomState after = random_state;

    random_state = start;
    refresh_town();

    for (int i = 0; i < HOUSE_COUNT; ++i) {
        const House& got = game.houses[i];
        const ExpectedHouse& want = expected[i];
        SCOPED_TRACE(testing::Message() << "slot " << i);
        EXPECT_EQ(got.unavailable, want.unavailable);
        if (closed[i]) {
            EXPECT_TRUE(got.closed);
            EXPECT_EQ(got.x, -7);
            EXPECT_EQ(got.y, -9);
            EXPECT_EQ(got.sprite, spr(SPR_GUEST));
            EXPECT_EQ(got.traits[0], 99);
            EXPECT_EQ(got.traits[1], 98);
            EXPECT_EQ(got.traits[2], 97);
            continue;
        }
        EXPECT_FALSE(got.closed);
        EXPECT_EQ(picture_of(got), want.picture);
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.traits[0], want.traits[0]);
        EXPECT_EQ(got.traits[1], want.traits[1]);
        EXPECT_EQ(got.traits[2], want.traits[2]);
    }
    // Not one draw more or less than the steps make.
    EXPECT_EQ(random_state.s0, after.s0);
    EXPECT_EQ(random_state.s1, after.s1);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TownRoll,
                         testing::Values(RollCase{"start_up_state", 0, {}},
                                         RollCase{"seed_1", 1, {}},
                                         RollCase{"seed_of_a_clock", 1717171717171ull, {}},
                                         RollCase{"closed_houses", 1717171717171ull, {2, 3, 9, 16}},
                                         RollCase{"closed_first_and_last", 42, {0, 1, 17}}),
                         case_table::RowName());

bool special(u8 trait) {
    return trait >= TRAIT_VAMPIRE && trait <= TRAIT_ELDRITCH;
}

// The rules every roll must keep, over many towns.
TEST(TownRules, HoldInEveryRolledTown) {
    bring_up_game_for_tests();
    int specials = 0, tuckered = 0, sick = 0;
    for (u64 seed = 1; seed <= 3000; ++seed) {
        reset_houses();
        random_seed(seed * 7919);
        refresh_town();
        SCOPED_TRACE(testing::Message() << "seed " << seed * 7919);
        for (int i = 0; i < HOUSE_COUNT; ++i) {
            const House& h = game.houses[i];
            ASSERT_EQ(h.unavailable, scenery(i)) << "slot " << i;
            ASSERT_GE(h.traits[0], TRAIT_CHILD);
            ASSERT_LE(h.traits[0], TRAIT_ELDER);
            ASSERT_GE(h.traits[1], TRAIT_HEAVY_SLEEPER);
            ASSERT_LE(h.traits[1], TRAIT_SICK);
            ASSERT_NE(h.traits[1], h.traits[2]);
            if (h.traits[0] == TRAIT_CHILD) {
                for (int t = 1; t < 3; ++t) {
                    ASSERT_NE(h.traits[t], TRAIT_DRINKER) << "slot " << i;
                    ASSERT_NE(h.traits[t], TRAIT_MASOCHIST) << "slot " << i;
                    tuckered += h.traits[t] == TRAIT_TUCKERED_OUT;
                    sick += h.traits[t] == TRAIT_SICK;
                }
            } else {
                ASSERT_NE(h.traits[1], TRAIT_TUCKERED_OUT);
                ASSERT_NE(h.traits[1], TRAIT_SICK);
            }
            int picture = picture_of(h);
            if (special(h.traits[2])) {
                ++specials;
                int want = h.traits[2] == TRAIT_VAMPIRE   ? SPR_HOUSE_VAMPIRE
                           : h.traits[2] == TRAIT_ANCIENT ? SPR_HOUSE_WATCHER
                                                          : SPR_HOUSE_ELDRITCH;
                // Scenery keeps its street picture whatever its sleeper.
                if (!h.unavailable) {
                    ASSERT_EQ(picture, want) << "slot " << i;
                }
            }
            if (h.unavailable || !special(h.traits[2])) {
                ASSERT_TRUE(street_picture(picture)) << "slot " << i << " picture " << picture;
            }
            // Neighbours on the street never share their street picture.
            if (i > 0 && !special(h.traits[2]) && !special(game.houses[i - 1].traits[2])) {
                ASSERT_NE(picture, picture_of(game.houses[i - 1]))
                    << "slots " << i - 1 << ", " << i;
            }
        }
    }
    // One sleeper in a hundred is special: 54000 sleepers give about 540.
    EXPECT_GT(specials, 400);
    EXPECT_LT(specials, 700);
    // The child rules were really exercised.
    EXPECT_GT(tuckered, 0);
    EXPECT_GT(sick, 0);
}

// A closed house between two open ones keeps its old picture; the open ones on either side are
// still stepped apart from each other.
TEST(TownRules, OpenHousesAroundAClosedOneStillDiffer) {
    bring_up_game_for_tests();
    for (u64 seed = 1; seed <= 500; ++seed) {
        reset_houses();
        game.houses[7].closed = true;
        game.houses[7].sprite = spr(SPR_HOUSE_A);
        random_seed(seed);
        refresh_town();
        const House& before = game.houses[6];
        const House& after = game.houses[8];
        if (special(before.traits[2]) || special(after.traits[2])) continue;
        ASSERT_NE(picture_of(before), picture_of(after)) << "seed " << seed;
        ASSERT_EQ(game.houses[7].sprite, spr(SPR_HOUSE_A));
    }
}

// ---------------------------------------------------------------------------------------------
// The running town
// ---------------------------------------------------------------------------------------------

// A freshly rolled town, idle and taking input.
void enter_fresh_town(u64 seed) {
    bring_up_game_for_tests();
    reset_houses();
    for (i64& count : game.collected) count = 0;
    game.kinds_collected = 0;
    random_seed(seed);
    refresh_town();
    script.left = false;
    script.mouse = {20, 250};
    enter_scene(SCENE_TOWN);
    ASSERT_TRUE(run_until_idle_in(SCENE_TOWN));
    step();
}

// The centre of a tagged element of the last layout, or (-1, -1).
Vec2i centre_of(std::string_view tag) {
    for (i32 i = 0; i < LAYN.interactive_count; ++i) {
        const InteractiveRecord& r = LAYN.interactive_cache[i];
        if (r.tag == tag) return {r.x + r.width / 2, r.y + r.height / 2};
    }
    return {-1, -1};
}

// Pointing without a press, one frame.
void point_at(Vec2i at) {
    script.left = false;
    script.mouse = at;
    step();
}

struct HitCase {
    const char* name;
    i32 dx, dy;
    bool inside;
};

class TownHitBox : public testing::TestWithParam<HitCase> {};

TEST_P(TownHitBox, ReachesExactly24PixelsFromTheCentre) {
    const HitCase& c = GetParam();
    enter_fresh_town(99);
    House& house = game.houses[8]; // the middle of the street, (240, 124)
    ASSERT_FALSE(house.unavailable);
    Vec2i at{house.x + c.dx, house.y + c.dy};

    point_at(at);
    EXPECT_EQ(game.hovered_house, c.inside ? &house : nullptr);

    script.left = true;
    step();
    script.left = false;
    if (c.inside) {
        EXPECT_EQ(game.state.next_scene, SCENE_INTRO);
        EXPECT_EQ(game.state.phase, PHASE_FADING_OUT);
        EXPECT_EQ(game.state.style, FADE_NOISE);
        EXPECT_DOUBLE_EQ(game.state.duration, 3.0);
        EXPECT_EQ(game.current_house, &house);
        EXPECT_EQ(game.sound.queued_music.view(), SOUND_PATHS[MUSIC_BEDROOM]);
    } else {
        EXPECT_EQ(game.state.phase, PHASE_IDLE);
        EXPECT_EQ(game.state.scene, SCENE_TOWN);
    }
}

INSTANTIATE_TEST_SUITE_P(Edges, TownHitBox,
                         testing::Values(HitCase{"x_minus24_y_plus24", -24, 24, true},
                                         HitCase{"x_plus24_y_minus24", 24, -24, true},
                                         HitCase{"x_plus0_y_plus0", 0, 0, true},
                                         HitCase{"x_minus25_y_plus0", -25, 0, false},
                                         HitCase{"x_plus25_y_plus0", 25, 0, false},
                                         HitCase{"x_plus0_y_minus25", 0, -25, false},
                                         HitCase{"x_plus0_y_plus25", 0, 25, false}),
                         case_table::RowName());

TEST(Town, ScenerySlotsAndClosedHousesCannotBeEntered) {
    for (int slot : {12, 4}) {
        enter_fresh_town(5);
        if (slot == 4) {
            game.houses[4].closed = true;
            refresh_town();
        }
        point_at({game.houses[slot].x, game.houses[slot].y});
        EXPECT_EQ(game.hovered_house, nullptr) << "slot " << slot;
        script.left = true;
        step();
        script.left = false;
        EXPECT_EQ(game.state.phase, PHASE_IDLE) << "slot " << slot;
    }
}

struct DesertedCase {
    const char* name;
    int open_left; // playable houses still open
    bool ends;
};

class TownDeserted : public testing::TestWithParam<DesertedCase> {};

TEST_P(TownDeserted, StartsTheGameOverFadeOnceEveryHouseIsClosed) {
    const DesertedCase& c = GetParam();
    bring_up_game_for_tests();
    reset_houses();
    int open = 0;
    for (int i = 0; i < HOUSE_COUNT; ++i) {
        if (scenery(i)) continue;
        game.houses[i].closed = open++ >= c.open_left;
    }
    random_seed(3);
    refresh_town();
    script.left = false;
    script.mouse = {20, 250};
    enter_scene(SCENE_TOWN);
    step(); // the switch: the town's entered frame is the first that accepts input
    if (c.ends) {
        EXPECT_EQ(game.state.next_scene, SCENE_GAMEOVER);
        EXPECT_EQ(game.state.phase, PHASE_FADING_OUT);
        EXPECT_EQ(game.state.style, FADE_NOISE);
        EXPECT_DOUBLE_EQ(game.state.duration, 0.4);
        EXPECT_TRUE(run_until_idle_in(SCENE_GAMEOVER));
    } else {
        step_for(1.0);
        EXPECT_EQ(game.state.scene, SCENE_TOWN);
        EXPECT_EQ(game.state.phase, PHASE_IDLE);
    }
}

INSTANTIATE_TEST_SUITE_P(OpenHouses, TownDeserted,
                         testing::Values(DesertedCase{"0_open", 0, true},
                                         DesertedCase{"1_open", 1, false}),
                         case_table::RowName());

// What a visit leaves behind (a tooth still rising, one still in the pliers, the pull message
// with time left) never follows the player back into the town or into the next mouth.
TEST(Town, EnteringClearsWhatThePullLeftBehind) {
    enter_fresh_town(5);
    Tooth& left = game.mouth.teeth[2];
    game.current_house = &game.houses[7];
    game.pull.grabbed_tooth = &game.mouth.teeth[3];
    game.pull.rising_tooth = &left;
    game.pull.rise_time = 1.5;
    game.pull.pull_message = "gold tooth";
    game.pull.pull_message_kind = TOOTH_GOLD;
    game.pull.pull_message_timer = 4.0;
    game.leave_dialog_open = true; // as the town was last left
    enter_scene(SCENE_TOWN);
    ASSERT_TRUE(run_until_idle_in(SCENE_TOWN));
    EXPECT_FALSE(game.leave_dialog_open) << "the town opens on its houses, not on the question";
    EXPECT_NE(centre_of("go_to_menu").x, -1) << "the back button answers again";
    EXPECT_EQ(game.current_house, nullptr);
    EXPECT_EQ(game.pull.grabbed_tooth, nullptr);
    EXPECT_EQ(game.pull.rising_tooth, nullptr);
    EXPECT_EQ(game.pull.rise_time, 0.0);
    EXPECT_LE(game.pull.pull_message_timer, 0.0) << "the pull message would show in the next mouth";
    EXPECT_EQ(game.pull.pull_message, "");
}

// The collection of a game that is still going, with two houses already lost.
void fill_a_game() {
    game.houses[3].closed = true;
    game.houses[14].closed = true;
    game.collected[TOOTH_GOLD] = 3;
    game.collected[TOOTH_BABY] = 1;
    game.kinds_collected = 2;
    step();
}

// The town's back button asks before anything is lost; answered Leave, the collection goes and
// the title follows, while the houses closed so far stay closed.
TEST(Town, LeavingForTheTitleAsksAndLeaveWipesTheCollectionButNotTheClosedHouses) {
    enter_fresh_town(11);
    fill_a_game();

    Vec2i button = centre_of("go_to_menu");
    ASSERT_NE(button.x, -1) << "no menu button in the last layout";
    click(button);
    ASSERT_TRUE(game.leave_dialog_open);
    EXPECT_EQ(game.state.phase, PHASE_IDLE) << "the first click must only ask";
    EXPECT_EQ(game.kinds_collected, 2);
    EXPECT_EQ(centre_of("go_to_menu").x, -1) << "the buttons behind the dialog still react";
    step();
    EXPECT_EQ(LAYN.active_tag, "leave_stay") << "Stay is the default";

    click(centre_of("leave_go"));
    for (int kind = 0; kind < TOOTH_KIND_COUNT; ++kind) EXPECT_EQ(game.collected[kind], 0);
    EXPECT_EQ(game.kinds_collected, 0);
    EXPECT_EQ(game.state.next_scene, SCENE_TITLE);
    EXPECT_EQ(game.state.style, FADE_NOISE);
    EXPECT_DOUBLE_EQ(game.state.duration, 1.0);
    ASSERT_TRUE(run_until_idle_in(SCENE_TITLE));
    // The next game starts with the same houses closed.
    refresh_town();
    EXPECT_TRUE(game.houses[3].closed);
    EXPECT_TRUE(game.houses[14].closed);
    EXPECT_TRUE(game.houses[3].unavailable);
}

struct DialogCase {
    const char* name;
    bool open_by_escape; // otherwise the back button is clicked
    // The answer: a click on a tag, or keys in order.
    const char* click_tag;
    SDL_Scancode keys[2];
    bool leaves;
};

class LeaveDialog : public testing::TestWithParam<DialogCase> {};

TEST_P(LeaveDialog, AnswersByPointerAndKeys) {
    const DialogCase& c = GetParam();
    enter_fresh_town(17);
    fill_a_game();
    if (c.open_by_escape)
        tap_key(SDL_SCANCODE_ESCAPE);
    else
        click(centre_of("go_to_menu"));
    ASSERT_TRUE(game.leave_dialog_open);
    step();

    if (c.click_tag) {
        click(centre_of(c.click_tag));
    } else {
        for (SDL_Scancode key : c.keys)
            if (key != SDL_SCANCODE_UNKNOWN) tap_key(key);
    }
    if (c.leaves) {
        EXPECT_EQ(game.state.next_scene, SCENE_TITLE);
        EXPECT_EQ(game.kinds_collected, 0);
        ASSERT_TRUE(run_until_idle_in(SCENE_TITLE));
    } else {
        EXPECT_FALSE(game.leave_dialog_open);
        step_for(0.5);
        EXPECT_EQ(game.state.scene, SCENE_TOWN);
        EXPECT_EQ(game.state.phase, PHASE_IDLE);
        EXPECT_EQ(game.kinds_collected, 2);
        EXPECT_EQ(game.collected[TOOTH_GOLD], 3);
        // The town plays on: its buttons answer again.
        EXPECT_NE(centre_of("go_to_menu").x, -1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, LeaveDialog,
    testing::Values(DialogCase{"stay_clicked", false, "leave_stay", {}, false},
                    DialogCase{"escape_stays", false, nullptr, {SDL_SCANCODE_ESCAPE}, false},
                    DialogCase{
                        "enter_takes_the_default", true, nullptr, {SDL_SCANCODE_RETURN}, false},
                    DialogCase{"right_then_enter_leaves",
                               true,
                               nullptr,
                               {SDL_SCANCODE_RIGHT, SDL_SCANCODE_RETURN},
                               true},
                    DialogCase{"leave_clicked", true, "leave_go", {}, true}),
    case_table::RowName());

// With a pad alone: B asks, B again stays, the D-pad moves to Leave and A takes it. The lit
// button wears the A prompt and the back button the B prompt, as the settings bar does.
TEST(Town, LeaveDialogByPad) {
    enter_fresh_town(23);
    fill_a_game();
    auto width_of = [](std::string_view tag) {
        for (i32 i = 0; i < LAYN.interactive_count; ++i)
            if (LAYN.interactive_cache[i].tag == tag) return LAYN.interactive_cache[i].width;
        return -1;
    };
    ASSERT_EQ(game.input.active_style, STYLE_KEYBOARD);
    const i32 keyboard_width = width_of("go_to_menu");
    ASSERT_GT(keyboard_width, 0);
    int pad = attach_virtual_pad("Xbox One Town Pad");
    ASSERT_GE(pad, 0) << SDL_GetError();
    step();
    SDL_GameController* controller = game.input.active_controller;
    ASSERT_NE(controller, nullptr);
    auto press = [&](SDL_GameControllerButton b) { press_pad_button(controller, b); };
    // The first element of a tree whose tag is `tag`, from the last layouts drawn.
    auto first_child_of = [](std::string_view tag) -> const Element* {
        for (const Element& e : LAYN.elements)
            if (e.tag == tag) return e.children.first;
        return nullptr;
    };

    press(SDL_CONTROLLER_BUTTON_A); // a pad button makes the prompts follow the pad
    ASSERT_EQ(game.input.active_style, STYLE_XBOX1);
    // The back button now leads with B's prompt (and its gap) before the icon.
    ActionBinding b_button{};
    b_button.button = SDL_CONTROLLER_BUTTON_B;
    EXPECT_EQ(width_of("go_to_menu"), keyboard_width + control_width(b_button, STYLE_XBOX1) + 4);

    press(SDL_CONTROLLER_BUTTON_B);
    ASSERT_TRUE(game.leave_dialog_open);
    step();
    const Element* stay_first = first_child_of("leave_stay");
    ASSERT_NE(stay_first, nullptr);
    EXPECT_EQ(stay_first->kind, KIND_CONTROL) << "the default answer shows no A prompt";
    EXPECT_EQ(stay_first->binding.button, SDL_CONTROLLER_BUTTON_A);
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(game.leave_dialog_open);
    EXPECT_EQ(game.state.phase, PHASE_IDLE);
    EXPECT_EQ(game.kinds_collected, 2);

    press(SDL_CONTROLLER_BUTTON_B);
    ASSERT_TRUE(game.leave_dialog_open);
    step();
    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(LAYN.active_tag, "leave_go");
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(game.state.next_scene, SCENE_TITLE);
    EXPECT_EQ(game.kinds_collected, 0);

    SDL_JoystickDetachVirtual(pad);
    step();
}

struct CornerCase {
    const char* name; // the button's tag
    Scene next;
    FadeStyle style;
};

class TownCorner : public testing::TestWithParam<CornerCase> {};

TEST_P(TownCorner, ButtonLeadsToItsScene) {
    const CornerCase& c = GetParam();
    enter_fresh_town(21);
    game.settings_return_scene = SCENE_TITLE;
    Vec2i button = centre_of(c.name);
    ASSERT_NE(button.x, -1) << c.name;
    click(button);
    EXPECT_EQ(game.state.next_scene, c.next);
    EXPECT_EQ(game.state.style, c.style);
    EXPECT_DOUBLE_EQ(game.state.duration, 0.4);
    if (c.next == SCENE_SETTINGS) {
        EXPECT_EQ(game.settings_return_scene, SCENE_TOWN);
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, TownCorner,
                         testing::Values(CornerCase{"go_to_settings", SCENE_SETTINGS, FADE_DITHER},
                                         CornerCase{"go_to_collection", SCENE_COLLECTION,
                                                    FADE_DITHER}),
                         case_table::RowName());

// A closed house carries its sign, centred 10 pixels right of and 24 below the house's centre;
// an open one carries none.
TEST(Town, OnlyClosedHousesShowTheClosedSign) {
    const int none = -1;
    for (int closed : {3, 14, 16, none}) {
        SCOPED_TRACE(testing::Message() << "closed house " << closed);
        enter_fresh_town(13);
        for (House& h : game.houses) h.closed = false;
        if (closed != none) game.houses[closed].closed = true;
        Sprite* sign = spr(SPR_HOUSE_CLOSED);
        ASSERT_NE(sign, nullptr);
        // The drawn size comes from dst too: it is put back for the tests that follow.
        const Rect kept = sign->dst;
        sign->dst = Rect{-1000, -1000, 0, 0};
        step();
        const Rect drawn = sign->dst;
        sign->dst = kept;
        if (closed == none) {
            EXPECT_EQ(drawn.x, -1000) << "a sign was drawn with every house open";
            continue;
        }
        const House& h = game.houses[closed];
        EXPECT_EQ(drawn.x + i32(sign->src.w * 0.5), h.x + 10);
        EXPECT_EQ(drawn.y + i32(sign->src.h * 0.5), h.y + 24);
    }
}

// The tooltip lists a sleeper's three traits, the rare one in rainbow colours, and marks each
// limit the visit really moves with the bar's icon and an arrow in its colour: up when the limit
// rises. A special sleeper's fixed limits override the other trait, whose row then shows no
// arrow and a grey label. The arrows agree with the limits the visit then gets.
TEST(Town, TooltipArrowsShowTheLimitsTheVisitUses) {
    struct Arrow {
        Bar bar;
        bool up;
    };
    struct Case {
        u8 first, second;
        std::vector<Arrow> first_arrows, second_arrows;
    } cases[] = {
        // Limits 80, 200, 1000 / 400, 160, 200 / 900, 600, 40 against 100, 100 and 50.
        {TRAIT_DRINKER,
         TRAIT_VAMPIRE,
         {},
         {{BAR_LUCIDITY, false}, {BAR_PAIN, true}, {BAR_FEAR, true}}},
        {TRAIT_NUMB, TRAIT_ANCIENT, {}, {{BAR_LUCIDITY, true}, {BAR_PAIN, true}, {BAR_FEAR, true}}},
        {TRAIT_BRAVE,
         TRAIT_ELDRITCH,
         {},
         {{BAR_LUCIDITY, true}, {BAR_PAIN, true}, {BAR_FEAR, false}}},
        // An ordinary sleeper: each trait shows its own bar.
        {TRAIT_DRINKER, TRAIT_COWARDLY, {{BAR_LUCIDITY, true}}, {{BAR_FEAR, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TRAIT_LABELS[c.second]);
        enter_fresh_town(8);
        House& house = game.houses[16]; // bottom row, near the right edge
        house.traits[0] = TRAIT_ELDER;
        house.traits[1] = c.first;
        house.traits[2] = c.second;
        point_at({house.x + 24, house.y + 24});
        ASSERT_EQ(game.hovered_house, &house);
        bool special = is_special_trait(c.second);
        const std::vector<Arrow>* arrows[3] = {nullptr, &c.first_arrows, &c.second_arrows};

        // The tooltip is the last tree drawn: root, then three rows of icon, label and arrows.
        const Element& root = LAYN.elements[0];
        ASSERT_TRUE(root.floating);
        ASSERT_EQ(root.children.count, 3);
        EXPECT_LE(root.x + root.width, CANVAS_WIDTH);
        EXPECT_LE(root.y + root.height, CANVAS_HEIGHT);
        i32 shown[BAR_COUNT] = {0, 0, 0};
        const Element* row = root.children.first;
        for (int t = 0; t < 3; ++t, row = row->next_sibling) {
            SCOPED_TRACE(TRAIT_LABELS[house.traits[t]]);
            size_t count = arrows[t] ? arrows[t]->size() : 0;
            ASSERT_EQ(row->children.count, 2 + i32(count));
            const Element* icon = row->children.first;
            const Element* label = icon->next_sibling;
            EXPECT_EQ(icon->sprite, get_trait_icon(game, house.traits[t]));
            EXPECT_EQ(icon->rainbow, t == 2 && special);
            EXPECT_EQ(label->text, TRAIT_LABELS[house.traits[t]]);
            bool greyed = label->text_color.r == 128 && label->text_color.g == 123;
            EXPECT_EQ(greyed, special && t == 1) << "only an overridden trait is greyed";
            const Element* slot = label->next_sibling;
            for (size_t a = 0; a < count; ++a, slot = slot->next_sibling) {
                const Arrow& arrow = (*arrows[t])[a];
                ASSERT_NE(slot, nullptr);
                ASSERT_EQ(slot->children.count, 2);
                EXPECT_EQ(slot->children.first->sprite, spr(BARS[arrow.bar].icon))
                    << "the bar's icon stands beside its arrow";
                const Element* place = slot->children.first->next_sibling;
                Color want = BARS[arrow.bar].color;
                // Two rows in from the tip the triangle already reaches the second column; two
                // rows in from the other end only the stem is there.
                SDL_Color near_top = canvas_pixel(place->x + 1, place->y + 2);
                SDL_Color near_bottom = canvas_pixel(place->x + 1, place->y + 4);
                SDL_Color wide = arrow.up ? near_top : near_bottom;
                SDL_Color narrow = arrow.up ? near_bottom : near_top;
                EXPECT_EQ(wide.r, want.r);
                EXPECT_EQ(wide.g, want.g);
                EXPECT_EQ(wide.b, want.b);
                EXPECT_FALSE(narrow.r == want.r && narrow.g == want.g && narrow.b == want.b)
                    << "the arrow points the wrong way";
                shown[arrow.bar] += arrow.up ? 1 : -1;
            }
        }
        // What the visit then gets, bar by bar, against the limits before traits.
        setup_mouth(house);
        const f64 limits[BAR_COUNT] = {game.mouth.lucidity_limit, game.mouth.pain_limit,
                                       game.mouth.fear_limit};
        for (int b = 0; b < BAR_COUNT; ++b) {
            f64 base = BARS[b].base_limit;
            i32 real = limits[b] > base ? 1 : limits[b] < base ? -1 : 0;
            EXPECT_EQ(real, shown[b]) << BARS[b].name;
        }
    }
}

// Over every pair of further traits a sleeper can have, and every special one in the second
// place: the arrows the rows show add up, bar by bar, to the way the visit's limit really moves.
TEST(Town, TraitArrowsAgreeWithTheVisitForEveryPairOfTraits) {
    enter_fresh_town(8);
    House house{};
    house.traits[0] = TRAIT_ADULT;
    for (int first = TRAIT_HEAVY_SLEEPER; first <= TRAIT_SCAREDY_CAT; ++first) {
        for (int second = TRAIT_HEAVY_SLEEPER; second <= TRAIT_ELDRITCH; ++second) {
            if (second == first) continue;
            house.traits[1] = u8(first);
            house.traits[2] = u8(second);
            setup_mouth(house);
            const f64 limits[BAR_COUNT] = {game.mouth.lucidity_limit, game.mouth.pain_limit,
                                           game.mouth.fear_limit};
            for (int b = 0; b < BAR_COUNT; ++b) {
                i32 sum = 0;
                for (int t = 0; t < 3; ++t) sum += visit_limit_change(house, t, Bar(b));
                f64 base = BARS[b].base_limit;
                i32 real = limits[b] > base ? 1 : limits[b] < base ? -1 : 0;
                EXPECT_EQ(sum > 0   ? 1
                          : sum < 0 ? -1
                                    : 0,
                          real)
                    << TRAIT_LABELS[first] << " and " << TRAIT_LABELS[second] << ", "
                    << BARS[b].name;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

// Summed brightness, the count of warm light (red well above blue) and of wood (a paler red-brown)
// over a canvas rectangle.
struct Light {
    long brightness = 0;
    int warm = 0;
    int wood = 0;
};
Light light_in(int x, int y, int w, int h) {
    std::vector<Uint32> raw(size_t(w * h), 0);
    SDL_Texture* previous = SDL_GetRenderTarget(game.render.renderer);
    SDL_SetRenderTarget(game.render.renderer, game.render.canvases[game.game_canvas]);
    SDL_Rect r{x, y, w, h};
    SDL_RenderReadPixels(game.render.renderer, &r, SDL_PIXELFORMAT_RGBA8888, raw.data(), w * 4);
    SDL_SetRenderTarget(game.render.renderer, previous);
    Light out;
    for (Uint32 v : raw) {
        int red = int(v >> 24), green = int((v >> 16) & 255), blue = int((v >> 8) & 255);
        out.brightness += red + green + blue;
        out.warm += red > 180 && red > blue + 80;
        out.wood += red > 120 && red > blue + 50;
    }
    return out;
}

// The house under the pointer shows a halo of light past its outline; a closed house has its
// lights out (its roof and walls darker than when it was open) and carries its board.
TEST(TownDraw, TheHoveredHouseGlowsAndAClosedHouseIsDark) {
    enter_fresh_town(99);
    House& house = game.houses[8]; // the middle of the street, (240, 124)
    ASSERT_FALSE(house.unavailable);
    // The halo lies 30 to 36 px from the centre, left of the widest wall.
    auto halo = [&] { return light_in(house.x - 37, house.y - 4, 8, 8).warm; };
    auto body = [&] { return light_in(house.x - 16, house.y - 30, 32, 20).brightness; };

    point_at({20, 250});
    EXPECT_EQ(halo(), 0) << "light round a house nobody points at";
    long open_body = body();

    point_at({house.x, house.y});
    ASSERT_EQ(game.hovered_house, &house);
    EXPECT_GT(halo(), 4) << "no halo round the house under the pointer";

    house.closed = true;
    refresh_town();
    point_at({house.x, house.y});
    EXPECT_EQ(game.hovered_house, nullptr);
    EXPECT_EQ(halo(), 0) << "a closed house cannot be chosen, so it does not glow";
    EXPECT_LT(body(), open_body * 6 / 10) << "the closed house is still lit";
    // The board, centred 10 pixels right of and 24 below the house's centre: light wood among
    // the dark.
    EXPECT_GT(light_in(house.x - 4, house.y + 20, 28, 8).wood, 40) << "no CLOSED board";
}

// ---------------------------------------------------------------------------------------------
// When the sleepers are rolled afresh
// ---------------------------------------------------------------------------------------------

// A new run and the end of a visit roll the town as it is entered; the ways back from the screens
// beside it (its settings, the collection, a failed visit's screen) find it as it was left.
TEST(TownEntry, ANewRunAndTheEndOfAVisitRollTheSleepersAfresh) {
    bring_up_game_for_tests();
    struct Case {
        const char* way;
        std::function<void()> start; // idle in the scene the town is entered from
        std::function<void()> leave;
        bool rolled;
    };
    auto idle_in = [](Scene scene) {
        script.mouse = {470, 10};
        enter_scene(scene);
        ASSERT_TRUE(run_until_idle_in(scene));
        step();
    };
    auto visit = [] { visit_plain_adult(3, {470, 150}); };
    const Case cases[] = {
        {"Begin on the title", [&] { idle_in(SCENE_TITLE); },
         [] { hand_click(layout_centre("go_to_town")); }, true},
        {"the visit's way back", visit, [] { hand_click(layout_centre("go_back_to_town")); }, true},
        {"leaving the visit from its pause menu", visit,
         [] {
             tap_key_with_event(SDL_SCANCODE_ESCAPE);
             hand_click(layout_centre("pause_leave"));
         },
         true},
        {"back from the failure screen", [&] { idle_in(SCENE_FAILURE); },
         [] { tap_key(SDL_SCANCODE_ESCAPE); }, false},
        {"back from the collection", [&] { idle_in(SCENE_COLLECTION); },
         [] { tap_key(SDL_SCANCODE_ESCAPE); }, false},
        {"back from the town's settings",
         [&] {
             idle_in(SCENE_TOWN);
             hand_click(layout_centre("go_to_settings"));
             ASSERT_TRUE(run_until_idle_in(SCENE_SETTINGS));
             step();
         },
         [] { tap_key(SDL_SCANCODE_ESCAPE); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        std::memset(&script, 0, sizeof script);
        reset_houses();
        c.start();
        // Marked as no roll leaves a house: the roll places house 1 at x 96 with an age.
        reset_houses();
        game.houses[1].x = -1;
        c.leave();
        ASSERT_TRUE(run_until_idle_in(SCENE_TOWN));
        EXPECT_EQ(game.houses[1].x, c.rolled ? 96 : -1);
        EXPECT_EQ(game.houses[1].traits[0] != 0, c.rolled);
        EXPECT_FALSE(game.town_roll_due) << "the town entered did not take its roll";
    }
}

} // namespace
