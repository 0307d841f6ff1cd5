// The scene machine's steps, and go_to, the one way the game leaves a scene.
#include "scenes.h"
#include "game.h"

#include <algorithm>

using namespace vask;

// Steps a fade-out, a scene switch and a fade-in from one timer, with go_to choosing the
// transition and the music. The names sit in pairs, so FADE_NOISE (3) has its fades at 6 and 7.
const char* const FADE_ANIMATION_NAMES[FADE_ANIMATION_COUNT] = {
    "fade_dither_in",   "fade_dither_out",   "fade_diagonal_in",   "fade_diagonal_out",
    "fade_circular_in", "fade_circular_out", "fade_noise_in",      "fade_noise_out",
    "fade_cross_in",    "fade_cross_out",    "fade_horizontal_in", "fade_horizontal_out",
    "fade_turn_in",     "fade_turn_out",
};

void init_state(SceneState& state, RenderContext& render) {
    state = SceneState{};
    state.render = &render;
    for (int i = 0; i < FADE_ANIMATION_COUNT; ++i)
        state.fades[i] = get_animation_info(render, FADE_ANIMATION_NAMES[i]);
}

// PHASE_ENTERED lasts until the next call, which spends no dt on the fade; scene updates test for
// it to do their entry work.
void update_state(SceneState& state, f64 dt) {
    switch (state.phase) {
    case PHASE_IDLE: break;
    case PHASE_ENTERED: state.phase = PHASE_FADING_IN; break;
    case PHASE_FADING_IN: {
        // The fade-in starts from zero, so the flag must cut it again: a 3.0 second fade jumps to
        // 2.7. The max keeps a later timer from being pulled back.
        if (state.hurried) state.timer = std::max(state.timer, state.duration - HURRIED_FADE_REST);
        f64 t = state.timer + dt;
        if (t < state.duration) {
            state.timer = t;
        } else {
            state.timer = state.duration;
            state.phase = PHASE_IDLE;
        }
        break;
    }
    case PHASE_FADING_OUT: {
        f64 t = state.timer + dt;
        if (t < state.duration) {
            state.timer = t;
        } else {
            // The surplus is not carried: the new scene starts its fade-in from zero.
            state.scene = state.next_scene;
            state.phase = PHASE_ENTERED;
            state.timer = 0.0;
        }
        break;
    }
    }
}

void hurry_fade(SceneState& state) {
    bool fading = state.phase == PHASE_FADING_IN || state.phase == PHASE_FADING_OUT;
    if (!fading || state.duration < HURRY_FADES_FROM) return;
    state.hurried = true;
    state.timer = std::max(state.timer, state.duration - HURRIED_FADE_REST);
}

// The old scene stays current until the fade-out ends. The timer restarts here, so intro_update
// sets its partly covered start only after this has run.
void change_state(SceneState& state, u8 next, FadeStyle style, f64 duration) {
    state.hurried = false;
    state.next_scene = next;
    state.phase = PHASE_FADING_OUT;
    state.style = style;
    state.timer = 0.0;
    state.duration = duration;
}

void go_to(Scene scene, Transition transition) {
    const SceneRow& from = game.scene_rows[game.state.scene];
    const SceneRow& to = game.scene_rows[scene];
    if (scene == SCENE_SETTINGS) game.settings_return_scene = Scene(game.state.scene);
    change_state(game.state, scene, transition.style, transition.duration);
    // Title to town queues the town's track; leaving a MUSIC_KEPT scene such as the settings
    // queues nothing.
    if (to.music_cue == MUSIC_AS_FADE_BEGINS && from.music_cue != MUSIC_KEPT)
        queue_music(game.sound, SOUND_PATHS[to.music]);
}
