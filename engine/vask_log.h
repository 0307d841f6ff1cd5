// vask_log: the program's one way to report an error it cannot continue from.
//
// A report is "Error: <file>:<line> - <part> <part> ... " on standard output (with "Error: " in
// red on a terminal) and the same line appended to errors.txt beside the executable; then the
// program ends with exit code -1, through the guard around the game's run when there is one
// (a FatalError thrown to it), at once otherwise. `log_error` is a macro so that each use
// carries the call site where it is written.
//
// It sits above the files module (the report finds and appends to its own file through it) and
// below every module that reports.
#pragma once

#include "vask_files.h"

#include <initializer_list>
#include <string>
#include <string_view>

// "file.cpp:123": the file name without its directories, a colon and the line.

namespace vask {
std::string get_callsite(const char* file, int line);

// The message of a report: each part followed by one space.
std::string join_error_parts(std::initializer_list<std::string_view> parts);

// Writes the report, then throws FatalError while a guard waits for it (fatal_guards > 0) and
// exits with -1 otherwise (a tool or a test calling the engine directly, with nothing to unwind
// to).
[[noreturn]] void report_error(const std::string& callsite,
                               std::initializer_list<std::string_view> parts);

// How many guards around a run catch FatalError now (run_guarded holds one).
extern int fatal_guards;

// The same report for a problem the game carries on from (a settings file it cannot write):
// console and errors.txt, no exit.
void report_problem(const std::string& callsite, std::initializer_list<std::string_view> parts);

// Where reports are appended: base directory + "errors.txt" (or "errors.txt" when the base
// directory is unknown).
std::string error_file_path();

// Appends one line to a log file opened by platform_open_for_appending; false with the reason
// when the line could not be kept (a link, a pipe, a full disk, a size limit).
bool append_to_log(const std::string& path, std::string_view line, std::string& reason);

// An asset path that exists and is a regular file (find_file_path); otherwise a fatal "Couldn't
// find file" report, or "Couldn't open file" for a pipe, a device or the like in its place.
std::string check_file_path(std::string_view path);

// A modal box without caption and with one OK button: SDL's simple message box once SDL is
// bound, the system's own box before that where the platform has one (Windows), standard error
// otherwise (or when no box can be shown, as on a headless machine).
void show_message_box(const std::string& text);

#define log_error(...) report_error(get_callsite(__FILE__, __LINE__), {__VA_ARGS__})
#define log_problem(...) report_problem(get_callsite(__FILE__, __LINE__), {__VA_ARGS__})

} // namespace vask
