// A frame that repeats the previous one is neither drawn nor presented again, and everything
// that can take the picture away from the window brings it back: drawing calls are held until
// the frame ends and reach SDL in their order when the frame differs, in whole or from the state
// it starts from; questions about the held state get the held answers; a full list or a
// texture destroyed mid-frame lets the frame through as it comes.
#include "game_support.h"

#include <functional>
#include <string>
#include <vector>

namespace {

RenderContext& render() {
    return game.render;
}

// Copies reaching SDL itself, counted under the recorder.
int copies_reaching_sdl = 0;
decltype(sdl.SDL_RenderCopy) real_copy = nullptr;
int counting_copy(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* s, const SDL_Rect* d) {
    ++copies_reaching_sdl;
    return real_copy(r, t, s, d);
}

class FrameCalls : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { bring_up_game_for_tests(); }
    void SetUp() override {
        real_copy = sdl.SDL_RenderCopy;
        sdl.SDL_RenderCopy = counting_copy;
        square = SDL_CreateTexture(render().renderer, SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_TARGET, 8, 8);
        SDL_SetRenderTarget(render().renderer, square);
        SDL_SetRenderDrawColor(render().renderer, 255, 255, 255, 255);
        SDL_RenderClear(render().renderer);
        SDL_SetTextureColorMod(square, 255, 255, 255);
        // The state every frame below starts from and leaves behind.
        SDL_SetRenderTarget(render().renderer, nullptr);
        SDL_SetRenderDrawColor(render().renderer, 0, 0, 0, 255);
        // Whatever came before, the first frame of each test is drawn.
        redraw_next_frame(render());
    }
    void TearDown() override {
        sdl.SDL_RenderCopy = real_copy;
        SDL_DestroyTexture(square);
    }

    // One frame drawn by `draw` onto a black game canvas; true when it was drawn.
    bool frame(const std::function<void()>& draw) {
        copies_reaching_sdl = 0;
        begin_frame_calls(render());
        set_canvas(render(), game.game_canvas);
        set_color(render(), CBLACK);
        clear(render());
        draw();
        set_canvas(render(), -1);
        return end_frame_calls(render());
    }
    void copy_square(int x, int y) {
        SDL_Rect to{x, y, 8, 8};
        sdl.SDL_RenderCopy(render().renderer, square, nullptr, &to);
    }
    Color canvas_pixel(int x, int y) {
        SDL_SetRenderTarget(render().renderer, render().canvases[game.game_canvas]);
        Uint32 p = 0;
        SDL_Rect at{x, y, 1, 1};
        SDL_RenderReadPixels(render().renderer, &at, SDL_PIXELFORMAT_RGBA8888, &p, 4);
        return Color{u8(p >> 24), u8(p >> 16), u8(p >> 8), u8(p)};
    }

    SDL_Texture* square = nullptr;
};

