// vask_layout: the immediate-mode layout engine (see vask_layout.h).
//
// Sections, in order:
//   [misuse]       one-time reports of misuse, never a write outside the storage
//   [tree]         init_layout, the openers, the property operations, close
//   [passes]       draw and its passes
//   [drawing]      draw_elements
//   [interaction]  update_mouse, controller_navigation, the queries and resets
//   [widgets]      the four widgets and their source rectangles
//
// All pixel arithmetic is int32 with every halving and share truncated toward zero; the
// remainder of a share is never handed out. Floats appear only for centres and distances.
#include "vask_layout.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace vask {

LayoutContext LAYN;

// ---------------------------------------------------------------------------------------------
// [misuse]
// ---------------------------------------------------------------------------------------------

namespace {

// Reports a kind of misuse once per run; a debug build stops at it, a release build goes on
// with the harmless fallback the caller chose.
void report_misuse(LayoutContext& layout, LayoutMisuse kind, const char* message) {
    if ((layout.reported & kind) == 0) {
        layout.reported |= kind;
        std::fprintf(stderr, "vask_layout: %s\n", message);
    }
#ifndef NDEBUG
    assert(!"layout misuse, see the message above");
#endif
}

bool same_rect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Resets an element to the defaults of its kind without releasing its strings' capacity.
void reset_element(Element& e, ElementKind kind) {
    e.padding_top = e.padding_right = e.padding_bottom = e.padding_left = 0;
    e.text_color = kind == KIND_TEXT ? CWHITE : Color{0, 0, 0, 0};
    e.background = kind == KIND_FRAME ? REMPTY : Rect{0, 0, 0, 0};
    e.width = e.height = 0;
    e.x = e.y = 0;
    e.width_mode = e.height_mode = SIZE_FIT;
    e.floating = false;
    e.anchor_x = e.anchor_y = ALIGN_LEFT;
    e.align_x = ALIGN_LEFT;
    e.align_y = ALIGN_TOP;
    e.children = {nullptr, nullptr, 0};
    e.frame_sprite = nullptr;
    e.parent = nullptr;
    e.sprite = nullptr;
    e.text.clear();
    e.value = 0;
    e.binding = {BUTTON_UP, 0, 0};
    e.style = STYLE_KEYBOARD;
    e.tag.clear();
    e.gap = 0;
    e.kind = kind;
    e.direction = DIRECTION_ROW;
    e.font = kind == KIND_TEXT ? 1 : 0;
    e.text_align = TEXT_ALIGN_LEFT;
    e.clamp_to_screen = false;
    e.no_focus = false;
    e.scrolls = false;
    e.in_scroll = false;
    e.rainbow = false;
    e.next_sibling = nullptr;
}

// Fills a record's fixed tag buffer; a tag that does not fit is cut (and reported).
void copy_tag(LayoutContext& layout, LayoutTag& out, std::string_view tag) {
    size_t n = tag.size();
    if (n > LAYOUT_TAG_CAPACITY - 1) {
        report_misuse(layout, MISUSE_LONG_TAG, "a tag is longer than 47 bytes and was cut");
        n = LAYOUT_TAG_CAPACITY - 1;
    }
    std::memcpy(out.data, tag.data(), n);
    out.data[n] = 0;
    out.size = u8(n);
}

// ---------------------------------------------------------------------------------------------
// [tree]
// ---------------------------------------------------------------------------------------------

// The common steps of every opener. Past the capacity it hands out the scratch element, which
// belongs to no tree, so the storage is never overrun and close() still balances.
Element& open_element(ElementKind kind) {
    LayoutContext& g = LAYN;
    if (g.scratch_depth > 0 || g.last_index + 1 >= LAYOUT_ELEMENT_CAPACITY) {
        report_misuse(g, MISUSE_CAPACITY,
                      "more than 256 elements in one tree; the extra ones are not drawn");
        reset_element(g.scratch, kind);
        g.scratch_depth += 1;
        g.current = &g.scratch;
        return g.scratch;
    }
    g.last_index += 1;
    Element& e = g.elements[g.last_index];
    reset_element(e, kind);
    if (g.open_count > 0) {
        Element* parent = g.open[g.open_count - 1];
        e.parent = parent;
        if (parent->children.last)
            parent->children.last->next_sibling = &e;
        else
            parent->children.first = &e;
        parent->children.last = &e;
        parent->children.count += 1;
    }
    g.open[g.open_count++] = &e;
    g.current = &e;
    return e;
}

// Measures a text element as content() and font() do: in its own font and colour, one pixel
// narrower than the rendered width so that the later wrap width (width + 1) is the text's own.
void measure_text(Element& e) {
    if (!LAYN.render) return;
    RenderContext& render = *LAYN.render;
    set_font(render, e.font);
    set_font_color(render, e.text_color);
    e.width = get_text_width(render, e.text) - 1;
    e.height = get_text_height(render, e.text, 0);
}

// Writes prefix + decimal index into a widget's tag without a temporary string.
void default_tag(Element& e, const char* prefix) {
    char buffer[32];
    int n = std::snprintf(buffer, sizeof buffer, "%s%d", prefix, int(LAYN.last_index));
    e.tag.assign(buffer, n > 0 ? size_t(n) : 0);
}

void open_widget(ElementKind kind, Vec2i size_, const char* prefix) {
    Element& e = open_element(kind);
    e.width = size_.x;
    e.height = size_.y;
    e.width_mode = e.height_mode = SIZE_FIXED;
    e.no_focus = true;
    if (prefix) default_tag(e, prefix);
}

template <typename F> void for_each_child(const Element& e, F f) {
    for (Element* k = e.children.first; k; k = k->next_sibling) f(*k);
}

} // namespace

