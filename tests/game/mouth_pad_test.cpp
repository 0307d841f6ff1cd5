// The mouth and the bedroom without a mouse, through the real frame loop: a virtual pad's stick
// and D-pad steer the pointer, accept drags like the left button, shoulders and number keys
// pick tools, Start pauses the visit, and any key skips the bedroom approach. Also what a tooth
// shows under the pliers and after cracking, and the numbness meter.
#include "game_support.h"

#include <algorithm>
#include <cmath>

using namespace vask;

namespace {

constexpr f64 DT = 1.0 / 60.0;
constexpr Vec2i REST{470, 150};
constexpr int VISITED = 7;
const char* const PAD_NAME = "Gumshade Test Pad";

// --- the virtual pad ---------------------------------------------------------------------------

SDL_GameController* pad() {
    return game.input.active_controller;
}

void detach_pads() {
    for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
        if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
    step(DT); // the game closes what it had open
}

void attach_pad() {
    ASSERT_GE(attach_virtual_pad(PAD_NAME), 0) << SDL_GetError();
    step(DT); // hot-plug: the game opens it
    ASSERT_NE(pad(), nullptr);
}

void hold_button(SDL_GameControllerButton button, bool down) {
    set_pad_button(pad(), button, down);
}

// A button pressed for two frames, then let go for one.
void tap_button(SDL_GameControllerButton button) {
    hold_button(button, true);
    step(DT);
    step(DT);
    hold_button(button, false);
    step(DT);
}

void tilt(SDL_GameControllerAxis axis, f64 value) {
    SDL_GameControllerButtonBind bind = SDL_GameControllerGetBindForAxis(pad(), axis);
    ASSERT_EQ(bind.bindType, SDL_CONTROLLER_BINDTYPE_AXIS);
    SDL_JoystickSetVirtualAxis(SDL_GameControllerGetJoystick(pad()), bind.value.axis,
                               Sint16(std::clamp(std::lround(value * 32768.0), -32768L, 32767L)));
}

void centre_stick() {
    tilt(SDL_CONTROLLER_AXIS_LEFTX, 0);
    tilt(SDL_CONTROLLER_AXIS_LEFTY, 0);
}

// --- keys ------------------------------------------------------------------------------------

// --- the visit -------------------------------------------------------------------------------

Vec2i pointer() {
    return {game.controls.mouse[0], game.controls.mouse[1]};
}

Vec2i centre_of(std::string_view tag) {
    for (int i = 0; i < LAYN.interactive_count; ++i) {
        const InteractiveRecord& r = LAYN.interactive_cache[i];
        if (r.tag == tag) return {r.x + r.width / 2, r.y + r.height / 2};
    }
    ADD_FAILURE() << "no element " << tag;
    return REST;
}

const InteractiveRecord* record_of(std::string_view tag) {
    for (int i = 0; i < LAYN.interactive_count; ++i)
        if (LAYN.interactive_cache[i].tag == tag) return &LAYN.interactive_cache[i];
    return nullptr;
}

// Steers the pointer with the stick alone until it is within a pixel of a target.
void steer_to(Vec2i target) {
    for (int i = 0; i < 600; ++i) {
        Vec2i p = pointer();
        f64 dx = target.x - p.x, dy = target.y - p.y;
        if (std::abs(dx) <= 1 && std::abs(dy) <= 1) break;
        f64 length = std::sqrt(dx * dx + dy * dy);
        // Slow near the target so one frame does not overshoot it.
        f64 tilt_amount = std::min(1.0, 0.45 + length / 200);
        tilt(SDL_CONTROLLER_AXIS_LEFTX, dx / length * tilt_amount);
        tilt(SDL_CONTROLLER_AXIS_LEFTY, dy / length * tilt_amount);
        step(DT);
    }
    centre_stick();
    step(DT);
    EXPECT_LE(std::abs(pointer().x - target.x), 2);
    EXPECT_LE(std::abs(pointer().y - target.y), 2);
}

int sting_plays = 0;
decltype(sdl.Mix_PlayChannelTimed) real_play_channel = nullptr;
int counting_play_channel(int channel, Mix_Chunk* chunk, int loops, int ticks) {
    if (chunk && chunk == get_sound(game.sound, SOUND_PATHS[SOUND_BEDROOM_STING])) ++sting_plays;
    return real_play_channel(channel, chunk, loops, ticks);
}

class MouthPad : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        bring_up_game_for_tests();
        real_play_channel = sdl.Mix_PlayChannelTimed;
        sdl.Mix_PlayChannelTimed = counting_play_channel;
    }
    static void TearDownTestSuite() { sdl.Mix_PlayChannelTimed = real_play_channel; }

    void SetUp() override {
        std::memset(&script, 0, sizeof script);
        script.mouse = REST;
        game.settings.entries[SETTING_ANALOG_DEADZONE].value = 40;
        game.settings.entries[SETTING_ANALOG_DEADZONE].apply(game.settings);
        attach_pad();
    }

    void TearDown() override {
        if (game.paused) resume_visit();
        detach_pads();
    }

    // A fresh adult with high limits, idle in the mouth, the pointer where the mouse is.
    void visit() {
        random_state = RandomState{0x2545F4914F6CDD1Dull, 0x9E3779B97F4A7C15ull};
        House& h = game.houses[VISITED];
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
        game.pull.grabbed_tooth = game.pull.rising_tooth = nullptr;
        game.pull.pull_message_timer = 0;
        game.pointer_steered = false;
        enter_scene(SCENE_MOUTH);
        ASSERT_TRUE(run_until_idle_in(SCENE_MOUTH));
        step(DT);
    }

    // Picks the hook by number, steers onto the top lip, hooks it by accept, waits for it.
    void open_top_lip_by_pad() {
        tap_key_with_event(SDL_SCANCODE_2);
        ASSERT_EQ(game.tool, TOOL_HOOK);
        steer_to({240, 120});
        tap_button(SDL_CONTROLLER_BUTTON_A);
        ASSERT_TRUE(game.mouth.top_hooked);
        step_for(2.0);
    }
};

