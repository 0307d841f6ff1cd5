// vask_layout: the immediate-mode layout engine.
//
//   Tree         the element storage, the openers (frame, sprite, text, widgets), the property
//                operations of the current element, close() with the bottom-up widths.
//   Passes       draw() and its passes in their fixed order: widths, wrapping, heights,
//                positions, scroll into view, the interactive cache, drawing.
//   Interaction  the mouse, keyboard/controller focus, the interaction state machine, scrolling.
//   Widgets      check box, slider, multiple choice and the control prompt.
//
// Every frame a scene declares a tree from scratch into LAYN:
//
//     frame(); size(480, 272); padding(16); align();
//         text(); content("Begin"); interactive("go_to_town"); close();
//     close();
//     draw();
//
// Property operations act on the element opened last (LAYN.current). Fields without an
// operation are set directly: `LAYN.current->gap = 4;` or `current().gap = 4;`.
//
// Misuse (more than LAYOUT_ELEMENT_CAPACITY elements in one tree, close() without an open
// element, a property call outside a tree) never writes outside the storage: a debug build
// reports it once on standard error and asserts, a release build carries on.
//
// Depends on vask_shared (the SDL table), vask_render (measuring and drawing) and
// vask_controls (button states, bindings, prompt styles).
#pragma once

#include "vask_controls.h"
#include "vask_render.h"
#include "vask_shared.h"

#include <string>
#include <string_view>
#include <unordered_map>

// ---------------------------------------------------------------------------------------------
// Enumerations
// ---------------------------------------------------------------------------------------------