void init_layout(RenderContext& render) {
    LayoutContext& g = LAYN;
    g.mouse_x = g.mouse_y = 0;
    g.left_button = g.right_button = 0;
    g.mouse_moved = false;
    g.look_again = false;
    g.active_tag.clear();
    g.active_tag.reserve(LAYOUT_TEXT_RESERVE);
    g.interaction = INTERACTION_NONE;
    g.hit_position = g.hit_offset = g.active_size = g.active_position = {0, 0};
    g.active_no_focus = g.active_scrolls = false;
    g.screen_width = CANVAS_WIDTH;
    g.screen_height = CANVAS_HEIGHT;
    g.render = &render;
    g.list_canvases = render.renderer && !is_software_renderer(render);
    g.current = nullptr;
    g.last_index = -1;
    g.requested_tag.clear();
    g.requested_tag.reserve(LAYOUT_TEXT_RESERVE);
    g.requested = nullptr;
    g.open_count = 0;
    g.interactive_count = 0;
    g.scroll_states.clear();
    g.scroll_states.reserve(SCROLL_STATE_RESERVE);
    for (Element& e : g.elements) {
        reset_element(e, KIND_FRAME);
        e.text.reserve(LAYOUT_TEXT_RESERVE);
        e.tag.reserve(LAYOUT_TEXT_RESERVE);
    }
    // A draw() before any tree finds an empty frame without background: it paints nothing.
    reset_element(g.scratch, KIND_FRAME);
    g.scratch_depth = 0;
    g.reported = 0;
}

void frame() {
    open_element(KIND_FRAME);
}

void sprite() {
    Element& e = open_element(KIND_SPRITE);
    e.width_mode = e.height_mode = SIZE_FIXED;
}

void text() {
    open_element(KIND_TEXT);
}

Element& current() {
    LayoutContext& g = LAYN;
    if (!g.current) {
        report_misuse(g, MISUSE_NO_CURRENT, "a property was set with no element open");
        reset_element(g.scratch, KIND_FRAME);
        return g.scratch;
    }
    return *g.current;
}

void size(i32 w, i32 h) {
    Element& e = current();
    e.width = w;
    e.height = h;
    e.width_mode = e.height_mode = SIZE_FIXED;
}

void size(i32 h) {
    Element& e = current();
    e.width_mode = SIZE_GROW;
    e.height_mode = SIZE_FIXED;
    e.height = h;
}

void width(i32 w) {
    Element& e = current();
    e.width_mode = SIZE_FIXED;
    e.width = w;
}

void align(Align h, Align v) {
    Element& e = current();
    e.align_x = h;
    e.align_y = e.scrolls ? ALIGN_TOP : v;
}

void align() {
    align(ALIGN_CENTER, ALIGN_CENTER);
}

void padding(i32 p) {
    padding(p, p, p, p);
}

void padding(i32 top, i32 right, i32 bottom, i32 left) {
    Element& e = current();
    e.padding_top = top;
    e.padding_right = right;
    e.padding_bottom = bottom;
    e.padding_left = left;
}

void position(Align anchor_x, Align anchor_y) {
    Element& e = current();
    e.floating = true;
    e.anchor_x = anchor_x;
    e.anchor_y = anchor_y;
}

void color(Rect swatch) {
    current().background = swatch;
}

void color(Color text_color) {
    current().text_color = text_color;
}

void content(Sprite* picture) {
    Element& e = current();
    e.sprite = picture;
    if (picture) {
        e.width = picture->src.w;
        e.height = picture->src.h;
    }
}

void content(std::string_view string) {
    Element& e = current();
    e.text.assign(string);
    if (e.kind == KIND_TEXT) measure_text(e);
}

void font(u8 index) {
    Element& e = current();
    e.font = index;
    if (e.kind == KIND_TEXT && !e.text.empty()) measure_text(e);
}

void interactive(std::string_view tag) {
    current().tag.assign(tag);
}

