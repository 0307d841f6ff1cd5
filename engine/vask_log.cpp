// vask_log: fatal error reports on the console and in errors.txt.
#include "vask_log.h"

#include "vask_platform.h"
#include "vask_shared.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace vask {

std::string get_callsite(const char* file, int line) {
    std::string_view name(file);
    size_t slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    return std::string(name) + ":" + std::to_string(line);
}

std::string join_error_parts(std::initializer_list<std::string_view> parts) {
    std::string message;
    for (std::string_view part : parts) {
        message += part;
        message += ' ';
    }
    return message;
}

namespace {

// Length of the valid UTF-8 sequence at text[i] that is not a C1 control (those steer a
// terminal as surely as ESC does), or 0.
size_t printable_sequence(std::string_view text, size_t i) {
    unsigned char c = text[i];
    if (c >= 0x20 && c < 0x7f) return 1;
    size_t length = c >= 0xf0 && c < 0xf5 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
    if (c >= 0xf5 || length == 0 || i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return 0;
    }
    if (length == 2 && c == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0) return 0;
    return length;
}

void append_hex(std::string& out, unsigned char c) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    out += "\\x";
    out += DIGITS[c >> 4];
    out += DIGITS[c & 15];
}

} // namespace

std::string escape_controls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t length = printable_sequence(text, i);
        if (length == 0) {
            append_hex(out, static_cast<unsigned char>(text[i++]));
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

std::string quote_value(std::string_view value) {
    std::string out = "\"";
    size_t shown = 0;
    size_t i = 0;
    while (i < value.size() && shown < VALUE_ECHO_LIMIT) {
        size_t length = printable_sequence(value, i);
        if (length == 0) {
            append_hex(out, static_cast<unsigned char>(value[i++]));
        } else {
            if (value[i] == '"' || value[i] == '\\') out += '\\';
            out.append(value.substr(i, length));
            i += length;
        }
        ++shown;
    }
    out += '"';
    if (i < value.size()) out += "...";
    return out;
}

std::string shown_path(std::string_view path) {
    if (path.size() <= PATH_ECHO_LIMIT) return escape_controls(path);
    // Both ends: where the path starts (which variable or folder) and the file it names.
    size_t tail = PATH_ECHO_LIMIT / 2;
    size_t head = PATH_ECHO_LIMIT - tail - 3;
    // Never cut inside a UTF-8 sequence.
    while (head > 0 && (static_cast<unsigned char>(path[head]) & 0xc0) == 0x80) --head;
    size_t from = path.size() - tail;
    while (from < path.size() && (static_cast<unsigned char>(path[from]) & 0xc0) == 0x80) ++from;
    return escape_controls(path.substr(0, head)) + "..." + escape_controls(path.substr(from));
}

std::string error_file_path() {
    // An installed copy cannot write beside itself: its reports go to the player's state folder.
    const std::string& base = base_path();
    if (!folder_writable(base)) {
        std::string folder = platform_player_folder(PlayerFolder::reports);
        if (!folder.empty()) return folder + "errors.txt";
    }
    return base + "errors.txt";
}

void report_problem(const std::string& callsite, std::initializer_list<std::string_view> parts) {
    // Nothing read from outside may steer the terminal or split the log's line.
    std::string message = escape_controls(join_error_parts(parts));
    bool colour = platform_console_colour_begin();
    if (colour) platform_console_colour(ConsoleColour::red);
    std::fputs("Error: ", stdout);
    if (colour) platform_console_colour(ConsoleColour::white);
    std::fputs(callsite.c_str(), stdout);
    std::fputs(" - ", stdout);
    std::fwrite(message.data(), 1, message.size(), stdout);
    if (colour) platform_console_colour_restore();
    std::fputs("\n", stdout);
    std::fflush(stdout);

    // Appending keeps the older reports safe even if this write is cut short.
    std::string line = "Error: " + callsite + " - " + message + "\n";
    std::string path = error_file_path();
    std::string reason;
    if (!append_to_log(path, line, reason)) {
        std::string note = "The report could not be kept in " + shown_path(path) + " : " +
                           escape_controls(reason) + "\n";
        std::fputs(note.c_str(), stderr);
        std::fflush(stderr);
    }
}

bool append_to_log(const std::string& path, std::string_view line, std::string& reason) {
    bool created = false;
    int fd = platform_open_for_appending(path.c_str(), reason, created);
    if (fd < 0) {
        int error = errno;
        if (error == ENOENT || error == ENOTDIR) reason = file_error_reason(path, error);
        return false;
    }
    size_t written = 0;
    while (written < line.size()) {
        // A full disk or a file-size limit (SIGXFSZ is ignored) ends in a failed write.
        ssize_t n = write(fd, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            reason = n < 0 ? std::strerror(errno) : std::strerror(EIO);
            close(fd);
            // A log made for this report and left empty would only mislead.
            if (created && written == 0) unlink(path.c_str());
            return false;
        }
        written += size_t(n);
    }
    if (close(fd) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

void report_error(const std::string& callsite, std::initializer_list<std::string_view> parts) {
    report_problem(callsite, parts);
    std::exit(-1);
}

} // namespace vask
