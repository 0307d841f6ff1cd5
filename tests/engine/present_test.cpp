// Presentation: where the game canvas lands in the window, windowed and letterboxed fullscreen
// with its corner pieces; what present_canvas leaves behind; canvas slots; window control; the
// cursor.
//
// The game canvas is filled from a texture whose pixels encode their coordinates, so each pixel
// read back from the window says which canvas pixel (or corner-piece pixel) it shows.
#include "render_support.h"
#include "vask_render.h"

#include <gtest/gtest.h>

#include <functional>
#include <string_view>
#include <vector>

using namespace vask;

namespace {

TEST(Letterbox, ScaleAndOffsetsForCommonDesktops) {
    struct Case {
        i64 w, h, scale;
        i32 x, y;
    } cases[] = {
        // Desktop pixels, so the bars on either side are equal to the pixel where they can be.
        {1920, 1080, 3, 240, 132},
        {2560, 1440, 5, 80, 40},
        {1366, 768, 2, 203, 112},
        {1024, 768, 2, 32, 112},
        {640, 200, 1, 80, -36},
        {320, 100, 1, -80, -86},
        {3840, 2160, 7, 240, 128},
        // Narrower than 16:9 and portrait: the width decides, and the whole canvas shows.
        {1280, 1024, 2, 160, 240},
        {1600, 1200, 3, 80, 192},
        {1080, 1920, 2, 60, 688},
        {1440, 900, 3, 0, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        i64 scale = fullscreen_scale_for(c.w, c.h);
        EXPECT_EQ(scale, c.scale);
        Vec2i offset = letterbox_offset_for(scale, c.w, c.h, CANVAS_WIDTH, CANVAS_HEIGHT);
        EXPECT_EQ(offset.x, c.x);
        EXPECT_EQ(offset.y, c.y);
        // The bar after the picture is as wide as the one before, or one pixel wider.
        i64 right = c.w - offset.x - scale * CANVAS_WIDTH;
        i64 below = c.h - offset.y - scale * CANVAS_HEIGHT;
        EXPECT_GE(right - offset.x, 0);
        EXPECT_LE(right - offset.x, 1);
        EXPECT_GE(below - offset.y, 0);
        EXPECT_LE(below - offset.y, 1);
    }
}

TEST(Creation, ContextAfterInit) {
    RenderContext& context = shared_render();
    SDL_DisplayMode mode{};
    SDL_GetDesktopDisplayMode(0, &mode);
    EXPECT_NE(context.window, nullptr);
    EXPECT_NE(context.renderer, nullptr);
    EXPECT_EQ(context.window_width, 480);
    EXPECT_EQ(context.window_height, 272);
    EXPECT_EQ(context.canvas_width, 480);
    EXPECT_EQ(context.canvas_height, 272);
    EXPECT_EQ(context.window_scale, 1);
    EXPECT_FALSE(context.fullscreen);
    EXPECT_EQ(context.screen_width, mode.w);
    EXPECT_EQ(context.screen_height, mode.h);
    EXPECT_EQ(context.fullscreen_scale, fullscreen_scale_for(mode.w, mode.h));
    Vec2i offset = letterbox_offset_for(context.fullscreen_scale, mode.w, mode.h, 480, 272);
    EXPECT_EQ(context.letterbox_x, offset.x);
    EXPECT_EQ(context.letterbox_y, offset.y);
    EXPECT_EQ(context.font_size, 16);
    EXPECT_EQ(context.font_count, FONT_COUNT);
    for (TTF_Font* font : context.fonts) EXPECT_NE(font, nullptr);
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(context.renderer, &blend);
    EXPECT_EQ(blend, SDL_BLENDMODE_BLEND);
    EXPECT_FALSE(context.animations.empty());
}

struct Presentation : testing::Test {
    RenderContext& context = shared_render();
    i64 canvas = shared_canvas();
    SDL_Texture* picture = make_coded_texture(context, CANVAS_WIDTH, CANVAS_HEIGHT);
    SDL_Texture* corners = make_coded_texture(context, 128, 128);
    ScopedSwap<SDL_Texture*> controls{context.sheet_controls, corners};

    Presentation() {
        // The game canvas shows the coded picture: canvas pixel (x, y) is coded_color(x, y).
        clear_canvas(context, canvas);
        SDL_RenderCopy(context.renderer, picture, nullptr, nullptr);
        set_canvas(context, -1);
    }
    ~Presentation() override {
        SDL_DestroyTexture(picture);
        SDL_DestroyTexture(corners);
        set_canvas(context, -1);
    }

    // Reads `area` of a slot (-1: the window) and compares each pixel with `expect`.
    void expect_target(i64 slot, Rect area, const std::function<Color(i32, i32)>& expect) {
        i64 before = context.target_index;
        set_canvas(context, slot);
        std::vector<u32> pixels = read_pixels(context, area);
        set_canvas(context, before);
        int wrong = 0;
        for (i32 y = 0; y < area.h; ++y)
            for (i32 x = 0; x < area.w; ++x) {
                u32 want = pack_rgba(expect(area.x + x, area.y + y));
                u32 got = pixels[size_t(y) * size_t(area.w) + size_t(x)];
                if (got != want && ++wrong <= 5)
                    ADD_FAILURE() << std::hex << "(" << std::dec << area.x + x << ", " << area.y + y
                                  << ") is " << std::hex << got << ", expected " << want;
            }
        EXPECT_EQ(wrong, 0);
    }

    // What fullscreen presentation puts at screen pixel (x, y): a corner piece from the controls
    // sheet, the canvas magnified at the letterbox offsets, or black.
    Color fullscreen_pixel(i32 x, i32 y, bool canvas_shown) const {
        const i32 f = i32(context.fullscreen_scale);
        // The letterbox is in desktop pixels; the picture then counts in canvas pixels.
        const i32 dx = x - context.letterbox_x, dy = y - context.letterbox_y;
        if (dx < 0 || dy < 0 || dx >= CANVAS_WIDTH * f || dy >= CANVAS_HEIGHT * f) return CBLACK;
        const i32 px = dx / f, py = dy / f;
        const i32 right = CANVAS_WIDTH - 5, bottom = CANVAS_HEIGHT - 5;
        struct Corner {
            i32 x, y, sx, sy;
        } pieces[] = {
            {0, 0, 96, 96}, {right, 0, 107, 96}, {0, bottom, 96, 107}, {right, bottom, 107, 107}};
        for (const Corner& c : pieces)
            if (px >= c.x && px < c.x + 5 && py >= c.y && py < c.y + 5)
                return coded_color(c.sx + px - c.x, c.sy + py - c.y);
        if (!canvas_shown) return CBLACK;
        return coded_color(px, py);
    }

    // The part of the window the test can read: the window keeps its 480 x 272 here, so in
    // fullscreen it shows the top-left corner of the desktop's picture.
    Rect window() const {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(context.renderer, &w, &h);
        return Rect{0, 0, w, h};
    }
};

TEST_F(Presentation, WindowedMagnifiesFromTheTopLeftCorner) {
    for (i64 scale : {1, 2}) {
        SCOPED_TRACE("window scale " + std::to_string(scale));
        ScopedSwap<i64> window_scale{context.window_scale, scale};
        present_canvas(context, canvas);
        i32 s = i32(scale);
        expect_target(-1, window(), [&](i32 x, i32 y) {
            if (x >= CANVAS_WIDTH * s || y >= CANVAS_HEIGHT * s) return CBLACK;
            return coded_color(x / s, y / s);
        });
    }
}

TEST_F(Presentation, FullscreenLetterboxesWithCornerPieces) {
    ScopedSwap<bool> fullscreen{context.fullscreen, true};
    present_canvas(context, canvas);
    expect_target(-1, window(), [&](i32 x, i32 y) { return fullscreen_pixel(x, y, true); });
}

TEST_F(Presentation, AnEmptySlotGivesOnlyTheLetterbox) {
    i64 empty = -1;
    for (i64 slot = 0; slot < CANVAS_SLOT_COUNT; ++slot)
        if (!context.canvases[slot]) empty = slot;
    ASSERT_GE(empty, 0);
    present_canvas(context, empty);
    expect_target(-1, window(), [](i32, i32) { return CBLACK; });

    // In fullscreen the corners are drawn all the same.
    ScopedSwap<bool> fullscreen{context.fullscreen, true};
    present_canvas(context, empty);
    expect_target(-1, window(), [&](i32 x, i32 y) { return fullscreen_pixel(x, y, false); });
}

TEST_F(Presentation, LeavesTargetAndDrawColourAsTheyWere) {
    for (bool full : {false, true}) {
        for (i64 before : {i64(-1), canvas}) {
            SCOPED_TRACE(std::string(full ? "fullscreen" : "windowed") + ", target " +
                         std::to_string(before));
            ScopedSwap<bool> fullscreen{context.fullscreen, full};
            set_canvas(context, before);
            set_color(context, Color{1, 2, 3, 4});
            present_canvas(context, canvas);
            EXPECT_EQ(context.target_index, before);
            EXPECT_EQ(SDL_GetRenderTarget(context.renderer),
                      before < 0 ? nullptr : context.canvases[before]);
            Color color{};
            SDL_GetRenderDrawColor(context.renderer, &color.r, &color.g, &color.b, &color.a);
            EXPECT_EQ(pack_rgba(color), pack_rgba(Color{1, 2, 3, 4}));
        }
    }
}

TEST(Canvases, FifthSlotIsRefusedAndEmptySlotsAreSkipped) {
    RenderContext& context = shared_render();
    i64 game = shared_canvas();
    std::vector<i64> made;
    for (i64 index; (index = add_canvas(context, 8, 8)) >= 0;) made.push_back(index);
    // The game canvas holds one slot; three more fit.
    EXPECT_EQ(made, (std::vector<i64>{1, 2, 3}));
    SDL_Texture* before[CANVAS_SLOT_COUNT];
    std::copy(std::begin(context.canvases), std::end(context.canvases), before);
    EXPECT_EQ(add_canvas(context, 8, 8), -1);
    EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(context.canvases)));
    for (i64 index : made) {
        SDL_DestroyTexture(context.canvases[index]);
        context.canvases[index] = nullptr;
    }

