// The game's sound and music paths, in load order, and the table the sound registry is given.
#include "sound_names.h"

// Each path's position is its SoundName value, so the order here must match the enum:
// "ui_change.wav" stands at 20, as SOUND_UI_CHANGE does, and a new effect goes before
// "bedroom.ogg" with the later values and both counts moved up. The header's extern declaration
// gives this constexpr array external linkage.
constexpr const char* SOUND_PATHS[SOUND_NAME_COUNT] = {
    "assets/audio/bedroom_sting.wav", "assets/audio/drill.wav",
    "assets/audio/dust.wav",          "assets/audio/pull.wav",
    "assets/audio/crack_0.wav",       "assets/audio/crack_1.wav",
    "assets/audio/crack_2.wav",       "assets/audio/dialog_0.wav",
    "assets/audio/dialog_1.wav",      "assets/audio/dialog_2.wav",
    "assets/audio/hook_0.wav",        "assets/audio/hook_1.wav",
    "assets/audio/hook_2.wav",        "assets/audio/squirt_0.wav",
    "assets/audio/squirt_1.wav",      "assets/audio/squirt_2.wav",
    "assets/audio/tap_0.wav",         "assets/audio/tap_1.wav",
    "assets/audio/tap_2.wav",         "assets/audio/ui_back.wav",
    "assets/audio/ui_change.wav",     "assets/audio/ui_confirm.wav",
    "assets/audio/ui_rebind.wav",     "assets/audio/ui_reset.wav",
    "assets/audio/ui_select.wav",     "assets/audio/ui_start.wav",
    "assets/audio/failure_sting.wav", "assets/audio/gameover_sting.wav",
    "assets/audio/bedroom.ogg",       "assets/audio/mouth.ogg",
    "assets/audio/title.ogg",         "assets/audio/town.ogg",
};
// Built at compile time, so it is ready before any start-up code runs; constinit can read the two
// menu paths only because the array is constexpr. The count of 28 covers indices 0 to 27 and stops
// short of the tracks.
constinit const SoundTable GAME_SOUNDS{SOUND_PATHS, SOUND_EFFECT_COUNT,
                                       SOUND_PATHS[SOUND_UI_SELECT], SOUND_PATHS[SOUND_UI_CHANGE]};
