// What a first-time player meets, through the real frame loop: the cursor of a pointer steered by
// keys or a pad, a pulled tooth that is never lost by leaving, and a still pointer that shows
// its hover as soon as a scene can be used.
#include "game_support.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vask;

namespace {

constexpr f64 DT = 1.0 / 60.0;
constexpr int VISITED = 7;
constexpr Vec2i REST{470, 150};
constexpr Vec2i ON_TOP_LIP{240, 120};
const char* const PAD_NAME = "Gumshade First Visit Pad";

// Where the desktop's mouse rests for the cursor's inside-the-window check.
bool global_mouse_inside = true;
Uint32 scripted_global_mouse(int* x, int* y) {
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(game.render.window, &wx, &wy);
    *x = global_mouse_inside ? wx + 10 : wx - 400;
    *y = global_mouse_inside ? wy + 10 : wy - 400;
    return 0;
}

class FirstVisit : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { bring_up_game_for_tests(); }

    decltype(sdl.SDL_GetGlobalMouseState) real_global = nullptr;

    void SetUp() override {
        std::memset(&script, 0, sizeof script);
        script.mouse = REST;
        real_global = sdl.SDL_GetGlobalMouseState;
        sdl.SDL_GetGlobalMouseState = scripted_global_mouse;
        global_mouse_inside = true;
    }
    void TearDown() override {
        sdl.SDL_GetGlobalMouseState = real_global;
        if (game.paused) resume_visit();
        for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
            if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
        step(DT);
    }

    // A fresh adult with high limits, idle in the mouth, the pointer where the mouse is.
    void visit() { visit_plain_adult(VISITED, REST); }
};

// ---------------------------------------------------------------------------------------------
// The cursor of a steered pointer
// ---------------------------------------------------------------------------------------------

enum PointerSource { BY_MOUSE, BY_KEYS, BY_STICK };

TEST_F(FirstVisit, TheCursorShowsWheneverKeysOrAPadMovedThePointerLast) {
    struct Case {
        PointerSource source;
        bool mouse_inside;
        bool drawn;
    } cases[] = {
        {BY_MOUSE, true, true}, {BY_MOUSE, false, false}, {BY_KEYS, true, true},
        {BY_KEYS, false, true}, {BY_STICK, true, true},   {BY_STICK, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "source " << int(c.source) << ", mouse "
                                        << (c.mouse_inside ? "inside" : "outside"));
        script.mouse = REST;
        visit();
        game.tool = TOOL_HOOK;
        switch (c.source) {
        case BY_MOUSE: mouse_frame({200, 150}, false); break;
        case BY_KEYS: tap_key(SDL_SCANCODE_RIGHT); break;
        case BY_STICK: {
            ASSERT_GE(attach_virtual_pad(PAD_NAME), 0) << SDL_GetError();
            step(DT);
            SDL_GameController* pad = game.input.active_controller;
            ASSERT_NE(pad, nullptr);
            SDL_GameControllerButtonBind bind =
                SDL_GameControllerGetBindForAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
            SDL_Joystick* stick = SDL_GameControllerGetJoystick(pad);
            SDL_JoystickSetVirtualAxis(stick, bind.value.axis, -30000);
            step_for(0.2);
            SDL_JoystickSetVirtualAxis(stick, bind.value.axis, 0);
            step(DT);
            break;
        }
        }
        EXPECT_EQ(game.pointer_steered, c.source != BY_MOUSE);
        global_mouse_inside = c.mouse_inside;
        Sprite* cursor = spr(SPR_CURSOR_HOOK);
        cursor->dst.x = cursor->dst.y = -1000;
        step(DT);
        bool drawn = cursor->dst.x != -1000;
        EXPECT_EQ(drawn, c.drawn);
        if (drawn) {
            // Drawn where the pointer is, hook offset and hot spot included.
            EXPECT_EQ(cursor->dst.x, game.controls.mouse[0] - 2 - 8);
            EXPECT_EQ(cursor->dst.y, game.controls.mouse[1] - 8 - 8);
        }
        // The mouse moving again takes the pointer back, and with it the window's rule.
        global_mouse_inside = false;
        mouse_frame({game.controls.mouse[0] + 5, 151}, false);
        ASSERT_FALSE(game.pointer_steered);
        cursor->dst.x = -1000;
        step(DT);
        EXPECT_EQ(cursor->dst.x, -1000) << "a mouse pointer outside the window is not drawn";
        for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
            if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
        step(DT);
    }
}

// ---------------------------------------------------------------------------------------------
// The tool slots
// ---------------------------------------------------------------------------------------------

