// vask_sound: effects kept by path, one voice per effect or family, and music changed through a
// one-second fade out and a one-second fade in, all on SDL_mixer through the bound table.
//
// The registry's tables are small fixed arrays searched in order: there are 26 effects and a
// handful sounding at once, so a scan is cheaper than hashing and nothing on the frame path
// allocates. While the device is closed nothing here touches the mixer.
#include "vask_sound.h"

#include "vask_log.h"
#include "vask_random.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace vask {

inline constexpr int DEVICE_FREQUENCY = 44100;
inline constexpr u16 DEVICE_FORMAT = 0x8010; // AUDIO_S16LSB
inline constexpr int DEVICE_CHANNELS = 2;
inline constexpr int DEVICE_CHUNK_SAMPLES = 1024;
inline constexpr int MIXING_CHANNELS = 32;
inline constexpr i32 MIXER_FULL_VOLUME = 128;

// ---------------------------------------------------------------------------------------------
// Keys and table lookups
// ---------------------------------------------------------------------------------------------

// False when the text does not fit; the key is then left untouched, so a caller never keeps a
// cut-off name that could match some other sound.
static bool set_key(SoundKey& key, std::string_view text) {
    if (text.size() > size_t(SOUND_KEY_CAPACITY - 1)) return false;
    std::memcpy(key.text, text.data(), text.size());
    key.text[text.size()] = '\0';
    key.length = u8(text.size());
    return true;
}

static bool fits_key(std::string_view text) {
    return text.size() <= size_t(SOUND_KEY_CAPACITY - 1);
}

static LoadedChunk* find_chunk(SoundRegistry& sound, std::string_view path) {
    for (i32 i = 0; i < sound.chunk_count; ++i)
        if (sound.chunks[i].path.view() == path) return &sound.chunks[i];
    return nullptr;
}

static i32 find_playing(const SoundRegistry& sound, std::string_view key) {
    for (i32 i = 0; i < sound.playing_count; ++i)
        if (sound.playing_sounds[i].key.view() == key) return i;
    return -1;
}

static void remove_playing(SoundRegistry& sound, i32 index) {
    for (i32 i = index + 1; i < sound.playing_count; ++i)
        sound.playing_sounds[i - 1] = sound.playing_sounds[i];
    --sound.playing_count;
}

static i32 find_loop(const SoundRegistry& sound, std::string_view key);

bool contains(const SoundRegistry& sound, std::string_view key) {
    return find_playing(sound, key) >= 0 || find_loop(sound, key) >= 0;
}

SoundKey family_key(std::string_view member_path) {
    SoundKey key{};
    size_t out = 0;
    for (size_t i = 0; i < member_path.size();) {
        bool dropped = false;
        for (std::string_view pattern : RANDOM_REPLACE) {
            if (member_path.substr(i, pattern.size()) == pattern) {
                i += pattern.size();
                dropped = true;
                break;
            }
        }
        if (dropped) continue;
        // A key that would not fit names nothing: the empty key is never played.
        if (out == size_t(SOUND_KEY_CAPACITY - 1)) return SoundKey{};
        key.text[out++] = member_path[i++];
    }
    key.text[out] = '\0';
    key.length = u8(out);
    return key;
}

// ---------------------------------------------------------------------------------------------
// Device and effects
// ---------------------------------------------------------------------------------------------

