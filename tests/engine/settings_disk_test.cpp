// The settings file on disk against hostile surroundings: links planted beside it or in its
// place, files that cannot be read, devices and pipes, and a kill after every system call of the
// write. The player's file is always whole (old or new) and nothing else is ever written.
#include "vask_log.h"
#include "vask_settings.h"

#include "file_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vask;

namespace {

namespace fs = std::filesystem;

Settings fresh_settings() {
    Settings settings{};
    build_settings_defaults(settings, 60, 3);
    return settings;
}

// Every name in the folder, so a test can see that no stray file was left or created.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AtomicWrite, LinksAroundTheFile) {
    struct Case {
        const char* name;
        // Builds the folder and returns the path handed to the write.
        std::string (*plant)(const Folder&);
        const char* expect_written; // the file that must hold the new text
        bool settings_stays_link;
    };
    const Case cases[] = {
        {"a link planted at the old fixed temporary name is never followed",
         [](const Folder& f) {
             put(f / "victim", "victim's own text\n");
             fs::create_symlink(f / "victim", f / "settings.qarn.tmp");
             return f / "settings.qarn";
         },
         "settings.qarn", false},
        {"a settings file that is a link is written through to its target",
         [](const Folder& f) {
             fs::create_directories(f.root / "real");
             put(f / "real/settings.qarn", "music_volume 10\n");
             fs::create_symlink("real/settings.qarn", f / "settings.qarn");
             return f / "settings.qarn";
         },
         "real/settings.qarn", true},
        {"a chain of links ends at the file that is replaced",
         [](const Folder& f) {
             put(f / "target.qarn", "music_volume 10\n");
             fs::create_symlink("target.qarn", f / "middle.qarn");
             fs::create_symlink(f / "middle.qarn", f / "settings.qarn");
             return f / "settings.qarn";
         },
         "target.qarn", true},
        {"a dangling link creates the file it names",
         [](const Folder& f) {
             fs::create_symlink("made.qarn", f / "settings.qarn");
             return f / "settings.qarn";
         },
         "made.qarn", true},
    };
    for (const Case& c : cases) {
        Folder folder;
        const std::string path = c.plant(folder);
        const std::string victim_before = get(folder / "victim");
        const std::vector<std::string> before = names_in(folder.root);
        Settings settings = fresh_settings();
        settings.entries[SETTING_MUSIC_VOLUME].value = 42;
        ASSERT_TRUE(write_settings_to(settings, path)) << c.name;

        EXPECT_EQ(get(folder / c.expect_written), settings_text(settings)) << c.name;
        EXPECT_EQ(fs::is_symlink(path), c.settings_stays_link) << c.name;
        EXPECT_EQ(get(folder / "victim"), victim_before) << c.name;
        // Nothing but the written file may have appeared: no temporary is left behind.
        std::vector<std::string> after = names_in(folder.root);
        std::vector<std::string> expected = before;
        std::string written = fs::path(c.expect_written).begin()->string();
        if (std::find(expected.begin(), expected.end(), written) == expected.end())
            expected.push_back(written);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(after, expected) << c.name;
    }
}

TEST(AtomicWrite, TwoCopiesNeverShareATemporaryFile) {
    Folder folder;
    const std::string path = folder / "settings.qarn";
    // Whatever name a fixed scheme would choose is taken already and must stay untouched.
    put(folder / "settings.qarn.tmp", "another copy's half-written file");
    std::string reason;
    ASSERT_TRUE(write_file_atomically(path, "first\n", reason)) << reason;
    ASSERT_TRUE(write_file_atomically(path, "second\n", reason)) << reason;
    EXPECT_EQ(get(path), "second\n");
    EXPECT_EQ(get(folder / "settings.qarn.tmp"), "another copy's half-written file");
    EXPECT_EQ(names_in(folder.root),
              (std::vector<std::string>{"settings.qarn", "settings.qarn.tmp"}));
}

