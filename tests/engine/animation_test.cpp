// The animation definitions format (line rules, fields, completion, bad input) and playback
// (once, backwards, bounce, dropped remainder, pool limits, the rainbow cycle, random_real).
//
// Playback only touches the pools of a render context, so these tests run without SDL video.
#include "render_support.h"
#include "test_platform.h"
#include "vask_random.h"
#include "vask_render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <unistd.h>
#include <vector>

using namespace vask;

namespace {

// These short names let an expected flags field read as a plain list of bits, and one missing or
// extra bit fails the comparison in expect_info.
constexpr u8 PLAYING = ANIMATION_PLAYING;
constexpr u8 ANIMATED = ANIMATION_ANIMATED;
constexpr u8 LOOPING = ANIMATION_LOOPING;
constexpr u8 BOUNCING = ANIMATION_BOUNCING;
// The time one frame gets when a definition gives no duration. Expected durations are the frame
// count times this, so three frames last 0.2 seconds.
constexpr f32 FRAME_15 = 1.0f / 15.0f;

// One accepted text and the entry it must produce. A field that a row leaves out of its
// initialiser takes the default of TestInfo, so a row spells out just the fields that matter to
// it.
struct ParseCase {
    const char* what;
    std::string_view text;
    const char* name;  // entry to inspect when the text parses
    TestInfo expected; // that entry after completion
};

// Designated initialisers keep each expectation readable field by field.
const ParseCase PARSE_CASES[] = {
    {"only an animation line: one grid frame at 15 fps, looping, never animated",
     ":idle",
     "idle",
     {.first = 0,
      .last = 0,
      .current = 0,
      .count = 1,
      .step = 1,
      .duration = FRAME_15,
      .flags = LOOPING}},
    {"a custom single frame (the cursor)",
     ":cursor\nwidth 16\nheight 16\nx 0\ny 512\n",
     "cursor",
     {.count = 1,
      .step = 1,
      .duration = FRAME_15,
      .flags = LOOPING,
      .width = 16,
      .height = 16,
      .x = 0,
      .y = 512}},
    {"four bouncing custom frames with a duration",
     ":hand\ncount 4\nwidth 16\nheight 32\nx 64\ny 512\nduration 0.5\nbounce 1\n",
     "hand",
     {.last = 3,
      .count = 4,
      .step = 1,
      .duration = 0.5f,
      .flags = PLAYING | ANIMATED | LOOPING | BOUNCING,
      .width = 16,
      .height = 32,
      .x = 64,
      .y = 512}},
    {"comments and empty lines are skipped; a commented property does nothing",
     "# header\n\n:a\n#count 9\n\ncount 3\n",
     "a",
     {.last = 2,
      .count = 3,
      .step = 1,
      .duration = 3 * FRAME_15,
      .flags = PLAYING | ANIMATED | LOOPING}},
    {"lone CR ends lines",
     ":a\rcount 3\r\rduration 2",
     "a",
     {.last = 2, .count = 3, .step = 1, .duration = 2.0f, .flags = PLAYING | ANIMATED | LOOPING}},
    {"CR LF ends lines; once clears looping",
     ":a\r\ncount 3\r\nonce x\r\n",
     "a",
     {.last = 2, .count = 3, .step = 1, .duration = 3 * FRAME_15, .flags = PLAYING | ANIMATED}},
    {"names and fields are trimmed of every whitespace kind; fields cut at tab and VT",
     ":  spaced name \t\n\t count\t5 extra \v\n",
     "spaced name",
     {.last = 4,
      .count = 5,
      .step = 1,
      .duration = 5 * FRAME_15,
      .flags = PLAYING | ANIMATED | LOOPING}},
    {"one-field lines are skipped, even flag keys",
     ":a\ncount\nonce\nbounce   \n",
     "a",
     {.count = 1, .step = 1, .duration = FRAME_15, .flags = LOOPING}},
    {"backwards starts on the last frame",
     ":a\ncount 3\nbackwards 0\n",
     "a",
     {.last = 2,
      .current = 2,
      .count = 3,
      .step = -1,
      .duration = 3 * FRAME_15,
      .flags = PLAYING | ANIMATED | LOOPING}},
    {"the largest values the fields hold, and a plus sign",
     ":a\ncount 255\nwidth 65535\nheight +8\nx -32768\ny 32767\n",
     "a",
     {.last = 254,
      .count = 255,
      .step = 1,
      .duration = 255 * FRAME_15,
      .flags = PLAYING | ANIMATED | LOOPING,
      .width = 65535,
      .height = 8,
      .x = -32768,
      .y = 32767}},
    {"a duration alone makes a single frame animated",
     ":a\nduration .5\n",
     "a",
     {.count = 1, .step = 1, .duration = 0.5f, .flags = PLAYING | ANIMATED | LOOPING}},
    {"an animation line again resets the entry",
     ":a\ncount 3\n:b\n:a\nwidth 8\n",
     "a",
     {.count = 1, .step = 1, .duration = FRAME_15, .flags = LOOPING, .width = 8}},
    {"unknown keys and extra fields are ignored",
     ":a\nspeed fast\ncount 2 3 4\n",
     "a",
     {.last = 1,
      .count = 2,
      .step = 1,
      .duration = 2 * FRAME_15,
      .flags = PLAYING | ANIMATED | LOOPING}},
};

// Compares field by field, so a failure names the field that differs. The timer has no expected
// value, because a freshly parsed entry must start at zero whatever its text says. The duration is
// compared with a small tolerance, since sums such as 255 * FRAME_15 may round differently in the
// parser.
void expect_info(const AnimationInfo& actual, const AnimationInfo expected) {
    EXPECT_EQ(actual.first, expected.first);
    EXPECT_EQ(actual.last, expected.last);
    EXPECT_EQ(actual.current, expected.current);
    EXPECT_EQ(actual.count, expected.count);
    EXPECT_EQ(actual.step, expected.step);
    EXPECT_EQ(actual.timer, 0.0f);
    EXPECT_FLOAT_EQ(actual.duration, expected.duration);
    EXPECT_EQ(actual.flags, expected.flags);
    EXPECT_EQ(actual.width, expected.width);
    EXPECT_EQ(actual.height, expected.height);
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
}

TEST(AnimationFile, LineRulesFieldsAndCompletion) {
    for (const ParseCase& c : PARSE_CASES) {
        // Puts the row's description into any failure message below, which would otherwise show
        // only a line number shared by all rows.
        SCOPED_TRACE(c.what);
        // A new table for each row, so an entry named "a" from an earlier row cannot satisfy the
        // lookup of a later one.
        AnimationTable table;
        AnimationParseError error{};
        // A text that is refused ends the whole test here, with the parser's own line and message
        // in the output.
        ASSERT_TRUE(parse_animations(c.text, table, error))
            << "line " << error.line << ": " << error.message;
        auto found = table.find(std::string_view(c.name));
        // Must stop the test on a miss, because the next line dereferences the iterator.
        ASSERT_NE(found, table.end());
        expect_info(found->second, c.expected);
    }
}

// A lookup that finds nothing gives a null pointer and leaves the decision to the caller. The
// empty name is an ordinary miss as well.
TEST(AnimationFile, NamesAreCaseSensitiveAndLookupsMissQuietly) {
    AnimationTable table;
    AnimationParseError error{};
    ASSERT_TRUE(parse_animations(":Walk\ncount 2\n", table, error));
    auto context = std::make_unique<RenderContext>();
    // get_animation_info searches the table inside a render context, so the parsed table is put
    // there first.
    context->animations = table;
    EXPECT_NE(get_animation_info(*context, "Walk"), nullptr);
    EXPECT_EQ(get_animation_info(*context, "walk"), nullptr);
    EXPECT_EQ(get_animation_info(*context, ""), nullptr);
}

// One refused text, with the place and the wording that the error must report.
struct BadCase {
    const char* what;
    std::string_view text;
    int line;
    const char* names; // must appear in the message
};

// The range rows sit one step past the largest values that PARSE_CASES accepts: 255 passes there
// and 256 fails here, and likewise 65535 and 65536, 32767 and 32768, -32768 and -32769. A change
// to a field's type has to move both tables. In the first row the value ends at the next
// separator, so "count  5" with two spaces has an empty value and not 5.
const BadCase BAD_CASES[] = {
    {"two separators leave an empty value", ":a\ncount  5\n", 2, "count value \"\""},
    {"trailing garbage", ":a\ncount 5x\n", 2, "\"5x\""},
    {"hexadecimal count", ":a\nwidth 0x10\n", 2, "\"0x10\""},
    {"a lone sign", ":a\nx -\n", 2, "\"-\""},
    {"two signs", ":a\ny +-5\n", 2, "\"+-5\""},
    {"beyond 64 bits", ":a\nheight 99999999999999999999\n", 2, "does not fit in 64 bits"},
    {"a fractional count", ":a\ncount 2.5\n", 2, "\"2.5\""},
    // A value its field cannot hold is refused, never cut to its low bits (a count of a billion
    // kept 0 and every sprite vanished).
    {"count 256 beyond 8 bits", ":a\ncount 256\n", 2, "count value \"256\" is outside 0 to 255"},
    {"count of a billion", ":a\n# the sprite\ncount 1000000000\n", 3, "\"1000000000\" is outside"},
    {"a negative count", ":a\ncount -1\n", 2, "count value \"-1\" is outside 0 to 255"},
    {"width beyond 16 bits", ":a\nwidth 65536\n", 2, "width value \"65536\" is outside 0 to 65535"},
    {"a negative height", ":a\nheight -16\n", 2, "height value \"-16\" is outside 0 to 65535"},
    {"x beyond signed 16 bits", ":a\nx 32768\n", 2, "x value \"32768\" is outside -32768 to 32767"},
    {"y below signed 16 bits", ":a\ny -32769\n", 2, "y value \"-32769\" is outside -32768"},
    {"duration nan", ":a\nduration nan\n", 2, "\"nan\""},
    {"duration inf", ":a\nduration inf\n", 2, "\"inf\""},
    {"duration in hexadecimal", ":a\nduration 0x1p3\n", 2, "\"0x1p3\""},
    {"duration beyond a double", ":a\nduration 1e999\n", 2, "out of range"},
    {"duration beyond a float", ":a\nduration 1e39\n", 2, "out of range"},
    {"duration with an exponent and no digits", ":a\nduration 1e\n", 2, "\"1e\""},
    {"a property before the first animation", "# x\ncount 3\n:a\n", 2, "\"count 3\""},
    {"even an unknown key before the first animation", "speed fast\n", 1, "\"speed fast\""},
    {"CR LF counts as one line ending", ":a\r\n\r\ncount q\r\n", 3, "\"q\""},
    {"two CRs count as two", ":a\r\rcount q", 3, "\"q\""},
};

// Uses non-fatal checks throughout, so one wrong row does not hide the results of the rows after
// it.
TEST(AnimationFile, BadInputNamesLineAndText) {
    for (const BadCase& c : BAD_CASES) {
        SCOPED_TRACE(c.what);
        AnimationTable table;
        AnimationParseError error{};
        EXPECT_FALSE(parse_animations(c.text, table, error));
        // The error starts zeroed and real lines start at 1, so a parser that fails without
        // setting the line is caught here too.
        EXPECT_EQ(error.line, c.line);
        // Looks for a part of the message, which leaves the rest of the wording free to change.
        EXPECT_NE(error.message.find(c.names), std::string::npos) << error.message;
    }
}

// The file form goes through the fatal report: file, line and text on the console, exit -1.
TEST(AnimationFileDeathTest, FileErrorIsFatalAndNamesFileLineAndText) {
    // A fixed name: where death tests start the program afresh (Windows), the child runs this
    // body again and must name the same file the parent expects. Every writer writes the same
    // bytes, so two runs at once cannot disturb each other.
    const std::string path =
        (std::filesystem::temp_directory_path() / "gumshade_animations_bad_duration")
            .generic_string();
    {
        // Binary mode writes the line endings as they stand on every platform.
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        const char text[] = ":a\ncount 3\nduration fast\n";
        // The size of the array includes the terminating zero byte, which does not belong in the
        // file, hence the minus one.
        ASSERT_EQ(std::fwrite(text, 1, sizeof text - 1, file), sizeof text - 1);
        // Closing flushes the buffered bytes, which must be on disk before the child process opens
        // the file.
        std::fclose(file);
    }
    auto context = std::make_unique<RenderContext>();
    // The statement runs in a child process, so its exit does not end the test program. The parent
    // then compares the exit status, and matches the child's standard error against the last
    // argument, which is a regular expression.
    EXPECT_EXIT(
        {
            dup2(2, 1); // the report goes to standard output; the death test reads stderr
            parse_animations_file(*context, path.c_str());
        },
        testing::ExitedWithCode(FATAL_EXIT_STATUS),
        std::string("Bad animation definitions in ") + path +
            " line 3: duration value \"fast\" is not a decimal number");
    // Reached only by the parent, once the child has ended and no longer needs the file.
    std::remove(path.c_str());
}

// Whatever the bytes, the parser stops with a verdict and, on an error, a line inside the text.
TEST(AnimationFile, ArbitraryBytesGiveAVerdict) {
    // The fixed seed makes each run try the same 3000 texts, so a failure can be repeated.
    std::mt19937 random(1234);
    // Mostly characters with a meaning in the format: separators, line endings, key letters,
    // digits and signs. The zero byte in the middle is meant to be drawn as well, so the size
    // comes from sizeof and not from strlen, which would stop there.
    const char alphabet[] = ":#\r\n \t\v\fcountdurationwidthheightxy0123456789+-.eE\0\xff";
    for (int round = 0; round < 3000; ++round) {
        // Lengths run from 0 to 79, so the empty text is tried too.
        std::string text(random() % 80, '\0');
        for (char& c : text) c = alphabet[random() % (sizeof alphabet - 1)];
        // Counts lines independently of the parser to get an upper limit for the reported line. A
        // CR counts only when no LF follows it, because the LF of a CR LF pair is counted by
        // itself. For example "a\r\nb\rc" goes 1, 2, 3: the first CR is passed over, its LF adds
        // one and the lone CR adds one.
        int lines = 1;
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n' ||
                (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
                ++lines;
        AnimationTable table;
        AnimationParseError error{};
        if (!parse_animations(text, table, error)) {
            EXPECT_GE(error.line, 1);
            EXPECT_LE(error.line, lines);
            EXPECT_FALSE(error.message.empty());
        } else {
            // Every entry of an accepted text must have at least one frame after completion,
            // although the range in the error messages starts at 0.
            for (auto& entry : table) EXPECT_GE(entry.second.count, 1);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Playback
// ---------------------------------------------------------------------------------------------

struct PlaybackCase {
    // Shown with a failure through SCOPED_TRACE.
    const char* what;
    std::string_view text;
    // Seconds passed to each update. The same step is used for the whole row.
    f64 dt;
    i32 start_x;              // src.x of the new sprite
    // The length of this list also sets how many updates the row runs.
    std::vector<i32> shown_x; // src.x after each update_animations
    bool playing_at_end;
};

const PlaybackCase PLAYBACK_CASES[] = {
    {"loops forwards", ":a\ncount 3\n", 0.07, 0, {64, 128, 0, 64}, true},
    {"once stops on its last frame", ":a\ncount 3\nonce 1\n", 0.07, 0, {64, 128, 128, 128}, false},
    {"backwards shows first until its first change, then 1, 0, 2, 1, 0, 2",
     ":a\ncount 3\nbackwards 1\n",
     0.07,
     0,
     {64, 0, 128, 64, 0, 128},
     true},
    {"bounce turns one frame inside the range",
     ":a\ncount 4\nwidth 16\nheight 32\nx 64\ny 512\nduration 0.5\nbounce 1\n",
     0.13,
     64,
     {80, 96, 112, 96, 80, 64, 80},
     true},
    {"time past a frame boundary is dropped",
     ":a\ncount 4\nduration 1\n",
     0.1,
     0,
     {0, 0, 64, 64, 64, 128, 128, 128, 192},
     true},
    {"a single frame never changes", ":a\n", 1.0, 0, {0, 0, 0}, false},
};

TEST(AnimationPlayback, EdgeCases) {
    for (const PlaybackCase& c : PLAYBACK_CASES) {
        SCOPED_TRACE(c.what);
        // A new context for each row starts with no pools in use, so the pool below holds this
        // row's sprite and nothing else.
        auto context = std::make_unique<RenderContext>();
        AnimationParseError error{};
        // Parses straight into the context's table, where get_animation_info looks.
        ASSERT_TRUE(parse_animations(c.text, context->animations, error)) << error.message;
        SpritePool* pool = add_sprite_pool(*context);
        Sprite* sprite = add_animation(pool, get_animation_info(*context, "a"));
        ASSERT_NE(sprite, nullptr);
        // Checked before any update. For the backwards row this is 0 although its current frame is
        // already 2, since the sprite shows the first frame until its first change.
        EXPECT_EQ(sprite->src.x, c.start_x);
        std::vector<i32> shown;
        for (size_t i = 0; i < c.shown_x.size(); ++i) {
            update_animations(*context, c.dt);
            shown.push_back(sprite->src.x);
        }
        // Comparing the whole sequence prints both lists on a failure, which shows where the
        // playback went astray.
        EXPECT_EQ(shown, c.shown_x);
        // Only the playing bit is tested. An animation that runs once loses it on its last frame,
        // and a still frame does not have it to begin with.
        EXPECT_EQ(bool(sprite->animation.flags & ANIMATION_PLAYING), c.playing_at_end);
    }
}

TEST(AnimationPlayback, GridAndCustomPlacement) {
    // With no width and height the frame is a 64 pixel grid cell. Cell 65 lies at column 1 of row
    // 1, because a row holds 64 cells: 65 = 1 * 64 + 1.
    AnimationInfo grid = TestInfo{.current = 65, .count = 66};
    Rect cell = animation_frame_rect(grid);
    EXPECT_EQ(cell.x, 64);
    EXPECT_EQ(cell.y, 64);
    EXPECT_EQ(cell.w, 64);
    EXPECT_EQ(cell.h, 64);

    // Custom frames lie side by side from the given origin: x is 64 + 3 * 16 = 112, and y stays
    // 512.
    AnimationInfo custom =
        TestInfo{.current = 3, .count = 4, .width = 16, .height = 32, .x = 64, .y = 512};
    Rect frame = animation_frame_rect(custom);
    EXPECT_EQ(frame.x, 112);
    EXPECT_EQ(frame.y, 512);
    EXPECT_EQ(frame.w, 16);
    EXPECT_EQ(frame.h, 32);

    // A custom size at the origin starts from the grid cell of `first`.
    auto context = std::make_unique<RenderContext>();
    // The source position comes from cell 65, at (64, 64), while the size drawn is still the
    // custom 8 by 8 and not that of a whole cell.
    AnimationInfo at_origin = TestInfo{.first = 65, .count = 1, .width = 8, .height = 8};
    Sprite* sprite = add_animation(add_sprite_pool(*context), &at_origin);
    EXPECT_EQ(sprite->src.x, 64);
    EXPECT_EQ(sprite->src.y, 64);
    EXPECT_EQ(sprite->dst.w, 8);
    EXPECT_EQ(sprite->dst.h, 8);
}

// Both sprites come from one table entry but are added one update apart, so any playback state
// they shared would make their frames agree.
TEST(AnimationPlayback, SpritesOfOneDescriptionPlayIndependently) {
    auto context = std::make_unique<RenderContext>();
    AnimationParseError error{};
    ASSERT_TRUE(parse_animations(":a\ncount 3\n", context->animations, error));
    SpritePool* pool = add_sprite_pool(*context);
    Sprite* early = add_animation(pool, get_animation_info(*context, "a"));
    update_animations(*context, 0.07);
    Sprite* late = add_animation(pool, get_animation_info(*context, "a"));
    update_animations(*context, 0.07);
    // The early sprite has had two updates and stands on frame 2, the late one has had one and
    // stands on frame 1.
    EXPECT_EQ(early->src.x, 128);
    EXPECT_EQ(late->src.x, 64);
    // Playback must not write back to the table, or sprites added later would start in the middle
    // of the animation.
    EXPECT_EQ(get_animation_info(*context, "a")->current, 0);
}

// Running out of pools or slots is reported with a null pointer, so callers must check the result
// before they use it.
TEST(AnimationPools, LimitsAndNulls) {
    auto context = std::make_unique<RenderContext>();
    AnimationInfo info = TestInfo{.count = 1};
    SpritePool* first = nullptr;
    for (int i = 0; i < SPRITE_POOL_COUNT; ++i) {
        SpritePool* pool = add_sprite_pool(*context);
        ASSERT_NE(pool, nullptr) << "pool " << i;
        if (!first) first = pool;
    }
    EXPECT_EQ(add_sprite_pool(*context), nullptr);

    std::vector<Sprite*> sprites;
    for (int i = 0; i < SPRITE_POOL_CAPACITY; ++i) sprites.push_back(add_animation(first, &info));
    // Slots are handed out in array order, and the returned pointer is the slot itself, so it
    // stays good while the pool fills up.
    for (int i = 0; i < SPRITE_POOL_CAPACITY; ++i) ASSERT_EQ(sprites[i], &first->sprites[i]);
    EXPECT_EQ(first->used, SPRITE_POOL_CAPACITY);
    EXPECT_EQ(add_animation(first, &info), nullptr);
    // The second pool is still empty, so the null result can only come from the missing
    // description. The check below makes sure that the refused call used no slot.
    EXPECT_EQ(add_animation(&context->sprite_pools[1], nullptr), nullptr);
    EXPECT_EQ(context->sprite_pools[1].used, 0);
}

// With no pool in the context even the rainbow stands still, although a full second passes.
TEST(AnimationPlayback, NothingMovesWithoutAPool) {
    auto context = std::make_unique<RenderContext>();
    update_animations(*context, 1.0);
    EXPECT_EQ(context->rainbow_index, 0);
    EXPECT_EQ(context->rainbow_timer, 0.0f);
}

// Three updates add up to 0.048 seconds and do not step, and the fourth reaches 0.064 and does.
// The index thus stays 0 for frames 0 to 2 and becomes 1 at frame 3. The 44 frames cover eleven
// steps, which shows that the rhythm does not drift.
TEST(Rainbow, StepsEveryFourthFrameAtSixtyTwoHertz) {
    auto context = std::make_unique<RenderContext>();
    // The rainbow advances only in a context that has a pool, even an empty one.
    add_sprite_pool(*context);
    std::vector<int> indices;
    for (int frame = 0; frame < 44; ++frame) {
        update_animations(*context, 0.016);
        indices.push_back(context->rainbow_index);
    }
    for (int frame = 0; frame < 44; ++frame)
        EXPECT_EQ(indices[frame], ((frame + 1) / 4) % RAINBOW_COLOR_COUNT) << "frame " << frame;
    EXPECT_EQ(rainbow_color(*context).r, RAINBOW_COLORS[context->rainbow_index].r);
}

TEST(RandomReal, TopBitsOfTheSharedGeneratorScaledIntoTheRange) {
    // The generator is one global state shared by the whole program, so it is put back at the end
    // to keep this test from changing the numbers that others draw.
    RandomState saved = random_state;
    random_state = RANDOM_DEFAULT_STATE;
    u64 s0 = RANDOM_DEFAULT_STATE.s0, s1 = RANDOM_DEFAULT_STATE.s1;
    // The output is the wrapping sum of the two state words as they are before the call, so it is
    // worked out from the starting state and not read back afterwards.
    u64 output = s0 + s1;
    // The shift keeps the top 52 bits, and dividing by 2^52 gives a fraction from 0 up to but not
    // including 1. That is stretched over the width of 10 and moved to start at -2.5, so a
    // fraction of 0.5 would give 2.5.
    f64 expected = f64(output >> 12) / 4503599627370496.0 * (7.5 - -2.5) + -2.5; // 2^52
    EXPECT_DOUBLE_EQ(random_real(-2.5, 7.5), expected);
    for (int i = 0; i < 1000; ++i) {
        // The lower end of the range may be returned and the upper end may not.
        f64 value = random_real(3.0, 4.0);
        EXPECT_GE(value, 3.0);
        EXPECT_LT(value, 4.0);
    }
    random_state = saved;
}

} // namespace
