// What the player would hear: the disk audio driver writes the mixed output to a file, so a
// played effect must show up there as samples, and muted effects must leave the file silent.
//
// A program of its own, because the driver is chosen when the audio subsystem first starts.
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
#include <unistd.h>
#include <vector>

using namespace vask;

namespace {

constexpr int WAV_RATE = 44100;
constexpr i16 TONE_AMPLITUDE = 8000;
constexpr int TONE_MILLISECONDS = 300;

// A mono 16-bit PCM square wave.
void write_tone(const std::string& path) {
    std::vector<i16> samples(size_t(WAV_RATE) * TONE_MILLISECONDS / 1000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = (i / 50) % 2 ? TONE_AMPLITUDE : i16(-TONE_AMPLITUDE);
    write_wav(path, samples, WAV_RATE);
}

size_t file_size(const std::string& path) {
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    return error ? 0 : size_t(size);
}

// Real time passes while the driver writes; each wait is bounded so a stuck device fails the
// test instead of hanging it.
template <typename Done> bool wait_for(Done done) {
    for (int waited = 0; waited < 10000; waited += 2) {
        if (done()) return true;
        SDL_Delay(2);
    }
    return done();
}

struct Output {
    size_t samples = 0;
    int loudest = 0;
    size_t loud_samples = 0; // above half the tone's amplitude
};

class SoundDiskTest : public testing::Test {
  protected:
    void SetUp() override {
        char folder[] = "/tmp/gumshade-disk-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir = folder;
        effect = dir + "/tone.wav";
        output = dir + "/output.raw";
        write_tone(effect);
        ASSERT_FALSE(HasFatalFailure());

        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "1", 1); // milliseconds per buffer: far faster than real time
        ASSERT_EQ(sdl.SDL_Init(SDL_INIT_AUDIO), 0) << sdl.SDL_GetError();
        ASSERT_STREQ(SDL_GetCurrentAudioDriver(), "disk");
        init_vasksound(sound, SoundTable{});
        ASSERT_TRUE(sound.audio_open);
        int frequency = 0, channels = 0;
        u16 format = 0;
        ASSERT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 1);
        ASSERT_EQ(format, AUDIO_S16LSB);
        ASSERT_EQ(channels, 2);
    }

    void TearDown() override {
        if (sound.audio_open) close();
        std::filesystem::remove_all(dir);
    }

