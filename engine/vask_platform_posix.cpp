// vask_platform, Linux half: dlopen, rename(2), fsync and ANSI colours.
#ifndef _WIN32
#include "vask_platform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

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
#endif
