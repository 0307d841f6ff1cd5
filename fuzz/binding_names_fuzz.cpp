// Any text as a key or button name: parsing answers yes or no without crashing, and a name that
// parses writes back as an identifier that parses to the same value.
#include "vask_controls.h"

#include <cstdlib>
#include <string>

using namespace vask;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    u32 scancode = 0;
    if (parse_scancode(text, scancode)) {
        u32 again = 0;
        if (!parse_scancode(scancode_name(scancode), again) || again != scancode) std::abort();
    }
    i32 button = 0;
    if (parse_button(text, button)) {
        i32 again = 0;
        if (!parse_button(button_name(button), again) || again != button) std::abort();
    }
    return 0;
}
