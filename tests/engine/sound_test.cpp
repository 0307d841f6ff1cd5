// The sound registry on the real SDL_mixer with the dummy audio driver: effects and families,
// the channel volume rule, finished effects, the music fade as frames pass, loading failures and
// a machine whose audio device does not open.
//
// The effects are small WAV files this test writes itself, so their lengths are known: a long one
// keeps its channel busy for the whole test, a short one ends within a few buffers.
#include "sound_names.h"
#include "test_platform.h"
#include "vask_random.h"
#include "vask_sound.h"
#include "wav_support.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <type_traits>
#include <unistd.h>
#include <vector>

using namespace vask;

namespace {

// ---------------------------------------------------------------------------------------------
// Test files
// ---------------------------------------------------------------------------------------------

constexpr int WAV_RATE = 22050;

// A square wave; a different period per file keeps the files apart by content.
std::vector<i16> tone(int milliseconds, int period) {
    std::vector<i16> samples(size_t(WAV_RATE) * size_t(milliseconds) / 1000);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i / period) % 2 ? 6000 : -6000;
    return samples;
}

void write_bytes(const std::string& path, std::string_view bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// The folder name carries no "_0", "_1" or "_2", so a family key only loses the member digit.
std::string files_dir;
std::string file_path(const char* name) {
    return files_dir + "/" + name;
}

std::string long_a, long_b, long_c, short_effect, garbage, track_a, track_b, track_c;
std::string member_paths[3];
SoundFamily test_family;

// ---------------------------------------------------------------------------------------------
// Spies on the bound mixer entries: they record the call and forward it to the real library.
// ---------------------------------------------------------------------------------------------

enum CallKind { HALT, PLAY_CHANNEL, LOAD_WAV, LOAD_MUSIC, PLAY_MUSIC, FREE_MUSIC };

struct MixerCall {
    CallKind kind;
    int channel;
    const void* object;
    int loops;
    int ticks;
    int result;
    std::string path;
};

std::vector<MixerCall> calls;
SdlTable real;

int spy_halt(int channel) {
    calls.push_back({HALT, channel, nullptr, 0, 0, 0, {}});
    return real.Mix_HaltChannel(channel);
}
int spy_play_channel(int channel, Mix_Chunk* chunk, int loops, int ticks) {
    int got = real.Mix_PlayChannelTimed(channel, chunk, loops, ticks);
    calls.push_back({PLAY_CHANNEL, channel, chunk, loops, ticks, got, {}});
    return got;
}
Mix_Chunk* spy_load_wav(SDL_RWops* stream, int free_stream) {
    Mix_Chunk* chunk = real.Mix_LoadWAV_RW(stream, free_stream);
    calls.push_back({LOAD_WAV, 0, chunk, 0, 0, free_stream, {}});
    return chunk;
}
Mix_Music* spy_load_music(const char* path) {
    Mix_Music* music = real.Mix_LoadMUS(path);
    calls.push_back({LOAD_MUSIC, 0, music, 0, 0, 0, path});
    return music;
}
int spy_play_music(Mix_Music* music, int loops) {
    calls.push_back({PLAY_MUSIC, 0, music, loops, 0, 0, {}});
    return real.Mix_PlayMusic(music, loops);
}
void spy_free_music(Mix_Music* music) {
    calls.push_back({FREE_MUSIC, 0, music, 0, 0, 0, {}});
    real.Mix_FreeMusic(music);
}

int count_calls(CallKind kind) {
    int n = 0;
    for (const MixerCall& call : calls) n += call.kind == kind;
    return n;
}

// ---------------------------------------------------------------------------------------------
// Fixture: the audio subsystem up with the dummy driver and an open registry.
// ---------------------------------------------------------------------------------------------

class SoundTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        char folder[] = "/tmp/gumshade-sound-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        files_dir = folder;
        // The death tests' children make a folder of their own and end before the tear-down.
        test_remove_at_exit(files_dir);
        long_a = file_path("long-a.wav");
        long_b = file_path("long-b.wav");
        long_c = file_path("long-c.wav");
        short_effect = file_path("short.wav");
        garbage = file_path("garbage.wav");
        track_a = file_path("track-a.wav");
        track_b = file_path("track-b.wav");
        track_c = file_path("track-c.wav");
        // Long enough to outlast any test.
        write_wav(long_a, tone(10000, 20), WAV_RATE);
        write_wav(long_b, tone(10000, 30), WAV_RATE);
        write_wav(long_c, tone(10000, 40), WAV_RATE);
        write_wav(short_effect, tone(20, 10), WAV_RATE);
        write_bytes(garbage, "this is not a sound at all, only bytes");
        write_wav(track_a, tone(2000, 50), WAV_RATE);
        write_wav(track_b, tone(2000, 60), WAV_RATE);
        write_wav(track_c, tone(2000, 70), WAV_RATE);
        for (int i = 0; i < 3; ++i) {
            member_paths[i] = files_dir + "/knock_" + std::to_string(i) + ".wav";
            write_wav(member_paths[i], tone(10000, 11 + i * 7), WAV_RATE);
            test_family[i] = member_paths[i];
        }
    }

    static void TearDownTestSuite() { std::filesystem::remove_all(files_dir); }

    void SetUp() override {
        ASSERT_EQ(sdl.SDL_Init(SDL_INIT_AUDIO), 0) << sdl.SDL_GetError();
        init_vasksound(sound, SoundTable{});
        ASSERT_TRUE(sound.audio_open);
        set_sfx_volume(sound, 64);
        set_music_volume(sound, 100);
        real = sdl;
        calls.clear();
        sdl.Mix_HaltChannel = spy_halt;
        sdl.Mix_PlayChannelTimed = spy_play_channel;
        sdl.Mix_LoadWAV_RW = spy_load_wav;
        sdl.Mix_LoadMUS = spy_load_music;
        sdl.Mix_PlayMusic = spy_play_music;
        sdl.Mix_FreeMusic = spy_free_music;
    }

    void TearDown() override {
        sdl = real;
        quit_vasksound(sound);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // The channel an effect's key holds, -1 when it is not in the table.
    int channel_of(std::string_view key) const {
        for (i32 i = 0; i < sound.playing_count; ++i)
            if (sound.playing_sounds[i].key.view() == key) return sound.playing_sounds[i].channel;
        return -1;
    }

    SoundRegistry sound{};
};