bool same(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST_F(FrameCalls, HeldUntilTheEndAndAnsweredFromWhatTheFrameSet) {
    SDL_Renderer* r = render().renderer;
    SDL_SetRenderDrawColor(r, 1, 2, 3, 4);
    begin_frame_calls(render());
    set_canvas(render(), game.game_canvas);
    set_color(render(), Color{10, 20, 30, 255});
    sdl.SDL_SetTextureColorMod(square, 40, 50, 60);
    copy_square(0, 0);

    // The game asks the table and hears what it set ...
    Uint8 c[4] = {};
    sdl.SDL_GetRenderDrawColor(r, &c[0], &c[1], &c[2], &c[3]);
    EXPECT_EQ((std::vector<int>{c[0], c[1], c[2], c[3]}), (std::vector<int>{10, 20, 30, 255}));
    EXPECT_EQ(sdl.SDL_GetRenderTarget(r), render().canvases[game.game_canvas]);
    Uint8 t[3] = {};
    sdl.SDL_GetTextureColorMod(square, &t[0], &t[1], &t[2]);
    EXPECT_EQ((std::vector<int>{t[0], t[1], t[2]}), (std::vector<int>{40, 50, 60}));
    // ... while SDL itself has not been told yet.
    SDL_GetRenderDrawColor(r, &c[0], &c[1], &c[2], &c[3]);
    EXPECT_EQ((std::vector<int>{c[0], c[1], c[2], c[3]}), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(SDL_GetRenderTarget(r), nullptr);
    EXPECT_EQ(copies_reaching_sdl, 0);

    EXPECT_TRUE(end_frame_calls(render()));
    EXPECT_EQ(copies_reaching_sdl, 1);
    SDL_GetTextureColorMod(square, &t[0], &t[1], &t[2]);
    EXPECT_EQ((std::vector<int>{t[0], t[1], t[2]}), (std::vector<int>{40, 50, 60}));
    EXPECT_TRUE(same(canvas_pixel(3, 3), Color{40, 50, 60, 255}));
    // The table is SDL's again once the frame is over.
    EXPECT_EQ(sdl.SDL_RenderCopy, counting_copy);
    SDL_SetRenderTarget(r, nullptr);
}

TEST_F(FrameCalls, OnlyAFrameThatDiffersInCallsOrStartingStateIsDrawn) {
    auto at_10 = [&] { copy_square(10, 10); };
    auto at_11 = [&] { copy_square(11, 10); };
    // Drawn white, then leaves the square tinted red for whatever draws next.
    auto then_red = [&] {
        copy_square(10, 10);
        sdl.SDL_SetTextureColorMod(square, 255, 0, 0);
    };
    auto new_texture = [&] {
        copy_square(10, 10);
        sdl.SDL_DestroyTexture(sdl.SDL_CreateTexture(render().renderer, SDL_PIXELFORMAT_ARGB8888,
                                                     SDL_TEXTUREACCESS_TARGET, 4, 4));
    };
    struct Step {
        const char* what;
        std::function<void()> draw;
        bool redraw_first;
        bool drawn;
    };
    const Step steps[] = {
        {"first frame", at_10, false, true},
        {"the same again", at_10, false, false},
        {"and again", at_10, false, false},
        {"moved a pixel", at_11, false, true},
        {"the same again", at_11, false, false},
        {"asked to redraw", at_11, true, true},
        {"white, left red: differs from the last", then_red, false, true},
        {"the same calls, now starting red", then_red, false, true},
        {"the same calls from the same red start", then_red, false, false},
        {"a texture made and destroyed", new_texture, false, true},
    };
    SDL_SetTextureColorMod(square, 255, 255, 255);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.redraw_first) redraw_next_frame(render());
        bool drawn = frame(s.draw);
        EXPECT_EQ(drawn, s.drawn);
        EXPECT_EQ(copies_reaching_sdl, s.drawn ? 1 : 0);
    }
    SDL_SetRenderTarget(render().renderer, nullptr);
}

TEST_F(FrameCalls, AFrameTooLongToHoldOrDestroyingATextureIsDrawnAsItComes) {
    // More calls than the list holds: drawn every time, the last copy on top.
    auto crowded = [&] {
        for (int i = 0; i < FRAME_CALL_CAPACITY + 10; ++i) copy_square(i % 400, 20);
        sdl.SDL_SetTextureColorMod(square, 0, 255, 0);
        copy_square(100, 100);
        sdl.SDL_SetTextureColorMod(square, 255, 255, 255);
    };
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(frame(crowded)) << "round " << round;
        EXPECT_EQ(copies_reaching_sdl, FRAME_CALL_CAPACITY + 11);
        EXPECT_TRUE(same(canvas_pixel(103, 103), Color{0, 255, 0, 255}));
    }

    // A texture destroyed while a copy from it is still held: the copy reaches SDL first.
    auto from_a_passing_texture = [&] {
        SDL_Texture* passing = sdl.SDL_CreateTexture(render().renderer, SDL_PIXELFORMAT_ARGB8888,
                                                     SDL_TEXTUREACCESS_TARGET, 8, 8);
        SDL_Renderer* r = render().renderer;
        SDL_SetRenderTarget(r, passing);
        SDL_SetRenderDrawColor(r, 0, 0, 255, 255);
        SDL_RenderClear(r);
        SDL_SetRenderTarget(r, render().canvases[game.game_canvas]);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_Rect to{200, 200, 8, 8};
        sdl.SDL_RenderCopy(r, passing, nullptr, &to);
        sdl.SDL_DestroyTexture(passing);
        copy_square(0, 0); // after the destruction: straight through
    };
    EXPECT_TRUE(frame(from_a_passing_texture));
    EXPECT_EQ(copies_reaching_sdl, 2);
    EXPECT_TRUE(same(canvas_pixel(203, 203), Color{0, 0, 255, 255}));
    EXPECT_TRUE(same(canvas_pixel(3, 3), CWHITE));
    SDL_SetRenderTarget(render().renderer, nullptr);
}

