// What the player sees stays the same while the way it gets drawn changes: every scene's window
// picture, windowed at two scales and fullscreen, is compared with the recorded pictures (FNV-1a
// hashes of the window pixels). They were first recorded before the present path was rewritten,
// and recorded again only after a picture was changed on purpose and looked at.
//
// GUMSHADE_RECORD_FRAMES=FOLDER prints the table for this build and saves each picture there as
// a BMP, to look at a difference with an image viewer.
#include "game_support.h"

#include <cstdlib>
#include <vector>

using namespace vask;

namespace {

struct Mode {
    const char* name;
    i64 window_scale; // 0: fullscreen on the dummy driver's desktop
};

constexpr Mode MODES[] = {{"x1", 1}, {"x2", 2}, {"full", 0}};

struct SceneCase {
    const char* name;
    Scene scene;
    Vec2i mouse;
};

constexpr SceneCase SCENES[] = {
    {"title", SCENE_TITLE, {60, 140}},         {"town", SCENE_TOWN, {96, 60}},
    {"intro", SCENE_INTRO, {240, 136}},        {"mouth", SCENE_MOUTH, {240, 20}},
    {"failure", SCENE_FAILURE, {240, 200}},    {"collection", SCENE_COLLECTION, {120, 120}},
    {"settings", SCENE_SETTINGS, {240, 80}},   {"gameover", SCENE_GAMEOVER, {240, 200}},
    {"mouth_fading", SCENE_MOUTH, {300, 150}},
};

struct Expected {
    const char* scene;
    const char* mode;
    u64 hash;
};

// Recorded from the build that presented through a desktop-sized screen canvas.
constexpr Expected EXPECTED[] = {
#include "frame_identity_hashes.inc"
};

struct Picture {
    int w = 0, h = 0;
    std::vector<Uint32> pixels;
};

Picture shown;
decltype(sdl.SDL_RenderPresent) real_present = nullptr;

// Reads back what the window holds just before it is shown.
void capturing_present(SDL_Renderer* renderer) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    shown.w = w;
    shown.h = h;
    shown.pixels.assign(size_t(w) * size_t(h), 0);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shown.pixels.data(), w * 4);
    real_present(renderer);
}

u64 fnv1a(const Picture& picture) {
    u64 hash = 1469598103934665603ull;
    auto mix = [&hash](Uint32 value) {
        for (int i = 0; i < 4; ++i) {
            hash ^= (value >> (8 * i)) & 0xFF;
            hash *= 1099511628211ull;
        }
    };
    mix(Uint32(picture.w));
    mix(Uint32(picture.h));
    for (Uint32 p : picture.pixels) mix(p);
    return hash;
}

void set_mode(const Mode& mode) {
    RenderContext& render = game.render;
    if (mode.window_scale == 0) {
        make_fullscreen(render);
    } else {
        make_windowed(render);
        set_window_scale(render, mode.window_scale);
    }
}

// The scene from a fixed start: same seed, same town, same patient, no particles left over.
void run_scene(const SceneCase& c) {
    clear_particles(game.render);
    enter_fixed_scene(c.scene, c.mouse);
    int frames = std::string_view(c.name) == "mouth_fading" ? 8 : 240;
    for (int i = 0; i < frames; ++i) step();
}

} // namespace

TEST(FrameIdentity, EverySceneShowsTheRecordedPicture) {
    bring_up_game_for_tests();
    real_present = sdl.SDL_RenderPresent;
    sdl.SDL_RenderPresent = capturing_present;
    const char* record = std::getenv("GUMSHADE_RECORD_FRAMES");
    for (const Mode& mode : MODES) {
        set_mode(mode);
        for (const SceneCase& c : SCENES) {
            run_scene(c);
            // Wine's dummy video driver leaves the window as it was when asked for fullscreen;
            // the recorded fullscreen pictures are of a desktop-sized window.
            SDL_DisplayMode desktop{};
            SDL_GetDesktopDisplayMode(0, &desktop);
            if (mode.window_scale == 0 && (shown.w != desktop.w || shown.h != desktop.h)) {
                std::printf("fullscreen refused by this video driver: %s not compared\n", c.name);
                continue;
            }
            u64 hash = fnv1a(shown);
            if (record) {
                std::printf("    {\"%s\", \"%s\", 0x%016llxull},\n", c.name, mode.name,
                            (unsigned long long)hash);
                SDL_Surface* surface =
                    SDL_CreateRGBSurfaceWithFormatFrom(shown.pixels.data(), shown.w, shown.h, 32,
                                                       shown.w * 4, SDL_PIXELFORMAT_ARGB8888);
                std::string path = std::string(record) + "/" + c.name + "_" + mode.name + ".bmp";
                SDL_SaveBMP(surface, path.c_str());
                SDL_FreeSurface(surface);
                continue;
            }
            const Expected* expected = nullptr;
            for (const Expected& e : EXPECTED) {
                if (std::string_view(e.scene) == c.name && std::string_view(e.mode) == mode.name)
                    expected = &e;
            }
            ASSERT_NE(expected, nullptr)
                << "no recorded picture for " << c.name << " " << mode.name;
            EXPECT_EQ(hash, expected->hash)
                << c.name << " " << mode.name << " (" << shown.w << " x " << shown.h
                << ") differs from the recorded picture";
        }
    }
    sdl.SDL_RenderPresent = real_present;
    set_mode(MODES[0]);
}

