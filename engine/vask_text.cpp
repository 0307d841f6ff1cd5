// vask_text: lines, white space, fields and numbers of the game's text files, one rule each.
#include "vask_text.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <type_traits>

namespace vask {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    return text;
}

bool next_line(std::string_view& rest, std::string_view& line) {
    if (rest.empty()) return false;
    size_t end = 0;
    while (end < rest.size() && rest[end] != '\n' && rest[end] != '\r') ++end;
    line = rest.substr(0, end);
    if (end < rest.size()) {
        // CR LF is one line ending, not two.
        if (rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n') ++end;
        ++end;
    }
    rest.remove_prefix(end);
    return true;
}

int split_fields(std::string_view line, std::string_view* fields, int capacity) {
    int count = 0;
    size_t start = 0;
    for (size_t i = 0; i <= line.size() && count < capacity; ++i) {
        if (i == line.size() || is_space(line[i])) {
            fields[count++] = line.substr(start, i - start);
            start = i + 1;
        }
    }
    return count;
}

namespace {

// One rule for every number field: an optional sign, then what from_chars reads, and nothing
// after it.
template <typename Number, typename... Format>
NumberStatus parse_number(std::string_view text, Number& value, Format... format) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') {
        ++begin;
        // from_chars would take the "-" of "+-1" as the sign.
        if (begin != end && *begin == '-') return NumberStatus::malformed;
    }
    if (begin == end) return NumberStatus::malformed;
#ifndef __cpp_lib_to_chars
    // The page's C++ library (emscripten's libc++) reads only whole numbers with from_chars;
    // strtod reads the rest, held to the same rules: the whole field, and a result in range.
    if constexpr (std::is_floating_point_v<Number>) {
        std::string copy(begin, end);
        char* stop = nullptr;
        errno = 0;
        value = Number(std::strtod(copy.c_str(), &stop));
        if (errno == ERANGE) return NumberStatus::too_large;
        if (stop != copy.c_str() + copy.size()) return NumberStatus::malformed;
        return NumberStatus::ok;
    } else
#endif
    {
        auto [stop, error] = std::from_chars(begin, end, value, format...);
        if (error == std::errc::result_out_of_range) return NumberStatus::too_large;
        if (error != std::errc() || stop != end) return NumberStatus::malformed;
        return NumberStatus::ok;
    }
}

} // namespace

NumberStatus parse_whole_number(std::string_view text, i64& value) {
    return parse_number(text, value);
}

NumberStatus parse_decimal(std::string_view text, f64& value) {
    // The character check keeps out what from_chars would also accept but no one writes as a
    // number in a data file: "inf", "nan".
    for (char c : text) {
        bool allowed =
            (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E';
        if (!allowed) return NumberStatus::malformed;
    }
    return parse_number(text, value, std::chars_format::general);
}

} // namespace vask