TEST_F(FrameCalls, StateChangedStraightInSdlBetweenTwoFramesMakesTheNextOneDrawn) {
    SDL_Renderer* r = render().renderer;
    SDL_Texture* sheet = render().sheet_main;
    auto from_the_sheet = [&] {
        SDL_Rect from{0, 0, 16, 16}, to{30, 30, 16, 16};
        sdl.SDL_RenderCopy(r, sheet, &from, &to);
        copy_square(0, 0);
    };
    // Each change goes past the table, as a library or a driver reset would, and is put back.
    struct Case {
        const char* what;
        std::function<void()> change, undo;
    };
    const Case cases[] = {
        {"the main sheet forced to no blending",
         [&] { SDL_SetTextureBlendMode(sheet, SDL_BLENDMODE_NONE); },
         [&] { SDL_SetTextureBlendMode(sheet, SDL_BLENDMODE_BLEND); }},
        {"a used texture's blending", [&] { SDL_SetTextureBlendMode(square, SDL_BLENDMODE_ADD); },
         [&] { SDL_SetTextureBlendMode(square, SDL_BLENDMODE_BLEND); }},
        {"the draw blend mode", [&] { SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE); },
         [&] { SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND); }},
        {"the window's scale", [&] { SDL_RenderSetScale(r, 2.0f, 2.0f); },
         [&] { SDL_RenderSetScale(r, 1.0f, 1.0f); }},
    };
    SDL_SetTextureBlendMode(square, SDL_BLENDMODE_BLEND);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame(from_the_sheet);
        ASSERT_FALSE(frame(from_the_sheet)) << "the same frame again is not drawn";
        c.change();
        EXPECT_TRUE(frame(from_the_sheet));
        EXPECT_EQ(copies_reaching_sdl, 2);
        EXPECT_FALSE(frame(from_the_sheet));
        c.undo();
        EXPECT_TRUE(frame(from_the_sheet));
    }
    SDL_SetRenderTarget(r, nullptr);
}

// Every drawing entry of the table, spied on underneath the recorder: the list that builds the
// recorder builds the spies, so an entry added to it is watched here too.
std::vector<std::string> reached_sdl;
template <typename Entry, Entry* Slot> struct Spy;
template <typename R, typename... A, R (**Slot)(A...)> struct Spy<R (*)(A...), Slot> {
    static inline R (*real)(A...) = nullptr;
    static inline const char* name = nullptr;
    static R call(A... a) {
        reached_sdl.push_back(name);
        return real(a...);
    }
};

TEST_F(FrameCalls, EveryDrawingEntryIsHeldAndReachesSdlInTheOrderItWasMade) {
    SDL_Renderer* r = render().renderer;
    SdlTable saved = sdl;
#define VASK_SPY(entry)                                                                            \
    Spy<decltype(sdl.entry), &sdl.entry>::real = sdl.entry;                                        \
    Spy<decltype(sdl.entry), &sdl.entry>::name = #entry;                                           \
    sdl.entry = Spy<decltype(sdl.entry), &sdl.entry>::call;
    VASK_SDL2_FRAME_ENTRIES(VASK_SPY)
#undef VASK_SPY
    reached_sdl.clear();
    begin_frame_calls(render());
    // Only the questions of the state the frame starts from reach SDL while it is held.
    for (const std::string& name : reached_sdl)
        EXPECT_NE(name.find("Get"), std::string::npos) << name << " reached SDL at the start";
    reached_sdl.clear();
    SDL_Rect to{4, 4, 8, 8};
    SDL_Point centre{1, 1};
    sdl.SDL_SetRenderTarget(r, render().canvases[game.game_canvas]);
    sdl.SDL_SetRenderDrawColor(r, 1, 2, 3, 255);
    sdl.SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    sdl.SDL_RenderClear(r);
    sdl.SDL_RenderSetScale(r, 1.0f, 1.0f);
    sdl.SDL_SetTextureBlendMode(square, SDL_BLENDMODE_BLEND);
    sdl.SDL_SetTextureColorMod(square, 9, 8, 7);
    sdl.SDL_RenderCopy(r, square, nullptr, &to);
    sdl.SDL_RenderDrawLine(r, 0, 0, 5, 5);
    sdl.SDL_RenderCopyEx(r, square, nullptr, &to, 90.0, &centre, SDL_FLIP_NONE);
    sdl.SDL_SetRenderTarget(r, nullptr);
    const std::vector<std::string> made = {
        "SDL_SetRenderTarget",    "SDL_SetRenderDrawColor", "SDL_SetRenderDrawBlendMode",
        "SDL_RenderClear",        "SDL_RenderSetScale",     "SDL_SetTextureBlendMode",
        "SDL_SetTextureColorMod", "SDL_RenderCopy",         "SDL_RenderDrawLine",
        "SDL_RenderCopyEx",       "SDL_SetRenderTarget"};
    std::vector<std::string> held_back;
    for (const std::string& name : reached_sdl)
        if (name.find("Get") == std::string::npos) held_back.push_back(name);
    EXPECT_TRUE(held_back.empty()) << held_back.front() << " was not held";
    reached_sdl.clear();
    redraw_next_frame(render());
    EXPECT_TRUE(end_frame_calls(render()));
    EXPECT_EQ(reached_sdl, made);
    sdl = saved;
}

