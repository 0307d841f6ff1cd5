// Applying settings on the real window (dummy video driver: a 1024 x 768 desktop without a
// refresh rate, so the fullscreen scale is 2 and the letterbox offsets are 16, 56), and the
// settings file as start-up creates, reads and rewrites it.
#include "render_support.h"
#include "vask_log.h"
#include "vask_settings.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

using namespace vask;

namespace {

struct Warp {
    int x, y;
};
std::vector<Warp> warps;
std::vector<int> vsync_calls;
std::vector<int> music_volumes;

void record_warp(SDL_Window*, int x, int y) {
    warps.push_back({x, y});
}
int record_vsync(SDL_Renderer*, int vsync) {
    vsync_calls.push_back(vsync);
    return 0;
}
int record_music_volume(int volume) {
    if (volume >= 0) music_volumes.push_back(volume);
    return 0;
}

struct Window {
    int w, h, x, y;
};

struct ApplyOnWindow : testing::Test {
    RenderContext& render = shared_render();
    RawInput input{};
    SoundRegistry sound{};
    Settings settings{};
    ScopedSwap<decltype(sdl.SDL_WarpMouseInWindow)> warp_swap{sdl.SDL_WarpMouseInWindow,
                                                              record_warp};
    ScopedSwap<decltype(sdl.SDL_RenderSetVSync)> vsync_swap{sdl.SDL_RenderSetVSync, record_vsync};
    ScopedSwap<decltype(sdl.Mix_VolumeMusic)> music_swap{sdl.Mix_VolumeMusic, record_music_volume};

    void SetUp() override {
        // Every test starts from the window start-up leaves: windowed, scale 1.
        make_windowed(render);
        set_window_scale(render, 1);
        init_vaskcontrols(input);
        build_settings_defaults(settings, 0, render.fullscreen_scale);
        settings.render = &render;
        settings.input = &input;
        settings.sound = &sound;
        warps.clear();
        vsync_calls.clear();
        music_volumes.clear();
    }

    i64& value(SettingId id) { return settings.entries[id].value; }

