// A steady frame of every scene performs no heap allocation in the game's own code once the text
// cache is warm, and makes SDL create nothing (no texture, no rendered text): malloc, calloc,
// realloc and operator new are all counted, each with its call site. Inside SDL's software
// renderer nothing is allocated either, except in the scenes with a scrolling list, where the
// blitter rebuilds blit maps as drawing moves between the list's canvas and the game canvas (and
// makes scratch surfaces for stretched copies cut by the list's edge): those are printed apart.
#include "counting_allocator.h"
#include "game_support.h"

using namespace vask;

struct SceneCase {
    const char* name;
    Scene scene;
    Vec2i mouse;  // where the pointer rests (over a button where that matters)
    bool scrolls; // draws a scrolling list on a canvas of its own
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

class SteadyFrame : public testing::TestWithParam<SceneCase> {};

TEST_P(SteadyFrame, AllocatesNothing) {
    bring_up_game_for_tests();
    const SceneCase& c = GetParam();
    enter_fixed_scene(c.scene, c.mouse);
    // Past the fade-in, every text drawn once, every scroll state created.
    for (int i = 0; i < 240; ++i) step();
    ASSERT_EQ(game.state.scene, c.scene);
    Made::create = sdl.SDL_CreateTexture;
    Made::from_surface = sdl.SDL_CreateTextureFromSurface;
    Made::render_text = sdl.TTF_RenderUTF8_Solid_Wrapped;
    sdl.SDL_CreateTexture = Made::texture;
    sdl.SDL_CreateTextureFromSurface = Made::texture_from;
    sdl.TTF_RenderUTF8_Solid_Wrapped = Made::text;
    Made::count = 0;
    allocations_during([] {
        for (int i = 0; i < 120; ++i) step();
    });
    sdl.SDL_CreateTexture = Made::create;
    sdl.SDL_CreateTextureFromSurface = Made::from_surface;
    sdl.TTF_RenderUTF8_Solid_Wrapped = Made::render_text;
    std::string sites = allocation_report();
    EXPECT_EQ(allocation_log.game, 0)
        << "the game's own code allocated in 120 steady frames of " << c.name << ":\n"
        << sites;
    EXPECT_EQ(Made::count, 0) << "textures or texts made in 120 steady frames of " << c.name;
    EXPECT_EQ(allocation_log.unsorted, 0) << "more call sites than the log holds";
    // On one canvas SDL's blitter has nothing to rebuild either; a scrolling list's own canvas
    // makes it rebuild the sheets' blit maps as drawing moves between the two.
    if (!c.scrolls) {
        EXPECT_EQ(allocation_log.libraries, 0)
            << "SDL allocated on the game's behalf in 120 steady frames of " << c.name << ":\n"
            << sites;
    }
    std::printf("%s: %ld allocations by the game, %ld inside SDL in 120 frames\n%s", c.name,
                allocation_log.game, allocation_log.libraries, sites.c_str());
}

INSTANTIATE_TEST_SUITE_P(Scenes, SteadyFrame,
                         testing::Values(SceneCase{"title", SCENE_TITLE, {60, 140}, false},
                                         SceneCase{"town", SCENE_TOWN, {96, 60}, false},
                                         SceneCase{"intro", SCENE_INTRO, {240, 136}, false},
                                         SceneCase{"mouth", SCENE_MOUTH, {240, 20}, false},
                                         SceneCase{"failure", SCENE_FAILURE, {240, 200}, false},
                                         SceneCase{
                                             "collection", SCENE_COLLECTION, {120, 120}, true},
                                         SceneCase{"settings", SCENE_SETTINGS, {240, 80}, true},
                                         SceneCase{"gameover", SCENE_GAMEOVER, {240, 200}, false}),
                         [](const auto& info) { return std::string(info.param.name); });
