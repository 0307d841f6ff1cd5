// One frame of the mouth scene: the tool bar and the back button, the five tools on lips and
// teeth, the three bars, failure, and a pulled tooth rising into the collection.
//
// The steps run in a fixed order, and every random draw comes from the shared generator in that
// order: the balance of a visit (how fast the bars fill, how long a tooth resists) lives in
// these numbers, so they are kept exactly as they are.
#include "game.h"

#include <algorithm>
#include <cmath>

using namespace vask;

namespace {

constexpr std::string_view DRILL_SOUND = "assets/audio/drill.wav";
constexpr std::string_view DUST_SOUND = "assets/audio/dust.wav";
constexpr std::string_view PULL_SOUND = "assets/audio/pull.wav";

constexpr f64 NEEDLE_DOSE = 33;
constexpr f64 HOOK_NUMBNESS = 25;
constexpr f64 NUMBNESS_MAX = 100;
constexpr f64 BLEEDING_HOLD = 15;
constexpr f64 PULL_MESSAGE_SECONDS = 5;
constexpr f32 COLLECT_HEIGHT = -48;

bool in_top_lip(Vec2i p) {
    return in_top_lip_box(game.mouth.top_lip_pos, p);
}

bool in_bottom_lip(Vec2i p) {
    return in_bottom_lip_box(game.mouth.bottom_lip_pos, p);
}

bool lip_hooked_over(int socket) {
    return socket < UPPER_SOCKETS ? game.mouth.top_hooked : game.mouth.bottom_hooked;
}

// Two reals in [-1, 1), scaled to length 1 unless both came out 0.
Vec2f random_direction() {
    f64 u = random_real(-1, 1);
    f64 v = random_real(-1, 1);
    f64 length = std::sqrt(u * u + v * v);
    if (length > 0) {
        u /= length;
        v /= length;
    }
    return Vec2f{f32(u), f32(v)};
}

Vec2f scaled(Vec2f d, f64 s) {
    return Vec2f{f32(d.x * s), f32(d.y * s)};
}

Vec2f as_point(Vec2i p) {
    return Vec2f{f32(p.x), f32(p.y)};
}

void add(const AnimationInfo* info, Vec2f position, Vec2f velocity = {0, 0}) {
    add_particle(game.render, info, position, velocity);
}

const AnimationInfo* blood_speck() {
    return game.animations[random_chance(50) ? PART_BLOOD_SPECK_A : PART_BLOOD_SPECK_B];
}

bool glitters(u8 kind) {
    return kind == TOOTH_SPARKLING || kind == TOOTH_SILVER || kind == TOOTH_GOLD;
}

// A glitter somewhere within 16 pixels of a point.
void add_glint(Vec2f around) {
    const AnimationInfo* info = random_glitter(game);
    Vec2f d = random_direction();
    f64 r = random_real(0, 16);
    add(info, Vec2f{f32(around.x + d.x * r), f32(around.y + d.y * r)});
}

bool sound_on() {
    return game.sound.sfx_volume > 0;
}

// The frame's input, as the steps below read it.
struct FrameInput {
    Vec2i mouse;
    bool pressed, held, released;
    bool element_pressed; // a layout element took this frame's press
};

// Back to the town by its button or the pause menu: the rising tooth is kept, and the town
// the player comes back to sleeps anew.
void back_to_town() {
    finish_rise();
    go_to(SCENE_TOWN, NOISE_QUICK);
    play_sfx(game.sound, TAP_FAMILY);
    game.town_roll_due = true;
}

void press_tag(std::string_view tag) {
    for (int t = TOOL_DUST; t < TOOL_COUNT; ++t) {
        if (tag != TOOLS[t].tag) continue;
        pick_tool(Tool(t));
        return;
    }
    if (tag == "go_back_to_town") back_to_town();
}

void use_dust(const FrameInput& in, f64 dt) {
    Mouth& m = game.mouth;
    m.lucidity -= 10 * dt;
    if (sound_on()) continue_sfx(game.sound, DUST_SOUND);
    if (random_chance(50)) {
        const AnimationInfo* info = random_glitter(game);
        Vec2f d = random_direction();
        f64 s = random_real(0, 100);
        add(info, as_point(in.mouse), scaled(d, s));
    }
}

void inject_gums(const FrameInput& in) {
    Mouth& m = game.mouth;
    bool top = m.top_hooked && in.mouse.y <= TOP_GUMS_BOTTOM;
    bool bottom = m.bottom_hooked && in.mouse.y > BOTTOM_GUMS_TOP;
    if (!top && !bottom) return;
    m.numbness += NEEDLE_DOSE;
    play_sfx(game.sound, SQUIRT_FAMILY);
    static constexpr ParticleName ANAESTHETIC[3] = {PART_ANA_A, PART_ANA_B, PART_ANA_C};
    for (int i = 0; i < 20; ++i) {
        f64 vx = random_real(-20, 20);
        f64 vy = random_real(10, 45);
        const AnimationInfo* info = game.animations[ANAESTHETIC[random_range(0, 2)]];
        add(info, as_point(in.mouse), Vec2f{f32(vx), f32(vy)});
    }
}

void use_drill(const FrameInput& in, f64 dt) {
    Mouth& m = game.mouth;
    if (!in.pressed && !in.held) {
        if (in.released) stop_sfx(game.sound, DRILL_SOUND);
        return;
    }
    if (in.element_pressed || over_a_lip(in.mouse)) return;
    // Every tooth under the bit, so a point on a shared border drills both neighbours.
    for (Tooth& t : m.teeth) {
        if (t.missing || !in_tooth_box(t.pos, in.mouse)) continue;
        t.hold -= random_real(1, 5) * dt;
        if (random_chance(5)) {
            Vec2f d = random_direction();
            f64 s = random_chance(25) ? random_real(0, 400) : random_real(0, 40);
            add(game.animations[PART_TOOTH_CHIP], as_point(in.mouse), scaled(d, s));
        }
        if (sound_on()) hold_loop(game.sound, DRILL_SOUND);
        // The shake is drawn from the generator either way, so the visit plays the same.
        f64 shake = random_real(-1, 1);
        bool still = game.settings.entries[SETTING_REDUCE_FLASHING].value != 0;
        t.pos.x = f32(still ? f64(t.root.x) : t.root.x + shake);
        if (m.numbness > 0) {
            m.numbness -= random_real(1, 6) * dt;
        } else {
            m.pain += random_real(5, 15) * dt;
            m.lucidity += random_real(10, 30) * dt;
        }
        // The crack shows and sounds the moment it happens, not only in the collection.
        if (t.hold <= 0 && t.kind != TOOTH_CRACKED) {
            t.kind = TOOTH_CRACKED;
            t.sprite = spr(SPR_TOOTH_CRACKED);
            play_sfx(game.sound, CRACK_FAMILY);
        }
    }
}

void extract(Tooth& t) {
    game.pull.rise_time = 0;
    t.missing = true;
    game.pull.rising_tooth = &t;
    game.pull.grabbed_tooth = nullptr;
    play_sfx(game.sound, CRACK_FAMILY);
    stop_sfx(game.sound, PULL_SOUND);
    add(game.animations[PART_BLOOD_SPLATTER], t.root);
    i64 specks = 10 + random_range(0, 20);
    for (i64 i = 0; i < specks; ++i) {
        const AnimationInfo* info = blood_speck();
        Vec2f d = random_direction();
        f64 s = random_real(300, 900);
        add(info, t.root, scaled(d, s));
    }
    game.tool = TOOL_NONE;
}

void use_pliers(const FrameInput& in, f64 dt) {
    Mouth& m = game.mouth;
    if (!in.held) {
        if (in.released) stop_sfx(game.sound, PULL_SOUND);
        m.pull_time = 0;
        return;
    }
    m.pull_time += dt;
    if (in.element_pressed || over_a_lip(in.mouse)) return;
    if (!game.pull.grabbed_tooth || game.pull.rising_tooth) return;
    Tooth& t = *game.pull.grabbed_tooth;
    f64 dx = f64(t.root.x) - f64(t.pos.x);
    f64 dy = f64(t.root.y) - f64(t.pos.y);
    f64 distance = std::sqrt(dx * dx + dy * dy);
    // A firm tooth holds back the drag until it is partly out; the strain is what hurts.
    f64 k = looseness(t.hold);
    f64 follow = distance > LOOSE_DISTANCE ? 1 : k;
    f64 strain = distance > LOOSE_DISTANCE ? 0 : 1 - k;
    i32 drag = in.mouse.y - m.last_mouse.y;
    t.pos.y = f32(t.pos.y + follow * drag);
    if (drag != 0) {
        f64 weight = pull_cost_weight(drag, m.pull_time, dt);
        m.pull_time = 0;
        m.pain += random_real(1, 2) * std::max(strain, LEAST_PULL_PAIN_STRAIN) * weight;
        m.lucidity += random_real(2, 3) * std::max(strain, LEAST_PULL_LUCIDITY_STRAIN) * weight;
        // A still frame leaves the loop running: it fades only after a longer pause.
        if (sound_on()) hold_loop(game.sound, PULL_SOUND);
    }
    if (distance > OUT_DISTANCE) extract(t);
}

void hook_lip(bool top) {
    Mouth& m = game.mouth;
    if (top) {
        m.top_hooked = true;
        m.top_lip_sprite = spr(SPR_TOP_LIP_HOOKED);
    } else {
        m.bottom_hooked = true;
        m.bottom_lip_sprite = spr(SPR_BOTTOM_LIP_HOOKED);
    }
    m.pain += std::min(std::max(HOOK_NUMBNESS - m.numbness, 0.0), HOOK_NUMBNESS);
    m.lucidity += random_real(25, 50);
    m.numbness -= HOOK_NUMBNESS;
    play_sfx(game.sound, HOOK_FAMILY);
}

// One lip under the mouse: dragged by hand, injected or hooked. Returns whether it was dragged.
bool work_lip(const FrameInput& in, bool top) {
    Mouth& m = game.mouth;
    bool hooked = top ? m.top_hooked : m.bottom_hooked;
    bool under = top ? in_top_lip(in.mouse) : in_bottom_lip(in.mouse);
    if (!under || hooked) return false;
    Vec2f& lip = top ? m.top_lip_pos : m.bottom_lip_pos;
    bool free_press = in.pressed && !in.element_pressed;
    switch (game.tool) {
    case TOOL_NONE: lip.y = f32(lip.y + (in.mouse.y - m.last_mouse.y)); return true;
    case TOOL_NEEDLE:
        if (free_press) {
            m.numbness += NEEDLE_DOSE;
            play_sfx(game.sound, SQUIRT_FAMILY);
        }
        return false;
    case TOOL_HOOK:
        if (free_press) hook_lip(top);
        return false;
    default: return false;
    }
}

// A hooked lip is pulled open, a free one falls back closed; both slow down near their stop.
void spring_lips(bool top_dragged, bool bottom_dragged, f64 dt) {
    Mouth& m = game.mouth;
    // Each lip's distance from its own stop decides its speed, either way.
    f64 top = m.top_lip_pos.y;
    if (m.top_hooked)
        top -= ((top - TOP_LIP_OPEN) * (LIP_FAST - LIP_SLOW) / TOP_LIP_TRAVEL + LIP_SLOW) * dt;
    else if (!top_dragged)
        top += ((top - TOP_LIP_OPEN) * -(LIP_FAST - LIP_SLOW) / TOP_LIP_TRAVEL + LIP_FAST) * dt;
    f64 bottom = m.bottom_lip_pos.y;
    if (m.bottom_hooked)
        bottom +=
            ((bottom - BOTTOM_LIP_CLOSED) * -(LIP_FAST - LIP_SLOW) / BOTTOM_LIP_TRAVEL + LIP_FAST) *
            dt;
    else if (!bottom_dragged)
        bottom -=
            ((bottom - BOTTOM_LIP_CLOSED) * (LIP_FAST - LIP_SLOW) / BOTTOM_LIP_TRAVEL + LIP_SLOW) *
            dt;
    m.top_lip_pos.y = std::clamp(f32(top), TOP_LIP_OPEN, TOP_LIP_CLOSED);
    m.bottom_lip_pos.y = std::clamp(f32(bottom), BOTTOM_LIP_CLOSED, BOTTOM_LIP_OPEN);
}

void bleed() {
    for (int s = 0; s < SOCKET_COUNT; ++s) {
        const Tooth& t = game.mouth.teeth[s];
        if (t.missing || t.hold > BLEEDING_HOLD || !lip_hooked_over(s)) continue;
        if (!random_chance(2)) continue;
        const AnimationInfo* info = blood_speck();
        f64 x = t.root.x + random_real(-8, 8);
        f64 y = t.upper ? t.root.y - 5 : t.root.y + 6;
        add(info, Vec2f{f32(x), f32(y)});
    }
}

void glint_teeth() {
    for (int s = 0; s < SOCKET_COUNT; ++s) {
        const Tooth& t = game.mouth.teeth[s];
        if (t.missing || !lip_hooked_over(s)) continue;
        if (!random_chance(3) || !glitters(t.kind)) continue;
        // Just below an upper tooth's tip, just above a lower one's.
        add_glint(Vec2f{t.pos.x, t.pos.y + (t.upper ? 12.0f : -12.0f)});
    }
}

// Lucidity, then Pain, then Fear: only the first full bar is the cause.
bool any_bar_full() {
    const Mouth& m = game.mouth;
    return m.lucidity >= m.lucidity_limit || m.pain >= m.pain_limit || m.fear >= m.fear_limit;
}

void calm_the_rise(const f64 (&before)[BAR_COUNT]) {
    i64 percent = game.settings.entries[SETTING_CALMER_SLEEPERS].value;
    // At full speed nothing is recomputed: the default plays exactly as it always has.
    if (percent >= 100) return;
    percent = std::max(percent, CALMER_SLEEPERS_MIN);
    if (game.calmest_this_run == 0 || percent < game.calmest_this_run)
        game.calmest_this_run = percent;
    f64 share = f64(percent) / 100.0;
    Mouth& m = game.mouth;
    f64* bars[BAR_COUNT] = {&m.lucidity, &m.pain, &m.fear};
    for (int b = 0; b < BAR_COUNT; ++b)
        if (*bars[b] > before[b]) *bars[b] = before[b] + (*bars[b] - before[b]) * share;
}

void collect(Tooth& t) {
    game.pull.pull_message.assign(TOOTH_KINDS[t.kind].label);
    game.pull.pull_message.append(" tooth");
    game.pull.pull_message_kind = t.kind;
    game.pull.pull_message_timer = PULL_MESSAGE_SECONDS;
    game.collected[t.kind] += 1;
    if (game.collected[t.kind] == 1) game.kinds_collected += 1;
    game.pull.rising_tooth = nullptr;
}

void rise(f64 dt) {
    Tooth& t = *game.pull.rising_tooth;
    game.pull.rise_time += dt;
    t.angle = 33 * std::sin(game.pull.rise_time);
    t.pos.y = f32(t.pos.y - 6 * dt * game.pull.rise_time);
    if (t.pos.y <= COLLECT_HEIGHT) collect(t);
}

} // namespace

