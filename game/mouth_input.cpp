// The mouth without a mouse: the left stick glides the pointer, the D-pad and arrow keys nudge
// it, accept is the left button, and the shoulder buttons and number keys pick the tools.
// Everything downstream (the layout's hover, the tools, the cursor) reads game.controls, so
// the steered pointer is written there and behaves exactly like the mouse.
#include "game.h"

#include <algorithm>
#include <cmath>

using namespace vask;

namespace {

// Full tilt crosses the 480-pixel canvas in a second.
constexpr f64 STICK_SPEED = 480;
// A held direction nudges once, then glides at half the stick's speed: slow enough to stop on
// a tooth, fast enough to cross the mouth.
constexpr f64 NUDGE_REPEAT_AFTER = 0.3;
constexpr f64 NUDGE_GLIDE_SPEED = 240;

constexpr Action NUDGE_ACTIONS[4] = {ACTION_UP, ACTION_DOWN, ACTION_LEFT, ACTION_RIGHT};
constexpr i32 NUDGE_DX[4] = {0, 0, -1, 1};
constexpr i32 NUDGE_DY[4] = {-1, 1, 0, 0};

bool is_down(ButtonState s) {
    return s == BUTTON_PRESSED || s == BUTTON_HELD;
}

bool was_down(ButtonState s) {
    return s == BUTTON_HELD || s == BUTTON_RELEASED;
}

// The tilt past the dead zone, 0 at its edge and 1 at full tilt, so the pointer never jumps
// when the stick leaves the dead zone.
f64 tilt_past_dead_zone(f64 length) {
    f64 zone = std::clamp(game.input.dead_zone, 0.0, 0.95);
    if (length <= zone) return 0;
    return std::min((length - zone) / (1 - zone), 1.0);
}

Vec2f stick_step(f64 dt) {
    const Controls& c = game.controls;
    f64 sx = c.left_stick[0], sy = c.left_stick[1];
    f64 length = std::sqrt(sx * sx + sy * sy);
    if (length <= 0) return {0, 0};
    f64 speed = STICK_SPEED * tilt_past_dead_zone(length) * dt / length;
    return {f32(sx * speed), f32(sy * speed)};
}

Vec2f nudge_step(f64 dt) {
    Vec2f d{0, 0};
    for (int i = 0; i < 4; ++i) {
        ButtonState s = game.controls.actions[NUDGE_ACTIONS[i]].state;
        f64& held = game.nudge_held[i];
        if (s == BUTTON_PRESSED) {
            held = 0;
            d.x += f32(NUDGE_DX[i]);
            d.y += f32(NUDGE_DY[i]);
        } else if (s == BUTTON_HELD) {
            f64 before = held;
            held += dt;
            f64 glide = std::max(held - std::max(before, NUDGE_REPEAT_AFTER), 0.0);
            d.x += f32(NUDGE_DX[i] * glide * NUDGE_GLIDE_SPEED);
            d.y += f32(NUDGE_DY[i] * glide * NUDGE_GLIDE_SPEED);
        } else {
            held = 0;
        }
    }
    return d;
}

bool shoulder_pressed(int index, SDL_GameControllerButton button) {
    bool down = game.input.active_controller &&
                sdl.SDL_GameControllerGetButton(game.input.active_controller, button) != 0;
    bool pressed = down && !game.shoulder_down[index];
    game.shoulder_down[index] = down;
    return pressed;
}

// The hand sits between the pliers and the dust, so cycling reaches it too.
Tool cycled(Tool from, int step) {
    return Tool((int(from) + step + TOOL_COUNT) % TOOL_COUNT);
}

} // namespace

void steer_pointer(f64 dt) {
    Controls& c = game.controls;
    if (c.mouse_moved || !game.pointer_steered) {
        game.pointer = Vec2f{f32(c.mouse[0]), f32(c.mouse[1])};
        game.pointer_steered = false;
    }
    Vec2f d = stick_step(dt);
    // The pause menu takes the arrows and the D-pad for its own focus.
    if (!game.paused) {
        Vec2f n = nudge_step(dt);
        d.x += n.x;
        d.y += n.y;
    }
    if (d.x != 0 || d.y != 0) {
        game.pointer.x = std::clamp(game.pointer.x + d.x, 0.0f, f32(CANVAS_WIDTH - 1));
        game.pointer.y = std::clamp(game.pointer.y + d.y, 0.0f, f32(CANVAS_HEIGHT - 1));
        game.pointer_steered = true;
    }
    if (!game.pointer_steered) return;
    i32 x = i32(std::floor(game.pointer.x)), y = i32(std::floor(game.pointer.y));
    c.mouse_moved = c.mouse_moved || x != c.mouse[0] || y != c.mouse[1];
    c.mouse[0] = x;
    c.mouse[1] = y;
}

void accept_as_left_button() {
    Controls& c = game.controls;
    ButtonState accept = c.actions[ACTION_ACCEPT].state;
    bool down = is_down(c.mouse_left) || is_down(accept);
    bool before = was_down(c.mouse_left) || was_down(accept);
    c.mouse_left = ButtonState((down ? 2 : 0) + (before ? 1 : 0));
}

void pick_tool(Tool tool) {
    game.tool = game.tool == tool ? TOOL_NONE : tool;
    play_sfx(game.sound, SOUND_PATHS[SOUND_UI_SELECT]);
}

void pick_tool_by_keys_and_shoulders() {
    for (int t = TOOL_DUST; t < TOOL_COUNT; ++t) {
        if (key_tapped(game.controls, u32(SDL_SCANCODE_1 + (t - TOOL_DUST)))) {
            pick_tool(Tool(t));
            return;
        }
    }
    bool left = shoulder_pressed(0, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    bool right = shoulder_pressed(1, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    if (left != right) pick_tool(cycled(game.tool, right ? 1 : -1));
}