void init_vasksound(SoundRegistry& sound, const SoundTable& table) {
    sound = SoundRegistry{};
    sound.table = table;
    // A machine without a sound card, or with an audio driver that cannot start, still plays
    // the game, silently: no report. Audio is the one subsystem brought up apart for that.
    // A WAV whose data chunk is shorter than its header says is damaged: refused, never played
    // as the silence or the noise that SDL would make up for the missing part, whatever the
    // environment asks.
    sdl.SDL_SetHintWithPriority(SDL_HINT_WAVE_TRUNCATION, "verystrict", SDL_HINT_OVERRIDE);
    if (sdl.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    if (sdl.Mix_OpenAudio(DEVICE_FREQUENCY, DEVICE_FORMAT, DEVICE_CHANNELS, DEVICE_CHUNK_SAMPLES) <
        0)
        return;
    sdl.Mix_AllocateChannels(MIXING_CHANNELS);
    sound.audio_open = true;
    sound.music_fade = 1.0;
    for (i32 i = 0; i < table.effect_count; ++i) preload_sfx(sound, table.effects[i]);
}

// Little-endian words of a RIFF header.
static u32 le32(const unsigned char* at) {
    return u32(at[0]) | u32(at[1]) << 8 | u32(at[2]) << 16 | u32(at[3]) << 24;
}
static u32 le16(const unsigned char* at) {
    return u32(at[0]) | u32(at[1]) << 8;
}

bool wav_fits(const std::string& path, std::string& problem) {
    // The mixer decodes an effect whole and converts it to the device's format in memory: a
    // header claiming minutes of sound at a low rate grows to gigabytes there, and SDL_mixer
    // 2.6 writes past its buffer on the way. Only a RIFF WAVE of a sensible length gets that far;
    // the mixer would also take other formats (Ogg, MP3, FLAC) whose decoded length no header
    // states.
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        problem = std::strerror(errno);
        return false;
    }
    unsigned char head[12];
    bool riff = std::fread(head, 1, sizeof head, file) == sizeof head &&
                std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
    if (!riff) problem = "not a WAV sound (no RIFF WAVE header)";
    u32 rate = 0, block = 0, data = 0;
    bool have_format = false, have_data = false;
    // The chunks up to "data"; each is its size plus a pad byte to an even length.
    for (int chunk = 0; riff && !have_data && chunk < 64; ++chunk) {
        unsigned char header[8];
        if (std::fread(header, 1, sizeof header, file) != sizeof header) break;
        u32 size = le32(header + 4);
        if (std::memcmp(header, "data", 4) == 0) {
            data = size;
            have_data = true;
        } else if (std::memcmp(header, "fmt ", 4) == 0 && size >= 16) {
            unsigned char format[16];
            if (std::fread(format, 1, sizeof format, file) != sizeof format) break;
            rate = le32(format + 4);
            block = le16(format + 12);
            have_format = true;
            if (std::fseek(file, long(size - 16 + (size & 1)), SEEK_CUR) != 0) break;
        } else if (std::fseek(file, long(size) + long(size & 1), SEEK_CUR) != 0) {
            break;
        }
    }
    std::fclose(file);
    if (!riff) return false;
    // A header the mixer cannot read either is left to its own report.
    if (!have_format || !have_data || rate == 0 || block == 0) return true;
    f64 seconds = f64(data / block) / f64(rate);
    if (data <= WAV_DATA_LIMIT && seconds <= WAV_SECONDS_LIMIT) return true;
    char text[160];
    std::snprintf(text, sizeof text,
                  "the sound claims %u bytes (%.0f seconds), more than %u bytes or %.0f seconds",
                  unsigned(data), seconds, unsigned(WAV_DATA_LIMIT), WAV_SECONDS_LIMIT);
    problem = text;
    return false;
}

Mix_Chunk* get_sound(SoundRegistry& sound, std::string_view path) {
    // Without a device nothing is resolved either: start-up's second pass then asks for empty
    // names, which would otherwise be reported as missing files.
    if (!sound.audio_open) return nullptr;
    if (LoadedChunk* loaded = find_chunk(sound, path)) return loaded->chunk;
    // A name the table cannot keep could only be loaded again on every request.
    if (!fits_key(path) || sound.chunk_count == SOUND_CHUNK_CAPACITY) return nullptr;

    std::string resolved = check_file_path(path);
    std::string problem;
    if (!wav_fits(resolved, problem)) log_error("Couldn't load sound", resolved, ":", problem);
    SDL_RWops* stream = sdl.SDL_RWFromFile(resolved.c_str(), "rb");
    if (!stream) log_error("Couldn't open sound", resolved, ":", sdl.SDL_GetError());
    // The stream is closed here, not by the mixer: SDL_mixer 2.6 forgets to close it when the
    // file is shorter than its 12-byte header check, and the report below ends the program.
    Mix_Chunk* chunk = sdl.Mix_LoadWAV_RW(stream, 0);
    stream->close(stream);
    // A damaged effect is reported like a missing one, never a silent hole in the game.
    if (!chunk) log_error("Couldn't load sound", resolved, ":", sdl.SDL_GetError());

    LoadedChunk& entry = sound.chunks[sound.chunk_count++];
    set_key(entry.path, path);
    entry.chunk = chunk;
    return chunk;
}

