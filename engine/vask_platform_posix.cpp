// vask_platform, Linux half: dlopen, rename(2), fsync, links, mkostemp and ANSI colours.
#ifndef _WIN32
#include "vask_platform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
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

bool platform_folder_writable(const std::string& folder) {
    return access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0;
}

bool platform_make_folder(const std::string& path) {
    return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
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
    // The replaced file keeps its permissions; a new one gets what the player's umask allows.
    mode_t mask = umask(0);
    umask(mask);
    mode_t mode =
        stat(replaced.c_str(), &old_info) == 0 ? (old_info.st_mode & 07777) : 0666 & ~mask;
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