    // Selecting an empty slot keeps the previous target.
    set_canvas(context, game);
    set_canvas(context, 3);
    EXPECT_EQ(context.target_index, game);
    EXPECT_EQ(SDL_GetRenderTarget(context.renderer), context.canvases[game]);
    set_canvas(context, -1);
    EXPECT_EQ(context.target_index, -1);
    EXPECT_EQ(SDL_GetRenderTarget(context.renderer), nullptr);
}

// Window calls are recorded instead of made, so the shared window keeps its size.
struct WindowCalls {
    static inline std::vector<std::string> log;
    static void size(SDL_Window*, int w, int h) {
        log.push_back("size " + std::to_string(w) + " " + std::to_string(h));
    }
    static void position(SDL_Window*, int x, int y) {
        log.push_back(x == int(SDL_WINDOWPOS_CENTERED) && y == int(SDL_WINDOWPOS_CENTERED)
                          ? "centre"
                          : "position");
    }
    static void warp(SDL_Window*, int x, int y) {
        log.push_back("warp " + std::to_string(x) + " " + std::to_string(y));
    }
    static inline int fullscreen_result = 0;
    static int fullscreen(SDL_Window*, Uint32 flags) {
        log.push_back("fullscreen " + std::to_string(flags));
        return fullscreen_result;
    }
};

