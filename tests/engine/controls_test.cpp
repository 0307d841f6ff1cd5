// Actions from the keyboard: the button-state rule over frames, shared keys, the input lock
// after a rebind capture, binding names both ways, and the start-up bindings from the cache.
#include "vask_controls.h"
#include "vask_settings.h"
#include "vask_sound.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace vask;

namespace {

// Stands in for SDL's own key array: indexed by scancode, non-zero while that key is down. It is
// shared by the fixture's tests, so SetUp clears it, or a key left down by one test would fire in
// the next.
Uint8 held_keys[SDL_NUM_SCANCODES];

// Has the signature of SDL_GetKeyboardState, whose count pointer may be null. It returns the array
// itself, not a copy, so a write to held_keys is what the next read sees.
const Uint8* scripted_keys(int* count) {
    if (count) *count = SDL_NUM_SCANCODES;
    return held_keys;
}

// Runs the real update code against a scripted keyboard by swapping one entry of the global sdl
// function table. A test writes held_keys, calls frame(), then reads the action states.
struct ScriptedKeyboard : testing::Test {
    decltype(sdl.SDL_GetKeyboardState) saved_keyboard = nullptr;
    RawInput input{};
    Controls controls{};

    void SetUp() override {
        // Saved before it is overwritten; the table outlives the fixture, so TearDown must put the
        // real function back for whatever test runs next.
        saved_keyboard = sdl.SDL_GetKeyboardState;
        sdl.SDL_GetKeyboardState = scripted_keys;
        std::memset(held_keys, 0, sizeof held_keys);
        init_vaskcontrols(input);
        set_default_bindings(controls);
    }
    void TearDown() override { sdl.SDL_GetKeyboardState = saved_keyboard; }

