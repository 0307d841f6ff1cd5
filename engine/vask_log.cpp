// vask_log: fatal error reports on the console and in errors.txt.
#include "vask_log.h"

#include "vask_shared.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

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
        std::string folder = user_folder("XDG_STATE_HOME", ".local/state");
        if (!folder.empty()) return folder + "errors.txt";
    }
    return base + "errors.txt";
}

void report_problem(const std::string& callsite, std::initializer_list<std::string_view> parts) {
    std::string message = join_error_parts(parts);
    // Colours only for a person at a terminal; a log file or a test reads plain text.
    bool colour = isatty(STDOUT_FILENO);
    std::fputs(colour ? "\x1b[31mError: \x1b[37m" : "Error: ", stdout);
    std::fputs(callsite.c_str(), stdout);
    std::fputs(" - ", stdout);
    std::fputs(message.c_str(), stdout);
    if (colour) std::fputs("\x1b[39m", stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);

    // Appending keeps the older reports safe even if this write is cut short.
    std::string line = "Error: " + callsite + " - " + message + "\n";
    if (FILE* file = std::fopen(error_file_path().c_str(), "ab")) {
        std::fwrite(line.data(), 1, line.size(), file);
        std::fclose(file);
    }
}

void report_error(const std::string& callsite, std::initializer_list<std::string_view> parts) {
    report_problem(callsite, parts);
    std::exit(-1);
}
