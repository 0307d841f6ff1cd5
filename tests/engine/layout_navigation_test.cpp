// Keyboard and controller navigation between the elements of the last layout.
#include "layout_support.h"

#include <string>

using namespace vask;

namespace {

constexpr ButtonState U = BUTTON_UP, P = BUTTON_PRESSED;

// A 3 x 3 grid of 40 x 20 buttons "b_<row>_<column>" at (20 + 50 c, 20 + 30 r).
void grid_scene() {
    frame();
    size(480, 272);
    padding(20);
    LAYN.current->direction = DIRECTION_COLUMN;
    LAYN.current->gap = 10;
    char tag[8] = "b_0_0";
    for (int r = 0; r < 3; ++r) {
        frame();
        LAYN.current->gap = 10;
        for (int c = 0; c < 3; ++c) {
            tag[2] = char('0' + r);
            tag[4] = char('0' + c);
            box(40, 20, tag);
        }
        close();
    }
    close();
    draw();
}

// Gives the focus to a tag of the last layout, as a previous move would have.
void focus(std::string_view tag) {
    for (int i = 0; i < LAYN.interactive_count; ++i) {
        if (LAYN.interactive_cache[i].tag == tag) {
            set_interaction(LAYN, LAYN.interactive_cache[i]);
            return;
        }
    }
    ADD_FAILURE() << "no record " << tag;
}

struct Buttons {
    ButtonState up, down, left, right, accept;
};

TEST_F(LayoutTest, GridMoves) {
    const struct {
        const char* what;
        const char* from; // "" for no focus
        Buttons press;
        const char* to;
        u8 interaction;
    } cases[] = {
        {"first direction focuses the element nearest the origin", "", {U, P, U, U, U}, "b_0_0", 2},
        {"up", "b_1_1", {P, U, U, U, U}, "b_0_1", 2},
        {"down", "b_1_1", {U, P, U, U, U}, "b_2_1", 2},
        {"left", "b_1_1", {U, U, P, U, U}, "b_1_0", 2},
        {"right", "b_1_1", {U, U, U, P, U}, "b_1_2", 2},
        {"down from the bottom wraps to the top of the column",
         "b_2_1",
         {U, P, U, U, U},
         "b_0_1",
         2},
        {"up from the top wraps to the bottom", "b_0_0", {P, U, U, U, U}, "b_2_0", 2},
        {"left from the left wraps to the right", "b_1_0", {U, U, P, U, U}, "b_1_2", 2},
        {"right from the right wraps to the left", "b_2_2", {U, U, U, P, U}, "b_2_0", 2},
        {"up and down together move nothing, not even with right",
         "b_1_1",
         {P, P, U, P, P},
         "b_1_1",
         3},
        {"left and right together move nothing", "b_1_1", {U, U, P, P, U}, "b_1_1", 2},
        {"accept on a move presses", "b_1_1", {U, U, U, P, P}, "b_1_2", 3},
        {"nothing pressed still marks hovering", "b_1_1", {U, U, U, U, U}, "b_1_1", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        init_layout(render);
        grid_scene();
        if (*c.from) focus(c.from);
        navigation_frame(c.press.up, c.press.down, c.press.left, c.press.right, c.press.accept);
        EXPECT_EQ(LAYN.active_tag, c.to);
        EXPECT_EQ(LAYN.interaction, c.interaction);
        EXPECT_EQ(LAYN.requested_tag, "") << "nothing here is in a list";
    }
}

TEST_F(LayoutTest, NavigationWithAnEmptyCacheChangesNothing) {
    LAYN.interaction = INTERACTION_HOVER_BEGAN;
    navigation_frame(U, P, U, U, P);
    EXPECT_EQ(LAYN.interaction, 1);
    EXPECT_EQ(LAYN.active_tag, "");
}

// A 45-pixel list of five 20-pixel items: item_2 starts inside the list and ends below it.
void list_scene() {
    frame();
    size(480, 272);
    frame();
    LAYN.current->direction = DIRECTION_COLUMN;
    scrolls("list");
    size(100, 45);
    char tag[8] = "item_0";
    for (int i = 0; i < 5; ++i) {
        tag[5] = char('0' + i);
        box(100, 20, tag);
    }
    close();
    close();
    draw();
}

TEST_F(LayoutTest, MovingOntoAClippedItemScrollsItIntoView) {
    list_scene();
    focus("item_1");
    navigation_frame(U, P, U, U);
    EXPECT_EQ(LAYN.active_tag, "item_2");
    EXPECT_EQ(LAYN.requested_tag, "item_2");

    list_scene(); // matches the request while closing and scrolls during draw
    EXPECT_EQ(LAYN.requested_tag, "");
    EXPECT_EQ(LAYN.scroll_states.find("list")->second.offset, -15);
    EXPECT_EQ(LAYN.active_position.y, 25) << "the next move starts where the item now is";

    list_scene();
    const Element& item = LAYN.elements[4];
    ASSERT_EQ(item.tag, "item_2");
    EXPECT_EQ(item.y + item.height, 45) << "bottom edges meet";
}

// A two-item list at y 30 scrolled by -20, so item_0 sits above its box (clipped), and a
// corner button declared after it.
void corner_scene() {
    frame();
    size(480, 272);
    padding(30, 0, 0, 0);
    frame();
    LAYN.current->direction = DIRECTION_COLUMN;
    scrolls("list");
    size(100, 20);
    LAYN.scroll_states.find("list")->second.offset = -20;
    box(100, 20, "item_0");
    box(100, 20, "item_1");
    close();
    frame();
    size(10, 10);
    position(ALIGN_LEFT, ALIGN_TOP);
    interactive("corner");
    close();
    close();
    draw();
}

TEST_F(LayoutTest, InitialFocusRequestsEveryClippedBestOnTheWay) {
    corner_scene();
    navigation_frame(U, P, U, U);
    EXPECT_EQ(LAYN.active_tag, "corner");
    EXPECT_EQ(LAYN.requested_tag, "item_0") << "a later, nearer candidate does not undo it";
}

// A check box nearest the origin, a scrolling panel with a button, a button below the panel.
void mixed_scene() {
    frame();
    size(480, 272);
    LAYN.current->direction = DIRECTION_COLUMN;
    checkbox();
    close();
    frame();
    LAYN.current->direction = DIRECTION_COLUMN;
    scrolls("panel");
    size(200, 100);
    box(50, 20, "inside");
    close();
    box(50, 20, "below");
    close();
    draw();
}

TEST_F(LayoutTest, WidgetsAndScrollAreasAreNeverFocused) {
    mixed_scene();
    navigation_frame(U, U, U, P);
    EXPECT_EQ(LAYN.active_tag, "inside") << "not the check box nearer the origin";

    mixed_scene();
    navigation_frame(P, U, U, U);
    EXPECT_EQ(LAYN.active_tag, "inside") << "the check box and the panel above are skipped";

    // The panel hovered by the mouse: the next direction starts over from the origin instead of
    // moving from the panel (which would reach "below").
    mixed_scene();
    input_frame(150, 80);
    ASSERT_EQ(LAYN.active_tag, "panel");
    mixed_scene();
    navigation_frame(U, P, U, U);
    EXPECT_EQ(LAYN.active_tag, "inside");

    // The mouse may still hover and press a widget.
    mixed_scene();
    input_frame(5, 5, P);
    EXPECT_EQ(LAYN.active_tag, "_CHECKBOX_1");
    EXPECT_EQ(LAYN.interaction, 3);
}

TEST_F(LayoutTest, WrapAroundStaysInsideTheFocusedList) {
    // From "inside" going up, the wrap-around would reach "below", which is outside the panel.
    mixed_scene();
    focus("inside");
    navigation_frame(P, U, U, U);
    EXPECT_EQ(LAYN.active_tag, "inside");
    // From "below" going down, "inside" lies in a list and "below" does not: no wrap either.
    mixed_scene();
    focus("below");
    navigation_frame(U, P, U, U);
    EXPECT_EQ(LAYN.active_tag, "below");
}

} // namespace

namespace {

TEST_F(LayoutTest, EqualDistancesGoToTheLaterRecord) {
    auto floating_box = [](i32 x, i32 y, const char* tag) {
        frame();
        size(10, 10);
        position(ALIGN_LEFT, ALIGN_TOP);
        LAYN.current->x = x;
        LAYN.current->y = y;
        interactive(tag);
        close();
    };
    frame();
    size(480, 272);
    floating_box(0, 20, "first");
    floating_box(20, 0, "second");
    close();
    draw();
    navigation_frame(U, P, U, U);
    EXPECT_EQ(LAYN.active_tag, "second") << "both centres lie 25.5 from the origin";
}

} // namespace
