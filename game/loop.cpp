// The frame loop: events, the scene state machine, input, audio, animations, the current
// scene's update and drawing through its row of the scene table, presentation and pacing.
#include "game.h"
#include "vask_platform.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------
// Clock
// ---------------------------------------------------------------------------------------------

// The performance counter measures wall-clock time across sleeps, well below a millisecond.

using namespace vask;
f64 clock_seconds() {
    return f64(sdl.SDL_GetPerformanceCounter()) / f64(sdl.SDL_GetPerformanceFrequency());
}

i64 target_fps_index() {
    return std::clamp<i64>(game.settings.entries[SETTING_TARGET_FPS].value, 0,
                           i64(std::size(REFRESH_RATES)) - 1);
}

// ---------------------------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------------------------

// Alt+Enter or F11, on any screen; a key a pending rebind waits for is bound instead.
static bool is_fullscreen_shortcut(const SDL_KeyboardEvent& key) {
    if (key.repeat || game.settings.rebind_target) return false;
    SDL_Scancode code = key.keysym.scancode;
    bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
    return code == SDL_SCANCODE_F11 || (enter && (key.keysym.mod & KMOD_ALT) != 0);
}

void process_events() {
    game.pressed_this_frame = false;
    game.input_came = false;
    while (sdl.SDL_PollEvent(&game.event)) {
        game.input_came = true;
        switch (game.event.type) {
        case SDL_QUIT: game.running = false; break;
        // Whatever happened to the window (shown, exposed, resized, restored, moved to another
        // display) or its renderer, it may no longer hold the last picture: draw it again.
        case SDL_WINDOWEVENT:
        case SDL_DISPLAYEVENT:
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET: redraw_next_frame(game.render); break;
        case SDL_KEYDOWN:
            game.input.key_pressed = true;
            if (is_fullscreen_shortcut(game.event.key)) {
                toggle_fullscreen();
                // Frozen until released, so the Enter of Alt+Enter does not also choose.
                game.input.input_lock = true;
                break;
            }
            if (!game.event.key.repeat) {
                note_key_tap(game.input, u32(game.event.key.keysym.scancode));
                game.pressed_this_frame = true;
            }
            // A key still held from starting the rebind repeats; only a fresh press binds.
            if (game.settings.rebind_target && !game.event.key.repeat)
                pass_event_scancode(game.settings, game.input, game.sound,
                                    u32(game.event.key.keysym.scancode));
            break;
        case SDL_MOUSEBUTTONDOWN:
            game.input.mouse_pressed = true;
            game.pressed_this_frame = true;
            if (game.event.button.button >= 1 && game.event.button.button <= 32)
                game.input.clicked_buttons |= SDL_BUTTON(game.event.button.button);
            break;
        case SDL_MOUSEWHEEL: game.input.wheel_accumulator += game.event.wheel.y; break;
        case SDL_CONTROLLERBUTTONDOWN:
            game.pressed_this_frame = true;
            if (game.settings.rebind_target)
                pass_event_gcbutton(game.settings, game.input, game.sound,
                                    i32(game.event.cbutton.button));
            break;
        default: note_device_event(game.input, game.event); break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Frame helpers shared by the scenes
// ---------------------------------------------------------------------------------------------

void begin_game_canvas() {
    set_canvas(game.render, game.game_canvas);
    set_color(game.render, BACKGROUND_COLOR);
    clear(game.render);
    set_color(game.render, CWHITE);
}

void finish_frame(Sprite* cursor, Vec2i cursor_position, bool steered) {
    draw_fade(game.state);
    draw_cursor(game.render, cursor, cursor_position.x, cursor_position.y, steered);
    set_canvas(game.render, -1);
    present_canvas(game.render, game.game_canvas);
}

// ---------------------------------------------------------------------------------------------
// Scene dispatch
// ---------------------------------------------------------------------------------------------

static void update_scene() {
    FadePhase phase = game.state.phase;
    game.accept_input = phase != PHASE_FADING_IN && phase != PHASE_FADING_OUT;
    // A new scene starts without the old one's focus: the first key then finds the element
    // nearest the top-left corner, not a neighbour of a button that is no longer there.
    if (phase == PHASE_ENTERED) forget_focus();
    const SceneRow& row = game.scene_rows[game.state.scene];
    if (!row.update) return;
    if (phase == PHASE_ENTERED) {
        if (row.clears_particles) clear_particles(game.render);
        if (row.music_cue == MUSIC_ON_ENTRY) queue_music(game.sound, SOUND_PATHS[row.music]);
        if (row.music_cue == MUSIC_SILENT) stop_music(game.sound);
    }
    // A scene's particles keep moving under its fades; only presses wait for them.
    if (row.moves_particles) update_particles(game.render, game.dt);
    row.update();
}

void draw_frame() {
    RenderContext& render = game.render;
    begin_frame_calls(render);
    const SceneRow& row = game.scene_rows[game.state.scene];
    if (!row.draw) {
        // Nothing to draw; the window is still cleared and presented.
        clear(render);
    } else {
        begin_game_canvas();
        row.draw();
        if (row.draws_particles) draw_particles(render);
        FrameCursor cursor =
            row.cursor ? row.cursor() : FrameCursor{spr(SPR_CURSOR), mouse_position(), false};
        finish_frame(cursor.sprite, cursor.at, cursor.steered);
    }
    // A frame that repeats the one on screen is neither drawn nor presented again.
    game.frame_presented = end_frame_calls(render);
    if (game.frame_presented) sdl.SDL_RenderPresent(render.renderer);
}

// ---------------------------------------------------------------------------------------------
// The frame
// ---------------------------------------------------------------------------------------------

void run_frame() {
    game.frame_start = clock_seconds();
    process_events();
    // Waiting through a long fade is the player's choice: any press hurries it.
    if (game.pressed_this_frame) hurry_fade(game.state);
    update_state(game.state, game.dt);
    check_for_controller_changes(game.input);
    check_latest_controller(game.input);
    sample_devices(game.input, game.render);
    update_controls(game.controls, game.input);
    update_sounds(game.sound, game.dt);
    update_animations(game.render, game.dt);
    update_scene();
    settle_settings_changes();
    draw_frame();
}

// SDL_Delay sleeps in whole milliseconds and wakes up to about a millisecond late, so it sleeps
// only while more than this remains; the platform's finer sleep takes the loop from there to
// the last stretch, which alone is spent spinning on the clock.
constexpr f64 COARSE_SLEEP_MARGIN = 0.0011;
constexpr f64 SPIN_WINDOW = 0.00005;

// The fine sleep's lateness is learnt, not assumed: `game.fine_sleep_late` starts at the worst
// the platforms do, rises at once to any lateness a fine sleep shows and is forgotten by this
// much a frame, so the loop sleeps as near its deadline as this machine's sleep allows and no
// nearer (a sleep that wakes half a millisecond late is given half a millisecond of spin).
constexpr f64 FINE_SLEEP_FORGET = 0.0000005;
// A sleep shorter than this buys nothing over spinning.
constexpr f64 FINE_SLEEP_SHORTEST = 0.00001;

static void wait_until(f64 deadline) {
    game.fine_sleep_late = std::max(0.0, game.fine_sleep_late - FINE_SLEEP_FORGET);
    for (;;) {
        f64 now = clock_seconds();
        f64 remaining = deadline - now;
        if (remaining <= SPIN_WINDOW) break;
        // Whole milliseconds only while a whole one, woken late, still ends inside the margin.
        if (remaining >= COARSE_SLEEP_MARGIN + 0.001) {
            sdl.SDL_Delay(u32((remaining - COARSE_SLEEP_MARGIN) * 1000.0));
            continue;
        }
        f64 ask = remaining - SPIN_WINDOW - game.fine_sleep_late;
        if (ask < FINE_SLEEP_SHORTEST) break;
        sdl.delay_microseconds(u32(ask * 1e6));
        f64 late = clock_seconds() - now - ask;
        game.fine_sleep_late = std::clamp(late, game.fine_sleep_late, COARSE_SLEEP_MARGIN);
    }
    while (clock_seconds() < deadline) {
    }
}

f64 frame_target_seconds() {
    bool vsync = game.settings.entries[SETTING_VSYNC].value != 0;
    i64 rate =
        vsync && game.refresh_rate > 0 ? game.refresh_rate : REFRESH_RATES[target_fps_index()];
    return 1.0 / f64(rate);
}

// ---------------------------------------------------------------------------------------------
// Idle screens
// ---------------------------------------------------------------------------------------------

// Frames in a row that repeat the picture on screen, with no input, before the loop stops
// waking every frame: one is enough, since any event ends the wait at once.
constexpr i64 QUIET_FRAMES_BEFORE_IDLE = 1;
// The longest an idle screen sleeps without looking at the clock's work again; the time step
// after such a sleep may be this long (MAX_FRAME_STEP still bounds a stall on top of it).
constexpr f64 IDLE_WAIT_LIMIT = 1.0;
// Woken this much after a drawn sprite's next picture is due, so its animation has surely
// turned by the frame that wakes.
constexpr f64 IDLE_WAKE_MARGIN = 0.001;

// Something held (a button, a key, a stick) keeps a screen busy without any event: menus
// repeat a held direction, a held slider moves.
static bool input_held() {
    const Controls& c = game.controls;
    if (c.mouse_left != BUTTON_UP || c.mouse_right != BUTTON_UP || c.mouse_middle != BUTTON_UP)
        return true;
    for (const ActionBinding& action : c.actions)
        if (action.state != BUTTON_UP) return true;
    return c.left_stick[0] != 0 || c.left_stick[1] != 0 || c.right_stick[0] != 0 ||
           c.right_stick[1] != 0 || c.left_trigger != 0 || c.right_trigger != 0;
}

// A screen whose picture changes only with input and with its sprites' animations: nothing of
// it moves by the clock alone (the town's sleeping signs bob, the bedroom and the mouth run on
// their scene time), no fade, no particle, no music fade or held sound.
static bool screen_is_still() {
    if (!game.scene_rows[game.state.scene].still_when_idle) return false;
    // The settings' pages cross-fade on a machine of their own.
    if (game.state.scene == SCENE_SETTINGS && game.settings_pages.phase != PHASE_IDLE) return false;
    return game.state.phase == PHASE_IDLE && game.render.particle_count == 0 &&
           !sounds_changing(game.sound) && !input_held();
}

// Sleeps until an event arrives (the next frame takes it at once) or `deadline`. SDL's own
// wait sleeps in the system until something happens, in whole milliseconds; it leaves the
// event in the queue.
static void wait_for_event_until(f64 deadline) {
    for (;;) {
        f64 remaining = deadline - clock_seconds();
        if (remaining <= COARSE_SLEEP_MARGIN) break;
        int ms = int((remaining - COARSE_SLEEP_MARGIN) * 1000.0);
        if (sdl.SDL_WaitEventTimeout(nullptr, ms < 1 ? 1 : ms)) return;
    }
    wait_until(deadline);
}

void pace_frame() {
    bool vsync = game.settings.entries[SETTING_VSYNC].value != 0;
    f64 target = frame_target_seconds();
    game.quiet_frames = game.frame_presented || game.input_came ? 0 : game.quiet_frames + 1;
    if (game.quiet_frames >= QUIET_FRAMES_BEFORE_IDLE && screen_is_still()) {
        // The picture on screen stays what it is until an event or a sprite's next picture:
        // sleep until then instead of waking every frame to find the same frame again.
        f64 until_change = f64(game.render.next_change) + IDLE_WAKE_MARGIN;
        f64 wait = std::clamp(until_change, target, IDLE_WAIT_LIMIT);
        wait_for_event_until(game.frame_start + wait);
        f64 elapsed = clock_seconds() - game.frame_start;
        game.dt = std::min(elapsed, IDLE_WAIT_LIMIT + MAX_FRAME_STEP);
        return;
    }
    // With vertical sync, where presenting really waited for the display the frame is already
    // this long and nothing more is waited; where it returned at once (a virtual display, some
    // drivers, a hidden window) the loop still keeps to the display's rate instead of running
    // flat out.
    // A frame that was not presented did not wait for the display either: with vertical sync it
    // lasts the whole refresh, so the next presented frame meets the display where it left it.
    f64 early = vsync && !game.frame_presented ? 0.0 : EARLY_END;
    wait_until(game.frame_start + target - early);
    // The step is the time that really passed, so game time follows the wall clock at any
    // rate; a stall (a suspended machine, a dragged window) is taken as one short step.
    game.dt = std::min(clock_seconds() - game.frame_start, MAX_FRAME_STEP);
}

void main_loop() {
    run_frame();
    // In a page the browser shows the frame and delivers input only in its own turn.
    platform_give_turn();
    pace_frame();
}
