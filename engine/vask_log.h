// vask_log: the program's one way to report an error it cannot continue from.
//
// A report is "Error: <file>:<line> - <part> <part> ... " on standard output (with "Error: " in
// red on a terminal) and the same line appended to errors.txt beside the executable; then the
// program ends with exit code -1. `log_error` is a macro so that each use carries the call
// site where it is written.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// "file.cpp:123": the file name without its directories, a colon and the line.

namespace vask {
std::string get_callsite(const char* file, int line);

// The message of a report: each part followed by one space.
std::string join_error_parts(std::initializer_list<std::string_view> parts);

// A value taken from a file or the system, fit to echo in a report: in double quotes, control
// characters (and bytes that are not UTF-8) written as \xNN, a quote or backslash escaped, cut
// to VALUE_ECHO_LIMIT characters with "..." when longer.
inline constexpr size_t VALUE_ECHO_LIMIT = 80;
std::string quote_value(std::string_view value);

// A path fit to echo in a report: control characters escaped as escape_controls does, and a
// path longer than PATH_ECHO_LIMIT characters (a folder variable of thousands) cut to its
// beginning and its end around "...".
inline constexpr size_t PATH_ECHO_LIMIT = 160;
std::string shown_path(std::string_view path);

// Control characters and stray bytes written as \xNN, everything else unchanged: the last guard
// before a message reaches a terminal or errors.txt.
std::string escape_controls(std::string_view text);

// Writes the report and exits with -1.
[[noreturn]] void report_error(const std::string& callsite,
                               std::initializer_list<std::string_view> parts);

// The same report for a problem the game carries on from (a settings file it cannot write):
// console and errors.txt, no exit.
void report_problem(const std::string& callsite, std::initializer_list<std::string_view> parts);

// Where reports are appended: base directory + "errors.txt" (or "errors.txt" when the base
// directory is unknown).
std::string error_file_path();

// Appends one line to a log file opened by platform_open_for_appending; false with the reason
// when the line could not be kept (a link, a pipe, a full disk, a size limit).
bool append_to_log(const std::string& path, std::string_view line, std::string& reason);

#define log_error(...) report_error(get_callsite(__FILE__, __LINE__), {__VA_ARGS__})
#define log_problem(...) report_problem(get_callsite(__FILE__, __LINE__), {__VA_ARGS__})

} // namespace vask
