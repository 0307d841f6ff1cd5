// A steady frame of every scene performs no heap allocation in the game's own code once the text
// cache is warm, and makes SDL create nothing (no texture, no rendered text): malloc, calloc,
// realloc and operator new are all counted, each with its call site. Every counted frame is
// drawn, even one that repeats the last: a repeated frame reaches no drawing code at all and
// would prove nothing. Inside SDL's software renderer nothing is allocated either: where SDL
// does allocate, the copy behind it is printed, a frame's worth at a time.
#include "case_table.h"
#include "counting_allocator.h"
#include "game_support.h"

using namespace vask;

using case_table::operator<<;

struct SceneCase {
    const char* name;
    Scene scene;
    Vec2i mouse; // where the pointer rests (over a button where that matters)
    Tool tool;   // in hand in the mouth, with the left button held
    // A scrolling list moved this far down its page (its rows cut by the list's top edge as well
    // as its bottom), and the settings' second page instead of the first.
    const char* list = nullptr;
    i32 scrolled = 0;
    bool controls_page = false;
};

// SDL calls that make a resource: none belongs in a steady frame.
struct Made {
    static inline long count = 0;
    static inline decltype(sdl.SDL_CreateTexture) create = nullptr;
    static inline decltype(sdl.SDL_CreateTextureFromSurface) from_surface = nullptr;
    static inline decltype(sdl.TTF_RenderUTF8_Solid_Wrapped) render_text = nullptr;
    static SDL_Texture* texture(SDL_Renderer* r, Uint32 format, int access, int w, int h) {
        ++count;
        return create(r, format, access, w, h);
    }
    static SDL_Texture* texture_from(SDL_Renderer* r, SDL_Surface* surface) {
        ++count;
        return from_surface(r, surface);
    }
    static SDL_Surface* text(TTF_Font* font, const char* string, SDL_Color color, Uint32 wrap) {
        ++count;
        return render_text(font, string, color, wrap);
    }
};

// The drawing entries the frame hands to SDL, each through a function of its own, so an
// allocation inside SDL is reported with the very call that led to it (SDL's own symbols are
// not there to name it).
struct ThroughSdl {
    static inline SdlTable real{};
    // Keeps each function's own frame on the stack (no tail call into SDL).
    static int kept(int result) {
        __asm__ volatile("");
        return result;
    }
    // Which copies allocate: by source picture, stretched or not, and the target drawn into.
    static inline SDL_Texture* target = nullptr;
    struct Blame {
        SDL_Texture *source, *target;
        bool stretched;
        long count;
    };
    static inline Blame blamed[32];
    static inline int blamed_count = 0;
    static void blame(SDL_Texture* source, bool stretched, long count) {
        for (int i = 0; i < blamed_count; ++i)
            if (blamed[i].source == source && blamed[i].target == target &&
                blamed[i].stretched == stretched) {
                blamed[i].count += count;
                return;
            }
        if (blamed_count < 32) blamed[blamed_count++] = Blame{source, target, stretched, count};
    }
    static const char* name(SDL_Texture* t, bool target) {
        const RenderContext& r = game.render;
        if (!t) return "the window";
        if (t == r.sheet_main) return "the main sheet";
        if (t == r.sheet_main_stretch) return "the main sheet's stretch twin";
        if (t == r.sheet_main_vflip) return "the main sheet's upside-down twin";
        if (t == r.sheet_controls) return "the controls sheet";
        if (t == r.sheet_dialog) return "the dialog sheet";
        for (int i = 0; i < CANVAS_SLOT_COUNT; ++i)
            if (t == r.canvases[i])
                return i == game.game_canvas ? "the game canvas" : "a list canvas";
        // The game's own targets are its canvases and the lists' canvases; its other
        // textures are texts.
        return target ? "a list's canvas" : "a text";
    }
    static std::string blame_report() {
        std::string out;
        char line[200];
        for (int i = 0; i < blamed_count; ++i) {
            std::snprintf(line, sizeof line, "  %ld from %s copies of %s into %s\n",
                          blamed[i].count, blamed[i].stretched ? "stretched" : "plain",
                          name(blamed[i].source, false), name(blamed[i].target, true));
            out += line;
        }
        return out;
    }
    __attribute__((noinline)) static int set_target(SDL_Renderer* r, SDL_Texture* t) {
        target = t;
        return kept(real.SDL_SetRenderTarget(r, t));
    }
    __attribute__((noinline)) static int clear(SDL_Renderer* r) {
        return kept(real.SDL_RenderClear(r));
    }
    __attribute__((noinline)) static int copy(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* s,
                                              const SDL_Rect* d) {
        long before = allocation_count;
        int result = kept(real.SDL_RenderCopy(r, t, s, d));
        if (allocation_count > before)
            blame(t, s && d && (s->w != d->w || s->h != d->h), allocation_count - before);
        return result;
    }
    __attribute__((noinline)) static int copy_ex(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* s,
                                                 const SDL_Rect* d, double a, const SDL_Point* c,
                                                 SDL_RendererFlip f) {
        return kept(real.SDL_RenderCopyEx(r, t, s, d, a, c, f));
    }
    __attribute__((noinline)) static int tint(SDL_Texture* t, Uint8 r, Uint8 g, Uint8 b) {
        return kept(real.SDL_SetTextureColorMod(t, r, g, b));
    }
    __attribute__((noinline)) static int texture_blend(SDL_Texture* t, SDL_BlendMode m) {
        return kept(real.SDL_SetTextureBlendMode(t, m));
    }
    __attribute__((noinline)) static int line(SDL_Renderer* r, int a, int b, int c, int d) {
        return kept(real.SDL_RenderDrawLine(r, a, b, c, d));
    }
    static void install() {
        blamed_count = 0;
        real = sdl;
        sdl.SDL_SetRenderTarget = set_target;
        sdl.SDL_RenderClear = clear;
        sdl.SDL_RenderCopy = copy;
        sdl.SDL_RenderCopyEx = copy_ex;
        sdl.SDL_SetTextureColorMod = tint;
        sdl.SDL_SetTextureBlendMode = texture_blend;
        sdl.SDL_RenderDrawLine = line;
    }
    static void remove() {
        sdl.SDL_SetRenderTarget = real.SDL_SetRenderTarget;
        sdl.SDL_RenderClear = real.SDL_RenderClear;
        sdl.SDL_RenderCopy = real.SDL_RenderCopy;
        sdl.SDL_RenderCopyEx = real.SDL_RenderCopyEx;
        sdl.SDL_SetTextureColorMod = real.SDL_SetTextureColorMod;
        sdl.SDL_SetTextureBlendMode = real.SDL_SetTextureBlendMode;
        sdl.SDL_RenderDrawLine = real.SDL_RenderDrawLine;
    }
};

