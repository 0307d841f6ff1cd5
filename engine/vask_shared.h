// vask_shared: the types and small helpers every module of the engine and the game needs.
//
//   - the integer and real aliases;
//   - the errors that end the program: a reported fatal one (`FatalError`), and the run-time
//     errors that end it with a message box (`RuntimeError`);
//   - echoing a value, a path or a message in a report without letting it steer a terminal or
//     split a log's line.
//
// It sits at the bottom: it includes no other module.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vask {

using i8 = int8_t;
using i16 = int16_t;
using i32 = int32_t;
using i64 = int64_t;
using u8 = uint8_t;
using u16 = uint16_t;
using u32 = uint32_t;
using u64 = uint64_t;
using f32 = float;
using f64 = double;

// ---------------------------------------------------------------------------------------------
// Run-time errors that nothing handles: they end the program through a message box with
// "Error: unhandled exception: <message> [<kind>]" and exit code 1 (see main).
// ---------------------------------------------------------------------------------------------

struct RuntimeError : std::runtime_error {
    const char* kind;
    RuntimeError(const char* error_kind, const std::string& message)
        : std::runtime_error(message), kind(error_kind) {}
};
struct ValueError : RuntimeError {
    explicit ValueError(const std::string& message) : RuntimeError("ValueError", message) {}
};

// A fatal error that has been reported already (log_error): it unwinds to the guard around the
// game's run (run_guarded), so that shutdown runs and the player's changed settings are kept,
// and the program then ends with -1. It is no std::exception, so that nothing on the way takes
// it for an unexpected error and reports it a second time.
struct FatalError {};

// The text of the unhandled-error box: "Error: unhandled exception: " + message + " [" + kind
// + "]\n", cut to at most 2000 characters.
std::string unhandled_error_text(const RuntimeError& error);

// ---------------------------------------------------------------------------------------------
// Values fit to echo in a report
// ---------------------------------------------------------------------------------------------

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

} // namespace vask
