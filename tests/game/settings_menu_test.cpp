// The settings and controls pages as a player drives them: frames stepped in-process on the
// dummy drivers, with the scripted mouse and keyboard, pushed key events for the rebind capture
// and a virtual pad for controller navigation. Widget positions come from the layout's records
// of the last frame, so the tests point where the player would.
#include "game_support.h"
#include "render_support.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace vask;

namespace {

// ---------------------------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------------------------

// Every effect the mixer is asked to start, by the path it was loaded from.
std::vector<std::string> played;
decltype(sdl.Mix_PlayChannelTimed) real_play_channel = nullptr;

int recording_play_channel(int channel, Mix_Chunk* chunk, int loops, int ticks) {
    for (int i = 0; i < game.sound.chunk_count; ++i)
        if (game.sound.chunks[i].chunk == chunk)
            played.emplace_back(game.sound.chunks[i].path.view());
    return real_play_channel(channel, chunk, loops, ticks);
}

std::string path_of(SoundName name) {
    return SOUND_PATHS[name];
}

// The newest record with that tag: the one the next input step will hit.
const InteractiveRecord* record(std::string_view tag) {
    for (i32 i = LAYN.interactive_count - 1; i >= 0; --i)
        if (LAYN.interactive_cache[i].tag == tag) return &LAYN.interactive_cache[i];
    return nullptr;
}

// The element of the last drawn tree with that tag (the tree is rebuilt from index 0 every
// frame, so the first match belongs to the last frame).
const Element* element(std::string_view tag) {
    for (const Element& e : LAYN.elements)
        if (e.tag == tag) return &e;
    return nullptr;
}

Vec2i centre_of(const InteractiveRecord& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

i32 scroll_offset() {
    auto it = LAYN.scroll_states.find("settings_scroll");
    return it == LAYN.scroll_states.end() ? 0 : it->second.offset;
}

Setting& setting(SettingId id) {
    return game.settings.entries[id];
}

// What the event step sees of a key press (the rebind capture reads events, not the state).
void push_key_down(SDL_Scancode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = key;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void push_wheel(int amount) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = amount;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

std::string settings_file() {
    std::string text;
    read_whole_file(settings_file_path(), text);
    return text;
}

bool page_idle(SettingsPage page) {
    return game.settings_pages.scene == page && game.settings_pages.phase == PHASE_IDLE;
}

// Where the pointer rests between actions: over the bottom bar, clear of both buttons, so no
// element is active unless a test makes one.
constexpr Vec2i REST{10, 262};

class SettingsMenu : public testing::Test {
  protected:
    void SetUp() override {
        bring_up_game_for_tests();
        std::memset(&script, 0, sizeof script);
        script.mouse = REST;

        Settings& s = game.settings;
        s.rebind_target = nullptr;
        s.rebind_action.clear();
        s.rebind_cancelled = false;
        s.reset_controls_pending = false;
        for (int a = 0; a < ACTION_COUNT; ++a) {
            game.controls.actions[a].scancode = game.default_controls.actions[a].scancode;
            game.controls.actions[a].button = game.default_controls.actions[a].button;
        }
        update_controls_cache(game.controls, s.control_cache);
        reset_to_defaults(s);
        apply_all(s);
        game.settings_pages.scene = game.settings_pages.next_scene = SETTINGS_PAGE_SETTINGS;
        game.settings_pages.phase = PHASE_IDLE;
        game.settings_return_scene = SCENE_TITLE;
        write_settings(s);

        enter_scene(SCENE_SETTINGS);
        reset_scroll("settings_scroll");
        clear_interaction(LAYN);
        step(); // the switch: entered
        step(); // fading in (of zero length)
        step(); // idle
        ASSERT_EQ(game.state.scene, SCENE_SETTINGS);
        ASSERT_EQ(game.state.phase, PHASE_IDLE);
        step(); // a frame whose records are this page's own
        ASSERT_TRUE(LAYN.active_tag.empty()) << LAYN.active_tag;

        real_play_channel = sdl.Mix_PlayChannelTimed;
        sdl.Mix_PlayChannelTimed = recording_play_channel;
        played.clear();
    }

    void TearDown() override {
        if (real_play_channel) sdl.Mix_PlayChannelTimed = real_play_channel;
        real_play_channel = nullptr;
    }

    // Presses the left button on the element with that tag at `dx` from its left edge and at
    // half its height: one frame down, one frame up.
    void click_tag(std::string_view tag, i32 dx = -1) {
        const InteractiveRecord* r = record(tag);
        ASSERT_NE(r, nullptr) << tag;
        Vec2i at = centre_of(*r);
        if (dx >= 0) at.x = r->x + dx;
        click(at);
    }

    // Through the rebind_controls row, as a player gets there.
    void open_controls_page() {
        click_tag("rebind_controls", 4);
        step(0.1); // the fade-out ends: the controls page is entered
        step(0.1); // entered -> fading in
        step(0.1); // faded in
        step();    // idle, its records in the cache
        ASSERT_TRUE(page_idle(SETTINGS_PAGE_CONTROLS));
        script.mouse = REST;
        step();
        played.clear();
    }
};

// ---------------------------------------------------------------------------------------------
// Settings page
// ---------------------------------------------------------------------------------------------

TEST_F(SettingsMenu, DraggingTheSfxSliderSpansItsTrackSilently) {
    // The sound rows lie below the panel at first: wheel the panel down to them.
    script.mouse = {240, 120};
    step();
    push_wheel(-20);
    step();
    step();
    ASSERT_LT(scroll_offset(), 0);
    const InteractiveRecord* r = record("slider_sfx_volume");
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->width, 116);
    ASSERT_LE(r->y + r->height, 240) << "the slider is still hidden under the bottom bar";
    i32 left = r->x, y = r->y + 8;
    // Effects of earlier frames may still be sounding (or end meanwhile); none may be added.
    std::vector<std::string> playing_before;
    for (i32 i = 0; i < game.sound.playing_count; ++i)
        playing_before.emplace_back(game.sound.playing_sounds[i].key.view());

    struct Point {
        i32 dx;
        i64 value;
    };
    // 8 pixels in from either edge are the ends of the range; closer to the edge stays there.
    const Point drag[] = {{8, 0}, {2, 0}, {58, 50}, {33, 25}, {108, 100}, {114, 100}, {0, 0}};
    script.mouse = {left + drag[0].dx, y};
    step();
    script.left = true;
    step(); // pressed: a slider changes only while held
    played.clear();
    for (const Point& p : drag) {
        script.mouse = {left + p.dx, y};
        step();
        EXPECT_EQ(LAYN.active_tag, "slider_sfx_volume");
        EXPECT_EQ(setting(SETTING_SFX_VOLUME).value, p.value) << "at " << p.dx << " px";
        EXPECT_EQ(game.sound.sfx_volume, volume_to_mixer(p.value)) << "the mixer follows the drag";
    }
    script.mouse = {left + 108, y};
    step();
    script.left = false;
    step();
    EXPECT_EQ(setting(SETTING_SFX_VOLUME).value, 100);
    EXPECT_TRUE(played.empty()) << played.front();
    for (i32 i = 0; i < game.sound.playing_count; ++i) {
        std::string key(game.sound.playing_sounds[i].key.view());
        EXPECT_NE(std::find(playing_before.begin(), playing_before.end(), key),
                  playing_before.end())
            << key << " started during the drag";
    }
}

// A fast wheel delivers several notches between two frames; each notch scrolls 8 pixels.
TEST_F(SettingsMenu, EveryWheelNotchOfAFrameScrolls) {
    script.mouse = {240, 120};
    step();
    ASSERT_EQ(scroll_offset(), 0);
    push_wheel(-1);
    push_wheel(-1);
    step();
    step();
    EXPECT_EQ(scroll_offset(), -16) << "two notches in one frame scroll 16 pixels";
    push_wheel(-1);
    push_wheel(1);
    push_wheel(-2);
    step();
    step();
    EXPECT_EQ(scroll_offset(), -32) << "notches both ways in one frame add up";
}

TEST_F(SettingsMenu, LeftAndRightStepSlidersToMultiplesOfFive) {
    struct Case {
        const char* focus; // the row or its slider holds the hover
        SDL_Scancode key;
        i64 before, after;
    };
    const Case cases[] = {
        {"music_volume", SDL_SCANCODE_RIGHT, 63, 65},
        {"music_volume", SDL_SCANCODE_LEFT, 63, 55},
        {"slider_music_volume", SDL_SCANCODE_RIGHT, 63, 65},
        {"slider_music_volume", SDL_SCANCODE_LEFT, 63, 55},
        {"music_volume", SDL_SCANCODE_LEFT, 2, 0},
        {"music_volume", SDL_SCANCODE_RIGHT, 98, 100},
        {"music_volume", SDL_SCANCODE_RIGHT, 100, 100},
        {"analog_deadzone", SDL_SCANCODE_RIGHT, 20, 25},
        {"analog_deadzone", SDL_SCANCODE_LEFT, 21, 15},
        // A value from anywhere in the 64-bit range still steps onto the track.
        {"music_volume", SDL_SCANCODE_RIGHT, INT64_MAX, 100},
        {"music_volume", SDL_SCANCODE_LEFT, INT64_MAX, 100},
        {"music_volume", SDL_SCANCODE_LEFT, INT64_MIN, 0},
        {"music_volume", SDL_SCANCODE_RIGHT, INT64_MIN, 0},
        {"analog_deadzone", SDL_SCANCODE_RIGHT, INT64_MAX - 2, 100},
    };
    // Down to the sound rows; the controls group stays in view above them.
    script.mouse = {240, 120};
    step();
    push_wheel(-8);
    step();
    step();
    for (const char* tag : {"slider_music_volume", "slider_analog_deadzone"}) {
        ASSERT_NE(record(tag), nullptr);
        ASSERT_GE(record(tag)->y, 0) << tag;
        ASSERT_LE(record(tag)->y + record(tag)->height, 240) << tag;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.focus << " from " << c.before);
        SettingId id = std::string_view(c.focus).find("music") != std::string_view::npos
                           ? SETTING_MUSIC_VOLUME
                           : SETTING_ANALOG_DEADZONE;
        setting(id).value = c.before;
        const InteractiveRecord* r = record(c.focus);
        ASSERT_NE(r, nullptr);
        // Onto the element, away from the slider when the row is meant. A sideways step over a
        // slider moves the focus to its row, so the pointer comes back for each case.
        script.mouse = REST;
        step();
        script.mouse = {r->x + (r->width == 116 ? 50 : 4), r->y + r->height / 2};
        step();
        step();
        ASSERT_EQ(LAYN.active_tag, c.focus);
        ASSERT_EQ(setting(id).value, c.before) << "hovering alone changed the value";
        played.clear();
        script.keys[c.key] = 1;
        step();
        EXPECT_EQ(setting(id).value, c.after);
        if (id == SETTING_MUSIC_VOLUME)
            EXPECT_EQ(game.sound.music_volume, volume_to_mixer(c.after)) << "not applied";
        else
            EXPECT_DOUBLE_EQ(game.input.dead_zone, std::clamp(c.after * 0.01, 0.2, 0.8));
        script.keys[c.key] = 0;
        step();
        EXPECT_EQ(setting(id).value, c.after) << "a held or released key stepped again";
        EXPECT_TRUE(played.empty()) << "steps are silent";
    }
}

TEST_F(SettingsMenu, WindowScaleWrapsWithinItsPrunedChoices) {
    // The dummy desktop is 768 pixels high: scale 2 is the largest, so two choices remain.
    ASSERT_EQ(setting(SETTING_WINDOW_SCALE).max_choice, 1);
    ASSERT_EQ(setting(SETTING_WINDOW_SCALE).value, 1);
    const InteractiveRecord* r = record("choice_window_scale");
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->width, 116);
    struct Step {
        i32 dx; // where on the widget: the left half goes back, the right half forward
        i64 value;
        const char* label;
    };
    const Step steps[] = {{100, 0, "1x scale"}, {58, 1, "2x scale"}, {58, 0, "1x scale"},
                          {57, 1, "2x scale"},  {0, 0, "1x scale"},  {20, 1, "2x scale"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "click at +" << s.dx);
        played.clear();
        click_tag("choice_window_scale", s.dx);
        EXPECT_EQ(setting(SETTING_WINDOW_SCALE).value, s.value);
        EXPECT_TRUE(pointer_maps(game.render, s.value + 1)) << "the window scale was applied";
        EXPECT_EQ(played, std::vector<std::string>{path_of(SOUND_UI_CHANGE)});
        const Element* e = element("choice_window_scale");
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->text, s.label);
    }

    // The same with left and right while the row has the focus.
    r = record("window_scale");
    ASSERT_NE(r, nullptr);
    script.mouse = {r->x + 6, r->y + 4};
    step();
    step();
    ASSERT_EQ(LAYN.active_tag, "window_scale");
    const std::pair<SDL_Scancode, i64> keys[] = {{SDL_SCANCODE_RIGHT, 0},
                                                 {SDL_SCANCODE_RIGHT, 1},
                                                 {SDL_SCANCODE_LEFT, 0},
                                                 {SDL_SCANCODE_LEFT, 1}};
    for (auto [key, value] : keys) {
        tap_key(key);
        EXPECT_EQ(setting(SETTING_WINDOW_SCALE).value, value);
    }

    // A value from anywhere in the 64-bit range wraps onto the choices, never past them.
    struct Edge {
        i64 before;
        SDL_Scancode key;
        i64 after;
    };
    const Edge edges[] = {{INT64_MAX, SDL_SCANCODE_RIGHT, 0},
                          {INT64_MAX, SDL_SCANCODE_LEFT, 0},
                          {INT64_MIN, SDL_SCANCODE_LEFT, 1},
                          {INT64_MIN, SDL_SCANCODE_RIGHT, 1},
                          {-1, SDL_SCANCODE_RIGHT, 0}};
    for (const Edge& e : edges) {
        setting(SETTING_WINDOW_SCALE).value = e.before;
        step();
        tap_key(e.key);
        EXPECT_EQ(setting(SETTING_WINDOW_SCALE).value, e.after) << e.before;
    }
}