// ---------------------------------------------------------------------------------------------
// Family keys
// ---------------------------------------------------------------------------------------------

TEST(FamilyKey, DeletesEveryMemberDigitInOneLeftToRightPass) {
    struct Case {
        std::string input;
        std::string key;
    };
    const Case cases[] = {
        {"assets/audio/tap_1.wav", "assets/audio/tap.wav"},
        {"assets/audio/crack_0.wav", "assets/audio/crack.wav"},
        {"assets/audio/squirt_2.wav", "assets/audio/squirt.wav"},
        {"assets/audio/ui_back.wav", "assets/audio/ui_back.wav"},
        {"a_0_1_2b", "ab"},
        {"x_01", "x1"},         // one pass: the "1" left behind is not looked at again
        {"x__0", "x_"},         // the first "_" is followed by "_", not a digit
        {"x_3.wav", "x_3.wav"}, // only the three member digits go
        {"dir_1/tap_1.wav", "dir/tap.wav"},
        {"", ""},
        {std::string(60, 'a') + std::string(120, '_') + "0", ""}, // too long: names nothing
    };
    for (const Case& c : cases) EXPECT_EQ(family_key(c.input).view(), c.key) << c.input;

    // Long input that shrinks under the limit is still a valid key.
    std::string shrinking;
    for (int i = 0; i < 60; ++i) shrinking += "a_0";
    EXPECT_EQ(family_key(shrinking).view(), std::string(60, 'a'));
}

