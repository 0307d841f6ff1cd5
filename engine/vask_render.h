// vask_render: the render context and everything that draws.
//
//   Canvas      window, renderer, the screen and game canvases, presentation, cursor, window
//               size, scale, fullscreen and mouse warping.
//   Sprites     the three sheets, sprites drawn centred, rotated, flipped, resized and tinted,
//               the rainbow tint cycle.
//   Animations  the animation definitions file, sprite pools, playback.
//   Text        the five fonts, the text cache, drawing and measuring.
//   Nine-patch  stretched frames.
//   Particles   a fixed pool of 2048 animated, drifting pictures.
//
// Depends on vask_shared (the SDL table) and vask_log (fatal reports).
#pragma once

#include "vask_sdl.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

// ---------------------------------------------------------------------------------------------
// Value types
// ---------------------------------------------------------------------------------------------

namespace vask {

struct Color {
    u8 r, g, b, a;
};

struct Rect {
    i32 x, y, w, h;
};

// A Rect is laid out as SDL's own rectangle, so SDL reads it in place.
static_assert(sizeof(Rect) == sizeof(SDL_Rect) && offsetof(Rect, w) == offsetof(SDL_Rect, w));
inline const SDL_Rect* sdl_rect(const Rect& rect) {
    return reinterpret_cast<const SDL_Rect*>(&rect);
}

struct Vec2f {
    f32 x, y;
};

struct Vec2i {
    i32 x, y;
};

inline constexpr Color CWHITE{255, 255, 255, 255};
inline constexpr Color CBLACK{0, 0, 0, 255};

// Colour swatches of the controls sheet, stretched over layout backgrounds.
inline constexpr Rect RBLACK{16, 0, 16, 16};
inline constexpr Rect REMPTY{32, 0, 16, 16};
inline constexpr Rect RGREY{48, 0, 16, 16};

inline constexpr int RAINBOW_COLOR_COUNT = 10;
extern const Color RAINBOW_COLORS[RAINBOW_COLOR_COUNT];

inline constexpr int CANVAS_WIDTH = 480;
inline constexpr int CANVAS_HEIGHT = 272;
inline constexpr int CANVAS_SLOT_COUNT = 4;
// Render targets share the sheets' own pixel layout: SDL's software renderer then blends
// without converting every pixel (about eight times faster), and the picture is the same.
inline constexpr Uint32 CANVAS_PIXEL_FORMAT = SDL_PIXELFORMAT_ARGB8888;
inline constexpr int FONT_COUNT = 5;
inline constexpr int SPRITE_POOL_COUNT = 5;
inline constexpr int SPRITE_POOL_CAPACITY = 256;
inline constexpr int PARTICLE_CAPACITY = 2048;

// ---------------------------------------------------------------------------------------------
// Animations and sprites
// ---------------------------------------------------------------------------------------------

enum AnimationFlag : u8 {
    ANIMATION_PLAYING = 1,
    ANIMATION_ANIMATED = 2,
    ANIMATION_LOOPING = 4,
    ANIMATION_BOUNCING = 8,
};

// One animation description: a run of equally sized frames on the main sheet.
struct AnimationInfo {
    u16 first;    // first frame number (0 for everything read from the file)
    u16 last;     // first + count - 1
    u16 current;  // frame shown now
    u8 count;     // number of frames
    i8 step;      // +1 forwards, -1 backwards; flipped by bouncing
    f32 timer;    // seconds since the last frame change
    f32 duration; // seconds for the whole run of count frames
    u8 flags;     // AnimationFlag bits
    u16 width;    // custom frame size when width and height are both non-zero
    u16 height;
    i16 x; // top-left corner of frame 0, for custom frame sizes
    i16 y;
};

struct Sprite {
    Rect src;                // current frame on the main sheet
    Rect dst;                // where it lands; x, y set by each draw, w, h by its animation
    bool in_use;             // handed out by its pool
    AnimationInfo animation; // its own copy, so sprites of one description play independently
    Sprite* next;            // next free sprite of the pool
};

struct SpritePool {
    Sprite* free; // first free sprite, null when all are handed out
    i64 used;     // sprites handed out; they are sprites[0 .. used - 1]
    Sprite sprites[SPRITE_POOL_CAPACITY];
};

// Names to descriptions, filled once at start-up and then only read, so pointers into it stay
// valid. Transparent hashing lets the frame path look names up without building strings.
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
using AnimationTable = std::unordered_map<std::string, AnimationInfo, StringHash, std::equal_to<>>;

// The line of each animation's ":name" line (the last one, for a name given twice): reports
// of a frame that falls outside its sheet point the modder there.
using AnimationLines = std::unordered_map<std::string, int, StringHash, std::equal_to<>>;

// Why the animation definitions did not parse: the line (1-based) and what was wrong.
struct AnimationParseError {
    int line;
    std::string message;
};

// ---------------------------------------------------------------------------------------------
// Text and particles
// ---------------------------------------------------------------------------------------------

struct CachedText {
    SDL_Texture* texture;
    Rect rect; // {0, 0, w, h}: the size of the rendered image
};
using TextCache = std::unordered_map<std::string, CachedText, StringHash, std::equal_to<>>;

// A piece of the main sheet drawn in the rainbow's colour, and where the tinted sheet holds it.
struct TintedPiece {
    Rect src;
    Vec2i at;
    bool made; // copied onto the tinted sheet (between frames), so drawn from there
};
inline constexpr int TINTED_PIECE_CAPACITY = 32;
inline constexpr int TINTED_SHEET_SIZE = 256;

struct Particle {
    Rect src;       // current frame on the main sheet
    Rect dst;       // the frame centred on position
    Vec2f position; // centre, canvas pixels
    Vec2f velocity; // pixels per second
    bool in_use;
    AnimationInfo animation; // the particle's own copy
    Particle* next;          // next free particle while in the free list
};

// ---------------------------------------------------------------------------------------------
// The render context
// ---------------------------------------------------------------------------------------------

struct RenderContext {
    // Canvas and window
    SDL_Window* window;
    i64 window_width, window_height; // size last requested, 480 x 272 at creation
    i64 canvas_width, canvas_height; // the game canvas: 480 x 272
    i64 window_scale;                // windowed magnification, also used for mouse warping
    i64 fullscreen_scale;            // largest whole scale fitting the desktop, at least 1
    bool fullscreen;
    SDL_Renderer* renderer;
    SDL_Texture* canvases[CANVAS_SLOT_COUNT];
    SDL_Texture* target;             // texture of the current target when target_index >= 0
    i64 target_index;                // -1: the window
    i64 screen_width, screen_height; // desktop size read at creation
    i32 letterbox_x, letterbox_y;    // game canvas position on the desktop, desktop pixels
    bool redraw;   // the window may have lost its picture: the next frame is drawn whatever it is
    bool clipping; // straight copies show only what falls inside `clip` (push_clip)
    Rect clip;
    f32 next_change; // seconds until a sprite drawn this frame shows its next picture (or +inf)

