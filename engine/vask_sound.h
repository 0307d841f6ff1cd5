// vask_sound: the program's only user of SDL_mixer.
//
// Effects are loaded once and kept by path; one effect, or one family of three interchangeable
// variants, never sounds twice at a time; the looping music changes with a one-second fade out
// and a one-second fade in. When the audio device did not open, the registry loads and plays
// nothing and the game runs silently.
#pragma once

#include "vask_sdl.h"

#include <array>
#include <string>
#include <string_view>

namespace vask {

inline constexpr int SOUND_CHUNK_CAPACITY = 64;   // loaded effects
inline constexpr int SOUND_PLAYING_CAPACITY = 32; // one per mixing channel
inline constexpr int SOUND_KEY_CAPACITY = 96;     // longest path or family key, with its zero
inline constexpr int SOUND_LOOP_CAPACITY = 8;     // held loops, fading ones included
// A held loop outlives a pause in the holding this long, then fades out over LOOP_FADE_OUT.
inline constexpr f64 LOOP_LINGER_SECONDS = 0.1;
inline constexpr i32 LOOP_FADE_IN_FRAMES = 221;  // 5 ms at 44100 Hz
inline constexpr i32 LOOP_FADE_OUT_FRAMES = 882; // 20 ms

// The longest effect of the game lasts a few seconds: a WAV that claims more than this many
// bytes of samples, or more than this many seconds at its own rate, is refused before the
// mixer decodes it.
inline constexpr u32 WAV_DATA_LIMIT = 16 * 1024 * 1024;
inline constexpr f64 WAV_SECONDS_LIMIT = 60.0;

// True when the file is a RIFF WAVE whose header claims no more sound than the limits above; a
// header too damaged to read is left for the mixer to refuse. False with the reason otherwise.
bool wav_fits(const std::string& path, std::string& problem);

// Three paths ending in "_0", "_1" and "_2" before the extension, played as one.
using SoundFamily = std::array<std::string_view, 3>;

// The three patterns a family key drops from a member's path, each replaced by empty text.
inline constexpr std::array<std::string_view, 3> RANDOM_REPLACE{"_0", "_1", "_2"};

struct SoundKey {
    char text[SOUND_KEY_CAPACITY];
    u8 length;
    std::string_view view() const { return {text, length}; }
};

struct LoadedChunk {
    SoundKey path; // as the caller gave it, before it was resolved
    Mix_Chunk* chunk;
};

struct PlayingSound {
    SoundKey key; // an effect's path or a family key
    i32 channel;
};

// An effect repeated for as long as something holds it (a tool in use), on a channel of its own.
struct HeldLoop {
    SoundKey key;
    i32 channel;
    f64 idle;       // seconds since it was last held
    bool releasing; // fading out; it ends on its own once silent
};

// The game's sounds as the registry is given them at init: the effects, preloaded in this order
// once the device is open, and the two the engine's own settings menu plays.
struct SoundTable {
    const char* const* effects;
    i32 effect_count;
    std::string_view menu_select; // a page opened
    std::string_view menu_change; // a value changed, a binding captured
};

struct SoundRegistry {
    SoundTable table;
    LoadedChunk chunks[SOUND_CHUNK_CAPACITY]; // every effect loaded so far
    i32 chunk_count;
    PlayingSound playing_sounds[SOUND_PLAYING_CAPACITY]; // started and not yet found finished
    i32 playing_count;
    HeldLoop loops[SOUND_LOOP_CAPACITY];
    i32 loop_count;
    Mix_Music* current_music; // the track started last
    SoundKey queued_music;    // requested next; empty when no change is pending
    bool music_stopping;      // fading out to silence; a queued track takes precedence
    f64 music_fade;           // 0..1; the music plays at music_volume * music_fade
    i32 music_volume;         // mixer units 0..128, scaled by the fade
    i32 music_volume_gate;    // the same value; a queued track loads only while above 0
    i32 sfx_volume;           // mixer units 0..128; 0 turns effects off
    bool audio_open;
};

// Opens the device (44100 Hz, signed 16-bit, stereo, 1024-sample chunks, 32 channels) and, when
// it opened, loads the table's effects.
void init_vasksound(SoundRegistry& sound, const SoundTable& table);

// The loaded effect, loading it on first use (a missing file is fatal; one that does not load
// gives null and is tried again next time). Null for everything while the device is closed.
Mix_Chunk* get_sound(SoundRegistry& sound, std::string_view path);
void preload_sfx(SoundRegistry& sound, std::string_view path);

void play_sfx(SoundRegistry& sound, std::string_view path);
void play_sfx(SoundRegistry& sound, const SoundFamily& family);
void continue_sfx(SoundRegistry& sound, std::string_view path);
// Stops an effect at once; a held loop fades out over LOOP_FADE_OUT_FRAMES instead.
void stop_sfx(SoundRegistry& sound, std::string_view path);

// Holds every effect where it is, and the music, until resume_sounds; a held effect still counts
// as playing. Effects started meanwhile play as usual.
void pause_sounds(SoundRegistry& sound);
void resume_sounds(SoundRegistry& sound);

// Keeps an effect looping seamlessly while it is held every frame or two: it fades in when it
// starts and, once not held for LOOP_LINGER_SECONDS, fades out (update_sounds sees to that).
void hold_loop(SoundRegistry& sound, std::string_view path);

// True while the music fades (in, out or to another track) or a held loop plays: update_sounds
// then has work every frame, so the frame loop does not sleep through it.
bool sounds_changing(const SoundRegistry& sound);
bool holding(const SoundRegistry& sound, std::string_view path);

// Whether an effect (or family key) counts as playing.
bool contains(const SoundRegistry& sound, std::string_view key);

// "assets/audio/tap_1.wav" -> "assets/audio/tap.wav".
SoundKey family_key(std::string_view member_path);

void queue_music(SoundRegistry& sound, std::string_view path);
// Fades the playing track out over the usual fade and plays nothing after it, until the next
// queued track.
void stop_music(SoundRegistry& sound);
void play_music(SoundRegistry& sound, std::string_view path);

// The per-frame step: channel volume, music fade and change, finished effects.
void update_sounds(SoundRegistry& sound, f64 dt);

void set_music_volume(SoundRegistry& sound, i32 volume);
void set_sfx_volume(SoundRegistry& sound, i32 volume);

void free_all_chunks(SoundRegistry& sound);
void quit_vasksound(SoundRegistry& sound);

} // namespace vask
