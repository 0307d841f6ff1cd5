// Start-up and shutdown: every subsystem brought up inside `game` in a fixed order, the frame
// loop, and the release of what start-up created.
#include "game.h"

#include "vask_log.h"

#include <exception>

using namespace vask;

Game game;

// The window appears as soon as SDL has one, at the size and in the mode the settings file
// will give it and cleared to the background, so the player sees the game start while the
// sheets and sounds load (decoding the main sheet alone takes longer than opening the window).
// The settings later set what is already set, and nothing moves.
// From the end of bring_up_game until shutdown begins: what an error's shutdown may release.
static bool game_up = false;

static void show_window_at_start(const WindowChoice& choice) {
    RenderContext& render = game.render;
    if (choice.fullscreen) make_fullscreen(render);
    if (!render.fullscreen)
        set_window_size(render, CANVAS_WIDTH * choice.scale, CANVAS_HEIGHT * choice.scale);
    show_window(render);
    set_color(render, BACKGROUND_COLOR);
    clear(render);
    sdl.SDL_RenderPresent(render.renderer);
}

void bring_up_game() {
    // SDL, TTF, window, desktop scale; the renderer with the player's vsync; the window shown;
    // fonts, blend mode, sheets, animation definitions.
    open_vaskrender_window(game.render, "Gumshade");
    WindowChoice choice = window_choice_from_file(game.render);
    create_vaskrender_renderer(game.render, choice.vsync);
    show_window_at_start(choice);
    load_vaskrender_assets(game.render);
    // Every sprite, particle and transition the game draws must be in the animations file.
    require_animations(game.render, SPRITE_NAMES, SPRITE_NAME_COUNT);
    require_animations(game.render, PARTICLE_NAMES, PARTICLE_NAME_COUNT);
    require_animations(game.render, FADE_ANIMATION_NAMES, FADE_ANIMATION_COUNT);

    // The audio device; without it the game runs silently and the sound names stay empty.
    init_vasksound(game.sound, GAME_SOUNDS);
    if (game.sound.audio_open)
        for (int i = 0; i < SOUND_NAME_COUNT; ++i) game.sound_names[i] = SOUND_PATHS[i];

    init_vaskcontrols(game.input);
    init_state(game.state, game.render);
    game.scene_rows = SCENE_ROWS;
    init_layout(game.render);
    game.layout = &LAYN;
    init_vasksettings(game.settings, game.render, game.input, game.sound);
    init_state(game.settings_pages, game.render);
    game.settings_pages.scene = SETTINGS_PAGE_SETTINGS;
    game.settings_pages.next_scene = SETTINGS_PAGE_SETTINGS;

    game.game_canvas = add_canvas(game.render, CANVAS_WIDTH, CANVAS_HEIGHT);
    game.sprite_pool = add_sprite_pool(game.render);

    game.running = true;
    game.fullscreen_apply_pending = game.settings_write_pending = false;
    go_to(SCENE_TITLE, DITHER_QUICK);

    set_default_bindings(game.default_controls);
    game.controls = game.default_controls;
    update_bindings(game.controls, game.settings.control_cache, game.settings.file_path);

    sdl.SDL_ShowCursor(SDL_DISABLE);
    init_particles(game.render);

    for (int i = 0; i < SPRITE_NAME_COUNT; ++i)
        game.sprites[i] =
            add_animation(game.sprite_pool, get_animation_info(game.render, SPRITE_NAMES[i]));
    for (int i = 0; i < PARTICLE_NAME_COUNT; ++i)
        game.animations[i] = get_animation_info(game.render, PARTICLE_NAMES[i]);

    // A second pass over the effects: every one is already registered, so nothing reloads;
    // with the device closed the names are empty and the registry answers none.
    for (int i = 0; i < SOUND_EFFECT_COUNT; ++i) get_sound(game.sound, game.sound_names[i]);

    SDL_DisplayMode mode{};
    game.refresh_rate = sdl.SDL_GetDesktopDisplayMode(0, &mode) == 0 ? mode.refresh_rate : 0;
    game.settings_at_start = settings_text(game.settings);

    game.dt = 1.0 / f64(REFRESH_RATES[target_fps_index()]);
    game.frame_start = clock_seconds();
    game_up = true;
}

void save_changed_settings() {
    // Closing the window (or a TERM from the desktop's logout) with the settings menu still open
    // must not lose what the player just set.
    if (settings_text(game.settings) != game.settings_at_start) write_settings(game.settings);
}

void shut_down_game() {
    game_up = false;
    save_changed_settings();
    quit_vasksound(game.sound);
    quit_vaskrender(game.render);
    sdl.SDL_Quit();
}

void start_game() {
    bring_up_game();
    while (game.running) main_loop();
    shut_down_game();
}

// After an error that ended the run: a frame cut short gives the table back to SDL, then the
// usual shutdown keeps what the player changed. The run's own error decides how the program
// ends, whatever goes wrong in here (a fatal error is reported where it happens).
static void shut_down_after_error() {
    if (!game_up) return;
    try {
        end_frame_calls(game.render);
        shut_down_game();
    } catch (...) {
    }
}

int run_guarded(void (*run)()) {
    struct Guard {
        Guard() { ++fatal_guards; }
        ~Guard() { --fatal_guards; }
    } guard;
    int status = 0;
    try {
        run();
    } catch (const FatalError&) {
        status = -1;
    } catch (const RuntimeError& error) {
        show_message_box(unhandled_error_text(error));
        status = 1;
    } catch (const std::exception& error) {
        log_problem("Unexpected error:", error.what());
        status = -1;
    }
    if (status != 0) shut_down_after_error();
    return status;
}