// ---------------------------------------------------------------------------------------------
// The game's frames
// ---------------------------------------------------------------------------------------------

int presents = 0;
decltype(sdl.SDL_RenderPresent) real_present = nullptr;
void counting_present(SDL_Renderer* r) {
    ++presents;
    real_present(r);
}

class RestingTitle : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { bring_up_game_for_tests(); }
    void SetUp() override {
        script.mouse = {440, 20}; // over no button
        enter_scene(SCENE_TITLE);
        ASSERT_TRUE(run_until_idle_in(SCENE_TITLE));
        real_present = sdl.SDL_RenderPresent;
        sdl.SDL_RenderPresent = counting_present;
        still_frames(); // whatever the last frame of play changed is on screen
    }
    void TearDown() override { sdl.SDL_RenderPresent = real_present; }

    // Frames in which no time passes, so nothing on the title moves; how many were presented.
    int still_frames(int frames = 3) {
        presents = 0;
        for (int i = 0; i < frames; ++i) {
            step(0.0);
            EXPECT_EQ(game.frame_presented, presents == i + 1);
        }
        return presents;
    }
};

TEST_F(RestingTitle, IsNotPresentedAgainUntilItsPictureChanges) {
    EXPECT_EQ(still_frames(), 0);
    // The pointer over Begin lights it: that frame is presented, the ones after it are not.
    script.mouse = {60, 140};
    EXPECT_EQ(still_frames(), 1);
    // Time passing moves the hand in its own time.
    presents = 0;
    step_for(1.0);
    EXPECT_GE(presents, 1);
    EXPECT_EQ(still_frames(), 0);
}

TEST_F(RestingTitle, IsPresentedAgainWheneverTheWindowMayHaveLostIt) {
    struct Case {
        const char* what;
        std::function<void()> happen;
    };
    auto window_event = [](Uint8 kind) {
        return [kind] {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = kind;
            e.window.windowID = SDL_GetWindowID(game.render.window);
            SDL_PushEvent(&e);
        };
    };
    auto event = [](Uint32 type) {
        return [type] {
            SDL_Event e{};
            e.type = type;
            SDL_PushEvent(&e);
        };
    };
    const Case cases[] = {
        {"exposed", window_event(SDL_WINDOWEVENT_EXPOSED)},
        {"shown", window_event(SDL_WINDOWEVENT_SHOWN)},
        {"restored", window_event(SDL_WINDOWEVENT_RESTORED)},
        {"resized", window_event(SDL_WINDOWEVENT_SIZE_CHANGED)},
        {"display changed", window_event(SDL_WINDOWEVENT_DISPLAY_CHANGED)},
        {"render targets reset", event(SDL_RENDER_TARGETS_RESET)},
        {"render device reset", event(SDL_RENDER_DEVICE_RESET)},
        {"window scale set", [] { set_window_scale(game.render, 2); }},
        {"window scale set back", [] { set_window_scale(game.render, 1); }},
        {"fullscreen", [] { make_fullscreen(game.render); }},
        {"windowed", [] { make_windowed(game.render); }},
        {"vertical sync applied", [] { apply_vsync(game.settings); }},
        {"texts rendered again", [] { clear_text_cache(game.render); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(still_frames(), 0);
        c.happen();
        EXPECT_EQ(still_frames(), 1);
    }
}

} // namespace