TEST(WindowControl, SizeScaleFullscreenAndWarp) {
    RenderContext& context = shared_render();
    ScopedSwap<decltype(sdl.SDL_SetWindowSize)> size{sdl.SDL_SetWindowSize, WindowCalls::size};
    ScopedSwap<decltype(sdl.SDL_SetWindowPosition)> position{sdl.SDL_SetWindowPosition,
                                                             WindowCalls::position};
    ScopedSwap<decltype(sdl.SDL_WarpMouseInWindow)> warp{sdl.SDL_WarpMouseInWindow,
                                                         WindowCalls::warp};
    ScopedSwap<decltype(sdl.SDL_SetWindowFullscreen)> full{sdl.SDL_SetWindowFullscreen,
                                                           WindowCalls::fullscreen};
    ScopedSwap<i64> width{context.window_width, context.window_width};
    ScopedSwap<i64> height{context.window_height, context.window_height};
    ScopedSwap<i64> scale{context.window_scale, context.window_scale};
    ScopedSwap<bool> fullscreen{context.fullscreen, false};
    auto& log = WindowCalls::log;

    log.clear();
    set_window_scale(context, 1); // the current scale: nothing happens to the window
    EXPECT_TRUE(log.empty());

    set_window_scale(context, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"size 1440 816", "centre"}));
    EXPECT_EQ(context.window_width, 1440);
    EXPECT_EQ(context.window_height, 816);

    log.clear();
    set_mouse_position(context, 10, 20);
    EXPECT_EQ(log, (std::vector<std::string>{"warp 30 60"}));

    log.clear();
    WindowCalls::fullscreen_result = -1;
    make_fullscreen(context);
    EXPECT_FALSE(context.fullscreen);
    WindowCalls::fullscreen_result = 0;
    make_fullscreen(context);
    EXPECT_TRUE(context.fullscreen);
    EXPECT_EQ(log, (std::vector<std::string>{"fullscreen 4097", "fullscreen 4097"}));

    // In fullscreen a new scale is only recorded.
    log.clear();
    set_window_scale(context, 2);
    EXPECT_EQ(context.window_scale, 2);
    EXPECT_EQ(context.window_width, 1440);
    EXPECT_TRUE(log.empty());

    WindowCalls::fullscreen_result = -1;
    make_windowed(context);
    EXPECT_TRUE(context.fullscreen);
    WindowCalls::fullscreen_result = 0;
    make_windowed(context);
    EXPECT_FALSE(context.fullscreen);
    EXPECT_EQ(log, (std::vector<std::string>{"fullscreen 0", "fullscreen 0"}));
}