class SteadyFrame : public testing::TestWithParam<SceneCase> {};

TEST_P(SteadyFrame, AllocatesNothing) {
    bring_up_game_for_tests();
    const SceneCase& c = GetParam();
    enter_fixed_scene(c.scene, c.mouse);
    game.tool = TOOL_NONE;
    // Past the fade-in, every text drawn once, every scroll state created.
    for (int i = 0; i < 240; ++i) step();
    if (c.tool != TOOL_NONE) {
        pick_tool(c.tool);
        script.left = true;
        for (int i = 0; i < 240; ++i) step(); // the particle pool and the held sound settle
    }
    if (c.controls_page) {
        game.settings_pages.scene = game.settings_pages.next_scene = SETTINGS_PAGE_CONTROLS;
        game.settings_pages.phase = PHASE_IDLE;
    }
    if (c.list) LAYN.scroll_states.find(c.list)->second.offset = -c.scrolled;
    if (c.controls_page || c.list) {
        for (int i = 0; i < 60; ++i) step(); // the texts come into view and are drawn once
        if (c.list) {
            ASSERT_EQ(LAYN.scroll_states.find(c.list)->second.offset, -c.scrolled) << "clamped";
        }
    }
    ASSERT_EQ(game.state.scene, c.scene);
    Made::create = sdl.SDL_CreateTexture;
    Made::from_surface = sdl.SDL_CreateTextureFromSurface;
    Made::render_text = sdl.TTF_RenderUTF8_Solid_Wrapped;
    sdl.SDL_CreateTexture = Made::texture;
    sdl.SDL_CreateTextureFromSurface = Made::texture_from;
    sdl.TTF_RenderUTF8_Solid_Wrapped = Made::text;
    Made::count = 0;
    constexpr int FRAMES = 120;
    ThroughSdl::install();
    allocations_during([] {
        for (int i = 0; i < FRAMES; ++i) {
            redraw_next_frame(game.render);
            step();
        }
    });
    script.left = false;
    ThroughSdl::remove();
    sdl.SDL_CreateTexture = Made::create;
    sdl.SDL_CreateTextureFromSurface = Made::from_surface;
    sdl.TTF_RenderUTF8_Solid_Wrapped = Made::render_text;
    std::string sites = allocation_report();
    EXPECT_EQ(allocation_log.game, 0)
        << "the game's own code allocated in 120 steady frames of " << c.name << ":\n"
        << sites;
    EXPECT_EQ(Made::count, 0) << "textures or texts made in 120 steady frames of " << c.name;
    EXPECT_EQ(allocation_log.unsorted, 0) << "more call sites than the log holds";
    // One canvas, each sheet drawn one way (plain, stretched, tinted): SDL's blitter has nothing
    // to rebuild.
    EXPECT_EQ(allocation_log.libraries, 0)
        << "SDL allocated on the game's behalf in 120 steady frames of " << c.name << ":\n"
        << sites;
    std::printf("%s: %ld allocations by the game, %ld inside SDL in %d drawn frames (%.1f a "
                "frame)\n%s",
                c.name, allocation_log.game, allocation_log.libraries, FRAMES,
                f64(allocation_log.libraries) / FRAMES, sites.c_str());
    std::printf("%s", ThroughSdl::blame_report().c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, SteadyFrame,
    testing::Values(
        SceneCase{"title", SCENE_TITLE, {60, 140}, TOOL_NONE},
        SceneCase{"town", SCENE_TOWN, {96, 60}, TOOL_NONE},
        SceneCase{"intro", SCENE_INTRO, {240, 136}, TOOL_NONE},
        SceneCase{"mouth", SCENE_MOUTH, {240, 20}, TOOL_NONE},
        SceneCase{"mouth_dust", SCENE_MOUTH, {400, 130}, TOOL_DUST},
        SceneCase{"failure", SCENE_FAILURE, {240, 200}, TOOL_NONE},
        SceneCase{"collection", SCENE_COLLECTION, {120, 120}, TOOL_NONE},
        SceneCase{"collection_scrolled",
                  SCENE_COLLECTION,
                  {120, 120},
                  TOOL_NONE,
                  "scroll_collection",
                  117},
        SceneCase{"settings", SCENE_SETTINGS, {240, 80}, TOOL_NONE},
        SceneCase{"settings_scrolled", SCENE_SETTINGS, {240, 80}, TOOL_NONE, "settings_scroll", 23},
        SceneCase{"controls", SCENE_SETTINGS, {240, 80}, TOOL_NONE, nullptr, 0, true},
        SceneCase{"gameover", SCENE_GAMEOVER, {240, 200}, TOOL_NONE}),
    case_table::RowName());
