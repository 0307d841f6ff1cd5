// The scene state machine: when a fade-out switches the scene, what the new scene sees, and how
// a change of scene in the middle of a fade restarts it.
#include "render_support.h"
#include "scenes.h"
#include "vask_render.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace vask;

namespace {

// One step of a script: an update by dt, or (when `change` is set) a change_state; then what
// the state must be.
struct Step {
    // Seconds handed to update_state; a change step leaves it at 0.0 and never reads it.
    f64 dt;
    bool change;
    // The target scene and the fade length, read only when `change` is set.
    u8 next;
    f64 duration;
    // The values expected once the step has run, whichever kind it is.
    u8 scene;
    FadePhase phase;
    f64 timer;
};

Step update(f64 dt, u8 scene, FadePhase phase, f64 timer) {
    return {dt, false, 0, 0.0, scene, phase, timer};
}
// The scene given here is the one still showing, not the target, since a change only starts the
// fade-out. The expected timer is fixed at 0.0, so every change step also checks that the clock
// restarts.
Step change(u8 next, f64 duration, u8 scene, FadePhase phase) {
    return {0.0, true, next, duration, scene, phase, 0.0};
}

struct Script {
    const char* what;
    std::vector<Step> steps;
};

// Steps build on each other, so an expected timer is the sum since the phase began: 0.9 and then
// 0.1 reach a duration of 1.0 and switch the scene. Take care with new values, because the switch
// needs a sum not below the duration and doubles can fall short: 0.7 + 0.1 comes out just under
// 0.8.
const Script SCRIPTS[] = {
    {"after init: one update to fading in, the next to idle",
     {update(0.016, SCENE_NONE, PHASE_FADING_IN, 0.0), update(0.016, SCENE_NONE, PHASE_IDLE, 0.0)}},
    {"the switch comes with the first sum not below the duration; the new scene sees one entered "
     "frame, then fades in from zero",
     {change(SCENE_TITLE, 0.5, SCENE_NONE, PHASE_FADING_OUT),
      update(0.25, SCENE_NONE, PHASE_FADING_OUT, 0.25),
      update(0.25, SCENE_TITLE, PHASE_ENTERED, 0.0),
      update(0.25, SCENE_TITLE, PHASE_FADING_IN, 0.0),
      update(0.25, SCENE_TITLE, PHASE_FADING_IN, 0.25), update(0.25, SCENE_TITLE, PHASE_IDLE, 0.5),
      update(0.25, SCENE_TITLE, PHASE_IDLE, 0.5)}},
    {"a frame longer than the fade ends each half in one update, without carrying the surplus",
     {change(SCENE_TOWN, 0.4, SCENE_NONE, PHASE_FADING_OUT),
      update(3.0, SCENE_TOWN, PHASE_ENTERED, 0.0), update(3.0, SCENE_TOWN, PHASE_FADING_IN, 0.0),
      update(3.0, SCENE_TOWN, PHASE_IDLE, 0.4)}},
    {"duration zero switches on the first update and fades in on the next",
     {change(SCENE_MOUTH, 0.0, SCENE_NONE, PHASE_FADING_OUT),
      update(0.0, SCENE_MOUTH, PHASE_ENTERED, 0.0), update(0.0, SCENE_MOUTH, PHASE_FADING_IN, 0.0),
      update(0.0, SCENE_MOUTH, PHASE_IDLE, 0.0)}},
    {"a change while fading in restarts from a fade-out at zero",
     {change(SCENE_TOWN, 1.0, SCENE_NONE, PHASE_FADING_OUT),
      update(1.0, SCENE_TOWN, PHASE_ENTERED, 0.0), update(0.1, SCENE_TOWN, PHASE_FADING_IN, 0.0),
      update(0.5, SCENE_TOWN, PHASE_FADING_IN, 0.5),
      change(SCENE_SETTINGS, 0.4, SCENE_TOWN, PHASE_FADING_OUT),
      update(0.3, SCENE_TOWN, PHASE_FADING_OUT, 0.3),
      update(0.1, SCENE_SETTINGS, PHASE_ENTERED, 0.0)}},
    {"a change during a fade-out retargets it and starts over",
     {change(SCENE_TOWN, 1.0, SCENE_NONE, PHASE_FADING_OUT),
      update(0.9, SCENE_NONE, PHASE_FADING_OUT, 0.9),
      change(SCENE_GAMEOVER, 1.0, SCENE_NONE, PHASE_FADING_OUT),
      update(0.9, SCENE_NONE, PHASE_FADING_OUT, 0.9),
      update(0.1, SCENE_GAMEOVER, PHASE_ENTERED, 0.0)}},
};

TEST(SceneState, Transitions) {
    auto render = std::make_unique<RenderContext>();
    for (const Script& script : SCRIPTS) {
        SCOPED_TRACE(script.what);
        SceneState state;
        // Run for each script, so none inherits the scene, phase or timer the previous one ended
        // with.
        init_state(state, *render);
        for (size_t i = 0; i < script.steps.size(); ++i) {
            const Step& step = script.steps[i];
            SCOPED_TRACE("step " + std::to_string(i));
            if (step.change) {
                // FADE_NOISE differs from the FADE_DITHER that init_state sets, so the style check
                // below fails if the change does not store it.
                change_state(state, step.next, FADE_NOISE, step.duration);
                EXPECT_EQ(state.next_scene, step.next);
                EXPECT_EQ(state.style, FADE_NOISE);
                EXPECT_EQ(state.duration, step.duration);
            } else {
                update_state(state, step.dt);
            }
            EXPECT_EQ(state.scene, step.scene);
            EXPECT_EQ(state.phase, step.phase);
            // Compares within a few units in the last place, which leaves room for rounding in the
            // summed timer.
            EXPECT_DOUBLE_EQ(state.timer, step.timer);
        }
    }
}

TEST(SceneState, InitZeroesAndFetchesTheFadesInOrder) {
    auto render = std::make_unique<RenderContext>();
    // Entry i gets count i + 2, so the first has 2 and the second 3; distinct counts reveal a fade
    // fetched into the wrong slot.
    std::string text;
    // Every fade but the last, so a missing one shows as null in its own slot.
    for (int i = 0; i + 1 < FADE_ANIMATION_COUNT; ++i)
        text +=
            std::string(":") + FADE_ANIMATION_NAMES[i] + "\ncount " + std::to_string(i + 2) + "\n";
    AnimationParseError error{};
    // Must come before init_state, which looks the fades up in these animations.
    ASSERT_TRUE(parse_animations(text, render->animations, error)) << error.message;

    SceneState state;
    // Fills the state with non-zero bytes, so the zeroes and the null checked below can only come
    // from init_state.
    std::memset(&state, 0xAB, sizeof state);
    init_state(state, *render);
    EXPECT_EQ(state.render, render.get());
    EXPECT_EQ(state.scene, SCENE_NONE);
    EXPECT_EQ(state.next_scene, SCENE_NONE);
    // With a duration of zero, this phase lets the first update go straight to fading in, as the
    // first script above expects.
    EXPECT_EQ(state.phase, PHASE_ENTERED);
    EXPECT_EQ(state.style, FADE_DITHER);
    EXPECT_EQ(state.timer, 0.0);
    EXPECT_EQ(state.duration, 0.0);
    for (int i = 0; i + 1 < FADE_ANIMATION_COUNT; ++i) {
        // Stops the test on a null, which the next line would otherwise dereference.
        ASSERT_NE(state.fades[i], nullptr) << FADE_ANIMATION_NAMES[i];
        EXPECT_EQ(state.fades[i]->count, i + 2) << FADE_ANIMATION_NAMES[i];
    }
    // The one name left out of the text: a missing animation gives a null slot and does not shift
    // the others.
    EXPECT_EQ(state.fades[FADE_ANIMATION_COUNT - 1], nullptr);

    // Style k draws fades[2k] in and fades[2k + 1] out.
    const char* expected[] = {"dither", "diagonal",   "circular", "noise",
                              "cross",  "horizontal", "turn"};
    // For k = 3 the names are fade_noise_in in slot 6 and fade_noise_out in slot 7.
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(std::string(FADE_ANIMATION_NAMES[2 * k]),
                  std::string("fade_") + expected[k] + "_in");
        EXPECT_EQ(std::string(FADE_ANIMATION_NAMES[2 * k + 1]),
                  std::string("fade_") + expected[k] + "_out");
    }
    // Ties the enum to the table, as the loop above uses plain indices: the last style must match
    // the last name, at index 6.
    EXPECT_EQ(int(FADE_TURN), 6);
}

} // namespace