void scrolls(std::string_view tag) {
    Element& e = current();
    e.scrolls = true;
    e.tag.assign(tag);
    LayoutContext& g = LAYN;
    if (g.scroll_states.find(tag) != g.scroll_states.end()) return;
    // First declaration of this list: the only allocation the layout makes after start-up.
    SDL_Texture* texture = nullptr;
    if (g.list_canvases && g.render && g.render->renderer) {
        texture = sdl.SDL_CreateTexture(g.render->renderer, CANVAS_PIXEL_FORMAT,
                                        SDL_TEXTUREACCESS_TARGET, g.screen_width, g.screen_height);
        if (texture) sdl.SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    g.scroll_states.emplace(std::string(tag), ScrollState{0, texture});
}

void close() {
    LayoutContext& g = LAYN;
    if (g.scratch_depth > 0) {
        // A scratch element is in no tree: it adds nothing to anyone.
        g.scratch_depth -= 1;
        return;
    }
    if (g.open_count == 0) {
        report_misuse(g, MISUSE_CLOSE_UNOPENED, "close() with no element open; ignored");
        return;
    }
    Element& e = *g.open[--g.open_count];

    i32 n = 0;
    for_each_child(e, [&](const Element& k) { n += k.floating ? 0 : 1; });
    if (e.width_mode != SIZE_FIXED) {
        e.width += e.padding_left + e.padding_right;
        if (e.direction == DIRECTION_ROW) e.width += e.gap * (n - 1);
    }
    if (!g.requested_tag.empty() && g.requested_tag == e.tag) {
        g.requested = &e;
        g.requested_tag.clear();
    }
    if (!e.tag.empty()) {
        e.in_scroll = false;
        for (Element* a = e.parent; a; a = a->parent) {
            if (a->scrolls) {
                e.in_scroll = true;
                break;
            }
        }
    }
    Element* p = e.parent;
    if (p && !e.floating && p->width_mode != SIZE_FIXED) {
        if (p->direction == DIRECTION_ROW)
            p->width += e.width;
        else if (e.width > p->width)
            p->width = e.width;
    }
}

// ---------------------------------------------------------------------------------------------
// [passes]
// ---------------------------------------------------------------------------------------------

namespace {

struct FlowSums {
    i32 count;  // in-flow children
    i32 widths; // sum of their widths
    i32 heights;
    i32 max_height;
};

FlowSums flow_sums(const Element& e) {
    FlowSums s{0, 0, 0, 0};
    for_each_child(e, [&](const Element& k) {
        if (k.floating) return;
        s.count += 1;
        s.widths += k.width;
        s.heights += k.height;
        if (k.height > s.max_height) s.max_height = k.height;
    });
    return s;
}

i32 inner_width(const Element& e) {
    return e.width - e.padding_left - e.padding_right;
}
i32 inner_height(const Element& e) {
    return e.height - e.padding_top - e.padding_bottom;
}

// Offset of an anchored or aligned box inside free space: all of it, half of it, or none.
i32 share_of(i32 free, Align align, Align far_end) {
    if (align == far_end) return free;
    if (align == ALIGN_CENTER) return free / 2;
    return 0;
}

void clamp_into_screen(const LayoutContext& g, Element& e) {
    e.x = std::min(std::max(e.x, 0), g.screen_width - e.width);
    e.y = std::min(std::max(e.y, 0), g.screen_height - e.height);
}

ScrollState* find_scroll_state(LayoutContext& g, std::string_view tag) {
    auto it = g.scroll_states.find(tag);
    return it == g.scroll_states.end() ? nullptr : &it->second;
}

} // namespace

// Pass 1 (widths were built by close): share free width out among grow children, top-down.
void grow_and_shrink_widths(Element& e) {
    if (!e.children.first) return;
    FlowSums s = flow_sums(e);
    i32 inner = inner_width(e);
    i32 gaps = e.gap * (s.count - 1);
    bool row = e.direction == DIRECTION_ROW;
    i32 free = row ? inner - gaps - s.widths : inner;

    for_each_child(e, [&](Element& k) {
        if (k.floating && k.width_mode == SIZE_GROW) k.width = e.width;
    });
    // Text that does not fit becomes flexible, so it wraps instead of overflowing.
    for_each_child(e, [&](Element& k) {
        if (k.kind != KIND_TEXT) return;
        if (row ? inner < s.widths : k.width > inner) k.width_mode = SIZE_GROW;
    });
    i32 k_count = 0;
    for_each_child(e, [&](const Element& k) {
        k_count += (!k.floating && k.width_mode == SIZE_GROW) ? 1 : 0;
    });
    i32 share = k_count > 0 ? free / k_count : free;
    for_each_child(e, [&](Element& k) {
        if (k.floating || k.width_mode != SIZE_GROW) return;
        if (row)
            k.width += share;
        else
            k.width = free;
    });
    for_each_child(e, [](Element& k) { grow_and_shrink_widths(k); });
}

// Pass 2: text heights at the final widths (wrapped at width + 1).
void wrap_text(LayoutContext& g, Element& e) {
    if (!g.render) return;
    RenderContext& render = *g.render;
    for_each_child(e, [&](Element& k) {
        if (k.kind != KIND_TEXT) return;
        set_font(render, k.font);
        set_font_color(render, k.text_color);
        k.height = get_text_height(render, k.text, k.width + 1);
    });
    for_each_child(e, [&](Element& k) { wrap_text(g, k); });
}

// Pass 3: content heights, bottom-up; only a fit parent collects its children's heights.
void fit_heights(Element& e) {
    for_each_child(e, [](Element& k) { fit_heights(k); });
    if (e.height_mode != SIZE_FIXED) {
        e.height += e.padding_top + e.padding_bottom;
        if (e.direction == DIRECTION_COLUMN) {
            i32 n = 0;
            for_each_child(e, [&](const Element& k) { n += k.floating ? 0 : 1; });
            e.height += e.gap * (n - 1);
        }
    }
    Element* p = e.parent;
    if (p && !e.floating && p->height_mode == SIZE_FIT) {
        if (p->direction == DIRECTION_COLUMN)
            p->height += e.height;
        else if (e.height > p->height)
            p->height = e.height;
    }
}

// Pass 4: share free height out among grow children, top-down.
void grow_and_shrink_heights(Element& e) {
    if (!e.children.first) return;
    FlowSums s = flow_sums(e);
    bool column = e.direction == DIRECTION_COLUMN;
    i32 inner = inner_height(e);
    i32 free = column ? inner - e.gap * (s.count - 1) - s.heights : inner;

    i32 k_count = 0;
    for_each_child(e, [&](Element& k) {
        if (k.height_mode != SIZE_GROW) return;
        if (k.floating)
            k.height = e.height;
        else
            k_count += 1;
    });
    i32 share = k_count > 0 ? free / k_count : free;
    for_each_child(e, [&](Element& k) {
        if (k.floating || k.height_mode != SIZE_GROW) return;
        if (column)
            k.height += share;
        else
            k.height = free;
    });
    for_each_child(e, [](Element& k) { grow_and_shrink_heights(k); });
}

// Pass 5: absolute positions of a frame's children, with alignment, anchors and scrolling.
void calculate_positions(LayoutContext& g, Element& e) {
    FlowSums s = flow_sums(e);
    bool row = e.direction == DIRECTION_ROW;
    i32 gaps = e.gap * (s.count - 1);
    i32 inner_w = inner_width(e);
    i32 inner_h = inner_height(e);

    i32 offset = 0;
    if (e.scrolls) {
        i32 extent = row ? s.max_height : s.heights + gaps;
        i32 overflow = extent - inner_h;
        if (ScrollState* state = find_scroll_state(g, e.tag)) {
            state->offset = std::max(state->offset, -overflow);
            if (state->offset > 0) state->offset = 0;
            offset = state->offset;
        }
    }
    i32 cursor_x = e.x + e.padding_left;
    i32 cursor_y = e.y + e.padding_top + offset;
    i32 free_w = inner_w - s.widths - gaps;
    i32 free_h = inner_h - s.heights - gaps;

    for_each_child(e, [&](Element& k) {
        if (k.floating) {
            k.x += e.x + share_of(e.width - k.width, k.anchor_x, ALIGN_RIGHT);
            k.y += e.y + share_of(e.height - k.height, k.anchor_y, ALIGN_BOTTOM);
            if (k.clamp_to_screen) clamp_into_screen(g, k);
        } else if (row) {
            k.x += cursor_x + share_of(free_w, e.align_x, ALIGN_RIGHT);
            k.y += cursor_y + share_of(inner_h - k.height, e.align_y, ALIGN_BOTTOM);
        } else {
            k.x += cursor_x + share_of(inner_w - k.width, e.align_x, ALIGN_RIGHT);
            k.y += cursor_y + share_of(free_h, e.align_y, ALIGN_BOTTOM);
        }
        if (k.kind == KIND_TEXT) {
            if (e.align_x == ALIGN_LEFT)
                k.text_align = TEXT_ALIGN_LEFT;
            else if (e.align_x == ALIGN_RIGHT)
                k.text_align = TEXT_ALIGN_RIGHT;
            else if (e.align_x == ALIGN_CENTER)
                k.text_align = TEXT_ALIGN_CENTER;
        }
        if (k.kind == KIND_FRAME) calculate_positions(g, k);
        if (!k.floating) {
            if (row)
                cursor_x += k.width + e.gap;
            else
                cursor_y += k.height + e.gap;
        }
    });
}

// Pass 6: move the nearest scrolling ancestor so that the requested element comes into view.
void scroll_to_requester(LayoutContext& g) {
    Element* q = g.requested;
    if (!q) return;
    Element* s = q;
    while (s && !s->scrolls) s = s->parent;
    if (!s) return;
    i32 d = q->y < s->y ? q->y - s->y : (q->y - s->y) + q->height - s->height;
    if (ScrollState* state = find_scroll_state(g, s->tag)) state->offset -= d;
    g.active_position.y -= d;
}

// Pass 7: the tagged elements, pre-order, for the next frame's input.
void cache_elements(LayoutContext& g, Element& e) {
    if (!e.tag.empty()) {
        if (g.interactive_count >= INTERACTIVE_CACHE_CAPACITY) {
            // Frames that take no input (a fade) keep appending behind the old records, which
            // the newer ones cover anyway: forget the oldest half rather than the newest.
            i32 keep = INTERACTIVE_CACHE_CAPACITY / 2;
            std::copy(g.interactive_cache + g.interactive_count - keep,
                      g.interactive_cache + g.interactive_count, g.interactive_cache);
            g.interactive_count = keep;
        }
        {
            InteractiveRecord& r = g.interactive_cache[g.interactive_count++];
            r.width = e.width;
            r.height = e.height;
            r.x = e.x;
            r.y = e.y;
            r.no_focus = e.no_focus;
            copy_tag(g, r.tag, e.tag);
            r.scrolls = e.scrolls;
            r.in_scroll = e.in_scroll;
        }
    }
    for_each_child(e, [&](Element& k) { cache_elements(g, k); });
}

void reset_font_alignments(RenderContext& render) {
    for (int i = 0; i < FONT_COUNT; ++i) {
        if (render.fonts[i]) sdl.TTF_SetFontWrappedAlign(render.fonts[i], 0);
    }
    // The context's alignment names the fonts' state in the text cache keys: were it left at the
    // last text's value, the next measurement would cache a left-aligned image under that key.
    render.alignment = TEXT_ALIGN_LEFT;
}

void layout_tree(LayoutContext& g) {
    if (g.last_index < 0) return;
    if (g.open_count > 0 || g.scratch_depth > 0) {
        report_misuse(g, MISUSE_UNBALANCED, "draw() with elements still open; closed for it");
        g.open_count = 0;
        g.scratch_depth = 0;
    }
    Element& root = g.elements[0];
    grow_and_shrink_widths(root);
    wrap_text(g, root);
    fit_heights(root);
    grow_and_shrink_heights(root);
    if (root.floating && root.clamp_to_screen) clamp_into_screen(g, root);
    if (root.kind == KIND_FRAME) calculate_positions(g, root);
    scroll_to_requester(g);
    g.requested = nullptr;
    cache_elements(g, root);
}

void draw(LayoutContext& g) {
    layout_tree(g);
    if (g.render) {
        draw_elements(g, g.elements[0]);
        reset_font_alignments(*g.render);
    }
    g.last_index = -1;
    g.current = nullptr;
}

// ---------------------------------------------------------------------------------------------
// [drawing]
// ---------------------------------------------------------------------------------------------

namespace {

void draw_frame(LayoutContext& g, Element& e) {
    RenderContext& render = *g.render;
    if (e.frame_sprite) {
        draw_ninepatch(render, e.frame_sprite, e.x, e.y, e.width, e.height);
    } else if (!same_rect(e.background, REMPTY)) {
        copy_from_controls(render, e.background, Rect{e.x, e.y, e.width, e.height});
    }
    ScrollState* state = e.scrolls ? find_scroll_state(g, e.tag) : nullptr;
    if (e.scrolls && !state) {
        report_misuse(g, MISUSE_NO_SCROLL_STATE,
                      "a scrolling frame's tag changed after scrolls(); drawn unclipped");
    }
    if (!state) {
        for_each_child(e, [&](Element& k) { draw_elements(g, k); });
        return;
    }
    Rect box{e.x, e.y, e.width, e.height};
    if (!state->texture) {
        // Whatever is scrolled out of the list's box is cut off.
        ClipState outer = push_clip(render, box);
        for_each_child(e, [&](Element& k) { draw_elements(g, k); });
        pop_clip(render, outer);
        return;
    }
    // Children paint into the list's own canvas; only the list's box is copied back.
    SDL_Texture* previous = sdl.SDL_GetRenderTarget(render.renderer);
    sdl.SDL_SetRenderTarget(render.renderer, state->texture);
    sdl.SDL_SetRenderDrawColor(render.renderer, 0, 0, 0, 0);
    sdl.SDL_RenderClear(render.renderer);
    for_each_child(e, [&](Element& k) { draw_elements(g, k); });
    sdl.SDL_SetRenderTarget(render.renderer, previous);
    sdl.SDL_RenderCopy(render.renderer, state->texture, sdl_rect(box), sdl_rect(box));
}

void draw_text_element(LayoutContext& g, const Element& e) {
    RenderContext& render = *g.render;
    set_font(render, e.font);
    set_font_alignment(render, e.text_align);
    set_font_color(render, e.text_color);
    text(render, e.text, e.x, e.y, e.width + 1);
}

void draw_sprite_element(LayoutContext& g, const Element& e) {
    Sprite* s = e.sprite;
    if (!s) return;
    RenderContext& render = *g.render;
    note_sprite_drawn(render, s);
    // Only the position comes from the layout: the picture keeps its frame's own size.
    s->dst.x = e.x;
    s->dst.y = e.y;
    if (e.rainbow) {
        note_rainbow_drawn(render);
        copy_tinted_from_sheet(render, s->src, s->dst,
                               RAINBOW_COLORS[render.rainbow_index % RAINBOW_COLOR_COUNT]);
    } else {
        copy_from_sheet(render, s->src, s->dst, 0.0, SDL_FLIP_NONE);
    }
}

} // namespace

void draw_elements(LayoutContext& g, Element& e) {
    switch (e.kind) {
    case KIND_FRAME: draw_frame(g, e); break;
    case KIND_TEXT: draw_text_element(g, e); break;
    case KIND_SPRITE: draw_sprite_element(g, e); break;
    case KIND_CHECKBOX: draw_checkbox(g, e); break;
    case KIND_SLIDER: draw_slider(g, e); break;
    case KIND_MULTICHOICE: draw_multichoice(g, e); break;
    case KIND_CONTROL: draw_control(g, e); break;
    }
}

// ---------------------------------------------------------------------------------------------
// [interaction]
// ---------------------------------------------------------------------------------------------

namespace {

bool box_contains(const InteractiveRecord& r, i32 px, i32 py) {
    return r.x <= px && px <= r.x + r.width && r.y <= py && py <= r.y + r.height;
}

struct Centre {
    f32 x, y;
};

Centre centre_of(const InteractiveRecord& r) {
    return {f32(r.x) + f32(r.width) / 2.0f, f32(r.y) + f32(r.height) / 2.0f};
}

// Index of each record's container (the nearest scrolling record before it, for records inside
// a scrolling element), -1 when it has none. One forward pass instead of a search per record.
void find_containers(const LayoutContext& g, i16* containers) {
    i32 last_scrolling = -1;
    for (i32 i = 0; i < g.interactive_count; ++i) {
        const InteractiveRecord& r = g.interactive_cache[i];
        containers[i] = i16(r.in_scroll && i > 0 ? last_scrolling : -1);
        if (r.scrolls) last_scrolling = i;
    }
}

bool is_clipped(const LayoutContext& g, const i16* containers, i32 i) {
    if (containers[i] < 0) return false;
    Centre c = centre_of(g.interactive_cache[i]);
    return !box_contains(g.interactive_cache[containers[i]], i32(c.x), i32(c.y));
}

f32 distance(f32 ax, f32 ay, f32 bx, f32 by) {
    return std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by));
}

