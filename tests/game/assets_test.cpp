// The shipped fonts, effects and music, opened with the same libraries the game binds:
// every font renders all of printable ASCII crisply and wraps inside its width, every
// effect loads and makes a sound, every track loads and lasts long enough to loop.
#include "case_table.h"
#include "test_platform.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_ttf.h>

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#ifndef ASSETS_DIR
#error "ASSETS_DIR must name the repository's assets folder"
#endif

namespace {

using case_table::operator<<;

const std::string assets = ASSETS_DIR;

struct FontCase {
    const char* name;
    const char* file;
    int size;
};

// The size is the one written in the file name, which is how the game opens them.
const FontCase FONTS[] = {{"round_5", "brel_round_5.ttf", 5},
                          {"tall_6", "brel_tall_6.ttf", 6},
                          {"outline_16", "brel_outline_16.ttf", 16},
                          {"led_16", "brel_led_16.ttf", 16},
                          {"space_16", "brel_space_16.ttf", 16}};

const char* EFFECTS[] = {"bedroom_sting", "drill",         "dust",          "pull",     "crack_0",
                         "crack_1",       "crack_2",       "dialog_0",      "dialog_1", "dialog_2",
                         "hook_0",        "hook_1",        "hook_2",        "squirt_0", "squirt_1",
                         "squirt_2",      "tap_0",         "tap_1",         "tap_2",    "ui_back",
                         "ui_change",     "ui_confirm",    "ui_rebind",     "ui_reset", "ui_select",
                         "ui_start",      "failure_sting", "gameover_sting"};

const char* TRACKS[] = {"bedroom", "mouth", "title", "town"};

// Count of pixels drawn in an 8-bit solid surface (index 0 is the background).
int ink_pixels(SDL_Surface* s) {
    int n = 0;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; y++) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; x++) n += row[x] != 0;
    }
    SDL_UnlockSurface(s);
    return n;
}

// Rightmost drawn column + 1, or 0 for an empty surface.
int ink_right(SDL_Surface* s) {
    int right = 0;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; y++) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; x++)
            if (row[x] != 0 && x + 1 > right) right = x + 1;
    }
    SDL_UnlockSurface(s);
    return right;
}

// Lowest drawn row + 1, or 0 for an empty surface.
int ink_bottom(SDL_Surface* s) {
    int bottom = 0;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; y++) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; x++)
            if (row[x] != 0) bottom = y + 1;
    }
    SDL_UnlockSurface(s);
    return bottom;
}

class AssetFonts : public ::testing::TestWithParam<FontCase> {
  protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError();
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    }
    static void TearDownTestSuite() {
        TTF_Quit();
        SDL_Quit();
    }
    void SetUp() override {
        font = TTF_OpenFont((assets + "/" + GetParam().file).c_str(), GetParam().size);
        ASSERT_NE(font, nullptr) << GetParam().file << ": " << TTF_GetError();
    }
    void TearDown() override {
        if (font) TTF_CloseFont(font);
    }
    TTF_Font* font = nullptr;
};

TEST_P(AssetFonts, RendersEveryPrintableCharacter) {
    const SDL_Color white = {255, 255, 255, 255};
    for (char c = 32; c <= 126; c++) {
        const char text[2] = {c, 0};
        SDL_Surface* s = TTF_RenderUTF8_Solid_Wrapped(font, text, white, 0);
        ASSERT_NE(s, nullptr) << GetParam().file << " char " << int(c) << ": " << TTF_GetError();
        EXPECT_GT(s->w, 0) << GetParam().file << " char " << int(c);
        if (c != ' ') {
            EXPECT_GT(ink_pixels(s), 0) << GetParam().file << " draws nothing for " << c;
        }
        SDL_FreeSurface(s);
    }
}