    // One call is one game frame. States move on by one step per call, so keys have to be set
    // before it and a second call without a change is already a new frame.
    void frame() { update_controls(controls, input); }
    ButtonState state(Action action) const { return controls.actions[action].state; }
};

TEST_F(ScriptedKeyboard, HeldKeyGoesPressedHeldHeldReleasedUp) {
    // The state follows from the key now and the state before: down after up is PRESSED, down
    // again is HELD for as long as it lasts, up after down is RELEASED for one frame, then UP. The
    // two HELD entries show that holding does not fire again.
    const ButtonState expected[] = {BUTTON_PRESSED, BUTTON_HELD, BUTTON_HELD, BUTTON_RELEASED,
                                    BUTTON_UP};
    const bool down[] = {true, true, true, false, false};
    for (int f = 0; f < 5; ++f) {
        held_keys[SDL_SCANCODE_UP] = down[f];
        frame();
        EXPECT_EQ(state(ACTION_UP), expected[f]) << "frame " << f;
        EXPECT_EQ(state(ACTION_DOWN), BUTTON_UP) << "frame " << f;
    }
}

// A tap shorter than a frame never shows in the keyboard state; its press event still makes
// the action pressed for one frame, then released.
TEST_F(ScriptedKeyboard, ATapBetweenTwoFramesStillPressesOnce) {
    // held_keys stays all zero here, so the press can come only from the noted tap. RELEASED in
    // the second frame shows that the first one used the tap up; a tap that lingered would read as
    // HELD.
    note_key_tap(input, SDL_SCANCODE_RETURN);
    frame();
    EXPECT_EQ(state(ACTION_ACCEPT), BUTTON_PRESSED);
    frame();
    EXPECT_EQ(state(ACTION_ACCEPT), BUTTON_RELEASED);
    frame();
    EXPECT_EQ(state(ACTION_ACCEPT), BUTTON_UP);
}

TEST_F(ScriptedKeyboard, EscapeDrivesCancelAndMenuTogether) {
    held_keys[SDL_SCANCODE_ESCAPE] = 1;
    frame();
    EXPECT_EQ(state(ACTION_CANCEL), BUTTON_PRESSED);
    EXPECT_EQ(state(ACTION_MENU), BUTTON_PRESSED);
    EXPECT_EQ(state(ACTION_ACCEPT), BUTTON_UP);
}

TEST_F(ScriptedKeyboard, KeyNamingNoKeyNeverHoldsAndStatesOfMouseAreCopied) {
    // Scancode 0 is SDL_SCANCODE_UNKNOWN, which an action carries when it has no key.
    controls.actions[ACTION_UP].scancode = 0;
    held_keys[0] = 1; // a keyboard state that claims "no key" is down changes nothing
    input.mouse_left = BUTTON_PRESSED;
    input.mouse[0] = 12;
    input.mouse[1] = 34;
    input.wheel = -2;
    frame();
    EXPECT_EQ(state(ACTION_UP), BUTTON_UP);
    EXPECT_EQ(controls.mouse_left, BUTTON_PRESSED);
    EXPECT_EQ(controls.mouse[0], 12);
    EXPECT_EQ(controls.mouse[1], 34);
    EXPECT_EQ(controls.wheel, -2);
}

// The keyboard state has SDL_NUM_SCANCODES entries; the sentinel itself is a valid name in a
// file. Reading past the end shows under the AddressSanitizer build.
TEST_F(ScriptedKeyboard, SentinelScancodeFromAFileReadsNothingPastTheKeyboardState) {
    // held_keys has exactly SDL_NUM_SCANCODES entries, so the last valid index is one less and
    // this scancode would index just past the end.
    controls.actions[ACTION_UP].scancode = SDL_NUM_SCANCODES;
    frame();
    EXPECT_EQ(state(ACTION_UP), BUTTON_UP);
}

TEST_F(ScriptedKeyboard, RebindCaptureLocksUntilEveryBoundInputIsReleased) {
    Settings settings{};
    SoundRegistry sound{};
    // Two entries, so that the checks below can tell a change to the captured action's entry from
    // a change to its neighbour.
    settings.control_cache = {{"up", "SDL_SCANCODE_UP", "SDL_CONTROLLER_BUTTON_DPAD_UP"},
                              {"accept", "SDL_SCANCODE_RETURN", "SDL_CONTROLLER_BUTTON_A"}};
    // The target points into controls, so the capture changes the live action at once, while the
    // name beside it identifies the cache entry to rewrite. The two must describe the same action.
    settings.rebind_target = &controls.actions[ACTION_ACCEPT];
    settings.rebind_action = "accept";

    // Space goes down: the event step captures it for accept while it is still held.
    held_keys[SDL_SCANCODE_SPACE] = 1;
    pass_event_scancode(settings, input, sound, SDL_SCANCODE_SPACE);
    EXPECT_TRUE(input.input_lock);
    // A capture takes one key: target and name are cleared together, so the next key press is
    // ordinary input again.
    EXPECT_EQ(settings.rebind_target, nullptr);
    EXPECT_EQ(settings.rebind_action, "");
    EXPECT_EQ(controls.actions[ACTION_ACCEPT].scancode, u32(SDL_SCANCODE_SPACE));
    EXPECT_EQ(settings.control_cache[1].key_name, "SDL_SCANCODE_SPACE");
    // A captured key replaces the keyboard half of the entry; the controller button stays as it
    // was.
    EXPECT_EQ(settings.control_cache[1].button_name, "SDL_CONTROLLER_BUTTON_A");
    EXPECT_EQ(settings.control_cache[0].key_name, "SDL_SCANCODE_UP");

    // Space stays down through all three frames and keeps the lock on. Up is down in frame 1 alone
    // and is released again by frame 2, so after the loop Space is the last key holding the lock.
    for (int f = 0; f < 3; ++f) {
        input.mouse[0] = 10 + f;             // the mouse keeps following meanwhile
        held_keys[SDL_SCANCODE_UP] = f == 1; // another bound key does not fire either
        frame();
        EXPECT_TRUE(input.input_lock) << f;
        EXPECT_EQ(state(ACTION_ACCEPT), BUTTON_UP) << f;
        EXPECT_EQ(state(ACTION_UP), BUTTON_UP) << f;
        EXPECT_EQ(controls.mouse[0], 10 + f) << f;
    }
    held_keys[SDL_SCANCODE_SPACE] = 0;
    frame(); // everything up: the lock goes, still no state change in this frame
    EXPECT_FALSE(input.input_lock);
    EXPECT_EQ(state(ACTION_ACCEPT), BUTTON_UP);
    // The lock kept accept at UP, so this new press starts at PRESSED. Without the lock, the press
    // that chose the key would also have triggered accept.
    held_keys[SDL_SCANCODE_SPACE] = 1;
    frame();
    EXPECT_EQ(state(ACTION_ACCEPT), BUTTON_PRESSED);
    // Space has stayed down since the last frame, so accept moves on from PRESSED to HELD.
    held_keys[SDL_SCANCODE_RETURN] = 1;
    frame();
    EXPECT_EQ(state(ACTION_ACCEPT), BUTTON_HELD) << "Return no longer drives accept alone";
}

TEST_F(ScriptedKeyboard, RebindKeysCancelOrCapture) {
    // Two flags for three outcomes: the key is captured, Escape cancels and raises the cancelled
    // flag, or the key is not one that can be bound and the rebind ends with neither. The target
    // is cleared in all three.
    struct Case {
        u32 scancode;
        bool captured;
        bool cancelled_flag;
    };
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, false, true},         {SDL_SCANCODE_F13, false, false},
        {SDL_SCANCODE_RETURN, true, false},         {SDL_SCANCODE_SPACE, true, false},
        {SDL_SCANCODE_NONUSBACKSLASH, true, false}, {SDL_SCANCODE_RGUI, true, false},
        {SDL_SCANCODE_KP_ENTER, false, false},      {SDL_SCANCODE_F12, true, false},
    };
    for (const Case& c : cases) {
        Settings settings{};
        SoundRegistry sound{};
        // Input and controls belong to the fixture and outlive a case. Without the reset, the lock
        // left by capturing Right GUI would still be on when keypad Enter expects it off, and menu
        // would keep the earlier key.
        init_vaskcontrols(input);
        set_default_bindings(controls);
        settings.control_cache = {{"menu", "SDL_SCANCODE_ESCAPE", "SDL_CONTROLLER_BUTTON_START"}};
        settings.rebind_target = &controls.actions[ACTION_MENU];
        settings.rebind_action = "menu";
        pass_event_scancode(settings, input, sound, c.scancode);
        EXPECT_EQ(settings.rebind_target, nullptr) << c.scancode;
        EXPECT_EQ(settings.rebind_cancelled, c.cancelled_flag) << c.scancode;
        EXPECT_EQ(input.input_lock, c.captured) << c.scancode;
        EXPECT_EQ(controls.actions[ACTION_MENU].scancode,
                  c.captured ? c.scancode : u32(SDL_SCANCODE_ESCAPE))
            << c.scancode;
        EXPECT_EQ(settings.control_cache[0].key_name,
                  c.captured ? scancode_name(c.scancode) : "SDL_SCANCODE_ESCAPE")
            << c.scancode;
    }
}

