// The number fields of the game's text files and the collection's percentage, as the page's
// build reads and writes them: emscripten's C++ library lacks the decimal from_chars and
// to_chars the desktop uses, and the page's own path must give the desktop's answers. Run under
// node by tools/web_test.sh; prints each failing case and exits 1.
#include "game.h"

#include <cstdio>

using namespace vask;

namespace {

struct DecimalCase {
    const char* text;
    NumberStatus status;
    f64 value;
};

// What the desktop's from_chars gives for each (the settings and animation files' rules).
const DecimalCase DECIMALS[] = {
    {"1.5", NumberStatus::ok, 1.5},
    {"-0.25", NumberStatus::ok, -0.25},
    {"+2", NumberStatus::ok, 2.0},
    {".5", NumberStatus::ok, 0.5},
    {"3.", NumberStatus::ok, 3.0},
    {"1e3", NumberStatus::ok, 1000.0},
    {"0.0833333", NumberStatus::ok, 0.0833333},
    {"1.000000000000000000000000000000000000000000000000000000000000000000000001", NumberStatus::ok,
     1.0},
    {"1e400", NumberStatus::too_large, 0.0},
    {"-1e400", NumberStatus::too_large, 0.0},
    {"", NumberStatus::malformed, 0.0},
    {"+", NumberStatus::malformed, 0.0},
    {"+-1", NumberStatus::malformed, 0.0},
    {"1.5x", NumberStatus::malformed, 0.0},
    {"1e", NumberStatus::malformed, 0.0},
    {"0x10", NumberStatus::malformed, 0.0},
    {"inf", NumberStatus::malformed, 0.0},
    {"nan", NumberStatus::malformed, 0.0},
    {" 1", NumberStatus::malformed, 0.0},
    {"1 ", NumberStatus::malformed, 0.0},
    {"1..2", NumberStatus::malformed, 0.0},
};

const char* status_name(NumberStatus status) {
    return status == NumberStatus::ok          ? "ok"
           : status == NumberStatus::too_large ? "too large"
                                               : "malformed";
}

} // namespace

int main() {
    int failures = 0;
    for (const DecimalCase& c : DECIMALS) {
        f64 value = 0.0;
        NumberStatus status = parse_decimal(c.text, value);
        bool right = status == c.status && (status != NumberStatus::ok || value == c.value);
        if (!right) {
            std::printf("FAIL parse_decimal(\"%s\"): %s %.17g, expected %s %.17g\n", c.text,
                        status_name(status), value, status_name(c.status), c.value);
            ++failures;
        }
    }
    // Every sixteenth of the collection, in the desktop's shortest form.
    const char* PERCENTS[] = {"0.0%",  "6.25%",  "12.5%", "18.75%", "25.0%", "31.25%",
                              "37.5%", "43.75%", "50.0%", "56.25%", "62.5%", "68.75%",
                              "75.0%", "81.25%", "87.5%", "93.75%", "100.0%"};
    for (i64 kinds = 0; kinds <= 16; ++kinds) {
        std::string text = completion_text(kinds);
        if (text != PERCENTS[kinds]) {
            std::printf("FAIL completion_text(%lld): \"%s\", expected \"%s\"\n", (long long)kinds,
                        text.c_str(), PERCENTS[kinds]);
            ++failures;
        }
    }
    std::printf("%s: %d failing cases\n", failures ? "FAIL numbers" : "numbers", failures);
    return failures ? 1 : 0;
}