TEST(SoundPaths, TableOrderMatchesTheNamedIndices) {
    EXPECT_STREQ(SOUND_PATHS[SOUND_BEDROOM_STING], "assets/audio/bedroom_sting.wav");
    EXPECT_STREQ(SOUND_PATHS[SOUND_PULL], "assets/audio/pull.wav");
    const std::pair<int, const SoundFamily*> families[] = {{SOUND_CRACK_0, &CRACK_FAMILY},
                                                           {SOUND_DIALOG_0, &DIALOG_FAMILY},
                                                           {SOUND_HOOK_0, &HOOK_FAMILY},
                                                           {SOUND_SQUIRT_0, &SQUIRT_FAMILY},
                                                           {SOUND_TAP_0, &TAP_FAMILY}};
    for (auto [first, family] : families)
        for (int i = 0; i < 3; ++i) EXPECT_EQ(SOUND_PATHS[first + i], (*family)[i]);
    EXPECT_STREQ(SOUND_PATHS[SOUND_UI_BACK], "assets/audio/ui_back.wav");
    EXPECT_STREQ(SOUND_PATHS[SOUND_UI_START], "assets/audio/ui_start.wav");
    EXPECT_STREQ(SOUND_PATHS[SOUND_FAILURE_STING], "assets/audio/failure_sting.wav");
    EXPECT_STREQ(SOUND_PATHS[SOUND_GAMEOVER_STING], "assets/audio/gameover_sting.wav");
    EXPECT_STREQ(SOUND_PATHS[MUSIC_BEDROOM], "assets/audio/bedroom.ogg");
    EXPECT_STREQ(SOUND_PATHS[MUSIC_TOWN], "assets/audio/town.ogg");
    for (int i = 0; i < SOUND_NAME_COUNT; ++i)
        EXPECT_LT(std::strlen(SOUND_PATHS[i]), size_t(SOUND_KEY_CAPACITY)) << SOUND_PATHS[i];
}

// ---------------------------------------------------------------------------------------------
// Effects
// ---------------------------------------------------------------------------------------------

TEST_F(SoundTest, FamilyMembersShareOneKeyAndOneChannel) {
    const std::string key = files_dir + "/knock.wav";
    int channel = -1;
    for (int tap = 0; tap < 6; ++tap) {
        // The member the call will draw, from a copy of the shared generator.
        RandomState before = random_state;
        int member = int(random_below_or_equal(2));
        RandomState after_one_draw = random_state;
        random_state = before;

        play_sfx(sound, test_family);

        EXPECT_EQ(random_state.s0, after_one_draw.s0);
        EXPECT_EQ(random_state.s1, after_one_draw.s1);
        ASSERT_EQ(sound.playing_count, 1) << "tap " << tap;
        EXPECT_EQ(sound.playing_sounds[0].key.view(), key);
        EXPECT_FALSE(contains(sound, member_paths[member]));
        if (tap == 0) channel = sound.playing_sounds[0].channel;
        EXPECT_EQ(sound.playing_sounds[0].channel, channel);
        // The new tap cut the previous one off: one channel sounds, with the drawn member.
        EXPECT_EQ(Mix_Playing(-1), 1);
        EXPECT_EQ(Mix_GetChunk(channel), get_sound(sound, member_paths[member]));
    }
}

TEST_F(SoundTest, ReplayingAPlayingEffectRestartsItOnItsChannel) {
    play_sfx(sound, long_a);
    play_sfx(sound, long_b);
    int channel_a = channel_of(long_a);
    int channel_b = channel_of(long_b);
    ASSERT_GE(channel_a, 0);
    ASSERT_GE(channel_b, 0);
    EXPECT_NE(channel_a, channel_b);
    Mix_Chunk* chunk_a = get_sound(sound, long_a);

    calls.clear();
    play_sfx(sound, long_a);

    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, HALT);
    EXPECT_EQ(calls[0].channel, channel_a);
    EXPECT_EQ(calls[1].kind, PLAY_CHANNEL);
    EXPECT_EQ(calls[1].channel, channel_a);
    EXPECT_EQ(calls[1].object, chunk_a);
    EXPECT_EQ(calls[1].loops, 0);
    EXPECT_EQ(calls[1].ticks, -1);
    EXPECT_EQ(sound.playing_count, 2);
    EXPECT_EQ(channel_of(long_a), channel_a);
    EXPECT_EQ(Mix_Playing(-1), 2);
    EXPECT_EQ(Mix_GetChunk(channel_b), get_sound(sound, long_b)); // the other one untouched
}

