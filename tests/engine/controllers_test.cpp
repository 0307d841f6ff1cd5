// Game controllers through SDL's virtual joysticks: hot-plug, the active controller, the prompt
// style from the pad's name, a held face button against a key press, device sampling, and a
// rebind that captures a controller button.
#include "sound_names.h"
#include "vask_controls.h"
#include "vask_settings.h"
#include "vask_sound.h"
#include "virtual_pad.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using namespace vask;

namespace {

// The keyboard as the tests want it seen: indexed by scancode, nonzero while the key is held.
// Tests write to it directly and SetUp clears it.
Uint8 held_keys[SDL_NUM_SCANCODES];

// Has the signature of SDL_GetKeyboardState, whose count pointer may be null. It hands out the
// same array on each call, so a change made by a test is seen at the next read.
const Uint8* scripted_keys(int* count) {
    if (count) *count = SDL_NUM_SCANCODES;
    return held_keys;
}

// The pointer position in window pixels and the held buttons as an SDL button mask, both returned
// by scripted_mouse.
int scripted_mouse_x, scripted_mouse_y;
Uint32 scripted_mouse_mask;

Uint32 scripted_mouse(int* x, int* y) {
    if (x) *x = scripted_mouse_x;
    if (y) *y = scripted_mouse_y;
    return scripted_mouse_mask;
}

// Pads go through the real SDL as virtual joysticks, while keyboard and mouse are replaced by the
// scripted functions above. A test attaches or presses something, runs controller_step or
// update_controls as a frame would, and then reads input and controls.
struct VirtualPads : testing::Test {
    // Runs once before the first test of the suite. Only the joystick, controller and event parts
    // of SDL are started, so no window is needed.
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS), 0)
            << SDL_GetError();
    }

    // GoogleTest builds a new fixture for each test, so these start zeroed, and SetUp then fills
    // in the defaults.
    RawInput input{};
    Controls controls{};
    // The entries of the sdl function table that SetUp replaces, kept so that TearDown can put
    // them back.
    decltype(sdl.SDL_GetKeyboardState) saved_keyboard = nullptr;
    decltype(sdl.SDL_GetMouseState) saved_mouse = nullptr;

    // Pads left over from before are removed first, so the input state is set up with no virtual
    // pad present.
    void SetUp() override {
        detach_all();
        init_vaskcontrols(input);
        set_default_bindings(controls);
        // The originals must be saved before the scripted functions take their place, or TearDown
        // would restore the scripted ones.
        saved_keyboard = sdl.SDL_GetKeyboardState;
        saved_mouse = sdl.SDL_GetMouseState;
        sdl.SDL_GetKeyboardState = scripted_keys;
        sdl.SDL_GetMouseState = scripted_mouse;
        std::memset(held_keys, 0, sizeof held_keys);
        scripted_mouse_x = scripted_mouse_y = 0;
        scripted_mouse_mask = 0;
    }

    void TearDown() override {
        // Controllers are closed while their pads are still attached, and only then are the pads
        // removed.
        for (i32 i = 0; i < input.open_controller_count; ++i) {
            SDL_GameControllerClose(input.open_controllers[i]);
        }
        // StyleFollowsThePadsName calls TearDown itself and GoogleTest calls it again at the end.
        // With the count at zero nothing is closed twice.
        input.open_controller_count = 0;
        detach_all();
        sdl.SDL_GetKeyboardState = saved_keyboard;
        sdl.SDL_GetMouseState = saved_mouse;
    }

    static void detach_all() {
        // Goes from the last index down because detaching a pad moves the later ones forward.
        // Counting upwards with pads 0, 1 and 2 would remove pad 0, then find the old pad 2 at
        // index 1 and skip the old pad 1.
        for (int i = SDL_NumJoysticks() - 1; i >= 0; --i) {
            // Real controllers plugged into the machine are left alone.
            if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
        }
        // Pumping first brings pending device events into the queue, so the flush drops them and
        // the next test does not see them.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // Only makes the pad known to SDL. The input state learns of it at the next controller_step.
    static int attach(const char* name, SDL_JoystickType type = SDL_JOYSTICK_TYPE_GAMECONTROLLER) {
        int index = attach_virtual_pad(name, type);
        EXPECT_GE(index, 0) << SDL_GetError();
        return index;
    }

    // The device index of the virtual pad with that name.
    static int index_of(const char* name) {
        // Looked up again at each use, because a device index changes when another pad is
        // detached. The name may be null, which strcmp must not be given.
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            const char* n = SDL_JoystickNameForIndex(i);
            if (n && std::strcmp(n, name) == 0) return i;
        }
        return -1;
    }

    // The virtual setters take the joystick. It still belongs to the controller, so callers must
    // not close it.
    static SDL_Joystick* joystick_of(SDL_GameController* controller) {
        return SDL_GameControllerGetJoystick(controller);
    }

    // SDL maps some names (an "Xbox 360 Controller", say) by its own table, so the virtual
    // button, hat or axis behind a controller input is asked from the mapping. A change shows
    // at the next event pump, as in the game's event step.
    static void press(SDL_GameController* controller, SDL_GameControllerButton button, bool down) {
        SDL_GameControllerButtonBind bind = SDL_GameControllerGetBindForButton(controller, button);
        SDL_Joystick* joystick = joystick_of(controller);
        if (bind.bindType == SDL_CONTROLLER_BINDTYPE_BUTTON) {
            SDL_JoystickSetVirtualButton(joystick, bind.value.button, down ? 1 : 0);
        } else if (bind.bindType == SDL_CONTROLLER_BINDTYPE_HAT) {
            // Sets the whole hat at once: the mask of one direction when pressed, centred when
            // released. Pressing a second direction replaces the first.
            SDL_JoystickSetVirtualHat(joystick, bind.value.hat.hat,
                                      Uint8(down ? bind.value.hat.hat_mask : 0));
        } else {
            // Without this a missing mapping would do nothing, and the test would fail later for
            // no visible reason.
            ADD_FAILURE() << "no binding for button " << button;
        }
        SDL_PumpEvents();
    }

    // Sticks take -1..1, triggers 0..1 (SDL maps a trigger's full joystick range onto 0..1).
    static void tilt(SDL_GameController* controller, SDL_GameControllerAxis axis, double value) {
        SDL_GameControllerButtonBind bind = SDL_GameControllerGetBindForAxis(controller, axis);
        ASSERT_EQ(bind.bindType, SDL_CONTROLLER_BINDTYPE_AXIS);
        bool trigger =
            axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        // A stick value of 0.5 becomes 16384. A trigger value of 0 becomes -32768 and 1 becomes
        // 32767, because a resting trigger sits at the low end of the joystick range.
        double raw = trigger ? value * 65535.0 - 32768.0 : value * 32768.0;
        // A stick pushed fully to 1 gives 32768, one more than 16 bits can hold, so the value is
        // clamped before the cast. Unlike press this does not pump events, so the caller has to.
        SDL_JoystickSetVirtualAxis(joystick_of(controller), bind.value.axis,
                                   Sint16(std::clamp(std::lround(raw), -32768L, 32767L)));
    }

    // The frame's event step as far as devices go, then its two controller steps.
    void controller_step() {
        // Drains the whole queue, so button events are gone afterwards too. A test that wants to
        // see them has to poll for them itself. The list of open pads is brought up to date before
        // the latest controller is chosen from it.
        SDL_Event event;
        while (SDL_PollEvent(&event)) note_device_event(input, event);
        check_for_controller_changes(input);
        check_latest_controller(input);
    }

    // Gives an empty string when no controller is active, so a failed comparison prints a readable
    // name.
    const char* active_name() const {
        return input.active_controller ? SDL_GameControllerName(input.active_controller) : "";
    }
};

