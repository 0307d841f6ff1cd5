// The scene machine: the current scene and the two-phase fade between scenes, and the
// transitions the game leaves its scenes by. The game loop steps it once a frame; the settings
// menu runs its two pages on a second one.
#pragma once

#include "vask_render.h"

using namespace vask;

enum Scene : u8 {
    SCENE_NONE = 0,
    SCENE_TITLE = 1,
    SCENE_TOWN = 2,
    SCENE_INTRO = 3,
    SCENE_MOUTH = 4,
    SCENE_FAILURE = 6,
    SCENE_COLLECTION = 7,
    SCENE_SETTINGS = 8,
    SCENE_GAMEOVER = 9,
};

enum FadePhase : u8 {
    PHASE_ENTERED = 0,
    PHASE_FADING_IN = 1,
    PHASE_IDLE = 2,
    PHASE_FADING_OUT = 3,
};

enum FadeStyle : u8 {
    FADE_DITHER = 0,
    FADE_DIAGONAL = 1,
    FADE_CIRCULAR = 2,
    FADE_NOISE = 3,
    FADE_CROSS = 4,
    FADE_HORIZONTAL = 5,
    FADE_TURN = 6,
};

inline constexpr int FADE_ANIMATION_COUNT = 14;

// "fade_dither_in", "fade_dither_out", ... in FadeStyle order, _in before _out.
extern const char* const FADE_ANIMATION_NAMES[FADE_ANIMATION_COUNT];

struct SceneState {
    const AnimationInfo* fades[FADE_ANIMATION_COUNT];
    RenderContext* render; // where the fade is drawn
    u8 scene;              // shown now (a Scene, or a settings page)
    u8 next_scene;         // becomes current when the fade-out ends
    FadePhase phase;
    FadeStyle style;
    f64 timer;    // seconds in the current phase
    f64 duration; // length of each of the two phases
    bool hurried; // a press asked this transition to hurry: each phase keeps only its end
};

// A fade of at least this long is hurried by a press to its last HURRIED_FADE_REST seconds.
inline constexpr f64 HURRY_FADES_FROM = 1.0;
inline constexpr f64 HURRIED_FADE_REST = 0.3;

// Zeroes the state, points it at the render context and fetches the fourteen fades.
void init_state(SceneState& state, RenderContext& render);

// entered -> fading_in -> idle; fading_out switches the scene when its timer reaches duration.
void update_state(SceneState& state, f64 dt);

// A press during a long fade: the phase running and the one after it keep only their last
// HURRIED_FADE_REST seconds. Shorter fades and an idle scene are left alone.
void hurry_fade(SceneState& state);

// The one way a scene (or page) is left: fade out towards `next`, whatever the phase was.
void change_state(SceneState& state, u8 next, FadeStyle style, f64 duration);

// How a scene is left: the fade and the length of each of its two halves.
struct Transition {
    FadeStyle style;
    f64 duration;
};

// The game's transitions: most changes are quick noise; a run begins and ends slowly; the long
// noise hides the way into the bedroom and out of it into the mouth; the scenes beside the play
// (the settings, the collection) and the first title dither; the settings' two pages cross into
// each other at once.
inline constexpr Transition NOISE_QUICK{FADE_NOISE, 0.4};
inline constexpr Transition NOISE_SLOW{FADE_NOISE, 1.0};
inline constexpr Transition NOISE_LONG{FADE_NOISE, 3.0};
inline constexpr Transition DITHER_QUICK{FADE_DITHER, 0.4};
inline constexpr Transition PAGE_CROSS{FADE_CROSS, 0.1};
