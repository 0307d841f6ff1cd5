// The collection, "my lovelies": the teeth pulled in this game, counted per kind, shown as a
// scrolling page of sixteen trophy tiles with a tooltip for each kind found.
#include "game.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

using namespace vask;

std::string completion_text(i64 kinds_collected) {
    // Each kind is a sixteenth of the collection; the shortest round-trip form of the percentage
    // reads "18.75", and a whole number still shows its ".0".
    f64 percent = f64(kinds_collected) * 0.0625 * 100.0;
    char buffer[32];
#ifdef __cpp_lib_to_chars
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer - 3, percent);
    if (error != std::errc()) return "%";
#else
    // The page's C++ library writes no decimals with to_chars: the fewest decimals that read
    // back as the same number give the same form for every sixteenth.
    int length = 0;
    for (int decimals = 0; decimals <= 17; ++decimals) {
        length = std::snprintf(buffer, sizeof buffer - 3, "%.*f", decimals, percent);
        if (std::strtod(buffer, nullptr) == percent) break;
    }
    char* end = buffer + length;
#endif
    bool has_point = false;
    for (char* c = buffer; c != end; ++c)
        if (*c == '.' || *c == 'e') has_point = true;
    if (!has_point) {
        *end++ = '.';
        *end++ = '0';
    }
    *end++ = '%';
    return std::string(buffer, end);
}

static const char* collection_title(i64 kinds) {
    if (kinds <= 0) return "...Where are my lovelies?";
    if (kinds == 1) return "My Only Lovely...";
    if (kinds <= 3) return "My Few Lovelies";
    if (kinds <= 7) return "My Lovelies";
    if (kinds <= 14) return "My Darling Lovelies";
    return "My Perfect Lovelives";
}

void collection_update() {
    game.scene_time += game.dt;
    if (!game.accept_input) return;

    std::string_view pressed = menu_press();

    game.has_hovered_trophy = false;
    if (pressed == "go_back_to_town" || menu_action(ACTION_CANCEL)) {
        // The town keeps its sleepers and its music.
        go_to(SCENE_TOWN, NOISE_QUICK);
        play_sfx(game.sound, TAP_FAMILY);
    }

    // Unfound kinds are tagged "???_" and their number, which names no kind.
    for (int kind = 0; kind < TOOTH_KIND_COUNT; ++kind) {
        if (tag_hovered(LAYN, TOOTH_KINDS[kind].label)) {
            game.has_hovered_trophy = true;
            game.hovered_trophy = u8(kind);
        }
    }
}

static SpriteName lit_frame(SpriteName normal) {
    switch (normal) {
    case SPR_FRAME_SIMPLE_NORMAL: return SPR_FRAME_SIMPLE_SELECTED;
    case SPR_FRAME_FANCIER_NORMAL: return SPR_FRAME_FANCIER_SELECTED;
    case SPR_FRAME_FANCIEST_NORMAL: return SPR_FRAME_FANCIEST_SELECTED;
    default: return normal;
    }
}

void draw_tooth_trophy(u8 kind) {
    bool found = game.collected[kind] > 0;
    std::string_view label = found ? TOOTH_KINDS[kind].label : "???";
    Sprite* picture = spr(found ? TOOTH_KINDS[kind].sprite : TOOTH_KINDS[kind].silhouette);
    // Each unfound tile needs a tag of its own: the focus moves between distinct tags and
    // lights every element that carries the active one.
    char unfound[8];
    int n = std::snprintf(unfound, sizeof unfound, "???_%d", int(kind));
    std::string_view tag = found ? label : std::string_view(unfound, size_t(n));

    frame();
    interactive(tag);
    SpriteName look = RARITY_TROPHY_FRAMES[rarity_of(kind)];
    // The lit look of the same frame shows where the pointer or the focus is.
    if (hovered()) look = lit_frame(look);
    current().frame_sprite = spr(look);
    align(ALIGN_CENTER, ALIGN_TOP);
    current().direction = DIRECTION_COLUMN;
    width(76);
    padding(8);
    current().gap = 8;
    sprite();
    content(picture);
    close();
    text();
    content(label);
    close();
    close();
}