    // Sprite sheets
    SDL_Texture* sheet_main;
    SDL_Texture* sheet_main_vflip;   // the main sheet upside down, for flipped sprites
    SDL_Texture* sheet_vflip_of;     // the sheet it mirrors: another sheet in its place has none
    SDL_Texture* sheet_main_stretch; // the main sheet again, kept for stretched copies only
    SDL_Texture* sheet_stretch_of;
    i32 sheet_main_height;
    SDL_Texture* sheet_controls;
    SDL_Texture* sheet_controls_stretch; // the controls sheet again, for stretched copies only
    SDL_Texture* sheet_controls_stretch_of;
    // The pieces of the main sheet drawn in the rainbow's colour, again, on a small sheet only
    // ever drawn tinted (software renderer only: copy_tinted_from_sheet).
    SDL_Texture* sheet_tinted;
    SDL_Texture* sheet_tinted_of;
    TintedPiece tinted_pieces[TINTED_PIECE_CAPACITY];
    i32 tinted_count;
    bool tinted_waiting;                                // pieces not yet made
    i32 tinted_shelf_x, tinted_shelf_y, tinted_shelf_h; // where the next piece goes
    SDL_Texture* sheet_dialog;
    u8 rainbow_index;
    f32 rainbow_timer;

    // Animations and sprite pools
    AnimationTable animations;
    AnimationLines animation_lines; // where each animation starts in the file
    std::string animations_path;    // the file they were read from, for reports
    i64 sprite_pool_count;
    SpritePool sprite_pools[SPRITE_POOL_COUNT];

    // Fonts and text
    u8 font;
    Color text_color;
    i64 font_size; // 16 from creation on; part of the cache key
    u8 alignment;  // 0 left, 1 center, 2 right
    TextCache text_cache;
    TTF_Font* fonts[FONT_COUNT];
    i32 font_count;
    std::string key_buffer;  // reused for cache keys, so a cache hit allocates nothing
    std::string text_buffer; // reused for the zero-terminated copy a cache miss renders

