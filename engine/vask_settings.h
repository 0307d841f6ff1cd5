// vask_settings: every player option in one record, and the file that keeps them.
//
// The record is built with its defaults at start-up, loses the choices the display cannot
// offer, is read from "assets/settings.qarn" and applied; the settings scene writes it back
// when it is left. The same file stores the bindings as "bind" lines (the control cache); what
// they mean belongs to vask_controls.
#pragma once

#include "vask_controls.h"
#include "vask_render.h"
#include "vask_shared.h"
#include "vask_sound.h"

#include <string>
#include <string_view>

namespace vask {

struct Settings;

enum SettingKind : u8 {
    SETTING_KIND_CHECKBOX = 0,    // value 0 or 1
    SETTING_KIND_SLIDER = 1,      // value 0..100, a percentage
    SETTING_KIND_MULTICHOICE = 2, // value indexes the labels
    SETTING_KIND_BUTTON = 3,      // no value; activating it runs apply
};

inline constexpr int SETTING_CHOICE_COUNT = 8;

struct Setting {
    std::string choices[SETTING_CHOICE_COUNT]; // an empty label means no choice at that index
    SettingKind kind;
    i64 value;
    i64 max_choice; // highest index with a label; 0 for settings without labels
    void (*apply)(Settings&);
};

// The order is the record's layout, the file's line order and the menu's row order.
enum SettingId : u8 {
    SETTING_BUTTON_STYLE = 0,
    SETTING_ANALOG_DEADZONE = 1,
    SETTING_REBIND_CONTROLS = 2,
    SETTING_R_DISPLAY = 3,
    SETTING_FULLSCREEN = 4,
    SETTING_WINDOW_SCALE = 5,
    SETTING_TARGET_FPS = 6,
    SETTING_VSYNC = 7,
    SETTING_R_SOUND = 8,
    SETTING_MUSIC_VOLUME = 9,
    SETTING_SFX_VOLUME = 10,
    // Added after the first release: new keys only, whose defaults play as before, so an older
    // file loads unchanged (a missing key keeps its default).
    SETTING_R_ACCESS = 11,
    SETTING_TOGGLE_HOLDS = 12,    // 1: a press starts the dust, drill or pliers, the next stops
    SETTING_CALMER_SLEEPERS = 13, // 50..100: the percentage of the speed at which bars rise
    SETTING_REDUCE_FLASHING = 14, // 1: plain dissolves for the noise and dither fades, no shake
    SETTING_COUNT = 15,
};

// The calmest the "calmer sleepers" slider goes.
inline constexpr i64 CALMER_SLEEPERS_MIN = 50;

// A section rule's key: it heads a group of the menu and holds no value.
inline bool is_rule(std::string_view key) {
    return key.starts_with("r_");
}

inline constexpr int REFRESH_RATE_COUNT = 7;
inline constexpr i64 REFRESH_RATES[REFRESH_RATE_COUNT] = {30, 60, 120, 144, 165, 240, 360};

// A multichoice setting's labels: listed words, or numbers followed by a unit ("2x scale",
// "60 FPS"). Only the first `count` label slots are filled.
struct SettingChoices {
    const char* const* words;
    const i64* numbers;
    int count;
    const char* unit;
};

// Whether "reset settings" puts a setting back: the rules and the button hold nothing, and the
// frame rate follows vertical sync instead.
enum SettingReset : u8 {
    RESET_LEAVES = 0,
    RESET_TO_DEFAULT = 1,
};

// One setting as the game defines it. `key` ("button_style", "analog_deadzone", ...) is the word
// of the file and the basis of the menu tags; keys beginning with "r_" are section rules, never
// written.
struct SettingRow {
    const char* key;
    SettingKind kind;
    i64 default_value;
    SettingChoices choices;
    void (*apply)(Settings&);
    SettingReset on_reset;
};

// Every setting, in SettingId order.
extern const SettingRow SETTING_TABLE[SETTING_COUNT];

enum SettingsPage : u8 {
    SETTINGS_PAGE_SETTINGS = 0,
    SETTINGS_PAGE_CONTROLS = 1,
};

// A choice the file holds that this display does not offer (a window scale or frame rate saved
// on a larger or faster display): `shown` is the nearest one offered, which is applied and shown;
// `stored` is written back while the value is still `shown`, so the choice follows the player
// back to the display that offers it.
struct KeptChoice {
    bool kept;
    i64 stored;
    i64 shown;
};

struct Settings {
    RenderContext* render;
    RawInput* input; // the raw device state the callbacks change (dead zone, style)
    SoundRegistry* sound;
    Setting entries[SETTING_COUNT];
    ControlCache control_cache;     // bind lines, in file order
    i64 default_fps_index;          // the display's rate in REFRESH_RATES, 1 when it has none
    bool display_rate_known;        // the display reports a refresh rate vertical sync keeps to
    ActionBinding* rebind_target;   // the action waiting for a new key or button, or null
    std::string rebind_action;      // its name
    bool reset_controls_pending;    // the controls page asked for the default bindings
    bool controls_page_requested;   // the settings page's "rebind_controls" was pressed
    bool rebind_cancelled;          // Escape cancelled a rebind this frame
    std::string file_path;          // where the file was last read or written, for messages
    std::string unreadable_file;    // a settings file that exists but could not be read: never
                                    // written over
    KeptChoice kept[SETTING_COUNT]; // only window_scale and target_fps ever keep one
};

// Fills the record from scratch, prunes the display's choices, reads the file (creating it with
// the defaults when there is none) and applies everything.
void init_vasksettings(Settings& settings, RenderContext& render, RawInput& input,
                       SoundRegistry& sound);

// Replaces the file atomically. False when it could not be written; the problem has then been
// reported (console and errors.txt) and the settings stay in memory.
bool write_settings(Settings& settings);

// Reads the file at path into the record (no apply). A file that cannot be read, is not a
// regular file or is too large is reported and remembered, and no write replaces it.
bool load_settings_file(Settings& settings, const std::string& path);

// The window's mode, scale and vertical sync as the settings file will set them (the defaults
// when it cannot be read), read ahead of the settings themselves so the window can appear at
// once, already as it will stay, and the renderer is made with the player's vsync. Reports
// nothing: the settings' own reading does.
struct WindowChoice {
    bool fullscreen;
    i64 scale; // windowed magnification, 1 up to the desktop's fullscreen scale
    bool vsync;
};
WindowChoice window_choice_from_file(const RenderContext& render);

// The same, to a path of the caller's choosing (write_settings passes settings_file_path()).
bool write_settings_to(Settings& settings, const std::string& path);

// The start-up steps that need no SDL: kinds, defaults, labels and callbacks, the labels pruned
// for a display of that refresh rate and fullscreen scale, default_fps_index and max_choice.
// The references and the control cache are left alone.
void build_settings_defaults(Settings& settings, i64 refresh_rate, i64 fullscreen_scale);

void apply_all(Settings& settings);
void reset_to_defaults(Settings& settings);

// Index of the first cache entry for that action name, or -1.
i64 get_control_cache_index(const Settings& settings, std::string_view action);

// The apply callbacks.
void apply_button_style(Settings& settings);
void apply_deadzone(Settings& settings);
void go_to_controls(Settings& settings);

// Completes a pending rebind from a key or controller button press.
void pass_event_scancode(Settings& settings, RawInput& input, SoundRegistry& sound, u32 scancode);
void pass_event_gcbutton(Settings& settings, RawInput& input, SoundRegistry& sound, i32 button);
void apply_fullscreen(Settings& settings);
void apply_window_scale(Settings& settings);
void apply_target_fps(Settings& settings);
void apply_vsync(Settings& settings);
void apply_music_volume(Settings& settings);
void apply_sfx_volume(Settings& settings);
void apply_calmer_sleepers(Settings& settings);

// Reads values and bind lines from the file's text into the record: no SDL, no apply, and no
// bytes can make it fail. Every value is clamped to its widget: check boxes to 0 or 1, sliders
// to 0..100, choices to the labels offered (so call it after build_settings_defaults).
void load_settings_text(Settings& settings, std::string_view text);

// The text write_settings writes.
std::string settings_text(const Settings& settings);

// The base directory's "assets/settings.qarn", or the relative one when only that exists: the
// file the game keeps with its assets.
std::string settings_file_beside();

// The file the game reads and writes: the one beside it, or the player's own when the folder
// beside it cannot be written (an installed copy).
std::string settings_file_path();

// The first start of an installed copy: a settings file an earlier version left beside the
// read-only game becomes the player's own file (copied as it is). False when there is nothing
// to carry over; `load_from` names the file to read either way.
bool carry_over_settings(Settings& settings, std::string& load_from);

// Percent to mixer units: trunc(clamp(v * 0.01, 0, 1) * 128).
i64 volume_to_mixer(i64 percent);

// The label of a multichoice setting's current value ("" when out of range or not a choice).
std::string_view setting_label(const Setting& setting);

} // namespace vask