void set_requested(LayoutContext& g, std::string_view tag) {
    g.requested_tag.assign(tag);
}

enum Move : u8 { MOVE_NONE, MOVE_UP, MOVE_DOWN, MOVE_LEFT, MOVE_RIGHT };

Move navigation_move(ButtonState up, ButtonState down, ButtonState left, ButtonState right) {
    bool u = up == BUTTON_PRESSED, d = down == BUTTON_PRESSED;
    if (u && d) return MOVE_NONE;
    if (u) return MOVE_UP;
    if (d) return MOVE_DOWN;
    bool l = left == BUTTON_PRESSED, r = right == BUTTON_PRESSED;
    if (l == r) return MOVE_NONE;
    return r ? MOVE_RIGHT : MOVE_LEFT;
}

// The focus rectangle a directional move starts from, as stored by the last choice.
struct Band {
    i32 x, y, w, h;
};

bool in_beam(Move m, const Band& a, i32 l, i32 t, i32 r, i32 b) {
    switch (m) {
    case MOVE_UP: return r >= a.x && l <= a.x + a.w && t <= a.y - 1;
    case MOVE_DOWN: return r >= a.x && l <= a.x + a.w && b >= a.y + a.h + 1;
    case MOVE_LEFT: return b >= a.y && t <= a.y + a.h && l <= a.x - 1;
    case MOVE_RIGHT: return b >= a.y && t <= a.y + a.h && r >= a.x + a.w + 1;
    default: return false;
    }
}

