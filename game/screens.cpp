// The screens around the play: the title, the failure screen after a visit that filled a bar,
// the game-over screen of a deserted town, and the bedroom approach before each visit.
#include "game.h"

// ---------------------------------------------------------------------------------------------
// Shared pieces
// ---------------------------------------------------------------------------------------------

using namespace vask;

static void set_scale_one() {
    sdl.SDL_RenderSetScale(game.render.renderer, 1.0f, 1.0f);
}

// The screens' one button look: the fanciest frame, lit while the pointer or the focus rests
// on it (the focus of keys and pads shows as the pointer's hover does); a pad player also sees
// which button chooses it. Lit is the gold frame with its white inner ring, brighter than the
// others by far, so it reads at 1x without telling hues apart.
void screen_button(std::string_view tag, std::string_view label) {
    frame();
    interactive(tag);
    bool lit = hovered();
    current().frame_sprite = spr(lit ? SPR_FRAME_FANCIEST_SELECTED : SPR_FRAME_FANCIEST_NORMAL);
    padding(8);
    current().gap = 4;
    align(ALIGN_LEFT, ALIGN_CENTER);
    if (lit) action_prompt(ACTION_ACCEPT);
    text();
    content(label);
    current().text_color = CWHITE;
    close();
    close();
}

// ---------------------------------------------------------------------------------------------
// Title
// ---------------------------------------------------------------------------------------------

void title_update() {
    if (game.state.phase == PHASE_ENTERED) game.settings_return_scene = SCENE_TITLE;
    game.scene_time += game.dt;

    std::string_view pressed = menu_press();
    if (pressed == "go_to_town") {
        // A new run: fresh texts, a fresh generator, a fresh town, rolled as the town is entered.
        // The tap draws its variant before the reseed, so the town is the new generator's first
        // draws and a clock reading gives one town.
        play_sfx(game.sound, TAP_FAMILY);
        game.scene_time = 0;
        clear_text_cache(game.render);
        random_seed_from_clock();
        game.town_roll_due = true;
        go_to(SCENE_TOWN, NOISE_SLOW);
    } else if (pressed == "go_to_quit") {
        game.running = false;
        play_sfx(game.sound, TAP_FAMILY);
    } else if (pressed == "go_to_settings") {
        go_to(SCENE_SETTINGS, NOISE_QUICK);
        play_sfx(game.sound, TAP_FAMILY);
    }
}

void title_draw() {
    set_scale_one();
    Sprite* hand = spr(SPR_TITLE_HAND);
    if (hand) draw_resized_sprite(game.render, hand, 0, 0, hand->src.w, hand->src.h);

    frame();
    size(480, 272);
    align(ALIGN_LEFT, ALIGN_BOTTOM);
    padding(48);
    current().gap = 16;
    current().direction = DIRECTION_COLUMN;
    sprite();
    content(spr(SPR_TITLE));
    close();
    // Takes the free height, so the buttons sit at the bottom.
    frame();
    current().height_mode = SIZE_GROW;
    close();
    screen_button("go_to_town", "Begin");
    screen_button("go_to_settings", "Settings");
    screen_button("go_to_quit", "Quit");
    close();
    draw();
}

// ---------------------------------------------------------------------------------------------
// Failure
// ---------------------------------------------------------------------------------------------

struct FailureWords {
    const char* account;
    const char* verdict;
};

// In bar order: Lucidity, Pain, Fear.
static const FailureWords FAILURE_WORDS[BAR_COUNT] = {
    {"The owner awoke to find you staring over them. They will never see again.",
     "The queen was displeased."},
    {"The pain was too much for it. You forget how frail these things are.",
     "The town is full of rumor."},
    {"Terror squeezed its icy grip too firm. Now the body is cold too.",
     "The house stands silent."},
};

// The failure and game-over screens open in silence but for their own sting: the mouth's tools
// stop with its music (their rows stop the music on entry).
static void enter_with_sting(SoundName sting) {
    for (SoundName loop : {SOUND_PULL, SOUND_DRILL, SOUND_DUST})
        stop_sfx(game.sound, SOUND_PATHS[loop]);
    play_sfx(game.sound, SOUND_PATHS[sting]);
}

void failure_update() {
    if (game.state.phase == PHASE_ENTERED) {
        enter_with_sting(SOUND_FAILURE_STING);
        // The one way on is already chosen: Return or A takes it.
        request_focus("go_back_to_town");
    }
    game.scene_time += game.dt;

    // Back leaves the way the only button does.
    std::string_view pressed = menu_press();
    if (pressed == "go_back_to_town" || menu_action(ACTION_CANCEL)) {
        go_to(SCENE_TOWN, NOISE_QUICK);
        play_sfx(game.sound, TAP_FAMILY);
    }
}

// The failure and game-over screens: one canvas-sized column, everything centred.
static void open_centred_column() {
    frame();
    size(480, 272);
    align();
    current().direction = DIRECTION_COLUMN;
    padding(16);
    current().gap = 16;
}

