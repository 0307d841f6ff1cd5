// The pause menu of a visit: Resume, Settings and Leave the visit over the frozen mouth,
// chosen by mouse, by keys or by pad. While it is open the visit's clock stands still, so no
// bar fills and no failure can come; the effects and the music hold where they were.
#include "game.h"

using namespace vask;

namespace {

constexpr std::string_view RESUME_TAG = "pause_resume";
constexpr std::string_view SETTINGS_TAG = "pause_settings";
constexpr std::string_view LEAVE_TAG = "pause_leave";

// The settings menu's focus look: the chosen entry sits on a dark grey frame. With a pad in
// use, Resume shows the button that also resumes, in the pad's own prompts.
void menu_entry(std::string_view tag, std::string_view label, const ActionBinding* prompt) {
    frame();
    interactive(tag);
    size(160, 20);
    align();
    current().gap = 6;
    if (tag_engaged(LAYN, tag)) current().frame_sprite = spr(SPR_MEDIUM_FRAME_DARKGREY);
    ControllerStyle style = game.input.active_style;
    if (prompt && style != STYLE_KEYBOARD) {
        control(*prompt, style);
        close();
    }
    text();
    content(label);
    color(CWHITE);
    close();
    close();
}

} // namespace

void pause_visit() {
    game.paused = true;
    pause_sounds(game.sound);
    clear_interaction(LAYN);
    play_sfx(game.sound, SOUND_PATHS[SOUND_UI_CONFIRM]);
}

void resume_visit() {
    game.paused = false;
    resume_sounds(game.sound);
    // The button that held the drill or a tooth may have let go behind the menu, where the
    // visit could not see it: the drill and the pull stop and the tooth is let go. A drill
    // still held starts again on the next frame; a tooth is taken again with a fresh press.
    stop_sfx(game.sound, SOUND_PATHS[SOUND_DRILL]);
    stop_sfx(game.sound, SOUND_PATHS[SOUND_PULL]);
    game.pull.grabbed_tooth = nullptr;
    // A held latch lets go with them; the next press starts a new one.
    game.hold_latched = game.hold_ended = false;
    clear_interaction(LAYN);
}

bool pause_update() {
    if (!game.accept_input) return false;
    // With nothing under the pointer or chosen yet, the focus rests on Resume, so accept at once
    // goes back to the visit.
    std::string_view pressed = navigate_menu(RESUME_TAG);

    if (pressed == RESUME_TAG || menu_action(ACTION_CANCEL) || menu_action(ACTION_MENU)) {
        resume_visit();
        play_sfx(game.sound, SOUND_PATHS[SOUND_UI_BACK]);
    } else if (pressed == SETTINGS_TAG) {
        // The music plays on in the settings, where its volume is set.
        if (game.sound.audio_open) sdl.Mix_ResumeMusic();
        clear_interaction(LAYN);
        go_to(SCENE_SETTINGS, NOISE_QUICK);
        play_sfx(game.sound, TAP_FAMILY);
    } else if (pressed == LEAVE_TAG) {
        return true;
    }
    return false;
}

void pause_draw() {
    // Only the menu answers the pointer and the focus: the mouth's own elements drawn under it
    // are forgotten.
    clear_interactive_cache(LAYN);
    frame();
    size(CANVAS_WIDTH, CANVAS_HEIGHT);
    align();
    frame();
    current().frame_sprite = spr(SPR_MEDIUM_FRAME_BLACK);
    current().direction = DIRECTION_COLUMN;
    padding(12);
    current().gap = 4;
    align(ALIGN_CENTER, ALIGN_TOP);
    text();
    content("Paused");
    font(4);
    color(CWHITE);
    close();
    menu_entry(RESUME_TAG, "Resume", &game.controls.actions[ACTION_CANCEL]);
    menu_entry(SETTINGS_TAG, "Settings", nullptr);
    menu_entry(LEAVE_TAG, "Leave the visit", nullptr);
    close();
    close();
    draw();
}