bool in_wrap_band(Move m, const Band& a, i32 l, i32 t, i32 r, i32 b) {
    switch (m) {
    case MOVE_UP: return r >= a.x && l <= a.x + a.w && b >= a.y + a.h;
    case MOVE_DOWN: return r >= a.x && l <= a.x + a.w && t <= a.y;
    case MOVE_LEFT: return b >= a.y && t <= a.y + a.h && r >= a.x + a.w;
    case MOVE_RIGHT: return b >= a.y && t <= a.y + a.h && l <= a.x;
    default: return false;
    }
}

bool beyond(Move m, const Band& a, i32 l, i32 t, i32 r, i32 b) {
    switch (m) {
    case MOVE_UP: return t <= a.y - 1;
    case MOVE_DOWN: return b >= a.y + a.h + 1;
    case MOVE_LEFT: return l <= a.x - 1;
    case MOVE_RIGHT: return r >= a.x + a.w + 1;
    default: return false;
    }
}

// The far end of the band the wrap-around search measures from.
Centre wrap_reference(Move m, f32 ax, f32 ay) {
    switch (m) {
    case MOVE_UP: return {ax, 9999.0f};
    case MOVE_DOWN: return {ax, -9999.0f};
    case MOVE_LEFT: return {9999.0f, ay};
    default: return {-9999.0f, ay};
    }
}