TEST_F(SoundTest, StopForgetsAPlayingEffectAndIgnoresOneThatIsNot) {
    stop_sfx(sound, long_a);
    EXPECT_TRUE(calls.empty());

    play_sfx(sound, long_a);
    play_sfx(sound, long_b);
    int channel_a = channel_of(long_a);
    stop_sfx(sound, long_a);
    EXPECT_FALSE(contains(sound, long_a));
    EXPECT_TRUE(contains(sound, long_b));
    EXPECT_EQ(Mix_Playing(channel_a), 0);
    EXPECT_EQ(Mix_Playing(-1), 1);
}

TEST_F(SoundTest, MutedEffectsStartNothingAndDrawNoRandomNumber) {
    set_sfx_volume(sound, 0);
    RandomState before = random_state;
    play_sfx(sound, long_a);
    play_sfx(sound, test_family);
    continue_sfx(sound, long_b);
    update_sounds(sound, 0.016);
    EXPECT_EQ(random_state.s0, before.s0);
    EXPECT_EQ(random_state.s1, before.s1);
    EXPECT_EQ(sound.playing_count, 0);
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(count_calls(PLAY_CHANNEL), 0);

    // The lowest audible volume does draw and play: the check above is about muting only.
    set_sfx_volume(sound, 1);
    play_sfx(sound, test_family);
    EXPECT_NE(random_state.s0, before.s0);
    EXPECT_EQ(Mix_Playing(-1), 1);
}

TEST_F(SoundTest, ChannelVolumeFollowsTheNumberOfPlayingChannels) {
    struct Case {
        int playing;
        i32 sfx_volume;
        int expected;
    };
    constexpr int UNTOUCHED = 37;
    const Case cases[] = {
        {0, 64, UNTOUCHED}, {1, 40, 80}, {1, 64, 128}, {1, 100, 128}, {2, 40, 40}, {3, 100, 100},
    };
    const std::string* effects[] = {&long_a, &long_b, &long_c};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.playing << " playing at " << c.sfx_volume);
        Mix_Volume(-1, UNTOUCHED);
        set_sfx_volume(sound, c.sfx_volume);
        for (int i = 0; i < c.playing; ++i) play_sfx(sound, *effects[i]);
        ASSERT_EQ(Mix_Playing(-1), c.playing);

        update_sounds(sound, 0.016);

        for (int ch = 0; ch < 32; ++ch) EXPECT_EQ(Mix_Volume(ch, -1), c.expected) << ch;
        for (int i = 0; i < c.playing; ++i) stop_sfx(sound, *effects[i]);
    }
}

TEST_F(SoundTest, FinishedEffectsLeaveTheTableInTheNextStep) {
    play_sfx(sound, long_a);
    play_sfx(sound, short_effect);
    int channel = channel_of(short_effect);
    ASSERT_GE(channel, 0);
    // The dummy driver mixes in real time; 20 ms of sound is gone after a few buffers.
    for (int waited = 0; Mix_Playing(channel) && waited < 5000; waited += 5) SDL_Delay(5);
    ASSERT_EQ(Mix_Playing(channel), 0);
    EXPECT_TRUE(contains(sound, short_effect)); // only the step looks at the channels

    update_sounds(sound, 0.016);
    EXPECT_FALSE(contains(sound, short_effect));
    EXPECT_TRUE(contains(sound, long_a));
    EXPECT_EQ(sound.playing_count, 1);

    // A sound kept going every frame starts again in the frame its end was found.
    continue_sfx(sound, short_effect);
    EXPECT_TRUE(contains(sound, short_effect));
    calls.clear();
    continue_sfx(sound, short_effect); // still sounding: left alone
    continue_sfx(sound, long_a);
    EXPECT_TRUE(calls.empty());
}

