// The settings file: what a hand-edited or damaged file turns into, what writing emits, the
// choices a display offers, and a file that cannot be written.
#include "vask_log.h"
#include "vask_settings.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

// Literals with zero bytes inside keep their full length.
#define BYTES(literal) std::string(literal, sizeof(literal) - 1)

using namespace vask;

namespace {

// The record as start-up builds it on the dummy display (no refresh rate, fullscreen scale 2).
Settings fresh_settings(i64 refresh_rate = 0, i64 fullscreen_scale = 2) {
    // The empty braces value-initialise the record before build_settings_defaults fills it in, so
    // no case inherits leftovers from an earlier one.
    Settings settings{};
    build_settings_defaults(settings, refresh_rate, fullscreen_scale);
    return settings;
}

// The text is a std::string rather than a pointer so that cases built with BYTES keep their zero
// bytes; a plain C string would end at the first one and hide the rest of the line from the
// parser.
struct ValueCase {
    const char* name;
    std::string text;
    SettingId id;
    i64 expected;
};

// The expected number tells how a line was treated. For the volumes, 60 is the untouched default,
// so the line was ignored; 0 means the key matched but its value was unreadable or clamped to the
// low end.
TEST(SettingsFile, MalformedLinesAndTheirValues) {
    // Tokens split at every single blank: "music_volume  40" gives "music_volume", "" and "40", so
    // the value is the empty second token and reads as 0. "sfx_volume" alone has no second token
    // at all and keeps 60. Out-of-range numbers that still fit 64 bits go to the nearest end (150
    // becomes 100), while one that does not fit counts as unreadable and gives 0.
    const ValueCase cases[] = {
        {"well formed", "music_volume 40\n", SETTING_MUSIC_VOLUME, 40},
        {"not an integer", "sfx_volume abc\n", SETTING_SFX_VOLUME, 0},
        {"integer then junk", "sfx_volume 12abc\n", SETTING_SFX_VOLUME, 0},
        {"beyond 64 bits", "sfx_volume 99999999999999999999\n", SETTING_SFX_VOLUME, 0},
        {"slider below its track", "analog_deadzone -5\n", SETTING_ANALOG_DEADZONE, 0},
        {"key only", "sfx_volume\n", SETTING_SFX_VOLUME, 60},
        {"two spaces give an empty token", "music_volume  40\n", SETTING_MUSIC_VOLUME, 0},
        {"tabs separate too", "\tmusic_volume\t40\t\n", SETTING_MUSIC_VOLUME, 40},
        {"extra tokens ignored", "music_volume 40 # loud\n", SETTING_MUSIC_VOLUME, 40},
        {"comment at first character", "#music_volume 40\n", SETTING_MUSIC_VOLUME, 60},
        {"hash after blanks is no comment but no key", "  # music_volume 40\n",
         SETTING_MUSIC_VOLUME, 60},
        {"later duplicate wins", "button_style 3\nbutton_style 5\n", SETTING_BUTTON_STYLE, 5},
        {"CR line ends", "music_volume 10\rsfx_volume 20\r", SETTING_SFX_VOLUME, 20},
        {"CR LF line ends", "music_volume 10\r\nsfx_volume 20\r\n", SETTING_SFX_VOLUME, 20},
        {"CR LF first line", "music_volume 10\r\nsfx_volume 20\r\n", SETTING_MUSIC_VOLUME, 10},
        {"unknown key", "volume 5\nmusic_volume_x 5\n", SETTING_MUSIC_VOLUME, 60},
        {"keys are case-sensitive", "Music_volume 5\n", SETTING_MUSIC_VOLUME, 60},
        {"binary junk", BYTES("\x01\xff\xfe\0 9\nvsync \x80\n"), SETTING_VSYNC, 0},
        {"zero byte inside the value", BYTES("vsync 1\0\n"), SETTING_VSYNC, 0},
        {"rules are read", "r_display 1\n", SETTING_R_DISPLAY, 1},
        {"slider beyond its track", "music_volume 150\n", SETTING_MUSIC_VOLUME, 100},
        {"largest 64-bit value on a slider", "analog_deadzone 9223372036854775807\n",
         SETTING_ANALOG_DEADZONE, 100},
        {"smallest 64-bit value on a slider", "sfx_volume -9223372036854775808\n",
         SETTING_SFX_VOLUME, 0},
        {"check box above 1", "fullscreen 2\n", SETTING_FULLSCREEN, 1},
        {"check box below 0", "vsync -7\n", SETTING_VSYNC, 0},
        {"rule beyond a check box", "r_sound 9223372036854775807\n", SETTING_R_SOUND, 1},
        {"a button holds no value", "rebind_controls 5\n", SETTING_REBIND_CONTROLS, 0},
        {"frame rate beyond the table", "target_fps 99\n", SETTING_TARGET_FPS, 6},
        {"frame rate below the table", "target_fps -3\n", SETTING_TARGET_FPS, 0},
        // A desktop that fits 2x offers "1x scale" and "2x scale" only.
        {"scale beyond what the desktop offers", "window_scale 12\n", SETTING_WINDOW_SCALE, 1},
        {"scale one beyond what the desktop offers", "window_scale 2\n", SETTING_WINDOW_SCALE, 1},
        {"scale below the table", "window_scale -1\n", SETTING_WINDOW_SCALE, 0},
        {"button style beyond its labels", "button_style 40\n", SETTING_BUTTON_STYLE, 7},
        {"no final line end", "music_volume 33", SETTING_MUSIC_VOLUME, 33},
    };
    // Each case loads into a new record, so a default seen in the result really comes from
    // build_settings_defaults and not from the case before.
    for (const ValueCase& c : cases) {
        Settings settings = fresh_settings();
        load_settings_text(settings, c.text);
        EXPECT_EQ(settings.entries[c.id].value, c.expected) << c.name;
        // No case here has a valid bind line, so even the binary junk must leave the bind list
        // empty.
        EXPECT_TRUE(settings.control_cache.empty()) << c.name;
    }
}

// Choices are indices from zero, so the highest one is the count on offer minus one: two frame
// rates end at index 1 and a 3x desktop ends at index 2. That is why "window_scale 2" is kept here
// but becomes 1 on the 2x desktop of the test above.
TEST(SettingsFile, ChoicesAreClampedToWhatThisDesktopOffers) {
    // A 60 Hz desktop that fits a 3x window offers 30 and 60 FPS and scales 1x to 3x.
    const ValueCase cases[] = {
        {"frame rate the display cannot show", "target_fps 5\n", SETTING_TARGET_FPS, 1},
        {"frame rate offered", "target_fps 0\n", SETTING_TARGET_FPS, 0},
        {"scale beyond the desktop", "window_scale 6\n", SETTING_WINDOW_SCALE, 2},
        {"largest scale offered", "window_scale 2\n", SETTING_WINDOW_SCALE, 2},
        {"largest 64-bit choice", "button_style 9223372036854775807\n", SETTING_BUTTON_STYLE, 7},
        {"smallest 64-bit choice", "window_scale -9223372036854775808\n", SETTING_WINDOW_SCALE, 0},
    };
    for (const ValueCase& c : cases) {
        Settings settings = fresh_settings(60, 3);
        load_settings_text(settings, c.text);
        EXPECT_EQ(settings.entries[c.id].value, c.expected) << c.name;
    }
}

// A scale or rate saved on a display that offers more: this display applies and shows the
// nearest one it offers, and the file keeps the player's choice until the player changes it.
TEST(SettingsFile, DisplayChoicesFollowThePlayerToASmallerDisplay) {
    // The two results are separate because they may differ: "shown" is the value held in the
    // record after loading, "written" is the line settings_text must give back. For "window_scale
    // 6" these are 1 and 6.
    struct FollowCase {
        const char* name;
        const char* text;
        SettingId id;
        i64 shown;
        const char* written; // the line the next write gives, whatever else changed
    };
    // A 60 Hz laptop that fits a 2x window.
    const FollowCase cases[] = {
        {"largest scale from a big monitor", "window_scale 6\n", SETTING_WINDOW_SCALE, 1,
         "window_scale 6\n"},
        {"one scale beyond", "window_scale 2\n", SETTING_WINDOW_SCALE, 1, "window_scale 2\n"},
        {"a scale this display offers", "window_scale 0\n", SETTING_WINDOW_SCALE, 0,
         "window_scale 0\n"},
        {"360 FPS without vsync", "vsync 0\ntarget_fps 6\n", SETTING_TARGET_FPS, 1,
         "target_fps 6\n"},
        {"144 FPS without vsync", "vsync 0\ntarget_fps 3\n", SETTING_TARGET_FPS, 1,
         "target_fps 3\n"},
        // Never a choice on any display: clamped for good, as any hand-edited value.
        {"scale beyond every table", "window_scale 12\n", SETTING_WINDOW_SCALE, 1,
         "window_scale 1\n"},
        {"negative scale", "window_scale -1\n", SETTING_WINDOW_SCALE, 0, "window_scale 0\n"},
        {"rate beyond every table", "vsync 0\ntarget_fps 7\n", SETTING_TARGET_FPS, 1,
         "target_fps 1\n"},
        {"the later line wins", "window_scale 6\nwindow_scale 0\n", SETTING_WINDOW_SCALE, 0,
         "window_scale 0\n"},
    };
    for (const FollowCase& c : cases) {
        // Both display choices end at index 1 on this display: 30 or 60 FPS, and 1x or 2x.
        Settings settings = fresh_settings(60, 2);
        load_settings_text(settings, c.text);
        EXPECT_EQ(settings.entries[c.id].value, c.shown) << c.name;
        // The line end is part of the searched text, so "window_scale 1\n" cannot be satisfied by
        // a written "window_scale 12".
        EXPECT_NE(settings_text(settings).find(c.written), std::string::npos) << c.name;
        // Another setting changed and written: the line stays the player's.
        settings.entries[SETTING_MUSIC_VOLUME].value = 25;
        const std::string text = settings_text(settings);
        EXPECT_NE(text.find(c.written), std::string::npos) << c.name << "\n" << text;
        // Proves that the second text really carries the new change, so the kept line above was
        // not just read from an unchanged result.
        EXPECT_NE(text.find("music_volume 25\n"), std::string::npos) << c.name;
    }
}

// After loading, both choices show index 1 while the file would still say 6. Moving a value to 0
// differs from what is shown, but a reset leaves the scale at 1, the same number as before. The
// reset must therefore drop the kept choice itself; comparing the value with the shown one would
// still write 6.
TEST(SettingsFile, AnotherChoiceOrAResetReplacesTheKeptOne) {
    // A plain function pointer is enough because the lambdas capture nothing, and it lets
    // reset_to_defaults stand in the table directly.
    struct ChangeCase {
        const char* name;
        void (*change)(Settings&);
        const char* written;
    };
    const ChangeCase cases[] = {
        {"scale moved down", [](Settings& s) { s.entries[SETTING_WINDOW_SCALE].value = 0; },
         "window_scale 0\n"},
        {"rate moved down", [](Settings& s) { s.entries[SETTING_TARGET_FPS].value = 0; },
         "target_fps 0\n"},
        {"reset to the defaults", reset_to_defaults, "window_scale 1\ntarget_fps 1\n"},
    };
    for (const ChangeCase& c : cases) {
        Settings settings = fresh_settings(60, 2);
        load_settings_text(settings, "window_scale 6\nvsync 0\ntarget_fps 6\n");
        c.change(settings);
        // The reset case looks for two lines in one string, so it also requires target_fps to be
        // written straight after window_scale.
        EXPECT_NE(settings_text(settings).find(c.written), std::string::npos) << c.name;
    }
}

// A bind line needs four tokens: the word bind, an action, a key name and a button name. Fewer
// leave no entry, more are cut off, and the names are stored as written.
TEST(SettingsFile, BindLines) {
    struct BindCase {
        const char* name;
        const char* text;
        ControlCache expected;
    };
    // The double blank shifts everything by one: "bind  up A B" splits into "bind", "", "up", "A",
    // "B", so the action is empty, the key is "up", the button is "A" and "B" is dropped as the
    // fifth token.
    const BindCase cases[] = {
        {"three tokens are ignored", "bind up SDL_SCANCODE_W\n", {}},
        {"four tokens",
         "bind up SDL_SCANCODE_W SDL_CONTROLLER_BUTTON_A\n",
         {{"up", "SDL_SCANCODE_W", "SDL_CONTROLLER_BUTTON_A"}}},
        {"a fifth token is dropped", "bind up K B extra\n", {{"up", "K", "B"}}},
        {"names are not checked here", "bind jump nonsense 42\n", {{"jump", "nonsense", "42"}}},
        {"duplicates are both kept",
         "bind up A B\nbind up C D\n",
         {{"up", "A", "B"}, {"up", "C", "D"}}},
        {"two spaces leave an empty action", "bind  up A B\n", {{"", "up", "A"}}},
        {"leading blanks are stripped first", "   bind up A B\r\n", {{"up", "A", "B"}}},
        {"a commented bind", "#bind up A B\n", {}},
    };
    for (const BindCase& c : cases) {
        Settings settings = fresh_settings();
        load_settings_text(settings, c.text);
        // This has to stop the test on a mismatch, because the loop below indexes the loaded list
        // by the expected length and would run past a shorter one.
        ASSERT_EQ(settings.control_cache.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(settings.control_cache[i].action, c.expected[i].action) << c.name;
            EXPECT_EQ(settings.control_cache[i].key_name, c.expected[i].key_name) << c.name;
            EXPECT_EQ(settings.control_cache[i].button_name, c.expected[i].button_name) << c.name;
        }
        // With two entries for "up" the lookup gives 0, the first of them. It gives -1 when the
        // list is empty or its only entry has another action, such as "jump" or the empty name.
        EXPECT_EQ(get_control_cache_index(settings, "up"),
                  c.expected.empty() || c.expected[0].action != "up" ? -1 : 0)
            << c.name;
    }
}

// Feeds 2000 random texts through the loader and checks the three settings whose values serve as
// indices. A value outside its range would read past a table of labels or rates.
TEST(SettingsFile, AnyBytesKeepIndicesInsideTheirTables) {
    // The seed is fixed and the standard defines the sequence of this generator, so a failing text
    // comes back on every run. Taking remainders instead of using a distribution keeps that true
    // across standard libraries.
    std::mt19937 random(1234);
    // Purely random bytes would hardly ever spell a key, so these pieces steer the text towards
    // lines the loader acts on, with digits, signs, line ends and comment marks in odd places.
    const std::string words[] = {
        "target_fps ", "window_scale ", "button_style ", "bind ", "-", "9", " ", "\n", "\r", "#",
        "\t"};
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        // Counts pieces, not bytes: 0 to 79 of them, where a word such as "window_scale " adds 13
        // bytes at once. Zero gives an empty file.
        int length = int(random() % 80);
        for (int i = 0; i < length; ++i) {
            if (random() % 2) {
                text += words[random() % std::size(words)];
            } else {
                text += char(random() % 256);
            }
        }
        Settings settings = fresh_settings();
        load_settings_text(settings, text);
        for (SettingId id : {SETTING_TARGET_FPS, SETTING_WINDOW_SCALE, SETTING_BUTTON_STYLE}) {
            i64 value = settings.entries[id].value;
            ASSERT_GE(value, 0) << text;
            ASSERT_LT(value, SETTING_CHOICE_COUNT) << text;
        }
        // The frame rate has a bound of its own besides the one shared by all choices, since its
        // value also selects a refresh rate.
        ASSERT_LT(settings.entries[SETTING_TARGET_FPS].value, REFRESH_RATE_COUNT) << text;
    }
}

