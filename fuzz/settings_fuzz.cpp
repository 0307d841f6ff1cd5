// Any bytes as a settings file: reading never fails, leaves every value inside its widget (and
// so every table index in range), and what is written back reads again to the same values.
#include "vask_settings.h"

#include <cstdlib>

using namespace vask;

static Settings settings;
static Settings again;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (Settings* s : {&settings, &again}) {
        s->control_cache.clear();
        build_settings_defaults(*s, 144, 3);
    }
    std::string_view text(reinterpret_cast<const char*>(data), size);
    load_settings_text(settings, text);
    for (const Setting& s : settings.entries) {
        if (s.kind == SETTING_KIND_CHECKBOX && s.value != 0 && s.value != 1) std::abort();
        if (s.kind == SETTING_KIND_SLIDER && (s.value < 0 || s.value > 100)) std::abort();
        if (s.kind == SETTING_KIND_MULTICHOICE && (s.value < 0 || s.value > s.max_choice))
            std::abort();
    }
    i64 fps = settings.entries[SETTING_TARGET_FPS].value;
    i64 scale = settings.entries[SETTING_WINDOW_SCALE].value;
    if (fps < 0 || fps >= REFRESH_RATE_COUNT || scale < 0 || scale > 2) std::abort();
    std::string written = settings_text(settings);
    load_settings_text(again, written);
    for (int i = 0; i < SETTING_COUNT; ++i) {
        bool stored = SETTING_TABLE[i].key[0] != 'r' || SETTING_TABLE[i].key[1] != '_';
        if (i == SETTING_REBIND_CONTROLS) stored = false;
        if (stored && again.entries[i].value != settings.entries[i].value) std::abort();
    }
    if (again.control_cache.size() > settings.control_cache.size()) std::abort();
    return 0;
}