bool over_a_lip(Vec2i p) {
    return in_top_lip(p) || in_bottom_lip(p);
}

Tooth* tooth_under(Vec2i p) {
    // Overlapping boxes: the later socket wins.
    Tooth* under = nullptr;
    for (Tooth& t : game.mouth.teeth)
        if (!t.missing && in_tooth_box(t.pos, p)) under = &t;
    return under;
}

// Pulling hurts by the hand's movement, not by the frames that sample it: each pixel dragged
// costs what one moving frame at 60 FPS costs, but no more than one such frame's worth for each
// sixtieth of a second the drag took. At 60 FPS that is exactly one cost per moving frame; at
// any other rate the same drag costs the same.
constexpr f64 PULL_COST_FRAME = 1.0 / 60.0;

f64 pull_cost_weight(i32 drag, f64 time_since_last_move, f64 dt) {
    f64 span = std::min(time_since_last_move, std::max(dt, PULL_COST_FRAME));
    // The loop ends a frame up to EARLY_END before its target, so a steady 60 FPS measures a
    // hair under a sixtieth: that is one whole frame, not 98.5 % of one.
    if (span < PULL_COST_FRAME && span >= PULL_COST_FRAME - EARLY_END) span = PULL_COST_FRAME;
    return std::min(f64(std::abs(drag)), span / PULL_COST_FRAME);
}