i32 initial_focus(LayoutContext& g, const i16* containers) {
    i32 chosen = -1;
    f32 best = 9999.0f;
    for (i32 i = 0; i < g.interactive_count; ++i) {
        const InteractiveRecord& q = g.interactive_cache[i];
        if (q.scrolls || q.no_focus) continue;
        Centre c = centre_of(q);
        f32 d = distance(c.x, c.y, 0.0f, 0.0f);
        if (d > best) continue;
        best = d;
        chosen = i;
        if (is_clipped(g, containers, i)) set_requested(g, q.tag);
    }
    return chosen;
}

i32 directional_move(LayoutContext& g, const i16* containers, Move m) {
    Band a{g.active_position.x, g.active_position.y, g.active_size.x, g.active_size.y};
    f32 ax = f32(a.x) + f32(a.w) / 2.0f;
    f32 ay = f32(a.y) + f32(a.h) / 2.0f;
    i32 active_container = -1;
    for (i32 i = 0; i < g.interactive_count; ++i) {
        if (g.interactive_cache[i].tag == std::string_view(g.active_tag)) {
            active_container = containers[i];
            break;
        }
    }
    auto candidate = [&](i32 i) {
        const InteractiveRecord& q = g.interactive_cache[i];
        return !q.scrolls && !q.no_focus && !(q.tag == std::string_view(g.active_tag));
    };
    const f32 infinity = std::numeric_limits<f32>::infinity();

    // 1. Beam: the nearest element overlapping the focus's band in the direction.
    i32 chosen = -1;
    f32 best = infinity;
    for (i32 i = 0; i < g.interactive_count; ++i) {
        const InteractiveRecord& q = g.interactive_cache[i];
        if (!candidate(i) || !in_beam(m, a, q.x, q.y, q.x + q.width, q.y + q.height)) continue;
        Centre c = centre_of(q);
        f32 d = distance(ax, ay, c.x, c.y);
        if (d > best) continue;
        g.requested_tag.clear();
        if (is_clipped(g, containers, i)) {
            if (containers[i] != active_container) continue;
            set_requested(g, q.tag);
        }
        best = d;
        chosen = i;
    }
    if (chosen >= 0) return chosen;

    // 2. Wrap-around: the element at the far end of the same band, in the same list.
    Centre ref = wrap_reference(m, ax, ay);
    best = infinity;
    for (i32 i = 0; i < g.interactive_count; ++i) {
        const InteractiveRecord& q = g.interactive_cache[i];
        if (!candidate(i) || !in_wrap_band(m, a, q.x, q.y, q.x + q.width, q.y + q.height)) continue;
        Centre c = centre_of(q);
        f32 d = distance(ref.x, ref.y, c.x, c.y);
        if (d > best) continue;
        g.requested_tag.clear();
        bool clipped = is_clipped(g, containers, i);
        if (containers[i] != active_container) continue;
        if (clipped) set_requested(g, q.tag);
        best = d;
        chosen = i;
    }
    if (chosen >= 0) return chosen;

    // 3. Fallback: anything beyond the focus in the direction that is not cut off.
    best = infinity;
    for (i32 i = 0; i < g.interactive_count; ++i) {
        const InteractiveRecord& q = g.interactive_cache[i];
        if (!candidate(i) || !beyond(m, a, q.x, q.y, q.x + q.width, q.y + q.height)) continue;
        if (is_clipped(g, containers, i)) continue;
        Centre c = centre_of(q);
        f32 d = distance(ax, ay, c.x, c.y);
        if (d > best) continue;
        best = d;
        chosen = i;
    }
    return chosen;
}

} // namespace

