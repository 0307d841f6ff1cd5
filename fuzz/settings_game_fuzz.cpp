// Any bytes as a settings file, end to end: the game is up on the headless drivers, the text is
// loaded and applied, and the settings menu runs and draws frames with the pointer and the keys
// on its widgets. Then every value is pushed to the edges of the 64-bit range (a value reaching
// the widgets some other way than the file) and the menu runs again. Overflow, an out-of-range
// conversion or a table read outside its bounds ends the run through the sanitizers.
#include "game.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

using namespace vask;

namespace {

namespace fs = std::filesystem;

// The frame clock in milliseconds, stepped by the fuzzer (run_frame reads it through SDL's
// performance counter; nothing waits on it).
u64 fuzz_clock = 0;
Uint64 fuzz_counter() {
    return fuzz_clock;
}
Uint64 fuzz_counter_frequency() {
    return 1000;
}

i32 mouse_x = 0, mouse_y = 0;
bool mouse_left = false;
Uint8 keys[SDL_NUM_SCANCODES];

Uint32 fuzz_mouse_state(int* x, int* y) {
    Vec2i at = canvas_to_window(game.render, mouse_x, mouse_y);
    if (x) *x = at.x;
    if (y) *y = at.y;
    return mouse_left ? SDL_BUTTON_LMASK : 0;
}

const Uint8* fuzz_keyboard_state(int* count) {
    if (count) *count = SDL_NUM_SCANCODES;
    return keys;
}

// A private folder whose assets/ links to each shipped file, so the settings file and errors.txt
// the game writes never land among the sources.
void make_private_assets() {
    char name[] = "/tmp/gumshade-fuzz-XXXXXX";
    fs::path root = mkdtemp(name);
    static fs::path made;
    made = root;
    // libFuzzer ends through exit() once its time or corpus is done: the folder goes with it.
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(made, ignored);
    });
    for (const char* sub : {"assets", "assets/audio"}) {
        fs::create_directories(root / sub);
        for (const auto& entry : fs::directory_iterator(
                 fs::path(ASSETS_DIR) / fs::path(sub).lexically_relative("assets"))) {
            if (entry.is_regular_file() && entry.path().filename() != "settings.qarn")
                fs::create_symlink(entry.path(), root / sub / entry.path().filename());
        }
    }
    set_base_path(root.string() + "/");
}

void frame(u64 mix) {
    mouse_x = i32(mix % 480);
    mouse_y = i32((mix >> 9) % 272);
    mouse_left = (mix >> 20) & 1;
    std::memset(keys, 0, sizeof keys);
    static constexpr SDL_Scancode NAVIGATION[] = {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT,
                                                  SDL_SCANCODE_UP, SDL_SCANCODE_DOWN,
                                                  SDL_SCANCODE_RETURN};
    keys[NAVIGATION[(mix >> 24) % 5]] = 1;
    game.dt = 1.0 / 60.0;
    fuzz_clock += 16;
    run_frame();
    // Leaving the scene would write the file and fade elsewhere: stay on the page.
    game.state.scene = SCENE_SETTINGS;
    game.state.next_scene = SCENE_SETTINGS;
    game.state.phase = PHASE_IDLE;
    game.settings_pages.scene = SETTINGS_PAGE_SETTINGS;
    game.settings_pages.next_scene = SETTINGS_PAGE_SETTINGS;
    game.settings_pages.phase = PHASE_IDLE;
    game.settings.rebind_target = nullptr;
}

void check_widget_ranges(const char* when) {
    for (int id = 0; id < SETTING_COUNT; ++id) {
        const Setting& s = game.settings.entries[id];
        bool in_range = true;
        if (s.kind == SETTING_KIND_CHECKBOX) in_range = s.value == 0 || s.value == 1;
        if (s.kind == SETTING_KIND_SLIDER) in_range = s.value >= 0 && s.value <= 100;
        if (s.kind == SETTING_KIND_MULTICHOICE && !s.choices[0].empty())
            in_range = s.value >= 0 && s.value <= s.max_choice;
        if (!in_range) {
            std::fprintf(stderr, "%s: %s = %lld outside its widget\n", when, SETTING_TABLE[id].key,
                         static_cast<long long>(s.value));
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (bind_sdl() != 0) std::abort();
    make_private_assets();
    sdl.SDL_GetPerformanceCounter = fuzz_counter;
    sdl.SDL_GetPerformanceFrequency = fuzz_counter_frequency;
    bring_up_game();
    sdl.SDL_GetMouseState = fuzz_mouse_state;
    sdl.SDL_GetKeyboardState = fuzz_keyboard_state;
    game.state.scene = SCENE_SETTINGS;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    u64 mix = 0x9E3779B97F4A7C15ull;
    for (size_t i = 0; i < size; ++i) mix = (mix ^ data[i]) * 0x100000001B3ull;

    Settings& settings = game.settings;
    build_settings_defaults(settings, 60, game.render.fullscreen_scale);
    settings.control_cache.clear();
    load_settings_text(settings, text);
    check_widget_ranges("after loading");
    try {
        apply_all(settings);
        update_bindings(game.controls, settings.control_cache, settings.file_path);
    } catch (const RuntimeError&) {
        // An unknown binding name ends the game with its message box: a reported outcome.
        return 0;
    }
    for (int f = 0; f < 3; ++f) frame(mix >> (f * 3));

    // The edges of the range, as no file can deliver them any more.
    static constexpr i64 EDGES[] = {INT64_MIN, INT64_MIN + 1, -1, 2, 101, INT64_MAX - 1, INT64_MAX};
    for (int id = 0; id < SETTING_COUNT; ++id) {
        if (id == SETTING_REBIND_CONTROLS) continue;
        settings.entries[id].value = EDGES[(mix >> ((id * 5) % 60)) % std::size(EDGES)];
    }
    for (int f = 0; f < 3; ++f) frame(mix >> (f * 7 + 1));
    return 0;
}