// The global mouse as the cursor test places it.
struct Mouse {
    static inline int x = 0, y = 0;
    static Uint32 global(int* mx, int* my) {
        *mx = x;
        *my = y;
        return 0;
    }
};

TEST(Cursor, DrawnWithItsHotSpotOnlyWhileTheMouseIsOverTheWindow) {
    RenderContext& context = shared_render();
    i64 canvas = shared_canvas();
    SDL_Texture* coded = make_coded_texture(context, 64, 64);
    ScopedSwap<SDL_Texture*> sheet{context.sheet_main, coded};
    ScopedSwap<decltype(sdl.SDL_GetGlobalMouseState)> mouse{sdl.SDL_GetGlobalMouseState,
                                                            Mouse::global};
    int wx = 0, wy = 0, ww = 0, wh = 0;
    SDL_GetWindowPosition(context.window, &wx, &wy);
    SDL_GetWindowSize(context.window, &ww, &wh);

    struct Case {
        const char* what;
        int mx, my; // global mouse, relative to the window's top-left corner
        bool fullscreen, null_sprite, drawn;
    } cases[] = {
        {"inside", 40, 30, false, false, true},
        {"on the top-left edge", 0, 0, false, false, true},
        {"on the bottom-right edge", ww, wh, false, false, true},
        {"left of the window", -1, 30, false, false, false},
        {"below the window", 40, wh + 1, false, false, false},
        {"outside but fullscreen", -300, -300, true, false, true},
        {"no sprite", 40, 30, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_canvas(context, canvas);
        Mouse::x = wx + c.mx;
        Mouse::y = wy + c.my;
        ScopedSwap<bool> fullscreen{context.fullscreen, c.fullscreen};
        Sprite sprite{};
        sprite.src = Rect{16, 16, 16, 16};
        sprite.dst = Rect{0, 0, 16, 16};
        draw_cursor(context, c.null_sprite ? nullptr : &sprite, 100, 60);
        // The hot spot (8, 8) of the picture sits on (100, 60).
        Vec2i hot = decode_pixel(read_pixel(context, 100, 60));
        Vec2i corner = decode_pixel(read_pixel(context, 92, 52));
        if (c.drawn) {
            EXPECT_EQ(hot.x, 24);
            EXPECT_EQ(hot.y, 24);
            EXPECT_EQ(corner.x, 16);
            EXPECT_EQ(corner.y, 16);
            EXPECT_EQ(sprite.dst, (Rect{92, 52, 16, 16}));
        } else {
            EXPECT_EQ(hot.x, -1);
            EXPECT_EQ(corner.x, -1);
        }
    }
    SDL_DestroyTexture(coded);
    set_canvas(context, -1);
}

// ---------------------------------------------------------------------------------------------
// Vertical sync
// ---------------------------------------------------------------------------------------------

// SDL's software renderer draws into the window's surface, which SDL may show through a renderer
// of its own (OpenGL under X11), kept with the window. The player's vsync choice must reach
// that one as well, or "vsync off" still presents at the display's rate.
struct VsyncCall {
    SDL_Renderer* renderer;
    int vsync;
    bool operator==(const VsyncCall&) const = default;
};
std::vector<VsyncCall> vsync_calls;
int record_vsync(SDL_Renderer* renderer, int vsync) {
    vsync_calls.push_back({renderer, vsync});
    return 0;
}
SDL_Renderer* presenting = nullptr; // stands in for the renderer SDL shows the window through
void* window_texture_data(SDL_Window*, const char* name) {
    static SDL_Renderer* data[2];
    data[0] = presenting;
    return presenting && std::string_view(name) == "_SDL_WindowTextureData" ? data : nullptr;
}
const char* renderer_name = "software";
int named_renderer(SDL_Renderer*, SDL_RendererInfo* info) {
    *info = SDL_RendererInfo{};
    info->name = renderer_name;
    return 0;
}

TEST(Vsync, ReachesTheRendererThatShowsTheSoftwareRenderersPicture) {
    RenderContext& render = shared_render();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* window_renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(window_renderer, nullptr);
    ScopedSwap<decltype(sdl.SDL_RenderSetVSync)> vsync_swap{sdl.SDL_RenderSetVSync, record_vsync};
    ScopedSwap<decltype(sdl.SDL_GetWindowData)> data_swap{sdl.SDL_GetWindowData,
                                                          window_texture_data};
    ScopedSwap<decltype(sdl.SDL_GetRendererInfo)> info_swap{sdl.SDL_GetRendererInfo,
                                                            named_renderer};
    struct Case {
        const char* renderer; // the game's renderer, by SDL's name
        bool window_renderer; // SDL shows the window through a renderer of its own
        bool on;
        int expected_calls; // the game's renderer, then SDL's window renderer
    };
    const Case cases[] = {
        {"software", true, false, 2},
        {"software", true, true, 2},
        // The dummy driver and X11 without OpenGL show the surface directly: nothing else waits.
        {"software", false, false, 1},
        // A GPU renderer presents by itself and switches its own vsync.
        {"opengl", true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.renderer << (c.window_renderer ? " shown through " : " shown directly")
                     << ", vsync " << c.on);
        renderer_name = c.renderer;
        presenting = c.window_renderer ? window_renderer : nullptr;
        vsync_calls.clear();
        set_render_vsync(render, c.on);
        std::vector<VsyncCall> expected{{render.renderer, c.on ? 1 : 0}};
        if (c.expected_calls == 2) expected.push_back({window_renderer, c.on ? 1 : 0});
        EXPECT_EQ(vsync_calls, expected);
    }
    presenting = nullptr;
    renderer_name = "software";
    SDL_DestroyRenderer(window_renderer);
    SDL_FreeSurface(surface);
}

// The flags each SDL_CreateRenderer asked for; the first `refused` requests fail, as on a
// machine without GPU drivers.
std::vector<Uint32> created_flags;
int refused = 0;
SDL_Renderer* made = nullptr;
SDL_Renderer* record_create(SDL_Window*, int, Uint32 flags) {
    created_flags.push_back(flags);
    return int(created_flags.size()) <= refused ? nullptr : made;
}

// The player's vsync is asked for when the renderer is made, on the GPU renderer and on the
// software one a machine without GPU drivers falls back to: SDL gives the renderer that shows
// the software renderer's picture the vsync it was created with, and a switch made afterwards
// does not reach it.
TEST(Vsync, TheRendererIsMadeWithThePlayersChoice) {
    SDL_Window* window = shared_render().window; // made before SDL_CreateRenderer is recorded
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    made = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(made, nullptr);
    ScopedSwap<decltype(sdl.SDL_CreateRenderer)> create_swap{sdl.SDL_CreateRenderer, record_create};
    constexpr Uint32 GPU = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    constexpr Uint32 SOFTWARE = SDL_RENDERER_TARGETTEXTURE;
    constexpr Uint32 SYNC = SDL_RENDERER_PRESENTVSYNC;
    struct Case {
        const char* what;
        bool vsync;
        int refused;
        std::vector<Uint32> expected;
    };
    const Case cases[] = {
        {"vsync on, a GPU", true, 0, {GPU | SYNC}},
        {"vsync off, a GPU", false, 0, {GPU}},
        {"vsync on, software only", true, 1, {GPU | SYNC, SOFTWARE | SYNC}},
        {"vsync off, software only", false, 1, {GPU, SOFTWARE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        created_flags.clear();
        refused = c.refused;
        RenderContext context{};
        context.window = window;
        create_vaskrender_renderer(context, c.vsync);
        EXPECT_EQ(created_flags, c.expected);
        EXPECT_EQ(context.renderer, made);
        EXPECT_EQ(context.target_index, -1);
    }
    SDL_DestroyRenderer(made);
    SDL_FreeSurface(surface);
}

} // namespace
