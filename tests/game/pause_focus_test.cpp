// The pause of a visit and the focus a screen asks for, through the real frame loop: which keys
// and pad buttons resume a paused visit and which do nothing there, what pausing clears, and a
// focus asked for while the click that opened the screen is still held.
#include "game_support.h"

#include <functional>

namespace {

constexpr f64 DT = 1.0 / 60.0;
constexpr Vec2i REST{470, 150}; // over nothing of the mouth or the pause menu

SDL_GameController* pad() {
    return game.input.active_controller;
}

// A button held for two frames, then let go for one.
void tap_button(SDL_GameControllerButton button) {
    set_pad_button(pad(), button, true);
    step(DT);
    step(DT);
    set_pad_button(pad(), button, false);
    step(DT);
}

class PauseAndFocus : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { bring_up_game_for_tests(); }
    void SetUp() override {
        std::memset(&script, 0, sizeof script);
        ASSERT_GE(attach_virtual_pad("Gumshade Test Pad"), 0) << SDL_GetError();
        step(DT);
        ASSERT_NE(pad(), nullptr);
    }
    void TearDown() override {
        if (game.paused) resume_visit();
        for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
            if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
        step(DT);
    }

    void visit() {
        if (game.paused) resume_visit();
        enter_fixed_scene(SCENE_MOUTH, REST);
        game.tool = TOOL_NONE;
        ASSERT_TRUE(run_until_idle_in(SCENE_MOUTH));
        step(DT);
    }
    void paused_visit() {
        visit();
        tap_key_with_event(SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(game.paused);
        ASSERT_EQ(std::string_view(LAYN.active_tag), "pause_resume");
    }
};

TEST_F(PauseAndFocus, OnlyTheWaysBackResumeAPausedVisit) {
    struct Case {
        const char* what;
        std::function<void()> press;
        bool resumes;
    };
    const Case cases[] = {
        {"Escape again", [] { tap_key_with_event(SDL_SCANCODE_ESCAPE); }, true},
        {"Start again", [] { tap_button(SDL_CONTROLLER_BUTTON_START); }, true},
        {"B", [] { tap_button(SDL_CONTROLLER_BUTTON_B); }, true},
        {"A on Resume", [] { tap_button(SDL_CONTROLLER_BUTTON_A); }, true},
        {"Return on Resume", [] { tap_key_with_event(SDL_SCANCODE_RETURN); }, true},
        {"Y (reset)", [] { tap_button(SDL_CONTROLLER_BUTTON_Y); }, false},
        {"X", [] { tap_button(SDL_CONTROLLER_BUTTON_X); }, false},
        {"R (reset)", [] { tap_key_with_event(SDL_SCANCODE_R); }, false},
        {"a tool's number key", [] { tap_key_with_event(SDL_SCANCODE_5); }, false},
        {"a shoulder", [] { tap_button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER); }, false},
        {"Down", [] { tap_key_with_event(SDL_SCANCODE_DOWN); }, false},
        {"a click on nothing", [] { click(REST); }, false},
        {"the right button",
         [] {
             script.right = true;
             step(DT);
             script.right = false;
             step(DT);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        paused_visit();
        f64 time = game.scene_time;
        c.press();
        EXPECT_EQ(game.paused, !c.resumes);
        EXPECT_EQ(game.state.scene, SCENE_MOUTH);
        EXPECT_EQ(game.state.phase, PHASE_IDLE) << "no way out of the visit";
        EXPECT_EQ(game.tool, TOOL_NONE) << "no tool is taken behind the menu";
        if (!c.resumes) {
            EXPECT_EQ(game.scene_time, time) << "the visit's clock stands still";
        }
    }
}

TEST_F(PauseAndFocus, PausingForgetsWhatThePointerRestedOnSoAcceptResumes) {
    // The pointer rests on a tool of the bar (lit) when the visit is paused: the menu's focus
    // must still start on Resume, so A at once goes back to the visit, whatever lay under it.
    struct Case {
        const char* what;
        Vec2i at;
    };
    const Case cases[] = {
        {"on nothing", REST}, {"on a tool", {0, 0}}, {"on the back button", {6, 6}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        visit();
        Vec2i at = c.at;
        if (std::string_view(c.what) == "on a tool") {
            const InteractiveRecord* tool = nullptr;
            for (i32 i = 0; i < LAYN.interactive_count; ++i)
                if (LAYN.interactive_cache[i].tag == std::string_view("tool_drill"))
                    tool = &LAYN.interactive_cache[i];
            ASSERT_NE(tool, nullptr);
            at = Vec2i{tool->x + tool->width / 2, tool->y + tool->height / 2};
        }
        script.mouse = at;
        step(DT);
        step(DT);
        tap_button(SDL_CONTROLLER_BUTTON_START);
        ASSERT_TRUE(game.paused);
        EXPECT_EQ(std::string_view(LAYN.active_tag), "pause_resume");
        tap_button(SDL_CONTROLLER_BUTTON_A);
        EXPECT_FALSE(game.paused);
        EXPECT_EQ(game.tool, TOOL_NONE);
        script.mouse = REST;
    }
}

TEST_F(PauseAndFocus, AFocusAskedForWaitsForTheClickThatOpenedTheScreenToEnd) {
    // The failure screen chooses its one button; a click that goes down on empty space the
    // moment the screen takes input and is held a while must not lose that choice, so Return
    // still takes the button once it is let go.
    for (int held_frames : {0, 1, 5}) {
        SCOPED_TRACE(held_frames);
        enter_fixed_scene(SCENE_FAILURE, REST);
        // Up to the last frame of the fade-in; the next one takes input.
        for (int i = 0; i < 600; ++i) {
            step(DT);
            const SceneState& s = game.state;
            if (s.scene == SCENE_FAILURE && s.phase == PHASE_FADING_IN &&
                s.timer + DT >= s.duration)
                break;
        }
        ASSERT_EQ(game.state.phase, PHASE_FADING_IN);
        script.left = true;
        step(DT);
        ASSERT_EQ(game.state.phase, PHASE_IDLE);
        for (int i = 0; i < held_frames; ++i) step(DT);
        script.left = false;
        step(DT);
        step(DT);
        EXPECT_EQ(std::string_view(LAYN.active_tag), "go_back_to_town");
        tap_key_with_event(SDL_SCANCODE_RETURN);
        EXPECT_EQ(game.state.next_scene, SCENE_TOWN);
        EXPECT_EQ(game.state.phase, PHASE_FADING_OUT);
        ASSERT_TRUE(run_until_idle_in(SCENE_TOWN));
    }
}

} // namespace