TEST(SettingsFile, WritingSkipsRulesAndButtonsAndKeepsEveryBindEntry) {
    Settings settings = fresh_settings();
    // The four settings lines cover both outcomes: the two rules and the button must be missing
    // from the output below, and the volume must appear with its new value.
    load_settings_text(settings, "r_display 1\nr_sound 1\nrebind_controls 4\nmusic_volume 7\n"
                                 "bind jump SDL_SCANCODE_J SDL_CONTROLLER_BUTTON_X\n"
                                 "bind up SDL_SCANCODE_W SDL_CONTROLLER_BUTTON_A\n"
                                 "bind up SDL_SCANCODE_I SDL_CONTROLLER_BUTTON_B\n");
    // The whole text is compared, so this also fixes the order. Settings come out in the record's
    // order, not the file's: music_volume was loaded before any bind but follows vsync here. Binds
    // come last in the order they were read, with both "up" entries kept. A new saved setting
    // needs its line added here.
    EXPECT_EQ(settings_text(settings), "button_style 0\n"
                                       "analog_deadzone 20\n"
                                       "fullscreen 0\n"
                                       "window_scale 1\n"
                                       "target_fps 1\n"
                                       "vsync 1\n"
                                       "music_volume 7\n"
                                       "sfx_volume 60\n"
                                       "toggle_holds 0\n"
                                       "calmer_sleepers 100\n"
                                       "reduce_flashing 0\n"
                                       "bind jump SDL_SCANCODE_J SDL_CONTROLLER_BUTTON_X\n"
                                       "bind up SDL_SCANCODE_W SDL_CONTROLLER_BUTTON_A\n"
                                       "bind up SDL_SCANCODE_I SDL_CONTROLLER_BUTTON_B\n");
}

