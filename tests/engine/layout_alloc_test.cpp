// A steady frame of the layout allocates nothing once the text cache is warm: declaring,
// measuring, laying out, drawing, the interactive cache, the mouse and navigation.
#include "counting_allocator.h"
#include "layout_support.h"

using namespace vask;

namespace {

Sprite icon = make_sprite(16, 16);
Sprite patch = make_sprite(16, 16);

// A settings-like page: a scrolling list of rows with labels, widgets and prompts, a floating
// hint and a rainbow icon. Tags are longer than a short-string buffer on purpose.
void page() {
    frame();
    size(480, 272);
    padding(16);
    LAYN.current->direction = DIRECTION_COLUMN;
    frame();
    LAYN.current->direction = DIRECTION_COLUMN;
    scrolls("settings_scroll_panel_with_a_long_tag");
    size(200);
    LAYN.current->height_mode = SIZE_GROW;
    LAYN.current->gap = 2;
    for (int row = 0; row < 12; ++row) {
        char tag[48];
        std::snprintf(tag, sizeof tag, "settings_row_with_a_long_name_%d", row);
        frame();
        interactive(tag);
        LAYN.current->frame_sprite = hovered() ? &patch : nullptr;
        color(RGREY);
        size(20);
        padding(2);
        align(ALIGN_LEFT, ALIGN_CENTER);
        text();
        content("A label long enough to leave the small-string buffer");
        close();
        if (row % 3 == 0) {
            checkbox();
        } else if (row % 3 == 1) {
            slider();
        } else {
            multichoice();
            content("Fullscreen");
        }
        LAYN.current->value = row * 7;
        close();
        control(ActionBinding{BUTTON_UP, SDL_SCANCODE_SPACE, -1}, STYLE_KEYBOARD);
        close();
        close();
    }
    close();
    frame();
    position(ALIGN_RIGHT, ALIGN_BOTTOM);
    padding(4);
    LAYN.current->frame_sprite = &patch;
    sprite();
    content(&icon);
    LAYN.current->rainbow = true;
    close();
    text();
    font(2);
    content("A floating hint over everything else");
    close();
    close();
    close();
    draw();
}

void frame_of_input(i32 x, i32 y, ButtonState left, i64 wheel, ButtonState down) {
    controller_navigation(LAYN, BUTTON_UP, down, BUTTON_UP, BUTTON_UP, BUTTON_UP);
    update_mouse(LAYN, x, y, left, BUTTON_UP, wheel);
    clear_interactive_cache(LAYN);
    (void)get_pressed(LAYN.interaction);
}

TEST_F(LayoutTest, SteadyFramesDoNotAllocate) {
    // Warm-up: scroll states, text cache entries and string capacities are made here.
    for (int i = 0; i < 2; ++i) {
        frame_of_input(30, 40 + i, BUTTON_UP, 0, BUTTON_UP);
        page();
    }
    ASSERT_GT(LAYN.interactive_count, 12);
    start_counting();
    frame_of_input(30, 60, BUTTON_PRESSED, 0, BUTTON_UP);
    page();
    frame_of_input(30, 60, BUTTON_HELD, 0, BUTTON_UP);
    page();
    frame_of_input(31, 61, BUTTON_UP, 0, BUTTON_PRESSED);
    page();
    frame_of_input(30, 60, BUTTON_UP, 0, BUTTON_UP);
    page();
    stop_counting();
    EXPECT_EQ(allocation_log.game, 0) << allocation_report();
}

} // namespace
