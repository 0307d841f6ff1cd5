// The options that let more players finish a visit, each with its default and its effect, through
// the real frame loop: "toggle holds" (one press starts the dust, the drill or a pull, the next
// stops it), "calmer sleepers" (the bars rise at a share of their speed, and the collection says
// so) and "reduce flashing" (plain dissolves for the noise and dither fades, no drill shake).
#include "game_support.h"

#include <cmath>

using namespace vask;

namespace {

constexpr f64 DT = 1.0 / 60.0;
constexpr int VISITED = 7;
constexpr Vec2i REST{470, 150};
constexpr Vec2i ON_TOP_LIP{240, 120};
constexpr Vec2i IN_THE_MOUTH{240, 136}; // between the rows of teeth, on no lip

Setting& option(SettingId id) {
    return game.settings.entries[id];
}

class Options : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { bring_up_game_for_tests(); }

    void SetUp() override {
        std::memset(&script, 0, sizeof script);
        script.mouse = REST;
    }
    void TearDown() override {
        reset_to_defaults(game.settings);
        apply_all(game.settings);
        if (game.paused) resume_visit();
    }

    // A fresh adult with high limits from a fixed generator state, idle in the mouth.
    void visit() { visit_plain_adult(VISITED, REST); }

    void pick(Tool tool) {
        if (game.tool != tool) hand_click(layout_centre(TOOLS[tool].tag));
        ASSERT_EQ(game.tool, tool);
    }

    void open_top_lip() {
        pick(TOOL_HOOK);
        hand_click(ON_TOP_LIP);
        ASSERT_TRUE(game.mouth.top_hooked);
        for (int i = 0; i < 110; ++i) mouse_frame(REST, false);
    }
};

// ---------------------------------------------------------------------------------------------
// Defaults and the file
// ---------------------------------------------------------------------------------------------

