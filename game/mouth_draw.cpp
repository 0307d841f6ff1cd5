// Drawing the mouth scene: the face with gums, teeth, gore and lips, a pulled tooth rising with
// its shadow, then the interface trees (bars, pull message, tool bar, back button, bar tooltip),
// particles, the fade and the held tool's cursor. Reads the visit's records and changes none.
#include "game.h"

#include <algorithm>
#include <cmath>

using namespace vask;

namespace {

// A sprite at its own size with its top-left corner at (x, y).
void draw_at_own_size(Sprite* s, i32 x, i32 y) {
    if (!s) return;
    draw_resized_sprite(game.render, s, x, y, s->src.w, s->src.h);
}

// The tooth the pliers would take: the one they hold, else the last socket whose box is under
// the pointer (as a press chooses), when no lip is in the way.
const Tooth* tooth_under_pliers() {
    if (game.tool != TOOL_PLIERS || game.pull.rising_tooth || game.paused) return nullptr;
    if (game.pull.grabbed_tooth) return game.pull.grabbed_tooth;
    Vec2i p = mouse_position();
    return over_a_lip(p) ? nullptr : tooth_under(p);
}

void draw_teeth() {
    RenderContext& r = game.render;
    Sprite* gore = spr(SPR_GORE);
    const Tooth* hovered_tooth = tooth_under_pliers();
    for (int s = 0; s < SOCKET_COUNT; ++s) {
        const Tooth& t = game.mouth.teeth[s];
        if (t.missing) continue;
        bool moved = t.pos.x != t.root.x || t.pos.y != t.root.y;
        ToothLook look = tooth_look(t, &t == hovered_tooth, game.scene_time);
        i32 x = i32(t.pos.x) + look.wobble;
        // A firm tooth glows as a red rim drawn behind it, in two strengths, rather than as a
        // tint of the tooth: a tint would make colours the rest of the game never uses.
        constexpr u8 FIRM_GLOW = 53;
        Sprite* glow = look.red_glow == 0           ? nullptr
                       : look.red_glow >= FIRM_GLOW ? spr(SPR_TOOTH_GLOW_FIRM)
                                                    : spr(SPR_TOOTH_GLOW_FAINT);
        if (glow) {
            if (t.upper)
                draw_vflip_sprite(r, glow, x, i32(t.pos.y), 0);
            else
                draw_sprite(r, glow, x, i32(t.pos.y), 0);
        }
        if (t.upper) {
            // The strip of gore stretches from the socket down to the tooth being pulled.
            if (moved)
                draw_resized_vflip_sprite(r, gore, i32(t.root.x - 16), i32(t.root.y - 8), 32,
                                          i32(t.pos.y - t.root.y));
            draw_vflip_sprite(r, t.sprite, x, i32(t.pos.y), 0);
        } else {
            if (moved) {
                f32 y = ((t.root.y - 16) - (t.root.y - t.pos.y)) + 24;
                draw_resized_sprite(r, gore, i32(t.root.x - 16), i32(y), 32,
                                    i32(t.root.y - t.pos.y));
            }
            draw_sprite(r, t.sprite, x, i32(t.pos.y), 0);
        }
    }
}

void draw_rising_tooth(const Tooth& t, i32 y) {
    if (t.upper)
        draw_vflip_sprite(game.render, t.sprite, i32(t.pos.x), y, t.angle);
    else
        draw_sprite(game.render, t.sprite, i32(t.pos.x), y, t.angle);
}

void draw_face() {
    const Mouth& m = game.mouth;
    draw_at_own_size(spr(SPR_GUMS), 0, 0);
    draw_teeth();
    draw_at_own_size(spr(SPR_GUMS_MASK), 0, 0);
    draw_at_own_size(m.bottom_lip_sprite, i32(m.bottom_lip_pos.x), i32(m.bottom_lip_pos.y));
    draw_at_own_size(m.top_lip_sprite, i32(m.top_lip_pos.x), i32(m.top_lip_pos.y));
    draw_at_own_size(spr(SPR_FACE_OUTLINE), 0, 0);
    if (const Tooth* t = game.pull.rising_tooth) {
        // A black shadow that trails one pixel further behind for every second of the rise.
        set_sprite_color(game.render, 0, 0, 0);
        draw_rising_tooth(*t, i32(t->pos.y + game.pull.rise_time));
        set_sprite_color(game.render, 255, 255, 255);
        draw_rising_tooth(*t, i32(t->pos.y));
    }
}

void declare_sprite(Sprite* picture, bool rainbow = false) {
    sprite();
    content(picture);
    current().rainbow = rainbow;
    close();
}

void declare_text(std::string_view string, Color c) {
    text();
    color(c);
    content(string);
    close();
}

// A thin grey line under the Pain icon, as long as the gums are numb.
void numbness_meter(f64 numbness) {
    constexpr i32 INNER = 18;
    frame();
    size(INNER + 2, 4);
    color(RBLACK);
    padding(1);
    align(ALIGN_LEFT, ALIGN_CENTER);
    i32 fill = i32(std::clamp(numbness, 0.0, 100.0) * INNER / 100);
    if (fill >= 1) {
        frame();
        size(fill, 2);
        color(RGREY);
        close();
    }
    close();
}

void draw_bars(bool spraying_dust) {
    const Mouth& m = game.mouth;
    const f64 values[BAR_COUNT] = {m.lucidity, m.pain, m.fear};
    const f64 limits[BAR_COUNT] = {m.lucidity_limit, m.pain_limit, m.fear_limit};
    const bool lit[BAR_COUNT] = {spraying_dust, m.numbness > 0, false};

    frame();
    size(CANVAS_WIDTH, CANVAS_HEIGHT);
    padding(22);
    current().gap = 16;
    align(ALIGN_CENTER, ALIGN_TOP);
    for (int b = 0; b < BAR_COUNT; ++b) {
        const BarInfo& bar = BARS[b];
        frame();
        interactive(bar.tag);
        current().direction = DIRECTION_COLUMN;
        current().gap = 2;
        align(ALIGN_CENTER, ALIGN_TOP);

        frame();
        size(106, 10);
        current().frame_sprite = spr(bar.frame);
        padding(3);
        i32 fill = i32(values[b] * 100 / limits[b]);
        if (fill >= 1) {
            frame();
            size(fill, 4);
            current().frame_sprite = spr(bar.fill);
            close();
        }
        close();

        declare_sprite(spr(lit[b] ? bar.lit_icon : bar.icon), lit[b]);
        if (b == BAR_PAIN) numbness_meter(m.numbness);
        close();
    }
    close();
    draw();
}

void draw_pull_message() {
    frame();
    size(CANVAS_WIDTH, CANVAS_HEIGHT);
    align(ALIGN_CENTER, ALIGN_CENTER);
    frame();
    current().frame_sprite = spr(SPR_MEDIUM_FRAME_GREY_OUTLINED);
    padding(8);
    current().gap = 4;
    align(ALIGN_LEFT, ALIGN_CENTER);
    declare_sprite(spr(SPR_GET_TOOTH));
    u8 kind = game.pull.pull_message_kind;
    declare_text(rarity_word(kind), RARITY_COLORS[rarity_of(kind)]);
    declare_text(game.pull.pull_message, CWHITE);
    close();
    close();
    draw();
}

void draw_tool_bar() {
    frame();
    size(CANVAS_WIDTH, CANVAS_HEIGHT);
    align(ALIGN_CENTER, ALIGN_BOTTOM);
    padding(16);
    // The bar itself is an element too, so a press in a gap between the tools lands on the
    // bar and never on the lip behind it.
    frame();
    interactive("tool_bar");
    current().no_focus = true;
    current().gap = 16;
    for (int t = TOOL_DUST; t < TOOL_COUNT; ++t) {
        frame();
        interactive(TOOLS[t].tag);
        bool held = game.tool == Tool(t);
        current().frame_sprite = spr(held ? SPR_FRAME_FANCIER_SELECTED : SPR_FRAME_FANCIER_NORMAL);
        // The pliers are useless until the tooth already pulled has gone.
        SpriteName icon = TOOLS[t].icon;
        if (t == TOOL_PLIERS && game.pull.rising_tooth) icon = SPR_TOOLS_PLIERS_LOCKED;
        declare_sprite(spr(icon));
        close();
    }
    close();
    close();
    draw();
}

void draw_back_button() {
    frame();
    size(CANVAS_WIDTH, CANVAS_HEIGHT);
    padding(16);
    frame();
    interactive("go_back_to_town");
    current().frame_sprite = spr(hovered() ? SPR_FRAME_SIMPLE_SELECTED : SPR_FRAME_SIMPLE_NORMAL);
    padding(4);
    declare_sprite(spr(SPR_UI_BACK));
    close();
    close();
    draw();
}

void draw_tooltip(const char* name, Color name_color, const char* description, Vec2i mouse) {
    frame();
    current().frame_sprite = spr(SPR_MEDIUM_FRAME_GREY_OUTLINED);
    width(160);
    position(ALIGN_LEFT, ALIGN_TOP);
    current().x = mouse.x + 10;
    current().y = mouse.y + 10;
    current().clamp_to_screen = true;
    padding(8);
    current().gap = 4;
    current().direction = DIRECTION_COLUMN;
    declare_text(name, name_color);
    declare_text(description, CWHITE);
    close();
    draw();
}

// What picks each tool, drawn on its slot in the style of the device in use: the number key
// over each slot for the keyboard; for a pad, the shoulder buttons that go round the tools, in
// the pad's own prompts at the two ends of the bar.
void draw_tool_keys() {
    ControllerStyle style = game.input.active_style;
    frame();
    size(CANVAS_WIDTH, CANVAS_HEIGHT);
    for (int t = TOOL_DUST; t < TOOL_COUNT; ++t) {
        const InteractiveRecord* slot = nullptr;
        for (i32 i = 0; i < LAYN.interactive_count; ++i)
            if (LAYN.interactive_cache[i].tag == std::string_view(TOOLS[t].tag))
                slot = &LAYN.interactive_cache[i];
        if (!slot) continue;
        if (style == STYLE_KEYBOARD) {
            // The key's number on a small dark plate half over the slot's top edge, so it reads
            // as the slot's own label.
            static constexpr std::string_view DIGITS[TOOL_COUNT] = {"", "1", "2", "3", "4", "5"};
            frame();
            position(ALIGN_LEFT, ALIGN_TOP);
            current().x = slot->x + slot->width / 2 - 5;
            current().y = slot->y - 12;
            current().frame_sprite = spr(SPR_MEDIUM_FRAME_BLACK);
            padding(2);
            declare_text(DIGITS[t], CWHITE);
            close();
        } else if (t == TOOL_DUST || t == TOOL_PLIERS) {
            bool left = t == TOOL_DUST;
            ActionBinding shoulder{BUTTON_UP, 0,
                                   left ? SDL_CONTROLLER_BUTTON_LEFTSHOULDER
                                        : SDL_CONTROLLER_BUTTON_RIGHTSHOULDER};
            frame();
            position(ALIGN_LEFT, ALIGN_TOP);
            current().x = left ? slot->x - 20 : slot->x + slot->width + 4;
            current().y = slot->y + slot->height / 2 - 8;
            control(shoulder, style);
            close();
            close();
        }
    }
    close();
    draw();
}

} // namespace

