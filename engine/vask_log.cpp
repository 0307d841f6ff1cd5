// vask_log: fatal error reports on the console and in errors.txt.
#include "vask_log.h"

#include "vask_platform.h"
#include "vask_shared.h"

#include <cstdio>
#include <cstdlib>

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
    return base_path() + "errors.txt";
}

void report_problem(const std::string& callsite, std::initializer_list<std::string_view> parts) {
    std::string message = join_error_parts(parts);
    bool colour = platform_console_colour_begin();
    if (colour) platform_console_colour(ConsoleColour::red);
    std::fputs("Error: ", stdout);
    if (colour) platform_console_colour(ConsoleColour::white);
    std::fputs(callsite.c_str(), stdout);
    std::fputs(" - ", stdout);
    std::fputs(message.c_str(), stdout);
    if (colour) platform_console_colour_restore();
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