TEST_F(VirtualPads, HotPlugReopensEveryPadAndTheLastOpenedIsActive) {
    attach("Xbox One Wireless Controller");
    controller_step();
    EXPECT_EQ(input.joystick_count, 1);
    // The tests below index the list of open controllers, so a wrong count must stop here.
    ASSERT_EQ(input.open_controller_count, 1);
    EXPECT_STREQ(active_name(), "Xbox One Wireless Controller");
    EXPECT_EQ(input.active_style, STYLE_XBOX1);

    attach("PS5 Controller");
    controller_step();
    EXPECT_EQ(input.joystick_count, 2);
    ASSERT_EQ(input.open_controller_count, 2);
    EXPECT_STREQ(active_name(), "PS5 Controller");
    EXPECT_EQ(input.active_style, STYLE_PS5);
    EXPECT_EQ(input.controller_style, STYLE_PS5);
    // The list keeps the order in which the pads were attached, so the older pad is still first
    // although the newer one is active.
    EXPECT_STREQ(SDL_GameControllerName(input.open_controllers[0]), "Xbox One Wireless Controller");

    // A plain joystick that SDL has no controller mapping for is counted but not opened.
    attach("Plain Stick", SDL_JOYSTICK_TYPE_UNKNOWN);
    controller_step();
    EXPECT_EQ(input.joystick_count, 3);
    // SDL may have a mapping for the plain stick on some platforms, so the expected count asks SDL
    // instead of assuming 2.
    EXPECT_EQ(input.open_controller_count, SDL_IsGameController(index_of("Plain Stick")) ? 3 : 2);

    // The second lookup runs after the first pad is gone, when the indices may already have
    // shifted.
    SDL_JoystickDetachVirtual(index_of("Plain Stick"));
    SDL_JoystickDetachVirtual(index_of("PS5 Controller"));
    controller_step();
    EXPECT_EQ(input.joystick_count, 1);
    ASSERT_EQ(input.open_controller_count, 1);
    EXPECT_STREQ(active_name(), "Xbox One Wireless Controller");
    EXPECT_EQ(input.active_style, STYLE_XBOX1);

    // Unchanged count: nothing is closed or reopened.
    SDL_GameController* kept = input.active_controller;
    controller_step();
    EXPECT_EQ(input.active_controller, kept);

    SDL_JoystickDetachVirtual(index_of("Xbox One Wireless Controller"));
    controller_step();
    EXPECT_EQ(input.joystick_count, 0);
    EXPECT_EQ(input.open_controller_count, 0);
    // With the last pad gone the pointer must be null and not point to a closed controller.
    EXPECT_EQ(input.active_controller, nullptr);
    EXPECT_EQ(input.active_style, STYLE_KEYBOARD);
    EXPECT_EQ(input.controller_style, STYLE_XBOX1) << "the controls page keeps the last family";
}