// Pointing at a slot shows the tool's name and what it does; each slot carries its number key.
TEST_F(FirstVisit, EachToolSlotNamesItsToolAndItsKey) {
    visit();
    // Over each slot's top edge its number in white on a dark plate, a different figure each.
    std::vector<std::string> figures;
    for (int t = TOOL_DUST; t < TOOL_COUNT; ++t) {
        const InteractiveRecord* slot = layout_record(TOOLS[t].tag);
        ASSERT_NE(slot, nullptr);
        std::string figure;
        int white = 0;
        for (int y = slot->y - 12; y < slot->y; ++y)
            for (int x = slot->x + slot->width / 2 - 5; x < slot->x + slot->width / 2 + 7; ++x) {
                SDL_Color c = canvas_pixel(x, y);
                bool lit = c.r == 255 && c.g == 255 && c.b == 255;
                white += lit ? 1 : 0;
                figure += lit ? '#' : '.';
            }
        EXPECT_GT(white, 3) << "no key number over slot " << t;
        for (const std::string& other : figures) EXPECT_NE(figure, other) << "slot " << t;
        figures.push_back(figure);
    }
    const char* const names[TOOL_COUNT] = {"", "Fae dust", "Hook", "Needle", "Drill", "Pliers"};
    for (int t = TOOL_DUST; t < TOOL_COUNT; ++t) {
        SCOPED_TRACE(names[t]);
        const InteractiveRecord* slot = layout_record(TOOLS[t].tag);
        ASSERT_NE(slot, nullptr);
        Vec2i at{slot->x + slot->width / 2, slot->y + slot->height / 2};
        mouse_frame(at, false);
        mouse_frame(at, false);
        // The tooltip is the last tree drawn: the name, then the description.
        const Element& root = LAYN.elements[0];
        ASSERT_EQ(root.children.count, 2);
        EXPECT_EQ(root.children.first->text, names[t]);
        EXPECT_EQ(root.children.last->text, TOOLS[t].description);
        EXPECT_GT(root.children.last->text.size(), 20u);
        EXPECT_LE(root.y + root.height, CANVAS_HEIGHT);
    }
    // Away from the bar no tooltip is drawn.
    mouse_frame(REST, false);
    mouse_frame(REST, false);
    EXPECT_NE(LAYN.elements[0].children.count, 2);
}

// ---------------------------------------------------------------------------------------------
// A pulled tooth still rising
// ---------------------------------------------------------------------------------------------

enum LeaveBy { BACK_BUTTON, PAUSE_MENU, FAILURE };

TEST_F(FirstVisit, AToothPulledBeforeLeavingIsCollectedOnceHoweverTheVisitEnds) {
    struct Case {
        LeaveBy way;
        f64 risen; // seconds the tooth has risen when the visit is left
    } cases[] = {
        {BACK_BUTTON, 0}, {BACK_BUTTON, 3}, {BACK_BUTTON, 7.5}, {BACK_BUTTON, 12}, {PAUSE_MENU, 0},
        {PAUSE_MENU, 3},  {PAUSE_MENU, 12}, {FAILURE, 0},       {FAILURE, 3},      {FAILURE, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "way " << int(c.way) << " after " << c.risen << " s");
        for (i64& n : game.collected) n = 0;
        game.kinds_collected = 0;
        visit();
        Tooth& t = tooth(2);
        t.kind = TOOTH_SILVER;
        t.hold = 0;
        t.sprite = spr(TOOTH_KINDS[TOOTH_SILVER].sprite);
        // Hook the top lip, then pull the tooth down past its 32 pixels.
        hand_click(layout_centre(TOOLS[TOOL_HOOK].tag));
        hand_click(ON_TOP_LIP);
        for (int i = 0; i < 110; ++i) mouse_frame(REST, false);
        hand_click(layout_centre(TOOLS[TOOL_PLIERS].tag));
        Vec2i grip = at_tooth(2);
        mouse_frame(grip, true);
        for (int i = 1; i <= 12 && !game.pull.rising_tooth; ++i)
            mouse_frame({grip.x, grip.y + 4 * i}, true);
        ASSERT_EQ(game.pull.rising_tooth, &t);
        mouse_frame(REST, false);
        step_for(c.risen);
        bool risen_already = game.pull.rising_tooth == nullptr;
        EXPECT_EQ(risen_already, c.risen > 10) << "the rise takes about 7.7 s";

        switch (c.way) {
        case BACK_BUTTON: hand_click(layout_centre("go_back_to_town")); break;
        case PAUSE_MENU:
            tap_key(SDL_SCANCODE_ESCAPE);
            ASSERT_TRUE(game.paused);
            hand_click(layout_centre("pause_leave"));
            break;
        case FAILURE:
            game.mouth.fear = game.mouth.fear_limit;
            step(DT);
            break;
        }
        Scene after = c.way == FAILURE ? SCENE_FAILURE : SCENE_TOWN;
        ASSERT_TRUE(run_until_idle_in(after));
        EXPECT_EQ(game.collected[TOOTH_SILVER], 1);
        EXPECT_EQ(game.kinds_collected, 1);
        EXPECT_EQ(game.pull.rising_tooth, nullptr);
    }
}

// ---------------------------------------------------------------------------------------------
// Hurrying a fade
// ---------------------------------------------------------------------------------------------

