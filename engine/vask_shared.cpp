// vask_shared: the unhandled error's text and the escaping every report's values go through.
#include "vask_shared.h"

namespace vask {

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

std::string unhandled_error_text(const RuntimeError& error) {
    std::string text = std::string("Error: unhandled exception: ") + escape_controls(error.what()) +
                       " [" + error.kind + "]\n";
    // The cut is by bytes and can take the final newline with it; show_message_box adds one when
    // it prints to standard error.
    if (text.size() > 2000) text.resize(2000);
    return text;
}

} // namespace vask