TEST_F(ScriptedKeyboard, OneKeyDrivesTwoActions) {
    // Each action looks up its own scancode, so a key is not used up by the first action that
    // reads it.
    controls.actions[ACTION_LEFT].scancode = SDL_SCANCODE_A;
    controls.actions[ACTION_RIGHT].scancode = SDL_SCANCODE_A;
    held_keys[SDL_SCANCODE_A] = 1;
    frame();
    EXPECT_EQ(state(ACTION_LEFT), BUTTON_PRESSED);
    EXPECT_EQ(state(ACTION_RIGHT), BUTTON_PRESSED);
    // The default key still works beside the new binding on another action.
    held_keys[SDL_SCANCODE_A] = 0;
    held_keys[SDL_SCANCODE_DOWN] = 1;
    frame();
    EXPECT_EQ(state(ACTION_LEFT), BUTTON_RELEASED);
    EXPECT_EQ(state(ACTION_DOWN), BUTTON_PRESSED);
}

// ---------------------------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------------------------

TEST(BindingNames, Spellings) {
    struct KeyCase {
        const char* text;
        bool accepted;
        u32 scancode;
    };
    // The accepted spellings show the rule: the first character must match exactly, later letters
    // may differ in case, and underscores after it may be added or dropped. The whole text must
    // match, so a trailing space or an extra X is refused. UNKNOWN is accepted with value 0, so
    // the returned bool, not the value, tells success from failure.
    const KeyCase keys[] = {
        {"SDL_SCANCODE_UP", true, SDL_SCANCODE_UP},
        {"SDL_Scancode_Up", true, SDL_SCANCODE_UP},
        {"SDLSCANCODEUP", true, SDL_SCANCODE_UP},
        {"S_D_L_SCANCODE_U_P", true, SDL_SCANCODE_UP},
        {"SDL_SCANCODE_KP_00", true, SDL_SCANCODE_KP_00},
        {"SDL_SCANCODE_ENDCALL", true, SDL_SCANCODE_ENDCALL},
        {"SDL_SCANCODE_UNKNOWN", true, SDL_SCANCODE_UNKNOWN},
        {"SDL_NUM_SCANCODES", true, SDL_NUM_SCANCODES},
        {"sdl_scancode_up", false, 0},
        {"_SDL_SCANCODE_UP", false, 0},
        {"SDL_SCANCODE_UP ", false, 0},
        {"SDL_SCANCODE_UPX", false, 0},
        {"UP", false, 0},
        {"", false, 0},
        {"SDL_CONTROLLER_BUTTON_A", false, 0},
    };
    for (const KeyCase& c : keys) {
        // 9999 is no scancode, so finding it afterwards proves that a refused name left the output
        // untouched. Starting from 0 would look the same as a parsed UNKNOWN.
        u32 scancode = 9999;
        EXPECT_EQ(parse_scancode(c.text, scancode), c.accepted) << c.text;
        EXPECT_EQ(scancode, c.accepted ? c.scancode : 9999u) << c.text;
    }

    struct ButtonCase {
        const char* text;
        bool accepted;
        i32 button;
    };
    // INVALID is -1 in SDL, hence the signed type. Key and button names are separate sets: a
    // scancode name is refused here, just as a button name is refused above.
    const ButtonCase buttons[] = {
        {"SDL_CONTROLLER_BUTTON_A", true, SDL_CONTROLLER_BUTTON_A},
        {"SDL_Controller_Button_DPad_Up", true, SDL_CONTROLLER_BUTTON_DPAD_UP},
        {"SDL_CONTROLLER_BUTTON_INVALID", true, SDL_CONTROLLER_BUTTON_INVALID},
        {"SDL_CONTROLLER_BUTTON_MAX", true, SDL_CONTROLLER_BUTTON_MAX},
        {"SDL_CONTROLLER_BUTTON_TOUCHPAD", true, SDL_CONTROLLER_BUTTON_TOUCHPAD},
        {"sDL_CONTROLLER_BUTTON_A", false, 0},
        {"SDL_SCANCODE_A", false, 0},
        {"SDL_CONTROLLER_BUTTON_", false, 0},
    };
    for (const ButtonCase& c : buttons) {
        i32 button = 9999;
        EXPECT_EQ(parse_button(c.text, button), c.accepted) << c.text;
        EXPECT_EQ(button, c.accepted ? c.button : 9999) << c.text;
    }
}

