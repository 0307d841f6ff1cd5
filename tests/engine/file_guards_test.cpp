// The guards in front of what the game is handed, on both platforms (the Windows programs run
// under Wine): a sound's header checked before the mixer decodes it, the error log kept only in
// a regular file, the reason a player's folder could not be made, a path too long for the
// system, and the byte-order mark of a text file.
#include "test_platform.h"
#include "vask_files.h"
#include "vask_log.h"
#include "vask_platform.h"
#include "vask_sdl.h"
#include "vask_sound.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using namespace vask;

namespace fs = std::filesystem;

namespace {

class FileGuards : public testing::Test {
  protected:
    void SetUp() override {
        folder = test_temp_folder("gumshade-guards");
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::string put(const char* name, const std::string& bytes) {
        std::string path = folder + "/" + name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr) << path;
        if (file) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
        return path;
    }
    std::string folder;
};

std::string le32(u32 v) {
    return {char(v & 255), char(v >> 8 & 255), char(v >> 16 & 255), char(v >> 24)};
}
std::string le16(u32 v) {
    return {char(v & 255), char(v >> 8 & 255)};
}

// A PCM WAV header: the format chunk after an optional chunk of `extra` bytes, then the data
// chunk claiming `claim` bytes of which `present` follow.
std::string wav(u32 rate, u32 channels, u32 bits, u32 claim, u32 present, u32 extra = 0) {
    u32 block = channels * bits / 8;
    std::string body = "WAVE";
    if (extra) body += "LIST" + le32(extra) + std::string(extra + (extra & 1), 'x');
    body += "fmt " + le32(16) + le16(1) + le16(channels) + le32(rate) + le32(rate * block) +
            le16(block) + le16(bits);
    body += "data" + le32(claim) + std::string(present, '\x80');
    return "RIFF" + le32(u32(body.size()) + claim - present) + body;
}

TEST_F(FileGuards, ASoundsHeaderIsCheckedBeforeTheMixerSeesIt) {
    struct Case {
        const char* what;
        std::string bytes;
        bool fits;
        const char* problem; // part of the reason when it does not fit
    };
    const Case cases[] = {
        {"a second of 16-bit stereo", wav(44100, 2, 16, 176400, 176400), true, ""},
        {"a chunk before the format is passed over", wav(22050, 1, 8, 100, 100, 33), true, ""},
        {"exactly the byte limit at a rate that keeps it under a minute",
         wav(48000, 2, 32, WAV_DATA_LIMIT, 0), true, ""},
        {"a byte past the limit", wav(48000, 2, 32, WAV_DATA_LIMIT + 1, 0), false,
         "more than 16777216 bytes"},
        {"140 MB of 8-bit mono", wav(8000, 1, 8, 140u << 20, 0), false,
         "the sound claims 146800640 bytes (18350 seconds)"},
        {"a few kilobytes at 100 Hz last 100 seconds", wav(100, 1, 8, 10000, 10000), false,
         "(100 seconds)"},
        {"an Ogg under a WAV's name", "OggS" + std::string(60, '\0'), false, "not a WAV sound"},
        {"an empty file", "", false, "not a WAV sound"},
        // The mixer refuses these itself, with its own reason.
        {"a rate of 0", wav(0, 1, 8, 10, 10), true, ""},
        {"no data chunk", "RIFF" + le32(4) + "WAVE", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string problem;
        EXPECT_EQ(wav_fits(put("effect.wav", c.bytes), problem), c.fits) << problem;
        if (!c.fits) {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
    }
    std::string problem;
    EXPECT_FALSE(wav_fits(folder + "/missing.wav", problem));
    EXPECT_FALSE(problem.empty());
}

TEST_F(FileGuards, TheErrorLogIsKeptOnlyInARegularFile) {
    std::string reason;
    const std::string log = folder + "/errors.txt";
    ASSERT_TRUE(append_to_log(log, "Error: one\n", reason)) << reason;
    ASSERT_TRUE(append_to_log(log, "Error: two\n", reason)) << reason;
    std::string text;
    ASSERT_TRUE(read_whole_file(log, text));
    EXPECT_EQ(text, "Error: one\nError: two\n");

    fs::create_directories(folder + "/a_folder");
    EXPECT_FALSE(append_to_log(folder + "/a_folder", "Error: three\n", reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_TRUE(fs::is_directory(folder + "/a_folder"));
}

// A file whose folder is missing and cannot be made names that folder and what stands in its
// way, never "No such file or directory": here a plain file where a folder should be. A
// read-only parent and a link to /etc are cases of the hostile-file table, run as another user.
TEST_F(FileGuards, AFolderThatCannotBeMadeIsNamedWithItsReason) {
    const std::string blocker = put("plain_file", "a file where a folder should be\n");
    const std::string settings = blocker + "/gumshade/settings.qarn";
    const std::string expected = "the folder " + quote_value(blocker + "/gumshade") +
                                 " could not be made: " + quote_value(blocker) +
                                 " is a file, not a folder";
    std::string reason;
    EXPECT_FALSE(write_file_atomically(settings, "music_volume 7\n", reason));
    EXPECT_EQ(reason, expected);
    EXPECT_FALSE(append_to_log(blocker + "/gumshade/errors.txt", "Error: x\n", reason));
    EXPECT_EQ(reason, expected);

    // A folder that could be made keeps the system's reason, and asking makes nothing: a failed
    // write leaves the disk as it was.
    const std::string fresh = folder + "/fresh/errors.txt";
    EXPECT_EQ(file_error_reason(fresh, ENOENT), std::strerror(ENOENT));
    EXPECT_FALSE(fs::exists(folder + "/fresh"));
}

TEST_F(FileGuards, APathTooLongForTheSystemIsReportedWithItsLength) {
    const std::string long_path = "C:/" + std::string(300, 'a') + "/assets/sheet_main.png";
    const std::string problem = path_length_problem(long_path);
    if (platform_path_limit() == 0) {
        EXPECT_EQ(problem, "");
    } else {
        EXPECT_NE(problem.find(std::to_string(long_path.size()) + " characters long"),
                  std::string::npos)
            << problem;
        EXPECT_NE(problem.find("259"), std::string::npos) << problem;
        // The path itself is cut like other echoed values.
        EXPECT_LT(problem.size(), 300u) << problem;
        EXPECT_NE(problem.find("sheet_main.png"), std::string::npos) << problem;
    }
    EXPECT_EQ(path_length_problem("assets/sheet_main.png"), "");
}

TEST(ShownPath, LongPathsKeepTheirEndsAroundAnEllipsis) {
    EXPECT_EQ(shown_path("/home/player/.config/gumshade/settings.qarn"),
              "/home/player/.config/gumshade/settings.qarn");
    const std::string xdg = "/x/" + std::string(4200, 'l') + "/gumshade/settings.qarn";
    const std::string shown = shown_path(xdg);
    EXPECT_LE(shown.size(), PATH_ECHO_LIMIT);
    EXPECT_EQ(shown.substr(0, 4), "/x/l");
    EXPECT_NE(shown.find("..."), std::string::npos);
    EXPECT_EQ(shown.substr(shown.size() - 23), "/gumshade/settings.qarn");
    // Never cut inside a character, and control characters are escaped.
    const std::string wide = std::string(200, 'a') + "\xC3\xA9" + std::string(200, 'b') + "\x1b";
    const std::string cut = shown_path(wide);
    EXPECT_EQ(cut.find('\x1b'), std::string::npos);
    for (size_t i = 0; i < cut.size(); ++i) {
        if (static_cast<unsigned char>(cut[i]) == 0xC3) {
            EXPECT_EQ(cut[i + 1], '\xA9');
        }
    }
}

TEST_F(FileGuards, AByteOrderMarkIsDroppedFromTheStartOfATextFile) {
    std::string text;
    ASSERT_TRUE(read_whole_file(put("settings.qarn", "\xEF\xBB\xBFmusic_volume 7\r\n"), text));
    EXPECT_EQ(text, "music_volume 7\r\n");
}

} // namespace
