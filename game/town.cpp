// The town: eighteen house slots along three rows of a street, the re-roll of their sleepers,
// choosing a house to visit, the corner buttons and the end of a run when every house is closed.
#include "game.h"

#include <cmath>

inline constexpr int TOWN_COLUMNS = 6;
inline constexpr i32 HOUSE_REACH = 24; // half the side of a house's hit box
// On or beyond the canvas edges: scenery that is never visited.
inline constexpr int SCENERY_SLOTS[] = {0, 5, 11, 12, 17};

static const SpriteName HOUSE_PICTURES[6] = {SPR_HOUSE_A, SPR_HOUSE_B, SPR_HOUSE_C,
                                             SPR_HOUSE_D, SPR_HOUSE_E, SPR_HOUSE_F};

static bool is_scenery(int slot) {
    for (int s : SCENERY_SLOTS)
        if (s == slot) return true;
    return false;
}

static bool is_special(u8 trait) {
    return trait == TRAIT_VAMPIRE || trait == TRAIT_ANCIENT || trait == TRAIT_ELDRITCH;
}

static Vec2i mouse_position() {
    return {game.controls.mouse[0], game.controls.mouse[1]};
}

// ---------------------------------------------------------------------------------------------
// Re-rolling the sleepers
// ---------------------------------------------------------------------------------------------

void refresh_town() {
    i64 k = random_range(0, 5);
    for (int i = 0; i < HOUSE_COUNT; ++i) {
        House& house = game.houses[i];
        // A failed visit closes a house for the rest of the run: its sleeper stays as it was.
        if (house.closed) {
            house.unavailable = true;
            continue;
        }
        house.unavailable = false;

        // Stepping 1 to 4 pictures on (of six) keeps neighbouring houses apart.
        k += random_range(1, 4);
        if (k > 5) k = 0;
        house.sprite = spr(HOUSE_PICTURES[k]);

        int column = i % TOWN_COLUMNS;
        int row = i / TOWN_COLUMNS;
        house.x = 96 * column + (row == 1 ? 48 : 0);
        house.y = 64 * row + 60;

        house.traits[0] = u8(random_range(TRAIT_CHILD, TRAIT_ELDER));
        house.traits[1] = u8(random_range(TRAIT_HEAVY_SLEEPER, TRAIT_SCAREDY_CAT));
        do {
            house.traits[2] = u8(random_range(TRAIT_HEAVY_SLEEPER, TRAIT_SCAREDY_CAT));
        } while (house.traits[2] == house.traits[1]);

        if (house.traits[0] == TRAIT_CHILD) {
            for (int t = 1; t < 3; ++t) {
                if (house.traits[t] == TRAIT_DRINKER) house.traits[t] = TRAIT_TUCKERED_OUT;
                if (house.traits[t] == TRAIT_MASOCHIST) house.traits[t] = TRAIT_SICK;
            }
        }

        if (random_range(0, 99) == 0) house.traits[2] = u8(TRAIT_VAMPIRE + random_range(0, 2));
    }

    for (int s : SCENERY_SLOTS) game.houses[s].unavailable = true;

    for (House& house : game.houses) {
        if (house.unavailable) continue;
        if (house.traits[2] == TRAIT_VAMPIRE)
            house.sprite = spr(SPR_HOUSE_VAMPIRE);
        else if (house.traits[2] == TRAIT_ANCIENT)
            house.sprite = spr(SPR_HOUSE_WATCHER);
        else if (house.traits[2] == TRAIT_ELDRITCH)
            house.sprite = spr(SPR_HOUSE_ELDRITCH);
    }
}

// ---------------------------------------------------------------------------------------------
// One frame of the town
// ---------------------------------------------------------------------------------------------

static bool town_deserted() {
    for (int i = 0; i < HOUSE_COUNT; ++i)
        if (!is_scenery(i) && !game.houses[i].closed) return false;
    return true;
}