TEST(BindingNames, EveryNameReadsBackAsItsValue) {
    // Identifiers checked against SDL's own enum values, spread over the whole table.
    EXPECT_STREQ(scancode_name(SDL_SCANCODE_A), "SDL_SCANCODE_A");
    EXPECT_STREQ(scancode_name(SDL_SCANCODE_RETURN), "SDL_SCANCODE_RETURN");
    EXPECT_STREQ(scancode_name(SDL_SCANCODE_NONUSBACKSLASH), "SDL_SCANCODE_NONUSBACKSLASH");
    EXPECT_STREQ(scancode_name(SDL_SCANCODE_KP_HEXADECIMAL), "SDL_SCANCODE_KP_HEXADECIMAL");
    EXPECT_STREQ(scancode_name(SDL_SCANCODE_RGUI), "SDL_SCANCODE_RGUI");
    EXPECT_STREQ(scancode_name(SDL_SCANCODE_MODE), "SDL_SCANCODE_MODE");
    EXPECT_STREQ(scancode_name(SDL_SCANCODE_AUDIOFASTFORWARD), "SDL_SCANCODE_AUDIOFASTFORWARD");
    EXPECT_STREQ(scancode_name(SDL_SCANCODE_ENDCALL), "SDL_SCANCODE_ENDCALL");
    EXPECT_STREQ(scancode_name(SDL_NUM_SCANCODES), "SDL_NUM_SCANCODES");
    // Gaps of the enum and values past the sentinel write as the unknown key.
    EXPECT_STREQ(scancode_name(1), "SDL_SCANCODE_UNKNOWN");
    // 300 lies in the gap between ENDCALL, 290, and the sentinel, 512; 100000 lies beyond both.
    EXPECT_STREQ(scancode_name(300), "SDL_SCANCODE_UNKNOWN");
    EXPECT_STREQ(scancode_name(100000), "SDL_SCANCODE_UNKNOWN");
    EXPECT_STREQ(button_name(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), "SDL_CONTROLLER_BUTTON_DPAD_RIGHT");
    EXPECT_STREQ(button_name(SDL_CONTROLLER_BUTTON_PADDLE4), "SDL_CONTROLLER_BUTTON_PADDLE4");
    EXPECT_STREQ(button_name(-7), "SDL_CONTROLLER_BUTTON_INVALID");

    int named = 0;
    // Runs up to and including the sentinel, which has a name of its own.
    for (u32 code = 0; code <= SDL_NUM_SCANCODES; ++code) {
        u32 back = 9999;
        ASSERT_TRUE(parse_scancode(scancode_name(code), back)) << code;
        // A gap does not read back as itself: 300 is written as SDL_SCANCODE_UNKNOWN, which parses
        // to 0. Those codes need only parse; the rest must return their own value and are counted.
        if (std::strcmp(scancode_name(code), "SDL_SCANCODE_UNKNOWN") != 0) {
            EXPECT_EQ(back, code) << scancode_name(code);
            ++named;
        }
    }
    EXPECT_EQ(named, 247) << "identifiers besides SDL_SCANCODE_UNKNOWN in SDL2 2.26";
    // The button enum has no gaps from INVALID to MAX, so every value must survive the round trip.
    for (i32 b = SDL_CONTROLLER_BUTTON_INVALID; b <= SDL_CONTROLLER_BUTTON_MAX; ++b) {
        i32 back = 9999;
        ASSERT_TRUE(parse_button(button_name(b), back)) << b;
        EXPECT_EQ(back, b);
    }
}

