// The scenes' presses: the pointer alone for the mouth, and for the menus (the title, town,
// collection, failure and game-over screens, the leave dialog, the pause menu and the settings
// pages) the one navigation by keys, pads and pointer, with a focus a screen can place on an
// element of its next layout; the prompts of the style in use, and the fullscreen shortcut that
// works everywhere.
#include "game.h"

#include <algorithm>

using namespace vask;

namespace {

// Asked for by a screen, placed once its element has been laid out.
char focus_request[LAYOUT_TAG_CAPACITY];
bool focus_requested = false;

bool any_direction_pressed() {
    return menu_action(ACTION_UP) || menu_action(ACTION_DOWN) || menu_action(ACTION_LEFT) ||
           menu_action(ACTION_RIGHT) || menu_action(ACTION_ACCEPT);
}

// The element of the last layout with this tag takes the focus, when there is one.
bool focus_on(std::string_view tag) {
    for (i32 i = 0; i < LAYN.interactive_count; ++i) {
        const InteractiveRecord& record = LAYN.interactive_cache[i];
        if (!(record.tag == tag)) continue;
        set_interaction(LAYN, record);
        LAYN.interaction = INTERACTION_HOVERING;
        return true;
    }
    return false;
}

void place_requested_focus() {
    if (!focus_requested || !focus_on(std::string_view(focus_request))) return;
    // A click that opened the screen may still be held; the focus waits for it to end, so the
    // held button does not take the focus back to whatever lies under the pointer.
    if (game.controls.mouse_left < BUTTON_PRESSED) focus_requested = false;
}

} // namespace

bool menu_action(Action action) {
    return game.controls.actions[action].state == BUTTON_PRESSED;
}

void request_focus(std::string_view tag) {
    size_t n = std::min(tag.size(), sizeof focus_request - 1);
    tag.copy(focus_request, n);
    focus_request[n] = '\0';
    focus_requested = true;
}

std::string_view scene_press() {
    if (!game.accept_input) return {};
    const Controls& c = game.controls;
    update_mouse(LAYN, c.mouse[0], c.mouse[1], c.mouse_left, c.mouse_right, c.wheel);
    clear_interactive_cache(LAYN);
    return get_pressed(LAYN.interaction);
}

std::string_view navigate_menu(std::string_view resting_focus) {
    const Controls& c = game.controls;
    controller_navigation(LAYN, c.actions[ACTION_UP].state, c.actions[ACTION_DOWN].state,
                          c.actions[ACTION_LEFT].state, c.actions[ACTION_RIGHT].state,
                          c.actions[ACTION_ACCEPT].state);
    update_mouse(LAYN, c.mouse[0], c.mouse[1], c.mouse_left, c.mouse_right, c.wheel);
    place_requested_focus();
    if (!resting_focus.empty() && LAYN.active_tag.empty()) focus_on(resting_focus);
    clear_interactive_cache(LAYN);
    return get_pressed(LAYN.interaction);
}

std::string_view menu_press() {
    if (!game.accept_input) return {};
    const Controls& c = game.controls;
    // The pointer keeps whatever it rests on until it moves; the keys then take over.
    if (c.mouse_moved || c.mouse_left == BUTTON_PRESSED || c.mouse_right == BUTTON_PRESSED)
        game.focus_by_keys = false;
    if (any_direction_pressed()) game.focus_by_keys = true;
    return navigate_menu();
}

void forget_focus() {
    focus_requested = false;
    game.focus_by_keys = false;
    clear_interaction(LAYN);
}

void action_prompt(Action action) {
    ControllerStyle style = game.input.active_style;
    if (style == STYLE_KEYBOARD) return;
    control(game.controls.actions[action], style);
    close();
}

void toggle_fullscreen() {
    Setting& fullscreen = game.settings.entries[SETTING_FULLSCREEN];
    fullscreen.value = fullscreen.value == 0 ? 1 : 0;
    game.fullscreen_apply_pending = true;
    game.settings_write_pending = true;
}

void settle_settings_changes() {
    if (game.fullscreen_apply_pending) {
        game.fullscreen_apply_pending = false;
        Setting& fullscreen = game.settings.entries[SETTING_FULLSCREEN];
        if (fullscreen.apply) fullscreen.apply(game.settings);
    }
    if (game.settings_write_pending) {
        game.settings_write_pending = false;
        write_settings(game.settings);
    }
}