TEST(SettingsFile, LineEndingsReadAlike) {
    const std::string lf = "button_style 2\nvsync 0\ntarget_fps 4\nbind up A B\nsfx_volume 9\n";
    std::string cr = lf, crlf;
    for (char& c : cr) c = c == '\n' ? '\r' : c;
    // Each line feed grows into two characters, so the text is built anew rather than changed in
    // place as above.
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    Settings a = fresh_settings(), b = fresh_settings(), c = fresh_settings();
    load_settings_text(a, lf);
    load_settings_text(b, cr);
    load_settings_text(c, crlf);
    EXPECT_EQ(settings_text(a), settings_text(b));
    EXPECT_EQ(settings_text(a), settings_text(c));
    // The comparisons above would also pass if all three texts were ignored, so these two lines
    // check that the values arrived. Index 4 survives because a display without a refresh rate
    // clamps only to the full table.
    EXPECT_EQ(a.entries[SETTING_TARGET_FPS].value, 4);
    EXPECT_EQ(a.control_cache.size(), 1u);
}

// Covers a rate in the table, one between entries and none at all. Labels past max_choice are
// empty, and the scale's max_choice is the fullscreen scale minus one, here 3 - 1 = 2.
TEST(SettingsFile, ChoicesFollowTheDisplay) {
    // A 144 Hz display on a 1080-pixel desktop (fullscreen scale 3).
    Settings fast = fresh_settings(144, 3);
    const Setting& fps = fast.entries[SETTING_TARGET_FPS];
    EXPECT_EQ(fast.default_fps_index, 3);
    EXPECT_EQ(fps.value, 3);
    EXPECT_EQ(fps.max_choice, 3);
    EXPECT_EQ(fps.choices[0], "30 FPS");
    EXPECT_EQ(fps.choices[3], "144 FPS");
    EXPECT_EQ(fps.choices[4], "");
    const Setting& scale = fast.entries[SETTING_WINDOW_SCALE];
    EXPECT_EQ(scale.max_choice, 2);
    EXPECT_EQ(scale.choices[2], "3x scale");
    EXPECT_EQ(scale.choices[3], "");
    // The label belongs to the current value, which starts at index 1 even though this desktop
    // offers index 2.
    EXPECT_EQ(setting_label(scale), "2x scale");

    // A rate not in the table (75 Hz) keeps the rates below it and defaults to 60 FPS.
    Settings odd = fresh_settings(75, 2);
    EXPECT_EQ(odd.default_fps_index, 1);
    EXPECT_EQ(odd.entries[SETTING_TARGET_FPS].max_choice, 1);

    // No usable rate: every frame-rate label goes, the value stays on 60 FPS.
    Settings dummy = fresh_settings(0, 2);
    const Setting& none = dummy.entries[SETTING_TARGET_FPS];
    EXPECT_EQ(none.value, 1);
    // A max_choice of 0 does not bound the value here: the value stays 1 with nothing on offer,
    // and its label is the empty string.
    EXPECT_EQ(none.max_choice, 0);
    for (const std::string& label : none.choices) EXPECT_EQ(label, "");
    EXPECT_EQ(setting_label(none), "");
    EXPECT_EQ(dummy.entries[SETTING_WINDOW_SCALE].max_choice, 1);
    EXPECT_EQ(dummy.entries[SETTING_BUTTON_STYLE].max_choice, 7);
    EXPECT_EQ(dummy.entries[SETTING_MUSIC_VOLUME].max_choice, 0);
}