// An older file, without the new keys, loads as it did and the new options take their
// defaults; a hand-edited value is brought inside what the option offers.
TEST(OptionsFile, OlderFilesTakeTheDefaultsAndValuesStayInRange) {
    struct Case {
        const char* text;
        i64 toggle, calmer, reduce;
    } cases[] = {
        {"button_style 0\nanalog_deadzone 20\nfullscreen 0\nwindow_scale 1\ntarget_fps 1\n"
         "vsync 1\nmusic_volume 35\nsfx_volume 60\n",
         0, 100, 0},
        {"", 0, 100, 0},
        {"toggle_holds 1\ncalmer_sleepers 70\nreduce_flashing 1\n", 1, 70, 1},
        {"calmer_sleepers 20\n", 0, 50, 0},
        {"calmer_sleepers 150\n", 0, 100, 0},
        {"calmer_sleepers -3\ntoggle_holds 7\n", 1, 50, 0},
        {"calmer_sleepers abc\n", 0, 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Settings settings{};
        build_settings_defaults(settings, 0, 2);
        load_settings_text(settings, c.text);
        EXPECT_EQ(settings.entries[SETTING_TOGGLE_HOLDS].value, c.toggle);
        EXPECT_EQ(settings.entries[SETTING_CALMER_SLEEPERS].value, c.calmer);
        EXPECT_EQ(settings.entries[SETTING_REDUCE_FLASHING].value, c.reduce);
    }
    // The older file's own lines come back unchanged, the new keys after them.
    Settings settings{};
    build_settings_defaults(settings, 0, 2);
    load_settings_text(settings, cases[0].text);
    EXPECT_EQ(settings_text(settings),
              std::string(cases[0].text) +
                  "toggle_holds 0\ncalmer_sleepers 100\nreduce_flashing 0\n");
}

// ---------------------------------------------------------------------------------------------
// Toggle holds
// ---------------------------------------------------------------------------------------------

// With the option off a tool works only while the button is held; with it on, a press starts
// the dust or the drill and the next press stops it. The hook keeps its click either way.
TEST_F(Options, ToggleHoldsKeepsDustAndDrillGoingUntilTheNextPress) {
    struct Case {
        bool toggle;
        Tool tool;
        bool working_after_release;
    } cases[] = {
        {false, TOOL_DUST, false}, {true, TOOL_DUST, true},  {false, TOOL_DRILL, false},
        {true, TOOL_DRILL, true},  {true, TOOL_HOOK, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "toggle " << c.toggle << ", tool " << int(c.tool));
        option(SETTING_TOGGLE_HOLDS).value = c.toggle ? 1 : 0;
        visit();
        open_top_lip();
        pick(c.tool);
        Vec2i at = c.tool == TOOL_DRILL ? at_tooth(2) : IN_THE_MOUTH;
        game.mouth.lucidity = 50;
        tooth(2).hold = 50;
        // One press and release, then a second of frames without the button.
        mouse_frame(at, true);
        mouse_frame(at, false);
        f64 lucidity = game.mouth.lucidity, hold = tooth(2).hold;
        for (int i = 0; i < 60; ++i) mouse_frame(at, false);
        bool working =
            c.tool == TOOL_DUST ? game.mouth.lucidity < lucidity - 5 : tooth(2).hold < hold - 0.5;
        EXPECT_EQ(working, c.working_after_release);
        EXPECT_EQ(game.controls.mouse_left == BUTTON_HELD, c.working_after_release);
        // The next press stops it, and while that press is held nothing works either.
        mouse_frame(at, true);
        EXPECT_EQ(game.controls.mouse_left == BUTTON_RELEASED, c.working_after_release);
        lucidity = game.mouth.lucidity;
        hold = tooth(2).hold;
        for (int i = 0; i < 30; ++i) mouse_frame(at, c.working_after_release);
        mouse_frame(at, false);
        if (c.working_after_release) {
            EXPECT_GE(game.mouth.lucidity, lucidity - 1e-9) << "the stopping press sprayed";
            EXPECT_EQ(tooth(2).hold, hold) << "the stopping press drilled";
        }
        EXPECT_NE(game.controls.mouse_left, BUTTON_HELD);
        EXPECT_EQ(game.tool, c.tool) << "no press reached the tool bar";
    }
}

// With the option on, a press on a tooth with the pliers holds it: the drag pulls it out with
// the button up. A press on no tooth holds nothing, so the next press still grips.
TEST_F(Options, ToggleHoldsPullsAToothWithTheButtonUp) {
    option(SETTING_TOGGLE_HOLDS).value = 1;
    visit();
    tooth(2).hold = 0;
    tooth(2).missing = false;
    open_top_lip();
    pick(TOOL_PLIERS);
    hand_click(IN_THE_MOUTH);
    EXPECT_FALSE(game.hold_latched) << "nothing to hold between the teeth";
    Vec2i grip = at_tooth(2);
    mouse_frame(grip, true);
    mouse_frame(grip, false);
    ASSERT_EQ(game.pull.grabbed_tooth, &tooth(2));
    for (int i = 1; i <= 12 && !game.pull.rising_tooth; ++i)
        mouse_frame({grip.x, grip.y + 4 * i}, false);
    EXPECT_EQ(game.pull.rising_tooth, &tooth(2)) << "the latched drag did not pull it out";
    mouse_frame(REST, false);
    EXPECT_FALSE(game.hold_latched) << "the pull ended with the tooth";
}

// ---------------------------------------------------------------------------------------------
// Calmer sleepers
// ---------------------------------------------------------------------------------------------

// The same visit, frame for frame, at each setting: Fear (rising by itself) and the Pain and
// Lucidity of an unnumbed drill reach the setting's share of what they reach at full speed, and
// what calms them (the dust) is not slowed.
TEST_F(Options, CalmerSleepersScaleEveryRiseAndTheCollectionSaysSo) {
    f64 full[BAR_COUNT] = {0, 0, 0};
    for (i64 percent : {100, 70, 50}) {
        SCOPED_TRACE(testing::Message() << percent << " %");
        option(SETTING_CALMER_SLEEPERS).value = percent;
        game.calmest_this_run = 0;
        visit();
        open_top_lip();
        game.mouth.numbness = 0;
        pick(TOOL_DRILL);
        const f64 start[BAR_COUNT] = {game.mouth.lucidity, game.mouth.pain, game.mouth.fear};
        mouse_frame(at_tooth(2), true);
        for (int i = 0; i < 90; ++i) mouse_frame(at_tooth(2), true);
        mouse_frame(at_tooth(2), false);
        const f64 now[BAR_COUNT] = {game.mouth.lucidity, game.mouth.pain, game.mouth.fear};
        for (int b = 0; b < BAR_COUNT; ++b) {
            f64 rise = now[b] - start[b];
            if (percent == 100) {
                full[b] = rise;
                EXPECT_GT(rise, 0) << BARS[b].name;
            } else {
                EXPECT_NEAR(rise, full[b] * f64(percent) / 100.0, 1e-6 * full[b]) << BARS[b].name;
            }
        }
        EXPECT_EQ(game.calmest_this_run, percent == 100 ? 0 : percent);
    }
    // Dust lowers Lucidity as fast as ever.
    option(SETTING_CALMER_SLEEPERS).value = 50;
    visit();
    pick(TOOL_DUST);
    game.mouth.lucidity = 60;
    mouse_frame(IN_THE_MOUTH, true);
    for (int i = 0; i < 59; ++i) mouse_frame(IN_THE_MOUTH, true);
    EXPECT_NEAR(game.mouth.lucidity, 50, 0.2);
    mouse_frame(IN_THE_MOUTH, false);

    // The collection says the run was calmed, with the calmest share; a new run forgets it.
    enter_scene(SCENE_COLLECTION);
    ASSERT_TRUE(run_until_idle_in(SCENE_COLLECTION));
    step(DT);
    bool said = false;
    for (const Element& e : LAYN.elements)
        said = said || e.text == "This run's sleepers were calmed to 50%";
    EXPECT_TRUE(said);
    wipe_collection();
    step(DT);
    said = false;
    for (const Element& e : LAYN.elements) said = said || e.text.starts_with("This run's sleepers");
    EXPECT_FALSE(said);
}

// ---------------------------------------------------------------------------------------------
// Reduce flashing
// ---------------------------------------------------------------------------------------------

std::vector<Uint32> canvas_pixels() {
    std::vector<Uint32> pixels(size_t(CANVAS_WIDTH) * CANVAS_HEIGHT, 0);
    SDL_Texture* previous = SDL_GetRenderTarget(game.render.renderer);
    SDL_SetRenderTarget(game.render.renderer, game.render.canvases[game.game_canvas]);
    SDL_RenderReadPixels(game.render.renderer, nullptr, SDL_PIXELFORMAT_RGBA8888, pixels.data(),
                         CANVAS_WIDTH * 4);
    SDL_SetRenderTarget(game.render.renderer, previous);
    return pixels;
}

// Halfway through a noise or dither fade of the title the open tiles still show the picture as
// it was; the plain dissolve darkens every pixel alike and leaves almost none as it was. Other
// styles keep their shapes either way.
TEST_F(Options, ReduceFlashingMakesNoiseAndDitherFadesPlainDissolves) {
    struct Case {
        FadeStyle style;
        bool reduce;
        bool dissolve;
    } cases[] = {
        {FADE_NOISE, false, false}, {FADE_NOISE, true, true},     {FADE_DITHER, false, false},
        {FADE_DITHER, true, true},  {FADE_DIAGONAL, true, false},
    };
    constexpr int CANVAS_PIXELS = CANVAS_WIDTH * CANVAS_HEIGHT;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << int(c.style) << ", reduce " << c.reduce);
        option(SETTING_REDUCE_FLASHING).value = c.reduce ? 1 : 0;
        enter_scene(SCENE_TITLE);
        ASSERT_TRUE(run_until_idle_in(SCENE_TITLE));
        script.mouse = {-50, -50};
        step(DT);
        std::vector<Uint32> before = canvas_pixels();
        change_state(game.state, SCENE_TITLE, c.style, 1.0);
        step_for(0.5);
        ASSERT_EQ(game.state.phase, PHASE_FADING_OUT);
        std::vector<Uint32> during = canvas_pixels();
        int kept = 0;
        for (size_t i = 0; i < before.size(); ++i) kept += before[i] == during[i] ? 1 : 0;
        if (c.dissolve)
            EXPECT_LT(kept, CANVAS_PIXELS / 20);
        else
            EXPECT_GT(kept, CANVAS_PIXELS / 5);
    }
}

// The drill shakes the tooth it works on unless flashing is reduced; the tooth loosens the
// same either way.
TEST_F(Options, ReduceFlashingStopsTheDrillsShake) {
    f64 hold_after[2] = {0, 0};
    for (int reduce = 0; reduce < 2; ++reduce) {
        SCOPED_TRACE(reduce ? "reduced" : "default");
        option(SETTING_REDUCE_FLASHING).value = reduce;
        visit();
        open_top_lip();
        game.mouth.numbness = 100;
        pick(TOOL_DRILL);
        Vec2i at = at_tooth(2);
        bool shook = false;
        mouse_frame(at, true);
        for (int i = 0; i < 60; ++i) {
            mouse_frame(at, true);
            shook = shook || tooth(2).pos.x != tooth(2).root.x;
        }
        mouse_frame(at, false);
        EXPECT_EQ(shook, reduce == 0);
        hold_after[reduce] = tooth(2).hold;
    }
    EXPECT_EQ(hold_after[0], hold_after[1]) << "the drill's draws changed with the option";
}

} // namespace