TEST_F(SettingsMenu, ChoiceClicksGoBackOnTheLeftHalfAndOnOnTheRight) {
    // button_style has all eight choices, so back and on are told apart.
    const InteractiveRecord* r = record("choice_button_style");
    ASSERT_NE(r, nullptr);
    const struct {
        i32 dx;
        i64 before, after;
    } cases[] = {{57, 3, 2}, {58, 3, 4}, {0, 0, 7}, {115, 7, 0}, {116, 4, 5}};
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << "+" << c.dx << " from " << c.before);
        setting(SETTING_BUTTON_STYLE).value = c.before;
        click_tag("choice_button_style", c.dx);
        EXPECT_EQ(setting(SETTING_BUTTON_STYLE).value, c.after);
    }
    EXPECT_TRUE(game.input.style_lock) << "the choice was applied";
    EXPECT_EQ(game.input.active_style, STYLE_XBOX1) << "\"xbox1\" was chosen last";
}

TEST_F(SettingsMenu, FullscreenRowTogglesFullscreenWithAClick) {
    ASSERT_NE(record("checkbox_fullscreen"), nullptr);
    // The row's label, well left of its check box.
    click_tag("fullscreen", 6);
    EXPECT_EQ(setting(SETTING_FULLSCREEN).value, 1);
    EXPECT_TRUE(game.render.fullscreen);
    EXPECT_TRUE(pointer_maps(game.render, 2, game.render.letterbox_x, game.render.letterbox_y));
    EXPECT_EQ(played, std::vector<std::string>{path_of(SOUND_UI_CHANGE)});
    step();
    // The check box itself toggles it back.
    played.clear();
    click_tag("checkbox_fullscreen");
    EXPECT_EQ(setting(SETTING_FULLSCREEN).value, 0);
    EXPECT_FALSE(game.render.fullscreen);
    EXPECT_EQ(played, std::vector<std::string>{path_of(SOUND_UI_CHANGE)});
    // Accept on the focused row is an activation too.
    const InteractiveRecord* row = record("fullscreen");
    ASSERT_NE(row, nullptr);
    script.mouse = {row->x + 6, row->y + 4};
    step();
    step();
    played.clear();
    tap_key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(setting(SETTING_FULLSCREEN).value, 1);
    EXPECT_EQ(played, std::vector<std::string>{path_of(SOUND_UI_CHANGE)});
    setting(SETTING_FULLSCREEN).value = 0;
    apply_fullscreen(game.settings);
}

