// The town: eighteen house slots along three rows of a street, the re-roll of their sleepers,
// choosing a house to visit, the corner buttons and the end of a run when every house is closed.
#include "game.h"

#include <cmath>
#include <cstdio>

using namespace vask;

inline constexpr int TOWN_COLUMNS = 6;
inline constexpr std::string_view HOUSE_TAG_PREFIX = "house_";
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

// The house a layout tag names ("house_7"), or none.
static House* house_of_tag(std::string_view tag) {
    if (!tag.starts_with(HOUSE_TAG_PREFIX)) return nullptr;
    tag.remove_prefix(HOUSE_TAG_PREFIX.size());
    int slot = 0;
    if (tag.empty() || tag.size() > 2) return nullptr;
    for (char ch : tag) {
        if (ch < '0' || ch > '9') return nullptr;
        slot = slot * 10 + (ch - '0');
    }
    if (slot >= HOUSE_COUNT || game.houses[slot].unavailable) return nullptr;
    return &game.houses[slot];
}

// Leaving for the title loses the collection; the closed houses stay closed.
static void leave_town() {
    wipe_collection();
    game.leave_dialog_open = false;
    go_to(SCENE_TITLE, NOISE_SLOW);
    play_sfx(game.sound, TAP_FAMILY);
}

static void open_leave_dialog() {
    game.leave_dialog_open = true;
    forget_focus();
    // Staying is the answer a stray Enter or A gives.
    request_focus("leave_stay");
    play_sfx(game.sound, TAP_FAMILY);
}

// Only the dialog's two buttons are laid out while it is open, so nothing behind it reacts.
static void leave_dialog_update(std::string_view pressed) {
    if (pressed == "leave_go") {
        leave_town();
    } else if (pressed == "leave_stay" || menu_action(ACTION_CANCEL)) {
        game.leave_dialog_open = false;
        forget_focus();
        request_focus("go_to_menu");
        play_sfx(game.sound, TAP_FAMILY);
    }
}

