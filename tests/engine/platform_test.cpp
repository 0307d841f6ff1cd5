// The platform halves under the game: a finished file replaces an existing one in one step and
// keeps its bytes exactly (no line-end translation), and a failed replacement says why and
// leaves the target alone; the player's own folders are the platform's.
#include "test_platform.h"
#include "vask_files.h"
#include "vask_platform.h"
#include "vask_sdl.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using namespace vask;

namespace fs = std::filesystem;

class FileReplacement : public testing::Test {
  protected:
    void SetUp() override {
        folder = test_temp_folder("gumshade-replace");
        ASSERT_FALSE(folder.empty());
        target = folder + "/settings.qarn";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::string contents(const std::string& path) {
        std::string text;
        EXPECT_TRUE(read_whole_file(path, text)) << path;
        return text;
    }
    std::string folder, target;
};

TEST_F(FileReplacement, AnExistingFileIsReplacedWithTheExactBytes) {
    // Line feeds, a carriage return and a zero byte: a text-mode write would change the size.
    const std::string first("music_volume 3\nsound_volume 5\n", 30);
    const std::string second("window_scale 1\r\nbind up 82\n\0end\n", 32);
    for (const std::string& text : {first, second, first}) {
        std::string reason;
        ASSERT_TRUE(write_file_atomically(target, text, reason)) << reason;
        EXPECT_EQ(contents(target), text);
        EXPECT_EQ(fs::file_size(target), text.size());
    }
    // Nothing is left beside the file once it is in place.
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(folder)) entries += entry.is_regular_file();
    EXPECT_EQ(entries, 1);
}

TEST_F(FileReplacement, ReplacingTakesTheNewFileAndDropsTheOld) {
    std::string reason;
    const std::string fresh = folder + "/fresh";
    ASSERT_TRUE(write_file_atomically(target, "old\n", reason)) << reason;
    ASSERT_TRUE(write_file_atomically(fresh, "new\n", reason)) << reason;
    ASSERT_TRUE(platform_replace_file(fresh.c_str(), target.c_str(), reason)) << reason;
    EXPECT_EQ(contents(target), "new\n");
    EXPECT_FALSE(fs::exists(fresh));
}

TEST_F(FileReplacement, AFailedReplacementGivesAReasonAndKeepsTheTarget) {
    std::string reason;
    ASSERT_TRUE(write_file_atomically(target, "kept\n", reason)) << reason;
    // The source does not exist.
    reason.clear();
    EXPECT_FALSE(platform_replace_file((folder + "/missing").c_str(), target.c_str(), reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(contents(target), "kept\n");
    // The target is a folder: the write fails and the folder stays a folder.
    const std::string as_folder = folder + "/as_folder";
    fs::create_directory(as_folder);
    reason.clear();
    EXPECT_FALSE(write_file_atomically(as_folder, "text\n", reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_TRUE(fs::is_directory(as_folder));
}

// Where an installed copy keeps the player's files.
#ifdef _WIN32
// The known folders decide, not the variables that usually name them: pointed elsewhere they
// change nothing, and the settings roam while the reports stay local.
TEST(PlayerFolders, AreTheKnownFoldersWhateverTheVariablesSay) {
    const char* roaming_variable = std::getenv("APPDATA");
    ASSERT_NE(roaming_variable, nullptr) << "Wine sets APPDATA to the roaming known folder";
    const std::string roaming = roaming_variable;
    const std::string settings = platform_player_folder(PlayerFolder::settings);
    const std::string reports = platform_player_folder(PlayerFolder::reports);
    EXPECT_EQ(settings, roaming + "\\Gumshade\\");
    EXPECT_NE(reports, settings);
    EXPECT_EQ(reports.substr(reports.size() - 10), "\\Gumshade\\");
    EXPECT_TRUE(fs::is_directory(fs::u8path(settings)));
    EXPECT_TRUE(fs::is_directory(fs::u8path(reports)));

    test_set_env("APPDATA", "C:\\elsewhere", true);
    test_set_env("LOCALAPPDATA", "C:\\elsewhere", true);
    EXPECT_EQ(platform_player_folder(PlayerFolder::settings), settings);
    EXPECT_EQ(platform_player_folder(PlayerFolder::reports), reports);
    test_set_env("APPDATA", roaming.c_str(), true);
}
#else
TEST(PlayerFolders, FollowTheXdgRules) {
    const std::string home = test_temp_folder("gumshade-home");
    ASSERT_FALSE(home.empty());
    const std::string xdg = home + "/xdg";
    struct FolderCase {
        const char* name;
        PlayerFolder kind;
        const char* variable;
        std::string value; // "" leaves the variable unset
        std::string home;
        std::string expected;
    };
    const FolderCase cases[] = {
        {"settings, XDG set", PlayerFolder::settings, "XDG_CONFIG_HOME", xdg, home,
         xdg + "/gumshade/"},
        {"settings, XDG with a slash", PlayerFolder::settings, "XDG_CONFIG_HOME", xdg + "/", home,
         xdg + "/gumshade/"},
        {"settings, XDG unset", PlayerFolder::settings, "XDG_CONFIG_HOME", "", home,
         home + "/.config/gumshade/"},
        {"settings, XDG relative is ignored", PlayerFolder::settings, "XDG_CONFIG_HOME", "relative",
         home, home + "/.config/gumshade/"},
        {"reports, XDG unset", PlayerFolder::reports, "XDG_STATE_HOME", "", home,
         home + "/.local/state/gumshade/"},
        {"reports, XDG set", PlayerFolder::reports, "XDG_STATE_HOME", xdg, home,
         xdg + "/gumshade/"},
        {"no place at all", PlayerFolder::settings, "XDG_CONFIG_HOME", "", "", ""},
        {"a relative home is no place", PlayerFolder::reports, "XDG_STATE_HOME", "", "home", ""},
    };
    const char* saved_home = std::getenv("HOME");
    const std::string old_home = saved_home ? saved_home : "";
    for (const FolderCase& c : cases) {
        fs::remove_all(home + "/.config");
        fs::remove_all(home + "/.local");
        fs::remove_all(xdg);
        if (c.value.empty())
            unsetenv(c.variable);
        else
            setenv(c.variable, c.value.c_str(), 1);
        if (c.home.empty())
            unsetenv("HOME");
        else
            setenv("HOME", c.home.c_str(), 1);
        const std::string folder = platform_player_folder(c.kind);
        EXPECT_EQ(folder, c.expected) << c.name;
        if (!c.expected.empty()) {
            EXPECT_TRUE(fs::is_directory(folder)) << c.name;
        }
        unsetenv(c.variable);
    }
    if (saved_home) setenv("HOME", old_home.c_str(), 1);
    fs::remove_all(home);
}
#endif
