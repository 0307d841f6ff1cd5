// vask_settings: the settings record, its file, and the callbacks that make each value take
// effect on the window, the renderer, the input state and the mixer.
#include "vask_settings.h"

#include "vask_log.h"
#include "vask_platform.h"
#include "vask_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sys/stat.h>

namespace vask {

namespace {

constexpr i64 DEFAULT_FPS_FALLBACK = 1; // 60 FPS when the display's rate is not in the table
constexpr int WINDOW_SCALE_CHOICES = 7; // 1x to 7x; the eighth label slot stays empty
constexpr i64 WINDOW_SCALES[WINDOW_SCALE_CHOICES] = {1, 2, 3, 4, 5, 6, 7};
constexpr const char* STYLE_LABELS[SETTING_CHOICE_COUNT] = {
    "Auto", "keyboard", "ps4", "ps5", "xbox360", "xbox1", "switch", "misc"};

constexpr SettingChoices NO_CHOICES{};
constexpr SettingChoices STYLE_CHOICES{STYLE_LABELS, nullptr, SETTING_CHOICE_COUNT, nullptr};
constexpr SettingChoices SCALE_CHOICES{nullptr, WINDOW_SCALES, WINDOW_SCALE_CHOICES, "x scale"};
constexpr SettingChoices RATE_CHOICES{nullptr, REFRESH_RATES, REFRESH_RATE_COUNT, " FPS"};

} // namespace

// The frame rate's default is the display's own rate (build_settings_defaults), and a reset
// leaves it to apply_all, which vertical sync, on again after a reset, brings back to it.
const SettingRow SETTING_TABLE[SETTING_COUNT] = {
    {"button_style", SETTING_KIND_MULTICHOICE, 0, STYLE_CHOICES, apply_button_style,
     RESET_TO_DEFAULT},
    {"analog_deadzone", SETTING_KIND_SLIDER, 20, NO_CHOICES, apply_deadzone, RESET_TO_DEFAULT},
    {"rebind_controls", SETTING_KIND_BUTTON, 0, NO_CHOICES, go_to_controls, RESET_LEAVES},
    {"r_display", SETTING_KIND_CHECKBOX, 0, NO_CHOICES, nullptr, RESET_LEAVES},
    {"fullscreen", SETTING_KIND_CHECKBOX, 0, NO_CHOICES, apply_fullscreen, RESET_TO_DEFAULT},
    {"window_scale", SETTING_KIND_MULTICHOICE, 1, SCALE_CHOICES, apply_window_scale,
     RESET_TO_DEFAULT},
    {"target_fps", SETTING_KIND_MULTICHOICE, DEFAULT_FPS_FALLBACK, RATE_CHOICES, apply_target_fps,
     RESET_LEAVES},
    {"vsync", SETTING_KIND_CHECKBOX, 1, NO_CHOICES, apply_vsync, RESET_TO_DEFAULT},
    {"r_sound", SETTING_KIND_CHECKBOX, 0, NO_CHOICES, nullptr, RESET_LEAVES},
    {"music_volume", SETTING_KIND_SLIDER, 60, NO_CHOICES, apply_music_volume, RESET_TO_DEFAULT},
    {"sfx_volume", SETTING_KIND_SLIDER, 60, NO_CHOICES, apply_sfx_volume, RESET_TO_DEFAULT},
    {"r_access", SETTING_KIND_CHECKBOX, 0, NO_CHOICES, nullptr, RESET_LEAVES},
    {"toggle_holds", SETTING_KIND_CHECKBOX, 0, NO_CHOICES, nullptr, RESET_TO_DEFAULT},
    {"calmer_sleepers", SETTING_KIND_SLIDER, 100, NO_CHOICES, apply_calmer_sleepers,
     RESET_TO_DEFAULT},
    {"reduce_flashing", SETTING_KIND_CHECKBOX, 0, NO_CHOICES, nullptr, RESET_TO_DEFAULT},
};

namespace {

constexpr const char* SETTINGS_FOLDER = "assets";
constexpr const char* SETTINGS_FILE_NAME = "settings.qarn";
constexpr const char* SETTINGS_RELATIVE_PATH = "assets/settings.qarn";
i64& value_of(Settings& settings, SettingId id) {
    return settings.entries[id].value;
}

// Labels made by the same rule everywhere, so a table entry alone gives a setting its choices.
std::string choice_label(const SettingChoices& choices, int index) {
    if (choices.words) return choices.words[index];
    return std::to_string(choices.numbers[index]) + choices.unit;
}

void fill_defaults(Settings& settings) {
    for (int id = 0; id < SETTING_COUNT; ++id) {
        const SettingRow& row = SETTING_TABLE[id];
        Setting& setting = settings.entries[id];
        setting.kind = row.kind;
        setting.value = row.default_value;
        setting.apply = row.apply;
        for (int i = 0; i < row.choices.count; ++i)
            setting.choices[i] = choice_label(row.choices, i);
    }
}

// Only the rates the display can show, and only the scales that fit its height.
void prune_choices(Settings& settings, i64 refresh_rate, i64 fullscreen_scale) {
    for (int i = 0; i < REFRESH_RATE_COUNT; ++i) {
        if (refresh_rate < REFRESH_RATES[i])
            settings.entries[SETTING_TARGET_FPS].choices[i].clear();
    }
    for (int i = 0; i < SETTING_CHOICE_COUNT; ++i) {
        if (fullscreen_scale <= i) settings.entries[SETTING_WINDOW_SCALE].choices[i].clear();
    }
    for (Setting& setting : settings.entries) {
        setting.max_choice = 0;
        if (setting.choices[0].empty()) continue;
        for (int i = 0; i < SETTING_CHOICE_COUNT; ++i) {
            if (!setting.choices[i].empty()) setting.max_choice = i;
        }
    }
}

// A signed decimal integer filling the whole token; anything else (empty, junk, out of the
// 64-bit range) reads as 0.
i64 parse_value(std::string_view token) {
    i64 value = 0;
    return parse_whole_number(token, value) == NumberStatus::ok ? value : 0;
}

constexpr int TOKEN_CAPACITY = 4;

// A hand-edited value is brought inside what its widget can show and what the menu offers on
// this desktop, so nothing later meets a number it was not built for.
i64 clamp_to_widget(const Setting& setting, i64 value) {
    switch (setting.kind) {
    case SETTING_KIND_CHECKBOX: return std::clamp<i64>(value, 0, 1);
    case SETTING_KIND_SLIDER: return std::clamp<i64>(value, 0, 100);
    case SETTING_KIND_MULTICHOICE:
        // A display with no usable rate offers no frame-rate label: the table still bounds it.
        if (setting.choices[0].empty()) return std::clamp<i64>(value, 0, REFRESH_RATE_COUNT - 1);
        return std::clamp<i64>(value, 0, setting.max_choice);
    case SETTING_KIND_BUTTON: return 0;
    }
    return 0;
}

// The display choices some display offers (seven scales, seven rates), saved on one that offers
// more than this one: kept for the player instead of clamped for good. Anything beyond the
// tables was never a choice and is clamped as any hand-edited value is.
bool follows_the_player(SettingId id, i64 value) {
    if (id == SETTING_WINDOW_SCALE) return value >= 0 && value < WINDOW_SCALE_CHOICES;
    if (id == SETTING_TARGET_FPS) return value >= 0 && value < REFRESH_RATE_COUNT;
    return false;
}

void load_line(Settings& settings, std::string_view raw) {
    if (raw.empty() || raw.front() == '#') return;
    std::string_view line = trim(raw);
    std::string_view tokens[TOKEN_CAPACITY];
    int count = split_fields(line, tokens, TOKEN_CAPACITY);
    if (line.substr(0, 4) == "bind") {
        if (count >= 4) {
            settings.control_cache.push_back(
                {std::string(tokens[1]), std::string(tokens[2]), std::string(tokens[3])});
        }
        return;
    }
    if (count < 2) return;
    for (int id = 0; id < SETTING_COUNT; ++id) {
        if (tokens[0] != SETTING_TABLE[id].key) continue;
        i64 value = parse_value(tokens[1]);
        i64 shown = clamp_to_widget(settings.entries[id], value);
        if (id == SETTING_CALMER_SLEEPERS) shown = std::max(shown, CALMER_SLEEPERS_MIN);
        settings.entries[id].value = shown;
        settings.kept[id] = {};
        if (follows_the_player(SettingId(id), value) && value != shown)
            settings.kept[id] = {true, value, shown};
        return;
    }
}

i64 desktop_refresh_rate() {
    SDL_DisplayMode mode{};
    if (sdl.SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
    return mode.refresh_rate;
}

// ---------------------------------------------------------------------------------------------
// Shared pieces of the callbacks
// ---------------------------------------------------------------------------------------------

struct MousePosition {
    i32 x, y;
};

MousePosition mouse_at_start(const Settings& settings) {
    return {settings.input->mouse[0], settings.input->mouse[1]};
}

// A mouse on the canvas edge (0 on either axis) is left where it is.
void warp_to(Settings& settings, MousePosition m) {
    if (m.x != 0 && m.y != 0) set_mouse_position(*settings.render, m.x, m.y);
}

void apply_scale_choice(Settings& settings, MousePosition m) {
    RenderContext& render = *settings.render;
    set_window_scale(render, window_scale_for(render, value_of(settings, SETTING_WINDOW_SCALE)));
    warp_to(settings, m);
}

void set_vsync(Settings& settings, i64 value) {
    set_render_vsync(*settings.render, value != 0);
    // Some renderers rebuild their window buffers for it.
    redraw_next_frame(*settings.render);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The file
// ---------------------------------------------------------------------------------------------

static bool is_folder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string settings_file_beside() {
    // The file lives with the assets: beside the executable, or in the working directory when
    // that is the only place the assets were found.
    const std::string& base = base_path();
    std::string path = base + SETTINGS_RELATIVE_PATH;
    if (!base.empty() && !file_exists(path) &&
        (file_exists(SETTINGS_RELATIVE_PATH) ||
         (!is_folder(base + SETTINGS_FOLDER) && is_folder(SETTINGS_FOLDER))))
        path = SETTINGS_RELATIVE_PATH;
    return path;
}

std::string settings_file_path() {
    std::string path = settings_file_beside();
    std::string folder = path.substr(0, path.find_last_of("/\\") + 1);
    // An installed copy cannot keep it there; the player's own folder holds it instead, and it
    // is read back from there at the next start.
    if (!folder_writable(folder)) {
        std::string user = platform_player_folder(PlayerFolder::settings);
        if (!user.empty()) return user + SETTINGS_FILE_NAME;
    }
    return path;
}

bool carry_over_settings(Settings& settings, std::string& load_from) {
    load_from = settings.file_path;
    std::string beside = settings_file_beside();
    if (beside == settings.file_path || file_exists(settings.file_path) || !file_exists(beside))
        return false;
    std::string text;
    std::string reason;
    // One that cannot be read is left to whoever owns it; the player starts from the defaults.
    if (!read_whole_file(beside, text, reason)) return false;
    if (!write_file_atomically(settings.file_path, text, reason)) {
        log_problem("Couldn't write settings file", shown_path(settings.file_path), ":", reason,
                    "- reading the one beside the game instead");
        load_from = beside;
    }
    return true;
}

void load_settings_text(Settings& settings, std::string_view text) {
    std::string_view line;
    while (next_line(text, line)) load_line(settings, line);
}

std::string settings_text(const Settings& settings) {
    std::string text;
    for (int id = 0; id < SETTING_COUNT; ++id) {
        if (is_rule(SETTING_TABLE[id].key) || settings.entries[id].kind == SETTING_KIND_BUTTON)
            continue;
        const KeptChoice& kept = settings.kept[id];
        i64 value = settings.entries[id].value;
        if (kept.kept && value == kept.shown) value = kept.stored;
        text += SETTING_TABLE[id].key;
        text += ' ';
        text += std::to_string(value);
        text += '\n';
    }
    for (const ControlCacheEntry& entry : settings.control_cache) {
        text += "bind ";
        text += entry.action;
        text += ' ';
        text += entry.key_name;
        text += ' ';
        text += entry.button_name;
        text += '\n';
    }
    return text;
}

bool load_settings_file(Settings& settings, const std::string& path) {
    std::string text;
    std::string reason;
    if (read_whole_file(path, text, reason)) {
        load_settings_text(settings, text);
        return true;
    }
    // No file at all (one that could not be created): the defaults, and the next write tries
    // again.
    if (!file_exists(path)) return false;
    // Whatever is there belongs to the player: it is kept as it is for the whole run.
    settings.unreadable_file = path;
    log_problem("Couldn't read settings file", shown_path(path), ":", reason,
                "- playing with the defaults and leaving the file as it is");
    return false;
}

WindowChoice window_choice_from_file(const RenderContext& render) {
    // Assigned rather than brace-initialised where declared: clang 14 (the fuzzing build)
    // crashes on the latter here.
    Settings settings;
    settings = Settings{};
    build_settings_defaults(settings, 0, render.fullscreen_scale);
    std::string text, reason;
    if (read_whole_file(settings_file_path(), text, reason)) load_settings_text(settings, text);
    return WindowChoice{value_of(settings, SETTING_FULLSCREEN) != 0,
                        window_scale_for(render, value_of(settings, SETTING_WINDOW_SCALE)),
                        value_of(settings, SETTING_VSYNC) != 0};
}

bool write_settings_to(Settings& settings, const std::string& path) {
    settings.file_path = path;
    if (!settings.unreadable_file.empty() && settings.unreadable_file == path) {
        log_problem("Not writing settings file", shown_path(path),
                    ": it could not be read at start-up");
        return false;
    }
    std::string reason;
    if (!write_file_atomically(path, settings_text(settings), reason)) {
        // Losing the player's run over an options file would be worse than not saving it.
        log_problem("Couldn't write settings file", shown_path(path), ":", reason);
        return false;
    }
    return true;
}

bool write_settings(Settings& settings) {
    return write_settings_to(settings, settings_file_path());
}

void build_settings_defaults(Settings& settings, i64 refresh_rate, i64 fullscreen_scale) {
    fill_defaults(settings);
    settings.default_fps_index = DEFAULT_FPS_FALLBACK;
    settings.display_rate_known = refresh_rate > 0;
    for (int i = 0; i < REFRESH_RATE_COUNT; ++i) {
        if (REFRESH_RATES[i] == refresh_rate) settings.default_fps_index = i;
    }
    value_of(settings, SETTING_TARGET_FPS) = settings.default_fps_index;
    prune_choices(settings, refresh_rate, fullscreen_scale);
}

void init_vasksettings(Settings& settings, RenderContext& render, RawInput& input,
                       SoundRegistry& sound) {
    settings = Settings{};
    settings.render = &render;
    settings.input = &input;
    settings.sound = &sound;

    build_settings_defaults(settings, desktop_refresh_rate(), render.fullscreen_scale);

    settings.file_path = settings_file_path();
    std::string load_from;
    if (!carry_over_settings(settings, load_from) && !file_exists(load_from))
        write_settings(settings);
    settings.file_path = load_from;
    load_settings_file(settings, load_from);
    apply_all(settings);
}

void reset_to_defaults(Settings& settings) {
    // The player asked for the defaults: a choice kept from another display goes too.
    for (KeptChoice& kept : settings.kept) kept = {};
    for (int id = 0; id < SETTING_COUNT; ++id) {
        if (SETTING_TABLE[id].on_reset == RESET_TO_DEFAULT)
            settings.entries[id].value = SETTING_TABLE[id].default_value;
    }
}

i64 get_control_cache_index(const Settings& settings, std::string_view action) {
    for (size_t i = 0; i < settings.control_cache.size(); ++i) {
        if (settings.control_cache[i].action == action) return i64(i);
    }
    return -1;
}

i64 volume_to_mixer(i64 percent) {
    f64 fraction = std::clamp(f64(percent) * 0.01, 0.0, 1.0);
    return i64(std::trunc(fraction * 128.0));
}

std::string_view setting_label(const Setting& setting) {
    if (setting.value < 0 || setting.value >= SETTING_CHOICE_COUNT) return {};
    return setting.choices[setting.value];
}

// ---------------------------------------------------------------------------------------------
// Apply callbacks
// ---------------------------------------------------------------------------------------------

void apply_window_scale(Settings& settings) {
    // The player chose a scale on this display: that is the choice the file keeps now.
    settings.kept[SETTING_WINDOW_SCALE] = {};
    // While fullscreen the choice is only stored; leaving fullscreen applies it.
    if (value_of(settings, SETTING_FULLSCREEN) == 1) return;
    apply_scale_choice(settings, mouse_at_start(settings));
}

void apply_fullscreen(Settings& settings) {
    RenderContext& render = *settings.render;
    MousePosition m = mouse_at_start(settings);
    if (value_of(settings, SETTING_FULLSCREEN) != 0) make_fullscreen(render);
    // A refused request leaves the window as it was: the box goes back off and the mouse keeps
    // its windowed mapping instead of being shifted by a letterbox that is not there.
    if (value_of(settings, SETTING_FULLSCREEN) != 0 && !render.fullscreen)
        value_of(settings, SETTING_FULLSCREEN) = 0;
    if (value_of(settings, SETTING_FULLSCREEN) != 0) {
        // Taking over the scale means leaving fullscreen later restores the largest window.
        value_of(settings, SETTING_WINDOW_SCALE) = render.fullscreen_scale - 1;
        apply_scale_choice(settings, m);
        return;
    }
    make_windowed(render);
    apply_scale_choice(settings, m);
    warp_to(settings, m);
}

void apply_target_fps(Settings& settings) {
    settings.kept[SETTING_TARGET_FPS] = {};
    // A rate other than the display's cannot be kept by vertical sync.
    if (value_of(settings, SETTING_TARGET_FPS) == settings.default_fps_index) return;
    // Vertical sync keeps to the display's own rate; a display that reports none leaves the loop
    // pacing to the chosen rate with vsync on as well, so neither overrules the other there.
    if (!settings.display_rate_known) return;
    value_of(settings, SETTING_VSYNC) = 0;
    set_vsync(settings, 0);
}

void apply_vsync(Settings& settings) {
    i64 vsync = value_of(settings, SETTING_VSYNC);
    set_vsync(settings, vsync);
    if (vsync == 1 && settings.display_rate_known)
        value_of(settings, SETTING_TARGET_FPS) = settings.default_fps_index;
}

void apply_deadzone(Settings& settings) {
    f64 zone = f64(value_of(settings, SETTING_ANALOG_DEADZONE)) * 0.01;
    settings.input->dead_zone = std::clamp(zone, 0.2, 0.8);
}

void apply_button_style(Settings& settings) {
    RawInput& input = *settings.input;
    i64 value = value_of(settings, SETTING_BUTTON_STYLE);
    if (value == 0) {
        input.style_lock = false;
        return;
    }
    input.style_lock = true;
    input.active_style =
        ControllerStyle(std::clamp<i64>(value, STYLE_KEYBOARD + 1, STYLE_MISC + 1) - 1);
    // Keyboard prompts leave the controls page's controller column on the last pad's family.
    if (value != 1) input.controller_style = input.active_style;
}

void apply_music_volume(Settings& settings) {
    set_music_volume(*settings.sound,
                     i32(volume_to_mixer(value_of(settings, SETTING_MUSIC_VOLUME))));
}

void apply_sfx_volume(Settings& settings) {
    set_sfx_volume(*settings.sound, i32(volume_to_mixer(value_of(settings, SETTING_SFX_VOLUME))));
}

// The slider's track runs from 0, but a sleeper is never calmed below half its speed.
void apply_calmer_sleepers(Settings& settings) {
    i64& value = value_of(settings, SETTING_CALMER_SLEEPERS);
    value = std::clamp<i64>(value, CALMER_SLEEPERS_MIN, 100);
}

void go_to_controls(Settings& settings) {
    settings.controls_page_requested = true;
    play_sfx(*settings.sound, settings.sound->table.menu_select);
}

void apply_all(Settings& settings) {
    apply_music_volume(settings);
    apply_sfx_volume(settings);
    apply_fullscreen(settings);
    if (value_of(settings, SETTING_FULLSCREEN) != 1) {
        apply_scale_choice(settings, mouse_at_start(settings));
    }
    apply_vsync(settings);
    apply_deadzone(settings);
    apply_button_style(settings);
    apply_calmer_sleepers(settings);
}

// ---------------------------------------------------------------------------------------------
// Rebind capture
// ---------------------------------------------------------------------------------------------

namespace {

void clear_rebind(Settings& settings) {
    settings.rebind_target = nullptr;
    settings.rebind_action.clear();
}

void play_change(SoundRegistry& sound) {
    play_sfx(sound, sound.table.menu_change);
}

} // namespace

void pass_event_scancode(Settings& settings, RawInput& input, SoundRegistry& sound, u32 scancode) {
    if (settings.rebind_target == nullptr) return;
    if (scancode == SDL_SCANCODE_ESCAPE) {
        clear_rebind(settings);
        settings.rebind_cancelled = true;
        return;
    }
    if (can_be_bound(scancode)) {
        // Frozen until released, so the new key does not fire its action (or its old one).
        input.input_lock = true;
        settings.rebind_target->scancode = scancode;
        if (ControlCacheEntry* entry =
                find_cache_entry(settings.control_cache, settings.rebind_action)) {
            entry->key_name = scancode_name(scancode);
        }
        play_change(sound);
    }
    clear_rebind(settings);
}

void pass_event_gcbutton(Settings& settings, RawInput& input, SoundRegistry& sound, i32 button) {
    if (settings.rebind_target == nullptr) return;
    input.input_lock = true;
    settings.rebind_target->button = button;
    if (ControlCacheEntry* entry =
            find_cache_entry(settings.control_cache, settings.rebind_action)) {
        entry->button_name = button_name(button);
    }
    clear_rebind(settings);
    play_change(sound);
}

} // namespace vask
