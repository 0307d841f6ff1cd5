// The player's files read against their promise: which folder holds the settings and the error
// reports under each environment a desktop may hand the game, what a write that fails leaves
// on disk, and the size limit of a file that changes while it is read.
#include "vask_log.h"
#include "vask_settings.h"

#include "file_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace vask;

namespace {

namespace fs = std::filesystem;

// Every file under a folder with its bytes (a folder as its name alone), so a test sees any
// file left, made or changed.
void add_contents(const fs::path& root, const fs::path& folder,
                  std::map<std::string, std::string>& out) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().lexically_relative(root).string();
        fs::file_status status = entry.symlink_status(); // a link is itself, never followed
        if (fs::is_directory(status)) {
            out[name] = "<folder>";
            add_contents(root, entry.path(), out);
        } else {
            out[name] = fs::is_regular_file(status) ? get(entry.path().string()) : "<entry>";
        }
    }
}

std::map<std::string, std::string> contents(const fs::path& folder) {
    std::map<std::string, std::string> out;
    add_contents(folder, folder, out);
    return out;
}

// The environment of one case, put back afterwards.
class Environment {
  public:
    Environment() {
        for (const char* name : NAMES)
            if (const char* value = std::getenv(name)) saved_[name] = value;
    }
    ~Environment() {
        for (const char* name : NAMES) {
            auto it = saved_.find(name);
            if (it == saved_.end())
                unsetenv(name);
            else
                setenv(name, it->second.c_str(), 1);
        }
    }
    static void set(const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

  private:
    static constexpr const char* NAMES[] = {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"};
    std::map<std::string, std::string> saved_;
};

// A game folder, and a working directory to start from, for the length of one case.
class GameFolder {
  public:
    explicit GameFolder(const std::string& base) : base_(base_path()), cwd_(fs::current_path()) {
        set_base_path(base);
    }
    ~GameFolder() {
        set_base_path(base_);
        fs::current_path(cwd_);
    }

  private:
    std::string base_;
    fs::path cwd_;
};

// ---------------------------------------------------------------------------------------------
// Where the files go
// ---------------------------------------------------------------------------------------------

TEST(PlayerFolders, EachVariableUnsetEmptyRelativeOrAbsoluteAgainstTheFolderChosen) {
    // `@` is the case's own temporary folder. A copy that cannot write beside itself (its
    // folder does not exist here, which no user can write, root included) uses the player's
    // folders: $XDG_CONFIG_HOME for the settings and $XDG_STATE_HOME for the reports when they
    // hold an absolute path, else ~/.config and ~/.local/state, else the game folder itself.
    struct Case {
        const char* what;
        const char* home;
        const char* config; // XDG_CONFIG_HOME
        const char* state;  // XDG_STATE_HOME
        const char* settings;
        const char* errors;
    };
    const char* GAME = "/nonexistent-gumshade-game/";
    const Case cases[] = {
        {"both unset", "@/home", nullptr, nullptr, "@/home/.config/gumshade/settings.qarn",
         "@/home/.local/state/gumshade/errors.txt"},
        {"both empty", "@/home", "", "", "@/home/.config/gumshade/settings.qarn",
         "@/home/.local/state/gumshade/errors.txt"},
        {"both relative", "@/home", "conf", "state", "@/home/.config/gumshade/settings.qarn",
         "@/home/.local/state/gumshade/errors.txt"},
        {"both absolute", "@/home", "@/conf", "@/state", "@/conf/gumshade/settings.qarn",
         "@/state/gumshade/errors.txt"},
        {"absolute with a trailing slash", "@/home", "@/conf/", "@/state/",
         "@/conf/gumshade/settings.qarn", "@/state/gumshade/errors.txt"},
        {"only the config folder named", "@/home", "@/conf", nullptr,
         "@/conf/gumshade/settings.qarn", "@/home/.local/state/gumshade/errors.txt"},
        {"only the state folder named", "@/home", nullptr, "@/state",
         "@/home/.config/gumshade/settings.qarn", "@/state/gumshade/errors.txt"},
        {"absolute, no HOME", nullptr, "@/conf", "@/state", "@/conf/gumshade/settings.qarn",
         "@/state/gumshade/errors.txt"},
        {"nothing at all", nullptr, nullptr, nullptr,
         "/nonexistent-gumshade-game/assets/settings.qarn",
         "/nonexistent-gumshade-game/errors.txt"},
        {"HOME empty", "", nullptr, nullptr, "/nonexistent-gumshade-game/assets/settings.qarn",
         "/nonexistent-gumshade-game/errors.txt"},
        {"HOME relative", "home", "conf", "state",
         "/nonexistent-gumshade-game/assets/settings.qarn",
         "/nonexistent-gumshade-game/errors.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        auto at = [&](const char* value) -> std::string {
            std::string s = value ? value : "";
            if (!s.empty() && s[0] == '@') s = folder.root.string() + s.substr(1);
            return s;
        };
        Environment environment;
        std::string home = at(c.home), config = at(c.config), state = at(c.state);
        Environment::set("HOME", c.home ? home.c_str() : nullptr);
        Environment::set("XDG_CONFIG_HOME", c.config ? config.c_str() : nullptr);
        Environment::set("XDG_STATE_HOME", c.state ? state.c_str() : nullptr);
        fs::create_directories(folder.root / "start");
        GameFolder game_folder(GAME);
        fs::current_path(folder.root / "start"); // no assets here either

        std::string settings = settings_file_path();
        std::string errors = error_file_path();
        EXPECT_EQ(settings, at(c.settings));
        EXPECT_EQ(errors, at(c.errors));
        // The chosen folders exist now, for the player alone; nothing is made in the
        // working directory or where a relative value would have pointed.
        for (const std::string& file : {settings, errors}) {
            if (file.rfind(GAME, 0) == 0) continue;
            struct stat info;
            std::string made = fs::path(file).parent_path().string();
            ASSERT_EQ(stat(made.c_str(), &info), 0) << made;
            EXPECT_TRUE(S_ISDIR(info.st_mode)) << made;
            EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
        }
        EXPECT_TRUE(fs::is_empty(folder.root / "start"));
    }
}

TEST(PlayerFolders, ACopyThatCanWriteBesideItselfKeepsItsFilesThereWhateverTheEnvironment) {
    Folder folder;
    fs::create_directories(folder.root / "game/assets");
    fs::create_directories(folder.root / "home");
    Environment environment;
    Environment::set("HOME", (folder / "home").c_str());
    Environment::set("XDG_CONFIG_HOME", (folder / "conf").c_str());
    Environment::set("XDG_STATE_HOME", (folder / "state").c_str());
    GameFolder game_folder(folder / "game/");
    EXPECT_EQ(settings_file_path(), folder / "game/assets/settings.qarn");
    EXPECT_EQ(error_file_path(), folder / "game/errors.txt");
    EXPECT_FALSE(fs::exists(folder.root / "conf"));
    EXPECT_FALSE(fs::exists(folder.root / "state"));
    EXPECT_TRUE(fs::is_empty(folder.root / "home"));
}

TEST(PlayerFolders, AReportOfAnInstalledCopyIsAppendedInThePlayersStateFolder) {
    Folder folder;
    Environment environment;
    Environment::set("XDG_STATE_HOME", (folder / "state").c_str());
    Environment::set("XDG_CONFIG_HOME", (folder / "conf").c_str());
    GameFolder game_folder("/nonexistent-gumshade-game/");
    fs::create_directories(folder.root / "state/gumshade");
    put(folder / "state/gumshade/errors.txt", "Error: an older report\n");
    report_problem("here", {"what went wrong"});
    std::string log = get(folder / "state/gumshade/errors.txt");
    EXPECT_EQ(log.rfind("Error: an older report\nError: here - what went wrong", 0), 0u) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2);
    EXPECT_FALSE(fs::exists(folder.root / "conf/gumshade/errors.txt"));
}

// ---------------------------------------------------------------------------------------------
// A write that fails
// ---------------------------------------------------------------------------------------------

TEST(FailedWrites, LeaveTheOldFileAndNothingElse) {
    struct Case {
        const char* what;
        // Builds the folder; returns the path handed to the write.
        std::string (*plant)(const Folder&);
        const char* reason_contains;
        rlim_t file_size_limit; // 0: none
    };
    const Case cases[] = {
        {"the folder does not exist", [](const Folder& f) { return f / "gone/settings.qarn"; },
         "No such file", 0},
        {"a folder stands where the file goes",
         [](const Folder& f) {
             fs::create_directories(f.root / "settings.qarn");
             put(f / "settings.qarn/inside", "the player's own\n");
             return f / "settings.qarn";
         },
         "directory", 0},
        {"the disk takes only part of the text",
         [](const Folder& f) {
             put(f / "settings.qarn", "music_volume 10\n");
             return f / "settings.qarn";
         },
         "too large", 64},
        {"a loop of links",
         [](const Folder& f) {
             fs::create_symlink("b.qarn", f / "a.qarn");
             fs::create_symlink("a.qarn", f / "b.qarn");
             return f / "a.qarn";
         },
         "symbolic links", 0},
    };
    const std::string text(4096, 'x');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        std::string path = c.plant(folder);
        const auto before = contents(folder.root);
        std::string reason;
        bool written;
        {
            // A full disk, as the kernel tells a writer: a short write, then EFBIG.
            rlimit old_limit{};
            getrlimit(RLIMIT_FSIZE, &old_limit);
            auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
            if (c.file_size_limit) {
                rlimit limit = old_limit;
                limit.rlim_cur = c.file_size_limit;
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            written = write_file_atomically(path, text, reason);
            setrlimit(RLIMIT_FSIZE, &old_limit);
            std::signal(SIGXFSZ, old_handler);
        }
        EXPECT_FALSE(written);
        EXPECT_NE(reason.find(c.reason_contains), std::string::npos) << reason;
        EXPECT_EQ(contents(folder.root), before) << "no temporary file left, nothing changed";
    }
}

// Where the write's temporary file is while it is written.
std::vector<std::string> temporaries_seen;
fs::path watched_folder;
void note_temporaries(FileWriteStep step) {
    if (step != FILE_WRITE_CLOSED) return;
    for (const auto& entry : fs::recursive_directory_iterator(watched_folder))
        if (entry.path().filename().string().find(".XXXXXX") == std::string::npos &&
            entry.path().filename().string().rfind("settings.qarn.", 0) == 0)
            temporaries_seen.push_back(fs::relative(entry.path(), watched_folder).string());
}

TEST(FailedWrites, TheTemporaryFileIsMadeBesideTheFileItReplaces) {
    // Through a link into another folder the temporary file sits beside the real file: the
    // rename is then one step inside one folder (and one file system).
    Folder folder;
    fs::create_directories(folder.root / "real");
    fs::create_directories(folder.root / "links");
    put(folder / "real/settings.qarn", "old\n");
    fs::create_symlink("../real/settings.qarn", folder / "links/settings.qarn");
    watched_folder = folder.root;
    temporaries_seen.clear();
    file_write_step_hook = note_temporaries;
    std::string reason;
    bool written = write_file_atomically(folder / "links/settings.qarn", "new\n", reason);
    file_write_step_hook = nullptr;
    ASSERT_TRUE(written) << reason;
    ASSERT_EQ(temporaries_seen.size(), 1u);
    EXPECT_EQ(fs::path(temporaries_seen[0]).parent_path(), "real");
    EXPECT_EQ(get(folder / "real/settings.qarn"), "new\n");
    EXPECT_TRUE(fs::is_symlink(folder / "links/settings.qarn"));
}

// ---------------------------------------------------------------------------------------------
// A file that changes while it is read
// ---------------------------------------------------------------------------------------------

size_t resize_to = 0;
void resize_while_read(const std::string& path) {
    // Another program rewrites the file after the game has looked at its size.
    if (resize_to)
        std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(resize_to, 'g');
}

TEST(ChangingFiles, TheSizeLimitHoldsForTheBytesReallyRead) {
    struct Case {
        const char* what;
        size_t at_open, while_read;
        bool readable;
    };
    const Case cases[] = {
        {"unchanged at the limit", TEXT_FILE_LIMIT, TEXT_FILE_LIMIT, true},
        {"unchanged, one byte over", TEXT_FILE_LIMIT + 1, TEXT_FILE_LIMIT + 1, false},
        {"grows up to the limit", 10, TEXT_FILE_LIMIT, true},
        {"grows one byte past the limit", 10, TEXT_FILE_LIMIT + 1, false},
        {"grows far past the limit", 10, 3 * TEXT_FILE_LIMIT, false},
        {"shrinks", 1000, 10, true},
        // A hole of a terabyte costs the disk nothing; reading or reserving it must not start.
        {"a sparse terabyte", size_t(1) << 40, size_t(1) << 40, false},
    };
    Folder folder;
    const std::string path = folder / "animations.qarn";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.at_open > 3 * TEXT_FILE_LIMIT) {
            put(path, "");
            fs::resize_file(path, c.at_open);
        } else {
            put(path, std::string(c.at_open, 'a'));
        }
        resize_to = c.at_open == c.while_read ? 0 : c.while_read;
        file_read_checked_hook = resize_while_read;
        std::string text = "left over", reason;
        bool ok = read_whole_file(path, text, reason);
        file_read_checked_hook = nullptr;
        EXPECT_EQ(ok, c.readable) << reason;
        if (c.readable) {
            EXPECT_EQ(text, std::string(c.while_read, c.at_open == c.while_read ? 'a' : 'g'));
        } else {
            EXPECT_EQ(reason, "larger than 4 MB");
            EXPECT_TRUE(text.empty());
        }
    }
}

} // namespace
