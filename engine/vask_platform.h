// vask_platform: the few things the game does differently on Linux and on Windows. One half is
// compiled per platform (vask_platform_posix.cpp, vask_platform_windows.cpp); everything else
// in the game asks here and never tests the platform itself.
//
//   - the file names of the four SDL libraries, and loading them and their entry points;
//   - the system's own message box, for the moment before SDL is bound;
//   - putting a finished file in place of an existing one;
//   - flushing a written file (and the folder that names it) to the disk;
//   - opening, creating and following files the way each system allows (pipes, links,
//     permissions, unique names);
//   - colouring the console's text for the error report.
#pragma once

#include <fcntl.h>

#include <string>

// Files the game writes are bytes, never text with translated line ends (Windows' C runtime
// would otherwise turn "\n" into "\r\n").
#ifndef O_BINARY
#define O_BINARY 0
#endif

// The library files of the binding table, in the platform's own naming.

namespace vask {
struct PlatformLibraryFiles {
    const char* sdl2;
    const char* image;
    const char* ttf;
    const char* mixer;
};
extern const PlatformLibraryFiles platform_library_files;

// Loads a shared library by file name for the rest of the run; null when it cannot. Then
// `bad_format` tells whether the system found a file built for another machine.
void* platform_load_library(const char* file, bool& bad_format);

// An entry point of a loaded library by its plain name, or null.
void* platform_find_entry(void* library, const char* name);

// Shows text in the system's own modal box (no caption, one OK button) and waits for it to be
// dismissed; false when the platform has no box of its own to offer.
bool platform_show_system_box(const char* text);

// Puts the file at `from` in place of `to`, replacing `to` if it exists, in one step: a reader
// sees either the old file or the new one. On failure `reason` gets the system's explanation.
bool platform_replace_file(const char* from, const char* to, std::string& reason);

// Flushes a file's written bytes to the disk: 0 on success, -1 with errno set otherwise.
int platform_sync_file(int fd);

// Opens a file for reading without ever waiting for a writer (a named pipe with nobody at the
// other end) and without handing it to child processes: a descriptor, or -1 with errno set.
int platform_open_for_reading(const char* path);

// True when the game may create files in `folder` ("" is the working directory).
bool platform_folder_writable(const std::string& folder);

// Creates one folder, for the player alone where the system has owners; true when it exists
// afterwards.
bool platform_make_folder(const std::string& path);

// The file a chain of symbolic links ends at (the path itself when it is no link, and always
// where the system has none). A dangling link names the file to create.
bool platform_follow_links(const std::string& path, std::string& target, std::string& reason);

// Creates and opens for writing a new file whose name is `path_template` with its last six
// "XXXXXX" replaced so that no file of that name existed: a descriptor, or -1 with errno set.
int platform_create_unique(std::string& path_template);

// Gives the new file `fd` the permissions of `replaced` when that exists, else what the
// player's defaults allow: 0, or the errno of the failure.
int platform_keep_permissions(int fd, const std::string& replaced);

// Flushes a folder's entries (a file just renamed into it) to the disk, where the system needs
// it; nothing is reported, since the file itself is already safe.
void platform_sync_folder(const std::string& folder);

// Sleeps about this many microseconds, far finer than a whole millisecond where the system
// allows it.
void platform_sleep_microseconds(unsigned microseconds);

// Console colours of the error report on standard output. `platform_console_colour_begin` is
// true when standard output is a terminal that takes colours (not a file, a pipe or no console
// at all); only then are the other two called. Restoring brings back the colours in effect
// before the report.
enum class ConsoleColour { red, white };
bool platform_console_colour_begin();
void platform_console_colour(ConsoleColour colour);
void platform_console_colour_restore();

} // namespace vask
