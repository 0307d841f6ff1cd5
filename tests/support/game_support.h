// In-process game tests: the real start-up on the dummy video driver, the software renderer and
// the dummy audio driver, with the mouse and keyboard the game samples replaced by a script.
//
//   bring_up_game_for_tests();          // once per test program
//   enter_scene(SCENE_TOWN);            // jump straight into a scene (entered phase, no fade)
//   script.mouse = {120, 60}; script.left = true;
//   step();                             // one frame of 1/60 s
#pragma once

#include "game.h"
#include "virtual_pad.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

using namespace vask;

struct InputScript {
    Vec2i mouse;                   // canvas pixels
    bool left, middle, right;      // buttons held
    Uint8 keys[SDL_NUM_SCANCODES]; // 1 while a key is held
};

inline InputScript script;

inline Uint32 scripted_mouse_state(int* x, int* y) {
    // The window pixel the game maps back to the scripted canvas pixel.
    Vec2i at = canvas_to_window(game.render, script.mouse.x, script.mouse.y);
    if (x) *x = at.x;
    if (y) *y = at.y;
    return (script.left ? SDL_BUTTON_LMASK : 0) | (script.middle ? SDL_BUTTON_MMASK : 0) |
           (script.right ? SDL_BUTTON_RMASK : 0);
}

inline const Uint8* scripted_keyboard_state(int* count) {
    if (count) *count = SDL_NUM_SCANCODES;
    return script.keys;
}

// The test clock, in milliseconds: advanced by step(), so frame_start and pacing see the
// scripted time. It stands in for SDL's performance counter, ticking at 1000 Hz.
inline u64 scripted_clock = 0;
inline Uint64 scripted_counter() {
    return scripted_clock;
}
inline Uint64 scripted_counter_frequency() {
    return 1000;
}

// The renderer never waits for a display in a test (a frame would cost a whole refresh); the
// game's request is kept for the tests that look at it.
inline int requested_vsync = -1;
inline decltype(sdl.SDL_RenderSetVSync) real_render_set_vsync = nullptr;
inline int test_render_set_vsync(SDL_Renderer* renderer, int vsync) {
    requested_vsync = vsync;
    return real_render_set_vsync(renderer, 0);
}

// Starts the game once per process, from a fresh settings file (the tests' own copy of the
// assets, beside the test executable), or from `settings_file` when one is given.
inline void bring_up_game_for_tests(const char* settings_file = nullptr) {
    static bool up = false;
    if (up) return;
    up = true;
    const std::string settings_path = base_path() + "assets/settings.qarn";
    std::remove(settings_path.c_str());
    if (settings_file) {
        if (FILE* f = std::fopen(settings_path.c_str(), "wb")) {
            std::fputs(settings_file, f);
            std::fclose(f);
        }
    }
    sdl.SDL_GetPerformanceCounter = scripted_counter;
    sdl.SDL_GetPerformanceFrequency = scripted_counter_frequency;
    real_render_set_vsync = sdl.SDL_RenderSetVSync;
    sdl.SDL_RenderSetVSync = test_render_set_vsync;
    bring_up_game();
    sdl.SDL_GetMouseState = scripted_mouse_state;
    sdl.SDL_GetKeyboardState = scripted_keyboard_state;
    std::memset(&script, 0, sizeof script);
}

// One frame with a fixed time step (no pacing wait).
inline void step(f64 dt = 1.0 / 60.0) {
    game.dt = dt;
    scripted_clock += u64(dt * 1000.0);
    run_frame();
}

inline void step_for(f64 seconds, f64 dt = 1.0 / 60.0) {
    for (f64 t = 0; t < seconds; t += dt) step(dt);
}

// Makes a scene current at the next step() as if its fade-out had just ended: that frame's
// scene update sees the phase entered (its entry work runs), then the scene fades in.
inline void enter_scene(Scene scene) {
    game.state.next_scene = scene;
    game.state.phase = PHASE_FADING_OUT;
    game.state.timer = 0;
    game.state.duration = 0;
}

// Runs frames until the scene machine is idle in `scene` (or the time runs out).
inline bool run_until_idle_in(Scene scene, f64 limit_seconds = 30.0) {
    for (f64 t = 0; t < limit_seconds; t += 1.0 / 60.0) {
        if (game.state.scene == scene && game.state.phase == PHASE_IDLE) return true;
        step();
    }
    return game.state.scene == scene && game.state.phase == PHASE_IDLE;
}

// A press with the left button at a canvas point: down for one frame, then up for one frame.
inline void click(Vec2i at) {
    script.mouse = at;
    script.left = false;
    step();
    script.left = true;
    step();
    script.left = false;
    step();
}