namespace vask {

enum SizeMode : u8 {
    SIZE_FIT = 0,   // size from content
    SIZE_GROW = 1,  // take a share of the parent's free space
    SIZE_FIXED = 2, // size as declared
};

// One set of values serves horizontal and vertical uses.
enum Align : u8 {
    ALIGN_LEFT = 0,
    ALIGN_RIGHT = 1,
    ALIGN_TOP = 2,
    ALIGN_BOTTOM = 3,
    ALIGN_CENTER = 4,
};

enum ElementKind : u8 {
    KIND_FRAME = 0,
    KIND_TEXT = 1,
    KIND_SPRITE = 2,
    KIND_CHECKBOX = 3,
    KIND_SLIDER = 4,
    KIND_MULTICHOICE = 5,
    KIND_CONTROL = 6,
};

enum Direction : u8 {
    DIRECTION_ROW = 0,    // children left to right
    DIRECTION_COLUMN = 1, // children top to bottom
};

// Line alignment inside wrapped text: the values of TTF_SetFontWrappedAlign.
enum TextAlign : u8 {
    TEXT_ALIGN_LEFT = 0,
    TEXT_ALIGN_CENTER = 1,
    TEXT_ALIGN_RIGHT = 2,
};

// ---------------------------------------------------------------------------------------------
// Capacities and fixed sizes
// ---------------------------------------------------------------------------------------------

// Elements of one tree; element 0 is always the root.
inline constexpr int LAYOUT_ELEMENT_CAPACITY = 256;
// Records of the interactive cache: several trees a frame, and a frame without input appends
// behind the previous frame's records.
inline constexpr int INTERACTIVE_CACHE_CAPACITY = 1024;
// Bytes of a tag kept in an interactive record (the terminating zero included); longer tags are
// cut, which a debug build reports.
inline constexpr int LAYOUT_TAG_CAPACITY = 48;
// Room reserved up front for element strings, active_tag and requested_tag, so that a steady
// frame does not allocate.
inline constexpr int LAYOUT_TEXT_RESERVE = 64;
inline constexpr int SCROLL_STATE_RESERVE = 64;

inline constexpr Vec2i CHECKBOX_SIZE{16, 16};
inline constexpr Vec2i SLIDER_SIZE{116, 16};
inline constexpr Vec2i MULTICHOICE_SIZE{116, 16};
inline constexpr i32 CONTROL_HEIGHT = 16;

// The background that means "no background".
inline constexpr Rect LAYOUT_NO_BACKGROUND = REMPTY;

// ---------------------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------------------

struct Element;

// The children of an element, in declaration order, as a list linked through next_sibling:
// the storage is reused every frame, so the list costs no allocation.
struct ElementChildren {
    Element* first;
    Element* last;
    i32 count;
};

struct Element {
    i32 padding_top, padding_right, padding_bottom, padding_left; // inner spacing
    Color text_color;                                             // colour of a text element
    Rect background;   // swatch of sheet_controls stretched over a frame; REMPTY: none
    i32 width, height; // content size until the passes finish, then the final size
    i32 x, y;          // an offset before positioning, the canvas position afterwards
    SizeMode width_mode, height_mode;
    bool floating;            // out of the flow, placed against the parent's box
    Align anchor_x, anchor_y; // where a floating element sits: right/center, bottom/center
    Align align_x, align_y;   // alignment of the in-flow children
    ElementChildren children;
    Sprite* frame_sprite;  // nine-patch drawn over the box instead of background
    Element* parent;       // null for the root
    Sprite* sprite;        // picture of a sprite element
    std::string text;      // text of a text element, label of a multiple choice
    i64 value;             // state of a widget
    ActionBinding binding; // shown by a control prompt
    ControllerStyle style; // glyph set of a control prompt
    std::string tag;       // name of an interactive element; empty: not interactive
    i32 gap;               // space between consecutive in-flow children
    ElementKind kind;
    Direction direction;
    u8 font;               // font index of a text element
    u8 text_align;         // TextAlign of wrapped lines, set from the parent's align_x
    bool clamp_to_screen;  // a floating element stays inside the screen
    bool no_focus;         // never a target of keyboard or controller navigation
    bool scrolls;          // clips its children and scrolls vertically
    bool in_scroll;        // computed by close() for tagged elements: an ancestor scrolls
    bool rainbow;          // a sprite element tinted with the current rainbow colour
    Element* next_sibling; // link of the parent's children list
};

// A tag cut to fit a fixed buffer, so recording the layout's interactive elements never
// allocates.
struct LayoutTag {
    char data[LAYOUT_TAG_CAPACITY];
    u8 size;
    std::string_view view() const { return {data, size}; }
    operator std::string_view() const { return view(); }
};

inline bool operator==(const LayoutTag& a, std::string_view b) {
    return a.view() == b;
}

// One tagged element of the last layout.
struct InteractiveRecord {
    i32 width, height, x, y;
    bool no_focus;
    LayoutTag tag;
    bool scrolls;
    bool in_scroll;
};

// Per scrolling element, kept by tag across frames.
struct ScrollState {
    i32 offset;           // <= 0 after the layout's clamp; 0 shows the start
    SDL_Texture* texture; // the list's own canvas where lists are drawn on one, else null
};

using ScrollStates = std::unordered_map<std::string, ScrollState, StringHash, std::equal_to<>>;

// What the pointer or the focus is doing to the active element, as of the last input step.
enum Interaction : u8 {
    INTERACTION_NONE = 0,        // no active element
    INTERACTION_HOVER_BEGAN = 1, // the pointer arrived on it at this step
    INTERACTION_HOVERING = 2,    // the pointer rests on it, or the focus chose it
    INTERACTION_PRESSED = 3,     // activated at this step (a click or accept)
    INTERACTION_HELD = 4,        // the button that pressed it is still down
};

struct LayoutContext {
    i32 mouse_x, mouse_y;         // last position given to update_mouse
    u8 left_button, right_button; // ButtonState values; kept for the record, nothing reads them
    bool mouse_moved;             // position changed at the last update_mouse
    bool look_again; // the next update_mouse looks under the pointer even if it has not moved
    std::string active_tag;  // element under the mouse or holding the focus
    Interaction interaction; // what is being done to the active element
    Vec2i hit_position;      // mouse position when the active element was hit (read by tests only)
    Vec2i hit_offset;        // mouse relative to the active element's top-left corner
    Vec2i active_size;       // (width, height) of the active element in the last layout
    Vec2i active_position;   // (x, y) of the active element in the last layout
    bool active_no_focus;    // kept for the record; navigation reads no_focus off the records
    bool active_scrolls;     // the active element scrolls its contents
    bool navigated;          // controller_navigation set `interaction` since the last update_mouse
    i32 screen_width, screen_height; // 480 x 272
    // Scrolling lists drawn on screen-sized canvases of their own (GPU renderers), or cut to
    // their box on the canvas they are in (SDL's software renderer: push_clip).
    bool list_canvases;
    RenderContext* render;     // for measuring and drawing
    Element* current;          // the element the property operations act on
    i32 last_index;            // storage index of the last element; -1: no tree declared
    std::string requested_tag; // element to scroll into view at the next layout
    Element* requested;        // the element that matched requested_tag while closing
    Element* open[LAYOUT_ELEMENT_CAPACITY]; // elements opened and not yet closed
    i32 open_count;
    InteractiveRecord interactive_cache[INTERACTIVE_CACHE_CAPACITY]; // tagged elements
    i32 interactive_count;
    ScrollStates scroll_states;                // tag -> offset and canvas
    Element elements[LAYOUT_ELEMENT_CAPACITY]; // the storage; element 0 is the root