void update_mouse(LayoutContext& g, i32 x, i32 y, ButtonState left, ButtonState right, i64 wheel) {
    g.mouse_moved = x != g.mouse_x || y != g.mouse_y || g.look_again;
    // Until a layout has recorded its elements there is nothing to look at yet (a scene's first
    // frame takes its input before it draws).
    if (g.interactive_count > 0) g.look_again = false;
    g.mouse_x = x;
    g.mouse_y = y;
    g.left_button = left;
    g.right_button = right;
    bool buttons = left >= BUTTON_PRESSED || right >= BUTTON_PRESSED;
    if (!buttons && !g.mouse_moved && wheel == 0) {
        // A press belongs to the frame the button went down. A click released in the very
        // next frame (or a scene that took no input meanwhile) must not report it again: the
        // element counts as held, as after any press.
        if (g.interaction == INTERACTION_PRESSED && !g.navigated) g.interaction = INTERACTION_HELD;
        g.navigated = false;
        return;
    }
    g.navigated = false;

    // The old tag stays in active_tag during the scan (nothing reads it meanwhile), so the
    // choice can tell "hover began" from "hovering" without copying it.
    g.interaction = INTERACTION_NONE;
    g.hit_position = g.hit_offset = g.active_size = {0, 0};
    i16 containers[INTERACTIVE_CACHE_CAPACITY];
    find_containers(g, containers);
    i32 chosen = -1;
    Interaction interaction = INTERACTION_NONE;
    // Frames that took no input (a fade) left their records behind the newest ones, the same
    // scrolling element among them once per frame: a notch moves each element once.
    constexpr int SCROLLED_CAPACITY = 32;
    const LayoutTag* scrolled[SCROLLED_CAPACITY];
    int scrolled_count = 0;
    auto scrolled_already = [&](const LayoutTag& tag) {
        for (int k = 0; k < scrolled_count; ++k)
            if (scrolled[k]->view() == tag.view()) return true;
        if (scrolled_count < SCROLLED_CAPACITY) scrolled[scrolled_count++] = &tag;
        return false;
    };
    for (i32 i = g.interactive_count - 1; i >= 0; --i) {
        const InteractiveRecord& q = g.interactive_cache[i];
        if (!box_contains(q, x, y)) continue;
        if (wheel != 0 && q.scrolls) {
            if (scrolled_already(q.tag)) continue;
            if (ScrollState* state = find_scroll_state(g, q.tag)) {
                i64 moved = i64(state->offset) + wheel * 8;
                moved = std::min<i64>(std::max<i64>(moved, INT32_MIN), INT32_MAX);
                state->offset = i32(moved);
            }
            continue;
        }
        if (chosen >= 0) continue;
        // An item scrolled out of its list is not there to be hit.
        if (containers[i] >= 0 && !box_contains(g.interactive_cache[containers[i]], x, y)) continue;
        chosen = i;
        if (left == BUTTON_PRESSED)
            interaction = INTERACTION_PRESSED;
        else if (left == BUTTON_HELD)
            interaction = INTERACTION_HELD;
        else
            interaction = q.tag == std::string_view(g.active_tag) ? INTERACTION_HOVERING
                                                                  : INTERACTION_HOVER_BEGAN;
    }
    if (chosen < 0) {
        g.active_tag.clear();
        return;
    }
    const InteractiveRecord& q = g.interactive_cache[chosen];
    set_interaction(g, q);
    g.interaction = interaction;
    g.hit_position = {x, y};
    g.hit_offset = {x - q.x, y - q.y};
}

void controller_navigation(LayoutContext& g, ButtonState up, ButtonState down_state,
                           ButtonState left, ButtonState right, ButtonState accept) {
    if (g.interactive_count == 0) return;
    Move m = navigation_move(up, down_state, left, right);
    g.interaction = accept == BUTTON_PRESSED ? INTERACTION_PRESSED : INTERACTION_HOVERING;
    g.navigated = true;
    if (m == MOVE_NONE) return;
    i16 containers[INTERACTIVE_CACHE_CAPACITY];
    find_containers(g, containers);
    i32 chosen = (g.active_tag.empty() || g.active_scrolls) ? initial_focus(g, containers)
                                                            : directional_move(g, containers, m);
    if (chosen >= 0) set_interaction(g, g.interactive_cache[chosen]);
}

std::string_view get_pressed(Interaction interaction) {
    return interaction == INTERACTION_PRESSED ? std::string_view(LAYN.active_tag)
                                              : std::string_view();
}

namespace {
bool is_hovered(Interaction interaction) {
    return interaction == INTERACTION_HOVER_BEGAN || interaction == INTERACTION_HOVERING;
}
bool is_down(Interaction interaction) {
    return interaction == INTERACTION_PRESSED || interaction == INTERACTION_HELD;
}
// An empty tag names no element, even while nothing is active.
bool is_active_tag(const LayoutContext& g, std::string_view tag) {
    return !tag.empty() && tag == std::string_view(g.active_tag);
}
} // namespace

bool tag_hovered(const LayoutContext& g, std::string_view tag) {
    return is_hovered(g.interaction) && is_active_tag(g, tag);
}
bool tag_pressed(const LayoutContext& g, std::string_view tag) {
    return g.interaction == INTERACTION_PRESSED && is_active_tag(g, tag);
}
bool tag_engaged(const LayoutContext& g, std::string_view tag) {
    return is_engaged(g.interaction) && is_active_tag(g, tag);
}

namespace {
// An untagged element never counts as the active one, even while the focus is empty.
bool current_is_active() {
    const LayoutContext& g = LAYN;
    return g.current && !g.current->tag.empty() && g.current->tag == g.active_tag;
}
} // namespace

// The frame the pointer arrives counts as hovering too: a button lights at once, not only after
// a second movement of the mouse.
bool hovered() {
    return current_is_active() && is_hovered(LAYN.interaction);
}
bool pressed_down() {
    return current_is_active() && is_down(LAYN.interaction);
}
bool down() {
    return current_is_active() && LAYN.interaction == INTERACTION_HELD;
}

void set_interaction(LayoutContext& g, const InteractiveRecord& record) {
    g.active_tag.assign(record.tag.view());
    g.active_size = {record.width, record.height};
    g.active_position = {record.x, record.y};
    g.active_no_focus = record.no_focus;
    g.active_scrolls = record.scrolls;
}

void clear_interaction(LayoutContext& g) {
    // A pointer resting where the new elements appear is on them from the first frame, as if
    // it had just arrived.
    g.look_again = true;
    g.active_tag.clear();
    g.interaction = INTERACTION_NONE;
    g.hit_position = g.hit_offset = g.active_size = g.active_position = {0, 0};
    g.active_no_focus = g.active_scrolls = false;
    g.interactive_count = 0;
}