    Window window() const {
        Window w{};
        SDL_GetWindowSize(render.window, &w.w, &w.h);
        SDL_GetWindowPosition(render.window, &w.x, &w.y);
        return w;
    }
};

TEST_F(ApplyOnWindow, DisplayFitsTheExpectedScale) {
    ASSERT_EQ(render.fullscreen_scale, 2);
    ASSERT_EQ(render.letterbox_x, 32);
    ASSERT_EQ(render.letterbox_y, 112);
}

TEST_F(ApplyOnWindow, WindowScaleSizesAndCentresTheWindow) {
    struct Case {
        i64 stored;
        Window expected;
        i64 input_scale;
    };
    const Case cases[] = {
        {1, {960, 544, 32, 112}, 2},
        {0, {480, 272, 272, 248}, 1},
        {5, {480, 272, 272, 248}, 1}, // too large for this desktop: scale 1, value kept
        {1, {960, 544, 32, 112}, 2},
        {-1, {960, 544, 32, 112}, 2}, // below 1: the largest that fits
    };
    for (const Case& c : cases) {
        value(SETTING_WINDOW_SCALE) = c.stored;
        input.mouse[0] = 100;
        input.mouse[1] = 50;
        warps.clear();
        apply_window_scale(settings);
        Window w = window();
        EXPECT_EQ(w.w, c.expected.w) << c.stored;
        EXPECT_EQ(w.h, c.expected.h) << c.stored;
        EXPECT_EQ(w.x, c.expected.x) << c.stored;
        EXPECT_EQ(w.y, c.expected.y) << c.stored;
        EXPECT_TRUE(pointer_maps(render, c.input_scale)) << c.stored;
        EXPECT_EQ(value(SETTING_WINDOW_SCALE), c.stored);
        // The mouse stays over the same canvas pixel.
        ASSERT_EQ(warps.size(), 1u) << c.stored;
        EXPECT_EQ(warps[0].x, 100 * c.input_scale);
        EXPECT_EQ(warps[0].y, 50 * c.input_scale);
    }
}

TEST_F(ApplyOnWindow, FullscreenTakesOverTheScaleAndLeavingRestoresTheLargestWindow) {
    input.mouse[0] = 100;
    input.mouse[1] = 50;
    value(SETTING_FULLSCREEN) = 1;
    apply_fullscreen(settings);
    EXPECT_TRUE(render.fullscreen);
    EXPECT_TRUE(SDL_GetWindowFlags(render.window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_EQ(value(SETTING_WINDOW_SCALE), 1) << "2x scale, the fullscreen scale";
    EXPECT_TRUE(pointer_maps(render, 2, 32, 112));
    ASSERT_EQ(warps.size(), 1u);
    EXPECT_EQ(warps[0].x, 100 * 2 + 32);
    EXPECT_EQ(warps[0].y, 50 * 2 + 112);

    // A scale chosen while fullscreen is only stored.
    value(SETTING_WINDOW_SCALE) = 0;
    warps.clear();
    apply_window_scale(settings);
    EXPECT_TRUE(warps.empty());
    EXPECT_TRUE(pointer_maps(render, 2, 32, 112));
    EXPECT_TRUE(render.fullscreen);

    value(SETTING_FULLSCREEN) = 0;
    apply_fullscreen(settings);
    EXPECT_FALSE(render.fullscreen);
    EXPECT_FALSE(SDL_GetWindowFlags(render.window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    // The dummy driver keeps the desktop size after leaving fullscreen where a window manager
    // restores the old window; the size asked for is what the render context records.
    EXPECT_EQ(render.window_width, 480);
    EXPECT_EQ(render.window_height, 272);
    EXPECT_TRUE(pointer_maps(render, 1));
    EXPECT_EQ(warps.back().x, 100);
    EXPECT_EQ(warps.back().y, 50);

    // In and out again without touching the scale: the largest window that fits.
    value(SETTING_FULLSCREEN) = 1;
    apply_fullscreen(settings);
    value(SETTING_FULLSCREEN) = 0;
    apply_fullscreen(settings);
    Window w = window();
    EXPECT_EQ(w.w, 960);
    EXPECT_EQ(w.h, 544);
    EXPECT_EQ(w.x, 32);
    EXPECT_EQ(w.y, 112);
    EXPECT_TRUE(pointer_maps(render, 2));
}

int refuse_fullscreen(SDL_Window*, Uint32 flags) {
    return flags ? -1 : 0;
}

TEST_F(ApplyOnWindow, RefusedFullscreenKeepsTheWindowedMouseMapping) {
    ScopedSwap<decltype(sdl.SDL_SetWindowFullscreen)> refuse{sdl.SDL_SetWindowFullscreen,
                                                             refuse_fullscreen};
    value(SETTING_WINDOW_SCALE) = 1;
    apply_window_scale(settings);
    input.mouse[0] = 100;
    input.mouse[1] = 50;
    warps.clear();
    value(SETTING_FULLSCREEN) = 1;
    apply_fullscreen(settings);
    EXPECT_FALSE(render.fullscreen);
    EXPECT_EQ(value(SETTING_FULLSCREEN), 0) << "the box shows what the window is";
    EXPECT_EQ(value(SETTING_WINDOW_SCALE), 1) << "the chosen scale is not taken over";
    EXPECT_TRUE(pointer_maps(render, 2));
    // The mouse, if moved at all, stays over the same canvas pixel of the 2x window.
    for (const Warp& w : warps) {
        EXPECT_EQ(w.x, 200);
        EXPECT_EQ(w.y, 100);
    }
}

TEST_F(ApplyOnWindow, MouseOnACanvasEdgeIsNeverWarped) {
    const std::pair<i32, i32> positions[] = {{0, 40}, {40, 0}, {0, 0}};
    for (auto [x, y] : positions) {
        input.mouse[0] = x;
        input.mouse[1] = y;
        warps.clear();
        value(SETTING_WINDOW_SCALE) = 1;
        apply_window_scale(settings);
        value(SETTING_FULLSCREEN) = 1;
        apply_fullscreen(settings);
        value(SETTING_FULLSCREEN) = 0;
        apply_fullscreen(settings);
        apply_all(settings);
        EXPECT_TRUE(warps.empty()) << x << ", " << y;
    }
}

TEST_F(ApplyOnWindow, VsyncAndFrameRateExcludeEachOther) {
    // A 144 Hz display, so the display's rate (index 3) differs from the fallback.
    build_settings_defaults(settings, 144, render.fullscreen_scale);
    ASSERT_EQ(settings.default_fps_index, 3);

    value(SETTING_TARGET_FPS) = 0; // 30 FPS
    apply_target_fps(settings);
    EXPECT_EQ(value(SETTING_VSYNC), 0);
    EXPECT_EQ(vsync_calls, std::vector<int>{0});

    value(SETTING_VSYNC) = 1;
    apply_vsync(settings);
    EXPECT_EQ(value(SETTING_TARGET_FPS), 3);
    EXPECT_EQ(vsync_calls.back(), 1);

    // The display's own rate keeps vertical sync.
    vsync_calls.clear();
    apply_target_fps(settings);
    EXPECT_EQ(value(SETTING_VSYNC), 1);
    EXPECT_TRUE(vsync_calls.empty());

    // After loading: vsync on overrides the stored rate, vsync off keeps it.
    value(SETTING_TARGET_FPS) = 5;
    apply_all(settings);
    EXPECT_EQ(value(SETTING_TARGET_FPS), 3);
    value(SETTING_VSYNC) = 0;
    value(SETTING_TARGET_FPS) = 5;
    apply_all(settings);
    EXPECT_EQ(value(SETTING_TARGET_FPS), 5);
    EXPECT_EQ(vsync_calls.back(), 0);
}

// The dummy desktop fits 2x: a file saved on a monitor that fits 7x opens a 2x window, and the
// file keeps "7x" through fullscreen on and off until the player picks a scale here.
TEST_F(ApplyOnWindow, AScaleFromALargerDisplayIsShownNearestAndKept) {
    load_settings_text(settings, "window_scale 6\n");
    apply_all(settings);
    EXPECT_EQ(window().w, 960);
    EXPECT_EQ(setting_label(settings.entries[SETTING_WINDOW_SCALE]), "2x scale");
    EXPECT_NE(settings_text(settings).find("window_scale 6\n"), std::string::npos);

    value(SETTING_FULLSCREEN) = 1;
    apply_fullscreen(settings);
    value(SETTING_FULLSCREEN) = 0;
    apply_fullscreen(settings);
    EXPECT_EQ(window().w, 960);
    EXPECT_NE(settings_text(settings).find("window_scale 6\n"), std::string::npos);

    // Chosen in the menu, the same 2x becomes the player's choice.
    value(SETTING_WINDOW_SCALE) = 1;
    apply_window_scale(settings);
    EXPECT_NE(settings_text(settings).find("window_scale 1\n"), std::string::npos);
}

// A display that reports no rate (0 Hz): vertical sync has no rate of its own to keep, so the
// loop paces to the chosen rate with vsync on and neither setting overrules the other.
TEST_F(ApplyOnWindow, UnknownDisplayRateKeepsTheChosenRateWithVsync) {
    build_settings_defaults(settings, 0, render.fullscreen_scale);
    value(SETTING_VSYNC) = 1;
    value(SETTING_TARGET_FPS) = 3; // 144 FPS
    apply_target_fps(settings);
    EXPECT_EQ(value(SETTING_VSYNC), 1);
    apply_vsync(settings);
    EXPECT_EQ(value(SETTING_TARGET_FPS), 3);
    EXPECT_EQ(vsync_calls.back(), 1);
    apply_all(settings);
    EXPECT_EQ(value(SETTING_TARGET_FPS), 3);
    EXPECT_EQ(value(SETTING_VSYNC), 1);
}

TEST_F(ApplyOnWindow, VolumesInMixerUnits) {
    sound.audio_open = true; // the mixer entry is swapped for a recorder
    const std::pair<i64, i32> cases[] = {{60, 76}, {100, 128}, {150, 128}, {0, 0},
                                         {-5, 0},  {1, 1},     {99, 126}};
    for (auto [percent, mixer] : cases) {
        music_volumes.clear();
        value(SETTING_MUSIC_VOLUME) = percent;
        apply_music_volume(settings);
        EXPECT_EQ(music_volumes, std::vector<int>{mixer}) << percent;
        EXPECT_EQ(sound.music_volume, mixer) << percent;
        EXPECT_EQ(sound.music_volume_gate, mixer) << percent;

        music_volumes.clear();
        value(SETTING_SFX_VOLUME) = percent;
        apply_sfx_volume(settings);
        EXPECT_EQ(sound.sfx_volume, mixer) << percent;
        EXPECT_TRUE(music_volumes.empty()) << "effects volume goes to the channels later";
    }
}

TEST_F(ApplyOnWindow, DeadZoneLimits) {
    const std::pair<i64, f64> cases[] = {{0, 0.2},  {20, 0.2},  {35, 0.35}, {50, 0.5},
                                         {80, 0.8}, {100, 0.8}, {-40, 0.2}};
    for (auto [percent, zone] : cases) {
        value(SETTING_ANALOG_DEADZONE) = percent;
        apply_deadzone(settings);
        EXPECT_DOUBLE_EQ(input.dead_zone, zone) << percent;
    }
}

TEST_F(ApplyOnWindow, ButtonStyleLocksThePrompts) {
    input.active_style = STYLE_PS4;
    input.controller_style = STYLE_PS4; // the last pad was a PS4 one

    value(SETTING_BUTTON_STYLE) = 1; // "keyboard"
    apply_button_style(settings);
    EXPECT_TRUE(input.style_lock);
    EXPECT_EQ(input.active_style, STYLE_KEYBOARD);
    EXPECT_EQ(input.controller_style, STYLE_PS4) << "the controls page keeps the pad's family";

    value(SETTING_BUTTON_STYLE) = 3; // "ps5"
    apply_button_style(settings);
    EXPECT_TRUE(input.style_lock);
    EXPECT_EQ(input.active_style, STYLE_PS5);
    EXPECT_EQ(input.controller_style, STYLE_PS5);

    // Locked: no automatic change, even without any controller.
    check_latest_controller(input);
    EXPECT_EQ(input.active_style, STYLE_PS5);

    value(SETTING_BUTTON_STYLE) = 0; // "Auto"
    apply_button_style(settings);
    EXPECT_FALSE(input.style_lock);
    EXPECT_EQ(input.active_style, STYLE_PS5) << "left alone until the next detection";
    check_latest_controller(input);
    EXPECT_EQ(input.active_style, STYLE_KEYBOARD);
    EXPECT_EQ(input.controller_style, STYLE_PS5);
}

std::string file_text(const std::string& path) {
    std::string text;
    read_whole_file(path, text);
    return text;
}

void write_text(const std::string& path, const std::string& text) {
    std::string reason;
    ASSERT_TRUE(write_file_atomically(path, text, reason)) << reason;
}

// One test for everything that touches the real settings file, so nothing depends on order.
TEST_F(ApplyOnWindow, StartUpCreatesReadsAndRewritesTheFile) {
    namespace fs = std::filesystem;
    const std::string path = settings_file_path();
    ASSERT_EQ(path, base_path() + "assets/settings.qarn");
    fs::remove_all(path);

    // Missing: created with the defaults for this display, then read back and applied.
    init_vasksettings(settings, render, input, sound);
    EXPECT_EQ(file_text(path), "button_style 0\n"
                               "analog_deadzone 20\n"
                               "fullscreen 0\n"
                               "window_scale 1\n"
                               "target_fps 1\n"
                               "vsync 1\n"
                               "music_volume 60\n"
                               "sfx_volume 60\n"
                               "toggle_holds 0\n"
                               "calmer_sleepers 100\n"
                               "reduce_flashing 0\n");
    EXPECT_EQ(settings.file_path, path);
    EXPECT_EQ(settings.render, &render);
    EXPECT_EQ(settings.input, &input);
    EXPECT_FALSE(settings.controls_page_requested) << "no page is asked for before a press";
    EXPECT_EQ(window().w, 960);
    EXPECT_TRUE(pointer_maps(render, 2));
    EXPECT_EQ(sound.music_volume, 76);
    EXPECT_DOUBLE_EQ(input.dead_zone, 0.2);
    EXPECT_TRUE(settings.control_cache.empty());

    // A choice below the first, stored by hand: the window opens at the size the page then
    // shows, and the pointer and the early read agree with it.
    for (const char* stored : {"window_scale -1\n", "window_scale -9223372036854775808\n"}) {
        SCOPED_TRACE(stored);
        write_text(path, stored);
        WindowChoice early = window_choice_from_file(render);
        EXPECT_FALSE(early.fullscreen);
        EXPECT_EQ(early.scale, 1);
        EXPECT_TRUE(early.vsync) << "the default";
        Settings negative{};
        init_vasksettings(negative, render, input, sound);
        EXPECT_EQ(setting_label(negative.entries[SETTING_WINDOW_SCALE]), "1x scale");
        EXPECT_EQ(window().w, 480);
        EXPECT_EQ(render.window_scale, 1);
        EXPECT_TRUE(pointer_maps(render, 1));
    }

    // A hand-edited file: values, a rebinding for "up", an unknown action kept for writing.
    write_text(path, "vsync 0\ntarget_fps 0\nmusic_volume 10\nwindow_scale 0\nr_display 1\n"
                     "bind up SDL_SCANCODE_W SDL_CONTROLLER_BUTTON_A\n"
                     "bind jump SDL_SCANCODE_J SDL_CONTROLLER_BUTTON_X\n");
    EXPECT_FALSE(window_choice_from_file(render).vsync) << "the renderer is made without it";
    init_vasksettings(settings, render, input, sound);
    EXPECT_EQ(value(SETTING_TARGET_FPS), 0);
    EXPECT_EQ(value(SETTING_VSYNC), 0);
    EXPECT_EQ(sound.music_volume, 12);
    EXPECT_EQ(window().w, 480);
    Controls controls{};
    set_default_bindings(controls);
    update_bindings(controls, settings.control_cache, settings.file_path);
    EXPECT_EQ(controls.actions[ACTION_UP].scancode, u32(SDL_SCANCODE_W));
    EXPECT_EQ(settings.control_cache.size(), 9u);

    // Rewritten: no rules, every bind entry, in order.
    ASSERT_TRUE(write_settings(settings));
    const std::string written = file_text(path);
    EXPECT_EQ(written.find("r_display"), std::string::npos);
    EXPECT_EQ(written.find("rebind_controls"), std::string::npos);
    EXPECT_NE(written.find("target_fps 0\nvsync 0\nmusic_volume 10\n"), std::string::npos);
    EXPECT_NE(written.find("bind up SDL_SCANCODE_W SDL_CONTROLLER_BUTTON_A\n"
                           "bind jump SDL_SCANCODE_J SDL_CONTROLLER_BUTTON_X\n"
                           "bind down SDL_SCANCODE_DOWN SDL_CONTROLLER_BUTTON_DPAD_DOWN\n"),
              std::string::npos)
        << written;
    Settings again{};
    init_vasksettings(again, render, input, sound);
    EXPECT_EQ(settings_text(again), written);

    // The path is a folder: nothing can be written or read, the game starts on the defaults and
    // the log says why.
    fs::remove_all(path);
    fs::create_directories(path);
    const std::string log_before = file_text(error_file_path());
    testing::internal::CaptureStdout();
    init_vasksettings(settings, render, input, sound);
    const std::string console = testing::internal::GetCapturedStdout();
    const std::string log_after = file_text(error_file_path());
    EXPECT_NE(console.find("Couldn't write settings file " + path + " : "), std::string::npos)
        << console;
    ASSERT_GT(log_after.size(), log_before.size());
    EXPECT_NE(log_after.find(path, log_before.size()), std::string::npos);
    EXPECT_EQ(value(SETTING_MUSIC_VOLUME), 60);
    EXPECT_FALSE(write_settings(settings));
    fs::remove_all(path);
}

// The first start of an installed copy: the file an earlier version left beside the game
// becomes the player's own, byte for byte, once; the player's own file is never replaced by it.
TEST_F(ApplyOnWindow, SettingsBesideTheGameStartThePlayersOwnFile) {
    namespace fs = std::filesystem;
    const std::string beside = settings_file_beside();
    const std::string old_text = "# kept by 0.9\nmusic_volume 33\n"
                                 "bind up SDL_SCANCODE_W SDL_CONTROLLER_BUTTON_A\n";
    write_text(beside, old_text);
    const fs::path player = fs::path(base_path()) / "player-config";
    fs::remove_all(player);
    fs::create_directories(player);
    const std::string own = (player / "settings.qarn").string();

    std::string load_from;
    settings.file_path = own;
    EXPECT_TRUE(carry_over_settings(settings, load_from));
    EXPECT_EQ(load_from, own);
    EXPECT_EQ(file_text(own), old_text);
    load_settings_file(settings, load_from);
    EXPECT_EQ(value(SETTING_MUSIC_VOLUME), 33);

    // Once the player's file exists it is the one read, whatever lies beside the game.
    write_text(own, "music_volume 70\n");
    EXPECT_FALSE(carry_over_settings(settings, load_from));
    EXPECT_EQ(load_from, own);
    EXPECT_EQ(file_text(own), "music_volume 70\n");

    // Nothing beside the game: nothing to carry, the defaults are written as before.
    fs::remove(own);
    fs::remove(beside);
    EXPECT_FALSE(carry_over_settings(settings, load_from));
    EXPECT_FALSE(fs::exists(own));

    // A player's folder that cannot be written: said so, and the old file is read in place.
    write_text(beside, old_text);
    write_text((player / "plain").string(), "");
    settings.file_path = (player / "plain" / "settings.qarn").string();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(carry_over_settings(settings, load_from));
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(load_from, beside);
    EXPECT_NE(console.find("Couldn't write settings file " + settings.file_path), std::string::npos)
        << console;
    fs::remove(beside);
    fs::remove_all(player);
}

} // namespace