TEST(AtomicWrite, TheReplacedFileKeepsItsPermissions) {
    Folder folder;
    const std::string path = folder / "settings.qarn";
    put(path, "old\n");
    chmod(path.c_str(), 0640);
    std::string reason;
    ASSERT_TRUE(write_file_atomically(path, "new\n", reason)) << reason;
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// A new file is the player's to read and write whatever the umask: under "umask 0777" it came
// out as mode 000 and was never read again.
TEST(AtomicWrite, ANewFileIsReadableWhateverTheUmask) {
    Folder folder;
    const std::string path = folder / "settings.qarn";
    mode_t saved = umask(0777);
    std::string reason;
    bool written = write_file_atomically(path, "music_volume 7\n", reason);
    umask(saved);
    ASSERT_TRUE(written) << reason;
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

// Older Windows editors begin a UTF-8 file with a byte-order mark; the first key must still be
// read, in the settings as in the animations. A mark anywhere else is no mark.
TEST(TextFiles, AByteOrderMarkAtTheStartIsSkipped) {
    Folder folder;
    const std::string bom = "\xEF\xBB\xBF";
    put(folder / "settings.qarn", bom + "music_volume 7\r\nsfx_volume 9\r\n");
    Settings settings = fresh_settings();
    ASSERT_TRUE(load_settings_file(settings, folder / "settings.qarn"));
    EXPECT_EQ(settings.entries[SETTING_MUSIC_VOLUME].value, 7);
    EXPECT_EQ(settings.entries[SETTING_SFX_VOLUME].value, 9);

    struct Case {
        std::string bytes, text;
    };
    const Case cases[] = {
        {bom + ":cursor\n", ":cursor\n"}, {bom, ""},
        {bom + bom + "x", bom + "x"}, // one mark, then text that happens to begin alike
        {"a" + bom, "a" + bom},           {"\xEF\xBB", "\xEF\xBB"},
    };
    for (const Case& c : cases) {
        put(folder / "text", c.bytes);
        std::string text;
        ASSERT_TRUE(read_whole_file(folder / "text", text));
        EXPECT_EQ(text, c.text);
    }
}

// The error log is opened as the text files are: a regular file or nothing, never waiting and
// never through a link; a new one is mode 0644 whatever the umask.
TEST(ErrorLog, OnlyARegularFileKeepsTheReport) {
    Folder folder;
    mkfifo((folder / "pipe").c_str(), 0644);
    put(folder / "victim", "the player's own\n");
    fs::create_symlink(folder / "victim", folder.root / "link");
    fs::create_symlink(folder / "nowhere", folder.root / "dangling");
    put(folder / "old", "Error: before\n");
    struct Case {
        std::string path;
        bool kept;
        const char* reason;
    };
    const Case cases[] = {
        {folder / "pipe", false, "not a regular file"},
        {folder / "link", false, "a symbolic link"},
        {folder / "dangling", false, "a symbolic link"},
        {"/dev/null", false, "not a regular file"},
        {folder / "missing/errors.txt", false, "No such file"},
        {folder / "old", true, ""},
        {folder / "new", true, ""},
    };
    mode_t saved = umask(0777);
    for (const Case& c : cases) {
        std::string reason;
        alarm(10); // a pipe opened the blocking way would hang here
        bool kept = append_to_log(c.path, "Error: here\n", reason);
        alarm(0);
        EXPECT_EQ(kept, c.kept) << c.path;
        if (!c.kept) {
            EXPECT_NE(reason.find(c.reason), std::string::npos) << c.path << ": " << reason;
        }
    }
    umask(saved);
    EXPECT_EQ(get(folder / "victim"), "the player's own\n");
    EXPECT_FALSE(fs::exists(folder / "nowhere"));
    EXPECT_EQ(get(folder / "old"), "Error: before\nError: here\n");
    EXPECT_EQ(get(folder / "new"), "Error: here\n");
    struct stat info;
    ASSERT_EQ(stat((folder / "new").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST(TextFiles, OnlyBoundedRegularFilesAreRead) {
    Folder folder;
    mkfifo((folder / "pipe").c_str(), 0644);
    fs::create_directories(folder.root / "folder");
    put(folder / "large", std::string(TEXT_FILE_LIMIT + 1, 'a'));
    put(folder / "at_limit", std::string(TEXT_FILE_LIMIT, 'b'));
    struct Case {
        std::string path;
        bool readable;
        const char* reason_contains;
    };
    const Case cases[] = {
        {"/dev/zero", false, "not a regular file"},
        {folder / "pipe", false, "not a regular file"},
        {folder / "folder", false, "not a regular file"},
        {folder / "large", false, "larger than 4 MB"},
        {folder / "missing", false, "No such file"},
        {folder / "at_limit", true, ""},
    };
    for (const Case& c : cases) {
        std::string text = "left over", reason;
        // A pipe without a writer would block an ordinary open for ever: alarm ends a hang.
        alarm(10);
        bool ok = read_whole_file(c.path, text, reason);
        alarm(0);
        EXPECT_EQ(ok, c.readable) << c.path;
        if (!c.readable) {
            EXPECT_NE(reason.find(c.reason_contains), std::string::npos)
                << c.path << ": " << reason;
            EXPECT_TRUE(text.empty()) << c.path;
        } else {
            EXPECT_EQ(text.size(), TEXT_FILE_LIMIT);
        }
    }
}

TEST(SettingsDisk, AFileThatCannotBeReadIsReportedAndNeverOverwritten) {
    Folder folder;
    mkfifo((folder / "pipe").c_str(), 0644);
    fs::create_symlink("/dev/zero", folder / "zero.qarn");
    put(folder / "huge.qarn", std::string(TEXT_FILE_LIMIT + 10, '#'));
    for (const char* name : {"pipe", "zero.qarn", "huge.qarn"}) {
        const std::string path = folder / name;
        const bool was_link = fs::is_symlink(path);
        const auto size_before = fs::is_regular_file(path) ? fs::file_size(path) : 0;
        Settings settings = fresh_settings();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(load_settings_file(settings, path)) << name;
        const std::string report = testing::internal::GetCapturedStdout();
        EXPECT_NE(report.find("Couldn't read settings file " + path + " : "), std::string::npos)
            << report;
        // The game goes on with the defaults.
        EXPECT_EQ(settings.entries[SETTING_MUSIC_VOLUME].value, 60);

        settings.entries[SETTING_MUSIC_VOLUME].value = 5;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(write_settings_to(settings, path)) << name;
        const std::string refusal = testing::internal::GetCapturedStdout();
        EXPECT_NE(refusal.find("Not writing settings file " + path), std::string::npos) << refusal;
        EXPECT_EQ(fs::is_symlink(path), was_link) << name;
        if (fs::is_regular_file(path)) {
            EXPECT_EQ(fs::file_size(path), size_before) << name;
        }
    }
    EXPECT_TRUE(fs::is_fifo(folder / "pipe"));

    // No file at all is no reason to hold back: the next write creates it.
    Settings settings = fresh_settings();
    const std::string missing = folder / "missing.qarn";
    testing::internal::CaptureStdout();
    EXPECT_FALSE(load_settings_file(settings, missing));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(write_settings_to(settings, missing));
    EXPECT_EQ(get(missing), settings_text(settings));
}

// ---------------------------------------------------------------------------------------------
// A kill after every system call of the write
// ---------------------------------------------------------------------------------------------

int kill_after = 0;
int steps_seen = 0;

void kill_at_chosen_step(FileWriteStep) {
    if (steps_seen++ == kill_after) raise(SIGKILL);
}

TEST(SettingsDisk, AKillAtAnyStepOfTheWriteLeavesTheOldOrTheNewFileWhole) {
    Folder folder;
    const std::string path = folder / "settings.qarn";
    Settings old_settings = fresh_settings();
    old_settings.entries[SETTING_MUSIC_VOLUME].value = 11;
    old_settings.control_cache.push_back({"up", "SDL_SCANCODE_W", "SDL_CONTROLLER_BUTTON_Y"});
    Settings new_settings = fresh_settings();
    new_settings.entries[SETTING_MUSIC_VOLUME].value = 77;
    new_settings.entries[SETTING_FULLSCREEN].value = 1;
    // Long enough that the text may take more than one write call.
    for (int i = 0; i < 4000; ++i)
        new_settings.control_cache.push_back({"up", "SDL_SCANCODE_I", "SDL_CONTROLLER_BUTTON_A"});
    const std::string old_text = settings_text(old_settings);
    const std::string new_text = settings_text(new_settings);

    bool finished = false;
    int killed_runs = 0;
    for (kill_after = 0; !finished && kill_after < 64; ++kill_after) {
        std::string reason;
        ASSERT_TRUE(write_file_atomically(path, old_text, reason)) << reason;
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            steps_seen = 0;
            file_write_step_hook = kill_at_chosen_step;
            write_settings_to(new_settings, path);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        finished = WIFEXITED(status);
        if (!finished) {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
            ++killed_runs;
        }
        // Whole old or whole new, never a mix, a half or nothing.
        const std::string on_disk = get(path);
        ASSERT_TRUE(on_disk == old_text || on_disk == new_text)
            << "after step " << kill_after << ": " << on_disk.size() << " bytes";

        // The next start reads what is there.
        Settings next = fresh_settings();
        testing::internal::CaptureStdout();
        EXPECT_TRUE(load_settings_file(next, path));
        testing::internal::GetCapturedStdout();
        const Settings& expected = on_disk == new_text ? new_settings : old_settings;
        EXPECT_EQ(next.entries[SETTING_MUSIC_VOLUME].value,
                  expected.entries[SETTING_MUSIC_VOLUME].value);
        EXPECT_EQ(next.entries[SETTING_FULLSCREEN].value,
                  expected.entries[SETTING_FULLSCREEN].value);
        EXPECT_EQ(next.control_cache.size(), expected.control_cache.size());
        EXPECT_EQ(settings_text(next), on_disk);
    }
    EXPECT_TRUE(finished) << "the write never completed";
    // Opened, at least one write, synced, closed, renamed, folder synced: a kill after each.
    EXPECT_GE(killed_runs, 6);
}

// The same kill, told apart by step: before the rename the old file stands, from the rename on
// the new one.
TEST(SettingsDisk, TheRenameIsTheMomentTheNewFileAppears) {
    Folder folder;
    const std::string path = folder / "settings.qarn";
    for (FileWriteStep stop : {FILE_WRITE_OPENED, FILE_WRITE_WROTE, FILE_WRITE_SYNCED,
                               FILE_WRITE_CLOSED, FILE_WRITE_RENAMED, FILE_WRITE_FOLDER_SYNCED}) {
        std::string reason;
        ASSERT_TRUE(write_file_atomically(path, "old\n", reason)) << reason;
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            static FileWriteStep wanted;
            wanted = stop;
            file_write_step_hook = [](FileWriteStep step) {
                if (step == wanted) raise(SIGKILL);
            };
            std::string why;
            write_file_atomically(path, "new\n", why);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << int(stop);
        EXPECT_EQ(get(path), stop >= FILE_WRITE_RENAMED ? "new\n" : "old\n") << int(stop);
    }
}

} // namespace