void clear_interactive_cache(LayoutContext& g) {
    g.interactive_count = 0;
}

void reset_scroll(std::string_view tag) {
    if (ScrollState* state = find_scroll_state(LAYN, tag)) state->offset = 0;
}

// ---------------------------------------------------------------------------------------------
// [widgets]
// ---------------------------------------------------------------------------------------------

void checkbox() {
    open_widget(KIND_CHECKBOX, CHECKBOX_SIZE, "_CHECKBOX_");
}
void slider() {
    open_widget(KIND_SLIDER, SLIDER_SIZE, "_SLIDER_");
}
void multichoice() {
    open_widget(KIND_MULTICHOICE, MULTICHOICE_SIZE, "_MULTICHOICE_");
}

void control(const ActionBinding& binding, ControllerStyle style) {
    open_widget(KIND_CONTROL, {control_width(binding, style), CONTROL_HEIGHT}, nullptr);
    Element& e = current();
    e.binding = binding;
    e.style = style;
}

i32 slider_knob_offset(i64 value) {
    // Two multiplications in double, as the track was tuned with: 29 and 58 land one short.
    // The knob never leaves the track, whatever the value.
    return i32(std::trunc(f64(std::clamp<i64>(value, 0, 100)) * 0.01 * 100.0));
}

i32 control_width(const ActionBinding& binding, ControllerStyle style) {
    if (style != STYLE_KEYBOARD) return 16;
    u32 s = binding.scancode;
    if (s == SDL_SCANCODE_SPACE) return 48;
    if ((s >= 40 && s <= 43) || (s >= 57 && s <= 69) || (s >= 224 && s <= 231)) return 32;
    return 16;
}

Rect control_source_rect(const ActionBinding& binding, ControllerStyle style, SDL_Keycode key) {
    if (style != STYLE_KEYBOARD) {
        i32 sy = 496;
        switch (style) {
        case STYLE_PS4: sy = 432; break;
        case STYLE_PS5: sy = 416; break;
        case STYLE_XBOX360: sy = 464; break;
        case STYLE_XBOX1: sy = 448; break;
        case STYLE_SWITCH: sy = 480; break;
        default: sy = 496; break;
        }
        return {binding.button * 16, sy, 16, 16};
    }
    if (key >= 'a' && key <= 'z') return {(key - 'a') * 16, 128, 16, 16};
    if (key >= '1' && key <= '9') return {(key - '1') * 16, 144, 16, 16};
    if (key >= SDLK_F1 && key <= SDLK_F12) return {(key - SDLK_F1) * 32, 176, 32, 16};
    switch (key) {
    case '0': return {144, 144, 16, 16};
    case SDLK_RETURN: return {160, 144, 32, 16};
    case SDLK_ESCAPE: return {192, 144, 32, 16};
    case SDLK_BACKSPACE: return {224, 144, 32, 16};
    case SDLK_TAB: return {256, 144, 32, 16};
    case SDLK_SPACE: return {288, 144, 48, 16};
    case '-': return {336, 144, 16, 16};
    case '=': return {352, 144, 16, 16};
    case '[': return {368, 144, 16, 16};
    case ']': return {384, 144, 16, 16};
    case '\\': return {400, 144, 16, 16};
    case ';': return {16, 160, 16, 16};
    case '\'': return {32, 160, 16, 16};
    case '`': return {48, 160, 16, 16};
    case '.': return {80, 160, 16, 16};
    case '/': return {96, 160, 16, 16};
    case SDLK_CAPSLOCK: return {112, 160, 32, 16};
    case SDLK_LCTRL:
    case SDLK_RCTRL: return {144, 160, 32, 16};
    case SDLK_LALT:
    case SDLK_RALT: return {208, 160, 32, 16};
    case SDLK_LGUI:
    case SDLK_RGUI: return {240, 160, 32, 16};
    case SDLK_RIGHT: return {272, 160, 16, 16};
    case SDLK_LEFT: return {288, 160, 16, 16};
    case SDLK_DOWN: return {304, 160, 16, 16};
    case SDLK_UP: return {320, 160, 16, 16};
    default: return {400, 176, 16, 16};
    }
}

namespace {
void copy_widget(LayoutContext& g, Rect src, i32 x, i32 y) {
    copy_from_controls(*g.render, src, Rect{x, y, src.w, src.h});
}
} // namespace

void draw_checkbox(LayoutContext& g, const Element& e) {
    copy_widget(g, e.value != 0 ? Rect{176, 0, 16, 16} : Rect{128, 0, 16, 16}, e.x, e.y);
}

void draw_slider(LayoutContext& g, const Element& e) {
    copy_widget(g, {128, 16, 116, 16}, e.x, e.y);
    copy_widget(g, {224, 0, 16, 16}, e.x + slider_knob_offset(e.value), e.y);
}

void draw_multichoice(LayoutContext& g, const Element& e) {
    RenderContext& render = *g.render;
    copy_widget(g, {128, 32, 116, 16}, e.x, e.y);
    u8 old_font = render.font;
    Color old_color = render.text_color;
    set_font(render, 1);
    set_font_color(render, CWHITE);
    i32 w = get_text_width(render, e.text);
    text(render, e.text, e.x + (MULTICHOICE_SIZE.x - w) / 2, e.y + 5, MULTICHOICE_SIZE.x);
    set_font(render, old_font);
    set_font_color(render, old_color);
}

void draw_control(LayoutContext& g, const Element& e) {
    SDL_Keycode key = 0;
    if (e.style == STYLE_KEYBOARD)
        key = sdl.SDL_GetKeyFromScancode(SDL_Scancode(e.binding.scancode));
    copy_widget(g, control_source_rect(e.binding, e.style, key), e.x, e.y);
}

} // namespace vask
