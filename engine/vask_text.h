// vask_text: reading the game's text files (settings, animation descriptions): one rule for each
// of lines, white space, fields and whole numbers, so every file reads the same way.
#pragma once

#include "vask_shared.h"

#include <string_view>

namespace vask {

// The six characters isspace knows in the C locale, without its locale or its int argument.
bool is_space(char c);

// The text without white space at either end.
std::string_view trim(std::string_view text);

// Takes the next line off the front of `rest` (without its ending: CR LF, a lone CR or a lone
// LF); false once nothing is left. A final line without an ending is a line.
bool next_line(std::string_view& rest, std::string_view& line);

// Splits at single white-space characters, so two in a row leave an empty field between them;
// fields past `capacity` are dropped. Returns how many were filled (at least one: an empty line
// is one empty field).
int split_fields(std::string_view line, std::string_view* fields, int capacity);

// How a number field of a data file parsed.
enum class NumberStatus { ok, malformed, too_large };

// A decimal integer with an optional sign and nothing else around it, in 64 bits ("+-1" and
// "1 " are malformed).
NumberStatus parse_whole_number(std::string_view text, i64& value);
// A decimal number such as 0.5, -2 or 1e-3, by the same rule ("inf" and "nan" are malformed).
NumberStatus parse_decimal(std::string_view text, f64& value);

} // namespace vask