// A pad swapped for another between two frames (a wireless pad reconnecting) leaves the count
// as it was: the new pad is followed from SDL's device events, and its buttons work at once.
TEST_F(VirtualPads, APadSwappedBetweenTwoFramesIsFollowed) {
    attach("Xbox One Wireless Controller");
    controller_step();
    ASSERT_EQ(input.open_controller_count, 1);
    // SDL gives each connection a new instance id. After the swap both the count and the device
    // index can be the same as before, so the id is what tells the pads apart.
    SDL_JoystickID first = SDL_JoystickInstanceID(joystick_of(input.active_controller));

    // Both changes happen before the next step, which therefore finds one pad before and one pad
    // after.
    SDL_JoystickDetachVirtual(index_of("Xbox One Wireless Controller"));
    attach("PS5 Controller");
    controller_step();
    EXPECT_EQ(input.joystick_count, 1);
    ASSERT_EQ(input.open_controller_count, 1);
    ASSERT_NE(input.active_controller, nullptr);
    // A controller left open for the removed pad would report itself as detached here.
    EXPECT_TRUE(SDL_GameControllerGetAttached(input.active_controller));
    EXPECT_NE(SDL_JoystickInstanceID(joystick_of(input.active_controller)), first);
    EXPECT_STREQ(active_name(), "PS5 Controller");
    EXPECT_EQ(input.active_style, STYLE_PS5);

    // The new pad's A holds the accept action.
    press(input.active_controller, SDL_CONTROLLER_BUTTON_A, true);
    controller_step();
    update_controls(controls, input);
    EXPECT_EQ(controls.actions[ACTION_ACCEPT].state, BUTTON_PRESSED);
    press(input.active_controller, SDL_CONTROLLER_BUTTON_A, false);

    // The same pad reconnecting (same name, a new instance) is followed too.
    SDL_JoystickDetachVirtual(index_of("PS5 Controller"));
    attach("PS5 Controller");
    // Read before the step, while the input state still holds the controller of the connection
    // that has gone. The step then has to replace it although name and count are the same.
    SDL_JoystickID before = SDL_JoystickInstanceID(joystick_of(input.active_controller));
    controller_step();
    ASSERT_EQ(input.open_controller_count, 1);
    EXPECT_TRUE(SDL_GameControllerGetAttached(input.active_controller));
    EXPECT_NE(SDL_JoystickInstanceID(joystick_of(input.active_controller)), before);
}