void failure_draw() {
    set_scale_one();
    const Mouth& m = game.mouth;
    // The bars as the failing frame left them: the mouth no longer moves them.
    const bool full[BAR_COUNT] = {m.lucidity >= m.lucidity_limit, m.pain >= m.pain_limit,
                                  m.fear >= m.fear_limit};

    // What became of the sleeper, when one bar ended the visit: the picture carries the closed
    // board itself. Two or three bars at once leave no room for it beside their words, and
    // the plain sign tells the story then.
    static constexpr SpriteName ENDINGS[BAR_COUNT] = {SPR_FAILURE_WOKEN, SPR_FAILURE_HURT,
                                                      SPR_FAILURE_FRIGHTENED};
    int full_count = 0, first_full = 0;
    for (int bar = BAR_COUNT - 1; bar >= 0; --bar)
        if (full[bar]) {
            ++full_count;
            first_full = bar;
        }

    open_centred_column();
    sprite();
    content(spr(full_count == 1 ? ENDINGS[first_full] : SPR_CLOSED_SIGN));
    close();
    for (int bar = 0; bar < BAR_COUNT; ++bar) {
        if (!full[bar]) continue;
        text();
        content(FAILURE_WORDS[bar].account);
        close();
        text();
        content(FAILURE_WORDS[bar].verdict);
        current().text_color = BARS[bar].color;
        close();
    }
    screen_button("go_back_to_town", "Back to town");
    close();
    draw();
}

// ---------------------------------------------------------------------------------------------
// Game over
// ---------------------------------------------------------------------------------------------

void gameover_update() {
    if (game.state.phase == PHASE_ENTERED) {
        enter_with_sting(SOUND_GAMEOVER_STING);
        request_focus("go_to_menu");
    }
    game.scene_time += game.dt;

    std::string_view pressed = menu_press();
    if (pressed == "go_to_menu" || menu_action(ACTION_CANCEL)) {
        // The collection is lost with the town, and the next Begin finds a town whose every
        // house is open again: a deserted town is the end of that game, not of every later one.
        wipe_collection();
        for (House& house : game.houses) house.closed = false;
        go_to(SCENE_TITLE, NOISE_SLOW);
        play_sfx(game.sound, TAP_FAMILY);
    }
}

void gameover_draw() {
    set_scale_one();
    // The deserted town fills the screen; the words stand on its dark foreground.
    if (Sprite* town = spr(SPR_GAMEOVER))
        draw_resized_sprite(game.render, town, 0, 0, town->src.w, town->src.h);

    open_centred_column();
    align(ALIGN_CENTER, ALIGN_BOTTOM);
    text();
    font(4);
    content("The Town is Deserted");
    close();
    text();
    content("With no humans willing to live in such a horrific town,\r"
            "your lovelies are lost. Maybe in another life...");
    close();
    screen_button("go_to_menu", "Back to menu");
    close();
    draw();
}

// ---------------------------------------------------------------------------------------------
// Intro: the bedroom before a visit
// ---------------------------------------------------------------------------------------------

inline constexpr f64 INTRO_LIGHT_TIME = 5.0; // the light comes on, the hands start to slide
inline constexpr f64 INTRO_END_TIME = 10.0;  // the fade to the mouth begins

// A click, accept or any key: the player has seen the bedroom before.
static bool asked_to_skip() {
    const Controls& c = game.controls;
    return c.mouse_left == BUTTON_PRESSED || c.actions[ACTION_ACCEPT].state == BUTTON_PRESSED ||
           any_key_tapped(c);
}

void intro_update() {
    if (game.state.phase == PHASE_ENTERED)
        game.scene_time = game.dt;
    else
        game.scene_time += game.dt;
    if (game.state.phase == PHASE_FADING_OUT) return;

    // The sting starts with the light and starts again whenever it has ended, until the fade.
    std::string_view sting = SOUND_PATHS[SOUND_BEDROOM_STING];
    bool sting_ready =
        game.sound.sfx_volume > 0 && get_sound(game.sound, sting) && !contains(game.sound, sting);
    if (game.scene_time >= INTRO_LIGHT_TIME && sting_ready) play_sfx(game.sound, sting);

    if (game.scene_time < INTRO_END_TIME && asked_to_skip()) {
        // Skipped before the light: the light comes on and the sting plays once, under the fade.
        if (game.scene_time < INTRO_LIGHT_TIME) {
            game.scene_time = INTRO_LIGHT_TIME;
            if (sting_ready) play_sfx(game.sound, sting);
        }
        SceneState& state = game.state;
        // Skipped while still fading in: the fade out starts as covered as the screen is now
        // (its frames are the fade in's, run backwards), so nothing flashes.
        f64 covered = state.phase == PHASE_FADING_IN && state.duration > 0
                          ? 1 - state.timer / state.duration
                          : 0;
        go_to(SCENE_MOUTH, NOISE_LONG);
        state.timer = covered * state.duration;
        return;
    }
    if (game.scene_time >= INTRO_END_TIME) go_to(SCENE_MOUTH, NOISE_LONG);
}

// The bedroom pictures are drawn straight from the sheet with their own frame sizes.
static void draw_at(Sprite* sprite, i32 x, i32 y) {
    if (!sprite) return;
    sprite->dst.x = x;
    sprite->dst.y = y;
    copy_from_sheet(game.render, sprite->src, Rect{x, y, sprite->dst.w, sprite->dst.h}, 0.0,
                    SDL_FLIP_NONE);
}

void intro_draw() {
    set_scale_one();
    draw_at(spr(SPR_BEDROOM), 0, 0);
    if (game.scene_time >= INTRO_LIGHT_TIME) {
        draw_at(spr(SPR_BEDROOM_LIGHT), 0, 0);
        // From just above the canvas, 98 pixels down over the next ten seconds.
        i32 y = i32((game.scene_time - INTRO_LIGHT_TIME) / 10.0 * 98.0 - 98.0);
        draw_at(spr(SPR_HANDS), 206, y);
    }
}
