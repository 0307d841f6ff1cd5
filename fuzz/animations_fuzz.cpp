// Any bytes as animation definitions: the parser answers true or false, never crashes, never
// reads out of bounds, and a successful parse completes every entry.
#include "vask_render.h"

#include <cmath>
#include <cstdlib>

using namespace vask;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AnimationTable table;
    AnimationParseError error{};
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (parse_animations(text, table, error)) {
        for (const auto& [name, info] : table) {
            if (info.count == 0 || info.last != u16(info.first + info.count - 1)) std::abort();
            // A zero duration is completed to the default rate; whatever was read stays finite.
            if (info.duration == 0 || !std::isfinite(info.duration)) std::abort();
        }
    } else if (error.line < 1 || error.message.empty()) {
        std::abort();
    }
    return 0;
}
