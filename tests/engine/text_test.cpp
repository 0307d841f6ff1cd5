// Fonts and the text cache: one rendered texture per look, what changes the look, empty
// strings, clearing, no allocation on a hit, measurements and ink against the real fonts, and
// the fatal reports for badly named font files.
#include "counting_allocator.h"
#include "render_support.h"
#include "vask_files.h"
#include "vask_render.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

using namespace vask;

namespace {

// Forwarding wrappers that count what reaches SDL_ttf and SDL.
struct Calls {
    // The counters and saved pointers are static because the sdl table holds plain function
    // pointers, so the wrappers have no object to keep state in. The real_ pointers are null until
    // the Text constructor fills them, so no wrapper may run before that.
    static inline int renders = 0, textures = 0, destroyed = 0;
    static inline decltype(sdl.TTF_RenderUTF8_Solid_Wrapped) real_render = nullptr;
    static inline decltype(sdl.SDL_CreateTextureFromSurface) real_texture = nullptr;
    static inline decltype(sdl.SDL_DestroyTexture) real_destroy = nullptr;
    static SDL_Surface* render(TTF_Font* font, const char* text, SDL_Color color, Uint32 wrap) {
        ++renders;
        return real_render(font, text, color, wrap);
    }
    static SDL_Texture* texture(SDL_Renderer* renderer, SDL_Surface* surface) {
        ++textures;
        return real_texture(renderer, surface);
    }
    static void destroy(SDL_Texture* texture) {
        ++destroyed;
        real_destroy(texture);
    }
};

// Fixture for tests on the shared context. The three swaps install the counting wrappers while the
// members are built, and the constructor body then hands the saved originals to Calls. In the
// other direction, the destructor body runs before the members are destroyed, so its cache
// clearing still goes through the wrappers.
struct Text : testing::Test {
    RenderContext& context = shared_render();
    i64 canvas = shared_canvas();
    ScopedSwap<decltype(sdl.TTF_RenderUTF8_Solid_Wrapped)> render{sdl.TTF_RenderUTF8_Solid_Wrapped,
                                                                  Calls::render};
    ScopedSwap<decltype(sdl.SDL_CreateTextureFromSurface)> texture{sdl.SDL_CreateTextureFromSurface,
                                                                   Calls::texture};
    ScopedSwap<decltype(sdl.SDL_DestroyTexture)> destroy{sdl.SDL_DestroyTexture, Calls::destroy};

