// The settings scene: the settings page (every option of the settings record) and the controls
// page (the eight bindings and their rebinding), with the 0.1 s cross fade between them.
//
//   Input     settings_update, once the scene has faded in (its entry scrolls back to the
//             top): the bindings reset asked for last frame, navigation and mouse, the page
//             fade, then the page's own steps.
//   Drawing   settings_draw: the page tree (scroll panel, rows, bottom bar), then the page fade.
//
// Every change goes through the setting's apply callback at once; the file is written only
// when the scene is left. Tags, labels and value texts are built in fixed buffers, so a steady
// frame allocates nothing.
#include "game.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace vask;

namespace {

// ---------------------------------------------------------------------------------------------
// Small texts in fixed buffers
// ---------------------------------------------------------------------------------------------

struct ShortText {
    char data[LAYOUT_TAG_CAPACITY];
    i32 size;
    std::string_view view() const { return {data, size_t(size)}; }
};

ShortText joined(std::string_view prefix, std::string_view name) {
    ShortText t{};
    for (char ch : prefix)
        if (t.size < LAYOUT_TAG_CAPACITY - 1) t.data[t.size++] = ch;
    for (char ch : name)
        if (t.size < LAYOUT_TAG_CAPACITY - 1) t.data[t.size++] = ch;
    return t;
}

// "analog_deadzone" reads "analog deadzone" on its row.
ShortText spaced(std::string_view name) {
    ShortText t = joined("", name);
    for (i32 i = 0; i < t.size; ++i)
        if (t.data[i] == '_') t.data[i] = ' ';
    return t;
}

ShortText printed(const char* format, i64 value) {
    ShortText t{};
    int n = std::snprintf(t.data, sizeof t.data, format, static_cast<long long>(value));
    t.size = std::clamp(n, 0, LAYOUT_TAG_CAPACITY - 1);
    return t;
}

// A row answers to its own tag and to its widget's: the row of a setting is tagged with the key
// and its widget with the widget's prefix and the key ("slider_music_volume"), a controls row
// with "control_" and the action's name. Tags are matched whole, so no key can claim another
// row's tag by being a part of it.
constexpr std::string_view ROW_TAG_PREFIXES[] = {"", "checkbox_", "slider_", "choice_", "control_"};

bool tag_in_row(std::string_view tag, std::string_view name) {
    if (tag.empty()) return false;
    for (std::string_view prefix : ROW_TAG_PREFIXES)
        if (tag.size() == prefix.size() + name.size() && tag.starts_with(prefix) &&
            tag.ends_with(name))
            return true;
    return false;
}

void play(SoundName name) {
    play_sfx(game.sound, SOUND_PATHS[name]);
}

// A page change runs on the pages' own machine: the settings scene stays where it is.
void turn_to(SettingsPage page) {
    change_state(game.settings_pages, page, PAGE_CROSS.style, PAGE_CROSS.duration);
}

// ---------------------------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------------------------

// What the layout's interaction means for the menu this frame. The tags point into
// LAYN.active_tag, which nothing changes until the page's steps are done.
struct MenuInput {
    std::string_view focus;   // hovered, or selected by navigation
    std::string_view pressed; // activated this frame
    std::string_view drag;    // held down, as while dragging a slider
    i32 x;                    // pointer x relative to the active element's left edge
    i32 w;                    // the active element's width
};

MenuInput read_menu_input() {
    const LayoutContext& g = LAYN;
    std::string_view tag = g.active_tag;
    MenuInput in{};
    if (g.interaction == INTERACTION_HOVERING) in.focus = tag;
    if (g.interaction == INTERACTION_PRESSED) in.pressed = tag;
    if (g.interaction == INTERACTION_HELD) in.drag = tag;
    in.x = g.hit_offset.x;
    in.w = g.active_size.x;
    return in;
}

// The defaults come back but the devices keep what they are doing: the mouse members and the
// action states stay live, so a key still held from the request does not count as pressed
// again next frame (which would ask for another reset).
void restore_default_bindings() {
    Controls& live = game.controls;
    Controls kept = live;
    live = game.default_controls;
    for (int a = 0; a < ACTION_COUNT; ++a) live.actions[a].state = kept.actions[a].state;
    live.mouse_left = kept.mouse_left;
    live.mouse_middle = kept.mouse_middle;
    live.mouse_right = kept.mouse_right;
    live.mouse[0] = kept.mouse[0];
    live.mouse[1] = kept.mouse[1];
    live.wheel = kept.wheel;
    live.mouse_moved = kept.mouse_moved;
}

// Both directions wrap; a value outside the choices lands on 0 or max_choice.
// The value is compared before one is added or taken, so any 64-bit value is safe.
i64 previous_choice(const Setting& setting) {
    if (setting.value <= 0) return setting.max_choice;
    if (setting.value - 1 > setting.max_choice) return 0;
    return setting.value - 1;
}

i64 next_choice(const Setting& setting) {
    if (setting.value < -1) return setting.max_choice;
    if (setting.value >= setting.max_choice) return 0;
    return setting.value + 1;
}

// A display without a usable refresh rate leaves "target_fps" with no label at all: there is
// nothing to choose, and wrapping would silently move the rate to 30 FPS.
bool has_choices(const Setting& setting) {
    return !setting.choices[0].empty();
}

i64 slider_step(i64 value, i64 delta) {
    i64 sum = 0;
    // Saturating: a value at the edge of the 64-bit range still lands on 0 or 100.
    if (__builtin_add_overflow(value, delta, &sum)) sum = delta > 0 ? INT64_MAX : INT64_MIN;
    i64 v = std::clamp<i64>(sum, 0, 100);
    return v - v % 5;
}

void set_value(Setting& setting, i64 value) {
    setting.value = value;
    if (setting.apply) setting.apply(game.settings);
    // Drags and left/right steps are silent; only an activation clicks.
    if (LAYN.interaction == INTERACTION_PRESSED) play(SOUND_UI_CHANGE);
}

void update_setting(Setting& setting, std::string_view key, const MenuInput& in) {
    bool left = menu_action(ACTION_LEFT);
    bool right = menu_action(ACTION_RIGHT);
    bool focused = tag_in_row(in.focus, key);
    switch (setting.kind) {
    case SETTING_KIND_SLIDER: {
        if (!in.drag.empty() && in.drag == joined("slider_", key).view() && in.w > 16) {
            f64 v = f64(in.x - 8) * 100.0 / f64(in.w - 16);
            set_value(setting, i64(std::trunc(std::clamp(v, 0.0, 100.0))));
        }
        if (focused && left) set_value(setting, slider_step(setting.value, -5));
        if (focused && right) set_value(setting, slider_step(setting.value, 5));
        break;
    }
    case SETTING_KIND_MULTICHOICE: {
        if (!has_choices(setting)) break;
        if (!in.pressed.empty() && in.pressed == joined("choice_", key).view())
            set_value(setting, in.x < in.w / 2 ? previous_choice(setting) : next_choice(setting));
        if (focused && left) set_value(setting, previous_choice(setting));
        if (focused && right) set_value(setting, next_choice(setting));
        break;
    }
    case SETTING_KIND_CHECKBOX:
        // The row's own tag contains the key too: activating the row toggles it.
        if (tag_in_row(in.pressed, key)) set_value(setting, setting.value == 0 ? 1 : 0);
        break;
    case SETTING_KIND_BUTTON:
        if (tag_in_row(in.pressed, key)) set_value(setting, setting.value);
        break;
    }
}

void update_settings_page(const MenuInput& in) {
    Settings& s = game.settings;
    for (int id = 0; id < SETTING_COUNT; ++id)
        update_setting(s.entries[id], SETTING_TABLE[id].key, in);
    // The "rebind_controls" button's callback asks for the page; the page machine is the game's.
    if (s.controls_page_requested) {
        s.controls_page_requested = false;
        turn_to(SETTINGS_PAGE_CONTROLS);
    }

    if (menu_action(ACTION_RESET_SETTINGS) || in.pressed == "reset_button") {
        reset_to_defaults(s);
        play(SOUND_UI_CHANGE);
        apply_all(s);
    }
    if (menu_action(ACTION_CANCEL) || menu_action(ACTION_MENU) || in.pressed == "back_button") {
        game.settings_write_pending = true;
        reset_scroll("settings_scroll");
        clear_interaction(LAYN);
        play(SOUND_UI_BACK);
        go_to(game.settings_return_scene, DITHER_QUICK);
    }
}

void back_to_settings_page() {
    turn_to(SETTINGS_PAGE_SETTINGS);
    play(SOUND_UI_BACK);
}

void update_controls_page(const MenuInput& in, bool rebind_cancelled) {
    Settings& s = game.settings;
    bool accept = menu_action(ACTION_ACCEPT);
    for (int a = 0; a < ACTION_COUNT; ++a) {
        std::string_view name = ACTION_NAMES[a];
        bool activated = !in.pressed.empty() && in.pressed == joined("control_", name).view();
        if (activated || (tag_in_row(in.focus, name) && accept)) {
            s.rebind_target = &game.controls.actions[a];
            s.rebind_action = name;
            play(SOUND_UI_REBIND);
        }
    }
    if (menu_action(ACTION_RESET_SETTINGS) || in.pressed == "reset_button") {
        s.reset_controls_pending = true;
        play(SOUND_UI_CHANGE);
    }
    // The Escape that cancelled a rebind must not also leave the page.
    if (rebind_cancelled) return;
    if (menu_action(ACTION_CANCEL) || menu_action(ACTION_MENU) || in.pressed == "back_button")
        back_to_settings_page();
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

// A row lights up while the active element is the row or one of its widgets.
bool row_highlighted(std::string_view name) {
    return is_engaged(LAYN.interaction) && tag_in_row(LAYN.active_tag, name);
}

void highlight_row(std::string_view name) {
    if (!row_highlighted(name)) return;
    current().frame_sprite = spr(SPR_MEDIUM_FRAME_DARKGREY);
    padding(0, 0, 4, 0);
}

void row_label(std::string_view name) {
    frame();
    color(REMPTY);
    current().width_mode = SIZE_GROW;
    text();
    content(spaced(name).view());
    close();
    close();
}

// The label of a multiple choice; a "target_fps" whose labels were all pruned still names the
// rate it paces at.
ShortText choice_text(const Setting& setting, SettingId id) {
    std::string_view label = setting_label(setting);
    if (label.empty() && id == SETTING_TARGET_FPS) {
        // Only a display that reports no usable rate prunes the rate chosen (the file's value is
        // clamped to the labels otherwise): the row shows the rate paced to, and why it cannot
        // be changed.
        i64 index = std::clamp<i64>(setting.value, 0, REFRESH_RATE_COUNT - 1);
        return printed("%lld FPS, Hz unknown", REFRESH_RATES[index]);
    }
    return joined("", label);
}

void setting_row(SettingId id) {
    const Setting& setting = game.settings.entries[id];
    std::string_view key = SETTING_TABLE[id].key;
    if (is_rule(key)) {
        frame();
        color(RGREY);
        size(1);
        close();
        return;
    }
    frame();
    interactive(key);
    size(24);
    current().gap = 16;
    align();
    highlight_row(key);
    bool highlighted = current().frame_sprite != nullptr;
    row_label(key);
    switch (setting.kind) {
    case SETTING_KIND_CHECKBOX:
        checkbox();
        interactive(joined("checkbox_", key).view());
        current().value = setting.value;
        close();
        break;
    case SETTING_KIND_SLIDER: {
        slider();
        interactive(joined("slider_", key).view());
        current().value = setting.value;
        bool show_value = highlighted || hovered() || down();
        close();
        if (show_value) {
            frame();
            color(REMPTY);
            position(ALIGN_RIGHT, ALIGN_CENTER);
            current().x = 32;
            padding(4);
            text();
            content(printed("%lld%%", setting.value).view());
            color(CWHITE);
            close();
            close();
        }
        break;
    }
    case SETTING_KIND_MULTICHOICE:
        multichoice();
        interactive(joined("choice_", key).view());
        content(choice_text(setting, id).view());
        close();
        break;
    case SETTING_KIND_BUTTON: break;
    }
    close();
}

void prompt_box(const ActionBinding& binding, ControllerStyle style, bool pending) {
    frame();
    width(56);
    padding(4);
    current().frame_sprite = spr(pending ? SPR_MEDIUM_FRAME_GREY : SPR_MEDIUM_OUTLINE_GREY);
    control(binding, style);
    close();
    close();
}

void control_row(int action) {
    std::string_view name = ACTION_NAMES[action];
    const ActionBinding& binding = game.controls.actions[action];
    bool pending = game.settings.rebind_target == &game.controls.actions[action];
    frame();
    interactive(joined("control_", name).view());
    current().width_mode = SIZE_GROW;
    current().gap = 4;
    align();
    highlight_row(name);
    row_label(name);
    prompt_box(binding, STYLE_KEYBOARD, pending);
    prompt_box(binding, game.input.controller_style, pending);
    close();
}

void white_text(std::string_view string) {
    text();
    content(string);
    color(CWHITE);
    close();
}

// The actions cancel, menu and reset_settings do the buttons' work from a keyboard or pad, so
// navigation skips the buttons.
void open_bar_button(std::string_view tag) {
    frame();
    interactive(tag);
    current().no_focus = true;
    align(ALIGN_LEFT, ALIGN_CENTER);
    current().gap = 8;
}

// Opened from the title the scene goes back there, not to a game, and says so.
std::string_view back_label() {
    return game.settings_return_scene == SCENE_TITLE ? "Return to title" : "Return to game";
}

void back_button() {
    ControllerStyle style = game.input.active_style;
    open_bar_button("back_button");
    if (style == STYLE_KEYBOARD) {
        current().frame_sprite = spr(SPR_SMALL_BUTTON_NORMAL);
        padding(4);
        text();
        content(back_label());
        color(CBLACK);
        close();
    } else {
        control(game.controls.actions[ACTION_CANCEL], style);
        close();
        white_text(back_label());
    }
    close();
}

void reset_button() {
    ControllerStyle style = game.input.active_style;
    open_bar_button("reset_button");
    if (style == STYLE_KEYBOARD) {
        current().frame_sprite = spr(SPR_SMALL_FRAME_GREY);
        padding(4);
        white_text("Reset");
    } else {
        white_text("Reset");
        control(game.controls.actions[ACTION_RESET_SETTINGS], style);
        close();
    }
    close();
}

// A one-pixel line along the bar's top edge, `above` rows over it.
void bar_line(Rect swatch, i32 above) {
    frame();
    size(1);
    color(swatch);
    position(ALIGN_LEFT, ALIGN_TOP);
    current().y = -above;
    close();
}

void bottom_bar() {
    frame();
    size(32);
    color(RBLACK);
    align();
    frame();
    width(CANVAS_WIDTH / 2);
    current().height_mode = SIZE_GROW;
    color(REMPTY);
    align();
    back_button();
    frame();
    current().width_mode = SIZE_GROW;
    current().height_mode = SIZE_GROW;
    color(REMPTY);
    close();
    reset_button();
    close();
    bar_line(RGREY, 1);
    bar_line(RBLACK, 2);
    close();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The scene
// ---------------------------------------------------------------------------------------------

void settings_update() {
    if (game.state.phase == PHASE_ENTERED) reset_scroll("settings_scroll");
    // The menu answers only once its fade-in is over.
    if (game.state.phase != PHASE_IDLE) return;
    Settings& s = game.settings;

    // The cancelling Escape counts for this frame only, even when the frame ends early (no
    // focus and no bound action pressed): left for later, it would swallow the next back press.
    bool rebind_cancelled = s.rebind_cancelled;
    s.rebind_cancelled = false;

    // The controls page asked for the defaults last frame; the file follows when the scene is
    // left.
    if (s.reset_controls_pending) {
        s.reset_controls_pending = false;
        restore_default_bindings();
        update_controls_cache(game.controls, s.control_cache);
    }

    // The page reads the interaction itself: a slider's drag and the pointer's place on a choice
    // matter as well as the press.
    navigate_menu();

    update_state(game.settings_pages, game.dt);
    if (game.settings_pages.phase == PHASE_ENTERED) {
        reset_scroll("settings_scroll");
        clear_interaction(LAYN);
    }
    // No input while the pages cross-fade.
    if (game.settings_pages.phase != PHASE_IDLE) return;

    MenuInput in = read_menu_input();
    bool any_action = menu_action(ACTION_LEFT) || menu_action(ACTION_RIGHT) ||
                      menu_action(ACTION_ACCEPT) || menu_action(ACTION_CANCEL) ||
                      menu_action(ACTION_MENU) || menu_action(ACTION_RESET_SETTINGS);
    if (in.focus.empty() && in.pressed.empty() && in.drag.empty() && !any_action) return;

    // A pending rebind waits for a key or button (the event step captures it); only the back
    // button may call it off.
    if (s.rebind_target) {
        if (in.pressed == "back_button") {
            s.rebind_target = nullptr;
            s.rebind_action.clear();
            back_to_settings_page();
        }
        return;
    }

    if (game.settings_pages.scene == SETTINGS_PAGE_CONTROLS)
        update_controls_page(in, rebind_cancelled);
    else
        update_settings_page(in);
}

void settings_draw() {
    bool controls_page = game.settings_pages.scene == SETTINGS_PAGE_CONTROLS;

    frame();
    color(REMPTY);
    size(CANVAS_WIDTH, CANVAS_HEIGHT);
    current().direction = DIRECTION_COLUMN;
    align(ALIGN_CENTER, ALIGN_TOP);

    frame();
    scrolls("settings_scroll");
    color(REMPTY);
    current().width_mode = SIZE_GROW;
    current().height_mode = SIZE_GROW;
    align(ALIGN_CENTER, ALIGN_TOP);
    padding(0, 32, 0, 32);

    frame();
    color(REMPTY);
    width(CANVAS_WIDTH / 2);
    current().direction = DIRECTION_COLUMN;
    current().gap = 4;

    // A margin over the heading, so it does not touch the top edge; the space under it gives
    // back as much, so the rows stay where they were.
    frame();
    size(1, 2);
    close();

    text();
    content(controls_page ? "controls" : "settings");
    font(4);
    color(CWHITE);
    close();

    frame();
    size(16, 10);
    close();

    if (controls_page) {
        for (int a = 0; a < ACTION_COUNT; ++a) control_row(a);
    } else {
        for (int id = 0; id < SETTING_COUNT; ++id) setting_row(SettingId(id));
    }

    close(); // column
    close(); // scroll panel

    bottom_bar();

    close(); // page
    draw();
    draw_fade(game.settings_pages);
}
