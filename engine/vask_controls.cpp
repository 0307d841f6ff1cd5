// vask_controls: devices into eight named actions, bindings and their names, controller
// hot-plug and the prompt style.
#include "vask_controls.h"

#include "vask_log.h"

#include "vask_sound.h"

#include <cmath>
#include <string>
#include <unordered_map>

namespace vask {

// Turns keyboard, mouse and game controller state into eight named actions, and translates their
// bindings to and from SDL's identifier text. Device readings gather in a RawInput: note_key_tap
// and note_device_event record what happened between frames, and sample_devices reads the mouse,
// sticks and triggers. update_controls then copies that record into Controls and advances each
// action's button state, so sampling has to come first for a frame to see its own values. Bindings
// go from ControlCache text into Controls through update_bindings and back through
// update_controls_cache. The controller functions keep the list of open pads, the active one and
// the prompt style in the same RawInput.
const char* const ACTION_NAMES[ACTION_COUNT] = {"up",     "down",   "left", "right",
                                                "accept", "cancel", "menu", "reset_settings"};

// ---------------------------------------------------------------------------------------------
// Binding names: SDL2's own identifiers, so a hand-edited file reads like the SDL headers.
// ---------------------------------------------------------------------------------------------

namespace {

// One row of the table below. The code is also used as an index into NameTables::scancode_names,
// so a new row must not exceed SCANCODE_SENTINEL.
struct ScancodeEntry {
    u32 code;
    const char* name;
};

// Every identifier of SDL2 2.26's SDL_Scancode, with its value, sentinel included.
constexpr ScancodeEntry SCANCODE_ENTRIES[] = {
    {0, "SDL_SCANCODE_UNKNOWN"},
    {4, "SDL_SCANCODE_A"},
    {5, "SDL_SCANCODE_B"},
    {6, "SDL_SCANCODE_C"},
    {7, "SDL_SCANCODE_D"},
    {8, "SDL_SCANCODE_E"},
    {9, "SDL_SCANCODE_F"},
    {10, "SDL_SCANCODE_G"},
    {11, "SDL_SCANCODE_H"},
    {12, "SDL_SCANCODE_I"},
    {13, "SDL_SCANCODE_J"},
    {14, "SDL_SCANCODE_K"},
    {15, "SDL_SCANCODE_L"},
    {16, "SDL_SCANCODE_M"},
    {17, "SDL_SCANCODE_N"},
    {18, "SDL_SCANCODE_O"},
    {19, "SDL_SCANCODE_P"},
    {20, "SDL_SCANCODE_Q"},
    {21, "SDL_SCANCODE_R"},
    {22, "SDL_SCANCODE_S"},
    {23, "SDL_SCANCODE_T"},
    {24, "SDL_SCANCODE_U"},
    {25, "SDL_SCANCODE_V"},
    {26, "SDL_SCANCODE_W"},
    {27, "SDL_SCANCODE_X"},
    {28, "SDL_SCANCODE_Y"},
    {29, "SDL_SCANCODE_Z"},
    {30, "SDL_SCANCODE_1"},
    {31, "SDL_SCANCODE_2"},
    {32, "SDL_SCANCODE_3"},
    {33, "SDL_SCANCODE_4"},
    {34, "SDL_SCANCODE_5"},
    {35, "SDL_SCANCODE_6"},
    {36, "SDL_SCANCODE_7"},
    {37, "SDL_SCANCODE_8"},
    {38, "SDL_SCANCODE_9"},
    {39, "SDL_SCANCODE_0"},
    {40, "SDL_SCANCODE_RETURN"},
    {41, "SDL_SCANCODE_ESCAPE"},
    {42, "SDL_SCANCODE_BACKSPACE"},
    {43, "SDL_SCANCODE_TAB"},
    {44, "SDL_SCANCODE_SPACE"},
    {45, "SDL_SCANCODE_MINUS"},
    {46, "SDL_SCANCODE_EQUALS"},
    {47, "SDL_SCANCODE_LEFTBRACKET"},
    {48, "SDL_SCANCODE_RIGHTBRACKET"},
    {49, "SDL_SCANCODE_BACKSLASH"},
    {50, "SDL_SCANCODE_NONUSHASH"},
    {51, "SDL_SCANCODE_SEMICOLON"},
    {52, "SDL_SCANCODE_APOSTROPHE"},
    {53, "SDL_SCANCODE_GRAVE"},
    {54, "SDL_SCANCODE_COMMA"},
    {55, "SDL_SCANCODE_PERIOD"},
    {56, "SDL_SCANCODE_SLASH"},
    {57, "SDL_SCANCODE_CAPSLOCK"},
    {58, "SDL_SCANCODE_F1"},
    {59, "SDL_SCANCODE_F2"},
    {60, "SDL_SCANCODE_F3"},
    {61, "SDL_SCANCODE_F4"},
    {62, "SDL_SCANCODE_F5"},
    {63, "SDL_SCANCODE_F6"},
    {64, "SDL_SCANCODE_F7"},
    {65, "SDL_SCANCODE_F8"},
    {66, "SDL_SCANCODE_F9"},
    {67, "SDL_SCANCODE_F10"},
    {68, "SDL_SCANCODE_F11"},
    {69, "SDL_SCANCODE_F12"},
    {70, "SDL_SCANCODE_PRINTSCREEN"},
    {71, "SDL_SCANCODE_SCROLLLOCK"},
    {72, "SDL_SCANCODE_PAUSE"},
    {73, "SDL_SCANCODE_INSERT"},
    {74, "SDL_SCANCODE_HOME"},
    {75, "SDL_SCANCODE_PAGEUP"},
    {76, "SDL_SCANCODE_DELETE"},
    {77, "SDL_SCANCODE_END"},
    {78, "SDL_SCANCODE_PAGEDOWN"},
    {79, "SDL_SCANCODE_RIGHT"},
    {80, "SDL_SCANCODE_LEFT"},
    {81, "SDL_SCANCODE_DOWN"},
    {82, "SDL_SCANCODE_UP"},
    {83, "SDL_SCANCODE_NUMLOCKCLEAR"},
    {84, "SDL_SCANCODE_KP_DIVIDE"},
    {85, "SDL_SCANCODE_KP_MULTIPLY"},
    {86, "SDL_SCANCODE_KP_MINUS"},
    {87, "SDL_SCANCODE_KP_PLUS"},
    {88, "SDL_SCANCODE_KP_ENTER"},
    {89, "SDL_SCANCODE_KP_1"},
    {90, "SDL_SCANCODE_KP_2"},
    {91, "SDL_SCANCODE_KP_3"},
    {92, "SDL_SCANCODE_KP_4"},
    {93, "SDL_SCANCODE_KP_5"},
    {94, "SDL_SCANCODE_KP_6"},
    {95, "SDL_SCANCODE_KP_7"},
    {96, "SDL_SCANCODE_KP_8"},
    {97, "SDL_SCANCODE_KP_9"},
    {98, "SDL_SCANCODE_KP_0"},
    {99, "SDL_SCANCODE_KP_PERIOD"},
    {100, "SDL_SCANCODE_NONUSBACKSLASH"},
    {101, "SDL_SCANCODE_APPLICATION"},
    {102, "SDL_SCANCODE_POWER"},
    {103, "SDL_SCANCODE_KP_EQUALS"},
    {104, "SDL_SCANCODE_F13"},
    {105, "SDL_SCANCODE_F14"},
    {106, "SDL_SCANCODE_F15"},
    {107, "SDL_SCANCODE_F16"},
    {108, "SDL_SCANCODE_F17"},
    {109, "SDL_SCANCODE_F18"},
    {110, "SDL_SCANCODE_F19"},
    {111, "SDL_SCANCODE_F20"},
    {112, "SDL_SCANCODE_F21"},
    {113, "SDL_SCANCODE_F22"},
    {114, "SDL_SCANCODE_F23"},
    {115, "SDL_SCANCODE_F24"},
    {116, "SDL_SCANCODE_EXECUTE"},
    {117, "SDL_SCANCODE_HELP"},
    {118, "SDL_SCANCODE_MENU"},
    {119, "SDL_SCANCODE_SELECT"},
    {120, "SDL_SCANCODE_STOP"},
    {121, "SDL_SCANCODE_AGAIN"},
    {122, "SDL_SCANCODE_UNDO"},
    {123, "SDL_SCANCODE_CUT"},
    {124, "SDL_SCANCODE_COPY"},
    {125, "SDL_SCANCODE_PASTE"},
    {126, "SDL_SCANCODE_FIND"},
    {127, "SDL_SCANCODE_MUTE"},
    {128, "SDL_SCANCODE_VOLUMEUP"},
    {129, "SDL_SCANCODE_VOLUMEDOWN"},
    {133, "SDL_SCANCODE_KP_COMMA"},
    {134, "SDL_SCANCODE_KP_EQUALSAS400"},
    {135, "SDL_SCANCODE_INTERNATIONAL1"},
    {136, "SDL_SCANCODE_INTERNATIONAL2"},
    {137, "SDL_SCANCODE_INTERNATIONAL3"},
    {138, "SDL_SCANCODE_INTERNATIONAL4"},
    {139, "SDL_SCANCODE_INTERNATIONAL5"},
    {140, "SDL_SCANCODE_INTERNATIONAL6"},
    {141, "SDL_SCANCODE_INTERNATIONAL7"},
    {142, "SDL_SCANCODE_INTERNATIONAL8"},
    {143, "SDL_SCANCODE_INTERNATIONAL9"},
    {144, "SDL_SCANCODE_LANG1"},
    {145, "SDL_SCANCODE_LANG2"},
    {146, "SDL_SCANCODE_LANG3"},
    {147, "SDL_SCANCODE_LANG4"},
    {148, "SDL_SCANCODE_LANG5"},
    {149, "SDL_SCANCODE_LANG6"},
    {150, "SDL_SCANCODE_LANG7"},
    {151, "SDL_SCANCODE_LANG8"},
    {152, "SDL_SCANCODE_LANG9"},
    {153, "SDL_SCANCODE_ALTERASE"},
    {154, "SDL_SCANCODE_SYSREQ"},
    {155, "SDL_SCANCODE_CANCEL"},
    {156, "SDL_SCANCODE_CLEAR"},
    {157, "SDL_SCANCODE_PRIOR"},
    {158, "SDL_SCANCODE_RETURN2"},
    {159, "SDL_SCANCODE_SEPARATOR"},
    {160, "SDL_SCANCODE_OUT"},
    {161, "SDL_SCANCODE_OPER"},
    {162, "SDL_SCANCODE_CLEARAGAIN"},
    {163, "SDL_SCANCODE_CRSEL"},
    {164, "SDL_SCANCODE_EXSEL"},
    {176, "SDL_SCANCODE_KP_00"},
    {177, "SDL_SCANCODE_KP_000"},
    {178, "SDL_SCANCODE_THOUSANDSSEPARATOR"},
    {179, "SDL_SCANCODE_DECIMALSEPARATOR"},
    {180, "SDL_SCANCODE_CURRENCYUNIT"},
    {181, "SDL_SCANCODE_CURRENCYSUBUNIT"},
    {182, "SDL_SCANCODE_KP_LEFTPAREN"},
    {183, "SDL_SCANCODE_KP_RIGHTPAREN"},
    {184, "SDL_SCANCODE_KP_LEFTBRACE"},
    {185, "SDL_SCANCODE_KP_RIGHTBRACE"},
    {186, "SDL_SCANCODE_KP_TAB"},
    {187, "SDL_SCANCODE_KP_BACKSPACE"},
    {188, "SDL_SCANCODE_KP_A"},
    {189, "SDL_SCANCODE_KP_B"},
    {190, "SDL_SCANCODE_KP_C"},
    {191, "SDL_SCANCODE_KP_D"},
    {192, "SDL_SCANCODE_KP_E"},
    {193, "SDL_SCANCODE_KP_F"},
    {194, "SDL_SCANCODE_KP_XOR"},
    {195, "SDL_SCANCODE_KP_POWER"},
    {196, "SDL_SCANCODE_KP_PERCENT"},
    {197, "SDL_SCANCODE_KP_LESS"},
    {198, "SDL_SCANCODE_KP_GREATER"},
    {199, "SDL_SCANCODE_KP_AMPERSAND"},
    {200, "SDL_SCANCODE_KP_DBLAMPERSAND"},
    {201, "SDL_SCANCODE_KP_VERTICALBAR"},
    {202, "SDL_SCANCODE_KP_DBLVERTICALBAR"},
    {203, "SDL_SCANCODE_KP_COLON"},
    {204, "SDL_SCANCODE_KP_HASH"},
    {205, "SDL_SCANCODE_KP_SPACE"},
    {206, "SDL_SCANCODE_KP_AT"},
    {207, "SDL_SCANCODE_KP_EXCLAM"},
    {208, "SDL_SCANCODE_KP_MEMSTORE"},
    {209, "SDL_SCANCODE_KP_MEMRECALL"},
    {210, "SDL_SCANCODE_KP_MEMCLEAR"},
    {211, "SDL_SCANCODE_KP_MEMADD"},
    {212, "SDL_SCANCODE_KP_MEMSUBTRACT"},
    {213, "SDL_SCANCODE_KP_MEMMULTIPLY"},
    {214, "SDL_SCANCODE_KP_MEMDIVIDE"},
    {215, "SDL_SCANCODE_KP_PLUSMINUS"},
    {216, "SDL_SCANCODE_KP_CLEAR"},
    {217, "SDL_SCANCODE_KP_CLEARENTRY"},
    {218, "SDL_SCANCODE_KP_BINARY"},
    {219, "SDL_SCANCODE_KP_OCTAL"},
    {220, "SDL_SCANCODE_KP_DECIMAL"},
    {221, "SDL_SCANCODE_KP_HEXADECIMAL"},
    {224, "SDL_SCANCODE_LCTRL"},
    {225, "SDL_SCANCODE_LSHIFT"},
    {226, "SDL_SCANCODE_LALT"},
    {227, "SDL_SCANCODE_LGUI"},
    {228, "SDL_SCANCODE_RCTRL"},
    {229, "SDL_SCANCODE_RSHIFT"},
    {230, "SDL_SCANCODE_RALT"},
    {231, "SDL_SCANCODE_RGUI"},
    {257, "SDL_SCANCODE_MODE"},
    {258, "SDL_SCANCODE_AUDIONEXT"},
    {259, "SDL_SCANCODE_AUDIOPREV"},
    {260, "SDL_SCANCODE_AUDIOSTOP"},
    {261, "SDL_SCANCODE_AUDIOPLAY"},
    {262, "SDL_SCANCODE_AUDIOMUTE"},
    {263, "SDL_SCANCODE_MEDIASELECT"},
    {264, "SDL_SCANCODE_WWW"},
    {265, "SDL_SCANCODE_MAIL"},
    {266, "SDL_SCANCODE_CALCULATOR"},
    {267, "SDL_SCANCODE_COMPUTER"},
    {268, "SDL_SCANCODE_AC_SEARCH"},
    {269, "SDL_SCANCODE_AC_HOME"},
    {270, "SDL_SCANCODE_AC_BACK"},
    {271, "SDL_SCANCODE_AC_FORWARD"},
    {272, "SDL_SCANCODE_AC_STOP"},
    {273, "SDL_SCANCODE_AC_REFRESH"},
    {274, "SDL_SCANCODE_AC_BOOKMARKS"},
    {275, "SDL_SCANCODE_BRIGHTNESSDOWN"},
    {276, "SDL_SCANCODE_BRIGHTNESSUP"},
    {277, "SDL_SCANCODE_DISPLAYSWITCH"},
    {278, "SDL_SCANCODE_KBDILLUMTOGGLE"},
    {279, "SDL_SCANCODE_KBDILLUMDOWN"},
    {280, "SDL_SCANCODE_KBDILLUMUP"},
    {281, "SDL_SCANCODE_EJECT"},
    {282, "SDL_SCANCODE_SLEEP"},
    {283, "SDL_SCANCODE_APP1"},
    {284, "SDL_SCANCODE_APP2"},
    {285, "SDL_SCANCODE_AUDIOREWIND"},
    {286, "SDL_SCANCODE_AUDIOFASTFORWARD"},
    {287, "SDL_SCANCODE_SOFTLEFT"},
    {288, "SDL_SCANCODE_SOFTRIGHT"},
    {289, "SDL_SCANCODE_CALL"},
    {290, "SDL_SCANCODE_ENDCALL"},
    {512, "SDL_NUM_SCANCODES"},
};

// The sentinel is itself a valid value here: it has a name, parses back to 512 and needs its own
// slot, hence the + 1 in the size of scancode_names.
constexpr u32 SCANCODE_SENTINEL = 512; // SDL_NUM_SCANCODES

// Values without an identifier (the gaps of the enum and anything beyond the sentinel) are
// written as the unknown key, which reads back as "no key".
constexpr const char* UNNAMED_SCANCODE = "SDL_SCANCODE_UNKNOWN";

// Subtracting BUTTON_FIRST turns a button value into an index of BUTTON_NAMES: -1 gives 0, DPAD_UP
// (11) gives 12 and 21 gives 22, the last of the 23 names.
constexpr i32 BUTTON_FIRST = -1; // SDL_CONTROLLER_BUTTON_INVALID
constexpr i32 BUTTON_LAST = 21;  // SDL_CONTROLLER_BUTTON_MAX

// SDL_GameControllerButton from INVALID (-1) to the sentinel MAX (21).
constexpr const char* BUTTON_NAMES[BUTTON_LAST - BUTTON_FIRST + 1] = {
    "SDL_CONTROLLER_BUTTON_INVALID",
    "SDL_CONTROLLER_BUTTON_A",
    "SDL_CONTROLLER_BUTTON_B",
    "SDL_CONTROLLER_BUTTON_X",
    "SDL_CONTROLLER_BUTTON_Y",
    "SDL_CONTROLLER_BUTTON_BACK",
    "SDL_CONTROLLER_BUTTON_GUIDE",
    "SDL_CONTROLLER_BUTTON_START",
    "SDL_CONTROLLER_BUTTON_LEFTSTICK",
    "SDL_CONTROLLER_BUTTON_RIGHTSTICK",
    "SDL_CONTROLLER_BUTTON_LEFTSHOULDER",
    "SDL_CONTROLLER_BUTTON_RIGHTSHOULDER",
    "SDL_CONTROLLER_BUTTON_DPAD_UP",
    "SDL_CONTROLLER_BUTTON_DPAD_DOWN",
    "SDL_CONTROLLER_BUTTON_DPAD_LEFT",
    "SDL_CONTROLLER_BUTTON_DPAD_RIGHT",
    "SDL_CONTROLLER_BUTTON_MISC1",
    "SDL_CONTROLLER_BUTTON_PADDLE1",
    "SDL_CONTROLLER_BUTTON_PADDLE2",
    "SDL_CONTROLLER_BUTTON_PADDLE3",
    "SDL_CONTROLLER_BUTTON_PADDLE4",
    "SDL_CONTROLLER_BUTTON_TOUCHPAD",
    "SDL_CONTROLLER_BUTTON_MAX",
};

// First character as written, later underscores dropped, every other letter lower-cased: so
// "SDL_Scancode_Up" and "SDLSCANCODEUP" both name the up arrow, "sdl_scancode_up" nothing.
std::string normalise_name(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // The first character is kept even when it is an underscore or a lower-case letter, so
        // "SDL_SCANCODE_KP_1" becomes "Sdlscancodekp1" while "sdl_scancode_kp_1" becomes
        // "sdlscancodekp1" and matches no table key.
        if (i == 0) {
            out.push_back(c);
        } else if (c != '_') {
            // The folding covers ASCII A to Z whatever the locale; digits and bytes of other
            // alphabets pass through unchanged.
            out.push_back(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
        }
    }
    return out;
}

// Lookups in both directions: an array for value to name and two hash maps for normalised name to
// value. The name pointers refer to string literals, so they stay valid for the life of the
// program.
struct NameTables {
    const char* scancode_names[SCANCODE_SENTINEL + 1];
    std::unordered_map<std::string, u32> scancodes; // normalised identifier -> value
    std::unordered_map<std::string, i32> buttons;
};

// Built once on first use; only read afterwards.
const NameTables& name_tables() {
    // A function-local static is initialised on the first call, and the language makes concurrent
    // first calls wait for it, so no explicit set-up step is needed before a lookup.
    static const NameTables tables = [] {
        NameTables t{};
        // Every slot gets the fallback name before the real entries are laid over it. Without
        // this, gaps such as 130 to 132 or 222 to 223 would hold null pointers and scancode_name
        // could return one.
        for (const char*& name : t.scancode_names) name = UNNAMED_SCANCODE;
        for (const ScancodeEntry& entry : SCANCODE_ENTRIES) {
            t.scancode_names[entry.code] = entry.name;
            t.scancodes.emplace(normalise_name(entry.name), entry.code);
        }
        // Both ends are included, so the INVALID and MAX names can be parsed as well as the real
        // buttons.
        for (i32 b = BUTTON_FIRST; b <= BUTTON_LAST; ++b) {
            t.buttons.emplace(normalise_name(BUTTON_NAMES[b - BUTTON_FIRST]), b);
        }
        return t;
    }();
    return tables;
}

} // namespace

// Gives a printable name for any value, not null: 82 gives "SDL_SCANCODE_UP", 512 gives
// "SDL_NUM_SCANCODES", while 130 (a gap) and 513 (past the end) both give "SDL_SCANCODE_UNKNOWN".
// The range test has to come before the array access.
const char* scancode_name(u32 scancode) {
    if (scancode > SCANCODE_SENTINEL) return UNNAMED_SCANCODE;
    return name_tables().scancode_names[scancode];
}

// A value outside -1 to 21 is named as INVALID, which parse_button reads back as -1 and
// button_down treats as no button.
const char* button_name(i32 button) {
    if (button < BUTTON_FIRST || button > BUTTON_LAST) return BUTTON_NAMES[0];
    return BUTTON_NAMES[button - BUTTON_FIRST];
}

// Normalises the text the same way as the table keys, then looks it up. On failure it returns
// false and leaves scancode as it was; empty text fails too. Success does not mean the key is
// usable: the unknown key and the 512 sentinel are accepted names.
bool parse_scancode(std::string_view text, u32& scancode) {
    const auto& table = name_tables().scancodes;
    auto found = table.find(normalise_name(text));
    if (found == table.end()) return false;
    scancode = found->second;
    return true;
}

// Same contract as parse_scancode: button is written only when the name is found, and INVALID (-1)
// is a successful result meaning no button.
bool parse_button(std::string_view text, i32& button) {
    const auto& table = name_tables().buttons;
    auto found = table.find(normalise_name(text));
    if (found == table.end()) return false;
    button = found->second;
    return true;
}

// Accepts letters, digits and Return (4 to 40), Backspace to F12 (42 to 69), the arrows (79 to
// 82), the extra backslash key (100) and the modifiers (224 to 231). Escape (41), the keys from
// Print Screen to Page Down and the keypad fall outside. Neither set_default_bindings nor
// update_bindings consults this test, so Escape can still be a default binding or come from the
// text.
bool can_be_bound(u32 scancode) {
    return (scancode >= 4 && scancode <= 40) || (scancode >= 42 && scancode <= 69) ||
           (scancode >= 79 && scancode <= 82) || scancode == 100 ||
           (scancode >= 224 && scancode <= 231);
}

// ---------------------------------------------------------------------------------------------
// Start-up and the bindings
// ---------------------------------------------------------------------------------------------

void init_vaskcontrols(RawInput& input) {
    // The whole record is replaced, including the list of open controllers, and no handle is
    // closed here. It therefore belongs before check_for_controller_changes has opened any pad.
    input = RawInput{};
    // Compared with axis readings divided by 32768, so a lone axis has to reach a raw value of
    // 13108 (0.4 * 32768 = 13107.2) to count.
    input.dead_zone = 0.4;
    input.active_style = STYLE_KEYBOARD;
    input.controller_style = STYLE_MISC;
}

void set_default_bindings(Controls& controls) {
    struct Default {
        u32 scancode;
        i32 button;
    };
    // Rows are matched to actions by position, in the same order as ACTION_NAMES, so both tables
    // must be reordered together. Escape appears for both cancel and menu: one press of it drives
    // the two actions at once.
    static constexpr Default DEFAULTS[ACTION_COUNT] = {
        {SDL_SCANCODE_UP, SDL_CONTROLLER_BUTTON_DPAD_UP},
        {SDL_SCANCODE_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
        {SDL_SCANCODE_LEFT, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
        {SDL_SCANCODE_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
        {SDL_SCANCODE_RETURN, SDL_CONTROLLER_BUTTON_A},
        {SDL_SCANCODE_ESCAPE, SDL_CONTROLLER_BUTTON_B},
        {SDL_SCANCODE_ESCAPE, SDL_CONTROLLER_BUTTON_START},
        {SDL_SCANCODE_R, SDL_CONTROLLER_BUTTON_Y},
    };
    // Resets more than the bindings: the mouse, stick, trigger and tap values in Controls also
    // return to their initial state.
    controls = Controls{};
    for (int a = 0; a < ACTION_COUNT; ++a) {
        controls.actions[a] = {BUTTON_UP, DEFAULTS[a].scancode, DEFAULTS[a].button};
    }
}

// Linear search with an exact comparison, unlike the tolerant matching of key and button names. If
// an action occurs twice, the first entry is the one read and updated. The result points into the
// cache itself, so callers can edit the entry through it; it is null when the action is absent.
ControlCacheEntry* find_cache_entry(ControlCache& cache, std::string_view action) {
    for (ControlCacheEntry& entry : cache) {
        if (entry.action == action) return &entry;
    }
    return nullptr;
}

namespace {

// Shared failure path of update_bindings. It does not return, which is why the callers need no
// code after it.
[[noreturn]] void invalid_name(std::string_view name, std::string_view file) {
    std::string message = "Invalid enum value: ";
    message += quote_value(name);
    message += " (in ";
    message += shown_path(file);
    message += ")";
    throw ValueError(message);
}

} // namespace

// Reconciles both sides: text present in the cache overrides the binding, and an action missing
// from the cache is added with the binding it has now. Controls must therefore hold meaningful
// bindings beforehand, such as those of set_default_bindings. A bad name throws part-way: with an
// unknown button name for "left", "up" and "down" are already changed, and so is the key of
// "left". Button states are not touched.
void update_bindings(Controls& controls, ControlCache& cache, std::string_view file) {
    for (int a = 0; a < ACTION_COUNT; ++a) {
        ActionBinding& binding = controls.actions[a];
        if (ControlCacheEntry* entry = find_cache_entry(cache, ACTION_NAMES[a])) {
            if (!parse_scancode(entry->key_name, binding.scancode)) {
                invalid_name(entry->key_name, file);
            }
            if (!parse_button(entry->button_name, binding.button)) {
                invalid_name(entry->button_name, file);
            }
        } else {
            cache.push_back(
                {ACTION_NAMES[a], scancode_name(binding.scancode), button_name(binding.button)});
        }
    }
}

// The opposite direction to update_bindings: Controls wins and its bindings replace the text, in
// SDL's canonical spelling. Entries for actions outside ACTION_NAMES are left alone, and missing
// ones are appended.
void update_controls_cache(const Controls& controls, ControlCache& cache) {
    for (int a = 0; a < ACTION_COUNT; ++a) {
        const ActionBinding& binding = controls.actions[a];
        if (ControlCacheEntry* entry = find_cache_entry(cache, ACTION_NAMES[a])) {
            entry->key_name = scancode_name(binding.scancode);
            entry->button_name = button_name(binding.button);
        } else {
            cache.push_back(
                {ACTION_NAMES[a], scancode_name(binding.scancode), button_name(binding.button)});
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The frame: action states
// ---------------------------------------------------------------------------------------------

namespace {

// Scancode 0 is the unknown key and counts as released, so an action without a key cannot fire
// from the keyboard.
bool key_down(const Uint8* keys, int key_count, u32 scancode) {
    // The file may name SDL_NUM_SCANCODES itself, one past the keyboard state's last entry.
    return scancode != 0 && keys != nullptr && scancode < u32(key_count) && keys[scancode] == 1;
}

// Reads the active pad alone. Another open pad has no effect on the actions until
// check_latest_controller makes it the active one.
bool button_down(const RawInput& input, i32 button) {
    if (button == SDL_CONTROLLER_BUTTON_INVALID || input.active_controller == nullptr) return false;
    return sdl.SDL_GameControllerGetButton(input.active_controller,
                                           SDL_GameControllerButton(button)) != 0;
}

// The taps are a bit set of 64-bit words: the up arrow, 82, is bit 18 of word 1 (82 / 64 = 1, 82 %
// 64 = 18). The range test comes first so that 512 does not read a ninth word.
bool tap_bit(const u64* taps, u32 scancode) {
    return scancode != 0 && scancode < SDL_NUM_SCANCODES &&
           (taps[scancode / 64] >> (scancode % 64) & 1) != 0;
}

bool key_tapped(const RawInput& input, u32 scancode) {
    return tap_bit(input.tapped_keys, scancode);
}

// An action is down if its key is held, its key was tapped since the last update, or its button is
// held. The tap part catches a key pressed and released between two frames, which the keyboard
// state alone would show as up.
bool binding_down(const RawInput& input, const Uint8* keys, int key_count,
                  const ActionBinding& binding) {
    return key_down(keys, key_count, binding.scancode) || key_tapped(input, binding.scancode) ||
           button_down(input, binding.button);
}

void forget_taps(RawInput& input) {
    for (u64& word : input.tapped_keys) word = 0;
}

} // namespace

// Looks at the taps that update_controls published for this frame, while the overload taking a
// RawInput looks at those still waiting to be consumed.
bool key_tapped(const Controls& controls, u32 scancode) {
    return tap_bit(controls.tapped_keys, scancode);
}

// Returns false for a frame in which the input lock was on, because update_controls clears the
// published taps then.
bool any_key_tapped(const Controls& controls) {
    for (u64 word : controls.tapped_keys)
        if (word != 0) return true;
    return false;
}

// The bit stays set until update_controls consumes it, so several presses of one key between
// frames count as one. Values of 512 and above are dropped. Scancode 0 is recorded: tap_bit
// ignores it, but any_key_tapped sees it. The u64 cast is needed because the shift can reach 63.
void note_key_tap(RawInput& input, u32 scancode) {
    if (scancode < SDL_NUM_SCANCODES) input.tapped_keys[scancode / 64] |= u64(1) << (scancode % 64);
}

// Meant to run once per frame: each unlocked call advances the action states by one step and uses
// up the pending taps, so a second call would age the states again without the taps.
void update_controls(Controls& controls, RawInput& input) {
    int key_count = 0;
    // SDL returns a pointer to its own array, which it refreshes as events are pumped; it is not
    // ours to free, and key_count receives its length.
    const Uint8* keys = sdl.SDL_GetKeyboardState(&key_count);

    if (input.input_lock) {
        // The mouse keeps following the player while the freshly bound input is still held.
        controls.mouse[0] = input.mouse[0];
        controls.mouse[1] = input.mouse[1];
        controls.wheel = input.wheel;
        controls.mouse_moved = input.mouse_moved;
        // While locked, the action states, mouse buttons, sticks and triggers in Controls keep
        // their earlier values. The lock looks at all eight bindings, not just the one that was
        // changed, and a pending tap counts as held for this call.
        bool held = false;
        for (const ActionBinding& binding : controls.actions)
            held = held || binding_down(input, keys, key_count, binding);
        // Published taps are emptied so the key just used for binding is not also seen as a tap by
        // the rest of the program. The pending ones can be dropped only after the loop above,
        // since binding_down reads them.
        for (u64& word : controls.tapped_keys) word = 0;
        forget_taps(input);
        // Releasing the lock takes effect on the next call; this one still returns without
        // advancing any state.
        if (!held) input.input_lock = false;
        return;
    }

    for (ActionBinding& binding : controls.actions) {
        binding.state =
            next_button_state(binding.state, binding_down(input, keys, key_count, binding));
    }
    // Copies 512 / 64 = 8 words. This has to sit after the action loop, which reads the pending
    // taps, and before forget_taps, which erases them.
    for (int w = 0; w < SDL_NUM_SCANCODES / 64; ++w) controls.tapped_keys[w] = input.tapped_keys[w];
    forget_taps(input);
    controls.mouse[0] = input.mouse[0];
    controls.mouse[1] = input.mouse[1];
    controls.wheel = input.wheel;
    controls.mouse_moved = input.mouse_moved;
    controls.mouse_left = input.mouse_left;
    controls.mouse_middle = input.mouse_middle;
    controls.mouse_right = input.mouse_right;
    controls.left_stick[0] = input.left_stick[0];
    controls.left_stick[1] = input.left_stick[1];
    controls.right_stick[0] = input.right_stick[0];
    controls.right_stick[1] = input.right_stick[1];
    controls.left_trigger = input.left_trigger;
    controls.right_trigger = input.right_trigger;
}

// ---------------------------------------------------------------------------------------------
// Prompt style and controllers
// ---------------------------------------------------------------------------------------------

ControllerStyle controller_style_for_name(std::string_view name) {
    struct Rule {
        const char* text;
        ControllerStyle style;
    };
    // Order matters: "Xbox One" must be seen before the plain "Xbox" of the 360 family.
    static constexpr Rule RULES[] = {
        {"PS4", STYLE_PS4},         {"PS3", STYLE_PS4},
        {"PS2", STYLE_PS4},         {"PS1", STYLE_PS4},
        {"Playstation", STYLE_PS4}, {"DualShock", STYLE_PS4},
        {"DS4", STYLE_PS4},         {"054c", STYLE_PS4},
        {"PS5", STYLE_PS5},         {"DualSense", STYLE_PS5},
        {"Xbox One", STYLE_XBOX1},  {"Xbox Series", STYLE_XBOX1},
        {"Xbox", STYLE_XBOX360},    {"045e", STYLE_XBOX360},
        {"Switch", STYLE_SWITCH},   {"Pro Controller", STYLE_SWITCH},
        {"057e", STYLE_SWITCH},
    };
    // The first rule whose text occurs anywhere in the name wins, with case respected. "Xbox 360
    // Controller" fails "Xbox One" and "Xbox Series" and then matches "Xbox"; "Wireless
    // Controller" matches nothing and ends as STYLE_MISC.
    for (const Rule& rule : RULES) {
        if (name.find(rule.text) != std::string_view::npos) return rule.style;
    }
    return STYLE_MISC;
}

// Two styles are kept: active_style follows the device in use, while controller_style remembers
// the last pad and survives a switch to the keyboard. The style lock is not tested here, so
// callers check it first.
void update_controller_style(RawInput& input, bool keyboard) {
    if (keyboard || input.active_controller == nullptr) {
        input.active_style = STYLE_KEYBOARD;
        return;
    }
    const char* name = sdl.SDL_GameControllerName(input.active_controller);
    // SDL can return null when it has no name for a pad, and building a string_view from null is
    // undefined, so an empty name is used and gives STYLE_MISC.
    ControllerStyle style = controller_style_for_name(name ? name : "");
    input.active_style = style;
    input.controller_style = style;
}

// Only raises a flag, so any number of device events between frames leads to a single rebuild in
// check_for_controller_changes.
void note_device_event(RawInput& input, const SDL_Event& event) {
    switch (event.type) {
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERDEVICEREMAPPED: input.devices_changed = true; break;
    default: break;
    }
}

void check_for_controller_changes(RawInput& input) {
    i32 count = sdl.SDL_NumJoysticks();
    // The count alone misses a pad swapped for another between two frames (a wireless pad
    // reconnecting): the old handle would stay open on a detached device and the new pad's
    // buttons would do nothing. SDL's added and removed events say so.
    if (count == input.joystick_count && !input.devices_changed) return;
    input.devices_changed = false;
    // Indices shift when a pad leaves, so everything is closed and opened again.
    input.joystick_count = count;
    // Cleared before the handles are closed, so the active pointer does not keep referring to a
    // closed controller if no pad can be opened again.
    input.active_controller = nullptr;
    for (i32 i = 0; i < input.open_controller_count; ++i) {
        sdl.SDL_GameControllerClose(input.open_controllers[i]);
        input.open_controllers[i] = nullptr;
    }
    input.open_controller_count = 0;
    // Walks SDL's joystick indices but fills the list densely: a joystick without a controller
    // mapping, or one that fails to open, takes no slot. A negative count, SDL's error result,
    // skips the loop and leaves no pad open.
    for (i32 i = 0; i < count && input.open_controller_count < CONTROLLER_CAPACITY; ++i) {
        if (!sdl.SDL_IsGameController(i)) continue;
        SDL_GameController* controller = sdl.SDL_GameControllerOpen(i);
        if (controller == nullptr) continue;
        input.open_controllers[input.open_controller_count++] = controller;
        // Each opened pad replaces the previous one, so the last in SDL's order ends up active
        // until check_latest_controller sees another in use.
        input.active_controller = controller;
        if (!input.style_lock) update_controller_style(input, false);
    }
}

// Decides which device the player is using now. With no joystick connected the style falls back to
// the keyboard; otherwise a pad holding a selecting button takes over, and failing that a key or
// mouse press switches the prompts to the keyboard. The style lock freezes the prompts but not the
// choice of active pad.
void check_latest_controller(RawInput& input) {
    if (input.joystick_count < 1) {
        if (!input.style_lock) update_controller_style(input, true);
        return;
    }
    // Face buttons and the directional pad claim a controller; Start, the shoulders, sticks and
    // triggers do not.
    static constexpr SDL_GameControllerButton SELECTING[] = {
        SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,
        SDL_CONTROLLER_BUTTON_X,         SDL_CONTROLLER_BUTTON_Y,
        SDL_CONTROLLER_BUTTON_DPAD_UP,   SDL_CONTROLLER_BUTTON_DPAD_DOWN,
        SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
    };
    // The scan stops at the first pad with a selecting button held, so when two are held at once
    // the one earlier in the list wins, even over the currently active pad.
    for (i32 i = 0; i < input.open_controller_count; ++i) {
        SDL_GameController* controller = input.open_controllers[i];
        bool held = false;
        for (SDL_GameControllerButton button : SELECTING) {
            if (sdl.SDL_GameControllerGetButton(controller, button)) {
                held = true;
                break;
            }
        }
        if (!held) continue;
        // A held face button outweighs a key or click of the same frame.
        input.key_pressed = false;
        input.mouse_pressed = false;
        bool changed = controller != input.active_controller;
        input.active_controller = controller;
        // The name is looked up again only on a change of pad or a return from the keyboard, not
        // for each frame a button stays held.
        if ((changed || input.active_style == STYLE_KEYBOARD) && !input.style_lock) {
            update_controller_style(input, false);
        }
        return;
    }
    if ((input.key_pressed || input.mouse_pressed) && input.active_style != STYLE_KEYBOARD &&
        !input.style_lock) {
        update_controller_style(input, true);
    }
}

// ---------------------------------------------------------------------------------------------
// Device sampling
// ---------------------------------------------------------------------------------------------

void sample_devices(RawInput& input, const RenderContext& render) {
    int x = 0, y = 0;
    // Clicks recorded since the last sample are merged in, so a button pressed and released
    // between two frames still counts as down once. clicked_buttons has to use SDL's mask layout,
    // and is cleared right after being used.
    u32 mask = sdl.SDL_GetMouseState(&x, &y) | input.clicked_buttons;
    input.clicked_buttons = 0;
    Vec2i at = window_to_canvas(render, x, y);
    i32 mx = at.x, my = at.y;
    // Compared before the old position is overwritten, and in canvas coordinates: a window
    // movement that maps to the same canvas position does not count as moving.
    input.mouse_moved = mx != input.mouse[0] || my != input.mouse[1];
    input.mouse[0] = mx;
    input.mouse[1] = my;

    // Moves the scroll gathered since the last sample into this frame's value and restarts the
    // sum, so no step is counted twice.
    input.wheel = input.wheel_accumulator;
    input.wheel_accumulator = 0;

    // In SDL's button mask, bit values 1, 2 and 4 are the left, middle and right buttons.
    input.mouse_left = next_button_state(input.mouse_left, (mask & 1) != 0);
    input.mouse_middle = next_button_state(input.mouse_middle, (mask & 2) != 0);
    input.mouse_right = next_button_state(input.mouse_right, (mask & 4) != 0);

    if (input.active_controller == nullptr) {
        // Nothing to read: a pad that was pulled out must not leave its last tilt behind.
        input.left_stick[0] = input.left_stick[1] = 0;
        input.right_stick[0] = input.right_stick[1] = 0;
        input.left_trigger = input.right_trigger = 0;
        return;
    }
    // Scales SDL's signed 16-bit axis: -32768 becomes exactly -1.0 and 32767 becomes about
    // 0.99997.
    auto axis = [&](int index) {
        return f64(sdl.SDL_GameControllerGetAxis(input.active_controller,
                                                 SDL_GameControllerAxis(index))) /
               32768.0;
    };
    // The dead zone is round, tested on the length of the tilt rather than per axis: with 0.4, a
    // tilt of (0.3, 0.3) has length 0.42 and passes whole, while (0.3, 0) gives zeros. Passing
    // values are not rescaled, so output jumps from 0 to the real reading. SDL numbers each
    // stick's Y axis right after its X axis, which is what first_axis + 1 relies on.
    auto stick = [&](f32* out, int first_axis) {
        f64 sx = axis(first_axis), sy = axis(first_axis + 1);
        bool outside = std::sqrt(sx * sx + sy * sy) >= input.dead_zone;
        out[0] = outside ? f32(sx) : 0.0f;
        out[1] = outside ? f32(sy) : 0.0f;
    };
    stick(input.left_stick, SDL_CONTROLLER_AXIS_LEFTX);
    stick(input.right_stick, SDL_CONTROLLER_AXIS_RIGHTX);
    f64 left = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT),
        right = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    // Each trigger is a single axis and is tested on its own against the same dead zone; below it
    // the value is exactly 0.
    input.left_trigger = left >= input.dead_zone ? left : 0.0;
    input.right_trigger = right >= input.dead_zone ? right : 0.0;
}

} // namespace vask
