// vask_files: the game's paths and whole files.
//
//   - the executable's folder (`base_path`) and where an asset lies (`find_file_path`);
//   - what may be written where, and why a write failed, in words a player can act on;
//   - reading a whole text file, bounded and never blocking, and replacing one atomically.
//
// Nothing here reports: every failure comes back as a reason, so the error report itself
// (vask_log) can use these functions to find and write its own file.
#pragma once

#include "vask_shared.h"

#include <string>
#include <string_view>

namespace vask {

// The executable's directory with a trailing separator, or "" when SDL cannot tell. Asked once.
const std::string& base_path();

// Makes base_path() answer `path` (with its trailing separator) instead: the test programs give
// each process a folder of its own, so settings files and error logs never collide.
void set_base_path(const std::string& path);

// Where an asset lies: base directory + path first, then path relative to the working directory.
// `found` gets the first of them that exists ("" when neither does). False when there is none,
// or when what is there is not a regular file: the libraries open an asset with a blocking read,
// and a named pipe or a device in its place would hold start-up for ever or feed it without end.
bool find_file_path(std::string_view path, std::string& found);

// True when path names an existing entry that is not a directory (the file is not opened).
bool file_exists(const std::string& path);

// True when the game may create files in `folder` ("" is the working directory).
bool folder_writable(const std::string& folder);

// Why a path is too long for the system's file calls (Windows' 259 characters), or "" when it
// is not.
std::string path_length_problem(const std::string& path);

// The system's explanation of `error` (an errno) for a file the game tried to create; for a
// missing folder, why that folder could not be made instead of "No such file or directory".
std::string file_error_reason(const std::string& file, int error);

// The largest text file the game reads (its own data files are a few kilobytes).
inline constexpr size_t TEXT_FILE_LIMIT = 4 * 1024 * 1024;

// Reads a whole regular file of at most TEXT_FILE_LIMIT bytes; false when it cannot be opened or
// read, is not a regular file (a pipe, a device, a folder) or is larger, with the reason in
// `reason`. It never waits for a writer and never reads without end. A UTF-8 byte-order mark at
// the start is dropped: every file read this way is text.
bool read_whole_file(const std::string& path, std::string& out, std::string& reason);

// Reads a whole file; false when it cannot be opened or read.
bool read_whole_file(const std::string& path, std::string& out);

// Replaces a file atomically: the text goes to a new temporary file of a unique name in the same
// folder, which is flushed to disk and then renamed over the target, and the folder is flushed
// too, so a crash or a full disk never leaves half a file. A symbolic link is written through:
// the file it names is replaced and the link stays. On failure `reason` receives the system's
// explanation and the old file is untouched.
bool write_file_atomically(const std::string& path, std::string_view text, std::string& reason);

// The steps of write_file_atomically, in order, as passed to `file_write_step_hook`.
enum FileWriteStep : u8 {
    FILE_WRITE_OPENED = 0,
    FILE_WRITE_WROTE = 1, // after each write call
    FILE_WRITE_SYNCED = 2,
    FILE_WRITE_CLOSED = 3,
    FILE_WRITE_RENAMED = 4,
    FILE_WRITE_FOLDER_SYNCED = 5,
};

// Null in the game. The kill test sets it to end the process after a chosen system call.
extern void (*file_write_step_hook)(FileWriteStep step);

// Null in the game. Called by read_whole_file once the open file's size has been checked and
// before its bytes are read, with the file's path: a test changes the file there, as another
// program might while the game reads it.
extern void (*file_read_checked_hook)(const std::string& path);

} // namespace vask
