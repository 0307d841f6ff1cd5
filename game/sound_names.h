// The game's sounds: every effect and track by name, in load order, and the five families of
// three interchangeable effects. The sound registry is handed them at start-up (GAME_SOUNDS); it
// knows none of them itself.
#pragma once

#include "vask_sound.h"

#include <array>
#include <string_view>

using namespace vask;

inline constexpr int SOUND_NAME_COUNT = 32;
inline constexpr int SOUND_EFFECT_COUNT = 28;

// The 32 sound and music paths, in load order: 28 effects, then the 4 tracks.
extern const char* const SOUND_PATHS[SOUND_NAME_COUNT];

// Indices into SOUND_PATHS (and game.sound_names).
enum SoundName : u8 {
    SOUND_BEDROOM_STING = 0,
    SOUND_DRILL = 1,
    SOUND_DUST = 2,
    SOUND_PULL = 3,
    SOUND_CRACK_0 = 4,
    SOUND_DIALOG_0 = 7,
    SOUND_HOOK_0 = 10,
    SOUND_SQUIRT_0 = 13,
    SOUND_TAP_0 = 16,
    SOUND_UI_BACK = 19,
    SOUND_UI_CHANGE = 20,
    SOUND_UI_CONFIRM = 21,
    SOUND_UI_REBIND = 22,
    SOUND_UI_RESET = 23,
    SOUND_UI_SELECT = 24,
    SOUND_UI_START = 25,
    SOUND_FAILURE_STING = 26,
    SOUND_GAMEOVER_STING = 27,
    MUSIC_BEDROOM = 28,
    MUSIC_MOUTH = 29,
    MUSIC_TITLE = 30,
    MUSIC_TOWN = 31,
};

// The table of sound paths the game record holds: filled by start-up when the device opened,
// empty views otherwise.
using SoundNames = std::array<std::string_view, SOUND_NAME_COUNT>;

inline constexpr SoundFamily CRACK_FAMILY{"assets/audio/crack_0.wav", "assets/audio/crack_1.wav",
                                          "assets/audio/crack_2.wav"};
inline constexpr SoundFamily DIALOG_FAMILY{"assets/audio/dialog_0.wav", "assets/audio/dialog_1.wav",
                                           "assets/audio/dialog_2.wav"};
inline constexpr SoundFamily HOOK_FAMILY{"assets/audio/hook_0.wav", "assets/audio/hook_1.wav",
                                         "assets/audio/hook_2.wav"};
inline constexpr SoundFamily SQUIRT_FAMILY{"assets/audio/squirt_0.wav", "assets/audio/squirt_1.wav",
                                           "assets/audio/squirt_2.wav"};
inline constexpr SoundFamily TAP_FAMILY{"assets/audio/tap_0.wav", "assets/audio/tap_1.wav",
                                        "assets/audio/tap_2.wav"};

// What the registry is given at init: the 28 effects to preload and the settings menu's two.
extern const SoundTable GAME_SOUNDS;