// ---------------------------------------------------------------------------------------------
// Start-up bindings from the control cache
// ---------------------------------------------------------------------------------------------

TEST(StartupBindings, CacheMovesBindingsAndIsCompletedInActionOrder) {
    Controls defaults{}, live{};
    set_default_bindings(defaults);
    live = defaults;
    ControlCache cache = {{"jump", "SDL_SCANCODE_J", "SDL_CONTROLLER_BUTTON_X"},
                          {"up", "SDL_SCANCODE_W", "SDL_CONTROLLER_BUTTON_Y"},
                          {"up", "SDL_SCANCODE_I", "SDL_CONTROLLER_BUTTON_B"}};
    update_bindings(live, cache, "settings.qarn");
    EXPECT_EQ(live.actions[ACTION_UP].scancode, u32(SDL_SCANCODE_W));
    EXPECT_EQ(live.actions[ACTION_UP].button, SDL_CONTROLLER_BUTTON_Y);
    EXPECT_EQ(defaults.actions[ACTION_UP].scancode, u32(SDL_SCANCODE_UP));
    // Three entries given plus seven actions without one make ten; only "up" of the eight actions
    // was already present.
    ASSERT_EQ(cache.size(), 10u);
    EXPECT_EQ(cache[0].action, "jump");
    const char* expected[][3] = {
        {"down", "SDL_SCANCODE_DOWN", "SDL_CONTROLLER_BUTTON_DPAD_DOWN"},
        {"left", "SDL_SCANCODE_LEFT", "SDL_CONTROLLER_BUTTON_DPAD_LEFT"},
        {"right", "SDL_SCANCODE_RIGHT", "SDL_CONTROLLER_BUTTON_DPAD_RIGHT"},
        {"accept", "SDL_SCANCODE_RETURN", "SDL_CONTROLLER_BUTTON_A"},
        {"cancel", "SDL_SCANCODE_ESCAPE", "SDL_CONTROLLER_BUTTON_B"},
        {"menu", "SDL_SCANCODE_ESCAPE", "SDL_CONTROLLER_BUTTON_START"},
        {"reset_settings", "SDL_SCANCODE_R", "SDL_CONTROLLER_BUTTON_Y"},
    };
    // The completed entries start at index 3, after those from the file, and carry the default
    // bindings.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(cache[3 + i].action, expected[i][0]);
        EXPECT_EQ(cache[3 + i].key_name, expected[i][1]);
        EXPECT_EQ(cache[3 + i].button_name, expected[i][2]);
    }

    // Writing back touches the first "up" entry only and keeps the rest.
    live.actions[ACTION_UP].scancode = SDL_SCANCODE_K;
    // By now every action has an entry, so writing back adds none and the size stays at ten.
    update_controls_cache(live, cache);
    EXPECT_EQ(cache[1].key_name, "SDL_SCANCODE_K");
    EXPECT_EQ(cache[2].key_name, "SDL_SCANCODE_I");
    EXPECT_EQ(cache[0].key_name, "SDL_SCANCODE_J");
    EXPECT_EQ(cache.size(), 10u);
}

TEST(StartupBindings, InvalidNameNamesItselfAndTheFile) {
    struct Case {
        ControlCacheEntry entry;
        const char* bad;
    };
    // One bad key name, and one bad button name behind a valid key, so both halves of an entry are
    // seen to be checked.
    const Case cases[] = {
        {{"up", "sdl_scancode_up", "SDL_CONTROLLER_BUTTON_A"}, "sdl_scancode_up"},
        {{"menu", "SDL_SCANCODE_M", "SDL_CONTROLLER_BUTTON_Q"}, "SDL_CONTROLLER_BUTTON_Q"},
    };
    for (const Case& c : cases) {
        Controls live{};
        set_default_bindings(live);
        ControlCache cache = {c.entry};
        try {
            update_bindings(live, cache, "/games/assets/settings.qarn");
            // Reached only when nothing was thrown. It records the failure without ending the
            // test, so the next case still runs.
            ADD_FAILURE() << "no error for " << c.bad;
        } catch (const ValueError& error) {
            EXPECT_EQ(std::string(error.what()), std::string("Invalid enum value: \"") + c.bad +
                                                     "\" (in /games/assets/settings.qarn)");
            EXPECT_STREQ(error.kind, "ValueError");
        }
    }
}

} // namespace