// The recorded pictures hold each scrolling list at its start. Wherever a list is scrolled to,
// cutting it to its box on the game canvas must show what drawing it on a canvas of its own
// shows (the way GPU renderers still draw it, and the way this renderer drew it before).
TEST(FrameIdentity, AScrolledListShowsTheSamePictureCutOrOnACanvasOfItsOwn) {
    bring_up_game_for_tests();
    real_present = sdl.SDL_RenderPresent;
    sdl.SDL_RenderPresent = capturing_present;
    set_mode(MODES[0]);
    struct ListCase {
        SceneCase scene;
        const char* list;
    };
    const ListCase lists[] = {{{"collection", SCENE_COLLECTION, {120, 120}}, "scroll_collection"},
                              {{"settings", SCENE_SETTINGS, {240, 80}}, "settings_scroll"}};
    for (const ListCase& c : lists) {
        for (i32 scrolled : {1, 7, 33, 117, 171, 400}) {
            Picture pictures[2];
            i32 offsets[2] = {0, 0};
            for (bool canvases : {false, true}) {
                run_scene(c.scene);
                LAYN.list_canvases = canvases;
                auto state = LAYN.scroll_states.find(c.list);
                ASSERT_NE(state, LAYN.scroll_states.end());
                if (state->second.texture) SDL_DestroyTexture(state->second.texture);
                LAYN.scroll_states.erase(state);
                step(); // declared again, on a canvas of its own or not
                LAYN.scroll_states.find(c.list)->second.offset = -scrolled;
                for (int i = 0; i < 30; ++i) step(); // clamped, every text in view drawn
                redraw_next_frame(game.render);
                step();
                state = LAYN.scroll_states.find(c.list);
                ASSERT_EQ(state->second.texture != nullptr, canvases) << c.scene.name;
                pictures[canvases] = shown;
                offsets[canvases] = state->second.offset;
                if (state->second.texture) SDL_DestroyTexture(state->second.texture);
                LAYN.scroll_states.erase(state);
                LAYN.list_canvases = false;
            }
            EXPECT_EQ(offsets[0], offsets[1]);
            EXPECT_TRUE(pictures[0].pixels == pictures[1].pixels)
                << c.scene.name << " scrolled to " << offsets[0] << ": cut " << std::hex
                << fnv1a(pictures[0]) << ", on its canvas " << fnv1a(pictures[1]);
        }
    }
    sdl.SDL_RenderPresent = real_present;
}

// The rainbow's colours come from a small sheet of their own once a piece has been drawn in
// them (the fae dust's lit bar icon here, through every colour of the cycle): the same pictures
// as tinting the main sheet itself, frame by frame.
TEST(FrameIdentity, TheRainbowShowsTheSamePicturesFromItsOwnSheet) {
    bring_up_game_for_tests();
    real_present = sdl.SDL_RenderPresent;
    sdl.SDL_RenderPresent = capturing_present;
    set_mode(MODES[0]);
    std::vector<u64> pictures[2];
    SDL_Texture* tinted_of = game.render.sheet_tinted_of;
    for (bool own_sheet : {true, false}) {
        game.render.sheet_tinted_of = own_sheet ? tinted_of : nullptr;
        run_scene(SceneCase{"mouth", SCENE_MOUTH, {400, 130}});
        game.tool = TOOL_NONE;
        pick_tool(TOOL_DUST);
        script.left = true;
        for (int i = 0; i < 240; ++i) step();
        for (int i = 0; i < 60; ++i) { // 1 s: the rainbow turns every 0.05 s
            redraw_next_frame(game.render);
            step();
            pictures[own_sheet].push_back(fnv1a(shown));
        }
        script.left = false;
    }
    game.render.sheet_tinted_of = tinted_of;
    sdl.SDL_RenderPresent = real_present;
    ASSERT_GT(game.render.tinted_count, 0) << "nothing was drawn in the rainbow's colours";
    EXPECT_TRUE(game.render.tinted_pieces[0].made);
    for (size_t i = 0; i < pictures[0].size(); ++i)
        EXPECT_EQ(pictures[1][i], pictures[0][i]) << "frame " << i << " of the dust's rainbow";
}