void town_update() {
    if (game.state.phase == PHASE_ENTERED) {
        if (game.town_roll_due) refresh_town();
        game.town_roll_due = false;
        game.current_house = nullptr;
        reset_pull(game.pull);
        game.leave_dialog_open = false;
    }
    game.scene_time += game.dt;

    game.hovered_house = nullptr;
    if (!game.accept_input) return;

    if (town_deserted()) go_to(SCENE_GAMEOVER, NOISE_QUICK);

    std::string_view pressed = menu_press();
    if (game.leave_dialog_open) {
        leave_dialog_update(pressed);
        return;
    }
    if (pressed == "go_to_settings") {
        go_to(SCENE_SETTINGS, DITHER_QUICK);
        play_sfx(game.sound, TAP_FAMILY);
    } else if (pressed == "go_to_collection") {
        go_to(SCENE_COLLECTION, DITHER_QUICK);
        play_sfx(game.sound, TAP_FAMILY);
    } else if (pressed == "go_to_menu" || menu_action(ACTION_CANCEL)) {
        // One stray click must not throw the collection away: ask first.
        open_leave_dialog();
        return;
    }

    // Each open house is a layout element of exactly its hit box, so the pointer and the
    // keys choose houses the same way.
    House* house = LAYN.interaction != INTERACTION_NONE ? house_of_tag(LAYN.active_tag) : nullptr;
    game.hovered_house = house;
    if (house && house_of_tag(pressed) == house) {
        setup_mouth(*house);
        go_to(SCENE_INTRO, NOISE_LONG);
        play_sfx(game.sound, TAP_FAMILY);
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing the town
// ---------------------------------------------------------------------------------------------

// A corner button: a full-canvas root aligned to its corner, holding one framed button. While
// the leave dialog is open the buttons are only pictures, so neither pointer nor keys reach them.
static void open_corner_button(Align h, Align v, std::string_view tag, SpriteName hover,
                               SpriteName normal, i32 inner_padding) {
    frame();
    size(480, 272);
    padding(16);
    align(h, v);
    frame();
    if (!game.leave_dialog_open) interactive(tag);
    current().frame_sprite = spr(hovered() ? hover : normal);
    padding(inner_padding);
    current().gap = 4;
    align(ALIGN_LEFT, ALIGN_CENTER);
}

static void corner_icon(SpriteName icon) {
    sprite();
    content(spr(icon));
    close();
}

// The open houses as layout elements of exactly their hit boxes (bounds included), so that
// the keys move among them as among buttons. Nothing of them is drawn.
static void declare_houses() {
    frame();
    size(480, 272);
    for (int i = 0; i < HOUSE_COUNT; ++i) {
        const House& house = game.houses[i];
        if (house.unavailable) continue;
        char tag[16];
        int n = std::snprintf(tag, sizeof tag, "house_%d", i);
        frame();
        position(ALIGN_LEFT, ALIGN_TOP);
        current().x = house.x - HOUSE_REACH;
        current().y = house.y - HOUSE_REACH;
        size(2 * HOUSE_REACH, 2 * HOUSE_REACH);
        interactive(std::string_view(tag, size_t(n)));
        close();
    }
    close();
    draw();
}

// The house chosen by keys or pad: white corner brackets around its hit box, 6 pixels a side.
static void draw_house_focus(const House& house) {
    SDL_Renderer* r = game.render.renderer;
    sdl.SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
    const i32 left = house.x - HOUSE_REACH, right = house.x + HOUSE_REACH;
    const i32 top = house.y - HOUSE_REACH, bottom = house.y + HOUSE_REACH;
    constexpr i32 arm = 6;
    for (i32 cx : {left, right}) {
        for (i32 cy : {top, bottom}) {
            i32 dx = cx == left ? arm : -arm, dy = cy == top ? arm : -arm;
            sdl.SDL_RenderDrawLine(r, cx, cy, cx + dx, cy);
            sdl.SDL_RenderDrawLine(r, cx, cy, cx, cy + dy);
        }
    }
}

// A small arrow in a bar's colour: up when the trait raises that bar's limit, down when it
// lowers it. Four rows of triangle (1, 3, 5 and 7 pixels) and a three-pixel stem, 7 x 7.
inline constexpr i32 ARROW_SIZE = 7;
inline constexpr Color OVERRIDDEN_TRAIT_COLOR{128, 123, 122, 255};

static void draw_limit_arrow(i32 x, i32 y, i32 direction, Color color) {
    SDL_Renderer* r = game.render.renderer;
    sdl.SDL_SetRenderDrawColor(r, color.r, color.g, color.b, color.a);
    for (i32 row = 0; row < ARROW_SIZE; ++row) {
        i32 line = direction > 0 ? y + row : y + ARROW_SIZE - 1 - row;
        i32 half = row < 4 ? row : 1;
        sdl.SDL_RenderDrawLine(r, x + 3 - half, line, x + 3 + half, line);
    }
    sdl.SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
}

struct ArrowSlot {
    const Element* place;
    i32 direction;
    Bar bar;
};

static void draw_trait_tooltip(const House& house) {
    Vec2i at = mouse_position();
    if (game.focus_by_keys) at = {house.x + HOUSE_REACH - 10, house.y - HOUSE_REACH - 10};
    frame();
    current().floating = true;
    current().x = at.x + 10;
    current().y = at.y + 10;
    current().clamp_to_screen = true;
    current().frame_sprite = spr(SPR_MEDIUM_FRAME_GREY_OUTLINED);
    padding(8);
    current().gap = 4;
    current().direction = DIRECTION_COLUMN;
    ArrowSlot arrows[3 * BAR_COUNT];
    int arrow_count = 0;
    for (int t = 0; t < 3; ++t) {
        u8 trait = house.traits[t];
        frame();
        current().gap = 4;
        align(ALIGN_LEFT, ALIGN_CENTER);
        sprite();
        content(get_trait_icon(game, trait));
        // Only the two further traits can be one of the rare kinds; the age never shines.
        current().rainbow = t > 0 && is_special_trait(trait);
        close();
        bool overridden = false;
        for (int b = 0; b < BAR_COUNT; ++b)
            overridden = overridden || (trait_limit_change(trait, Bar(b)) != 0 &&
                                        visit_limit_change(house, t, Bar(b)) == 0);
        text();
        content(trait < TRAIT_COUNT ? TRAIT_LABELS[trait] : "");
        // A trait the special sleeper's own limits override is named, but greyed.
        if (overridden) color(OVERRIDDEN_TRAIT_COLOR);
        close();
        for (int b = 0; b < BAR_COUNT; ++b) {
            i32 change = visit_limit_change(house, t, Bar(b));
            if (change == 0) continue;
            // The bar's own icon beside its arrow, so the bar is told by shape, not colour alone.
            frame();
            current().gap = 1;
            align(ALIGN_LEFT, ALIGN_CENTER);
            sprite();
            content(spr(BARS[b].icon));
            close();
            frame();
            size(ARROW_SIZE, ARROW_SIZE);
            arrows[arrow_count++] = {&current(), change, Bar(b)};
            close();
            close();
        }
        close();
    }
    close();
    draw();
    // The arrows go over the laid-out placeholders, now at their canvas positions.
    for (int a = 0; a < arrow_count; ++a)
        draw_limit_arrow(arrows[a].place->x, arrows[a].place->y, arrows[a].direction,
                         BARS[arrows[a].bar].color);
}

static void draw_leave_dialog() {
    frame();
    size(480, 272);
    align();
    frame();
    current().frame_sprite = spr(SPR_MEDIUM_FRAME_GREY_OUTLINED);
    padding(12);
    current().gap = 12;
    current().direction = DIRECTION_COLUMN;
    align();
    text();
    content("Leave the town? Your collection will be lost.");
    close();
    frame();
    current().gap = 16;
    screen_button("leave_stay", "Stay");
    screen_button("leave_go", "Leave");
    close();
    close();
    close();
    draw();
}

void town_draw() {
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
            draw_sprite(game.render, spr(SPR_HOUSE_CLOSED), house.x + 10, house.y + 24);
        }
        if (!house.unavailable) {
            // Out of step with the neighbours, so the street breathes unevenly.
            i32 t = i32(4.0 * std::cos(f64(i) + game.scene_time));
            draw_sprite(game.render, spr(SPR_SLEEPING), house.x, house.y - 24 - t);
        }
    }

    if (!game.leave_dialog_open) declare_houses();
    if (game.focus_by_keys && game.hovered_house && !game.leave_dialog_open)
        draw_house_focus(*game.hovered_house);

    open_corner_button(ALIGN_RIGHT, ALIGN_TOP, "go_to_settings", SPR_FRAME_SIMPLE_SELECTED,
                       SPR_FRAME_SIMPLE_NORMAL, 4);
    corner_icon(SPR_UI_SETTINGS);
    close();
    close();
    draw();

    open_corner_button(ALIGN_LEFT, ALIGN_TOP, "go_to_menu", SPR_FRAME_FANCIEST_SELECTED,
                       SPR_FRAME_FANCIEST_NORMAL, 4);
    action_prompt(ACTION_CANCEL);
    corner_icon(SPR_UI_BACK);
    close();
    close();
    draw();

    open_corner_button(ALIGN_CENTER, ALIGN_BOTTOM, "go_to_collection", SPR_FRAME_FANCIER_SELECTED,
                       SPR_FRAME_FANCIER_NORMAL, 8);
    current().gap = 8;
    if (hovered()) action_prompt(ACTION_ACCEPT);
    corner_icon(SPR_UI_TOOTH);
    text();
    font(4);
    content(completion_text(game.kinds_collected));
    close();
    close();
    close();
    draw();

    if (game.leave_dialog_open)
        draw_leave_dialog();
    else if (game.hovered_house)
        draw_trait_tooltip(*game.hovered_house);
}