TEST_F(SoundTest, AnEffectFindingEveryChannelBusyIsDropped) {
    std::vector<std::string> names;
    for (int i = 0; i < 33; ++i) {
        names.push_back(file_path(("busy-" + std::to_string(i) + ".wav").c_str()));
        write_wav(names.back(), tone(3000, 20 + i), WAV_RATE);
    }
    for (int i = 0; i < 31; ++i) play_sfx(sound, names[i]);
    // The last channel taken behind the registry's back, as another voice of the mix would.
    ASSERT_GE(Mix_PlayChannelTimed(-1, get_sound(sound, names[31]), 0, -1), 0);
    ASSERT_EQ(Mix_Playing(-1), 32);
    calls.clear();

    play_sfx(sound, names[32]);
    ASSERT_EQ(count_calls(PLAY_CHANNEL), 1);
    EXPECT_EQ(calls.back().kind, PLAY_CHANNEL);
    EXPECT_EQ(calls.back().result, -1); // offered to the mixer, which had no room
    EXPECT_FALSE(contains(sound, names[32]));
    EXPECT_EQ(sound.playing_count, 31);
}

TEST_F(SoundTest, NamesTooLongForTheTablesAreNeverPlayed) {
    // A real file whose name does not fit: resolving it is never attempted, nothing is fatal.
    std::string name = long_a;
    while (name.size() < size_t(SOUND_KEY_CAPACITY)) name.insert(files_dir.size(), "/.");
    ASSERT_TRUE(std::filesystem::exists(name));
    play_sfx(sound, name);
    continue_sfx(sound, name);
    EXPECT_EQ(get_sound(sound, name), nullptr);
    EXPECT_EQ(sound.playing_count, 0);
    EXPECT_EQ(sound.chunk_count, 0);

    queue_music(sound, track_a);
    queue_music(sound, name);
    EXPECT_EQ(sound.queued_music.view(), track_a);
}

// ---------------------------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------------------------

// A file that exists but does not decode ends the game with the file and the library's reason,
// like a missing one: a hole in the sound would otherwise go unnoticed.
TEST_F(SoundTest, AnEffectThatDoesNotLoadIsFatalWithTheFileAndTheReason) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using namespace std::string_literals;
    const std::string cases[] = {"RIFF\x10\0\0\0WAVEjunkjunkjunk"s, ""s, "\x89PNG\r\n\x1a\n"s};
    for (const std::string& bytes : cases) {
        const std::string path = file_path("damaged.wav");
        write_bytes(path, bytes);
        EXPECT_EXIT(
            {
                dup2(STDERR_FILENO, STDOUT_FILENO);
                preload_sfx(sound, path);
            },
            testing::ExitedWithCode(255),
            "Error: vask_sound\\.cpp:[0-9]+ - Couldn't load sound [^ ]+/damaged\\.wav : [^\n]+\n");
    }
}

TEST_F(SoundTest, AMissingEffectIsFatalWithTheFileReport) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The report goes to standard output; the death test reads standard error.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            preload_sfx(sound, "assets/audio/no_such_effect.wav");
        },
        testing::ExitedWithCode(255),
        "Error: vask_log\\.cpp:[0-9]+ - Couldn't find file assets/audio/no_such_effect\\.wav "
        "\n");
}

// The shipped set: every effect start-up registers loads (also the ones nothing plays), and
// every track loads as music.
TEST_F(SoundTest, EveryShippedSoundLoads) {
    for (int i = 0; i < SOUND_EFFECT_COUNT; ++i)
        EXPECT_NE(get_sound(sound, SOUND_PATHS[i]), nullptr) << SOUND_PATHS[i];
    EXPECT_EQ(sound.chunk_count, SOUND_EFFECT_COUNT);
    for (int i = SOUND_EFFECT_COUNT; i < SOUND_NAME_COUNT; ++i) {
        play_music(sound, SOUND_PATHS[i]);
        EXPECT_NE(sound.current_music, nullptr) << SOUND_PATHS[i];
    }
}

// ---------------------------------------------------------------------------------------------
// Music over frame time
// ---------------------------------------------------------------------------------------------

// One frame of a script: an optional request before the step, then what the step leaves.
struct MusicFrame {
    const std::string* request;
    f64 fade;
    int mixer_volume;
    const std::string* loaded; // the track loaded during this step, or null for none
};