// A press during a fade of a second or more leaves each of its phases only their last 0.3 s;
// shorter fades, and fades nobody touches, run their whole length.
TEST_F(FirstVisit, APressHurriesALongFadeToItsLastThreeTenths) {
    enum Press { KEY, CLICK, PAD_BUTTON, KEY_REPEAT };
    struct Case {
        f64 duration;
        f64 press_at; // seconds into the transition; negative: no press
        Press press;
        bool in_fade_in;
        f64 expected; // seconds from the start until the town is idle
    } cases[] = {
        {3.0, -1, KEY, false, 6.0},         {3.0, 0.5, KEY, false, 1.1},
        {3.0, 2.9, KEY, false, 3.3},        {3.0, 4.0, KEY, true, 4.3},
        {3.0, 0.5, CLICK, false, 1.1},      {3.0, 0.5, PAD_BUTTON, false, 1.1},
        {3.0, 0.5, KEY_REPEAT, false, 6.0}, {1.0, 0.2, KEY, false, 0.8},
        {0.4, 0.1, KEY, false, 0.8},        {0.99, 0.1, KEY, false, 1.98},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.duration << " s fade, press " << int(c.press) << " at " << c.press_at);
        enter_scene(SCENE_TITLE);
        ASSERT_TRUE(run_until_idle_in(SCENE_TITLE));
        change_state(game.state, SCENE_TOWN, FADE_NOISE, c.duration);
        f64 t = 0;
        bool pressed = false;
        while (!(game.state.scene == SCENE_TOWN && game.state.phase == PHASE_IDLE) && t < 10) {
            if (!pressed && c.press_at >= 0 && t >= c.press_at) {
                pressed = true;
                EXPECT_EQ(game.state.phase == PHASE_FADING_IN, c.in_fade_in);
                // As the window delivers them; a key held down repeating is no new press.
                SDL_Event e{};
                if (c.press == CLICK) {
                    e.type = SDL_MOUSEBUTTONDOWN;
                    e.button.button = SDL_BUTTON_LEFT;
                } else if (c.press == PAD_BUTTON) {
                    e.type = SDL_CONTROLLERBUTTONDOWN;
                    e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
                } else {
                    e.type = SDL_KEYDOWN;
                    e.key.keysym.scancode = SDL_SCANCODE_X;
                    e.key.repeat = c.press == KEY_REPEAT;
                }
                SDL_PushEvent(&e);
            }
            step(DT);
            t += DT;
        }
        // Three frames more: the switch of scene, its entered frame and the last step; and a
        // frame's slack for where the press fell.
        EXPECT_NEAR(t, c.expected + 3 * DT, 1.5 * DT);
    }
}

// ---------------------------------------------------------------------------------------------
// A still pointer
// ---------------------------------------------------------------------------------------------

// The pointer rests where the scene's element will appear before the scene is entered and never
// moves: the element is hovered on the first frame the scene takes input.
TEST_F(FirstVisit, AStillPointerHoversFromTheFirstFrameOfEveryScene) {
    random_seed(11);
    refresh_town();
    int open = -1;
    for (int i = 0; i < HOUSE_COUNT && open < 0; ++i)
        if (!game.houses[i].unavailable) open = i;
    ASSERT_GE(open, 0);
    char house_tag[24];
    std::snprintf(house_tag, sizeof house_tag, "house_%d", open);
    struct Case {
        Scene scene;
        std::string_view tag;
    } cases[] = {
        {SCENE_TITLE, "go_to_town"},           {SCENE_TOWN, house_tag},
        {SCENE_TOWN, "go_to_collection"},      {SCENE_MOUTH, TOOLS[TOOL_DRILL].tag},
        {SCENE_COLLECTION, "go_back_to_town"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scene " << int(c.scene) << ", " << c.tag);
        if (c.scene == SCENE_MOUTH) {
            visit();
        } else {
            enter_scene(c.scene);
            ASSERT_TRUE(run_until_idle_in(c.scene));
            step(DT);
        }
        Vec2i at = c.tag == std::string_view(house_tag)
                       ? Vec2i{game.houses[open].x, game.houses[open].y}
                       : layout_centre(c.tag);
        // Into another scene with the pointer already resting there, then back.
        script.mouse = at;
        enter_scene(SCENE_GAMEOVER);
        ASSERT_TRUE(run_until_idle_in(SCENE_GAMEOVER));
        step(DT);
        ASSERT_EQ(LAYN.mouse_x, at.x);
        enter_scene(c.scene);
        ASSERT_TRUE(run_until_idle_in(c.scene));
        step(DT);
        EXPECT_EQ(std::string_view(LAYN.active_tag), c.tag);
        EXPECT_NE(LAYN.interaction, INTERACTION_NONE);
        if (c.tag == std::string_view(house_tag)) {
            EXPECT_EQ(game.hovered_house, &game.houses[open]);
        }
    }
}

} // namespace
