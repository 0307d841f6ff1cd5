// vask_controls: devices into eight named actions.
//
// The raw input state (mouse, wheel, sticks, triggers, open controllers, prompt style), the live
// and default bindings, the per-frame action states with the input lock, controller hot-plug and
// prompt-style detection, and binding names both ways. The capture of a key or button for a pending
// rebind is the settings' (vask_settings).
#pragma once

#include "vask_render.h"
#include "vask_sdl.h"

#include <string>
#include <string_view>
#include <vector>

namespace vask {

struct SoundRegistry;

inline constexpr int ACTION_COUNT = 8;
inline constexpr int CONTROLLER_CAPACITY = 16;

enum Action : u8 {
    ACTION_UP = 0,
    ACTION_DOWN = 1,
    ACTION_LEFT = 2,
    ACTION_RIGHT = 3,
    ACTION_ACCEPT = 4,
    ACTION_CANCEL = 5,
    ACTION_MENU = 6,
    ACTION_RESET_SETTINGS = 7,
};

// The names used in the settings file and in the "control_" layout tags, in Action order.
extern const char* const ACTION_NAMES[ACTION_COUNT];

// up 0, released 1 (up now, down before), pressed 2 (down now, up before), held 3.
enum ButtonState : u8 {
    BUTTON_UP = 0,
    BUTTON_RELEASED = 1,
    BUTTON_PRESSED = 2,
    BUTTON_HELD = 3,
};

inline ButtonState next_button_state(ButtonState old, bool down) {
    return ButtonState((down ? 2 : 0) + (old >= 2 ? 1 : 0));
}

struct ActionBinding {
    ButtonState state;
    u32 scancode; // SDL_Scancode; 0 means no key
    i32 button;   // SDL_GameControllerButton; -1 means no button
};

enum ControllerStyle : u8 {
    STYLE_KEYBOARD = 0,
    STYLE_PS4 = 1,
    STYLE_PS5 = 2,
    STYLE_XBOX360 = 3,
    STYLE_XBOX1 = 4,
    STYLE_SWITCH = 5,
    STYLE_MISC = 6,
};

// The per-frame input record the scenes, the layout and the menus read.
struct Controls {
    ActionBinding actions[ACTION_COUNT];
    ButtonState mouse_left, mouse_middle, mouse_right;
    i32 mouse[2]; // canvas pixels
    i64 wheel;    // vertical wheel amount of this frame
    bool mouse_moved;
    f32 left_stick[2], right_stick[2];
    f64 left_trigger, right_trigger;
    u64 tapped_keys[SDL_NUM_SCANCODES / 64]; // keys that went down since the last update
};

// Whether a key went down since the last update_controls (a press, never a repeat).
bool key_tapped(const Controls& controls, u32 scancode);
bool any_key_tapped(const Controls& controls);

// The device state.
struct RawInput {
    i32 mouse[2]; // canvas pixels
    f32 left_stick[2], right_stick[2];
    f64 left_trigger, right_trigger;
    bool mouse_moved;
    i64 wheel;
    i64 wheel_accumulator; // the last wheel event of this frame
    ButtonState mouse_left, mouse_middle, mouse_right;
    f64 dead_zone;
    SDL_GameController* open_controllers[CONTROLLER_CAPACITY];
    i32 open_controller_count;
    SDL_GameController* active_controller;
    i32 joystick_count;
    bool devices_changed; // a pad came or went since the last hot-plug step (note_device_event)
    ControllerStyle active_style;     // prompts shown now
    ControllerStyle controller_style; // family of the last controller used
    bool key_pressed;    // a key went down this frame (cleared by controller detection)
    bool mouse_pressed;  // a mouse button went down this frame
    u32 clicked_buttons; // buttons whose press event came since the last sample: a click
                         // that begins and ends between two frames still counts once
    u64 tapped_keys[SDL_NUM_SCANCODES / 64]; // likewise for keys, one bit per scancode
    bool input_lock; // action states frozen until every bound input is released
    bool style_lock; // the player chose a fixed prompt style
};

// One stored binding of the settings file: "bind <action> <key name> <button name>".
struct ControlCacheEntry {
    std::string action;
    std::string key_name;
    std::string button_name;
};
using ControlCache = std::vector<ControlCacheEntry>;

void init_vaskcontrols(RawInput& input);

// The default bindings of the eight actions, all states up, snapshot members zero.
void set_default_bindings(Controls& controls);

// Start-up: the live bindings follow the cache; actions missing from it are appended with their
// current names. An invalid name throws ValueError("Invalid enum value: <name>", naming `file`).
void update_bindings(Controls& controls, ControlCache& cache, std::string_view file);

// Writes the live bindings back into the cache.
void update_controls_cache(const Controls& controls, ControlCache& cache);

// The cache's entry for an action's name, or null.
ControlCacheEntry* find_cache_entry(ControlCache& cache, std::string_view action);

// The per-frame action update, after device sampling.
void update_controls(Controls& controls, RawInput& input);

// A key press event of this frame: the key counts as down at the next update_controls even if
// it was released again before the keyboard state was read.
void note_key_tap(RawInput& input, u32 scancode);

// Chooses the prompt style from the active controller's name (or keyboard).
void update_controller_style(RawInput& input, bool keyboard);
ControllerStyle controller_style_for_name(std::string_view name);

// SDL's device events, seen by the frame's event step: a pad attached or removed marks the
// open controllers for reopening, even when another took its place within the same frame.
void note_device_event(RawInput& input, const SDL_Event& event);

// The frame's controller steps: hot-plug (when a device event was noted or the number of
// joysticks changed), then which device was used last.
void check_for_controller_changes(RawInput& input);
void check_latest_controller(RawInput& input);

// Mouse position and buttons, wheel, sticks and triggers into the raw input state; the mouse
// in canvas pixels, through the window's scale and letterbox as the render context has them.
void sample_devices(RawInput& input, const RenderContext& render);

bool can_be_bound(u32 scancode);

// Names of SDL2's SDL_Scancode and SDL_GameControllerButton identifiers ("SDL_SCANCODE_UP",
// "SDL_CONTROLLER_BUTTON_A", the sentinels included), and parsing with the normalisation rule
// (first character kept, later underscores dropped, other letters lower-cased).
const char* scancode_name(u32 scancode);
const char* button_name(i32 button);
bool parse_scancode(std::string_view text, u32& scancode);
bool parse_button(std::string_view text, i32& button);

} // namespace vask
