// Test support for the layout engine: a fresh LAYN on the shared render context for every test,
// drawing onto the shared canvas, fixed-size sprites, text measured in the real fonts, and one
// frame of input in the order the scenes run it.
#pragma once

#include "render_support.h"
#include "vask_layout.h"

#include <gtest/gtest.h>
#include <string_view>

using namespace vask;

struct LayoutTest : testing::Test {
    RenderContext& render = shared_render();

    void SetUp() override {
        init_layout(render);
        clear_canvas(render, shared_canvas());
    }
};

// A picture of the given frame size on the main sheet, for elements whose size is the point.
inline Sprite make_sprite(i32 w, i32 h, i32 sx = 0, i32 sy = 0) {
    Sprite s{};
    s.src = {sx, sy, w, h};
    s.dst = {0, 0, w, h};
    return s;
}

// One sprite element of a fixed size (the sprite must outlive the draw).
inline void sprite_box(Sprite& picture) {
    sprite();
    content(&picture);
    close();
}

// A frame of a fixed size, optionally tagged.
inline void box(i32 w, i32 h, std::string_view tag = {}) {
    frame();
    size(w, h);
    if (!tag.empty()) interactive(tag);
    close();
}

// Width of a text in a font and colour as content() measures it.
inline i32 text_width(RenderContext& render, u8 font_index, std::string_view string) {
    set_font(render, font_index);
    set_font_color(render, CWHITE);
    return get_text_width(render, string);
}

inline i32 text_height(RenderContext& render, u8 font_index, std::string_view string, i32 wrap) {
    set_font(render, font_index);
    set_font_color(render, CWHITE);
    return get_text_height(render, string, wrap);
}

inline Rect rect_of(const Element& e) {
    return {e.x, e.y, e.width, e.height};
}

// Rect's == and << come from render_support.h.

// The input half of a frame as a scene runs it: navigation (optional), mouse, then the cache of
// the last layout is used up. Returns what get_pressed gives this frame.
inline std::string input_frame(i32 x, i32 y, ButtonState left = BUTTON_UP,
                               ButtonState right = BUTTON_UP, i64 wheel = 0) {
    update_mouse(LAYN, x, y, left, right, wheel);
    clear_interactive_cache(LAYN);
    return std::string(get_pressed(LAYN.interaction));
}

inline void navigation_frame(ButtonState up, ButtonState down, ButtonState left, ButtonState right,
                             ButtonState accept = BUTTON_UP) {
    controller_navigation(LAYN, up, down, left, right, accept);
    update_mouse(LAYN, LAYN.mouse_x, LAYN.mouse_y, BUTTON_UP, BUTTON_UP, 0);
    clear_interactive_cache(LAYN);
}
