// Small boundaries a player would see, each a table: the window scale a stored choice gives
// (and its reset to 1 beyond what the desktop fits), sticks and triggers exactly at the dead
// zone, the keyboard glyphs of the controls sheet, the tap of every press in the town, a
// steered pointer that moves along one axis only, the keys a rebind takes, and a text whose
// texture cannot be made.
#include "game_support.h"
#include "render_support.h"

#include <climits>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace {

constexpr f64 DT = 1.0 / 60.0;

class Boundaries : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { bring_up_game_for_tests(); }
    void SetUp() override { std::memset(&script, 0, sizeof script); }
};

TEST_F(Boundaries, AStoredWindowScaleBeyondTheDesktopFallsBackToOne) {
    Settings& s = game.settings;
    const i64 full = game.render.fullscreen_scale;
    ASSERT_GE(full, 2) << "the dummy desktop fits the canvas twice";
    ASSERT_EQ(s.entries[SETTING_FULLSCREEN].value, 0);
    const i64 saved = s.entries[SETTING_WINDOW_SCALE].value;
    struct Case {
        i64 choice;
        i64 scale;
    };
    const Case cases[] = {{0, 1},         {full - 1, full}, {full, 1},        {full + 1, 1},
                          {INT64_MAX, 1}, {-1, full},       {INT64_MIN, full}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        s.entries[SETTING_WINDOW_SCALE].value = c.choice;
        apply_window_scale(s);
        EXPECT_EQ(game.render.window_scale, c.scale);
        EXPECT_TRUE(pointer_maps(game.render, c.scale)) << "the mouse follows the window";
    }
    s.entries[SETTING_WINDOW_SCALE].value = saved;
    apply_window_scale(s);
}

// The pad's axes as the game reads them, set by the case.
Sint16 axes[SDL_CONTROLLER_AXIS_MAX];
Sint16 scripted_axis(SDL_GameController*, SDL_GameControllerAxis axis) {
    return axis >= 0 && axis < SDL_CONTROLLER_AXIS_MAX ? axes[axis] : 0;
}

TEST_F(Boundaries, SticksAndTriggersCountFromExactlyTheDeadZone) {
    ASSERT_GE(attach_virtual_pad("Gumshade Test Pad"), 0) << SDL_GetError();
    step(DT);
    ASSERT_NE(game.input.active_controller, nullptr);
    auto saved = sdl;
    const f64 saved_zone = game.input.dead_zone;
    sdl.SDL_GameControllerGetAxis = scripted_axis;
    // Half a full tilt is exactly representable both as a dead zone and as an axis value.
    game.input.dead_zone = 0.5;
    struct Case {
        const char* what;
        SDL_GameControllerAxis axis;
        Sint16 value;
        bool counts;
    };
    const Case cases[] = {
        {"left trigger at the zone", SDL_CONTROLLER_AXIS_TRIGGERLEFT, 16384, true},
        {"left trigger just inside", SDL_CONTROLLER_AXIS_TRIGGERLEFT, 16383, false},
        {"right trigger at the zone", SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 16384, true},
        {"right trigger just inside", SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 16383, false},
        {"stick sideways at the zone", SDL_CONTROLLER_AXIS_LEFTX, -16384, true},
        {"stick sideways just inside", SDL_CONTROLLER_AXIS_LEFTX, -16383, false},
        {"stick down at the zone", SDL_CONTROLLER_AXIS_LEFTY, 16384, true},
        {"stick down just inside", SDL_CONTROLLER_AXIS_LEFTY, 16383, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(axes, 0, sizeof axes);
        axes[c.axis] = c.value;
        sample_devices(game.input, game.render);
        f64 read = 0;
        switch (c.axis) {
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: read = game.input.left_trigger; break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: read = game.input.right_trigger; break;
        case SDL_CONTROLLER_AXIS_LEFTX: read = game.input.left_stick[0]; break;
        default: read = game.input.left_stick[1]; break;
        }
        EXPECT_DOUBLE_EQ(read, c.counts ? c.value / 32768.0 : 0.0);
    }
    sdl = saved;
    game.input.dead_zone = saved_zone;
    for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
        if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
    step(DT);
}

TEST_F(Boundaries, EveryKeyWithAGlyphHasItsOwnSquaresOnTheControlsSheet) {
    // Glyphs sit on the sheet's 16-pixel grid, one row high, as wide as the prompt the layout
    // makes room for, and no two keys share one (a key's left and right twins excepted).
    const Rect unknown = control_source_rect(ActionBinding{}, STYLE_KEYBOARD, SDLK_F24);
    std::map<std::tuple<i32, i32, i32, i32>, std::vector<SDL_Keycode>> owners;
    int glyphs = 0;
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        SDL_Keycode key = SDL_GetKeyFromScancode(SDL_Scancode(sc));
        if (key == SDLK_UNKNOWN) continue;
        ActionBinding binding{};
        binding.scancode = u32(sc);
        Rect r = control_source_rect(binding, STYLE_KEYBOARD, key);
        if (r.x == unknown.x && r.y == unknown.y) continue;
        ++glyphs;
        SCOPED_TRACE(SDL_GetScancodeName(SDL_Scancode(sc)));
        EXPECT_EQ(r.x % 16, 0);
        EXPECT_EQ(r.y % 16, 0);
        EXPECT_EQ(r.h, 16);
        EXPECT_EQ(r.w, control_width(binding, STYLE_KEYBOARD));
        EXPECT_LE(r.x + r.w, 416);
        owners[{r.x, r.y, r.w, r.h}].push_back(key);
    }
    EXPECT_GE(glyphs, 26 + 10 + 12 + 4) << "letters, digits, F keys, arrows at least";
    const std::set<std::set<SDL_Keycode>> twins = {
        {SDLK_LCTRL, SDLK_RCTRL}, {SDLK_LALT, SDLK_RALT}, {SDLK_LGUI, SDLK_RGUI}};
    for (const auto& [rect, keys] : owners) {
        if (keys.size() < 2) continue;
        EXPECT_TRUE(twins.count(std::set<SDL_Keycode>(keys.begin(), keys.end())))
            << SDL_GetKeyName(keys[0]) << " and " << SDL_GetKeyName(keys[1]) << " share a glyph";
    }
}

