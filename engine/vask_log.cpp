// vask_log: error reports on the console and in errors.txt, the fatal asset lookup and the
// message box of an unhandled error.
#include "vask_log.h"

#include "vask_platform.h"
#include "vask_sdl.h"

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

int fatal_guards = 0;

void report_error(const std::string& callsite, std::initializer_list<std::string_view> parts) {
    report_problem(callsite, parts);
    if (fatal_guards > 0) throw FatalError{};
    std::exit(-1);
}

std::string check_file_path(std::string_view path) {
    std::string found;
    if (find_file_path(path, found)) return found;
    if (!found.empty()) log_error("Couldn't open file", found, ": not a regular file");
    std::string relative(path);
    if (std::string why = path_length_problem(base_path() + relative); !why.empty())
        log_error("Couldn't find file", relative, ":", why);
    log_error("Couldn't find file", relative);
}

void show_message_box(const std::string& text) {
    if (sdl.SDL_ShowSimpleMessageBox) {
        if (sdl.SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "", text.c_str(), nullptr) == 0)
            return;
    } else if (platform_show_system_box(text.c_str())) {
        return;
    }
    std::fputs(text.c_str(), stderr);
    if (text.empty() || text.back() != '\n') std::fputc('\n', stderr);
}

} // namespace vask