    // Particles
    Particle* particle_free;
    i64 particle_count;
    Particle particles[PARTICLE_CAPACITY];
};

// ---------------------------------------------------------------------------------------------
// Canvas, presentation, window
// ---------------------------------------------------------------------------------------------

// SDL_Init, TTF_Init, window, renderer, desktop scale, fonts, blend mode, sheets, animation
// definitions, in that order; each failure is fatal with its message.
void init_vaskrender(RenderContext& context, const char* title);
// The three steps of init_vaskrender: SDL, TTF, the hidden window and the desktop's scale and
// letterbox; the renderer, with vertical sync or without (init_vaskrender asks for it); then
// the fonts, blend mode, sheets and animation definitions.
void open_vaskrender_window(RenderContext& context, const char* title);
void create_vaskrender_renderer(RenderContext& context, bool vsync);
void load_vaskrender_assets(RenderContext& context);

// Fonts, TTF_Quit, the text cache, the sheets, the canvases, renderer, window.
void quit_vaskrender(RenderContext& context);

// A render-target canvas in the first free slot; its index, or -1 when all four are taken.
i64 add_canvas(RenderContext& context, i64 width, i64 height);

// Makes a slot the render target; a negative index selects the window; an empty slot is ignored.
void set_canvas(RenderContext& context, i64 index);

void clear(RenderContext& context);
void set_color(RenderContext& context, Color color);

// Magnifies canvas `index` into the window on black (letterboxed with rounded corners in
// fullscreen). Leaves target and draw colour as they were. Does not present.
void present_canvas(RenderContext& context, i64 index);

// Frames. From begin_frame_calls to end_frame_calls every drawing call through the SDL table is
// held back; end_frame_calls hands them to SDL unless they repeat the previous frame's calls
// from the same state, and says whether the frame was drawn (and so must be presented). Held in
// fixed lists: a frame with more calls or textures is drawn as it comes.
inline constexpr int FRAME_CALL_CAPACITY = 4096;
inline constexpr int FRAME_TEXTURE_CAPACITY = 256;
void begin_frame_calls(RenderContext& context);
bool end_frame_calls(RenderContext& context);
// The next frame is drawn and presented even if it repeats the last one: the window was shown,
// exposed, resized or its renderer reset, or a texture changed.
void redraw_next_frame(RenderContext& context);

// Draws the cursor with its hot spot (8, 8) at canvas (x, y); in a window only while the mouse
// is over it, unless the pointer is steered by keys or a pad (`steered`), which moves it
// wherever the mouse rests.
void draw_cursor(RenderContext& context, Sprite* sprite, i32 x, i32 y, bool steered = false);

// Vertical sync on or off, in every renderer that presents the game's frames (see the .cpp).
void set_render_vsync(RenderContext& context, bool on);

void set_window_size(RenderContext& context, i64 width, i64 height);
// Shows the window made hidden at start-up, once its size and mode are set.
void show_window(RenderContext& context);
void set_window_scale(RenderContext& context, i64 scale);
void make_fullscreen(RenderContext& context);
void make_windowed(RenderContext& context);
// Warps the mouse to a canvas pixel.
void set_mouse_position(RenderContext& context, i32 x, i32 y);

// The windowed magnification a window-scale choice gives on this desktop (choice 0 is "1x
// scale"): the choice when the desktop fits it, 1 when it does not, the largest that fits for a
// choice below 0. Never below 1.
i64 window_scale_for(const RenderContext& context, i64 choice);

// The pointer between the window and the game canvas, both ways: the window's scale, or in
// fullscreen the fullscreen scale and the letterbox. A window pixel on the bar left of or above
// the picture maps to a negative canvas pixel.
Vec2i window_to_canvas(const RenderContext& context, i32 x, i32 y);
Vec2i canvas_to_window(const RenderContext& context, i32 x, i32 y);

// The largest whole scale at which the canvas fits both the desktop's width and its height,
// never below 1.
i64 fullscreen_scale_for(i64 desktop_width, i64 desktop_height);

// Where a canvas magnified by `scale` sits centred on the desktop, in canvas pixels (truncated
// toward zero; negative when the picture overflows the desktop).
Vec2i letterbox_offset_for(i64 scale, i64 desktop_width, i64 desktop_height, i64 canvas_width,
                           i64 canvas_height);

// ---------------------------------------------------------------------------------------------
// Sprites
// ---------------------------------------------------------------------------------------------

// Loads an image through check_file_path into a texture; fatal when it does not load.
SDL_Texture* create_texture(RenderContext& context, std::string_view path);

// Centred on (x, y), rotated clockwise by angle degrees about its centre.
void draw_sprite(RenderContext& context, Sprite* sprite, i32 x, i32 y, f64 angle = 0.0);
void draw_vflip_sprite(RenderContext& context, Sprite* sprite, i32 x, i32 y, f64 angle = 0.0);
// A piece of the main sheet. Unrotated copies go through SDL's plain copy, same-size vertical
// flips through the upside-down sheet and stretched copies through a sheet of their own: SDL's
// software renderer makes a scratch surface for every rotated or flipped copy, and rebuilds a
// sheet's blit map (an allocation) each time it switches between stretched and plain copies of
// it. Same picture.
void copy_from_sheet(RenderContext& context, const Rect& src, const Rect& dst, f64 angle,
                     SDL_RendererFlip flip);
// SDL's own software renderer (the one the twins and the clip are for).
bool is_software_renderer(const RenderContext& context);
// On the software renderer scrolling lists are cut to their box by the game itself, not drawn
// on a canvas of their own: there every switch of target rebuilds the blit map of each sheet
// drawn on both sides (an allocation each), and a stretched copy that crosses its target's edge
// is scaled through a scratch surface. While a clip is set, a straight copy wholly outside it is
// skipped, one wholly inside goes to SDL as it is, and one across its edge is cut into pieces
// that each show whole source pixels, picked the way SDL's software scaling picks them for the
// whole copy: the same picture as the uncut copy cut afterwards. A GPU's sampler follows no
// rule the game could repeat to the pixel, so there lists keep their own canvas.
struct ClipState {
    bool clipping;
    Rect clip;
};
// Cuts later copies to `box` as well as to the clip already set; returns that one for pop_clip.
ClipState push_clip(RenderContext& context, const Rect& box);
void pop_clip(RenderContext& context, const ClipState& outer);
// The source pixel SDL's nearest-pixel scaling shows at destination pixel `j` of a copy
// `source_length` pixels long stretched to `destination_length` (16.16 fixed point, from the
// middle of the first pixel).
inline i32 scaled_source_index(i32 source_length, i32 destination_length, i32 j) {
    u32 step = (u32(source_length) << 16) / u32(destination_length);
    return i32((step / 2 + u32(j) * step) >> 16);
}
// Calls draw(src, dst) once per piece of the copy of `src` into `dst` that the clip shows.
template <typename Draw>
void for_each_clipped_piece(const RenderContext& context, const Rect& src, const Rect& dst,
                            Draw&& draw) {
    if (!context.clipping) {
        draw(src, dst);
        return;
    }
    const Rect& c = context.clip;
    i32 x0 = std::max(c.x, dst.x) - dst.x, x1 = std::min(c.x + c.w, dst.x + dst.w) - dst.x;
    i32 y0 = std::max(c.y, dst.y) - dst.y, y1 = std::min(c.y + c.h, dst.y + dst.h) - dst.y;
    if (x0 >= x1 || y0 >= y1) return;
    if (x0 == 0 && y0 == 0 && x1 == dst.w && y1 == dst.h) {
        draw(src, dst);
        return;
    }
    // One axis at a time: an unscaled axis is cut as it is; a scaled one into runs of
    // destination pixels that show the same source pixel, each a copy of that one pixel.
    struct Run {
        i32 src, src_len, dst_len;
    };
    auto run_at = [](i32 src_start, i32 src_len, i32 dst_len, i32 j, i32 end) {
        if (src_len == dst_len) return Run{src_start + j, end - j, end - j};
        i32 index = scaled_source_index(src_len, dst_len, j);
        i32 k = j + 1;
        while (k < end && scaled_source_index(src_len, dst_len, k) == index) ++k;
        return Run{src_start + index, 1, k - j};
    };
    for (i32 y = y0; y < y1;) {
        Run row = run_at(src.y, src.h, dst.h, y, y1);
        for (i32 x = x0; x < x1;) {
            Run column = run_at(src.x, src.w, dst.w, x, x1);
            draw(Rect{column.src, row.src, column.src_len, row.src_len},
                 Rect{dst.x + x, dst.y + y, column.dst_len, row.dst_len});
            x += column.dst_len;
        }
        y += row.dst_len;
    }
}
// A piece of the controls sheet, cut to the clip; stretched pieces through its twin, as the main
// sheet's.
void copy_from_controls(RenderContext& context, const Rect& src, const Rect& dst);
// A piece of the main sheet in colour `color`, cut to the clip. On the software renderer a
// piece drawn tinted among untinted copies of the sheet made SDL rebuild the sheet's blit map at
// each change (an allocation each): so the first time a piece is drawn tinted it is drawn from
// the sheet as before and noted, and from the next frame on it comes from a small sheet of its
// own that is only ever drawn tinted. White is no tint, and comes from the sheet itself.
void copy_tinted_from_sheet(RenderContext& context, const Rect& src, const Rect& dst, Color color);
// Copies the noted pieces onto the tinted sheet. Between frames (update_animations): a switch of
// SDL's target there disturbs no call the frame recorder holds.
void make_tinted_pieces(RenderContext& context);
// A straight copy of any texture, cut to the clip.
void copy_clipped(RenderContext& context, SDL_Texture* texture, const Rect& src, const Rect& dst);
// Stretched into {x, y, w, h} (top-left corner given).
void draw_resized_sprite(RenderContext& context, Sprite* sprite, i32 x, i32 y, i32 w, i32 h);
void draw_resized_vflip_sprite(RenderContext& context, Sprite* sprite, i32 x, i32 y, i32 w, i32 h);
// A drawn sprite's animation brings its next picture this many seconds from now: the frame's
// earliest is kept in next_change (reset by begin_frame_calls), so an idle screen can sleep
// until then. The rainbow's next step counts the same way for what is drawn in its colour.
void note_sprite_drawn(RenderContext& context, const Sprite* sprite);
void note_rainbow_drawn(RenderContext& context);
// Tints every later draw from the main sheet; (255, 255, 255) restores.
void set_sprite_color(RenderContext& context, u8 r, u8 g, u8 b);

inline Color rainbow_color(const RenderContext& context) {
    return RAINBOW_COLORS[context.rainbow_index];
}

// ---------------------------------------------------------------------------------------------
// Animations
// ---------------------------------------------------------------------------------------------

// Parses the animation definitions text into `table` (emptied first). On a malformed number, a
// property line before the first animation line or a value outside its field's range it returns
// false and fills `error`; it never reads out of bounds, whatever the bytes.
// A "count" beyond 0..255, a "width" or "height" beyond 0..65535 and an "x" or "y" beyond
// -32768..32767 is such a value: its field could not hold it. `lines`, when given, receives
// where each animation starts.
bool parse_animations(std::string_view text, AnimationTable& table, AnimationParseError& error,
                      AnimationLines* lines = nullptr);

// Reads the file (through check_file_path) into context.animations; a parse error is fatal and
// names the file, the line and the offending text.
void parse_animations_file(RenderContext& context, std::string_view path);

// Ends the program with a report naming the animations file when one of `names` is not in
// it: a sprite the game needs would otherwise be invisible for the whole run.
void require_animations(RenderContext& context, const char* const* names, int count);

// The stored description, or null when no animation has that name.
const AnimationInfo* get_animation_info(RenderContext& context, std::string_view name);

// A fresh pool, or null when five exist.
SpritePool* add_sprite_pool(RenderContext& context);

// A sprite playing a copy of info, or null when info is null or the pool is full.
Sprite* add_animation(SpritePool* pool, const AnimationInfo* info);

// Steps the rainbow and every playing sprite of every pool by dt seconds.
void update_animations(RenderContext& context, f64 dt);

// Advances one animation by dt; returns false when a non-looping animation ran past its end
// (the caller decides whether it stops or disappears). Shared by sprites and particles.
bool step_animation(AnimationInfo& animation, f32 dt, bool* frame_changed);

// The source rectangle of the animation's current frame.
Rect animation_frame_rect(const AnimationInfo& animation);

// ---------------------------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------------------------

// Opens a font whose point size is written in its file name (name_size.ttf).
void load_font(RenderContext& context, std::string_view path);
void set_font(RenderContext& context, u8 index);
void set_font_color(RenderContext& context, Color color);
// Sets the wrapped-line alignment of the current font (so set the font first).
void set_font_alignment(RenderContext& context, u8 alignment);
// Draws text with its top-left corner at (x, y), wrapped at `wrap` pixels (0: line feeds only).
void text(RenderContext& context, std::string_view string, i32 x, i32 y, i32 wrap);
i32 get_text_width(RenderContext& context, std::string_view string);
i32 get_text_height(RenderContext& context, std::string_view string, i32 wrap);
bool generate_text_cache(RenderContext& context, std::string_view string, i32 wrap);
void clear_text_cache(RenderContext& context);

// ---------------------------------------------------------------------------------------------
// Nine-patch frames and particles
// ---------------------------------------------------------------------------------------------

void draw_ninepatch(RenderContext& context, Sprite* sprite, i32 x, i32 y, i32 w, i32 h);

void init_particles(RenderContext& context);
void clear_particles(RenderContext& context);
void add_particle(RenderContext& context, const AnimationInfo* info, Vec2f position,
                  Vec2f velocity);
void update_particles(RenderContext& context, f64 dt);
void draw_particles(RenderContext& context);

} // namespace vask