// A pixel of the game canvas, read back from the renderer (test code may call SDL directly).
inline SDL_Color canvas_pixel(int x, int y) {
    SDL_Texture* previous = SDL_GetRenderTarget(game.render.renderer);
    SDL_SetRenderTarget(game.render.renderer, game.render.canvases[game.game_canvas]);
    Uint32 value = 0;
    SDL_Rect r{x, y, 1, 1};
    SDL_RenderReadPixels(game.render.renderer, &r, SDL_PIXELFORMAT_RGBA8888, &value, 4);
    SDL_SetRenderTarget(game.render.renderer, previous);
    return SDL_Color{Uint8(value >> 24), Uint8(value >> 16), Uint8(value >> 8), Uint8(value)};
}

// --- keys and virtual pads -------------------------------------------------------------------

// A key held for one frame, then let go for one (the game samples the keyboard state).
inline void tap_key(SDL_Scancode key) {
    script.keys[key] = 1;
    step();
    script.keys[key] = 0;
    step();
}

// A key press as the window delivers it: the key-down event too (which the game records as a
// tap), with the key held for a frame.
inline void tap_key_with_event(SDL_Scancode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = key;
    SDL_PushEvent(&e);
    tap_key(key);
}

// A pad button down for one frame, then up for one.
inline void press_pad_button(SDL_GameController* controller, SDL_GameControllerButton button) {
    set_pad_button(controller, button, true);
    step();
    set_pad_button(controller, button, false);
    step();
}

// --- a fixed start for whole-scene tests -----------------------------------------------------

// The same seed, town and patient every time, both lips hooked open and bars that never end the
// visit; `scene` becomes current at the next step with the pointer resting at `mouse`.
inline void enter_fixed_scene(Scene scene, Vec2i mouse) {
    random_seed(7);
    refresh_town();
    setup_mouth(game.houses[2]);
    game.mouth.top_hooked = game.mouth.bottom_hooked = true;
    game.mouth.fear_limit = game.mouth.pain_limit = game.mouth.lucidity_limit = 1e9;
    enter_scene(scene);
    script.mouse = mouse;
    script.left = false;
}

// --- a visit played by hand ------------------------------------------------------------------

// One frame with the pointer at `at` and the left button down or up.
inline void mouse_frame(Vec2i at, bool down, f64 dt = 1.0 / 60.0) {
    script.mouse = at;
    script.left = down;
    step(dt);
}

// A click as a hand makes it: down for two frames, then up (after an up frame if it was held).
inline void hand_click(Vec2i at) {
    if (script.left) mouse_frame(script.mouse, false);
    mouse_frame(at, true);
    mouse_frame(at, true);
    mouse_frame(at, false);
}

// The tagged element of the last layout, or null.
inline const InteractiveRecord* layout_record(std::string_view tag) {
    for (int i = 0; i < LAYN.interactive_count; ++i)
        if (LAYN.interactive_cache[i].tag == tag) return &LAYN.interactive_cache[i];
    return nullptr;
}

// The centre of a tagged element as the last frame laid it out.
inline Vec2i layout_centre(std::string_view tag) {
    const InteractiveRecord* r = layout_record(tag);
    if (!r) {
        ADD_FAILURE() << "no element " << tag;
        return {0, 0};
    }
    return {r->x + r->width / 2, r->y + r->height / 2};
}

// The tooth in a socket of the current visit, where it sits for the pointer, and one set to a
// kind and firmness by hand.
inline Tooth& tooth(int socket) {
    return game.mouth.teeth[socket];
}
// Where a socket's tooth sits, for the pointer.
inline Vec2i at_tooth(int socket) {
    return {i32(tooth(socket).root.x), i32(tooth(socket).root.y)};
}
inline void set_tooth(int socket, u8 kind, f64 hold) {
    Tooth& t = tooth(socket);
    t.kind = kind;
    t.hold = hold;
    t.missing = false;
    t.sprite = spr(TOOTH_KINDS[kind].sprite);
}

// A fresh visit to house `slot`: an adult heavy sleeper who is numb (Lucidity and Pain limits
// raised), from a fixed generator state, bare hands, idle in the mouth with the pointer at
// `rest`.
inline void visit_plain_adult(int slot, Vec2i rest) {
    random_state = RandomState{0x2545F4914F6CDD1Dull, 0x9E3779B97F4A7C15ull};
    House& h = game.houses[slot];
    h = House{};
    h.x = 192;
    h.y = 124;
    h.sprite = spr(SPR_HOUSE_A);
    h.traits[0] = TRAIT_ADULT;
    h.traits[1] = TRAIT_HEAVY_SLEEPER;
    h.traits[2] = TRAIT_NUMB;
    setup_mouth(h);
    game.current_house = &h;
    game.tool = TOOL_NONE;
    reset_pull(game.pull);
    game.pointer_steered = false;
    clear_particles(game.render);
    script.mouse = rest;
    script.left = false;
    enter_scene(SCENE_MOUTH);
    ASSERT_TRUE(run_until_idle_in(SCENE_MOUTH));
    step();
}