TEST_F(SettingsMenu, SliderAndChoiceRowsIgnoreActivationOfTheRowItself) {
    script.mouse = {240, 120};
    step();
    push_wheel(-20);
    step();
    step();
    played.clear();
    click_tag("music_volume", 6);
    click_tag("window_scale", 6);
    click_tag("slider_music_volume", 30); // a press alone is no drag
    EXPECT_EQ(setting(SETTING_MUSIC_VOLUME).value, 60);
    EXPECT_EQ(setting(SETTING_WINDOW_SCALE).value, 1);
    EXPECT_TRUE(played.empty()) << played.front();
}

TEST_F(SettingsMenu, RebindControlsRowOpensTheControlsPageInATenthOfASecond) {
    // Scrolled down a little first: the new page starts at its top.
    script.mouse = {240, 120};
    step();
    push_wheel(-8);
    step();
    step();
    ASSERT_LT(scroll_offset(), 0);
    played.clear();
    click_tag("rebind_controls", 4);
    EXPECT_EQ(played,
              (std::vector<std::string>{path_of(SOUND_UI_SELECT), path_of(SOUND_UI_CHANGE)}));
    const SceneState& page = game.settings_pages;
    EXPECT_EQ(page.phase, PHASE_FADING_OUT);
    EXPECT_EQ(page.next_scene, SETTINGS_PAGE_CONTROLS);
    EXPECT_EQ(page.style, FADE_CROSS);
    EXPECT_EQ(page.duration, 0.1);
    step(0.05);
    EXPECT_EQ(page.scene, SETTINGS_PAGE_SETTINGS);
    step(0.05);
    EXPECT_EQ(page.scene, SETTINGS_PAGE_CONTROLS);
    EXPECT_EQ(game.state.scene, SCENE_SETTINGS) << "only the page changed";
    EXPECT_EQ(scroll_offset(), 0);
    EXPECT_TRUE(LAYN.active_tag.empty()) << "the old page's focus carried over";
    step(0.1);
    step(0.1);
    EXPECT_TRUE(page_idle(SETTINGS_PAGE_CONTROLS));
    EXPECT_NE(record("control_up"), nullptr);
    EXPECT_EQ(record("music_volume"), nullptr);
}