    // Misuse guards: openers past the capacity get `scratch`, an element outside the tree, so
    // their property calls and close() still balance. `scratch_depth` counts those still open.
    Element scratch;
    i32 scratch_depth;
    u32 reported; // LayoutMisuse bits already reported on standard error
};

// Kinds of misuse, each reported once per run on standard error (and asserted in a debug build).
enum LayoutMisuse : u32 {
    MISUSE_CAPACITY = 1,         // an opener past LAYOUT_ELEMENT_CAPACITY
    MISUSE_CLOSE_UNOPENED = 2,   // close() with nothing open
    MISUSE_NO_CURRENT = 4,       // a property call outside a tree
    MISUSE_UNBALANCED = 8,       // draw() with elements still open
    MISUSE_LONG_TAG = 16,        // a tag longer than an interactive record keeps
    MISUSE_CACHE_FULL = 32,      // more tagged elements than the interactive cache holds
    MISUSE_NO_SCROLL_STATE = 64, // a scrolling frame whose tag was changed after scrolls()
};

// The global layout state; game.layout points to it.
extern LayoutContext LAYN;

// ---------------------------------------------------------------------------------------------
// Creation and declaration (all act on LAYN)
// ---------------------------------------------------------------------------------------------

// 480 x 272 screen, the render context, an empty storage, no tree, no active element.
void init_layout(RenderContext& render);

void frame();
void sprite(); // width and height fixed
void text();   // white, font 1

// The element the property operations act on (a scratch element outside any tree, reported in
// a debug build, when none is open).
Element& current();

void size(i32 w, i32 h);      // both fixed
void size(i32 h);             // grow width, fixed height
void width(i32 w);            // fixed width
void align(Align h, Align v); // a scrolling element keeps align_y top
void align();                 // centre on both axes (top for a scrolling element)
void padding(i32 p);
void padding(i32 top, i32 right, i32 bottom, i32 left);
void position(Align anchor_x, Align anchor_y); // floating, anchored in the parent's box
void color(Rect swatch);                       // background swatch of sheet_controls
void color(Color text_color);
void content(Sprite* picture);         // its size becomes the sprite's frame size
void content(std::string_view string); // a text element is measured in its font and colour
void font(u8 index);                   // a text element with text is measured again
void interactive(std::string_view tag);
void scrolls(std::string_view tag); // creates the tag's scroll state on first use

// Finishes the current element: paddings and gaps into its width, its width into the parent's.
void close();

// Lays out, records and draws the tree declared since the last draw; with nothing declared, the
// previous root is drawn again as it was. Draws onto the current render target.
void draw(LayoutContext& layout = LAYN);

// ---------------------------------------------------------------------------------------------
// Passes, in the order draw runs them
// ---------------------------------------------------------------------------------------------

// Layout steps of draw without the drawing: widths, wrapping, heights, the floating root's
// clamp, positions, scroll into view, the interactive cache. draw() calls it.
void layout_tree(LayoutContext& layout);

void grow_and_shrink_widths(Element& element);
void wrap_text(LayoutContext& layout, Element& element);
void fit_heights(Element& element);
void grow_and_shrink_heights(Element& element);
void calculate_positions(LayoutContext& layout, Element& element);
void scroll_to_requester(LayoutContext& layout);
void cache_elements(LayoutContext& layout, Element& element);
void draw_elements(LayoutContext& layout, Element& element);
void reset_font_alignments(RenderContext& render);

// ---------------------------------------------------------------------------------------------
// Interaction
// ---------------------------------------------------------------------------------------------

void update_mouse(LayoutContext& layout, i32 x, i32 y, ButtonState left, ButtonState right,
                  i64 wheel);
void controller_navigation(LayoutContext& layout, ButtonState up, ButtonState down,
                           ButtonState left, ButtonState right, ButtonState accept);

// LAYN's active_tag when the interaction is INTERACTION_PRESSED, otherwise empty. The view
// points into LAYN.active_tag: copy it before the next input step if it must outlive the frame.
std::string_view get_pressed(Interaction interaction);

// The element with exactly this tag (tags are compared whole, never as a prefix or a part):
// hovered (the pointer arrived or rests on it), pressed at this step, or engaged (hovering,
// pressed or held: the one a menu shows as chosen).
bool tag_hovered(const LayoutContext& layout, std::string_view tag);
bool tag_pressed(const LayoutContext& layout, std::string_view tag);
bool tag_engaged(const LayoutContext& layout, std::string_view tag);
// The interaction states behind tag_engaged, for callers that match tags their own way.
inline bool is_engaged(Interaction interaction) {
    return interaction == INTERACTION_HOVERING || interaction == INTERACTION_PRESSED ||
           interaction == INTERACTION_HELD;
}

// Of LAYN.current, while declaring: hover began or hovering; pressed or held; held.
bool hovered();
bool pressed_down();
bool down();

void set_interaction(LayoutContext& layout, const InteractiveRecord& record);
// No active element, INTERACTION_NONE, and the interactive cache emptied; the next update_mouse
// looks under the pointer even if it has not moved.
void clear_interaction(LayoutContext& layout);
// Step 3 of a frame's input: the records of the last layout have been used.
void clear_interactive_cache(LayoutContext& layout);
// The tag's scroll offset back to 0; nothing when the tag has no scroll state (LAYN).
void reset_scroll(std::string_view tag);

// ---------------------------------------------------------------------------------------------
// Widgets
// ---------------------------------------------------------------------------------------------

// 16 x 16, default tag "_CHECKBOX_<index>"; value 0 empty, anything else ticked.
void checkbox();
// 116 x 16, default tag "_SLIDER_<index>"; value 0 to 100.
void slider();
// 116 x 16, default tag "_MULTICHOICE_<index>"; the label is set with content(string).
void multichoice();
// A prompt for the key or button of a binding in a prompt style; no tag.
void control(const ActionBinding& binding, ControllerStyle style);

// Knob offset on the slider track for a value (29 gives 28, 58 gives 57: double rounding).
i32 slider_knob_offset(i64 value);
// Element width of a control prompt: it follows the scancode, not the keyboard layout.
i32 control_width(const ActionBinding& binding, ControllerStyle style);
// Source rectangle on sheet_controls; `key` is the key code of the binding's scancode under the
// current keyboard layout (only read for the keyboard style).
Rect control_source_rect(const ActionBinding& binding, ControllerStyle style, SDL_Keycode key);

void draw_checkbox(LayoutContext& layout, const Element& element);
void draw_slider(LayoutContext& layout, const Element& element);
void draw_multichoice(LayoutContext& layout, const Element& element);
void draw_control(LayoutContext& layout, const Element& element);

} // namespace vask