void run_music_script(SoundRegistry& sound, const std::vector<MusicFrame>& frames) {
    for (size_t f = 0; f < frames.size(); ++f) {
        const MusicFrame& frame = frames[f];
        SCOPED_TRACE(testing::Message() << "frame " << f);
        if (frame.request) queue_music(sound, *frame.request);
        calls.clear();
        update_sounds(sound, 0.25);
        EXPECT_DOUBLE_EQ(sound.music_fade, frame.fade);
        EXPECT_EQ(Mix_VolumeMusic(-1), frame.mixer_volume);
        if (frame.loaded) {
            ASSERT_EQ(count_calls(LOAD_MUSIC), 1);
            EXPECT_EQ(calls[0].path, *frame.loaded);
            EXPECT_EQ(sound.queued_music.length, 0);
            EXPECT_EQ(Mix_PlayingMusic(), 1);
        } else {
            EXPECT_EQ(count_calls(LOAD_MUSIC), 0);
        }
    }
}

// Four steps of a quarter second: the fade out of whatever plays, then the change.
std::vector<MusicFrame> change_to(const std::string& track) {
    return {{&track, 0.75, 75, nullptr},
            {nullptr, 0.5, 50, nullptr},
            {nullptr, 0.25, 25, nullptr},
            {nullptr, 0.0, 0, &track}};
}

const std::vector<MusicFrame> FADE_IN{{nullptr, 0.25, 25, nullptr},
                                      {nullptr, 0.5, 50, nullptr},
                                      {nullptr, 0.75, 75, nullptr},
                                      {nullptr, 1.0, 100, nullptr}};

TEST_F(SoundTest, MusicFadesOutChangesAndFadesIn) {
    run_music_script(sound, {{nullptr, 1.0, 100, nullptr}}); // steady
    run_music_script(sound, change_to(track_a));
    run_music_script(sound, FADE_IN);
    run_music_script(sound, {{nullptr, 1.0, 100, nullptr}}); // steady again
    EXPECT_EQ(Mix_PlayingMusic(), 1);
}

TEST_F(SoundTest, ALaterRequestReplacesThePendingOne) {
    run_music_script(sound, {
                                {&track_a, 0.75, 75, nullptr},
                                {nullptr, 0.5, 50, nullptr},
                                {&track_b, 0.25, 25, nullptr}, // the fade goes on
                                {&track_c, 0.0, 0, &track_c},  // only the last one plays
                                {&track_a, 0.0, 0, &track_a},  // at fade 0: no second fade out
                                {nullptr, 0.25, 25, nullptr},
                            });
}

TEST_F(SoundTest, RequestingThePlayingTrackStartsItOverFromAFreshLoad) {
    run_music_script(sound, change_to(track_a));
    run_music_script(sound, FADE_IN);
    Mix_Music* first = sound.current_music;
    ASSERT_NE(first, nullptr);

    run_music_script(sound, change_to(track_a));
    // The new handle starts (stopping the old track) before the old one is released.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, LOAD_MUSIC);
    EXPECT_EQ(calls[1].kind, PLAY_MUSIC);
    EXPECT_EQ(calls[1].object, sound.current_music);
    EXPECT_EQ(calls[1].loops, -1);
    EXPECT_EQ(calls[2].kind, FREE_MUSIC);
    EXPECT_EQ(calls[2].object, first);
    EXPECT_NE(sound.current_music, first);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
}

TEST_F(SoundTest, AtMusicVolumeZeroARequestWaitsAndPlaysWhenTheVolumeRises) {
    run_music_script(sound, change_to(track_a));
    run_music_script(sound, FADE_IN);
    Mix_Music* playing = sound.current_music;

    set_music_volume(sound, 0);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    // Muted: the old track fades out and nothing new loads, however long the player waits.
    run_music_script(sound, {{&track_b, 0.75, 0, nullptr},
                             {nullptr, 0.5, 0, nullptr},
                             {nullptr, 0.25, 0, nullptr},
                             {nullptr, 0.0, 0, nullptr},
                             {nullptr, 0.0, 0, nullptr},
                             {nullptr, 0.0, 0, nullptr}});
    EXPECT_EQ(sound.queued_music.view(), track_b);
    EXPECT_EQ(sound.current_music, playing);

    // Raising the volume does not bring the old scene's track back, not even for a frame: the
    // requested one loads at the next step and fades in at the new volume.
    set_music_volume(sound, 80);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    run_music_script(
        sound,
        {{nullptr, 0.0, 0, &track_b}, {nullptr, 0.25, 20, nullptr}, {nullptr, 0.5, 40, nullptr}});
    EXPECT_NE(sound.current_music, playing);
}