TEST_P(AssetFonts, MetricsHoldTheGlyphs) {
    // Layout measures text as ascent + surface height - line skip, so a capital must stand on
    // the baseline the ascent names, and descenders must stay inside one line.
    const int ascent = TTF_FontAscent(font);
    const int skip = TTF_FontLineSkip(font);
    const SDL_Color white = {255, 255, 255, 255};
    SDL_Surface* cap = TTF_RenderUTF8_Solid_Wrapped(font, "L", white, 0);
    SDL_Surface* low = TTF_RenderUTF8_Solid_Wrapped(font, "gjpqy", white, 0);
    ASSERT_NE(cap, nullptr);
    ASSERT_NE(low, nullptr);
    EXPECT_EQ(ink_bottom(cap), ascent) << GetParam().file << ": capital off the baseline";
    EXPECT_LE(ink_bottom(low), cap->h) << GetParam().file;
    EXPECT_GE(skip, cap->h) << GetParam().file << ": lines would overlap";
    SDL_FreeSurface(cap);
    SDL_FreeSurface(low);
}

TEST_P(AssetFonts, SolidRenderingIsPixelExact) {
    // A pixel font renders the same glyph identically wherever it falls in a string.
    const SDL_Color white = {255, 255, 255, 255};
    SDL_Surface* one = TTF_RenderUTF8_Solid_Wrapped(font, "M", white, 0);
    SDL_Surface* two = TTF_RenderUTF8_Solid_Wrapped(font, "MM", white, 0);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(ink_pixels(two), 2 * ink_pixels(one)) << GetParam().file;
    SDL_FreeSurface(one);
    SDL_FreeSurface(two);
}

TEST_P(AssetFonts, WrappedTextStaysInsideItsWidth) {
    const SDL_Color white = {255, 255, 255, 255};
    const char* text = "How frightened a frail thing is. Sleep does not save them from terrors.";
    for (int wrap : {60, 116, 160}) {
        SDL_Surface* s = TTF_RenderUTF8_Solid_Wrapped(font, text, white, wrap);
        ASSERT_NE(s, nullptr) << GetParam().file << " wrap " << wrap;
        EXPECT_LE(s->w, wrap) << GetParam().file << " wrap " << wrap;
        EXPECT_LE(ink_right(s), wrap) << GetParam().file << " wrap " << wrap;
        EXPECT_GE(s->h, 2 * TTF_FontLineSkip(font))
            << GetParam().file << " did not wrap at " << wrap;
        SDL_FreeSurface(s);
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, AssetFonts, ::testing::ValuesIn(FONTS), case_table::RowName());

class AssetAudio : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        test_set_env("SDL_AUDIODRIVER", "dummy", true);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_OGG);
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 1024), 0) << Mix_GetError();
    }
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }
};

TEST_F(AssetAudio, EveryEffectLoadsAndIsAudible) {
    for (const char* name : EFFECTS) {
        const std::string path = assets + "/audio/" + name + ".wav";
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        ASSERT_NE(chunk, nullptr) << path << ": " << Mix_GetError();
        // the mixer converts to its own S16 stereo format
        const Sint16* samples = reinterpret_cast<const Sint16*>(chunk->abuf);
        const size_t count = chunk->alen / sizeof(Sint16);
        int peak = 0;
        for (size_t i = 0; i < count; i++) peak = std::max(peak, std::abs(int(samples[i])));
        EXPECT_GT(count, 44100u * 2 / 100) << path << " is shorter than 10 ms";
        EXPECT_GT(peak, 3000) << path << " is (nearly) silent";
        Mix_FreeChunk(chunk);
    }
}

TEST_F(AssetAudio, EveryTrackLoadsAndLastsForAWhile) {
    for (const char* name : TRACKS) {
        const std::string path = assets + "/audio/" + name + ".ogg";
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        ASSERT_NE(music, nullptr) << path << ": " << Mix_GetError();
        EXPECT_EQ(Mix_GetMusicType(music), MUS_OGG) << path;
        EXPECT_GE(Mix_MusicDuration(music), 40.0) << path;
        Mix_FreeMusic(music);
    }
}

} // namespace