void preload_sfx(SoundRegistry& sound, std::string_view path) {
    get_sound(sound, path);
}

// Starts the effect under its key: on the channel the key already holds (cutting off whatever
// sounds there) or on the first free channel.
static void play_under_key(SoundRegistry& sound, std::string_view key, Mix_Chunk* effect) {
    if (key.empty() || !fits_key(key)) return;
    i32 index = find_playing(sound, key);
    if (index >= 0) {
        i32 channel = sound.playing_sounds[index].channel;
        sdl.Mix_HaltChannel(channel);
        sdl.Mix_PlayChannelTimed(channel, effect, 0, -1);
        return;
    }
    // An effect that could not be tracked could sound twice; dropping it is the lesser fault.
    if (sound.playing_count == SOUND_PLAYING_CAPACITY) return;
    i32 channel = sdl.Mix_PlayChannelTimed(-1, effect, 0, -1);
    if (channel < 0) return; // every channel busy: dropped
    PlayingSound& entry = sound.playing_sounds[sound.playing_count++];
    set_key(entry.key, key);
    entry.channel = channel;
}

void play_sfx(SoundRegistry& sound, std::string_view path) {
    if (sound.sfx_volume <= 0) return;
    Mix_Chunk* effect = get_sound(sound, path);
    if (!effect) return;
    play_under_key(sound, path, effect);
}

void play_sfx(SoundRegistry& sound, const SoundFamily& family) {
    // Checked before the draw, so muted effects leave the shared generator's sequence alone.
    if (sound.sfx_volume < 1) return;
    std::string_view path = family[random_below_or_equal(2)];
    SoundKey key = family_key(path);
    Mix_Chunk* effect = get_sound(sound, path);
    if (!effect) return;
    play_under_key(sound, key.view(), effect);
}

void continue_sfx(SoundRegistry& sound, std::string_view path) {
    if (sound.sfx_volume <= 0) return;
    if (!get_sound(sound, path)) return;
    if (contains(sound, path)) return;
    play_sfx(sound, path);
}

// ---------------------------------------------------------------------------------------------
// Held loops
// ---------------------------------------------------------------------------------------------

// The gain ramps of held loops, per mixing channel, shared with the mixer's thread: an effect on
// the channel multiplies every sample, so a loop starts and stops without a step in the output.
// A channel only ever carries one held loop at a time; the main thread writes `out` to start the
// fade, the mixer advances both counters.
struct LoopGain {
    std::atomic<i32> in;  // frames into the fade in
    std::atomic<i32> out; // frames into the fade out; negative while not fading
};
static LoopGain loop_gains[MIXING_CHANNELS];

static void apply_loop_gain(int channel, void* stream, int length, void*) {
    if (channel < 0 || channel >= MIXING_CHANNELS) return;
    LoopGain& g = loop_gains[channel];
    i16* samples = static_cast<i16*>(stream);
    i32 frames = length / i32(DEVICE_CHANNELS * sizeof(i16));
    i32 in = g.in.load(std::memory_order_relaxed);
    i32 out = g.out.load(std::memory_order_relaxed);
    for (i32 f = 0; f < frames; ++f) {
        f32 gain = 1.0f;
        if (in < LOOP_FADE_IN_FRAMES) gain = f32(in++) / f32(LOOP_FADE_IN_FRAMES);
        if (out >= 0) {
            gain *= out < LOOP_FADE_OUT_FRAMES ? 1.0f - f32(out) / f32(LOOP_FADE_OUT_FRAMES) : 0.0f;
            if (out < LOOP_FADE_OUT_FRAMES) ++out;
        }
        for (int c = 0; c < DEVICE_CHANNELS; ++c) {
            i16& s = samples[f * DEVICE_CHANNELS + c];
            s = i16(std::lround(f32(s) * gain));
        }
    }
    g.in.store(in, std::memory_order_relaxed);
    // The main thread may have started the fade while this buffer was mixed: never undo that.
    if (out >= 0) g.out.store(out, std::memory_order_relaxed);
}

static i32 find_loop(const SoundRegistry& sound, std::string_view key) {
    for (i32 i = 0; i < sound.loop_count; ++i)
        if (!sound.loops[i].releasing && sound.loops[i].key.view() == key) return i;
    return -1;
}