TEST_F(VirtualPads, StyleFollowsThePadsName) {
    struct Case {
        const char* name;
        ControllerStyle style;
    };
    // A Series X pad uses the Xbox One prompts. Matching respects upper and lower case, so the
    // last name falls through to the general style.
    const Case cases[] = {
        {"Xbox One Wireless Controller", STYLE_XBOX1},
        {"Xbox 360 Controller", STYLE_XBOX360},
        {"Xbox Series X Controller", STYLE_XBOX1},
        {"PS5 Controller", STYLE_PS5},
        {"Sony DualSense", STYLE_PS5},
        {"PS4 Controller", STYLE_PS4},
        {"Nintendo Switch Pro Controller", STYLE_SWITCH},
        {"Generic USB Joystick", STYLE_MISC},
        {"ps4 pad in lower case", STYLE_MISC},
    };
    for (const Case& c : cases) {
        attach(c.name);
        controller_step();
        EXPECT_STREQ(active_name(), c.name);
        EXPECT_EQ(input.active_style, c.style) << c.name;
        EXPECT_EQ(input.controller_style, c.style) << c.name;
        // Resets the fixture by hand so that each name is tried with a single virtual pad
        // attached.
        TearDown();
        SetUp();
    }
    // Names no virtual pad needs to carry: the vendor numbers and the order of the table.
    EXPECT_EQ(controller_style_for_name("Controller (054c:09cc)"), STYLE_PS4);
    EXPECT_EQ(controller_style_for_name("Controller (045e:028e)"), STYLE_XBOX360);
    EXPECT_EQ(controller_style_for_name("Controller (057e:2009)"), STYLE_SWITCH);
    // Two patterns match this name and the next, and the earlier one in the table wins: PS4 before
    // PS5, and the vendor number 054c before the Xbox One name.
    EXPECT_EQ(controller_style_for_name("PS4 and PS5 adapter"), STYLE_PS4);
    EXPECT_EQ(controller_style_for_name("Xbox One pad (054c)"), STYLE_PS4);
    EXPECT_EQ(controller_style_for_name(""), STYLE_MISC);
}

// The lock holds the prompts only. The pad is still opened and becomes active, so it can be played
// with.
TEST_F(VirtualPads, StyleLockKeepsTheChosenPrompts) {
    input.style_lock = true;
    input.active_style = STYLE_SWITCH;
    input.controller_style = STYLE_SWITCH;
    attach("PS5 Controller");
    controller_step();
    EXPECT_NE(input.active_controller, nullptr);
    EXPECT_EQ(input.active_style, STYLE_SWITCH);
    // A held face button and a key press would each change the prompts without the lock, so both
    // are tried in one frame.
    press(input.active_controller, SDL_CONTROLLER_BUTTON_A, true);
    input.key_pressed = true;
    controller_step();
    EXPECT_EQ(input.active_style, STYLE_SWITCH);
    EXPECT_EQ(input.controller_style, STYLE_SWITCH);
}

