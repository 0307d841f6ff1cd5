// The few things test programs do differently on Linux and on Windows (the Windows test
// programs run under Wine): environment variables, a private temporary folder, the process id
// and mirroring a file.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

// The exit status a test sees after exit(-1), the game's fatal report: Linux keeps the low
// byte, Windows the whole 32-bit code.
#ifdef _WIN32
inline constexpr int FATAL_EXIT_STATUS = -1;
#else
inline constexpr int FATAL_EXIT_STATUS = 255;
#endif

// Sets an environment variable; with overwrite false an existing value is kept.
inline void test_set_env(const char* name, const char* value, bool overwrite) {
#ifdef _WIN32
    if (!overwrite && std::getenv(name)) return;
    _putenv_s(name, value);
#else
    setenv(name, value, overwrite ? 1 : 0);
#endif
}

inline long test_pid() {
#ifdef _WIN32
    return long(_getpid());
#else
    return long(getpid());
#endif
}

// A new, empty folder of this process's own under the system's temporary folder, named
// STEM-<pid>-<n>; "" when none could be made.
inline std::string test_temp_folder(const char* stem) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path base = fs::temp_directory_path(error);
    if (error) return "";
    for (int n = 0; n < 1000; ++n) {
        fs::path folder =
            base / (std::string(stem) + "-" + std::to_string(test_pid()) + "-" + std::to_string(n));
        if (fs::create_directory(folder, error)) return folder.string();
    }
    return "";
}

// Removes `folder` when this process ends through exit() (the end of main, or a fatal report in
// a death test's child, which never reaches its suite's tear-down). Only the process that asked
// removes it: a forked death-test child shares the parent's folders and leaves them alone.
inline void test_remove_at_exit(const std::string& folder) {
    struct Entry {
        std::string path;
        long owner;
    };
    static Entry entries[16];
    static int count = 0;
    static bool registered = false;
    if (count == 16) return;
    entries[count++] = {folder, test_pid()};
    if (registered) return;
    registered = true;
    std::atexit([] {
        for (int i = 0; i < count; ++i) {
            if (entries[i].owner != test_pid()) continue;
            std::error_code ignored;
            std::filesystem::remove_all(entries[i].path, ignored);
        }
    });
}

// Makes `to` show the contents of `from`: a symbolic link where links are cheap, a copy on
// Windows, where making one needs a privilege players' accounts lack.
inline void test_mirror_file(const std::filesystem::path& from, const std::filesystem::path& to,
                             std::error_code& error) {
#ifdef _WIN32
    std::filesystem::copy_file(from, to, error);
#else
    std::filesystem::create_symlink(from, to, error);
#endif
}