void finish_rise() {
    if (game.pull.rising_tooth) collect(*game.pull.rising_tooth);
}

void latch_held_button() {
    ButtonState& b = game.controls.mouse_left;
    if (game.settings.entries[SETTING_TOGGLE_HOLDS].value == 0) {
        game.hold_latched = game.hold_ended = false;
        return;
    }
    bool holds = game.tool == TOOL_DUST || game.tool == TOOL_DRILL || game.tool == TOOL_PLIERS;
    if (game.hold_ended) {
        // The press that ended the hold works nothing while it is held.
        if (b == BUTTON_UP || b == BUTTON_RELEASED) game.hold_ended = false;
        b = BUTTON_UP;
        return;
    }
    if (game.hold_latched) {
        if (b == BUTTON_PRESSED || !holds) {
            game.hold_latched = false;
            game.hold_ended = b == BUTTON_PRESSED;
            b = BUTTON_RELEASED;
        } else {
            b = BUTTON_HELD;
        }
        return;
    }
    if (b != BUTTON_PRESSED || !holds) return;
    // A press on the interface stays a click; the pliers hold only a tooth they can take.
    Vec2i p = mouse_position();
    for (i32 i = 0; i < LAYN.interactive_count; ++i) {
        const InteractiveRecord& r = LAYN.interactive_cache[i];
        if (p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height) return;
    }
    if (game.tool == TOOL_PLIERS) {
        if (!tooth_under(p) || over_a_lip(p) || game.pull.rising_tooth) return;
    }
    game.hold_latched = true;
}