// Every line loads something other than the default, so a setting that the reset missed would show
// in the text. The frame rate stays at 0 although this display's default index is 3.
TEST(SettingsFile, ResetLeavesFrameRateAndRules) {
    Settings settings = fresh_settings(144, 3);
    load_settings_text(settings, "button_style 4\nanalog_deadzone 70\nfullscreen 1\n"
                                 "window_scale 2\ntarget_fps 0\nvsync 0\nmusic_volume 1\n"
                                 "sfx_volume 2\nr_display 1\ntoggle_holds 1\n"
                                 "calmer_sleepers 60\nreduce_flashing 1\n");
    reset_to_defaults(settings);
    EXPECT_EQ(settings_text(settings), "button_style 0\nanalog_deadzone 20\nfullscreen 0\n"
                                       "window_scale 1\ntarget_fps 0\nvsync 1\n"
                                       "music_volume 60\nsfx_volume 60\n"
                                       "toggle_holds 0\ncalmer_sleepers 100\nreduce_flashing 0\n");
    // Rules are left out of the written text, so this one has to be read from the record.
    EXPECT_EQ(settings.entries[SETTING_R_DISPLAY].value, 1);
}

std::string read_text(const std::string& path) {
    std::string text;
    read_whole_file(path, text);
    return text;
}

