// The screens around the play: the title, the failure screen after a visit that filled a bar,
// the game-over screen of a deserted town, and the bedroom approach before each visit.
#include "game.h"

// ---------------------------------------------------------------------------------------------
// Shared pieces
// ---------------------------------------------------------------------------------------------

static Vec2i mouse_position() {
    return {game.controls.mouse[0], game.controls.mouse[1]};
}

static void set_scale_one() {
    sdl.SDL_RenderSetScale(game.render.renderer, 1.0f, 1.0f);
}

// The screens' one button look: the fanciest frame, lit while the mouse rests on it.
static void screen_button(std::string_view tag, std::string_view label) {
    frame();
    interactive(tag);
    current().frame_sprite = spr(hovered() ? SPR_FRAME_FANCIEST_HOVER : SPR_FRAME_FANCIEST_NORMAL);
    padding(8);
    text();
    content(label);
    current().text_color = CWHITE;
    close();
    close();
}

static void finish_screen() {
    draw_particles(game.render);
    finish_frame(spr(SPR_CURSOR), mouse_position());
}

// The screens keep their particles moving under the fades; only presses wait for them.
static void tick_screen() {
    game.scene_time += game.dt;
    update_particles(game.render, game.dt);
}

// ---------------------------------------------------------------------------------------------
// Title
// ---------------------------------------------------------------------------------------------

void title_update() {
    if (game.state.phase == PHASE_ENTERED) game.settings_return_scene = SCENE_TITLE;
    tick_screen();

    std::string_view pressed = scene_press();
    if (pressed == "go_to_town") {
        // A new run: fresh texts, a fresh generator, a fresh town.
        game.scene_time = 0;
        clear_text_cache(game.render);
        random_seed_from_clock();
        change_state(game.state, SCENE_TOWN, FADE_NOISE, 1.0);
        queue_music(game.sound, SOUND_PATHS[MUSIC_TOWN]);
        refresh_town();
        play_sfx(game.sound, TAP_FAMILY);
    } else if (pressed == "go_to_quit") {
        game.running = false;
        play_sfx(game.sound, TAP_FAMILY);
    } else if (pressed == "go_to_settings") {
        game.settings_return_scene = SCENE_TITLE;
        change_state(game.state, SCENE_SETTINGS, FADE_NOISE, 0.4);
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

    finish_screen();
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
// and its music stop (the next scene queues its own track).
static void enter_with_sting(SoundName sting) {
    clear_particles(game.render);
    for (SoundName loop : {SOUND_PULL, SOUND_DRILL, SOUND_DUST})
        stop_sfx(game.sound, SOUND_PATHS[loop]);
    stop_music(game.sound);
    play_sfx(game.sound, SOUND_PATHS[sting]);
}

void failure_update() {
    if (game.state.phase == PHASE_ENTERED) enter_with_sting(SOUND_FAILURE_STING);
    tick_screen();

    if (scene_press() == "go_back_to_town") {
        change_state(game.state, SCENE_TOWN, FADE_NOISE, 0.4);
        play_sfx(game.sound, TAP_FAMILY);
        queue_music(game.sound, SOUND_PATHS[MUSIC_TOWN]);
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

    open_centred_column();
    sprite();
    content(spr(SPR_CLOSED_SIGN));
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

    finish_screen();
}

// ---------------------------------------------------------------------------------------------
// Game over
// ---------------------------------------------------------------------------------------------

void gameover_update() {
    if (game.state.phase == PHASE_ENTERED) enter_with_sting(SOUND_GAMEOVER_STING);
    tick_screen();

    if (scene_press() == "go_to_menu") {
        // The collection is lost with the town.
        for (i64& count : game.collected) count = 0;
        game.kinds_collected = 0;
        change_state(game.state, SCENE_TITLE, FADE_NOISE, 1.0);
        play_sfx(game.sound, TAP_FAMILY);
        queue_music(game.sound, SOUND_PATHS[MUSIC_TITLE]);
    }
}

void gameover_draw() {
    set_scale_one();

    open_centred_column();
    sprite();
    content(spr(SPR_GAMEOVER));
    close();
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

    finish_screen();
}

// ---------------------------------------------------------------------------------------------
// Intro: the bedroom before a visit
// ---------------------------------------------------------------------------------------------

inline constexpr f64 INTRO_LIGHT_TIME = 5.0; // the light comes on, the hands start to slide
inline constexpr f64 INTRO_END_TIME = 10.0;  // the fade to the mouth begins

void intro_update() {
    if (game.state.phase == PHASE_ENTERED)
        game.scene_time = game.dt;
    else
        game.scene_time += game.dt;
    if (game.state.phase == PHASE_FADING_OUT) return;

    // The sting starts with the light and starts again whenever it has ended, until the fade.
    std::string_view sting = SOUND_PATHS[SOUND_BEDROOM_STING];
    if (game.scene_time >= INTRO_LIGHT_TIME && game.sound.sfx_volume > 0 &&
        get_sound(game.sound, sting) && !contains(game.sound, sting))
        play_sfx(game.sound, sting);

    if (game.scene_time >= INTRO_END_TIME) change_state(game.state, SCENE_MOUTH, FADE_NOISE, 3.0);
}

// The bedroom pictures are drawn straight from the sheet with their own frame sizes.
static void draw_at(Sprite* sprite, i32 x, i32 y) {
    if (!sprite) return;
    sprite->dst.x = x;
    sprite->dst.y = y;
    SDL_Rect src{sprite->src.x, sprite->src.y, sprite->src.w, sprite->src.h};
    SDL_Rect dst{x, y, sprite->dst.w, sprite->dst.h};
    sdl.SDL_RenderCopyEx(game.render.renderer, game.render.sheet_main, &src, &dst, 0.0, nullptr,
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