void town_update(f64 dt) {
    if (game.state.phase == PHASE_ENTERED) {
        clear_particles(game.render);
        game.current_house = nullptr;
        game.grabbed_tooth = nullptr;
        game.rising_tooth = nullptr;
        game.rise_time = 0;
        game.pull_message_timer = 0;
    }
    game.scene_time += dt;
    update_particles(game.render, dt);

    game.hovered_house = nullptr;
    if (!game.accept_input) return;

    if (town_deserted()) change_state(game.state, SCENE_GAMEOVER, FADE_NOISE, 0.4);

    std::string_view pressed = scene_press();
    if (pressed == "go_to_settings") {
        game.settings_return_scene = SCENE_TOWN;
        change_state(game.state, SCENE_SETTINGS, FADE_DITHER, 0.4);
        play_sfx(game.sound, TAP_FAMILY);
    } else if (pressed == "go_to_collection") {
        change_state(game.state, SCENE_COLLECTION, FADE_DITHER, 0.4);
        play_sfx(game.sound, TAP_FAMILY);
    } else if (pressed == "go_to_menu") {
        // Leaving for the title loses the collection; the closed houses stay closed.
        for (i64& count : game.collected) count = 0;
        game.kinds_collected = 0;
        change_state(game.state, SCENE_TITLE, FADE_NOISE, 1.0);
        play_sfx(game.sound, TAP_FAMILY);
        queue_music(game.sound, SOUND_PATHS[MUSIC_TITLE]);
    }

    Vec2i mouse = mouse_position();
    for (House& house : game.houses) {
        if (house.unavailable) continue;
        if (mouse.x < house.x - HOUSE_REACH || mouse.x > house.x + HOUSE_REACH ||
            mouse.y < house.y - HOUSE_REACH || mouse.y > house.y + HOUSE_REACH)
            continue;
        game.hovered_house = &house;
        if (game.controls.mouse_left == BUTTON_PRESSED) {
            setup_mouth(house);
            change_state(game.state, SCENE_INTRO, FADE_NOISE, 3.0);
            play_sfx(game.sound, TAP_FAMILY);
            queue_music(game.sound, SOUND_PATHS[MUSIC_BEDROOM]);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing the town
// ---------------------------------------------------------------------------------------------

// A corner button: a full-canvas root aligned to its corner, holding one framed button.
static void open_corner_button(Align h, Align v, std::string_view tag, SpriteName hover,
                               SpriteName normal, i32 inner_padding) {
    frame();
    size(480, 272);
    padding(16);
    align(h, v);
    frame();
    interactive(tag);
    current().frame_sprite = spr(hovered() ? hover : normal);
    padding(inner_padding);
}

static void corner_icon(SpriteName icon) {
    sprite();
    content(spr(icon));
    close();
}

static void draw_trait_tooltip(const House& house) {
    Vec2i mouse = mouse_position();
    frame();
    current().floating = true;
    current().x = mouse.x + 10;
    current().y = mouse.y + 10;
    current().clamp_to_screen = true;
    current().frame_sprite = spr(SPR_MEDIUM_FRAME_GREY_OUTLINED);
    padding(8);
    current().gap = 4;
    current().direction = DIRECTION_COLUMN;
    for (int t = 0; t < 3; ++t) {
        u8 trait = house.traits[t];
        frame();
        current().gap = 4;
        sprite();
        content(get_trait_icon(game, trait));
        // Only the two further traits can be one of the rare kinds; the age never shines.
        current().rainbow = t > 0 && is_special(trait);
        close();
        text();
        content(trait < TRAIT_COUNT ? TRAIT_LABELS[trait] : "");
        close();
        close();
    }
    close();
    draw();
}

void town_draw() {
    begin_game_canvas();
    sdl.SDL_RenderSetScale(game.render.renderer, 1.0f, 1.0f);

    // The sky and the ground the houses stand on, with the lanes between their doors.
    draw_sprite(game.render, spr(SPR_TOWN_NIGHT), 240, 136);

    // The guest waits at the chosen house's door while the scene fades out.
    if (game.current_house)
        draw_sprite(game.render, spr(SPR_GUEST), game.current_house->x, game.current_house->y + 32);

    for (int i = 0; i < HOUSE_COUNT; ++i) {
        const House& house = game.houses[i];
        // Fae light behind the house under the pointer: a halo past its outline.
        if (&house == game.hovered_house && !house.unavailable)
            draw_sprite(game.render, spr(SPR_HOUSE_GLOW), house.x, house.y + 2);
        // A closed house has every light out; its board is drawn at full colour to be read.
        if (house.closed) set_sprite_color(game.render, 72, 72, 104);
        draw_sprite(game.render, house.sprite, house.x, house.y);
        if (house.closed) {
            set_sprite_color(game.render, 255, 255, 255);
            draw_sprite(game.render, spr(SPR_HOUSE_CLOSED), house.x, house.y + 16);
        }
        if (!house.unavailable) {
            // Out of step with the neighbours, so the street breathes unevenly.
            i32 t = i32(4.0 * std::cos(f64(i) + game.scene_time));
            draw_sprite(game.render, spr(SPR_SLEEPING), house.x, house.y - 24 - t);
        }
    }

    open_corner_button(ALIGN_RIGHT, ALIGN_TOP, "go_to_settings", SPR_FRAME_SIMPLE_HOVER,
                       SPR_FRAME_SIMPLE_NORMAL, 4);
    corner_icon(SPR_UI_SETTINGS);
    close();
    close();
    draw();

    open_corner_button(ALIGN_LEFT, ALIGN_TOP, "go_to_menu", SPR_FRAME_FANCIEST_HOVER,
                       SPR_FRAME_FANCIEST_NORMAL, 4);
    corner_icon(SPR_UI_BACK);
    close();
    close();
    draw();

    open_corner_button(ALIGN_CENTER, ALIGN_BOTTOM, "go_to_collection", SPR_FRAME_FANCIER_HOVER,
                       SPR_FRAME_FANCIER_NORMAL, 8);
    current().gap = 8;
    corner_icon(SPR_UI_TOOTH);
    text();
    font(4);
    content(completion_text(game.kinds_collected));
    close();
    close();
    close();
    draw();

    if (game.hovered_house) draw_trait_tooltip(*game.hovered_house);

    draw_particles(game.render);
    finish_frame(spr(SPR_CURSOR), mouse_position());
}