ToothLook tooth_look(const Tooth& tooth, bool under_pliers, f64 time) {
    if (!under_pliers) return {0, 0};
    f64 loose = looseness(tooth.hold);
    constexpr f64 WOBBLE_HZ = 5;
    f64 swing = std::sin(time * 2 * 3.14159265358979 * WOBBLE_HZ);
    return {i32(std::lround(2 * loose * swing)), u8(std::lround(105 * (1 - loose)))};
}

void mouth_draw() {
    // The previous frame's layout decides what is hovered and pressed; the trees drawn below
    // only record where their elements are for the next frame.
    // Hover that began this frame counts too: a pointer that arrived and stays still keeps that
    // state, and its tooltip must still show.
    bool hovering =
        LAYN.interaction == INTERACTION_HOVERING || LAYN.interaction == INTERACTION_HOVER_BEGAN;
    std::string_view hovered_tag = hovering ? std::string_view(LAYN.active_tag) : "";
    bool nothing_pressed = get_pressed(LAYN.interaction).empty();
    const BarInfo* tooltip = nullptr;
    for (const BarInfo& bar : BARS)
        if (hovered_tag == bar.tag) tooltip = &bar;
    const ToolInfo* tool_tooltip = nullptr;
    for (int t = TOOL_DUST; t < TOOL_COUNT; ++t)
        if (hovered_tag == TOOLS[t].tag) tool_tooltip = &TOOLS[t];
    Vec2i mouse = mouse_position();
    ButtonState left = game.controls.mouse_left;
    bool spraying_dust = (left == BUTTON_PRESSED || left == BUTTON_HELD) &&
                         game.tool == TOOL_DUST && nothing_pressed;

    sdl.SDL_RenderSetScale(game.render.renderer, 1, 1);
    draw_face();

    draw_bars(spraying_dust);
    if (game.pull.pull_message_timer > 0) draw_pull_message();
    draw_tool_bar();
    draw_tool_keys();
    draw_back_button();
    if (tooltip) draw_tooltip(tooltip->name, tooltip->color, tooltip->description, mouse);
    if (tool_tooltip) draw_tooltip(tool_tooltip->name, CWHITE, tool_tooltip->description, mouse);

    draw_particles(game.render);
    if (game.paused) pause_draw();
}

FrameCursor mouth_cursor() {
    Vec2i mouse{game.controls.mouse[0], game.controls.mouse[1]};
    // A player steering by keys or pad may have left the mouse anywhere, outside the window too.
    bool steered = game.pointer_steered;
    if (game.paused) return {spr(SPR_CURSOR), mouse, steered};
    const ToolInfo& tool = TOOLS[game.tool < TOOL_COUNT ? game.tool : TOOL_NONE];
    Vec2i offset = tool.cursor_offset;
    return {spr(tool.cursor), Vec2i{mouse.x + offset.x, mouse.y + offset.y}, steered};
}