// Plays of the town's tap, counted where they reach the mixer.
int taps = 0;
decltype(sdl.Mix_PlayChannelTimed) real_play = nullptr;
int counting_play(int channel, Mix_Chunk* chunk, int loops, int ticks) {
    for (std::string_view path : TAP_FAMILY)
        if (chunk && chunk == get_sound(game.sound, path)) ++taps;
    return real_play(channel, chunk, loops, ticks);
}

Vec2i centre_of(std::string_view prefix) {
    for (i32 i = 0; i < LAYN.interactive_count; ++i) {
        const InteractiveRecord& r = LAYN.interactive_cache[i];
        if (r.tag.view().substr(0, prefix.size()) == prefix)
            return {r.x + r.width / 2, r.y + r.height / 2};
    }
    return {-1, -1};
}

TEST_F(Boundaries, EveryPressInTheTownThatLeadsOnTaps) {
    if (!game.sound.audio_open) GTEST_SKIP() << "no audio device";
    struct Case {
        const char* what;
        std::vector<const char*> presses; // tags, or a prefix of them, clicked in turn
        int taps;
    };
    const Case cases[] = {
        {"settings", {"go_to_settings"}, 1},
        {"collection", {"go_to_collection"}, 1},
        {"a house", {"house_"}, 1},
        {"the way back asks", {"go_to_menu"}, 1},
        {"asked, and staying", {"go_to_menu", "leave_stay"}, 2},
    };
    real_play = sdl.Mix_PlayChannelTimed;
    sdl.Mix_PlayChannelTimed = counting_play;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (House& h : game.houses) h.closed = false;
        enter_fixed_scene(SCENE_TOWN, {20, 250});
        game.leave_dialog_open = false;
        ASSERT_TRUE(run_until_idle_in(SCENE_TOWN));
        step(DT);
        taps = 0;
        for (const char* tag : c.presses) {
            Vec2i at = centre_of(tag);
            ASSERT_GE(at.x, 0) << tag;
            click(at);
        }
        EXPECT_EQ(taps, c.taps);
    }
    sdl.Mix_PlayChannelTimed = real_play;
    game.leave_dialog_open = false;
}

TEST_F(Boundaries, APointerSteeredAlongOneAxisStillMovesTheHover) {
    // The D-pad nudges the pointer one pixel; each nudge along either axis alone onto a tool
    // lights it as the mouse would.
    enter_fixed_scene(SCENE_MOUTH, {470, 150});
    game.tool = TOOL_NONE;
    ASSERT_TRUE(run_until_idle_in(SCENE_MOUTH));
    step(DT);
    const InteractiveRecord* tool = nullptr;
    for (i32 i = 0; i < LAYN.interactive_count; ++i)
        if (LAYN.interactive_cache[i].tag == std::string_view("tool_drill"))
            tool = &LAYN.interactive_cache[i];
    ASSERT_NE(tool, nullptr);
    const Vec2i centre{tool->x + tool->width / 2, tool->y + tool->height / 2};
    struct Case {
        const char* what;
        Vec2i from;
        SDL_Scancode key;
    };
    const Case cases[] = {
        {"down", {centre.x, tool->y - 1}, SDL_SCANCODE_DOWN},
        {"up", {centre.x, tool->y + tool->height + 1}, SDL_SCANCODE_UP},
        {"right", {tool->x - 1, centre.y}, SDL_SCANCODE_RIGHT},
        {"left", {tool->x + tool->width + 1, centre.y}, SDL_SCANCODE_LEFT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The mouse puts the pointer just outside, then a key steps it in.
        script.mouse = c.from;
        step(DT);
        step(DT);
        ASSERT_NE(std::string_view(LAYN.active_tag), "tool_drill");
        tap_key(c.key);
        EXPECT_EQ(std::string_view(LAYN.active_tag), "tool_drill");
    }
}

TEST_F(Boundaries, OnlyTheBindableKeysCanBeBoundAtTheEndsOfEveryRange) {
    // 4 to 40, 42 to 69, 79 to 82, 100, 224 to 231; Escape (41) cancels a rebind instead.
    struct Case {
        u32 scancode;
        bool bindable;
    };
    const Case cases[] = {{3, false},  {4, true},   {40, true},   {41, false},  {42, true},
                          {69, true},  {70, false}, {78, false},  {79, true},   {82, true},
                          {83, false}, {99, false}, {100, true},  {101, false}, {223, false},
                          {224, true}, {231, true}, {232, false}, {0, false},   {511, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scancode);
        EXPECT_EQ(can_be_bound(c.scancode), c.bindable);
    }
}

SDL_Texture* no_texture(SDL_Renderer*, SDL_Surface*) {
    return nullptr;
}

TEST_F(Boundaries, ATextWhoseTextureCannotBeMadeIsReportedAndNotCached) {
    auto saved = sdl;
    sdl.SDL_CreateTextureFromSurface = no_texture;
    set_font(game.render, 0);
    EXPECT_FALSE(generate_text_cache(game.render, "a text never drawn before", 0));
    EXPECT_EQ(get_text_width(game.render, "a text never drawn before"), 0);
    sdl = saved;
    EXPECT_GT(get_text_width(game.render, "a text never drawn before"), 0) << "made once it can be";
}

} // namespace