    Text() {
        Calls::real_render = render.saved;
        Calls::real_texture = texture.saved;
        Calls::real_destroy = destroy.saved;
        // The order matters twice: clearing may destroy textures through the wrapper, which needs
        // real_destroy set, and those destructions must be counted before the reset below, or they
        // would show up in the test's own numbers.
        clear_text_cache(context);
        Calls::renders = Calls::textures = Calls::destroyed = 0;
        // The context outlives each test, so font, alignment and colour are put into a known
        // state. The font comes first because alignment is applied to the current font.
        set_font(context, 2);
        set_font_alignment(context, 0);
        set_font_color(context, CWHITE);
        clear_canvas(context, canvas);
    }
    ~Text() override {
        set_font(context, 2);
        set_font_alignment(context, 0);
        clear_text_cache(context);
    }
};

// The rows build on each other. Cache and counters start at zero and nothing is evicted, so
// entries, textures and renders must stay equal after each row. Going back to the first look keeps
// all three at 6, which shows that the older entry was found again. A row inserted in the middle
// shifts the expected count of the rows after it if it adds a new look.
TEST_F(Text, OneTexturePerDistinctLook) {
    struct Step {
        const char* what;
        u8 font;
        Color color;
        u8 alignment;
        i32 wrap;
        const char* string;
        size_t entries; // cache size afterwards
    } steps[] = {
        {"first draw", 2, CWHITE, 0, 0, "Begin", 1},
        {"the same again", 2, CWHITE, 0, 0, "Begin", 1},
        {"another colour", 2, Color{255, 0, 0, 255}, 0, 0, "Begin", 2},
        {"only alpha differs", 2, Color{255, 0, 0, 128}, 0, 0, "Begin", 3},
        {"another alignment", 2, Color{255, 0, 0, 128}, 1, 0, "Begin", 4},
        {"another wrap width", 2, Color{255, 0, 0, 128}, 1, 200, "Begin", 5},
        {"another font", 3, Color{255, 0, 0, 128}, 1, 200, "Begin", 6},
        {"back to the first look", 2, CWHITE, 0, 0, "Begin", 6},
        {"text that looks like a key part", 2, CWHITE, 0, 0, "Begin!0", 7},
        {"an empty string is never cached", 2, CWHITE, 0, 0, "", 7},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        set_font(context, step.font);
        // Must follow set_font, otherwise the alignment would land on the previous row's font.
        set_font_alignment(context, step.alignment);
        set_font_color(context, step.color);
        text(context, step.string, 10, 10, step.wrap);
        EXPECT_EQ(context.text_cache.size(), step.entries);
        EXPECT_EQ(Calls::textures, int(step.entries));
        EXPECT_EQ(Calls::renders, int(step.entries));
    }
}

TEST_F(Text, AlignmentActsOnTheCurrentFont) {
    set_font(context, 1);
    set_font_alignment(context, 2);
    EXPECT_EQ(TTF_GetFontWrappedAlign(context.fonts[1]), 2);
    EXPECT_EQ(TTF_GetFontWrappedAlign(context.fonts[2]), 0);
    // The fixture's destructor resets the alignment of font 2 only, so font 1 has to be put back
    // here.
    set_font_alignment(context, 0);
}

TEST_F(Text, EmptyStrings) {
    EXPECT_EQ(get_text_width(context, ""), 0);
    text(context, "", 0, 0, 0);
    EXPECT_EQ(Calls::renders, 0); // neither touches SDL_ttf
    EXPECT_EQ(get_text_height(context, "", 0), 0);
    EXPECT_EQ(Calls::renders, 1); // asks, fails, caches nothing
    // The failed attempt is not remembered: asking again reaches SDL_ttf again, taking the count
    // from 1 to 2.
    EXPECT_EQ(get_text_height(context, "", 0), 0);
    EXPECT_EQ(Calls::renders, 2);
    EXPECT_TRUE(context.text_cache.empty());
}

TEST_F(Text, MeasuringSharesTheEntryOfAnUnwrappedDraw) {
    // Measuring the width renders the text once with no wrap and leaves the entry behind, so the
    // draw and the height query below, both with wrap 0, find it and the count stays at 1.
    i32 width = get_text_width(context, "Settings");
    EXPECT_GT(width, 0);
    text(context, "Settings", 0, 0, 0);
    EXPECT_EQ(Calls::renders, 1);
    get_text_height(context, "Settings", 0);
    EXPECT_EQ(Calls::renders, 1);
}

TEST_F(Text, ClearingDestroysEveryTextureAndTheNextDrawRendersAgain) {
    text(context, "one", 0, 0, 0);
    text(context, "two", 0, 0, 0);
    // Same string, different wrap width, hence a third entry. That gives 3 destroyed textures, and
    // the redraw after clearing brings the renders from 3 to 4.
    text(context, "two", 0, 0, 90);
    clear_text_cache(context);
    EXPECT_EQ(Calls::destroyed, 3);
    EXPECT_TRUE(context.text_cache.empty());
    text(context, "one", 0, 0, 0);
    EXPECT_EQ(Calls::renders, 4);
    EXPECT_EQ(context.text_cache.size(), 1u);
}

TEST_F(Text, ACacheHitDoesNotAllocate) {
    const std::string long_text(300, 'w'); // longer than any small-string buffer
    // These two draws fill the cache before counting starts. Inside the counted stretch each call
    // must repeat one of these looks exactly: the width query matches the unwrapped long text, the
    // height query the short text wrapped at 120.
    text(context, long_text, 0, 0, 0);
    text(context, "short", 0, 0, 120);
    start_counting();
    text(context, long_text, 0, 0, 0);
    text(context, "short", 0, 0, 120);
    i32 width = get_text_width(context, long_text);
    i32 height = get_text_height(context, "short", 120);
    // Counting stops before the checks, so that allocations made by the test framework are not
    // recorded.
    stop_counting();
    EXPECT_EQ(allocation_log.game, 0) << allocation_report();
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
}

TEST_F(Text, AMissingFontDrawsNothingAndMeasuresZero) {
    // Empties slot 4 for this test only. The local swap ends before the fixture's destructor runs.
    ScopedSwap<TTF_Font*> missing{context.fonts[4], nullptr};
    set_font(context, 4);
    text(context, "Begin", 0, 0, 0);
    EXPECT_EQ(get_text_width(context, "Begin"), 0);
    EXPECT_EQ(get_text_height(context, "Begin", 0), 0);
    EXPECT_TRUE(context.text_cache.empty());
    set_font(context, 7); // no such font at all
    EXPECT_EQ(get_text_width(context, "Begin"), 0);
}

// Every glyph of these fonts is drawn on a grid of 100 font units per pixel at the point size
// in the file name, so their metrics in pixels are the font tables' values divided by 100:
// advance of "H", and line skip = ascent - descent + line gap.
struct FontMetrics {
    // Index into context.fonts, and also the value given to set_font.
    u8 font;
    const char* name;
    i32 advance_h;
    i32 ascent;
    i32 line_skip;
};
const FontMetrics METRICS[] = {
    {0, "round_5", 4, 5, 8},   {1, "tall_6", 5, 7, 10},     {2, "outline_16", 12, 14, 19},
    {3, "led_16", 14, 16, 20}, {4, "space_16", 15, 14, 20},
};

TEST_F(Text, MeasurementsOfTheRealFonts) {
    for (const FontMetrics& m : METRICS) {
        SCOPED_TRACE(m.name);
        set_font(context, m.font);
        EXPECT_EQ(sdl.TTF_FontAscent(context.fonts[m.font]), m.ascent);
        EXPECT_EQ(sdl.TTF_FontLineSkip(context.fonts[m.font]), m.line_skip);
        EXPECT_EQ(get_text_width(context, "H"), m.advance_h);
        // Three glyphs are exactly three advances, with no kerning or padding: 3 * 14 = 42 for
        // led_16.
        EXPECT_EQ(get_text_width(context, "HHH"), 3 * m.advance_h);
        // Each further line adds one line skip; the block stops at the last line's ink.
        i32 one = get_text_height(context, "H", 0);
        // Only differences are compared, since the ink height of the last line is in each total
        // and cancels out. For led_16 each added line must give 20.
        i32 two = get_text_height(context, "H\nH", 0);
        i32 three = get_text_height(context, "H\nH\nH", 0);
        EXPECT_EQ(two - one, m.line_skip);
        EXPECT_EQ(three - two, m.line_skip);
        // A wide wrap keeps one line (its own cache entry, the same height).
        EXPECT_EQ(get_text_height(context, "H", 400), one);
    }
}

// The ink of a text sits inside its measured box, with its top-left corner at (x, y), in the
// font colour exactly (solid rendering, no smoothing).
TEST_F(Text, InkLandsInsideTheMeasuredBoxInTheFontColour) {
    const Color ink{200, 30, 90, 255};
    for (const FontMetrics& m : METRICS) {
        SCOPED_TRACE(m.name);
        // Without this the previous font's pixels would widen the ink box and be counted for the
        // wrong font.
        clear_canvas(context, canvas);
        set_font(context, m.font);
        set_font_color(context, ink);
        const i32 x = 40, y = 30;
        text(context, "HH", x, y, 0);
        i32 width = get_text_width(context, "HH");
        i32 height = get_text_height(context, "HH", 0);
        // The region starts at (0, 0), not at the text, so ink that strays left of or above (40,
        // 30) is seen as well.
        std::vector<u32> pixels = read_pixels(context, Rect{0, 0, 200, 100});
        // Starting values lie outside the 200 by 100 region, so the first inked pixel replaces all
        // four, and right stays -1 if there is none.
        i32 left = 1000, right = -1, top = 1000, bottom = -1;
        int other = 0;
        for (i32 py = 0; py < 100; ++py)
            for (i32 px = 0; px < 200; ++px) {
                // Pixels are stored row by row, 200 to a row: (40, 30) is at 30 * 200 + 40 = 6040.
                Color c = unpack_rgba(pixels[size_t(py * 200 + px)]);
                if (c.a == 0) continue;
                if (pack_rgba(c) != pack_rgba(ink)) ++other;
                left = std::min(left, px), right = std::max(right, px);
                top = std::min(top, py), bottom = std::max(bottom, py);
            }
        EXPECT_EQ(other, 0);
        // Has to come first and stop the test: with nothing drawn, left = 1000 and right = -1
        // would pass the bounds below.
        ASSERT_GE(right, 0) << "nothing drawn";
        EXPECT_GE(left, x);
        EXPECT_LT(right, x + width);
        EXPECT_GE(top, y);
        // The baseline is at y + ascent, so for round_5 the lowest inked row may be 30 + 5 - 1 =
        // 34.
        EXPECT_LT(bottom, y + m.ascent); // "H" has no descender
        EXPECT_LT(bottom, y + height + m.line_skip);
    }
}

// ---------------------------------------------------------------------------------------------
// Badly named font files end the program with a report naming the problem.
// ---------------------------------------------------------------------------------------------

struct FontFile {
    // An empty file in a fresh temporary directory, which is enough for tests that expect
    // load_font to stop at the name. The file is unlinked before the directory, because rmdir only
    // removes empty ones.
    std::string directory, path;
    explicit FontFile(const char* name) {
        // mkdtemp writes the final name into this buffer, so it must be a writable array. With no
        // "." or "_" in the directory, the file name alone decides whether the path has
        // separators.
        char pattern[] = "/tmp/gumshadeXXXXXX"; // letters and digits only
        directory = mkdtemp(pattern);
        path = directory + "/" + name;
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fclose(file);
    }
    ~FontFile() {
        unlink(path.c_str());
        rmdir(directory.c_str());
    }
};

TEST(FontNamesDeathTest, ANameWithoutSeparatorsIsFatal) {
    FontFile font("brelround");
    auto context = std::make_unique<RenderContext>();
    // The statement runs in a child process, so the exit does not end the test run. EXPECT_EXIT
    // matches only the child's stderr, which is why dup2 points stdout there first.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            load_font(*context, font.path);
        },
        testing::ExitedWithCode(255), "Font naming format must be name_size.extension! ");
}