TEST_F(SettingsMenu, EscapeLeavesTheSceneAndWritesTheFile) {
    game.settings_return_scene = SCENE_TOWN;
    setting(SETTING_SFX_VOLUME).value = 35;
    step();
    ASSERT_EQ(settings_file().find("sfx_volume 35"), std::string::npos)
        << "the file is written only when the scene is left";
    script.keys[SDL_SCANCODE_ESCAPE] = 1;
    step();
    EXPECT_EQ(game.state.phase, PHASE_FADING_OUT);
    EXPECT_EQ(game.state.next_scene, SCENE_TOWN);
    EXPECT_EQ(game.state.style, FADE_DITHER);
    EXPECT_EQ(game.state.duration, 0.4);
    EXPECT_EQ(played, std::vector<std::string>{path_of(SOUND_UI_BACK)});
    EXPECT_EQ(settings_file(), settings_text(game.settings));
    EXPECT_NE(settings_file().find("sfx_volume 35\n"), std::string::npos);
    // Escape is bound to cancel and menu alike: still one leave, one sound.
    step();
    EXPECT_EQ(played.size(), 1u);
}

TEST_F(SettingsMenu, MenuActionAloneLeavesTheScene) {
    // Menu on a key of its own, so cancel stays up: the controller's Start button in effect.
    game.controls.actions[ACTION_MENU].scancode = SDL_SCANCODE_M;
    ASSERT_TRUE(LAYN.active_tag.empty());
    tap_key(SDL_SCANCODE_M);
    EXPECT_EQ(game.state.phase, PHASE_FADING_OUT);
    EXPECT_EQ(game.state.next_scene, SCENE_TITLE);
    EXPECT_EQ(played, std::vector<std::string>{path_of(SOUND_UI_BACK)});
    EXPECT_TRUE(LAYN.active_tag.empty());
}

TEST_F(SettingsMenu, ResetRestoresSettingsButNotBindings) {
    struct Trigger {
        const char* name;
        bool key; // the reset_settings action, or a click on the button
    };
    for (Trigger t : {Trigger{"reset button", false}, Trigger{"R key", true}}) {
        SCOPED_TRACE(t.name);
        game.controls.actions[ACTION_UP].scancode = SDL_SCANCODE_W;
        update_controls_cache(game.controls, game.settings.control_cache);
        setting(SETTING_SFX_VOLUME).value = 35;
        setting(SETTING_MUSIC_VOLUME).value = 5;
        setting(SETTING_ANALOG_DEADZONE).value = 70;
        setting(SETTING_BUTTON_STYLE).value = 3;
        setting(SETTING_VSYNC).value = 0;
        apply_all(game.settings);
        ASSERT_TRUE(game.input.style_lock);
        played.clear();
        if (t.key)
            tap_key(SDL_SCANCODE_R);
        else
            click_tag("reset_button");
        EXPECT_EQ(setting(SETTING_SFX_VOLUME).value, 60);
        EXPECT_EQ(setting(SETTING_MUSIC_VOLUME).value, 60);
        EXPECT_EQ(setting(SETTING_ANALOG_DEADZONE).value, 20);
        EXPECT_EQ(setting(SETTING_BUTTON_STYLE).value, 0);
        EXPECT_EQ(setting(SETTING_VSYNC).value, 1);
        EXPECT_EQ(game.sound.sfx_volume, volume_to_mixer(60)) << "the defaults were applied";
        EXPECT_FALSE(game.input.style_lock);
        EXPECT_EQ(game.controls.actions[ACTION_UP].scancode, SDL_SCANCODE_W);
        i64 up = get_control_cache_index(game.settings, "up");
        ASSERT_GE(up, 0);
        EXPECT_EQ(game.settings.control_cache[up].key_name, "SDL_SCANCODE_W");
        EXPECT_EQ(played, std::vector<std::string>{path_of(SOUND_UI_CHANGE)});
        EXPECT_TRUE(page_idle(SETTINGS_PAGE_SETTINGS));
        EXPECT_EQ(game.state.phase, PHASE_IDLE) << "a reset does not leave";
    }
}