bool holding(const SoundRegistry& sound, std::string_view path) {
    return find_loop(sound, path) >= 0;
}

static void release_loop(HeldLoop& loop) {
    loop.releasing = true;
    loop_gains[loop.channel].out.store(0, std::memory_order_relaxed);
}

void hold_loop(SoundRegistry& sound, std::string_view path) {
    if (sound.sfx_volume <= 0 || !fits_key(path)) return;
    i32 index = find_loop(sound, path);
    if (index >= 0) {
        sound.loops[index].idle = 0;
        return;
    }
    Mix_Chunk* effect = get_sound(sound, path);
    if (!effect || sound.loop_count == SOUND_LOOP_CAPACITY) return;
    // A silent channel of its own: its gain ramp must be in place before the first buffer.
    i32 channel = -1;
    for (i32 c = 0; c < MIXING_CHANNELS && channel < 0; ++c) {
        bool taken = sdl.Mix_Playing(c) != 0;
        for (i32 i = 0; i < sound.loop_count; ++i) taken |= sound.loops[i].channel == c;
        if (!taken) channel = c;
    }
    if (channel < 0) return;
    loop_gains[channel].in.store(0, std::memory_order_relaxed);
    loop_gains[channel].out.store(-1, std::memory_order_relaxed);
    if (sdl.Mix_RegisterEffect(channel, apply_loop_gain, nullptr, nullptr) == 0) return;
    if (sdl.Mix_PlayChannelTimed(channel, effect, -1, -1) < 0) return;
    HeldLoop& loop = sound.loops[sound.loop_count++];
    loop = HeldLoop{};
    set_key(loop.key, path);
    loop.channel = channel;
}

static void update_loops(SoundRegistry& sound, f64 dt) {
    i32 kept = 0;
    for (i32 i = 0; i < sound.loop_count; ++i) {
        HeldLoop& loop = sound.loops[i];
        loop.idle += dt;
        if (!loop.releasing && loop.idle >= LOOP_LINGER_SECONDS) release_loop(loop);
        bool silent = loop.releasing && loop_gains[loop.channel].out.load(
                                            std::memory_order_relaxed) >= LOOP_FADE_OUT_FRAMES;
        // Halting also takes the gain effect off the channel.
        if (silent) sdl.Mix_HaltChannel(loop.channel);
        if (silent || sdl.Mix_Playing(loop.channel) == 0) continue;
        sound.loops[kept++] = loop;
    }
    sound.loop_count = kept;
}

void stop_sfx(SoundRegistry& sound, std::string_view path) {
    i32 held = find_loop(sound, path);
    if (held >= 0) release_loop(sound.loops[held]);
    i32 index = find_playing(sound, path);
    if (index < 0) return;
    sdl.Mix_HaltChannel(sound.playing_sounds[index].channel);
    remove_playing(sound, index);
}

void pause_sounds(SoundRegistry& sound) {
    if (!sound.audio_open) return;
    sdl.Mix_Pause(-1);
    sdl.Mix_PauseMusic();
}

void resume_sounds(SoundRegistry& sound) {
    if (!sound.audio_open) return;
    sdl.Mix_Resume(-1);
    sdl.Mix_ResumeMusic();
}

// ---------------------------------------------------------------------------------------------
// Music
// ---------------------------------------------------------------------------------------------

void queue_music(SoundRegistry& sound, std::string_view path) {
    // A later request simply overwrites an earlier one that has not started yet.
    set_key(sound.queued_music, path);
}

void stop_music(SoundRegistry& sound) {
    sound.queued_music = SoundKey{};
    sound.music_stopping = true;
}

void play_music(SoundRegistry& sound, std::string_view path) {
    if (!sound.audio_open) return;
    std::string resolved = check_file_path(path);
    Mix_Music* previous = sound.current_music;
    sound.current_music = sdl.Mix_LoadMUS(resolved.c_str());
    if (!sound.current_music) log_error("Couldn't load music", resolved, ":", sdl.SDL_GetError());
    // Starting the new track stops the old one; only then may its decoder go.
    if (sound.current_music) sdl.Mix_PlayMusic(sound.current_music, -1);
    if (previous) sdl.Mix_FreeMusic(previous);
}