// The piece between the last "_" and the extension is what gets reported, here "five". The
// expected text is a regular expression, in which the dots of the path match any character,
// themselves included.
TEST(FontNamesDeathTest, ASizeThatIsNotANumberIsFatalAndNamesTheFile) {
    FontFile font("brel_round_five.ttf");
    auto context = std::make_unique<RenderContext>();
    EXPECT_EXIT(
        {
            dup2(2, 1);
            load_font(*context, font.path);
        },
        testing::ExitedWithCode(255), "\"five\" in the name of " + font.path);
}

TEST(FontNames, TheSizeIsThePieceBeforeTheExtension) {
    // A directory with "." and "_" in its name does not disturb the size.
    char pattern[] = "/tmp/gumshadeXXXXXX";
    std::string directory = std::string(mkdtemp(pattern)) + "/a.b_c";
    ASSERT_EQ(mkdir(directory.c_str(), 0755), 0);
    std::string path = directory + "/brel_space_16.ttf";
    std::string source = base_path() + "assets/brel_space_16.ttf";
    std::string bytes;
    // A copy of a real font is needed, since this load has to succeed.
    ASSERT_TRUE(read_whole_file(source, bytes));
    std::string reason;
    ASSERT_TRUE(write_file_atomically(path, bytes, reason)) << reason;

    RenderContext& context = shared_render();
    TTF_Font* before[FONT_COUNT];
    std::copy(std::begin(context.fonts), std::end(context.fonts), before);
    // With the count at 4, load_font puts the new font into slot 4, where it is picked up below.
    ScopedSwap<i32> count{context.font_count, 4};
    load_font(context, path);
    TTF_Font* loaded = context.fonts[4];
    // The shared context gets its own font back before the first check that can leave the test.
    // From here the loaded font belongs to this test, which closes it.
    context.fonts[4] = before[4];
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(TTF_FontAscent(loaded), 14); // 1400 units at 16 points, 100 units a pixel
    EXPECT_EQ(TTF_FontLineSkip(loaded), 20);
    TTF_CloseFont(loaded);
    unlink(path.c_str());
    rmdir(directory.c_str());
    // Dropping the 6 characters of "/a.b_c" gives the directory made by mkdtemp, which can go only
    // after its subdirectory.
    rmdir(directory.substr(0, directory.size() - 6).c_str());
}

} // namespace
