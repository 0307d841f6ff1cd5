// vask_platform, Linux half: dlopen, rename(2), fsync, links, mkostemp and ANSI colours.
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include "vask_platform.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace vask {

const PlatformLibraryFiles platform_library_files = {
    "libSDL2-2.0.so.0",
    "libSDL2_image-2.0.so.0",
    "libSDL2_ttf-2.0.so.0",
    "libSDL2_mixer-2.0.so.0",
};

void* platform_load_library(const char* file, bool& bad_format) {
    void* handle = dlopen(file, RTLD_NOW | RTLD_GLOBAL);
    bad_format = false;
    if (!handle) {
        const char* why = dlerror();
        // dlopen's wording for an object built for another machine.
        bad_format =
            why && (std::strstr(why, "wrong ELF class") || std::strstr(why, "invalid ELF header") ||
                    std::strstr(why, "file too short"));
    }
    return handle;
}

void* platform_find_entry(void* library, const char* name) {
    return dlsym(library, name);
}

bool platform_show_system_box(const char*) {
    // A Linux desktop has no box of its own below SDL; standard error carries the text.
    return false;
}

int platform_exit_status(int status) {
    return status;
}

void platform_give_turn() {}

bool platform_replace_file(const char* from, const char* to, std::string& reason) {
    if (std::rename(from, to) == 0) return true;
    reason = std::strerror(errno);
    return false;
}

int platform_sync_file(int fd) {
    return fsync(fd);
}

int platform_open_for_reading(const char* path) {
    // Non-blocking, so a named pipe with no writer cannot hold start-up; the caller refuses
    // whatever is not a regular file.
    return open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

int platform_open_for_appending(const char* path, std::string& reason, bool& created) {
    // O_NOFOLLOW: a link planted in the log's place would have the report create or extend a
    // file anywhere the player can write. O_NONBLOCK: a named pipe with no reader fails at once
    // (ENXIO) instead of holding the fatal report for ever.
    const int flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = open(path, flags | O_CREAT | O_EXCL, 0644);
    created = fd >= 0;
    // Created here: the mode the player expects of a log, whatever the umask.
    if (created) fchmod(fd, 0644);
    if (fd < 0 && errno == EEXIST) fd = open(path, flags);
    if (fd < 0) {
        // ENXIO: a named pipe (or a device) with nobody at the other end.
        reason = errno == ELOOP   ? "a symbolic link"
                 : errno == ENXIO ? "not a regular file"
                                  : std::strerror(errno);
        return -1;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = "not a regular file";
        close(fd);
        return -1;
    }
    return fd;
}

size_t platform_path_limit() {
    return 0;
}

bool platform_folder_writable(const std::string& folder) {
    return access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0;
}

bool platform_make_folder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) == 0) {
        // The umask would close a folder made under "umask 0777" to the player too.
        chmod(path.c_str(), 0700);
        return true;
    }
    return errno == EEXIST;
}

static std::string folder_of(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool platform_follow_links(const std::string& path, std::string& target, std::string& reason) {
    target = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info;
        if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
        char buffer[4096];
        ssize_t n = readlink(target.c_str(), buffer, sizeof buffer);
        if (n < 0 || size_t(n) >= sizeof buffer) {
            reason = n < 0 ? std::strerror(errno) : std::strerror(ENAMETOOLONG);
            return false;
        }
        std::string next(buffer, size_t(n));
        target = next.front() == '/' ? next : folder_of(target) + "/" + next;
    }
    reason = std::strerror(ELOOP);
    return false;
}

int platform_create_unique(std::string& path_template) {
    return mkostemp(path_template.data(), O_CLOEXEC);
}

int platform_keep_permissions(int fd, const std::string& replaced) {
    struct stat old_info;
    // The replaced file keeps its permissions; a new one is the player's to read and write and
    // others' to read. Not the umask's: under "umask 0777" the file came out as mode 000 and the
    // game could never read it back.
    mode_t mode = stat(replaced.c_str(), &old_info) == 0 ? (old_info.st_mode & 07777) : 0644;
    return fchmod(fd, mode) == 0 ? 0 : errno;
}

void platform_sync_folder(const std::string& folder) {
    // The rename itself reaches the disk only with its folder.
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}
void platform_ignore_write_signals() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

// raise() is safe in a handler; SDL's own handler then takes the TERM as a quit request (it
// looks at the signal's number, so its handler cannot simply be installed for HUP too).
static void hang_up(int) {
    std::raise(SIGTERM);
}

void platform_treat_hangup_as_quit() {
    struct sigaction term {
    }, hangup{};
    if (sigaction(SIGTERM, nullptr, &term) != 0 || sigaction(SIGHUP, nullptr, &hangup) != 0) return;
    bool sdl_handles_term = (term.sa_flags & SA_SIGINFO) != 0 ||
                            (term.sa_handler != SIG_DFL && term.sa_handler != SIG_IGN);
    if (!sdl_handles_term || hangup.sa_handler != SIG_DFL) return;
    struct sigaction action {};
    action.sa_handler = hang_up;
    sigemptyset(&action.sa_mask);
    sigaction(SIGHUP, &action, nullptr);
}

bool platform_console_colour_begin() {
    // Colours only for a person at a terminal; a log file or a test reads plain text.
    return isatty(STDOUT_FILENO);
}

void platform_console_colour(ConsoleColour colour) {
    std::fputs(colour == ConsoleColour::red ? "\x1b[31m" : "\x1b[37m", stdout);
}

void platform_console_colour_restore() {
    std::fputs("\x1b[39m", stdout);
}

// ---------------------------------------------------------------------------------------------
// The player's own folders
// ---------------------------------------------------------------------------------------------

std::string platform_player_folder(PlayerFolder kind) {
    return xdg_player_folder(kind);
}

void platform_sleep_microseconds(unsigned microseconds) {
#ifdef __linux__
    // Linux lets a sleep end up to 50 us late by default to batch wake-ups; the frame loop
    // sleeps to within tens of microseconds of its deadline, so its thread asks for 1 us.
    static bool slack_set = prctl(PR_SET_TIMERSLACK, 1000UL, 0UL, 0UL, 0UL) == 0;
    (void)slack_set;
#endif
    timespec wait{time_t(microseconds / 1000000), long(microseconds % 1000000) * 1000L};
    nanosleep(&wait, nullptr);
}

} // namespace vask
#endif
