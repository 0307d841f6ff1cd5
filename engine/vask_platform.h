// vask_platform: the few things the game does differently on Linux, on Windows and in a web
// page. One half is compiled per platform (vask_platform_posix.cpp, vask_platform_windows.cpp,
// vask_platform_web.cpp); everything else in the game asks here and never tests the platform
// itself.
//
//   - the file names of the four SDL libraries, and loading them and their entry points;
//   - the system's own message box, for the moment before SDL is bound;
//   - giving the surroundings their turn between two frames (a page's browser);
//   - putting a finished file in place of an existing one;
//   - flushing a written file (and the folder that names it) to the disk;
//   - opening, creating and following files the way each system allows (pipes, links,
//     permissions, unique names);
//   - colouring the console's text for the error report;
//   - the player's own folders, for an installed copy that cannot write beside itself.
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

// Called once between two frames: in a page it hands the browser its turn (it shows the frame
// and delivers input only then); on a desktop it returns at once.
void platform_give_turn();

// The status `main` returns, handed on: in a page, main's own return value is lost once the
// game has slept (the browser's turn resumes it later), so the page would take every end for
// Quit; the desktop halves return it unchanged.
int platform_exit_status(int status);

// Puts the file at `from` in place of `to`, replacing `to` if it exists, in one step: a reader
// sees either the old file or the new one. On failure `reason` gets the system's explanation.
bool platform_replace_file(const char* from, const char* to, std::string& reason);

// Flushes a file's written bytes to the disk: 0 on success, -1 with errno set otherwise.
int platform_sync_file(int fd);

// Opens a file for reading without ever waiting for a writer (a named pipe with nobody at the
// other end) and without handing it to child processes: a descriptor, or -1 with errno set.
int platform_open_for_reading(const char* path);

// Opens a log file for appending, creating it when missing (with the mode 0644 whatever the
// umask, where the system has modes). Only a regular file is opened: never through a symbolic
// link, never a named pipe or a device, and never waiting for a reader. A descriptor (`created`
// tells whether the file is new), or -1 with `reason` set.
int platform_open_for_appending(const char* path, std::string& reason, bool& created);

// The longest path the system's plain file calls take (Windows' MAX_PATH less its ending zero),
// or 0 when paths have no such limit.
size_t platform_path_limit();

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

// Gives the new file `fd` the permissions of `replaced` when that exists, else read and write
// for the player and read for others (0644), whatever the umask: 0, or the errno of the
// failure.
int platform_keep_permissions(int fd, const std::string& replaced);

// Flushes a folder's entries (a file just renamed into it) to the disk, where the system needs
// it; nothing is reported, since the file itself is already safe.
void platform_sync_folder(const std::string& folder);

// Signals that would end the game without a word: a closed standard output (SIGPIPE) and a
// file-size limit (SIGXFSZ) become failed writes, which are reported. Called first thing.
void platform_ignore_write_signals();

// A hang-up (a closed terminal, a desktop logging out) ends the game the way TERM does, through
// SDL's quit request, so the open settings menu's changes are kept. Called once SDL is up
// (only when SDL handles TERM); a hang-up the player ignores (nohup) stays
// ignored.
void platform_treat_hangup_as_quit();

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

// The player's own folder for one kind of the game's files, used when the game cannot write
// beside itself (an installed copy): settings follow the player (XDG_CONFIG_HOME, Windows'
// roaming application data), reports stay on the machine (XDG_STATE_HOME, Windows' local
// application data). It names the game's folder inside it, ends with a separator and is
// created when missing; "" when the system names no such place.
enum class PlayerFolder { settings, reports };
std::string platform_player_folder(PlayerFolder kind);
// The XDG rule of the Linux and browser halves (the browser's home is emscripten's): the folder
// named by $XDG_CONFIG_HOME or $XDG_STATE_HOME when absolute, else ~/.config or ~/.local/state,
// with "gumshade/" added and made as needed; "" when neither gives a place.
std::string xdg_player_folder(PlayerFolder kind);

} // namespace vask