TEST_F(VirtualPads, HeldFaceButtonWinsOverAKeyPressOfTheSameFrame) {
    attach("Xbox 360 Controller");
    attach("PS5 Controller");
    controller_step();
    ASSERT_EQ(input.open_controller_count, 2);
    // The pad that is not active: the PS5 pad was opened last and holds that place.
    SDL_GameController* xbox = input.open_controllers[0];

    // The player typed: prompts go back to the keyboard.
    input.key_pressed = true;
    controller_step();
    EXPECT_EQ(input.active_style, STYLE_KEYBOARD);
    input.key_pressed = false;

    // A key press and a held face button of the first pad in the same frame.
    press(xbox, SDL_CONTROLLER_BUTTON_X, true);
    input.key_pressed = true;
    input.mouse_pressed = true;
    controller_step();
    // The step clears both flags when a face button is held, so the key press cannot take the
    // prompts back to the keyboard.
    EXPECT_FALSE(input.key_pressed);
    EXPECT_FALSE(input.mouse_pressed);
    // The held button also moves the active place from the PS5 pad to this one.
    EXPECT_EQ(input.active_controller, xbox);
    EXPECT_EQ(input.active_style, STYLE_XBOX360);

    // Shoulder buttons do not select a controller; a later key press alone returns to keyboard.
    press(xbox, SDL_CONTROLLER_BUTTON_X, false);
    // X was released first, so the shoulder button is the only one held in this step.
    press(xbox, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    input.key_pressed = true;
    controller_step();
    EXPECT_EQ(input.active_style, STYLE_KEYBOARD);
    // The family of the last used pad is remembered apart from the prompts now on show.
    EXPECT_EQ(input.controller_style, STYLE_XBOX360);
}

TEST_F(VirtualPads, SamplingMouseWheelSticksAndTriggers) {
    attach("Generic USB Joystick");
    controller_step();
    ASSERT_NE(input.active_controller, nullptr);
    SDL_GameController* pad = input.active_controller;

    // Fullscreen on a desktop that fits the canvas twice: the letterbox is in window pixels,
    // taken off before the scale.
    RenderContext render{};
    render.fullscreen = true;
    render.fullscreen_scale = 2;
    render.letterbox_x = 32;
    render.letterbox_y = 112;
    // Odd distances show the rounding: (101 - 32) / 2 is 34 and (201 - 112) / 2 is 44, with the
    // half pixel cut off.
    scripted_mouse_x = 101;
    scripted_mouse_y = 201;
    scripted_mouse_mask = SDL_BUTTON_LMASK | SDL_BUTTON_RMASK;
    input.wheel_accumulator = -3;
    tilt(pad, SDL_CONTROLLER_AXIS_LEFTX, 0.5);
    tilt(pad, SDL_CONTROLLER_AXIS_LEFTY, 0.0);
    tilt(pad, SDL_CONTROLLER_AXIS_RIGHTX, 0.2);
    tilt(pad, SDL_CONTROLLER_AXIS_RIGHTY, -0.3);
    tilt(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0);
    tilt(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.3);
    // One pump carries all the tilts above to the controller before it is sampled.
    SDL_PumpEvents();
    sample_devices(input, render);
    EXPECT_EQ(input.mouse[0], (101 - 32) / 2);
    EXPECT_EQ(input.mouse[1], (201 - 112) / 2);
    EXPECT_TRUE(input.mouse_moved);
    EXPECT_EQ(input.mouse_left, BUTTON_PRESSED);
    EXPECT_EQ(input.mouse_middle, BUTTON_UP);
    EXPECT_EQ(input.mouse_right, BUTTON_PRESSED);
    EXPECT_EQ(input.wheel, -3);
    // Sampling takes over the collected wheel steps and empties the accumulator, so the second
    // sample below reads 0.
    EXPECT_EQ(input.wheel_accumulator, 0);
    EXPECT_NEAR(input.left_stick[0], 0.5, 1e-3);
    EXPECT_NEAR(input.left_stick[1], 0.0, 1e-3);
    // Length 0.36 is inside the default dead zone 0.4.
    EXPECT_EQ(input.right_stick[0], 0.0f);
    EXPECT_EQ(input.right_stick[1], 0.0f);
    EXPECT_NEAR(input.left_trigger, 1.0, 1e-3);
    // The dead zone holds for triggers too: 0.3 is below 0.4 and reads as zero.
    EXPECT_EQ(input.right_trigger, 0.0);

    // The left button is let go and the right one kept, so comparing with the previous sample
    // gives released for one and held for the other.
    scripted_mouse_mask = SDL_BUTTON_RMASK;
    // Now the stick's length of 0.36 and the trigger's 0.3 both lie outside the zone. They come
    // through as they are, not rescaled from the edge of the zone.
    input.dead_zone = 0.2;
    sample_devices(input, render);
    EXPECT_FALSE(input.mouse_moved);
    EXPECT_EQ(input.mouse_left, BUTTON_RELEASED);
    EXPECT_EQ(input.mouse_right, BUTTON_HELD);
    EXPECT_EQ(input.wheel, 0);
    EXPECT_NEAR(input.right_stick[0], 0.2, 1e-3);
    EXPECT_NEAR(input.right_stick[1], -0.3, 1e-3);
    EXPECT_NEAR(input.right_trigger, 0.3, 1e-3);

    update_controls(controls, input);
    EXPECT_EQ(controls.mouse_right, BUTTON_HELD);
    EXPECT_NEAR(controls.right_stick[1], -0.3, 1e-3);
    EXPECT_NEAR(controls.left_trigger, 1.0, 1e-3);
}

TEST_F(VirtualPads, KeyAndButtonOfOneActionHoldItTogether) {
    attach("Xbox 360 Controller");
    controller_step();
    SDL_GameController* pad = input.active_controller;
    ASSERT_NE(pad, nullptr);
    press(pad, SDL_CONTROLLER_BUTTON_A, true);
    update_controls(controls, input);
    EXPECT_EQ(controls.actions[ACTION_ACCEPT].state, BUTTON_PRESSED);
    // The key goes down before the button comes up, with no update in between. The action is held
    // while either input is down, so it goes on as held instead of being released and pressed
    // again.
    held_keys[SDL_SCANCODE_RETURN] = 1;
    press(pad, SDL_CONTROLLER_BUTTON_A, false);
    update_controls(controls, input);
    EXPECT_EQ(controls.actions[ACTION_ACCEPT].state, BUTTON_HELD);
    held_keys[SDL_SCANCODE_RETURN] = 0;
    update_controls(controls, input);
    EXPECT_EQ(controls.actions[ACTION_ACCEPT].state, BUTTON_RELEASED);
    // Start drives menu, B cancel: each from its own button.
    press(pad, SDL_CONTROLLER_BUTTON_START, true);
    update_controls(controls, input);
    EXPECT_EQ(controls.actions[ACTION_MENU].state, BUTTON_PRESSED);
    EXPECT_EQ(controls.actions[ACTION_CANCEL].state, BUTTON_UP);
}

TEST_F(VirtualPads, RebindCapturesAControllerButtonFromItsEvent) {
    SoundRegistry sound{};
    init_vasksound(sound, GAME_SOUNDS);
    set_sfx_volume(sound, 76);
    attach("PS5 Controller");
    controller_step();
    SDL_GameController* pad = input.active_controller;
    ASSERT_NE(pad, nullptr);
    // Drops the events of attaching the pad, so the loop below starts with those of the button
    // press.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    Settings settings{};
    // The cached row holds the action name, the key name and the button name. The capture must
    // replace the last and leave the other two.
    settings.control_cache = {{"reset_settings", "SDL_SCANCODE_R", "SDL_CONTROLLER_BUTTON_Y"}};
    // Points into the live bindings, so the capture changes controls directly and controls must
    // outlive the rebind.
    settings.rebind_target = &controls.actions[ACTION_RESET_SETTINGS];
    settings.rebind_action = "reset_settings";

    press(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    SDL_Event event;
    bool seen = false;
    while (SDL_PollEvent(&event)) {
        // The capture clears the target, so a second button press in the same batch of events
        // would not be captured again.
        if (event.type == SDL_CONTROLLERBUTTONDOWN && settings.rebind_target) {
            pass_event_gcbutton(settings, input, sound, event.cbutton.button);
            seen = true;
        }
    }
    ASSERT_TRUE(seen) << "no controller button event arrived";
    EXPECT_EQ(controls.actions[ACTION_RESET_SETTINGS].button, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    // Capturing a button replaces only the button half of the binding, and the key stays as it
    // was.
    EXPECT_EQ(controls.actions[ACTION_RESET_SETTINGS].scancode, u32(SDL_SCANCODE_R));
    EXPECT_EQ(settings.control_cache[0].button_name, "SDL_CONTROLLER_BUTTON_RIGHTSHOULDER");
    EXPECT_EQ(settings.rebind_target, nullptr);
    EXPECT_TRUE(input.input_lock);
    // A machine without an audio device cannot open audio, so the confirming sound is checked only
    // when it is open.
    if (sound.audio_open) {
        EXPECT_TRUE(contains(sound, SOUND_PATHS[SOUND_UI_CHANGE]));
    }

    // Held after the capture: nothing fires; released: the lock goes; pressed again: it fires.
    update_controls(controls, input);
    EXPECT_TRUE(input.input_lock);
    EXPECT_EQ(controls.actions[ACTION_RESET_SETTINGS].state, BUTTON_UP);
    press(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
    update_controls(controls, input);
    EXPECT_FALSE(input.input_lock);
    press(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    update_controls(controls, input);
    EXPECT_EQ(controls.actions[ACTION_RESET_SETTINGS].state, BUTTON_PRESSED);
    // Y no longer resets.
    press(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
    press(pad, SDL_CONTROLLER_BUTTON_Y, true);
    update_controls(controls, input);
    // The released state comes from letting go of the shoulder button. If Y were still bound, the
    // action would read as held here, because Y went down before this update.
    EXPECT_EQ(controls.actions[ACTION_RESET_SETTINGS].state, BUTTON_RELEASED);
    quit_vasksound(sound);
}

} // namespace