TEST(SettingsFile, UnwritableFileIsReportedAndTheGameGoesOn) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folders.
    const fs::path root =
        fs::temp_directory_path() / ("gumshade_settings_" + std::to_string(::getpid()));
    // Process ids get reused, and create_directories would accept a leftover folder with its old
    // contents.
    fs::remove_all(root);
    fs::create_directories(root);
    // A parent that is a regular file stops the write even for root.
    const std::string blocked = (root / "plain_file" / "settings.qarn").string();
    {
        std::FILE* f = std::fopen((root / "plain_file").string().c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    // A target that is a directory.
    const std::string folder = (root / "as_folder").string();
    fs::create_directories(folder);

    for (const std::string& path : {blocked, folder}) {
        Settings settings = fresh_settings();
        // 42 differs from the default of 60, so the check at the end can tell kept settings from
        // rebuilt ones.
        load_settings_text(settings, "music_volume 42\n");
        // The log may already hold text from earlier failures, so its length is noted and only
        // what is added after it is examined.
        const std::string log_before = read_text(error_file_path());
        testing::internal::CaptureStdout();
        EXPECT_FALSE(write_settings_to(settings, path));
        // Ends the capture as well as returning the text, so messages from the checks below reach
        // the console again.
        const std::string console = testing::internal::GetCapturedStdout();
        const std::string log_after = read_text(error_file_path());

        // Says what, where and why, on the console and in errors.txt.
        EXPECT_NE(console.find("Couldn't write settings file"), std::string::npos) << console;
        EXPECT_NE(console.find(path), std::string::npos) << console;
        // Stops the test before substr, which throws when its start lies beyond the end of the
        // string.
        ASSERT_GT(log_after.size(), log_before.size());
        const std::string added = log_after.substr(log_before.size());
        EXPECT_NE(added.find("Couldn't write settings file " + path + " : "), std::string::npos)
            << added;
        // The reason follows the colon.
        const size_t colon = added.find(path + " : ");
        ASSERT_NE(colon, std::string::npos);
        // The 3 skips the " : " between path and reason.
        const std::string reason = added.substr(colon + path.size() + 3);
        // Only the rest of that line counts as the reason, and it must hold something other than
        // blanks. Without a line end, find gives npos and the whole remainder is taken.
        EXPECT_NE(reason.substr(0, reason.find('\n')).find_first_not_of(' '), std::string::npos)
            << added;
        // The settings stay in memory.
        EXPECT_EQ(settings.entries[SETTING_MUSIC_VOLUME].value, 42);
        // The record remembers the path even though the write to it failed.
        EXPECT_EQ(settings.file_path, path);
    }
    // A failed write must not have replaced the folder with a file.
    EXPECT_TRUE(fs::is_directory(folder));
    fs::remove_all(root);
}

} // namespace
