// Mouse interaction as sequences of frames: input against the last layout, then the scene
// declares and draws again, exactly as the scenes run it.
#include "layout_support.h"

#include <string>

using namespace vask;

namespace {

struct Seen {
    bool hovered, pressed_down, down;
};

// A 50 x 20 button at (10, 10); what the scene sees while declaring it.
Seen button_scene() {
    // The queries refer to the element that is open, so they are asked after interactive() has
    // given it its tag and before close(). Their answers come from the input handled before this
    // frame was declared.
    frame();
    size(480, 272);
    padding(10);
    frame();
    size(50, 20);
    interactive("button");
    Seen seen{hovered(), pressed_down(), down()};
    close();
    close();
    draw();
    return seen;
}

// The interaction codes run 0 for nothing, 1 on arrival, 2 while hovering, 3 in the frame of the
// press and 4 while held. hovered() is true in 1 and 2, pressed_down() in 3 and 4, down() only in
// 4. Letting go without moving leaves 4 in place until the pointer moves.
TEST_F(LayoutTest, MouseOverAButtonFrameByFrame) {
    const struct {
        const char* what;
        i32 x, y;
        ButtonState left, right;
        u8 interaction;
        const char* pressed;
        bool hovered, pressed_down, down;
    } frames[] = {
        // Lit from the first frame the pointer is over it, not only after a second movement.
        {"the mouse comes onto the button", 20, 20, BUTTON_UP, BUTTON_UP, 1, "", true, false,
         false},
        {"and moves within it", 21, 20, BUTTON_UP, BUTTON_UP, 2, "", true, false, false},
        {"the left button goes down", 21, 20, BUTTON_PRESSED, BUTTON_UP, 3, "button", false, true,
         false},
        {"and is held", 21, 20, BUTTON_HELD, BUTTON_UP, 4, "", false, true, true},
        {"released without moving: still held", 21, 20, BUTTON_RELEASED, BUTTON_UP, 4, "", false,
         true, true},
        {"up without moving: still held", 21, 20, BUTTON_UP, BUTTON_UP, 4, "", false, true, true},
        {"moving again: hovering", 22, 20, BUTTON_UP, BUTTON_UP, 2, "", true, false, false},
        {"off the button", 200, 200, BUTTON_UP, BUTTON_UP, 0, "", false, false, false},
        {"the right button runs the scan but never presses", 20, 20, BUTTON_UP, BUTTON_PRESSED, 1,
         "", true, false, false},
        {"right held in place: hovering", 20, 20, BUTTON_UP, BUTTON_HELD, 2, "", true, false,
         false},
    };
    // Input is matched against the records of the last layout, so one frame must be drawn before
    // the first input can hit anything.
    button_scene();
    for (const auto& f : frames) {
        SCOPED_TRACE(f.what);
        std::string pressed = input_frame(f.x, f.y, f.left, f.right);
        EXPECT_EQ(LAYN.interaction, f.interaction);
        EXPECT_EQ(pressed, f.pressed);
        EXPECT_EQ(LAYN.active_tag, f.interaction ? "button" : "");
        Seen seen = button_scene();
        EXPECT_EQ(seen.hovered, f.hovered);
        EXPECT_EQ(seen.pressed_down, f.pressed_down);
        EXPECT_EQ(seen.down, f.down);
    }
}

// The queries by tag name the active element by its whole tag: a part of it or a longer tag
// that starts with it is another element.
TEST_F(LayoutTest, TagQueriesMatchTheWholeTagInEachState) {
    // The frames pass through codes 1, 2, 3, 4 and 0. tag_hovered() holds in 1 and 2,
    // tag_pressed() only in 3, and tag_engaged() in 2, 3 and 4, so not yet on arrival.
    const struct {
        const char* what;
        i32 x;
        ButtonState left;
        bool hovered, pressed, engaged;
    } frames[] = {
        {"the mouse comes onto the button", 20, BUTTON_UP, true, false, false},
        {"and moves within it", 21, BUTTON_UP, true, false, true},
        {"the left button goes down", 21, BUTTON_PRESSED, false, true, true},
        {"and is held", 21, BUTTON_HELD, false, false, true},
        {"off the button", 200, BUTTON_UP, false, false, false},
    };
    button_scene();
    for (const auto& f : frames) {
        SCOPED_TRACE(f.what);
        input_frame(f.x, 20, f.left, BUTTON_UP);
        EXPECT_EQ(tag_hovered(LAYN, "button"), f.hovered);
        EXPECT_EQ(tag_pressed(LAYN, "button"), f.pressed);
        EXPECT_EQ(tag_engaged(LAYN, "button"), f.engaged);
        // The empty tag matters most in the last frame: with the pointer off the button the active
        // tag is itself empty, and an element without a tag must still not count as active.
        for (const char* other : {"butto", "button_", "utton", ""}) {
            SCOPED_TRACE(other);
            EXPECT_FALSE(tag_hovered(LAYN, other));
            EXPECT_FALSE(tag_pressed(LAYN, other));
            EXPECT_FALSE(tag_engaged(LAYN, other));
        }
        button_scene();
    }
}

// A click that lasts one frame (down in one sample, up in the next) is one press: the release
// frame must not report it again, or a toggle would switch twice.
TEST_F(LayoutTest, AOneFrameClickPressesOnce) {
    // The pressed tag is reported only with code 3. The release and the frame after it both stay
    // at 4 because the mouse is still, so code 4 can't be used to detect a click.
    const struct {
        const char* what;
        ButtonState left;
        u8 interaction;
        const char* pressed;
    } frames[] = {
        {"hover", BUTTON_UP, 1, ""},
        {"down for a single frame", BUTTON_PRESSED, 3, "button"},
        {"released at once, mouse still", BUTTON_RELEASED, 4, ""},
        {"up, mouse still", BUTTON_UP, 4, ""},
    };
    button_scene();
    for (const auto& f : frames) {
        SCOPED_TRACE(f.what);
        std::string pressed = input_frame(20, 20, f.left, BUTTON_UP);
        EXPECT_EQ(LAYN.interaction, f.interaction);
        EXPECT_EQ(pressed, f.pressed);
        button_scene();
    }
}

// The offset is measured from the button's top left corner at (10, 10), so a press at (21, 25)
// gives (11, 15). The element's size and position are kept along with it.
TEST_F(LayoutTest, HitRecordsWhereTheButtonWasPressed) {
    button_scene();
    input_frame(21, 25, BUTTON_PRESSED);
    EXPECT_EQ(LAYN.hit_position.x, 21);
    EXPECT_EQ(LAYN.hit_position.y, 25);
    EXPECT_EQ(LAYN.hit_offset.x, 11);
    EXPECT_EQ(LAYN.hit_offset.y, 15);
    EXPECT_EQ(LAYN.active_size.x, 50);
    EXPECT_EQ(LAYN.active_size.y, 20);
    EXPECT_EQ(LAYN.active_position.x, 10);
}

// The hit test includes both ends: a 50 x 20 button at (10, 10) reacts from x 10 to 60 and y 10 to
// 30, one pixel more than it draws. Two elements that touch therefore share a line of pixels.
TEST_F(LayoutTest, RightAndBottomEdgesAreInside) {
    const struct {
        i32 x, y;
        bool inside;
    } points[] = {{10, 10, true},  {60, 30, true},  {60, 10, true}, {9, 10, false},
                  {61, 30, false}, {60, 31, false}, {10, 9, false}};
    for (const auto& p : points) {
        init_layout(render);
        button_scene();
        input_frame(p.x, p.y);
        EXPECT_EQ(LAYN.active_tag == "button", p.inside) << p.x << ", " << p.y;
    }
}

// A scrolling panel (content 160 in 100) holding a scrolling list (content 120 in 60).
void nested_lists() {
    // Both lists can scroll by 60, the panel from 160 down to 100 and the inner list from 120 down
    // to 60. The panel is 20 pixels wider than the list, which leaves a strip at x 190 where only
    // the panel is under the mouse.
    frame();
    LAYN.current->direction = DIRECTION_COLUMN;
    scrolls("panel");
    size(200, 100);
    frame();
    LAYN.current->direction = DIRECTION_COLUMN;
    scrolls("list");
    size(180, 60);
    for (int i = 0; i < 6; ++i) box(180, 20, "row");
    close();
    box(180, 100);
    close();
    draw();
}

// The entry must exist, as the result of find() isn't checked. Call it only for a tag that has
// been through scrolls().
i32 offset_of(std::string_view tag) {
    return LAYN.scroll_states.find(tag)->second.offset;
}

// One wheel step moves 8 pixels, and the offsets carry over from row to row. The fourth row takes
// the panel from -24 to -104, which the layout brings back to -60. The fifth adds 160 and ends at
// 0.
TEST_F(LayoutTest, WheelScrollsEveryListUnderTheMouse) {
    const struct {
        const char* what;
        i32 x, y;
        i64 wheel;
        i32 panel, list;
    } frames[] = {
        {"down by 3 over the inner list scrolls both", 50, 30, -3, -24, -24},
        {"up by 1 over it", 50, 30, 1, -16, -16},
        {"over the panel only", 190, 90, -1, -24, -16},
        {"far past the end is clamped by the next layout", 190, 90, -10, -60, -16},
        {"past the start is clamped to 0", 190, 10, 20, 0, -16},
    };
    nested_lists();
    for (const auto& f : frames) {
        SCOPED_TRACE(f.what);
        input_frame(f.x, f.y, BUTTON_UP, BUTTON_UP, f.wheel);
        // The offsets are compared only after this layout, since it is what brings them back into
        // range.
        nested_lists();
        EXPECT_EQ(offset_of("panel"), f.panel);
        EXPECT_EQ(offset_of("list"), f.list);
    }
}

// The list shows 40 pixels of its 80, so item_3 would lie at y 60 to 80, exactly over the button,
// if its hidden part were recorded. At y 45 the pointer is below the list and above the button, so
// nothing may be active, not even the hidden item_2.
TEST_F(LayoutTest, AnItemScrolledOutOfItsListDoesNotCoverWhatIsBelow) {
    // The button lies under the list's hidden rows but is declared first, so the list's records
    // come later in the cache and lie on top.
    auto scene = [] {
        frame();
        size(480, 272);
        frame();
        size(100, 20);
        position(ALIGN_LEFT, ALIGN_TOP);
        LAYN.current->y = 60;
        interactive("button");
        close();
        frame();
        LAYN.current->direction = DIRECTION_COLUMN;
        scrolls("list");
        size(100, 40);
        box(100, 20, "item_0");
        box(100, 20, "item_1");
        box(100, 20, "item_2");
        box(100, 20, "item_3");
        close();
        close();
        draw();
    };
    const struct {
        i32 x, y;
        const char* active;
    } points[] = {{50, 70, "button"}, {50, 30, "item_1"}, {50, 45, ""}};
    for (const auto& p : points) {
        init_layout(render);
        scene();
        input_frame(p.x, p.y);
        EXPECT_EQ(LAYN.active_tag, p.active) << p.x << ", " << p.y;
    }
}

// The point is on the panel's strip beside the inner list. No item covers it there, so the scroll
// area itself becomes the active element.
TEST_F(LayoutTest, AScrollAreaCanBeHoveredWhenTheWheelIsStill) {
    nested_lists();
    input_frame(190, 50);
    EXPECT_EQ(LAYN.active_tag, "panel");
    EXPECT_TRUE(LAYN.active_scrolls);
}

// The single wheel step moves both lists to -8. Clearing the interaction must leave those offsets
// alone, and the reset changes only the list it names, so the panel is still at -8 at the end. An
// unknown tag is ignored.
TEST_F(LayoutTest, ClearInteractionAndResetScroll) {
    nested_lists();
    input_frame(50, 30, BUTTON_PRESSED, BUTTON_UP, -1);
    nested_lists();
    // Without records here, the check for an empty cache after clear_interaction() would prove
    // nothing.
    ASSERT_NE(LAYN.interactive_count, 0);
    clear_interaction(LAYN);
    EXPECT_EQ(LAYN.active_tag, "");
    EXPECT_EQ(LAYN.interaction, 0);
    EXPECT_EQ(LAYN.interactive_count, 0);
    EXPECT_EQ(LAYN.hit_offset.x, 0);
    reset_scroll("list");
    reset_scroll("no such list");
    EXPECT_EQ(offset_of("list"), 0);
    EXPECT_EQ(offset_of("panel"), -8);
}

} // namespace