static void send_music_volume(const SoundRegistry& sound) {
    if (sound.audio_open)
        sdl.Mix_VolumeMusic(i32(std::trunc(sound.music_volume * sound.music_fade)));
}

// ---------------------------------------------------------------------------------------------
// The per-frame step
// ---------------------------------------------------------------------------------------------

void update_sounds(SoundRegistry& sound, f64 dt) {
    // A lone effect plays at twice the effects volume (capped at full), several at the volume
    // itself; with nothing playing the channels keep what they had.
    if (sound.audio_open) {
        int playing = sdl.Mix_Playing(-1);
        if (playing == 1)
            sdl.Mix_Volume(-1, std::min(2 * sound.sfx_volume, MIXER_FULL_VOLUME));
        else if (playing >= 2)
            sdl.Mix_Volume(-1, sound.sfx_volume);
    }

    if (sound.queued_music.length > 0) sound.music_stopping = false;
    if (sound.music_stopping) {
        sound.music_fade = std::max(sound.music_fade - dt, 0.0);
        send_music_volume(sound);
        if (sound.music_fade <= 0) {
            // Freeing halts the track; the fade stays at 0 until a track is queued.
            if (sound.current_music) sdl.Mix_FreeMusic(sound.current_music);
            sound.current_music = nullptr;
            sound.music_stopping = false;
        }
    } else if (sound.queued_music.length > 0) {
        if (sound.music_fade > 0) {
            sound.music_fade = std::max(sound.music_fade - dt, 0.0);
            send_music_volume(sound);
        }
        if (sound.music_fade <= 0) {
            // At music volume 0 nothing is loaded, but the request waits: raising the volume
            // later plays the scene's own track, not the one a muted change left behind.
            if (!sound.audio_open) {
                sound.queued_music = SoundKey{};
            } else if (sound.music_volume_gate > 0) {
                play_music(sound, sound.queued_music.view());
                sound.queued_music = SoundKey{};
                send_music_volume(sound); // the new track starts silent and fades in
            }
        }
    } else if (sound.music_fade < 1) {
        sound.music_fade = std::min(sound.music_fade + dt, 1.0);
        send_music_volume(sound);
    }

    if (sound.audio_open) update_loops(sound, dt);

    // Finished effects leave the table; the survivors keep their order.
    if (sound.audio_open) {
        i32 kept = 0;
        for (i32 i = 0; i < sound.playing_count; ++i)
            if (sdl.Mix_Playing(sound.playing_sounds[i].channel) != 0)
                sound.playing_sounds[kept++] = sound.playing_sounds[i];
        sound.playing_count = kept;
    }
}

void set_music_volume(SoundRegistry& sound, i32 volume) {
    sound.music_volume = volume;
    sound.music_volume_gate = volume;
    // Heard at once, even mid-fade; the next step sends the faded value again. While a change
    // waits, the old track must not come back for a frame before the new one starts.
    if (!sound.audio_open) return;
    if (sound.queued_music.length > 0)
        send_music_volume(sound);
    else
        sdl.Mix_VolumeMusic(volume);
}

void set_sfx_volume(SoundRegistry& sound, i32 volume) {
    sound.sfx_volume = volume;
}

// ---------------------------------------------------------------------------------------------
// Shutdown
// ---------------------------------------------------------------------------------------------

void free_all_chunks(SoundRegistry& sound) {
    for (i32 i = 0; i < sound.chunk_count; ++i) sdl.Mix_FreeChunk(sound.chunks[i].chunk);
    sound.chunk_count = 0;
}

void quit_vasksound(SoundRegistry& sound) {
    free_all_chunks(sound);
    sound.playing_count = 0;
    sound.loop_count = 0;
    if (sound.current_music) sdl.Mix_FreeMusic(sound.current_music);
    sound.current_music = nullptr;
    if (sound.audio_open) sdl.Mix_CloseAudio();
    sound.audio_open = false;
}

bool sounds_changing(const SoundRegistry& sound) {
    if (sound.loop_count > 0 || sound.music_stopping) return true;
    if (sound.queued_music.length > 0)
        // A change asked for at music volume 0 waits silently until the volume is raised.
        return sound.music_fade > 0 || (sound.audio_open && sound.music_volume_gate > 0);
    return sound.music_fade < 1;
}

} // namespace vask
