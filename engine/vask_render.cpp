// vask_render: the render context, canvases and presentation, sprites, the animation
// definitions and their playback.
//
// Sections: Creation and release | Canvases and presentation | Window control | Sprites |
// Animation definitions | Pools and playback.
// Text lives in vask_render_text.cpp, nine-patch frames and particles in
// vask_render_particles.cpp.
#include "vask_render.h"

#include "vask_log.h"
#include "vask_platform.h"
#include "vask_text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vask {

const Color RAINBOW_COLORS[RAINBOW_COLOR_COUNT] = {
    {255, 240, 137, 255}, {248, 197, 58, 255},  {239, 136, 101, 255}, {205, 39, 44, 255},
    {144, 82, 188, 255},  {212, 128, 187, 255}, {66, 191, 232, 255},  {89, 207, 147, 255},
    {196, 241, 41, 255},  {255, 255, 255, 255},
};

namespace {

constexpr const char* FONT_PATHS[FONT_COUNT] = {
    "assets/brel_round_5.ttf", "assets/brel_tall_6.ttf",   "assets/brel_outline_16.ttf",
    "assets/brel_led_16.ttf",  "assets/brel_space_16.ttf",
};

// Fullscreen corner pieces on the controls sheet, in the order top-left, top-right,
// bottom-left, bottom-right.
constexpr Rect CORNER_SOURCES[4] = {
    {96, 96, 5, 5}, {107, 96, 5, 5}, {96, 107, 5, 5}, {107, 107, 5, 5}};
constexpr int CORNER_SIZE = 5;

constexpr f32 RAINBOW_STEP_SECONDS = 0.05f;
constexpr int GRID_CELL = 64;
constexpr int GRID_COLUMNS = 64;

// Back to the state of a freshly zero-filled record. The containers are emptied rather than
// rebuilt so their storage (and the key buffers' capacity) is kept.
void reset_context(RenderContext& context) {
    context.window = nullptr;
    context.window_width = context.window_height = 0;
    context.canvas_width = context.canvas_height = 0;
    context.window_scale = 0;
    context.fullscreen_scale = 0;
    context.fullscreen = false;
    context.renderer = nullptr;
    std::fill(std::begin(context.canvases), std::end(context.canvases), nullptr);
    context.target = nullptr;
    context.target_index = 0;
    context.screen_width = context.screen_height = 0;
    context.letterbox_x = context.letterbox_y = 0;
    context.redraw = true;
    context.clipping = false;
    context.clip = Rect{0, 0, 0, 0};

    context.sheet_main = context.sheet_controls = context.sheet_dialog = nullptr;
    context.sheet_main_vflip = context.sheet_vflip_of = nullptr;
    context.sheet_main_stretch = context.sheet_stretch_of = nullptr;
    context.sheet_controls_stretch = context.sheet_controls_stretch_of = nullptr;
    context.sheet_tinted = context.sheet_tinted_of = nullptr;
    context.tinted_count = 0;
    context.tinted_waiting = false;
    context.tinted_shelf_x = context.tinted_shelf_y = context.tinted_shelf_h = 0;
    context.sheet_main_height = 0;
    context.rainbow_index = 0;
    context.rainbow_timer = 0.0f;

    context.animations.clear();
    context.sprite_pool_count = 0;
    for (SpritePool& pool : context.sprite_pools) pool = SpritePool{};

    context.font = 0;
    context.text_color = Color{};
    context.font_size = 0;
    context.alignment = 0;
    context.text_cache.clear();
    std::fill(std::begin(context.fonts), std::end(context.fonts), nullptr);
    context.font_count = 0;
    context.key_buffer.clear();
    context.text_buffer.clear();

    context.particle_free = nullptr;
    context.particle_count = 0;
    std::fill(std::begin(context.particles), std::end(context.particles), Particle{});
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Creation and release
// ---------------------------------------------------------------------------------------------

// The main sheet and its upside-down twin, from one decoded picture.
i64 fullscreen_scale_for(i64 desktop_width, i64 desktop_height) {
    // Both sides must fit: a narrow desktop (5:4, 4:3, portrait) is limited by its width.
    i64 scale = std::min(desktop_width / CANVAS_WIDTH, desktop_height / CANVAS_HEIGHT);
    // A desktop smaller than the canvas still shows the game, cropped, rather than nothing.
    return scale < 1 ? 1 : scale;
}

Vec2i letterbox_offset_for(i64 scale, i64 desktop_width, i64 desktop_height, i64 canvas_width,
                           i64 canvas_height) {
    // In desktop pixels, not canvas pixels: whole canvas pixels left the picture up to a canvas
    // pixel off centre (bars of 78 and 82 pixels on 1600 x 1200).
    return Vec2i{i32((desktop_width - scale * canvas_width) / 2),
                 i32((desktop_height - scale * canvas_height) / 2)};
}

namespace {

// No sheet of the game comes near this; a picture beyond it would take gigabytes to decode or
// exceed what a renderer can hold, so its header alone is enough to refuse it.
constexpr u32 SHEET_SIDE_LIMIT = 8192;

// What the first bytes of a sheet say about it.
enum class SheetHeader { png, other, unreadable };

// The width and height a PNG's header claims, when the file starts like a PNG.
SheetHeader png_header_size(const std::string& path, u32& width, u32& height, std::string& reason) {
    unsigned char header[24];
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        reason = std::strerror(errno);
        return SheetHeader::unreadable;
    }
    size_t n = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    static constexpr unsigned char SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (n < sizeof header || std::memcmp(header, SIGNATURE, 8) != 0 ||
        std::memcmp(header + 12, "IHDR", 4) != 0)
        return SheetHeader::other;
    auto word = [&](int at) {
        return u32(header[at]) << 24 | u32(header[at + 1]) << 16 | u32(header[at + 2]) << 8 |
               u32(header[at + 3]);
    };
    width = word(16);
    height = word(20);
    return SheetHeader::png;
}

// The picture of a sheet, refused with the file's name and the reason when it cannot be one.
// Only a PNG is decoded: SDL_image would also take a BMP, a JPEG, a GIF or a TGA under the
// name, and each states its size in its own way (a TGA's is in no fixed place a check could
// trust), so a picture of 30000 x 30000 would be decoded into gigabytes before any check.
SDL_Surface* load_sheet_surface(std::string_view path, std::string& resolved) {
    resolved = check_file_path(path);
    u32 claimed_w = 0, claimed_h = 0;
    std::string reason;
    SheetHeader header = png_header_size(resolved, claimed_w, claimed_h, reason);
    if (header == SheetHeader::unreadable)
        log_error("Couldn't create surface for", resolved, ":", reason);
    if (header == SheetHeader::other)
        log_error("Couldn't create surface for", resolved, ": not a PNG picture");
    if (claimed_w > SHEET_SIDE_LIMIT || claimed_h > SHEET_SIDE_LIMIT) {
        std::string size = std::to_string(claimed_w) + " x " + std::to_string(claimed_h);
        std::string limit = std::to_string(SHEET_SIDE_LIMIT);
        log_error("Couldn't create surface for", resolved, ": the picture claims", size,
                  "pixels, more than", limit, "x", limit);
    }
    SDL_Surface* surface = sdl.IMG_Load(resolved.c_str());
    if (!surface) log_error("Couldn't create surface for", resolved, ":", sdl.SDL_GetError());
    return surface;
}

SDL_Texture* load_sheet(RenderContext& context, std::string_view path, i32& width, i32& height) {
    std::string resolved;
    SDL_Surface* surface = load_sheet_surface(path, resolved);
    width = surface->w;
    height = surface->h;
    SDL_Texture* texture = sdl.SDL_CreateTextureFromSurface(context.renderer, surface);
    if (!texture) log_error("Couldn't create texture for", resolved, ":", sdl.SDL_GetError());
    sdl.SDL_FreeSurface(surface);
    return texture;
}

// The sheet again, pixel for pixel, for its stretched copies alone; null when SDL cannot make it
// (the sheet's stretched copies then come from the sheet itself: same picture).
SDL_Texture* make_stretch_twin(RenderContext& context, SDL_Texture* sheet, i32 width, i32 height) {
    SDL_Texture* twin = sdl.SDL_CreateTexture(context.renderer, CANVAS_PIXEL_FORMAT,
                                              SDL_TEXTUREACCESS_TARGET, width, height);
    if (!twin) return nullptr;
    SDL_Texture* target = sdl.SDL_GetRenderTarget(context.renderer);
    sdl.SDL_SetRenderTarget(context.renderer, twin);
    sdl.SDL_SetTextureBlendMode(sheet, SDL_BLENDMODE_NONE);
    sdl.SDL_RenderCopy(context.renderer, sheet, nullptr, nullptr);
    sdl.SDL_SetTextureBlendMode(sheet, SDL_BLENDMODE_BLEND);
    sdl.SDL_SetRenderTarget(context.renderer, target);
    sdl.SDL_SetTextureBlendMode(twin, SDL_BLENDMODE_BLEND);
    return twin;
}

// The main sheet and its two twins: stretched copies and same-size vertical flips come from
// them, so SDL's software renderer never rebuilds its blit map between plain and odd copies.
void load_main_sheet(RenderContext& context, std::string_view path, i32& width, i32& height) {
    std::string resolved;
    SDL_Surface* surface = load_sheet_surface(path, resolved);
    width = surface->w;
    height = surface->h;
    context.sheet_main = sdl.SDL_CreateTextureFromSurface(context.renderer, surface);
    if (!context.sheet_main)
        log_error("Couldn't create texture for", resolved, ":", sdl.SDL_GetError());
    context.sheet_main_height = surface->h;
    // Without the twins, stretched and flipped sprites take SDL's own path; same picture. Only
    // SDL's software renderer gains by them (no scratch surface per flipped copy, no blit map
    // rebuilt between plain and stretched copies, so no allocation in a frame); a GPU renderer
    // draws every kind of copy alike and would only hold two more copies of the sheet.
    if (!is_software_renderer(context)) {
        sdl.SDL_FreeSurface(surface);
        return;
    }
    std::string row(size_t(surface->pitch), '\0');
    auto* pixels = static_cast<char*>(surface->pixels);
    for (int top = 0, bottom = surface->h - 1; top < bottom; ++top, --bottom) {
        char* a = pixels + size_t(top) * size_t(surface->pitch);
        char* b = pixels + size_t(bottom) * size_t(surface->pitch);
        std::memcpy(row.data(), a, row.size());
        std::memcpy(a, b, row.size());
        std::memcpy(b, row.data(), row.size());
    }
    context.sheet_main_vflip = sdl.SDL_CreateTextureFromSurface(context.renderer, surface);
    context.sheet_vflip_of = context.sheet_main;
    // The decoded picture goes before the stretch twin is made: that one is copied from the
    // sheet itself, pixel for pixel, so start-up never holds four copies of the sheet at once.
    sdl.SDL_FreeSurface(surface);
    context.sheet_main_stretch = make_stretch_twin(context, context.sheet_main, width, height);
    context.sheet_stretch_of = context.sheet_main;
    context.sheet_tinted =
        sdl.SDL_CreateTexture(context.renderer, CANVAS_PIXEL_FORMAT, SDL_TEXTUREACCESS_TARGET,
                              TINTED_SHEET_SIZE, TINTED_SHEET_SIZE);
    // A new sheet holds none of the pieces noted for the last one.
    context.tinted_count = 0;
    context.tinted_waiting = false;
    context.tinted_shelf_x = context.tinted_shelf_y = context.tinted_shelf_h = 0;
    if (context.sheet_tinted) {
        sdl.SDL_SetTextureBlendMode(context.sheet_tinted, SDL_BLENDMODE_BLEND);
        context.sheet_tinted_of = context.sheet_main;
    }
}

// How far right and down the fixed rectangles of the controls sheet reach: the key captions end
// at x 416, the last pad's button row at y 512.
constexpr Vec2i CONTROLS_SHEET_REACH{416, 512};

[[noreturn]] void sheet_too_small(std::string_view path, i32 width, i32 height, Vec2i reach,
                                  std::string_view user, std::string_view where = {}) {
    std::string have = std::to_string(width) + " x " + std::to_string(height);
    std::string need = std::to_string(reach.x) + " x " + std::to_string(reach.y);
    log_error("Sheet", check_file_path(path), "is", have, "pixels, too small for", user,
              "which reaches", need, where);
}

// Where frame `f` of an animation lies, in plain integers: the 16-bit arithmetic of
// animation_frame_rect would wrap a frame far off the sheet back onto it.
struct FramePlace {
    i64 x, y, w, h;
};
FramePlace frame_place(const AnimationInfo& info, u32 f) {
    if (info.width != 0 && info.height != 0)
        return {i64(info.x) + i64(info.width) * i64(f), info.y, info.width, info.height};
    return {i64(f % GRID_COLUMNS) * GRID_CELL, i64(f / GRID_COLUMNS) * GRID_CELL, GRID_CELL,
            GRID_CELL};
}

// Every frame of every animation must lie on the main sheet, or sprites would show nothing.
// The animation that starts first in the file is reported, with its line.
void check_main_sheet(const RenderContext& context, std::string_view path, i32 width, i32 height) {
    const std::string* worst = nullptr;
    int worst_line = 0;
    FramePlace worst_place{};
    u32 worst_frame = 0;
    for (const auto& [name, info] : context.animations) {
        auto found = context.animation_lines.find(std::string_view(name));
        int line = found == context.animation_lines.end() ? 0 : found->second;
        for (u32 f = info.first; f <= info.last; ++f) {
            FramePlace p = frame_place(info, f);
            bool outside = p.x < 0 || p.y < 0 || p.x + p.w > width || p.y + p.h > height;
            if (!outside) continue;
            if (!worst || line < worst_line) {
                worst = &name;
                worst_line = line;
                worst_place = p;
                worst_frame = f;
            }
            break;
        }
    }
    if (!worst) return;
    std::string where = "(" + context.animations_path + " line " + std::to_string(worst_line) + ")";
    const FramePlace& p = worst_place;
    if (p.x < 0 || p.y < 0) {
        std::string at = "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
        log_error("Bad animation definitions in", context.animations_path,
                  "line " + std::to_string(worst_line) + ": animation", quote_value(*worst),
                  "frame", std::to_string(worst_frame), "starts at", at,
                  "left of or above the sheet", check_file_path(path));
    }
    sheet_too_small(path, width, height, Vec2i{i32(p.x + p.w), i32(p.y + p.h)},
                    "animation " + quote_value(*worst), where);
}

} // namespace

// SDL's drivers that show nothing. When nobody named one, SDL fell back to it for want of a
// display, and the game would run unseen, burning a core until killed.
static bool video_driver_shows_nothing(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy";
}

// True when SDL_VIDEODRIVER (a comma-separated list) names the driver: a test or a server asked
// for it on purpose.
static bool video_driver_requested(std::string_view driver) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    std::string_view list = asked ? asked : "";
    while (!list.empty()) {
        size_t comma = list.find(',');
        std::string_view name = list.substr(0, comma);
        if (name.size() == driver.size() &&
            std::equal(name.begin(), name.end(), driver.begin(),
                       [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
            return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

void init_vaskrender(RenderContext& context, const char* title) {
    open_vaskrender_window(context, title);
    create_vaskrender_renderer(context, true);
    load_vaskrender_assets(context);
}

void open_vaskrender_window(RenderContext& context, const char* title) {
    // Audio is left to the sound module: a driver that cannot start must not stop the game.
    if (sdl.SDL_Init(0xFFFF & ~SDL_INIT_AUDIO) != 0)
        log_error("Couldn't initialize SDL:", sdl.SDL_GetError());
    platform_treat_hangup_as_quit();
    const char* driver = sdl.SDL_GetCurrentVideoDriver();
    if (driver && video_driver_shows_nothing(driver) && !video_driver_requested(driver))
        log_error("No display: SDL found no screen to open a window on and fell back to its",
                  quote_value(driver), "video driver, which shows nothing");
    reset_context(context);
    if (sdl.TTF_Init() != 0) log_error("There was a problem initializing TTF:", sdl.SDL_GetError());

    context.window = sdl.SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          CANVAS_WIDTH, CANVAS_HEIGHT, SDL_WINDOW_HIDDEN);
    if (!context.window) log_error("Couldn't create window:", sdl.SDL_GetError());
    context.window_width = context.canvas_width = CANVAS_WIDTH;
    context.window_height = context.canvas_height = CANVAS_HEIGHT;
    context.window_scale = 1;
    context.fullscreen = false;

    SDL_DisplayMode mode{};
    sdl.SDL_GetDesktopDisplayMode(0, &mode);
    context.fullscreen_scale = fullscreen_scale_for(mode.w, mode.h);
    context.screen_width = mode.w;
    context.screen_height = mode.h;
    Vec2i offset = letterbox_offset_for(context.fullscreen_scale, mode.w, mode.h,
                                        context.canvas_width, context.canvas_height);
    context.letterbox_x = offset.x;
    context.letterbox_y = offset.y;
}

void create_vaskrender_renderer(RenderContext& context, bool vsync) {
    // Made with the player's vertical sync rather than switched to it afterwards: SDL shows the
    // software renderer's picture through a renderer of its own, made once for the window with
    // the vsync this renderer is created with, and a later switch does not reach it.
    const u32 sync = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    context.renderer = sdl.SDL_CreateRenderer(
        context.window, -1, SDL_RENDERER_ACCELERATED | sync | SDL_RENDERER_TARGETTEXTURE);
    // A machine without GPU drivers still has SDL's own software renderer.
    if (!context.renderer)
        context.renderer =
            sdl.SDL_CreateRenderer(context.window, -1, sync | SDL_RENDERER_TARGETTEXTURE);
    if (!context.renderer) log_error("Couldn't create renderer:", sdl.SDL_GetError());

    sdl.SDL_SetRenderTarget(context.renderer, nullptr);
    context.target_index = -1;
}

void load_vaskrender_assets(RenderContext& context) {
    context.font_size = 16;
    for (const char* path : FONT_PATHS) load_font(context, path);
    sdl.SDL_SetRenderDrawBlendMode(context.renderer, SDL_BLENDMODE_BLEND);

    constexpr const char* CONTROLS_SHEET = "assets/sheet_colors_controls.png";
    constexpr const char* MAIN_SHEET = "assets/sheet_main.png";
    i32 w = 0, h = 0;
    context.sheet_controls = load_sheet(context, CONTROLS_SHEET, w, h);
    if (w < CONTROLS_SHEET_REACH.x || h < CONTROLS_SHEET_REACH.y)
        sheet_too_small(CONTROLS_SHEET, w, h, CONTROLS_SHEET_REACH, "the menus' fixed rectangles");
    // The menus stretch the sheet's swatches over their boxes between plain copies of its
    // widgets: the twin spares the software renderer a blit map rebuilt at each change (1 MiB).
    if (is_software_renderer(context)) {
        context.sheet_controls_stretch = make_stretch_twin(context, context.sheet_controls, w, h);
        context.sheet_controls_stretch_of = context.sheet_controls;
    }
    i32 main_w = 0, main_h = 0;
    load_main_sheet(context, MAIN_SHEET, main_w, main_h);
    context.sheet_dialog = load_sheet(context, "assets/sheet_dialog.png", w, h);
    parse_animations_file(context, "assets/animations.qarn");
    check_main_sheet(context, MAIN_SHEET, main_w, main_h);
}

void quit_vaskrender(RenderContext& context) {
    for (TTF_Font*& font : context.fonts) {
        if (font) sdl.TTF_CloseFont(font);
        font = nullptr;
    }
    context.font_count = 0;
    sdl.TTF_Quit();
    clear_text_cache(context);
    for (SDL_Texture** sheet :
         {&context.sheet_main, &context.sheet_main_vflip, &context.sheet_main_stretch,
          &context.sheet_controls, &context.sheet_controls_stretch, &context.sheet_tinted,
          &context.sheet_dialog}) {
        if (*sheet) sdl.SDL_DestroyTexture(*sheet);
        *sheet = nullptr;
    }
    for (SDL_Texture*& canvas : context.canvases) {
        if (canvas) sdl.SDL_DestroyTexture(canvas);
        canvas = nullptr;
    }
    context.target = nullptr;
    context.target_index = -1;
    if (context.renderer) sdl.SDL_DestroyRenderer(context.renderer);
    context.renderer = nullptr;
    if (context.window) sdl.SDL_DestroyWindow(context.window);
    context.window = nullptr;
    // SDL itself goes down last, in shut_down_game, after every subsystem let go of it.
}

// ---------------------------------------------------------------------------------------------
// Canvases and presentation
// ---------------------------------------------------------------------------------------------

i64 add_canvas(RenderContext& context, i64 width, i64 height) {
    for (i64 slot = 0; slot < CANVAS_SLOT_COUNT; ++slot) {
        if (context.canvases[slot]) continue;
        // A failed creation leaves the slot empty; set_canvas and present_canvas skip it.
        redraw_next_frame(context);
        context.canvases[slot] =
            sdl.SDL_CreateTexture(context.renderer, CANVAS_PIXEL_FORMAT, SDL_TEXTUREACCESS_TARGET,
                                  int(width), int(height));
        return slot;
    }
    return -1;
}

void set_canvas(RenderContext& context, i64 index) {
    if (index < 0) {
        context.target_index = -1;
        sdl.SDL_SetRenderTarget(context.renderer, nullptr);
        return;
    }
    if (index >= CANVAS_SLOT_COUNT || !context.canvases[index]) return;
    context.target_index = index;
    context.target = context.canvases[index];
    sdl.SDL_SetRenderTarget(context.renderer, context.target);
}

void clear(RenderContext& context) {
    sdl.SDL_RenderClear(context.renderer);
}

void set_color(RenderContext& context, Color color) {
    sdl.SDL_SetRenderDrawColor(context.renderer, color.r, color.g, color.b, color.a);
}

void present_canvas(RenderContext& context, i64 index) {
    // The game canvas goes straight into the window at its whole-number scale: no desktop-sized
    // intermediate canvas to fill and copy again every frame, and nothing that can fail to be
    // created on a desktop larger than the renderer's largest texture.
    i64 previous_target = context.target_index;
    set_canvas(context, -1);

    Color previous_color{};
    sdl.SDL_GetRenderDrawColor(context.renderer, &previous_color.r, &previous_color.g,
                               &previous_color.b, &previous_color.a);
    set_color(context, CBLACK);

    SDL_Texture* canvas =
        index >= 0 && index < CANVAS_SLOT_COUNT ? context.canvases[index] : nullptr;
    i32 w = i32(context.canvas_width), h = i32(context.canvas_height);
    i32 x = 0, y = 0;
    f32 scale = f32(context.window_scale);
    // Fullscreen, the picture is placed in desktop pixels and magnified by its destination
    // rectangle, so the letterbox can be any number of pixels wide.
    i32 magnified = 1;
    if (context.fullscreen) {
        magnified = i32(std::max<i64>(context.fullscreen_scale, 1));
        scale = 1.0f;
        x = context.letterbox_x;
        y = context.letterbox_y;
    }
    // A window no larger than the magnified canvas is covered by it from its top-left corner:
    // clearing it first would only paint black under the copy.
    int window_w = 0, window_h = 0;
    sdl.SDL_GetWindowSize(context.window, &window_w, &window_h);
    bool covered = canvas && !context.fullscreen && window_w > 0 && window_h > 0 &&
                   i64(window_w) <= context.window_scale * w &&
                   i64(window_h) <= context.window_scale * h;
    if (!covered) clear(context);
    sdl.SDL_RenderSetScale(context.renderer, scale, scale);
    Rect source{0, 0, w, h};
    Rect destination{x, y, w * magnified, h * magnified};
    if (canvas) {
        // Every canvas pixel is opaque (each frame starts from an opaque clear), so blending it
        // onto black gives exactly its own colour: a plain copy shows the same picture cheaper.
        sdl.SDL_SetTextureBlendMode(canvas, SDL_BLENDMODE_NONE);
        sdl.SDL_RenderCopy(context.renderer, canvas, sdl_rect(source), sdl_rect(destination));
        sdl.SDL_SetTextureBlendMode(canvas, SDL_BLENDMODE_BLEND);
    }
    if (context.fullscreen) {
        // Rounded corners soften the picture's edge against the black bars.
        const i32 c = CORNER_SIZE * magnified, right = x + (w - CORNER_SIZE) * magnified,
                  bottom = y + (h - CORNER_SIZE) * magnified;
        const Rect corners[4] = {
            {x, y, c, c}, {right, y, c, c}, {x, bottom, c, c}, {right, bottom, c, c}};
        for (int i = 0; i < 4; ++i)
            sdl.SDL_RenderCopy(context.renderer, context.sheet_controls,
                               sdl_rect(CORNER_SOURCES[i]), sdl_rect(corners[i]));
    }
    sdl.SDL_RenderSetScale(context.renderer, 1.0f, 1.0f);

    set_canvas(context, previous_target);
    set_color(context, previous_color);
}

void draw_cursor(RenderContext& context, Sprite* sprite, i32 x, i32 y, bool steered) {
    if (!context.fullscreen && !steered) {
        int wx = 0, wy = 0, ww = 0, wh = 0, mx = 0, my = 0;
        sdl.SDL_GetWindowPosition(context.window, &wx, &wy);
        sdl.SDL_GetWindowSize(context.window, &ww, &wh);
        sdl.SDL_GetGlobalMouseState(&mx, &my);
        // The edge counts as inside.
        if (mx < wx || mx > wx + ww || my < wy || my > wy + wh) return;
    }
    if (!sprite) return;
    sprite->dst.x = x - 8;
    sprite->dst.y = y - 8;
    copy_from_sheet(context, sprite->src, sprite->dst, 0.0, SDL_FLIP_NONE);
}

// ---------------------------------------------------------------------------------------------
// Window control
// ---------------------------------------------------------------------------------------------

// SDL's software renderer draws into the window's surface, and where the video driver has a
// GPU (X11 with OpenGL) SDL shows that surface through a renderer of its own, made once for
// the window with the vertical sync the first software renderer was created with (the
// player's, create_vaskrender_renderer). A later switch of the software renderer's vsync leaves
// that one as it was: "vsync off" chosen in the menu still presented at the display's rate, and
// the renderer it belongs to lives as long as the window, so re-creating ours would not reach
// it. SDL keeps it under this name, its renderer first (SDL 2's window texture data), so a
// change made while playing reaches it too; a driver without one has nothing else that waits.
constexpr const char* SDL_WINDOW_TEXTURE_DATA = "_SDL_WindowTextureData";

void set_render_vsync(RenderContext& context, bool on) {
    sdl.SDL_RenderSetVSync(context.renderer, on ? 1 : 0);
    SDL_RendererInfo info{};
    if (sdl.SDL_GetRendererInfo(context.renderer, &info) != 0 || !info.name ||
        std::strcmp(info.name, "software") != 0)
        return;
    auto* data =
        static_cast<SDL_Renderer**>(sdl.SDL_GetWindowData(context.window, SDL_WINDOW_TEXTURE_DATA));
    SDL_RendererInfo shown{};
    if (data && *data && *data != context.renderer && sdl.SDL_GetRendererInfo(*data, &shown) == 0)
        sdl.SDL_RenderSetVSync(*data, on ? 1 : 0);
}

void show_window(RenderContext& context) {
    sdl.SDL_ShowWindow(context.window);
}

void set_window_size(RenderContext& context, i64 width, i64 height) {
    if ((width == context.window_width && height == context.window_height) || context.fullscreen)
        return;
    redraw_next_frame(context);
    sdl.SDL_SetWindowSize(context.window, int(width), int(height));
    sdl.SDL_SetWindowPosition(context.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    context.window_width = width;
    context.window_height = height;
}

void set_window_scale(RenderContext& context, i64 scale) {
    redraw_next_frame(context);
    context.window_scale = scale;
    set_window_size(context, scale * context.canvas_width, scale * context.canvas_height);
}

void make_fullscreen(RenderContext& context) {
    redraw_next_frame(context);
    if (sdl.SDL_SetWindowFullscreen(context.window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0)
        context.fullscreen = true;
}

void make_windowed(RenderContext& context) {
    redraw_next_frame(context);
    if (sdl.SDL_SetWindowFullscreen(context.window, 0) == 0) context.fullscreen = false;
}

void set_mouse_position(RenderContext& context, i32 x, i32 y) {
    Vec2i at = canvas_to_window(context, x, y);
    sdl.SDL_WarpMouseInWindow(context.window, at.x, at.y);
}

i64 window_scale_for(const RenderContext& context, i64 choice) {
    i64 full = std::max<i64>(context.fullscreen_scale, 1);
    // Compared before adding one, so no stored value can overflow.
    return choice >= full ? 1 : choice < 0 ? full : choice + 1;
}

namespace {

struct PointerPlace {
    i64 scale;
    i32 x, y; // where the canvas's top-left pixel sits in the window
};

PointerPlace pointer_place(const RenderContext& context) {
    if (context.fullscreen)
        return {std::max<i64>(context.fullscreen_scale, 1), context.letterbox_x,
                context.letterbox_y};
    return {std::max<i64>(context.window_scale, 1), 0, 0};
}

} // namespace

Vec2i window_to_canvas(const RenderContext& context, i32 x, i32 y) {
    PointerPlace place = pointer_place(context);
    // Rounded down, not toward zero: the bar's last pixel is canvas pixel -1, not 0.
    auto to_canvas = [scale = place.scale](i64 p) {
        return i32(p >= 0 ? p / scale : -((-p + scale - 1) / scale));
    };
    return Vec2i{to_canvas(i64(x) - place.x), to_canvas(i64(y) - place.y)};
}

Vec2i canvas_to_window(const RenderContext& context, i32 x, i32 y) {
    PointerPlace place = pointer_place(context);
    return Vec2i{i32(x * place.scale + place.x), i32(y * place.scale + place.y)};
}

// ---------------------------------------------------------------------------------------------
// Sprites
// ---------------------------------------------------------------------------------------------

SDL_Texture* create_texture(RenderContext& context, std::string_view path) {
    redraw_next_frame(context);
    i32 width = 0, height = 0;
    return load_sheet(context, path, width, height);
}

bool is_software_renderer(const RenderContext& context) {
    SDL_RendererInfo info{};
    return context.renderer && sdl.SDL_GetRendererInfo(context.renderer, &info) == 0 && info.name &&
           std::strcmp(info.name, "software") == 0;
}

ClipState push_clip(RenderContext& context, const Rect& box) {
    ClipState outer{context.clipping, context.clip};
    Rect inner = box;
    if (context.clipping) {
        const Rect& c = context.clip;
        i32 x0 = std::max(c.x, box.x), y0 = std::max(c.y, box.y);
        i32 x1 = std::min(c.x + c.w, box.x + box.w), y1 = std::min(c.y + c.h, box.y + box.h);
        inner = Rect{x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
    }
    context.clipping = true;
    context.clip = inner;
    return outer;
}

void pop_clip(RenderContext& context, const ClipState& outer) {
    context.clipping = outer.clipping;
    context.clip = outer.clip;
}

void copy_clipped(RenderContext& context, SDL_Texture* texture, const Rect& src, const Rect& dst) {
    for_each_clipped_piece(context, src, dst, [&](const Rect& s, const Rect& d) {
        sdl.SDL_RenderCopy(context.renderer, texture, sdl_rect(s), sdl_rect(d));
    });
}

// A straight copy from `sheet`, cut to the clip. Its stretched pieces come from `twin` while
// that is the twin of the sheet in place (a test may put another sheet there), tinted as the
// sheet is, whoever tinted it; a piece cut from a stretched copy may be a plain one.
static void copy_with_twin(RenderContext& context, SDL_Texture* sheet, SDL_Texture* twin,
                           SDL_Texture* twin_of, const Rect& src, const Rect& dst) {
    bool has_twin = twin && twin_of == sheet;
    for_each_clipped_piece(context, src, dst, [&](const Rect& s, const Rect& d) {
        bool stretched = s.w != d.w || s.h != d.h;
        if (stretched && has_twin) {
            u8 r = 255, g = 255, b = 255;
            sdl.SDL_GetTextureColorMod(sheet, &r, &g, &b);
            sdl.SDL_SetTextureColorMod(twin, r, g, b);
            sdl.SDL_RenderCopy(context.renderer, twin, sdl_rect(s), sdl_rect(d));
            return;
        }
        sdl.SDL_RenderCopy(context.renderer, sheet, sdl_rect(s), sdl_rect(d));
    });
}

void copy_from_controls(RenderContext& context, const Rect& src, const Rect& dst) {
    copy_with_twin(context, context.sheet_controls, context.sheet_controls_stretch,
                   context.sheet_controls_stretch_of, src, dst);
}

void copy_from_sheet(RenderContext& context, const Rect& src, const Rect& dst, f64 angle,
                     SDL_RendererFlip flip) {
    if (angle == 0.0 && flip == SDL_FLIP_NONE) {
        copy_with_twin(context, context.sheet_main, context.sheet_main_stretch,
                       context.sheet_stretch_of, src, dst);
        return;
    }
    // Only a same-size flip: stretching mirrors SDL's nearest-pixel rounding, so a stretched
    // copy of the upside-down sheet is not the same picture as a flipped stretched copy.
    bool same_size = src.w == dst.w && src.h == dst.h;
    if (angle == 0.0 && flip == SDL_FLIP_VERTICAL && same_size && context.sheet_main_vflip &&
        context.sheet_vflip_of == context.sheet_main) {
        // The tint follows the main sheet's, whoever set it.
        u8 r = 255, g = 255, b = 255;
        sdl.SDL_GetTextureColorMod(context.sheet_main, &r, &g, &b);
        sdl.SDL_SetTextureColorMod(context.sheet_main_vflip, r, g, b);
        Rect mirrored{src.x, context.sheet_main_height - src.y - src.h, src.w, src.h};
        copy_clipped(context, context.sheet_main_vflip, mirrored, dst);
        return;
    }
    // Turned copies are not cut to a clip: nothing inside a scrolling list is drawn turned.
    sdl.SDL_RenderCopyEx(context.renderer, context.sheet_main, sdl_rect(src), sdl_rect(dst), angle,
                         nullptr, flip);
}

// The tinted sheet's place for `src`, noted now and made between frames; null where the piece
// cannot come from there (no tinted sheet, another sheet in the main one's place, a stretched
// copy, no room left).
static const TintedPiece* tinted_piece(RenderContext& context, const Rect& src, const Rect& dst) {
    if (!context.sheet_tinted || context.sheet_tinted_of != context.sheet_main) return nullptr;
    if (src.w != dst.w || src.h != dst.h) return nullptr;
    for (i32 i = 0; i < context.tinted_count; ++i) {
        const Rect& r = context.tinted_pieces[i].src;
        if (r.x == src.x && r.y == src.y && r.w == src.w && r.h == src.h)
            return &context.tinted_pieces[i];
    }
    if (context.tinted_count == TINTED_PIECE_CAPACITY || src.w > TINTED_SHEET_SIZE) return nullptr;
    // Shelves: pieces side by side, a new row under the tallest when one is full.
    if (context.tinted_shelf_x + src.w > TINTED_SHEET_SIZE) {
        context.tinted_shelf_x = 0;
        context.tinted_shelf_y += context.tinted_shelf_h;
        context.tinted_shelf_h = 0;
    }
    if (context.tinted_shelf_y + src.h > TINTED_SHEET_SIZE) return nullptr;
    TintedPiece& piece = context.tinted_pieces[context.tinted_count++];
    piece = TintedPiece{src, {context.tinted_shelf_x, context.tinted_shelf_y}, false};
    context.tinted_shelf_x += src.w;
    context.tinted_shelf_h = std::max(context.tinted_shelf_h, src.h);
    context.tinted_waiting = true;
    return &piece;
}

void copy_tinted_from_sheet(RenderContext& context, const Rect& src, const Rect& dst, Color color) {
    bool white = color.r == 255 && color.g == 255 && color.b == 255;
    const TintedPiece* piece = white ? nullptr : tinted_piece(context, src, dst);
    if (piece && piece->made) {
        sdl.SDL_SetTextureColorMod(context.sheet_tinted, color.r, color.g, color.b);
        copy_clipped(context, context.sheet_tinted, Rect{piece->at.x, piece->at.y, src.w, src.h},
                     dst);
        return;
    }
    u8 r = 255, g = 255, b = 255;
    sdl.SDL_GetTextureColorMod(context.sheet_main, &r, &g, &b);
    sdl.SDL_SetTextureColorMod(context.sheet_main, color.r, color.g, color.b);
    copy_from_sheet(context, src, dst, 0.0, SDL_FLIP_NONE);
    sdl.SDL_SetTextureColorMod(context.sheet_main, r, g, b);
}

void make_tinted_pieces(RenderContext& context) {
    if (!context.tinted_waiting) return;
    context.tinted_waiting = false;
    if (!context.sheet_tinted || context.sheet_tinted_of != context.sheet_main) return;
    SDL_Texture* target = sdl.SDL_GetRenderTarget(context.renderer);
    u8 r = 255, g = 255, b = 255;
    sdl.SDL_GetTextureColorMod(context.sheet_main, &r, &g, &b);
    sdl.SDL_SetRenderTarget(context.renderer, context.sheet_tinted);
    sdl.SDL_SetTextureBlendMode(context.sheet_main, SDL_BLENDMODE_NONE);
    sdl.SDL_SetTextureColorMod(context.sheet_main, 255, 255, 255);
    for (i32 i = 0; i < context.tinted_count; ++i) {
        TintedPiece& piece = context.tinted_pieces[i];
        if (piece.made) continue;
        Rect at{piece.at.x, piece.at.y, piece.src.w, piece.src.h};
        sdl.SDL_RenderCopy(context.renderer, context.sheet_main, sdl_rect(piece.src), sdl_rect(at));
        piece.made = true;
    }
    sdl.SDL_SetTextureColorMod(context.sheet_main, r, g, b);
    sdl.SDL_SetTextureBlendMode(context.sheet_main, SDL_BLENDMODE_BLEND);
    sdl.SDL_SetRenderTarget(context.renderer, target);
}

void note_sprite_drawn(RenderContext& context, const Sprite* sprite) {
    const AnimationInfo& a = sprite->animation;
    constexpr u8 running = ANIMATION_PLAYING | ANIMATION_ANIMATED;
    if ((a.flags & running) != running || a.count == 0) return;
    f32 left = std::max(a.duration / f32(a.count) - a.timer, 0.0f);
    context.next_change = std::min(context.next_change, left);
}

void note_rainbow_drawn(RenderContext& context) {
    f32 left = std::max(RAINBOW_STEP_SECONDS - context.rainbow_timer, 0.0f);
    context.next_change = std::min(context.next_change, left);
}

static void draw_centred(RenderContext& context, Sprite* sprite, i32 x, i32 y, f64 angle,
                         SDL_RendererFlip flip) {
    if (!sprite) return;
    note_sprite_drawn(context, sprite);
    sprite->dst.x = x - i32(sprite->src.w * 0.5);
    sprite->dst.y = y - i32(sprite->src.h * 0.5);
    copy_from_sheet(context, sprite->src, sprite->dst, angle, flip);
}

static void draw_stretched(RenderContext& context, Sprite* sprite, i32 x, i32 y, i32 w, i32 h,
                           SDL_RendererFlip flip) {
    if (!sprite) return;
    note_sprite_drawn(context, sprite);
    sprite->dst = Rect{x, y, w, h};
    copy_from_sheet(context, sprite->src, sprite->dst, 0.0, flip);
}

void draw_sprite(RenderContext& context, Sprite* sprite, i32 x, i32 y, f64 angle) {
    draw_centred(context, sprite, x, y, angle, SDL_FLIP_NONE);
}

void draw_vflip_sprite(RenderContext& context, Sprite* sprite, i32 x, i32 y, f64 angle) {
    draw_centred(context, sprite, x, y, angle, SDL_FLIP_VERTICAL);
}

void draw_resized_sprite(RenderContext& context, Sprite* sprite, i32 x, i32 y, i32 w, i32 h) {
    draw_stretched(context, sprite, x, y, w, h, SDL_FLIP_NONE);
}

void draw_resized_vflip_sprite(RenderContext& context, Sprite* sprite, i32 x, i32 y, i32 w, i32 h) {
    draw_stretched(context, sprite, x, y, w, h, SDL_FLIP_VERTICAL);
}

void set_sprite_color(RenderContext& context, u8 r, u8 g, u8 b) {
    sdl.SDL_SetTextureColorMod(context.sheet_main, r, g, b);
}

// ---------------------------------------------------------------------------------------------
// Animation definitions
// ---------------------------------------------------------------------------------------------

namespace {

std::string quoted(std::string_view text) {
    return quote_value(text);
}

AnimationInfo fresh_animation() {
    AnimationInfo info{};
    info.step = 1;
    info.flags = ANIMATION_LOOPING;
    return info;
}

// Applies one property; false with a message when its value does not parse.
bool apply_property(AnimationInfo& info, std::string_view key, std::string_view value,
                    std::string& message) {
    bool whole = key == "count" || key == "width" || key == "height" || key == "x" || key == "y";
    if (whole) {
        i64 number = 0;
        NumberStatus status = parse_whole_number(value, number);
        if (status != NumberStatus::ok) {
            message = std::string(key) + " value " + quoted(value) +
                      (status == NumberStatus::too_large ? " does not fit in 64 bits"
                                                         : " is not a whole number");
            return false;
        }
        // A number its field cannot hold would be cut to its low bits: a count of a billion
        // became 0 frames and every sprite vanished without a word.
        i64 low = key == "x" || key == "y" ? -32768 : 0;
        i64 high = key == "count" ? 255 : key == "x" || key == "y" ? 32767 : 65535;
        if (number < low || number > high) {
            message = std::string(key) + " value " + quoted(value) + " is outside " +
                      std::to_string(low) + " to " + std::to_string(high);
            return false;
        }
        if (key == "count")
            info.count = u8(number);
        else if (key == "width")
            info.width = u16(number);
        else if (key == "height")
            info.height = u16(number);
        else if (key == "x")
            info.x = i16(u16(number));
        else
            info.y = i16(u16(number));
        return true;
    }
    if (key == "duration") {
        f64 number = 0.0;
        NumberStatus status = parse_decimal(value, number);
        if (status == NumberStatus::ok && !std::isfinite(f32(number)))
            status = NumberStatus::too_large;
        if (status != NumberStatus::ok) {
            message = std::string("duration value ") + quoted(value) +
                      (status == NumberStatus::too_large ? " is out of range"
                                                         : " is not a decimal number");
            return false;
        }
        info.duration = f32(number);
        return true;
    }
    if (key == "once")
        info.flags &= u8(~ANIMATION_LOOPING);
    else if (key == "backwards")
        info.step = -1;
    else if (key == "bounce")
        info.flags |= ANIMATION_BOUNCING;
    return true;
}

void complete_animation(AnimationInfo& info) {
    if (info.count == 0) {
        info.count = 1;
        info.current = info.last = info.first;
    } else {
        info.last = u16(info.first + info.count - 1);
        info.current = info.step < 0 ? info.last : info.first;
    }
    if (info.count >= 2 || info.duration > 0.0f)
        info.flags |= ANIMATION_PLAYING | ANIMATION_ANIMATED;
    // Without a duration an animation plays at 15 frames per second.
    if (info.duration == 0.0f)
        info.duration = f32(info.count >= 2 ? info.count : 1) * (1.0f / 15.0f);
}

} // namespace

bool parse_animations(std::string_view text, AnimationTable& table, AnimationParseError& error,
                      AnimationLines* lines) {
    table.clear();
    if (lines) lines->clear();
    AnimationInfo* current = nullptr;
    int line_number = 0;
    std::string_view rest = text;
    std::string_view line;
    while (next_line(rest, line)) {
        ++line_number;

        if (line.empty() || line.front() == '#') continue;
        if (line.front() == ':') {
            std::string name(trim(line.substr(1)));
            if (lines) (*lines)[name] = line_number;
            current = &(table[std::move(name)] = fresh_animation());
            continue;
        }

        std::string_view property = trim(line);
        if (std::none_of(property.begin(), property.end(), is_space)) continue; // one field
        std::string_view fields[2];
        split_fields(property, fields, 2);
        std::string_view key = fields[0];
        std::string_view value = fields[1];
        if (!current) {
            error = {line_number, "property " + quoted(property) +
                                      " comes before the first animation line (\":name\")"};
            return false;
        }
        std::string message;
        if (!apply_property(*current, key, value, message)) {
            error = {line_number, std::move(message)};
            return false;
        }
    }
    for (auto& entry : table) complete_animation(entry.second);
    return true;
}

void parse_animations_file(RenderContext& context, std::string_view path) {
    std::string resolved = check_file_path(path);
    std::string text;
    std::string reason;
    if (!read_whole_file(resolved, text, reason))
        log_error("Couldn't read file", resolved, ":", reason);
    context.animations_path = resolved;
    AnimationParseError error{};
    if (!parse_animations(text, context.animations, error, &context.animation_lines)) {
        std::string line = "line " + std::to_string(error.line) + ":";
        log_error("Bad animation definitions in", resolved, line, error.message);
    }
}

void require_animations(RenderContext& context, const char* const* names, int count) {
    for (int i = 0; i < count; ++i) {
        if (context.animations.find(std::string_view(names[i])) != context.animations.end())
            continue;
        log_error("Bad animation definitions in", context.animations_path, ": animation",
                  quote_value(names[i]), "is missing, and the game needs it");
    }
}

const AnimationInfo* get_animation_info(RenderContext& context, std::string_view name) {
    auto found = context.animations.find(name);
    return found == context.animations.end() ? nullptr : &found->second;
}

// ---------------------------------------------------------------------------------------------
// Pools and playback
// ---------------------------------------------------------------------------------------------

static Rect grid_cell(u16 frame) {
    return Rect{(frame % GRID_COLUMNS) * GRID_CELL, (frame / GRID_COLUMNS) * GRID_CELL, GRID_CELL,
                GRID_CELL};
}

Rect animation_frame_rect(const AnimationInfo& animation) {
    if (animation.width != 0 && animation.height != 0) {
        // 16-bit arithmetic, as the sheet coordinates are stored.
        u16 x = u16(u32(u16(animation.x)) + u32(animation.width) * u32(animation.current));
        return Rect{i16(x), animation.y, animation.width, animation.height};
    }
    return grid_cell(animation.current);
}

SpritePool* add_sprite_pool(RenderContext& context) {
    if (context.sprite_pool_count >= SPRITE_POOL_COUNT) return nullptr;
    SpritePool& pool = context.sprite_pools[context.sprite_pool_count];
    for (int i = 0; i < SPRITE_POOL_CAPACITY; ++i) {
        pool.sprites[i].in_use = false;
        pool.sprites[i].next = i + 1 < SPRITE_POOL_CAPACITY ? &pool.sprites[i + 1] : nullptr;
    }
    pool.free = &pool.sprites[0];
    pool.used = 0;
    ++context.sprite_pool_count;
    return &pool;
}

Sprite* add_animation(SpritePool* pool, const AnimationInfo* info) {
    if (!pool || !info || !pool->free) return nullptr;
    Sprite* sprite = pool->free;
    pool->free = sprite->next;
    ++pool->used;
    if (info->width != 0 && info->height != 0) {
        Rect start =
            info->x == 0 && info->y == 0 ? grid_cell(info->first) : Rect{info->x, info->y, 0, 0};
        sprite->src = Rect{start.x, start.y, info->width, info->height};
        sprite->dst.w = info->width;
        sprite->dst.h = info->height;
    } else {
        sprite->src = grid_cell(info->first);
        sprite->dst.w = sprite->dst.h = GRID_CELL;
    }
    sprite->in_use = true;
    sprite->animation = *info;
    return sprite;
}

bool step_animation(AnimationInfo& animation, f32 dt, bool* frame_changed) {
    if (frame_changed) *frame_changed = false;
    constexpr u8 running = ANIMATION_PLAYING | ANIMATION_ANIMATED;
    if ((animation.flags & running) != running) return true;
    animation.timer += dt;
    if (animation.duration / f32(animation.count) > animation.timer) return true;
    // What is left of the frame time is dropped, not carried into the next frame.
    animation.timer = 0.0f;
    animation.current = u16(animation.current + animation.step);
    if (animation.current > animation.last || animation.current < animation.first) {
        if (!(animation.flags & ANIMATION_LOOPING)) {
            animation.flags &= u8(~ANIMATION_PLAYING);
            return false;
        }
        if (animation.flags & ANIMATION_BOUNCING) {
            animation.step = i8(-animation.step);
            animation.current = u16(animation.current + 2 * animation.step);
        } else {
            animation.current = animation.step >= 0 ? animation.first : animation.last;
        }
    }
    if (frame_changed) *frame_changed = true;
    return true;
}

void update_animations(RenderContext& context, f64 dt) {
    make_tinted_pieces(context);
    if (context.sprite_pool_count == 0) return;
    f32 step = f32(dt);
    context.rainbow_timer += step;
    if (context.rainbow_timer >= RAINBOW_STEP_SECONDS) {
        context.rainbow_timer = 0.0f;
        context.rainbow_index = u8((context.rainbow_index + 1) % RAINBOW_COLOR_COUNT);
    }
    for (i64 p = 0; p < context.sprite_pool_count; ++p) {
        SpritePool& pool = context.sprite_pools[p];
        for (i64 i = 0; i < pool.used; ++i) {
            Sprite& sprite = pool.sprites[i];
            if (!sprite.in_use) continue;
            bool changed = false;
            // A finished one-shot animation keeps showing the frame it showed.
            if (!step_animation(sprite.animation, step, &changed) || !changed) continue;
            Rect frame = animation_frame_rect(sprite.animation);
            sprite.src.x = frame.x;
            sprite.src.y = frame.y;
        }
    }
}

} // namespace vask