TEST_F(SettingsMenu, TargetFpsWithoutARefreshRateShowsItsRateAndStays) {
    // The dummy display reports no refresh rate: every frame-rate label is pruned.
    const Setting& fps = setting(SETTING_TARGET_FPS);
    ASSERT_EQ(fps.max_choice, 0);
    ASSERT_TRUE(fps.choices[0].empty());
    ASSERT_EQ(fps.value, 1);
    const Element* e = element("choice_target_fps");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->text, "60 FPS, Hz unknown") << "the page says why it cannot be changed";
    click_tag("choice_target_fps", 10);
    click_tag("choice_target_fps", 100);
    const InteractiveRecord* row = record("target_fps");
    ASSERT_NE(row, nullptr);
    script.mouse = {row->x + 4, row->y + 4};
    step();
    step();
    ASSERT_EQ(LAYN.active_tag, "target_fps");
    tap_key(SDL_SCANCODE_LEFT);
    tap_key(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(fps.value, 1);
    EXPECT_EQ(setting(SETTING_VSYNC).value, 1) << "nothing was chosen, so vsync stays on";
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(element("choice_target_fps")->text, "60 FPS, Hz unknown");
}

// ---------------------------------------------------------------------------------------------
// Controls page
// ---------------------------------------------------------------------------------------------

TEST_F(SettingsMenu, EscapeDuringARebindCancelsOnlyTheRebind) {
    open_controls_page();
    click_tag("control_up");
    ASSERT_EQ(game.settings.rebind_target, &game.controls.actions[ACTION_UP]);
    EXPECT_EQ(game.settings.rebind_action, "up");
    EXPECT_EQ(played, std::vector<std::string>{path_of(SOUND_UI_REBIND)});
    script.mouse = REST;
    step();

    played.clear();
    push_key_down(SDL_SCANCODE_ESCAPE);
    script.keys[SDL_SCANCODE_ESCAPE] = 1;
    step();
    EXPECT_EQ(game.settings.rebind_target, nullptr);
    EXPECT_FALSE(game.settings.rebind_cancelled) << "the page consumed the flag";
    EXPECT_TRUE(page_idle(SETTINGS_PAGE_CONTROLS)) << "the cancelling Escape also left the page";
    EXPECT_EQ(game.state.phase, PHASE_IDLE);
    EXPECT_EQ(game.controls.actions[ACTION_UP].scancode, SDL_SCANCODE_UP);
    EXPECT_TRUE(played.empty());
    script.keys[SDL_SCANCODE_ESCAPE] = 0;
    step();

    // A second Escape goes back to the settings page.
    tap_key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(game.settings_pages.phase, PHASE_FADING_OUT);
    EXPECT_EQ(game.settings_pages.next_scene, SETTINGS_PAGE_SETTINGS);
    EXPECT_EQ(game.state.phase, PHASE_IDLE) << "the controls page never leaves the scene";
    EXPECT_EQ(played, std::vector<std::string>{path_of(SOUND_UI_BACK)});
}