// ---------------------------------------------------------------------------------------------
// The pointer
// ---------------------------------------------------------------------------------------------

TEST_F(MouthPad, TheStickMovesThePointerAtCanvasPerSecondPastTheDeadZone) {
    struct Case {
        i64 dead_zone; // the setting, percent
        f64 tilt;      // to the right
        f64 expected;  // pixels in half a second
    };
    const Case cases[] = {
        {40, 1.0, 240},                     // full tilt: 480 pixels a second
        {40, 0.35, 0},                      // inside the dead zone: nothing
        {20, 0.35, 480 * 0.5 * 0.15 / 0.8}, // the same tilt past a smaller dead zone
        {40, 0.7, 480 * 0.5 * 0.3 / 0.6},   // half-way between the zone's edge and full tilt
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dead zone " << c.dead_zone << ", tilt " << c.tilt);
        game.settings.entries[SETTING_ANALOG_DEADZONE].value = c.dead_zone;
        game.settings.entries[SETTING_ANALOG_DEADZONE].apply(game.settings);
        visit();
        script.mouse = {100, 150};
        step(DT);
        ASSERT_EQ(pointer().x, 100);
        tilt(SDL_CONTROLLER_AXIS_LEFTX, c.tilt);
        for (int frame = 0; frame < 30; ++frame) step(DT);
        EXPECT_NEAR(pointer().x - 100, c.expected, 6);
        EXPECT_EQ(pointer().y, 150);
        centre_stick();
        step(DT);
    }
}

TEST_F(MouthPad, ThePointerStaysOnTheCanvasAndTheMouseTakesItBack) {
    visit();
    tilt(SDL_CONTROLLER_AXIS_LEFTX, -1);
    tilt(SDL_CONTROLLER_AXIS_LEFTY, -1);
    step_for(2.0);
    EXPECT_EQ(pointer().x, 0);
    EXPECT_EQ(pointer().y, 0);
    centre_stick();
    step(DT);
    script.mouse = {300, 200};
    step(DT);
    EXPECT_EQ(pointer().x, 300);
    EXPECT_EQ(pointer().y, 200);
}

