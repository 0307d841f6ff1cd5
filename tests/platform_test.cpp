// The platform halves under the game: a finished file replaces an existing one in one step and
// keeps its bytes exactly (no line-end translation), and a failed replacement says why and
// leaves the target alone.
#include "test_platform.h"
#include "vask_platform.h"
#include "vask_shared.h"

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
