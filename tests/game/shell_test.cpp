// The shell: library binding, the shared generator, frame pacing and the banner.
#include "case_table.h"
#include "game.h"
#include "vask_log.h"
#include "vask_platform.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

// ---------------------------------------------------------------------------------------------
// Binding
// ---------------------------------------------------------------------------------------------

using namespace vask;

using case_table::operator<<;

struct BindCase {
    const char* name;
    const char* library;
    const char* symbol;
    const char* expected_stderr;
};

class BinderTest : public testing::TestWithParam<BindCase> {};

// No real message box in a test (it would wait for a click): a stand-in keeps what it was shown.
static std::string boxed_text;
static int boxes_shown = 0;
static int record_box(Uint32, const char*, const char* text, SDL_Window*) {
    boxed_text = text;
    ++boxes_shown;
    return 0;
}
struct RecordedBox {
    decltype(sdl.SDL_ShowSimpleMessageBox) saved = sdl.SDL_ShowSimpleMessageBox;
    RecordedBox() {
        boxed_text.clear();
        boxes_shown = 0;
        sdl.SDL_ShowSimpleMessageBox = record_box;
    }
    ~RecordedBox() { sdl.SDL_ShowSimpleMessageBox = saved; }
};

TEST_P(BinderTest, ReportsTheFirstFailureAndExitsWithOne) {
    const BindCase& c = GetParam();
    void* slot = nullptr;
    BindEntry entry{c.symbol, &slot};
    BindLibrary library{c.library, &entry, 1};
    RecordedBox box;
    testing::internal::CaptureStderr();
    int code = bind_libraries(&library, 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(err, c.expected_stderr);
    // A library that cannot be loaded is also shown in the box; a missing entry point is not.
    std::string shown = err.rfind("could not load: ", 0) == 0 ? err.substr(0, err.size() - 1) : "";
    EXPECT_EQ(boxed_text, shown);
    EXPECT_EQ(boxes_shown, shown.empty() ? 0 : 1);
}

static std::string not_an_object() {
    std::string path = base_path() + "libnot_an_object.so";
    std::ofstream(path) << "this is not a shared object, just text long enough to be read";
    return path;
}

INSTANTIATE_TEST_SUITE_P(
    Binding, BinderTest,
    testing::Values(BindCase{"missing_entry", platform_library_files.sdl2, "SDL_NoSuchEntryPoint",
                             "could not import: SDL_NoSuchEntryPoint\n"},
                    BindCase{"missing_library", "gumshade_no_such_library", "SDL_Init",
                             "could not load: gumshade_no_such_library\n"}),
    case_table::RowName());

TEST(Binder, AFileThatIsNoLibraryIsReportedAsBadFormat) {
    std::string path = not_an_object();
    void* slot = nullptr;
    BindEntry entry{"SDL_Init", &slot};
    BindLibrary library{path.c_str(), &entry, 1};
    RecordedBox box;
    testing::internal::CaptureStderr();
    EXPECT_EQ(bind_libraries(&library, 1), 1);
    std::string err = testing::internal::GetCapturedStderr();
    std::string text =
        "could not load: " + path + "\n(bad format; library may be wrong architecture)";
    EXPECT_EQ(err, text + "\n");
    EXPECT_EQ(boxed_text, text);
}

TEST(Reports, EchoedValuesAreQuotedEscapedAndCut) {
    const std::string long_value(1 << 20, 'v');
    const struct {
        const char* name;
        std::string value;
        std::string quoted;
    } cases[] = {
        {"plain", "brel_5", "\"brel_5\""},
        {"empty", "", "\"\""},
        {"terminal title and bell", "\x1b]0;owned\x07", "\"\\x1b]0;owned\\x07\""},
        {"clear screen", "\x1b[2J", "\"\\x1b[2J\""},
        {"NUL, line feed, tab", std::string("a\0b\nc\td", 7), "\"a\\x00b\\x0ac\\x09d\""},
        {"quote and backslash", "say \"hi\" \\", "\"say \\\"hi\\\" \\\\\""},
        {"UTF-8 kept", "dents \xc3\xa9", "\"dents \xc3\xa9\""},
        {"C1 control escaped",
         "\xc2\x9b"
         "31m",
         "\"\\xc2\\x9b31m\""},
        {"stray bytes escaped", "\xff\xc3", "\"\\xff\\xc3\""},
        {"a megabyte is cut to 80 characters", long_value,
         "\"" + std::string(VALUE_ECHO_LIMIT, 'v') + "\"..."},
        {"exactly 80 characters is whole", std::string(80, 'w'),
         "\"" + std::string(80, 'w') + "\""},
    };
    for (const auto& c : cases) EXPECT_EQ(quote_value(c.value), c.quoted) << c.name;

    // The last guard over a whole message: control characters go, the rest stays as it is.
    EXPECT_EQ(escape_controls("path\x1b[2J \\x1b kept\x07"), "path\\x1b[2J \\x1b kept\\x07");
}

TEST(Reports, AReportCarriesNoControlCharacter) {
    testing::internal::CaptureStdout();
    report_problem("here.cpp:1", {"Couldn't read", "\x1b]0;owned\x07\r\n"});
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(console, "Error: here.cpp:1 - Couldn't read \\x1b]0;owned\\x07\\x0d\\x0a \n");
}

TEST(Binder, TheGameTableIsComplete) {
    // Every slot of the table was filled at test start by the same binder the game uses.
    const void* const* slots = reinterpret_cast<const void* const*>(&sdl);
    for (size_t i = 0; i < sizeof(SdlTable) / sizeof(void*); ++i) EXPECT_NE(slots[i], nullptr) << i;
}

// ---------------------------------------------------------------------------------------------
// The shared generator. Expected words computed outside this code base from the published
// xoroshiro128+ (55, 14, 36) definition and its jump polynomial.
// ---------------------------------------------------------------------------------------------

TEST(Random, FirstOutputsFromTheFixedState) {
    random_state = RANDOM_DEFAULT_STATE;
    EXPECT_EQ(random_next(), 0x3b91f99120e06fcfull);
    EXPECT_EQ(random_next(), 0xd2a614d714111ed8ull);
    EXPECT_EQ(random_next(), 0x5555a2bcf737d805ull);
    EXPECT_EQ(random_next(), 0xfd4f9f38c25bbc65ull);
}

TEST(Random, ClockSeedSplitsJumpsAndDiscardsOneStep) {
    random_seed(1766048400000ull);
    EXPECT_EQ(random_state.s0, 0xbaff63502ea4d3f8ull);
    EXPECT_EQ(random_state.s1, 0x116d8fac46f3ee9dull);
    EXPECT_EQ(random_next(), 0xcc6cf2fc7598c295ull);
    EXPECT_EQ(random_next(), 0x72645fb2c847fed2ull);
    EXPECT_EQ(random_next(), 0x9bb397727a38dc88ull);
}

TEST(Random, ZeroSeedIsReplaced) {
    random_seed(0);
    EXPECT_EQ(random_state.s0, 0xe9d35caf764855d8ull);
    EXPECT_EQ(random_state.s1, 0xc5e3b18f77a71ba1ull);
}

TEST(Random, RealDrawUsesTheTopFiftyTwoBits) {
    random_state = RANDOM_DEFAULT_STATE;
    EXPECT_DOUBLE_EQ(random_real(2.0, 5.0), 2.6980884492828676);
}

TEST(Random, IntegerDrawsStayInRangeAndUnbiased) {
    random_state = RANDOM_DEFAULT_STATE;
    std::map<i64, int> counts;
    const int draws = 60000;
    for (int i = 0; i < draws; ++i) {
        i64 v = random_range(5, 10);
        ASSERT_GE(v, 5);
        ASSERT_LE(v, 10);
        counts[v]++;
    }
    ASSERT_EQ(counts.size(), 6u);
    for (auto [value, n] : counts) EXPECT_NEAR(n, draws / 6, draws / 6 / 10) << value;
    // A range whose size does not divide 2^64 must still reach its top value and never pass it.
    u64 top = (u64(1) << 63) + 12345;
    bool above_half = false;
    for (int i = 0; i < 64; ++i) {
        u64 v = random_below_or_equal(top);
        ASSERT_LE(v, top);
        above_half |= v > top / 2;
    }
    EXPECT_TRUE(above_half);
}

// ---------------------------------------------------------------------------------------------
// Frame pacing, through a substituted clock and delay
// ---------------------------------------------------------------------------------------------

static u64 fake_micros = 0;
static int delays = 0;
static Uint64 fake_counter() {
    fake_micros += 100; // every reading costs a little time, as spinning does
    return fake_micros;
}
static Uint64 fake_frequency() {
    return 1000000;
}
static void fake_delay(Uint32 ms) {
    fake_micros += u64(ms) * 1000 + 80; // a sleep wakes a little late
    ++delays;
}
static void fake_fine_delay(unsigned us) {
    fake_micros += us + 20;
}

struct PacingCase {
    const char* name;
    bool vsync;
    i64 fps_index;
    i64 refresh_rate;   // what the display reports
    u64 frame_ms;       // how long the frame's work took
    f64 min_dt, max_dt; // seconds
    int min_delays, max_delays;
};

class PacingTest : public testing::TestWithParam<PacingCase> {};

TEST_P(PacingTest, SetsTheNextTimeStep) {
    const PacingCase& c = GetParam();
    auto old_counter = sdl.SDL_GetPerformanceCounter;
    auto old_frequency = sdl.SDL_GetPerformanceFrequency;
    auto old_delay = sdl.SDL_Delay;
    auto old_fine_delay = sdl.delay_microseconds;
    sdl.SDL_GetPerformanceCounter = fake_counter;
    sdl.SDL_GetPerformanceFrequency = fake_frequency;
    sdl.SDL_Delay = fake_delay;
    sdl.delay_microseconds = fake_fine_delay;
    game.frame_presented = true; // a drawn frame is paced; only a repeated one may idle
    game.settings.entries[SETTING_VSYNC].value = c.vsync;
    game.settings.entries[SETTING_TARGET_FPS].value = c.fps_index;
    game.refresh_rate = c.refresh_rate;
    fake_micros = 1000000;
    game.frame_start = 1.0;
    fake_micros += c.frame_ms * 1000;
    delays = 0;
    pace_frame();
    sdl.SDL_GetPerformanceCounter = old_counter;
    sdl.SDL_GetPerformanceFrequency = old_frequency;
    sdl.SDL_Delay = old_delay;
    sdl.delay_microseconds = old_fine_delay;
    EXPECT_GE(game.dt, c.min_dt);
    EXPECT_LE(game.dt, c.max_dt);
    EXPECT_GE(delays, c.min_delays);
    EXPECT_LE(delays, c.max_delays);
}

INSTANTIATE_TEST_SUITE_P(
    Pacing, PacingTest,
    testing::Values(
        // 60 FPS without vertical sync: a 5 ms frame sleeps most of the rest away in a few long
        // sleeps, spins only the last stretch, and ends within a quarter of a millisecond of
        // its target, never more than 1 ms short of it.
        PacingCase{"sleep_then_spin_60", false, 1, 60, 5, 1.0 / 60 - 0.00025, 1.0 / 60 + 0.0003, 1,
                   3},
        // A slow frame is followed by a correspondingly large step, without waiting.
        PacingCase{"slow_frame", false, 1, 60, 40, 0.040, 0.0405, 0, 0},
        // 360 FPS: 2.78 ms per frame, too little left after a 2 ms frame to sleep at all.
        PacingCase{"spin_only_360", false, 6, 60, 2, 1.0 / 360 - 0.00025, 1.0 / 360 + 0.0003, 0, 0},
        // A stall (a suspended machine, a dragged window) is one step of at most 0.1 s.
        PacingCase{"stall_is_clamped", false, 1, 60, 3000, 0.1, 0.1, 0, 0},
        PacingCase{"stall_with_vsync", true, 1, 60, 800, 0.1, 0.1, 0, 0},
        // With vertical sync a frame that presenting already held to the refresh waits no
        // more: the step is the measured length, even when that is below the target rate.
        PacingCase{"vsync_display_rate", true, 1, 60, 17, 0.017, 0.0175, 0, 0},
        PacingCase{"vsync_faster_display", true, 1, 144, 7, 0.007, 0.0075, 0, 0},
        // Presenting that does not wait (a virtual display): the loop still keeps to the
        // display's refresh, or to the target rate when the display reports none.
        PacingCase{"vsync_nonblocking_75", true, 1, 75, 1, 1.0 / 75 - 0.0003, 1.0 / 75 + 0.0003, 1,
                   3},
        PacingCase{"vsync_nonblocking_0hz", true, 1, 0, 1, 1.0 / 60 - 0.0003, 1.0 / 60 + 0.0003, 1,
                   3}),
    case_table::RowName());

TEST(Pacing, FrameRateIndexIsClampedToTheTable) {
    game.settings.entries[SETTING_TARGET_FPS].value = 99;
    EXPECT_EQ(target_fps_index(), 6);
    game.settings.entries[SETTING_TARGET_FPS].value = -3;
    EXPECT_EQ(target_fps_index(), 0);
}

// ---------------------------------------------------------------------------------------------
// Banner
// ---------------------------------------------------------------------------------------------

TEST(Banner, DashLinesMatchTheMiddleLine) {
    testing::internal::CaptureStdout();
    about();
    std::string out = testing::internal::GetCapturedStdout();
    std::string middle = banner_middle_line();
    std::string dashes(middle.size(), '-');
    EXPECT_EQ(out, dashes + "\n" + middle + "\n" + dashes + "\n");
    EXPECT_EQ(middle.rfind("Compiled on ", 0), 0u);
    // "Compiled on YYYY-MM-DD at HH:MM:SS with <compiler>"
    EXPECT_EQ(middle[16], '-');
    EXPECT_EQ(middle[19], '-');
    EXPECT_EQ(middle.substr(22, 4), " at ");
    EXPECT_NE(middle.find(" with "), std::string::npos);
    EXPECT_TRUE(middle.ends_with(" - Gumshade " GUMSHADE_VERSION)) << middle;
}

// The message box shows at most 2000 characters of an unhandled error: the start, where the
// error is named, is what stays.
TEST(ErrorBox, KeepsTheFirst2000Characters) {
    const std::string prefix = "Error: unhandled exception: ";
    struct Case {
        size_t message_length;
        size_t shown_length;
        bool whole;
    } cases[] = {{4, 46, true}, {1958, 2000, true}, {1959, 2000, false}, {5000, 2000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "message of " << c.message_length);
        std::string message(c.message_length, 'x');
        std::string text = unhandled_error_text(ValueError(message));
        EXPECT_EQ(text.size(), c.shown_length);
        EXPECT_EQ(text.rfind(prefix + "xxxx", 0), 0u);
        if (c.whole) {
            EXPECT_EQ(text, prefix + message + " [ValueError]\n");
        }
    }
}

// The compiler's date as the banner shows it, for every month and a one-digit day.
TEST(Banner, BuildDateIsYearMonthDay) {
    struct Case {
        const char* compiler;
        const char* shown;
    } cases[] = {
        {"Jan  1 2026", "2026-01-01"}, {"Feb 28 2027", "2027-02-28"}, {"Mar  9 2025", "2025-03-09"},
        {"Apr 30 2026", "2026-04-30"}, {"May 15 2026", "2026-05-15"}, {"Jun  6 2026", "2026-06-06"},
        {"Jul 31 2026", "2026-07-31"}, {"Aug 10 2026", "2026-08-10"}, {"Sep 22 2026", "2026-09-22"},
        {"Oct  3 2026", "2026-10-03"}, {"Nov 11 2026", "2026-11-11"}, {"Dec 19 2026", "2026-12-19"},
    };
    for (const Case& c : cases) EXPECT_EQ(iso_build_date(c.compiler), c.shown) << c.compiler;
}