    void close() {
        quit_vasksound(sound);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // Closes the device, so every buffer is on disk, and reads the signed 16-bit samples.
    Output read_output() {
        close();
        Output out;
        FILE* file = std::fopen(output.c_str(), "rb");
        if (!file) return out;
        i16 sample;
        while (std::fread(&sample, sizeof sample, 1, file) == 1) {
            ++out.samples;
            int magnitude = std::abs(int(sample));
            out.loudest = std::max(out.loudest, magnitude);
            if (magnitude > TONE_AMPLITUDE / 2) ++out.loud_samples;
        }
        std::fclose(file);
        return out;
    }

    std::string dir, effect, output;
    SoundRegistry sound{};
};

TEST_F(SoundDiskTest, APlayedEffectReachesTheOutput) {
    set_sfx_volume(sound, 64);
    play_sfx(sound, effect);
    ASSERT_TRUE(contains(sound, effect));
    update_sounds(sound, 0.016); // a lone effect: channel volume 128, the tone at full level

    ASSERT_TRUE(wait_for([&] { return Mix_Playing(-1) == 0; }));
    // A few more buffers after the last one that held the tone.
    size_t written = file_size(output);
    ASSERT_TRUE(wait_for([&] { return file_size(output) > written + 4 * 4096; }));

    Output out = read_output();
    // The tone is 300 ms of square wave on both output channels.
    size_t tone_samples = size_t(WAV_RATE) * TONE_MILLISECONDS / 1000 * 2;
    EXPECT_GT(out.loudest, TONE_AMPLITUDE / 2);
    EXPECT_GT(out.loud_samples, tone_samples * 9 / 10);
    EXPECT_LT(out.loud_samples, tone_samples * 11 / 10);
}

TEST_F(SoundDiskTest, NothingReachesTheOutputWhileEffectsAreMuted) {
    set_sfx_volume(sound, 0);
    SoundFamily family{effect, effect, effect};
    for (int frame = 0; frame < 30; ++frame) {
        play_sfx(sound, effect);
        play_sfx(sound, family);
        continue_sfx(sound, effect);
        update_sounds(sound, 0.016);
        SDL_Delay(2);
    }
    // As much output as the tone would have filled, and more.
    size_t tone_bytes = size_t(WAV_RATE) * TONE_MILLISECONDS / 1000 * 4;
    ASSERT_TRUE(wait_for([&] { return file_size(output) > 2 * tone_bytes; }));

    Output out = read_output();
    EXPECT_GT(out.samples, tone_bytes / 2);
    EXPECT_EQ(out.loudest, 0);
}

// The mono 16-bit samples of a shipped effect.
std::vector<i16> wav_samples(const std::string& path) {
    std::vector<i16> samples;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return samples;
    char id[4];
    u32 size = 0;
    std::fseek(file, 12, SEEK_SET);
    while (std::fread(id, 1, 4, file) == 4 && std::fread(&size, 4, 1, file) == 1) {
        if (std::memcmp(id, "data", 4) != 0) {
            std::fseek(file, long(size), SEEK_CUR);
            continue;
        }
        samples.resize(size / 2);
        size_t got = std::fread(samples.data(), 2, samples.size(), file);
        samples.resize(got);
        break;
    }
    std::fclose(file);
    return samples;
}

// The largest step between neighbouring samples of a loop, the step from its end back to its
// start included.
int largest_loop_step(const std::vector<i16>& x) {
    int step = 0;
    for (size_t i = 0; i < x.size(); ++i)
        step = std::max(step, std::abs(int(x[(i + 1) % x.size()]) - int(x[i])));
    return step;
}

// A drag with the pliers as the mouth holds the pull loop: every frame the pointer moves holds
// it, still frames do not, the release stops it. A frame here is one device buffer (1024 samples,
// about 23 ms), so the pauses are measured in the time the player hears. Pauses of 2 and 3
// frames stay under the loop's linger; the 8-frame one outlasts it and the loop fades and starts
// again. Whatever the pauses, the output never jumps by more than the loop itself does.
TEST_F(SoundDiskTest, ADragWithPausesHoldsThePullLoopWithoutClicks) {
    const std::string pull = std::string(ASSETS_DIR) + "/audio/pull.wav";
    std::vector<i16> loop = wav_samples(pull);
    ASSERT_GT(loop.size(), 10000u);
    const int own_step = largest_loop_step(loop);

    set_sfx_volume(sound, 64); // a lone effect plays at twice this: the samples as they are
    const char* drag = "MMMMM..MMMM...MMMMMM........MMMMM.MM...MMMMMMMR";
    constexpr size_t FRAME_BYTES = 1024 * 4;
    const f64 frame_seconds = 1024.0 / WAV_RATE;
    bool faded_in_pause = false;
    for (const char* c = drag; *c; ++c) {
        size_t written = file_size(output);
        if (*c == 'M') hold_loop(sound, pull);
        if (*c == 'R') stop_sfx(sound, pull);
        update_sounds(sound, frame_seconds);
        if (*c == '.' && !holding(sound, pull)) faded_in_pause = true;
        ASSERT_TRUE(wait_for([&] { return file_size(output) >= written + FRAME_BYTES; }));
    }
    EXPECT_TRUE(faded_in_pause) << "the long pause never let the loop go";
    // The fade after the release, and some silence.
    size_t written = file_size(output);
    ASSERT_TRUE(wait_for([&] { return file_size(output) >= written + 8 * FRAME_BYTES; }));
    update_sounds(sound, frame_seconds);
    EXPECT_EQ(sound.loop_count, 0);

    close();
    FILE* file = std::fopen(output.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::vector<i16> mixed;
    i16 pair[2];
    while (std::fread(pair, sizeof pair, 1, file) == 1) mixed.push_back(pair[0]);
    std::fclose(file);
    ASSERT_GT(mixed.size(), size_t(WAV_RATE)); // over a second of output
    int loudest = 0, worst = 0;
    size_t worst_at = 0;
    for (size_t i = 1; i < mixed.size(); ++i) {
        loudest = std::max(loudest, std::abs(int(mixed[i])));
        int step = std::abs(int(mixed[i]) - int(mixed[i - 1]));
        if (step > worst) worst = step, worst_at = i;
    }
    EXPECT_GT(loudest, own_step) << "the pull loop was never heard";
    EXPECT_LE(worst, own_step) << "a step of " << worst << " at sample " << worst_at
                               << "; the loop's own largest is " << own_step;
}

} // namespace