void wipe_collection() {
    for (i64& count : game.collected) count = 0;
    game.kinds_collected = 0;
    game.calmest_this_run = 0;
}

// The string keeps its storage, so a reset allocates nothing.
void reset_pull(PullState& pull) {
    pull.grabbed_tooth = nullptr;
    pull.rising_tooth = nullptr;
    pull.rise_time = 0;
    pull.pull_message.clear();
    pull.pull_message_kind = 0;
    pull.pull_message_timer = 0;
}

void mouth_update() {
    const f64 dt = game.dt;
    Mouth& m = game.mouth;
    if (game.state.phase == PHASE_ENTERED) {
        // Back from the settings opened by the pause menu: the visit is still held.
        if (game.paused) pause_sounds(game.sound);
        game.hold_latched = game.hold_ended = false;
    }
    steer_pointer(dt);
    if (game.paused) {
        // Nothing of the visit moves: no clock, no particles, no bars, no failure.
        if (pause_update()) {
            resume_visit();
            back_to_town();
        }
        return;
    }
    game.scene_time += dt;
    update_particles(game.render, dt);
    game.hovered_house = nullptr;
    if (!game.accept_input) return;
    if (game.controls.actions[ACTION_MENU].state == BUTTON_PRESSED) {
        pause_visit();
        return;
    }
    accept_as_left_button();
    latch_held_button();
    pick_tool_by_keys_and_shoulders();

    std::string_view tag = scene_press();
    FrameInput in{};
    in.element_pressed = !tag.empty();
    press_tag(tag);
    in.mouse = mouse_position();
    in.pressed = game.controls.mouse_left == BUTTON_PRESSED;
    in.held = game.controls.mouse_left == BUTTON_HELD;
    in.released = game.controls.mouse_left == BUTTON_RELEASED;
    // A press that began on the tool bar, a bar or a button belongs to the interface for as long
    // as it is held: dragged off it, it still works nothing in the mouth.
    if (in.pressed) m.press_on_ui = !LAYN.active_tag.empty();
    if (m.press_on_ui && !in.pressed) in.held = false;

    if (in.pressed) {
        m.last_mouse = in.mouse;
        if (game.tool == TOOL_PLIERS && !m.press_on_ui) {
            if (Tooth* t = tooth_under(in.mouse)) game.pull.grabbed_tooth = t;
        }
    }
    if (in.released) game.pull.grabbed_tooth = nullptr;

    // Every rise of a bar below is taken at the "calmer sleepers" share of its speed.
    const f64 bars_before[BAR_COUNT] = {m.lucidity, m.pain, m.fear};
    m.fear += random_real(0.1, 1.0) * dt;

    switch (game.tool) {
    case TOOL_DUST:
        if (in.held && !in.element_pressed) use_dust(in, dt);
        break;
    case TOOL_NEEDLE:
        if (in.pressed && !in.element_pressed) inject_gums(in);
        break;
    case TOOL_DRILL: use_drill(in, dt); break;
    case TOOL_PLIERS: use_pliers(in, dt); break;
    default: break;
    }

    bleed();

    bool top_dragged = false, bottom_dragged = false;
    if (in.pressed || in.held) {
        top_dragged = work_lip(in, true);
        bottom_dragged = work_lip(in, false);
    }
    spring_lips(top_dragged, bottom_dragged, dt);
    calm_the_rise(bars_before);

    m.lucidity = std::clamp(m.lucidity, 0.0, m.lucidity_limit);
    m.pain = std::clamp(m.pain, 0.0, m.pain_limit);
    m.fear = std::clamp(m.fear, 0.0, m.fear_limit);

    glint_teeth();
    if (game.pull.rising_tooth && random_chance(3) && glitters(game.pull.rising_tooth->kind))
        add_glint(game.pull.rising_tooth->pos);

    if (any_bar_full()) {
        // The house is lost for the rest of the run; this replaces any scene asked for above.
        if (game.current_house) {
            game.current_house->closed = true;
            game.current_house->unavailable = true;
        }
        finish_rise();
        go_to(SCENE_FAILURE, NOISE_QUICK);
        stop_sfx(game.sound, PULL_SOUND);
        return;
    }

    m.numbness = std::clamp(m.numbness, 0.0, NUMBNESS_MAX);
    if (in.held) m.last_mouse = in.mouse;
    game.pull.pull_message_timer -= dt;
    if (game.pull.rising_tooth) rise(dt);
}