static void draw_trophy_tooltip(u8 kind) {
    Vec2i at = mouse_position();
    // Chosen by keys: beside the tile, where the eye already is.
    if (game.focus_by_keys)
        at = {LAYN.active_position.x + LAYN.active_size.x - 10, LAYN.active_position.y};
    frame();
    current().floating = true;
    current().x = at.x + 10;
    current().y = at.y + 10;
    width(140);
    current().clamp_to_screen = true;
    current().frame_sprite = spr(SPR_MEDIUM_FRAME_GREY_OUTLINED);
    padding(8);
    current().gap = 8;
    current().direction = DIRECTION_COLUMN;

    Rarity rarity = rarity_of(kind);
    text();
    color(RARITY_COLORS[rarity]);
    content(RARITY_LABELS[rarity]);
    close();

    text();
    color(Color{248, 197, 58, 255});
    content(TOOTH_KINDS[kind].description);
    close();

    // Built in place: the tooltip is redrawn every frame and must not allocate.
    char count[40] = "Collected ";
    constexpr size_t prefix = sizeof "Collected " - 1;
    auto [end, error] = std::to_chars(count + prefix, count + sizeof count, game.collected[kind]);
    text();
    content(std::string_view(count, error == std::errc() ? size_t(end - count) : prefix));
    close();

    close();
    draw();
}

void collection_draw() {
    sdl.SDL_RenderSetScale(game.render.renderer, 1.0f, 1.0f);

    frame();
    size(480, 272);
    scrolls("scroll_collection");
    align(ALIGN_CENTER, ALIGN_TOP);
    padding(20, 64, 64, 64);
    current().direction = DIRECTION_COLUMN;
    current().gap = 16;
    {
        frame();
        current().width_mode = SIZE_GROW;
        // The outline letters are hollow: a plate behind them keeps them readable.
        frame();
        current().frame_sprite = spr(SPR_MEDIUM_FRAME_DARKGREY);
        // A text's box ends at its baseline: the extra room below keeps the descenders of "y"
        // and "p" inside the plate.
        padding(6, 6, 10, 6);
        text();
        // The font first: measuring in the default font would cache a texture never drawn.
        font(2);
        content(collection_title(game.kinds_collected));
        close();
        close();
        // Takes the free width, pushing the percentage to the right edge.
        frame();
        current().width_mode = SIZE_GROW;
        close();
        text();
        font(4);
        content(completion_text(game.kinds_collected));
        close();
        close();

        frame();
        current().height = 4;
        current().height_mode = SIZE_FIXED;
        close();

        // A run played with calmer sleepers says so, with the calmest it went.
        if (game.calmest_this_run > 0) {
            char note[48] = "This run's sleepers were calmed to ";
            constexpr size_t prefix = sizeof "This run's sleepers were calmed to " - 1;
            auto [end, error] =
                std::to_chars(note + prefix, note + sizeof note - 1, game.calmest_this_run);
            size_t n = error == std::errc() ? size_t(end - note) : prefix;
            note[n++] = '%';
            text();
            color(Color{128, 123, 122, 255});
            content(std::string_view(note, n));
            close();
        }

        // One row per rarity, the least valuable first.
        for (int row = 0; row < 4; ++row) {
            frame();
            width(352);
            current().gap = 16;
            for (int column = 0; column < 4; ++column) draw_tooth_trophy(u8(row * 4 + column));
            close();
        }
    }
    close();
    draw();

    frame();
    size(480, 272);
    padding(16);
    frame();
    interactive("go_back_to_town");
    current().frame_sprite = spr(hovered() ? SPR_FRAME_SIMPLE_SELECTED : SPR_FRAME_SIMPLE_NORMAL);
    padding(4);
    current().gap = 4;
    align(ALIGN_LEFT, ALIGN_CENTER);
    action_prompt(ACTION_CANCEL);
    sprite();
    content(spr(SPR_UI_BACK));
    close();
    close();
    close();
    draw();

    if (game.has_hovered_trophy) draw_trophy_tooltip(game.hovered_trophy);
}