// With cancel and menu moved off Escape, the Escape that calls a rebind off is no action at all:
// the frame has nothing else to do, and the next press of the new back key must still count.
TEST_F(SettingsMenu, TheEscapeThatCancelsARebindLeavesTheNextBackPressAlone) {
    game.controls.actions[ACTION_CANCEL].scancode = SDL_SCANCODE_BACKSPACE;
    game.controls.actions[ACTION_MENU].scancode = SDL_SCANCODE_BACKSPACE;
    open_controls_page();
    click_tag("control_up");
    ASSERT_EQ(game.settings.rebind_target, &game.controls.actions[ACTION_UP]);
    script.mouse = REST;
    step();

    push_key_down(SDL_SCANCODE_ESCAPE);
    step();
    EXPECT_EQ(game.settings.rebind_target, nullptr);
    step();
    EXPECT_TRUE(page_idle(SETTINGS_PAGE_CONTROLS));

    played.clear();
    tap_key(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(game.settings_pages.next_scene, SETTINGS_PAGE_SETTINGS);
    EXPECT_EQ(game.settings_pages.phase, PHASE_FADING_OUT) << "the back press was swallowed";
    EXPECT_EQ(played, std::vector<std::string>{path_of(SOUND_UI_BACK)});
}

// One notch of the wheel is one step of 8 pixels, however long the page fade before it ran.
TEST_F(SettingsMenu, OneWheelNotchAfterAPageFadeScrollsOnce) {
    open_controls_page();
    tap_key(SDL_SCANCODE_ESCAPE);
    for (int i = 0; i < 30 && !page_idle(SETTINGS_PAGE_SETTINGS); ++i) step();
    ASSERT_TRUE(page_idle(SETTINGS_PAGE_SETTINGS));
    step();
    ASSERT_EQ(scroll_offset(), 0);
    script.mouse = {240, 120}; // over the panel
    step();
    push_wheel(-1);
    for (int i = 0; i < 10; ++i) step();
    EXPECT_EQ(scroll_offset(), -8);
}

// The scene's own fade-in takes no input, so each of its frames lays the page out again behind
// the last: one notch right after it must still scroll once, not once per frame of the fade.
TEST_F(SettingsMenu, OneWheelNotchAfterTheSceneFadeScrollsOnce) {
    script.mouse = {240, 120}; // clear of the title's buttons, over the panel to come
    enter_scene(SCENE_TITLE);
    ASSERT_TRUE(run_until_idle_in(SCENE_TITLE));
    step();
    tap_key(SDL_SCANCODE_DOWN);
    tap_key(SDL_SCANCODE_DOWN);
    ASSERT_EQ(LAYN.active_tag, "go_to_settings");
    tap_key(SDL_SCANCODE_RETURN);
    // The notch arrives in the frame the fade-in ends, the first that takes input.
    bool turned = false;
    for (int i = 0; i < 300 && !turned; ++i) {
        const SceneState& st = game.state;
        if (st.scene == SCENE_SETTINGS && st.phase == PHASE_FADING_IN &&
            st.timer + 1.0 / 60.0 >= st.duration) {
            ASSERT_EQ(scroll_offset(), 0);
            push_wheel(-1);
            turned = true;
        }
        step();
    }
    ASSERT_TRUE(turned) << "the settings never faded in";
    ASSERT_EQ(game.state.phase, PHASE_IDLE);
    for (int i = 0; i < 10; ++i) step();
    EXPECT_EQ(scroll_offset(), -8);
}

// Opened from the title the way out says where it leads; from the town it goes back to the game.
TEST_F(SettingsMenu, TheBackButtonNamesWhereItLeads) {
    const struct {
        Scene from;
        const char* label;
    } cases[] = {{SCENE_TITLE, "Return to title"}, {SCENE_TOWN, "Return to game"}};
    for (const auto& c : cases) {
        game.settings_return_scene = c.from;
        step();
        bool found = false;
        for (const Element& e : LAYN.elements)
            if (e.kind == KIND_TEXT && e.text == c.label) found = true;
        EXPECT_TRUE(found) << c.label;
    }
}

// The title's focus stays behind: the first Down on the settings page focuses the element
// nearest the top-left corner, the first row.
TEST_F(SettingsMenu, FirstDownAfterComingFromTheTitleFocusesTheTopRow) {
    enter_scene(SCENE_TITLE);
    ASSERT_TRUE(run_until_idle_in(SCENE_TITLE));
    step();
    tap_key(SDL_SCANCODE_DOWN);
    tap_key(SDL_SCANCODE_DOWN);
    ASSERT_EQ(LAYN.active_tag, "go_to_settings");
    tap_key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(run_until_idle_in(SCENE_SETTINGS));
    step();
    tap_key(SDL_SCANCODE_DOWN);
    EXPECT_EQ(LAYN.active_tag, SETTING_TABLE[0].key);
}

TEST_F(SettingsMenu, CapturedKeyRebindsAndReachesTheFileWhenTheSceneIsLeft) {
    open_controls_page();
    click_tag("control_up");
    ASSERT_EQ(game.settings.rebind_target, &game.controls.actions[ACTION_UP]);
    const Element* box = element("control_up")->children.first->next_sibling;
    EXPECT_EQ(box->frame_sprite, spr(SPR_MEDIUM_FRAME_GREY)) << "the pending rebind's frame";
    EXPECT_EQ(element("control_down")->children.first->next_sibling->frame_sprite,
              spr(SPR_MEDIUM_OUTLINE_GREY));

    played.clear();
    push_key_down(SDL_SCANCODE_W);
    step();
    EXPECT_EQ(game.settings.rebind_target, nullptr);
    EXPECT_EQ(game.controls.actions[ACTION_UP].scancode, SDL_SCANCODE_W);
    EXPECT_EQ(game.controls.actions[ACTION_UP].button, SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(played, std::vector<std::string>{path_of(SOUND_UI_CHANGE)});
    const Element* prompt = element("control_up")->children.first->next_sibling->children.first;
    ASSERT_EQ(prompt->kind, KIND_CONTROL);
    EXPECT_EQ(prompt->binding.scancode, SDL_SCANCODE_W) << "the page shows the new key";
    EXPECT_EQ(settings_file().find("SDL_SCANCODE_W"), std::string::npos);

    step(); // W let go: the input lock opens in the first frame with nothing bound held
    tap_key(SDL_SCANCODE_ESCAPE);
    step(0.1);
    step(0.1);
    step(0.1);
    step();
    ASSERT_TRUE(page_idle(SETTINGS_PAGE_SETTINGS));
    EXPECT_EQ(settings_file().find("SDL_SCANCODE_W"), std::string::npos)
        << "leaving the controls page does not write the file";
    tap_key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(game.state.phase, PHASE_FADING_OUT);
    EXPECT_NE(settings_file().find("bind up SDL_SCANCODE_W SDL_CONTROLLER_BUTTON_DPAD_UP\n"),
              std::string::npos)
        << settings_file();
}

TEST_F(SettingsMenu, ControlsResetRestoresTheDefaultsOnTheNextFrame) {
    struct Trigger {
        const char* name;
        bool key;
    };
    open_controls_page();
    for (Trigger t : {Trigger{"reset button", false}, Trigger{"R key", true}}) {
        SCOPED_TRACE(t.name);
        game.controls.actions[ACTION_UP].scancode = SDL_SCANCODE_W;
        game.controls.actions[ACTION_ACCEPT].button = SDL_CONTROLLER_BUTTON_X;
        update_controls_cache(game.controls, game.settings.control_cache);
        write_settings(game.settings);
        played.clear();
        if (t.key) {
            script.keys[SDL_SCANCODE_R] = 1;
            step();
        } else {
            const InteractiveRecord* r = record("reset_button");
            ASSERT_NE(r, nullptr);
            script.mouse = centre_of(*r);
            step();
            script.left = true;
            step();
        }
        EXPECT_TRUE(game.settings.reset_controls_pending);
        EXPECT_EQ(game.controls.actions[ACTION_UP].scancode, SDL_SCANCODE_W) << "not yet";
        EXPECT_EQ(played, std::vector<std::string>{path_of(SOUND_UI_CHANGE)});
        step();
        EXPECT_FALSE(game.settings.reset_controls_pending);
        EXPECT_EQ(game.controls.actions[ACTION_UP].scancode, SDL_SCANCODE_UP);
        EXPECT_EQ(game.controls.actions[ACTION_ACCEPT].button, SDL_CONTROLLER_BUTTON_A);
        i64 up = get_control_cache_index(game.settings, "up");
        ASSERT_GE(up, 0);
        EXPECT_EQ(game.settings.control_cache[up].key_name, "SDL_SCANCODE_UP");
        const Element* prompt = element("control_up")->children.first->next_sibling->children.first;
        EXPECT_EQ(prompt->binding.scancode, SDL_SCANCODE_UP) << "the page shows the defaults";
        EXPECT_NE(settings_file().find("bind up SDL_SCANCODE_W"), std::string::npos)
            << "the file keeps the old bindings until the scene is left";
        // Holding the key or button longer asks for nothing more.
        step();
        step();
        EXPECT_FALSE(game.settings.reset_controls_pending);
        EXPECT_EQ(played.size(), 1u);
        script.keys[SDL_SCANCODE_R] = 0;
        script.left = false;
        step();
        EXPECT_TRUE(page_idle(SETTINGS_PAGE_CONTROLS));
    }
}

TEST_F(SettingsMenu, OnlyTheBackButtonCountsWhileARebindIsPending) {
    open_controls_page();
    click_tag("control_down");
    ASSERT_EQ(game.settings.rebind_target, &game.controls.actions[ACTION_DOWN]);
    played.clear();

    click_tag("reset_button");
    click_tag("control_up");
    // Keys seen only as held state (no key event, so the capture does not take them).
    tap_key(SDL_SCANCODE_R);
    tap_key(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(game.settings.reset_controls_pending);
    EXPECT_EQ(game.settings.rebind_target, &game.controls.actions[ACTION_DOWN]);
    EXPECT_TRUE(page_idle(SETTINGS_PAGE_CONTROLS));
    EXPECT_EQ(game.state.phase, PHASE_IDLE);
    EXPECT_TRUE(played.empty()) << played.front();

    click_tag("back_button");
    EXPECT_EQ(game.settings.rebind_target, nullptr);
    EXPECT_EQ(game.settings_pages.phase, PHASE_FADING_OUT);
    EXPECT_EQ(game.settings_pages.next_scene, SETTINGS_PAGE_SETTINGS);
    EXPECT_EQ(game.state.phase, PHASE_IDLE) << "the back button left the page, not the scene";
    EXPECT_EQ(played, std::vector<std::string>{path_of(SOUND_UI_BACK)});
    EXPECT_EQ(game.controls.actions[ACTION_DOWN].scancode, SDL_SCANCODE_DOWN);
}

TEST_F(SettingsMenu, AcceptOnAFocusedControlRowStartsARebind) {
    open_controls_page();
    tap_key(SDL_SCANCODE_DOWN); // the first direction focuses the top row
    ASSERT_EQ(LAYN.active_tag, "control_up");
    tap_key(SDL_SCANCODE_DOWN);
    ASSERT_EQ(LAYN.active_tag, "control_down");
    played.clear();
    script.keys[SDL_SCANCODE_RETURN] = 1;
    step();
    EXPECT_EQ(game.settings.rebind_target, &game.controls.actions[ACTION_DOWN]);
    EXPECT_EQ(played, std::vector<std::string>{path_of(SOUND_UI_REBIND)});
    script.keys[SDL_SCANCODE_RETURN] = 0;
    step();
    click_tag("back_button");
}

// ---------------------------------------------------------------------------------------------
// Navigation
// ---------------------------------------------------------------------------------------------

const char* const ROW_ORDER[] = {"button_style", "analog_deadzone", "rebind_controls",
                                 "fullscreen",   "window_scale",    "target_fps",
                                 "vsync",        "music_volume",    "sfx_volume",
                                 "toggle_holds", "calmer_sleepers", "reduce_flashing"};

// Walks down every row and wraps to the top; `press_down` gives one press and release.
template <typename PressDown> void walk_the_rows(PressDown press_down) {
    i32 lowest_offset = 0;
    for (const char* row : ROW_ORDER) {
        SCOPED_TRACE(row);
        press_down();
        ASSERT_EQ(LAYN.active_tag, row);
        // The focus stays in view: the panel scrolls as it goes down.
        const InteractiveRecord* r = record(row);
        ASSERT_NE(r, nullptr);
        EXPECT_GE(r->y, 0);
        EXPECT_LE(r->y + r->height, 240) << "focused row under the bottom bar";
        const Element* e = element(row);
        EXPECT_EQ(e->frame_sprite, spr(SPR_MEDIUM_FRAME_DARKGREY)) << "focused row not lit";
        lowest_offset = std::min(lowest_offset, scroll_offset());
    }
    EXPECT_LT(lowest_offset, 0) << "the panel never scrolled";
    EXPECT_EQ(element("music_volume")->frame_sprite, nullptr) << "a row left lit";
    // Down from the last row wraps to the first and scrolls back up to it.
    press_down();
    EXPECT_EQ(LAYN.active_tag, "button_style");
    EXPECT_GT(scroll_offset(), lowest_offset);
    const InteractiveRecord* top = record("button_style");
    EXPECT_GE(top->y, 0);
}

TEST_F(SettingsMenu, KeyboardNavigationWalksTheRowsAndScrollsThePanel) {
    walk_the_rows([] { tap_key(SDL_SCANCODE_DOWN); });
    // Sideways presses keep the focus on its row and step the choice.
    tap_key(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(LAYN.active_tag, "button_style");
    EXPECT_EQ(setting(SETTING_BUTTON_STYLE).value, 1);
    // Accept on the focused rebind row opens the controls page.
    tap_key(SDL_SCANCODE_DOWN);
    tap_key(SDL_SCANCODE_DOWN);
    ASSERT_EQ(LAYN.active_tag, "rebind_controls");
    played.clear();
    tap_key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(game.settings_pages.next_scene, SETTINGS_PAGE_CONTROLS);
    EXPECT_EQ(played,
              (std::vector<std::string>{path_of(SOUND_UI_SELECT), path_of(SOUND_UI_CHANGE)}));
}

TEST_F(SettingsMenu, ControllerNavigationWalksTheRowsAndShowsPadPrompts) {
    int pad = attach_virtual_pad("Xbox One Menu Pad");
    ASSERT_GE(pad, 0) << SDL_GetError();
    step();
    SDL_GameController* controller = game.input.active_controller;
    ASSERT_NE(controller, nullptr);
    auto press = [&](SDL_GameControllerButton b) { press_pad_button(controller, b); };

    walk_the_rows([&] { press(SDL_CONTROLLER_BUTTON_DPAD_DOWN); });
    EXPECT_EQ(game.input.active_style, STYLE_XBOX1);
    // In a controller style the back button leads with the cancel prompt.
    const Element* back = element("back_button");
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->children.first->kind, KIND_CONTROL);
    EXPECT_EQ(back->children.first->binding.button, SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(back->frame_sprite, nullptr);
    // Start is the menu action: it leaves the scene.
    played.clear();
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(game.state.phase, PHASE_FADING_OUT);
    EXPECT_EQ(played, std::vector<std::string>{path_of(SOUND_UI_BACK)});

    SDL_JoystickDetachVirtual(pad);
    step();
    EXPECT_EQ(game.input.active_style, STYLE_KEYBOARD);
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

bool same(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

TEST_F(SettingsMenu, PageLayoutAndItsLines) {
    // The column sits centred, half the canvas wide; rows are 24 high.
    const InteractiveRecord* row = record("button_style");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->x, 120);
    EXPECT_EQ(row->width, 240);
    EXPECT_EQ(row->height, 24);
    const InteractiveRecord* back = record("back_button");
    const InteractiveRecord* reset = record("reset_button");
    ASSERT_NE(back, nullptr);
    ASSERT_NE(reset, nullptr);
    EXPECT_TRUE(back->no_focus);
    EXPECT_EQ(back->x, 120) << "the buttons line up under the column";
    EXPECT_EQ(reset->x + reset->width, 360);
    EXPECT_GE(back->y, 240);

    // The bar is black, with a grey line on its top edge and a black one above that; the
    // section rules are the same grey.
    SDL_Color bar = canvas_pixel(60, 256);
    SDL_Color grey = canvas_pixel(60, 239);
    SDL_Color background = canvas_pixel(60, 120);
    EXPECT_TRUE(same(background, SDL_Color{14, 12, 12, 255}));
    EXPECT_TRUE(same(canvas_pixel(60, 238), bar));
    EXPECT_FALSE(same(grey, bar));
    EXPECT_FALSE(same(grey, background));
    const InteractiveRecord* rebind = record("rebind_controls");
    ASSERT_NE(rebind, nullptr);
    i32 rule_y = rebind->y + rebind->height + 4;
    EXPECT_TRUE(same(canvas_pixel(200, rule_y), grey)) << "display rule at y " << rule_y;
    EXPECT_TRUE(same(canvas_pixel(200, rule_y + 1), background));

    // A hovered slider row lights up and shows its value beside the row.
    setting(SETTING_ANALOG_DEADZONE).value = 45;
    script.mouse = {record("analog_deadzone")->x + 4, record("analog_deadzone")->y + 4};
    step();
    step();
    const Element* music = element("analog_deadzone");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->frame_sprite, spr(SPR_MEDIUM_FRAME_DARKGREY));
    EXPECT_EQ(music->padding_bottom, 4);
    const Element* value = nullptr;
    for (const Element* c = music->children.first; c; c = c->next_sibling)
        if (c->floating) value = c;
    ASSERT_NE(value, nullptr);
    ASSERT_NE(value->children.first, nullptr);
    EXPECT_EQ(value->children.first->text, "45%");
    EXPECT_EQ(value->x + value->width, music->x + music->width + 32);
    EXPECT_EQ(element("music_volume")->frame_sprite, nullptr);
}

} // namespace