TEST_F(MouthPad, DPadAndArrowKeysNudgeOnePixelAndGlideWhenHeld) {
    visit();
    script.mouse = {200, 150};
    step(DT);
    tap_button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(pointer().x, 201);
    tap_button(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(pointer().y, 149);
    tap_key_with_event(SDL_SCANCODE_LEFT);
    tap_key_with_event(SDL_SCANCODE_LEFT);
    EXPECT_EQ(pointer().x, 199);
    tap_key_with_event(SDL_SCANCODE_DOWN);
    EXPECT_EQ(pointer().y, 150);
    // Held, the key keeps going after a short wait, so the far side is reachable by keys.
    script.keys[SDL_SCANCODE_RIGHT] = 1;
    step_for(1.0);
    script.keys[SDL_SCANCODE_RIGHT] = 0;
    step(DT);
    EXPECT_GT(pointer().x, 199 + 100);
}

TEST_F(MouthPad, ASteeredPointerHoversAndPressesLikeTheMouse) {
    visit();
    // The bar's tooltip appears for the steered pointer as for the mouse.
    steer_to(centre_of("bar_fear"));
    step(DT);
    EXPECT_EQ(LAYN.interaction, 2);
    EXPECT_EQ(std::string_view(LAYN.active_tag), "bar_fear");
    // Accept on a tool bar button takes that tool.
    steer_to(centre_of(TOOLS[TOOL_DRILL].tag));
    tap_button(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(game.tool, TOOL_DRILL);
    // And the enter key is accept too.
    steer_to(centre_of(TOOLS[TOOL_NEEDLE].tag));
    tap_key_with_event(SDL_SCANCODE_RETURN);
    EXPECT_EQ(game.tool, TOOL_NEEDLE);
}

TEST_F(MouthPad, AcceptHeldDragsAToothOutWithThePliers) {
    visit();
    set_tooth(2, TOOTH_ADULT, 0);
    open_top_lip_by_pad();
    tap_key_with_event(SDL_SCANCODE_5);
    ASSERT_EQ(game.tool, TOOL_PLIERS);
    Vec2i grip{i32(tooth(2).root.x), i32(tooth(2).root.y)};
    steer_to(grip);
    hold_button(SDL_CONTROLLER_BUTTON_A, true);
    step(DT);
    ASSERT_EQ(game.pull.grabbed_tooth, &tooth(2));
    // A steady pull, so the pliers leave the gap before they reach the closed bottom lip.
    tilt(SDL_CONTROLLER_AXIS_LEFTY, 0.6);
    for (int i = 0; i < 120 && !game.pull.rising_tooth; ++i) step(DT);
    centre_stick();
    hold_button(SDL_CONTROLLER_BUTTON_A, false);
    step(DT);
    EXPECT_EQ(game.pull.rising_tooth, &tooth(2)) << "dragging with accept held pulls the tooth";
    EXPECT_TRUE(tooth(2).missing);
}

// ---------------------------------------------------------------------------------------------
// Tools by keys and shoulders
// ---------------------------------------------------------------------------------------------

TEST_F(MouthPad, NumberKeysAndShouldersPickToolsWithTheSelectSound) {
    visit();
    const std::string_view select = SOUND_PATHS[SOUND_UI_SELECT];
    const Tool by_number[5] = {TOOL_DUST, TOOL_HOOK, TOOL_NEEDLE, TOOL_DRILL, TOOL_PLIERS};
    for (int n = 0; n < 5; ++n) {
        SCOPED_TRACE(testing::Message() << "key " << n + 1);
        stop_sfx(game.sound, select);
        tap_key_with_event(SDL_Scancode(SDL_SCANCODE_1 + n));
        EXPECT_EQ(game.tool, by_number[n]);
        EXPECT_TRUE(contains(game.sound, select));
    }
    tap_key_with_event(SDL_SCANCODE_5);
    EXPECT_EQ(game.tool, TOOL_NONE) << "the held tool's number puts it down, as its button does";

    // The shoulders go round the tool bar, through the bare hand.
    const Tool right_cycle[] = {TOOL_DUST,  TOOL_HOOK,   TOOL_NEEDLE,
                                TOOL_DRILL, TOOL_PLIERS, TOOL_NONE};
    for (Tool expected : right_cycle) {
        tap_button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
        EXPECT_EQ(game.tool, expected);
    }
    tap_button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    EXPECT_EQ(game.tool, TOOL_PLIERS);
    tap_button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    EXPECT_EQ(game.tool, TOOL_DRILL);
}

TEST_F(MouthPad, PickingAToolFromTheBarPlaysTheSelectSound) {
    visit();
    const std::string_view select = SOUND_PATHS[SOUND_UI_SELECT];
    stop_sfx(game.sound, select);
    Vec2i at = centre_of(TOOLS[TOOL_HOOK].tag);
    script.mouse = at;
    step(DT);
    script.left = true;
    step(DT);
    step(DT);
    script.left = false;
    step(DT);
    EXPECT_EQ(game.tool, TOOL_HOOK);
    EXPECT_TRUE(contains(game.sound, select));
}

// ---------------------------------------------------------------------------------------------
// Pause
// ---------------------------------------------------------------------------------------------

TEST_F(MouthPad, StartPausesTheVisitAndNothingMovesUntilResume) {
    visit();
    Mouth& m = game.mouth;
    m.fear = m.fear_limit - 0.5; // a few frames from failure
    f64 time = game.scene_time;
    play_sfx(game.sound, SOUND_PATHS[SOUND_DUST]); // something to hold
    ASSERT_TRUE(contains(game.sound, SOUND_PATHS[SOUND_DUST]));
    tap_button(SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(game.paused);
    f64 fear = m.fear, lucidity = m.lucidity, pain = m.pain;
    time = game.scene_time;
    step_for(10.0);
    EXPECT_EQ(game.state.scene, SCENE_MOUTH) << "the failure rules wait while paused";
    EXPECT_EQ(m.fear, fear);
    EXPECT_EQ(m.lucidity, lucidity);
    EXPECT_EQ(m.pain, pain);
    EXPECT_EQ(game.scene_time, time);
    EXPECT_GE(Mix_Paused(-1), 1) << "the sounds hold";

    // The focus starts on Resume; accept resumes, and the visit's clock runs again.
    ASSERT_NE(record_of("pause_resume"), nullptr);
    EXPECT_EQ(std::string_view(LAYN.active_tag), "pause_resume");
    tap_button(SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(game.paused);
    EXPECT_EQ(Mix_PausedMusic(), 0);
    EXPECT_EQ(Mix_Paused(-1), 0);
    EXPECT_GT(game.scene_time, time);
    step_for(2.0);
    EXPECT_EQ(game.state.scene, SCENE_FAILURE) << "and Fear fills again";
}

TEST_F(MouthPad, ThePauseMenuAnswersKeysPadAndMouse) {
    constexpr std::string_view RESUME = "pause_resume", SETTINGS = "pause_settings";
    struct Case {
        const char* how;
        std::string_view expected_tag;
    };
    // Escape opens it; each way of choosing reaches Settings, the second entry.
    const Case cases[] = {
        {"keys", "pause_settings"}, {"pad", "pause_settings"}, {"mouse", "pause_settings"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        visit();
        tap_key_with_event(SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(game.paused);
        std::string_view how = c.how;
        if (how == "keys") {
            tap_key_with_event(SDL_SCANCODE_DOWN);
            EXPECT_EQ(std::string_view(LAYN.active_tag), c.expected_tag);
            EXPECT_EQ(pointer().y, REST.y) << "the arrows move the focus, not the pointer";
            tap_key_with_event(SDL_SCANCODE_RETURN);
        } else if (how == "pad") {
            tap_button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
            EXPECT_EQ(std::string_view(LAYN.active_tag), c.expected_tag);
            tap_button(SDL_CONTROLLER_BUTTON_A);
        } else {
            Vec2i at = centre_of(c.expected_tag);
            script.mouse = at;
            step(DT);
            EXPECT_EQ(std::string_view(LAYN.active_tag), c.expected_tag);
            script.left = true;
            step(DT);
            step(DT);
            script.left = false;
            step(DT);
        }
        // Settings, and back from them into the still paused visit.
        ASSERT_TRUE(run_until_idle_in(SCENE_SETTINGS));
        EXPECT_EQ(game.settings_return_scene, SCENE_MOUTH);
        f64 fear = game.mouth.fear;
        tap_key_with_event(SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(run_until_idle_in(SCENE_MOUTH));
        EXPECT_TRUE(game.paused);
        step_for(1.0);
        EXPECT_EQ(game.mouth.fear, fear);
        // Leave the visit: down twice from Resume. The mouse that chose Settings still rests
        // on it, and a still pointer keeps what it rests on: one Down from there.
        EXPECT_EQ(std::string_view(LAYN.active_tag), how == "mouse" ? SETTINGS : RESUME);
        tap_key_with_event(SDL_SCANCODE_DOWN);
        if (how != "mouse") tap_key_with_event(SDL_SCANCODE_DOWN);
        EXPECT_EQ(std::string_view(LAYN.active_tag), "pause_leave");
        tap_key_with_event(SDL_SCANCODE_RETURN);
        EXPECT_FALSE(game.paused);
        ASSERT_TRUE(run_until_idle_in(SCENE_TOWN));
        EXPECT_FALSE(game.houses[VISITED].closed) << "leaving is no failure";
    }
}

TEST_F(MouthPad, AToothLetGoBehindThePauseMenuStaysLetGo) {
    visit();
    set_tooth(2, TOOTH_ADULT, 0);
    open_top_lip_by_pad();
    tap_key_with_event(SDL_SCANCODE_5);
    steer_to({i32(tooth(2).root.x), i32(tooth(2).root.y)});
    hold_button(SDL_CONTROLLER_BUTTON_A, true);
    step(DT);
    ASSERT_EQ(game.pull.grabbed_tooth, &tooth(2));
    tap_button(SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(game.paused);
    hold_button(SDL_CONTROLLER_BUTTON_A, false); // let go behind the menu
    step_for(0.5);
    tap_button(SDL_CONTROLLER_BUTTON_B);
    ASSERT_FALSE(game.paused);
    EXPECT_EQ(game.pull.grabbed_tooth, nullptr);
    // Moving on with the button up drags nothing.
    f32 y = tooth(2).pos.y;
    tilt(SDL_CONTROLLER_AXIS_LEFTY, 0.6);
    step_for(0.5);
    centre_stick();
    EXPECT_EQ(tooth(2).pos.y, y);
    EXPECT_FALSE(contains(game.sound, SOUND_PATHS[SOUND_PULL]));
}

TEST_F(MouthPad, EscapeAgainOrBResumes) {
    for (bool by_pad : {false, true}) {
        SCOPED_TRACE(by_pad ? "B" : "Escape");
        visit();
        tap_key_with_event(SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(game.paused);
        if (by_pad)
            tap_button(SDL_CONTROLLER_BUTTON_B);
        else
            tap_key_with_event(SDL_SCANCODE_ESCAPE);
        EXPECT_FALSE(game.paused);
        EXPECT_EQ(game.state.scene, SCENE_MOUTH);
    }
}

// ---------------------------------------------------------------------------------------------
// The bedroom approach
// ---------------------------------------------------------------------------------------------

TEST_F(MouthPad, AnyKeyClickOrAcceptSkipsTheBedroomAndTheStingPlaysOnce) {
    enum How { CLICK, KEY, PAD_ACCEPT, WAIT };
    struct Case {
        How how;
        f64 at;        // seconds into the bedroom
        f64 by_latest; // seconds from the house click until the mouth is idle
        f64 not_before;
    };
    const Case cases[] = {
        {CLICK, 1.0, 8.5, 7.5}, // a third into the fade-in: the fade-out starts two thirds covered
        {KEY, 4.0, 13.5, 12.5}, // before the light
        {PAD_ACCEPT, 7.0, 16.5, 15.5}, // after the sting began
        {WAIT, 0, 19.5, 18.5},         // untouched: the whole approach
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << int(c.how));
        // A new run from the title, so this is its first visit.
        enter_scene(SCENE_TITLE);
        ASSERT_TRUE(run_until_idle_in(SCENE_TITLE));
        click(centre_of("go_to_town"));
        ASSERT_TRUE(run_until_idle_in(SCENE_TOWN));
        const House* open = nullptr;
        for (const House& h : game.houses)
            if (!h.unavailable && !h.closed) open = &h;
        ASSERT_NE(open, nullptr);
        script.mouse = {open->x, open->y};
        step(DT);
        // The test outruns the mixer: a sting of the last case may still sound.
        stop_sfx(game.sound, SOUND_PATHS[SOUND_BEDROOM_STING]);
        sting_plays = 0;
        script.left = true;
        step(DT);
        script.left = false;
        ASSERT_EQ(game.state.next_scene, SCENE_INTRO);
        f64 elapsed = DT;
        auto run = [&](f64 seconds) {
            for (f64 t = 0; t < seconds; t += DT, elapsed += DT) step(DT);
        };
        while (game.state.scene != SCENE_INTRO && elapsed < 5) run(DT);
        ASSERT_EQ(game.state.scene, SCENE_INTRO);
        if (c.how != WAIT) {
            run(c.at);
            switch (c.how) {
            case CLICK:
                script.left = true;
                run(DT);
                script.left = false;
                break;
            case KEY:
                tap_key_with_event(SDL_SCANCODE_SPACE);
                elapsed += 2 * DT;
                break;
            case PAD_ACCEPT:
                tap_button(SDL_CONTROLLER_BUTTON_A);
                elapsed += 3 * DT;
                break;
            case WAIT: break;
            }
            EXPECT_EQ(game.state.next_scene, SCENE_MOUTH);
            EXPECT_EQ(game.state.phase, PHASE_FADING_OUT);
        }
        while (!(game.state.scene == SCENE_MOUTH && game.state.phase == PHASE_IDLE) && elapsed < 30)
            run(DT);
        EXPECT_LT(elapsed, c.by_latest);
        EXPECT_GT(elapsed, c.not_before);
        // Left alone, the sting may start again when it ends before the fade.
        if (c.how != WAIT) {
            EXPECT_EQ(sting_plays, 1) << "a skipped bedroom plays the sting once";
        } else {
            EXPECT_GE(sting_plays, 1);
        }
        script.keys[SDL_SCANCODE_SPACE] = 0;
    }
}

// ---------------------------------------------------------------------------------------------
// What the teeth and the gums show
// ---------------------------------------------------------------------------------------------

TEST(ToothLook, FirmTeethGlowRedAndLooseOnesWobbleUnderThePliers) {
    struct Case {
        f64 hold;
        bool under;
        i32 red_glow;   // how much darker green and blue are drawn
        i32 max_wobble; // the widest swing over a second, pixels either way
    };
    const Case cases[] = {
        {50, true, 105, 0},                      // too firm to move: red, still
        {25, true, 105, 0}, {12.5, true, 53, 1}, // half loose
        {0, true, 0, 2},                         // loose: no glow, the widest wobble
        {0, false, 0, 0},                        // without the pliers over it, nothing shows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hold " << c.hold << (c.under ? " under" : ""));
        Tooth t{};
        t.hold = c.hold;
        i32 widest = 0;
        for (f64 time = 0; time < 1; time += 0.01) {
            ToothLook look = tooth_look(t, c.under, time);
            EXPECT_EQ(look.red_glow, c.red_glow);
            widest = std::max(widest, std::abs(look.wobble));
        }
        EXPECT_EQ(widest, c.max_wobble);
    }
}

TEST_F(MouthPad, ADrilledOutToothLooksCrackedAtOnceWithTheCrackSound) {
    visit();
    set_tooth(3, TOOTH_GOLD, 0.05);
    open_top_lip_by_pad();
    game.mouth.numbness = 100;
    tap_key_with_event(SDL_SCANCODE_4);
    ASSERT_EQ(game.tool, TOOL_DRILL);
    steer_to({i32(tooth(3).root.x), i32(tooth(3).root.y)});
    stop_sfx(game.sound, family_key(CRACK_FAMILY[0]).view());
    hold_button(SDL_CONTROLLER_BUTTON_A, true);
    for (int i = 0; i < 60 && tooth(3).kind != TOOTH_CRACKED; ++i) step(DT);
    hold_button(SDL_CONTROLLER_BUTTON_A, false);
    step(DT);
    EXPECT_EQ(tooth(3).kind, TOOTH_CRACKED);
    EXPECT_EQ(tooth(3).sprite, spr(SPR_TOOTH_CRACKED));
    EXPECT_TRUE(contains(game.sound, family_key(CRACK_FAMILY[0]).view()));
}

TEST_F(MouthPad, TheNumbnessMeterUnderThePainIconFillsWithNumbness) {
    struct Case {
        f64 numbness;
        int grey; // meter pixels lit on its line
    };
    const Case cases[] = {{0, 0}, {50, 9}, {100, 18}};
    visit();
    const InteractiveRecord* pain = record_of("bar_pain");
    ASSERT_NE(pain, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "numbness " << c.numbness);
        game.mouth.numbness = c.numbness;
        step(0.0);
        // The meter is the pain column's bottom: count its grey line.
        int best = 0;
        for (int y = pain->y + pain->height - 4; y < pain->y + pain->height; ++y) {
            int n = 0;
            for (int x = pain->x; x < pain->x + pain->width; ++x) {
                SDL_Color p = canvas_pixel(x, y);
                if (p.r == 128 && p.g == 123 && p.b == 122) ++n;
            }
            best = std::max(best, n);
        }
        EXPECT_EQ(best, c.grey);
    }
}

} // namespace