TEST_F(SoundTest, WithNoChangePendingAVolumeChangeIsHeardAtOnce) {
    run_music_script(sound, change_to(track_a));
    run_music_script(sound, FADE_IN);
    set_music_volume(sound, 40);
    EXPECT_EQ(Mix_VolumeMusic(-1), 40);
}

TEST_F(SoundTest, ATrackThatDoesNotLoadIsFatalWithTheFileAndTheReason) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    run_music_script(sound, change_to(track_a));
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            play_music(sound, garbage);
        },
        testing::ExitedWithCode(255),
        // The death test runs in a fresh process with a folder of its own.
        "Error: vask_sound\\.cpp:[0-9]+ - Couldn't load music [^ ]+/garbage\\.wav : [^\n]+\n");
}

// ---------------------------------------------------------------------------------------------
// A machine whose audio device does not open
// ---------------------------------------------------------------------------------------------

int mixer_calls = 0;

// Stands in for any mixer entry: counts the call and does nothing.
template <typename F> struct Forbidden;
template <typename R, typename... A> struct Forbidden<R (*)(A...)> {
    static R call(A...) {
        ++mixer_calls;
        if constexpr (!std::is_void_v<R>) return R{};
    }
};

TEST(SoundClosed, TheGameStartsAndRunsSilently) {
    while (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    setenv("SDL_AUDIODRIVER", "gumshade-no-such-driver", 1);
    SoundRegistry sound{};
    init_vasksound(sound, SoundTable{});
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_FALSE(sound.audio_open);
    EXPECT_EQ(sound.music_fade, 0.0);

    SdlTable saved = sdl;
    mixer_calls = 0;
#define VASK_FORBID(name) sdl.name = &Forbidden<decltype(sdl.name)>::call;
    VASK_MIXER_ENTRIES(VASK_FORBID)
    VASK_FORBID(SDL_RWFromFile)
#undef VASK_FORBID

    // Start-up's two passes: the effect names, then the names it never stored.
    for (int i = 0; i < SOUND_EFFECT_COUNT; ++i)
        EXPECT_EQ(get_sound(sound, SOUND_PATHS[i]), nullptr);
    SoundNames never_stored{};
    for (int i = 0; i < SOUND_EFFECT_COUNT; ++i)
        EXPECT_EQ(get_sound(sound, never_stored[i]), nullptr);

    set_sfx_volume(sound, 100);
    set_music_volume(sound, 100);
    play_sfx(sound, SOUND_PATHS[SOUND_UI_CHANGE]);
    play_sfx(sound, TAP_FAMILY);
    continue_sfx(sound, SOUND_PATHS[SOUND_DRILL]);
    stop_sfx(sound, SOUND_PATHS[SOUND_DRILL]);
    queue_music(sound, SOUND_PATHS[MUSIC_TITLE]);
    EXPECT_EQ(sound.queued_music.view(), SOUND_PATHS[MUSIC_TITLE]);
    play_music(sound, "assets/audio/no_such_track.ogg");
    for (int frame = 0; frame < 120; ++frame) update_sounds(sound, 1.0 / 60);
    EXPECT_EQ(sound.queued_music.length, 0);
    quit_vasksound(sound);

    sdl = saved;
    EXPECT_EQ(mixer_calls, 0);
    EXPECT_EQ(sound.chunk_count, 0);
    EXPECT_EQ(sound.playing_count, 0);
    EXPECT_EQ(sound.current_music, nullptr);
}

} // namespace
