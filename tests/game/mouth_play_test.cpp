// Playing the mouth scene as a player does: scripted frames of mouse positions and button
// states at a fixed time step from a fixed generator state, through the real frame loop.
#include "game_support.h"

#include <cmath>

using namespace vask;

namespace {

constexpr f64 DT = 1.0 / 60.0;
constexpr int VISITED = 7;            // a playable house slot
constexpr Vec2i REST{470, 150};       // on the closed bottom lip, away from every button
constexpr Vec2i ON_TOP_LIP{240, 120}; // inside the closed top lip
constexpr Vec2i ON_BOTTOM_LIP{240, 200};
constexpr Vec2i TOP_GUMS{240, 90}; // above the upper teeth, between their boxes

const std::string_view PULL_SOUND = "assets/audio/pull.wav";
const std::string_view DRILL_SOUND = "assets/audio/drill.wav";

Mouth& mouth() {
    return game.mouth;
}
House& visited() {
    return game.houses[VISITED];
}

void frame_at(Vec2i at, bool down) {
    script.mouse = at;
    script.left = down;
    step(DT);
}

// The button goes down this frame (after an up frame if it was held).
void press(Vec2i at) {
    if (script.left) frame_at(script.mouse, false);
    frame_at(at, true);
}

void release() {
    frame_at(script.mouse, false);
}

// A click as a hand makes it: down for two frames. (Released straight after the press frame,
// the layout would still report the press, since a still mouse leaves its state alone.)
void tap(Vec2i at) {
    press(at);
    frame_at(at, true);
    release();
}

// The centre of a tagged element as the last frame laid it out.
Vec2i centre_of(std::string_view tag) {
    for (int i = 0; i < LAYN.interactive_count; ++i) {
        const InteractiveRecord& r = LAYN.interactive_cache[i];
        if (r.tag == tag) return {r.x + r.width / 2, r.y + r.height / 2};
    }
    ADD_FAILURE() << "no element " << tag;
    return REST;
}

void pick(Tool tool) {
    if (game.tool == tool) return;
    tap(centre_of(TOOLS[tool].tag));
    ASSERT_EQ(game.tool, tool);
}

// Particles added at exactly this point this frame (they have not moved yet).
int particles_at(Vec2f p) {
    int n = 0;
    for (const Particle& q : game.render.particles)
        if (q.in_use && q.position.x == p.x && q.position.y == p.y) ++n;
    return n;
}

class MouthPlay : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { bring_up_game_for_tests(); }

    // A fresh visit to slot 7 from a fixed generator state, idle in the mouth scene.
    void visit(u8 age, u8 first, u8 second) {
        random_state = RandomState{0x2545F4914F6CDD1Dull, 0x9E3779B97F4A7C15ull};
        House& h = visited();
        h = House{};
        h.x = 192;
        h.y = 124;
        h.sprite = spr(SPR_HOUSE_A);
        h.traits[0] = age;
        h.traits[1] = first;
        h.traits[2] = second;
        setup_mouth(h);
        reset_pull(game.pull);
        script.left = false;
        script.mouse = REST;
        enter_scene(SCENE_MOUTH);
        ASSERT_TRUE(run_until_idle_in(SCENE_MOUTH));
        step(DT);
    }

    // An adult with raised Lucidity and Pain limits and the default Fear limit of 50.
    void visit_sleeper() { visit(TRAIT_ADULT, TRAIT_HEAVY_SLEEPER, TRAIT_NUMB); }

    // Hooks the top lip and waits until it has risen clear of the upper teeth.
    void open_top_lip() {
        pick(TOOL_HOOK);
        tap(ON_TOP_LIP);
        ASSERT_TRUE(mouth().top_hooked);
        for (int i = 0; i < 110; ++i) frame_at(REST, false);
        ASSERT_LT(mouth().top_lip_pos.y + 144, 70) << "the upper teeth are still covered";
    }

    // A visit with one upper tooth set as given, the top lip open over it, and the pliers
    // pressed on it: where they grip.
    Vec2i grip_with_pliers(int socket, u8 kind, f64 hold) {
        visit_sleeper();
        set_tooth(socket, kind, hold);
        open_top_lip();
        pick(TOOL_PLIERS);
        Vec2i grip = at_tooth(socket);
        press(grip);
        return grip;
    }

    // What one hand movement on a tooth that does not give (full strain) cost, replayed at a
    // frame rate with frames `frame_seconds` long: the pointer goes up and down over 16 pixels
    // at `speed` pixels per second for 6 s, sampled on the whole-pixel grid a mouse reports;
    // and how many frames saw the pointer move.
    struct DragCost {
        f64 pain, lucidity;
        int moving_frames;
    };
    DragCost replay_drag(int speed, int fps, f64 frame_seconds) {
        Vec2i grip = grip_with_pliers(2, TOOTH_ADULT, 50);
        // Limits out of reach: the whole drag is measured, not a failure half-way.
        mouth().pain_limit = mouth().lucidity_limit = mouth().fear_limit = 1e12;
        DragCost cost{mouth().pain, mouth().lucidity, 0};
        const int span = 16, seconds = 6;
        int last_y = grip.y;
        for (int k = 1; k <= seconds * fps; ++k) {
            int travelled = speed * k / fps % (2 * span);
            int y = grip.y + (travelled < span ? travelled : 2 * span - travelled);
            cost.moving_frames += y != last_y;
            last_y = y;
            script.mouse = {grip.x, y};
            script.left = true;
            step(frame_seconds);
        }
        EXPECT_EQ(tooth(2).pos.y, tooth(2).root.y) << "the tooth must not give";
        cost.pain = mouth().pain - cost.pain;
        cost.lucidity = mouth().lucidity - cost.lucidity;
        release();
        return cost;
    }
};

// ---------------------------------------------------------------------------------------------
// Entering
// ---------------------------------------------------------------------------------------------

TEST_F(MouthPlay, EnteringClearsParticlesAndAsksForTheMouthMusic) {
    visited() = House{};
    visited().traits[0] = TRAIT_TEEN;
    setup_mouth(visited());
    add_particle(game.render, game.animations[PART_GLITTER_A], {100, 100}, {0, 0});
    ASSERT_GT(game.render.particle_count, 0);
    // The end of a fade-out into the mouth: the next frame is the mouth's entered frame.
    change_state(game.state, SCENE_MOUTH, FADE_NOISE, 0.001);
    step(DT);
    ASSERT_EQ(game.state.scene, SCENE_MOUTH);
    EXPECT_EQ(game.render.particle_count, 0);
    EXPECT_EQ(game.sound.queued_music.view(), "assets/audio/mouth.ogg");
}

// ---------------------------------------------------------------------------------------------
// Tools on the lips
// ---------------------------------------------------------------------------------------------

TEST_F(MouthPlay, HookingCostsPainUnlessTheGumsAreNumb) {
    struct Case {
        int injections, hooks;
        f64 pain, numbness;
    };
    const Case cases[] = {
        {0, 1, 25, 0}, // no numbness: the full 25
        {1, 1, 0, 8},  // 33 numbness covers the hook and leaves 8
        {2, 2, 0, 16}, // 66 covers both hooks
        {1, 2, 17, 0}, // the 8 left soften the second hook; the rest is cut back to 0
        {0, 2, 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.injections << " injections, " << c.hooks << " hooks");
        visit_sleeper();
        if (c.injections > 0) pick(TOOL_NEEDLE);
        for (int i = 0; i < c.injections; ++i) tap(ON_TOP_LIP);
        EXPECT_EQ(mouth().numbness, 33.0 * c.injections);
        EXPECT_EQ(mouth().pain, 0.0);

        pick(TOOL_HOOK);
        f64 lucidity = mouth().lucidity;
        tap(ON_TOP_LIP);
        EXPECT_TRUE(mouth().top_hooked);
        EXPECT_EQ(mouth().top_lip_sprite, spr(SPR_TOP_LIP_HOOKED));
        if (c.hooks == 2) {
            tap(ON_BOTTOM_LIP);
            EXPECT_TRUE(mouth().bottom_hooked);
            EXPECT_EQ(mouth().bottom_lip_sprite, spr(SPR_BOTTOM_LIP_HOOKED));
        } else {
            EXPECT_FALSE(mouth().bottom_hooked);
        }
        EXPECT_EQ(mouth().pain, c.pain);
        EXPECT_EQ(mouth().numbness, c.numbness);
        f64 gained = mouth().lucidity - lucidity;
        EXPECT_GE(gained, 25.0 * c.hooks);
        EXPECT_LT(gained, 50.0 * c.hooks);
    }
}

TEST_F(MouthPlay, NumbnessIsCutBackTo100AtTheEndOfTheFrame) {
    visit_sleeper();
    pick(TOOL_NEEDLE);
    const f64 after[] = {33, 66, 99, 100};
    for (f64 expected : after) {
        tap(ON_BOTTOM_LIP);
        EXPECT_EQ(mouth().numbness, expected);
    }
}

TEST_F(MouthPlay, TheNeedleReachesTheGumsOnlyUpToY100UnderAnOpenTopLip) {
    visit_sleeper();
    open_top_lip();
    pick(TOOL_NEEDLE);
    tap({240, 101}); // in the gap, in neither lip
    EXPECT_EQ(mouth().numbness, 0.0);
    press({240, 100});
    EXPECT_EQ(mouth().numbness, 33.0);
    EXPECT_EQ(particles_at({240, 100}), 20);
    release();
}

TEST_F(MouthPlay, TheBareHandDragsAClosedLipAndItFallsBack) {
    visit_sleeper();
    press({240, 100});
    for (int y = 104; y <= 120; y += 4) frame_at({240, y}, true);
    EXPECT_EQ(mouth().top_lip_pos.y, 0.0f) << "a closed top lip cannot be pushed further shut";
    for (int y = 116; y >= 60; y -= 8) frame_at({240, y}, true);
    f32 dragged = mouth().top_lip_pos.y;
    EXPECT_LT(dragged, -40.0f);
    release();
    for (int i = 0; i < 120; ++i) frame_at(REST, false);
    EXPECT_GT(mouth().top_lip_pos.y, dragged + 30.0f) << "a free lip springs back";
    EXPECT_FALSE(mouth().top_hooked);
}

// ---------------------------------------------------------------------------------------------
// The drill
// ---------------------------------------------------------------------------------------------

TEST_F(MouthPlay, TheDrillLoosensNumbTeethCracksThemAtZeroAndHurtsWithoutNumbness) {
    visit_sleeper();
    for (int s : {0, 1, 2, 3}) set_tooth(s, TOOTH_ADULT, 50);
    set_tooth(2, TOOTH_ADULT, 6);
    ASSERT_GT(game.sound.sfx_volume, 0);
    open_top_lip();
    pick(TOOL_NEEDLE);
    for (int i = 0; i < 3; ++i) tap(TOP_GUMS);
    ASSERT_EQ(mouth().numbness, 99.0);
    pick(TOOL_DRILL);

    // On the border x = 174 the bit is in the boxes of sockets 0 and 1 at once.
    f64 hold0 = tooth(0).hold, hold1 = tooth(1).hold;
    press({174, 97});
    EXPECT_LT(tooth(0).hold, hold0);
    EXPECT_LT(tooth(1).hold, hold1);
    release();

    // Numb: hold and numbness go down, Pain stays.
    press(at_tooth(2));
    f64 pain = mouth().pain;
    int frames = 0;
    while (tooth(2).hold > 0 && frames < 600) {
        f64 hold = tooth(2).hold, numbness = mouth().numbness;
        frame_at(at_tooth(2), true);
        ++frames;
        EXPECT_GE(hold - tooth(2).hold, 1 * DT - 1e-12);
        EXPECT_LT(hold - tooth(2).hold, 5 * DT);
        EXPECT_GE(numbness - mouth().numbness, 1 * DT - 1e-12);
        EXPECT_LT(numbness - mouth().numbness, 6 * DT);
        EXPECT_GE(tooth(2).pos.x, tooth(2).root.x - 1);
        EXPECT_LT(tooth(2).pos.x, tooth(2).root.x + 1);
        EXPECT_EQ(tooth(2).pos.y, tooth(2).root.y);
        EXPECT_TRUE(contains(game.sound, DRILL_SOUND));
        if (tooth(2).hold > 0) {
            EXPECT_EQ(tooth(2).kind, TOOTH_ADULT);
        }
    }
    EXPECT_LE(tooth(2).hold, 0.0);
    EXPECT_EQ(tooth(2).kind, TOOTH_CRACKED);
    EXPECT_EQ(tooth(2).sprite, spr(SPR_TOOTH_CRACKED)) << "a drilled-out tooth looks cracked";
    EXPECT_EQ(mouth().pain, pain);
    release();
    EXPECT_FALSE(contains(game.sound, DRILL_SOUND)) << "release stops the drill";

    // Without numbness every drilled frame hurts and wakes.
    mouth().numbness = 0;
    press(at_tooth(3));
    for (int i = 0; i < 30; ++i) {
        f64 before_pain = mouth().pain, before_lucidity = mouth().lucidity;
        frame_at(at_tooth(3), true);
        EXPECT_GE(mouth().pain - before_pain, 5 * DT - 1e-12);
        EXPECT_LT(mouth().pain - before_pain, 15 * DT);
        EXPECT_GE(mouth().lucidity - before_lucidity, 10 * DT - 1e-12);
        EXPECT_LT(mouth().lucidity - before_lucidity, 30 * DT);
    }
    release();

    // Pulled out, the drilled tooth joins the collection as what it has become.
    i64 cracked = game.collected[TOOTH_CRACKED];
    pick(TOOL_PLIERS);
    press(at_tooth(2));
    for (int i = 1; i <= 10 && !game.pull.rising_tooth; ++i)
        frame_at({at_tooth(2).x, at_tooth(2).y + 4 * i}, true);
    ASSERT_EQ(game.pull.rising_tooth, &tooth(2));
    release();
    for (int i = 0; i < 1200 && game.pull.rising_tooth; ++i) frame_at(REST, false);
    EXPECT_EQ(game.collected[TOOTH_CRACKED], cracked + 1);
    EXPECT_EQ(game.pull.pull_message, "cracked tooth");
}

// ---------------------------------------------------------------------------------------------
// The pliers
// ---------------------------------------------------------------------------------------------

TEST_F(MouthPlay, ThePliersMoveAToothByItsHoldAndHurtByTheStrain) {
    struct Case {
        f64 hold;
        f64 follow; // share of the drag the tooth follows
    };
    const Case cases[] = {{50, 0}, {25, 0}, {24, 0.04}, {10, 0.6}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hold " << c.hold);
        Vec2i grip = grip_with_pliers(2, TOOTH_DECAYED, c.hold);
        ASSERT_EQ(game.pull.grabbed_tooth, &tooth(2));
        f64 pain = mouth().pain, lucidity = mouth().lucidity;
        for (int i = 1; i <= 4; ++i) frame_at({grip.x, grip.y + 3 * i}, true);
        EXPECT_NEAR(tooth(2).pos.y - tooth(2).root.y, c.follow * 12, 1e-4);
        // Strain within 20 pixels: 1 - k, never below the 0.12 and 0.14 floors.
        f64 strain = 1 - c.follow;
        f64 pain_factor = std::max(strain, 0.12), lucidity_factor = std::max(strain, 0.14);
        EXPECT_GE(mouth().pain - pain, 4 * 1 * pain_factor - 1e-9);
        EXPECT_LT(mouth().pain - pain, 4 * 2 * pain_factor);
        EXPECT_GE(mouth().lucidity - lucidity, 4 * 2 * lucidity_factor - 1e-9);
        EXPECT_LT(mouth().lucidity - lucidity, 4 * 3 * lucidity_factor);
        release();
        EXPECT_EQ(game.pull.grabbed_tooth, nullptr);
    }
}

TEST_F(MouthPlay, AStiffToothGivesOnlyOnceDrilledBelow25) {
    Vec2i grip = grip_with_pliers(2, TOOTH_ADULT, 25.5);
    for (int i = 1; i <= 5; ++i) frame_at({grip.x, grip.y + 3 * i}, true);
    EXPECT_EQ(tooth(2).pos.y, tooth(2).root.y);
    release();

    pick(TOOL_DRILL);
    press(grip);
    for (int i = 0; i < 600 && tooth(2).hold >= 24.5; ++i) frame_at(grip, true);
    release();
    ASSERT_LT(tooth(2).hold, 25.0);

    pick(TOOL_PLIERS);
    press(grip);
    f64 follow = 1 - tooth(2).hold / 25;
    for (int i = 1; i <= 5; ++i) frame_at({grip.x, grip.y + 3 * i}, true);
    EXPECT_GT(tooth(2).pos.y, tooth(2).root.y);
    EXPECT_NEAR(tooth(2).pos.y - tooth(2).root.y, follow * 15, 1e-4);
    release();
}

TEST_F(MouthPlay, TheSameDragCostsTheSameAtEveryFrameRate) {
    for (int speed : {30, 240}) {
        SCOPED_TRACE(testing::Message() << speed << " pixels per second");
        DragCost at60 = replay_drag(speed, 60, DT);
        // At 60 FPS each moving frame costs what it always has: Pain uniform in [1, 2) and
        // Lucidity in [2, 3) at full strain, 1.5 and 2.5 on average.
        ASSERT_GE(at60.moving_frames, 180);
        EXPECT_NEAR(at60.pain / at60.moving_frames, 1.5, 1.5 * 0.05);
        EXPECT_NEAR(at60.lucidity / at60.moving_frames, 2.5, 2.5 * 0.05);
        for (int fps : {30, 144, 360}) {
            SCOPED_TRACE(testing::Message() << fps << " FPS");
            DragCost other = replay_drag(speed, fps, 1.0 / fps);
            EXPECT_NEAR(other.pain / at60.pain, 1.0, 0.05);
            EXPECT_NEAR(other.lucidity / at60.lucidity, 1.0, 0.05);
        }
    }
}

// The loop ends frames up to EARLY_END before their target: a drag at 60 FPS paced that way is
// still one whole frame's cost a moving frame, to the last bit of the same draws.
TEST_F(MouthPlay, ADragAt60FpsCostsWholeFramesThoughFramesEndEarly) {
    for (int speed : {30, 240}) {
        SCOPED_TRACE(testing::Message() << speed << " pixels per second");
        DragCost whole = replay_drag(speed, 60, DT);
        DragCost early = replay_drag(speed, 60, DT - EARLY_END);
        EXPECT_EQ(early.moving_frames, whole.moving_frames);
        EXPECT_EQ(early.pain, whole.pain);
        EXPECT_EQ(early.lucidity, whole.lucidity);
    }
}

// One frame's pull weighed in sixtieths of a second: only a sixtieth short by no more than the
// loop's early margin is rounded up to a whole one; every other span weighs what it measured.
TEST(PullCostWeight, OnlyAFrameWithinTheEarlyMarginOfASixtiethCountsWhole) {
    constexpr f64 SIXTIETH = 1.0 / 60.0;
    struct Case {
        const char* name;
        i32 drag;
        f64 since_last_move, dt;
        f64 weight;
    };
    const Case cases[] = {
        {"60 FPS on time", 3, SIXTIETH, SIXTIETH, 1},
        {"60 FPS ending early", 3, SIXTIETH - EARLY_END, SIXTIETH - EARLY_END, 1},
        {"60 FPS ending early, dragged up", -3, SIXTIETH - EARLY_END, SIXTIETH - EARLY_END, 1},
        {"short of a sixtieth past the margin", 3, SIXTIETH - 2 * EARLY_END,
         SIXTIETH - 2 * EARLY_END, (SIXTIETH - 2 * EARLY_END) * 60},
        {"30 FPS ending early", 3, 1.0 / 30 - EARLY_END, 1.0 / 30 - EARLY_END,
         (1.0 / 30 - EARLY_END) * 60},
        {"144 FPS ending early", 3, 1.0 / 144 - EARLY_END, 1.0 / 144 - EARLY_END,
         (1.0 / 144 - EARLY_END) * 60},
        {"one pixel at 30 FPS", 1, 1.0 / 30, 1.0 / 30, 1},
        {"no drag", 0, SIXTIETH, SIXTIETH, 0},
        {"a still frame before the move", 3, 2 * (SIXTIETH - EARLY_END), SIXTIETH - EARLY_END, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(pull_cost_weight(c.drag, c.since_last_move, c.dt), c.weight, 1e-12);
    }
}

TEST_F(MouthPlay, SidewaysDragsCostNothingAndALongStillnessStopsThePullSound) {
    for (f64 hold : {50.0, 0.0}) {
        SCOPED_TRACE(testing::Message() << "hold " << hold);
        Vec2i grip = grip_with_pliers(3, TOOTH_ADULT, hold);
        f64 pain = mouth().pain, lucidity = mouth().lucidity;
        for (int dx : {3, 6, 9, 4, -2, -8}) frame_at({grip.x + dx, grip.y}, true);
        EXPECT_EQ(tooth(3).pos.y, tooth(3).root.y);
        EXPECT_EQ(mouth().pain, pain);
        EXPECT_EQ(mouth().lucidity, lucidity);
        EXPECT_FALSE(contains(game.sound, PULL_SOUND));

        frame_at({grip.x, grip.y + 2}, true);
        EXPECT_GT(mouth().pain, pain);
        EXPECT_TRUE(contains(game.sound, PULL_SOUND));
        // A still moment in a drag keeps the loop going (a restart would click); a pause past
        // the loop's linger lets it fade away.
        frame_at({grip.x + 5, grip.y + 2}, true);
        EXPECT_TRUE(contains(game.sound, PULL_SOUND)) << "one still frame cut the pull sound";
        for (int still = 0; still < 8; ++still) frame_at({grip.x + 5, grip.y + 2}, true);
        EXPECT_FALSE(contains(game.sound, PULL_SOUND)) << "no vertical movement, no pull sound";
        release();
    }
}

TEST_F(MouthPlay, AToothPastThirtyTwoPixelsComesOutRisesAndIsCollected) {
    Vec2i grip = grip_with_pliers(2, TOOTH_ADULT, 0);
    Vec2f root = tooth(2).root;
    int frames = 0;
    // The distance tested is the one before the frame's move: out on the first frame that
    // starts more than 32 pixels from the socket.
    while (!game.pull.rising_tooth && frames < 20) {
        f32 before = tooth(2).pos.y - root.y;
        ++frames;
        frame_at({grip.x, grip.y + 4 * frames}, true);
        EXPECT_EQ(game.pull.rising_tooth != nullptr, before > 32) << "frame " << frames;
    }
    ASSERT_EQ(game.pull.rising_tooth, &tooth(2));
    EXPECT_EQ(frames, 10);
    EXPECT_TRUE(tooth(2).missing);
    EXPECT_EQ(game.pull.grabbed_tooth, nullptr);
    EXPECT_EQ(game.tool, TOOL_NONE);
    int blood = particles_at(root);
    EXPECT_GE(blood, 11); // the splatter and 10 to 30 specks
    EXPECT_LE(blood, 31);
    EXPECT_DOUBLE_EQ(game.pull.rise_time, DT) << "it starts rising in the frame it comes out";
    release();

    // The pliers are locked while it rises: a press grabs, a pull does nothing.
    pick(TOOL_PLIERS);
    set_tooth(3, TOOTH_ADULT, 0);
    press(at_tooth(3));
    EXPECT_EQ(game.pull.grabbed_tooth, &tooth(3));
    frame_at({at_tooth(3).x, at_tooth(3).y + 6}, true);
    EXPECT_EQ(tooth(3).pos.y, tooth(3).root.y);
    release();

    i64 adults = game.collected[TOOTH_ADULT], kinds = game.kinds_collected;
    f64 angle_seen = 0;
    int rise_frames = 0;
    while (game.pull.rising_tooth && rise_frames < 1200) {
        f32 y = tooth(2).pos.y;
        frame_at(REST, false);
        ++rise_frames;
        if (game.pull.rising_tooth) {
            EXPECT_LT(tooth(2).pos.y, y);
            EXPECT_DOUBLE_EQ(tooth(2).angle, 33 * std::sin(game.pull.rise_time));
            angle_seen = std::max(angle_seen, std::abs(tooth(2).angle));
        }
    }
    ASSERT_EQ(game.pull.rising_tooth, nullptr);
    EXPECT_LE(tooth(2).pos.y, -48.0f);
    EXPECT_GT(angle_seen, 20.0);
    EXPECT_EQ(game.collected[TOOTH_ADULT], adults + 1);
    EXPECT_EQ(game.kinds_collected, kinds + (adults == 0 ? 1 : 0));
    EXPECT_EQ(game.pull.pull_message, "adult tooth");
    EXPECT_EQ(game.pull.pull_message_kind, TOOTH_ADULT);
    EXPECT_EQ(game.pull.pull_message_timer, 5.0);

    for (int i = 0; i < 294; ++i) frame_at(REST, false);
    EXPECT_GT(game.pull.pull_message_timer, 0.0);
    for (int i = 0; i < 12; ++i) frame_at(REST, false);
    EXPECT_LE(game.pull.pull_message_timer, 0.0);

    // Now the pliers pull again.
    pick(TOOL_PLIERS);
    press(at_tooth(3));
    frame_at({at_tooth(3).x, at_tooth(3).y + 6}, true);
    EXPECT_EQ(tooth(3).pos.y, tooth(3).root.y + 6);
    release();
}

// ---------------------------------------------------------------------------------------------
// Dust, loosening, lips, blood and glints
// ---------------------------------------------------------------------------------------------

// Held dust lowers Lucidity by 10 a second and hisses while it is held, unless effects are off.
TEST_F(MouthPlay, DustCalmsTenASecondAndHissesWhileHeld) {
    const std::string_view dust_sound = "assets/audio/dust.wav";
    for (i32 volume : {60, 0}) {
        SCOPED_TRACE(testing::Message() << "sfx volume " << volume);
        visit_sleeper();
        i32 was = game.sound.sfx_volume;
        game.sound.sfx_volume = volume;
        pick(TOOL_DUST);
        mouth().lucidity = 50;
        Vec2i spot{400, 130}; // inside the open mouth, on no button
        press(spot);
        EXPECT_DOUBLE_EQ(mouth().lucidity, 50) << "the press itself sprays nothing";
        for (int i = 0; i < 60; ++i) {
            frame_at(spot, true);
            EXPECT_EQ(contains(game.sound, dust_sound), volume > 0) << "frame " << i;
        }
        EXPECT_NEAR(mouth().lucidity, 40, 1e-9) << "one second of dust";
        release();
        stop_sfx(game.sound, dust_sound);
        game.sound.sfx_volume = was;
    }
}

// Dust is thrown off evenly every way from the pointer, at under 100 pixels a second.
TEST_F(MouthPlay, DustFliesOffEveryWayAtUnderAHundredPixelsASecond) {
    visit_sleeper();
    pick(TOOL_DUST);
    Vec2i spot{400, 130};
    press(spot);
    int quadrant[4] = {0, 0, 0, 0}, specks = 0;
    f64 sum_x = 0, sum_y = 0;
    for (int i = 0; i < 600; ++i) {
        clear_particles(game.render); // what is left after the frame was thrown in it
        frame_at(spot, true);
        for (const Particle& q : game.render.particles) {
            if (!q.in_use) continue;
            f32 speed = std::sqrt(q.velocity.x * q.velocity.x + q.velocity.y * q.velocity.y);
            EXPECT_LT(speed, 100.01f);
            quadrant[(q.velocity.x < 0 ? 1 : 0) + (q.velocity.y < 0 ? 2 : 0)] += 1;
            sum_x += q.velocity.x;
            sum_y += q.velocity.y;
            ++specks;
        }
    }
    release();
    stop_sfx(game.sound, "assets/audio/dust.wav");
    ASSERT_GT(specks, 200) << "one speck on half the frames"; // 300 expected
    for (int k = 0; k < 4; ++k) EXPECT_GT(quadrant[k], specks / 6) << "quadrant " << k;
    EXPECT_NEAR(sum_x / specks, 0.0, 12.0);
    EXPECT_NEAR(sum_y / specks, 0.0, 12.0);
}

// A tooth drags only in part while it sits within 20 pixels of its socket (by how far it has
// been drilled), and follows the pliers fully beyond that.
TEST_F(MouthPlay, AToothFollowsThePliersFullyOnlyPastTwentyPixels) {
    struct Case {
        f64 hold;
        f64 follow; // share of the drag while still within 20 pixels
    } cases[] = {{0, 1.0}, {5, 0.8}, {10, 0.6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hold " << c.hold);
        visit_sleeper();
        set_tooth(2, TOOTH_ADULT, c.hold);
        open_top_lip();
        mouth().top_lip_pos.y = -102; // all the way up: its box ends at y = 42
        pick(TOOL_PLIERS);
        Vec2i grip = at_tooth(2);
        press(grip);
        f32 root = tooth(2).root.y;
        // Upwards, out of the way of the closed bottom lip.
        for (int i = 1; i <= 40 && !game.pull.rising_tooth; ++i) {
            f32 before = root - tooth(2).pos.y;
            frame_at({grip.x, grip.y - 3 * i}, true);
            if (game.pull.rising_tooth) break;
            f32 expected = before > 20 ? 3.0f : f32(3.0 * c.follow);
            EXPECT_NEAR(root - tooth(2).pos.y - before, expected, 1e-4) << "at " << before << " px";
        }
        EXPECT_EQ(game.pull.rising_tooth, &tooth(2));
        release();
    }
}

// A hooked lip opens at 100 pixels a second from closed, slowing to 1 near open; a free one
// falls back closed the same way. The top lip travels 102 pixels, the bottom one 76.
TEST_F(MouthPlay, LipsSpringFastFromOneStopAndSlowIntoTheOther) {
    struct Case {
        bool top, hooked;
        f32 from;
        f64 speed; // pixels a second, towards the stop it is heading for
    } cases[] = {
        {true, true, 0, 100},     {true, true, -51, 50.5},   {true, true, -102, 0},
        {true, false, -102, 100}, {true, false, -51, 50.5},  {true, false, 0, 0},
        {false, true, 144, 100},  {false, true, 182, 50.5},  {false, true, 220, 0},
        {false, false, 220, 100}, {false, false, 182, 50.5}, {false, false, 144, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.top ? "top" : "bottom")
                                        << (c.hooked ? " hooked" : " free") << " from " << c.from);
        visit_sleeper();
        // Opening goes up for the top lip and down for the bottom one.
        f64 opening = c.top ? -1 : 1;
        f64 direction = c.hooked ? opening : -opening;
        if (c.top) {
            mouth().top_hooked = c.hooked;
            mouth().top_lip_pos.y = c.from;
        } else {
            mouth().bottom_hooked = c.hooked;
            mouth().bottom_lip_pos.y = c.from;
        }
        frame_at(REST, false);
        f32 now = c.top ? mouth().top_lip_pos.y : mouth().bottom_lip_pos.y;
        EXPECT_NEAR(now - c.from, direction * c.speed * DT, 1e-3);
    }
}

// Blood wells at the socket of a tooth drilled down to a hold of 15 or less, once a lip is
// hooked over it: on one frame in fifty, within 8 pixels either side of the root, 5
// pixels above an upper root and 6 below a lower one.
TEST_F(MouthPlay, DrilledTeethBleedAtTheirSocketsUnderAHookedLip) {
    struct Case {
        int socket;
        f64 hold;
        bool hooked;
        bool bleeds;
    } cases[] = {
        {2, 15, true, true},
        {2, 15.5, true, false},
        {2, 3, false, false},
        {8, 10, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "socket " << c.socket << ", hold " << c.hold);
        visit_sleeper();
        for (Tooth& t : mouth().teeth) t.missing = true;
        set_tooth(c.socket, TOOTH_ADULT, c.hold);
        if (c.socket < 6)
            mouth().top_hooked = c.hooked;
        else
            mouth().bottom_hooked = c.hooked;
        clear_particles(game.render);
        const Tooth& t = tooth(c.socket);
        f32 y = t.upper ? t.root.y - 5 : t.root.y + 6;
        // Enough frames for the rate to show; a tooth that should not bleed would in 10 of 500.
        int frames = c.bleeds ? 1500 : 500, bleeding = 0;
        for (int i = 0; i < frames; ++i) {
            frame_at(REST, false);
            int added = 0;
            for (const Particle& q : game.render.particles) {
                if (!q.in_use || q.position.y != y || q.velocity.x != 0 || q.velocity.y != 0)
                    continue;
                EXPECT_LE(std::abs(q.position.x - t.root.x), 8.0f);
                ++added;
            }
            bleeding += added > 0 ? 1 : 0;
            clear_particles(game.render);
        }
        if (c.bleeds) {
            EXPECT_GT(bleeding, 12); // 30 expected
            EXPECT_LT(bleeding, 48);
        } else {
            EXPECT_EQ(bleeding, 0);
        }
    }
}

// Gold, silver and sparkling teeth glint under a hooked lip, on one frame in 33: within 16 pixels
// of a point 12 pixels below an upper tooth's centre, or 12 above a lower one's.
TEST_F(MouthPlay, GlintsGatherJustPastTheTipsOfPreciousTeeth) {
    struct Case {
        int socket;
        u8 kind;
        bool glints;
    } cases[] = {
        {2, TOOTH_GOLD, true},   {9, TOOTH_SILVER, true}, {3, TOOTH_SPARKLING, true},
        {2, TOOTH_ADULT, false}, {8, TOOTH_GLASS, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "socket " << c.socket << ", kind " << int(c.kind));
        visit_sleeper();
        for (Tooth& t : mouth().teeth) t.missing = true;
        set_tooth(c.socket, c.kind, 100); // too firm to bleed
        mouth().top_hooked = mouth().bottom_hooked = true;
        const Tooth& t = tooth(c.socket);
        Vec2f centre{t.pos.x, t.pos.y + (t.upper ? 12.0f : -12.0f)};
        int glints = 0;
        f64 sum_dy = 0;
        for (int i = 0, frames = c.glints ? 1200 : 400; i < frames; ++i) {
            clear_particles(game.render);
            frame_at(REST, false);
            for (const Particle& q : game.render.particles) {
                if (!q.in_use) continue;
                f32 dx = q.position.x - centre.x, dy = q.position.y - centre.y;
                EXPECT_LE(std::sqrt(dx * dx + dy * dy), 16.01f);
                sum_dy += dy;
                ++glints;
            }
        }
        if (c.glints) {
            EXPECT_GT(glints, 15); // 36 expected
            EXPECT_LT(glints, 60);
            EXPECT_NEAR(sum_dy / std::max(glints, 1), 0.0, 6.0) << "they gather around the point";
        } else {
            EXPECT_EQ(glints, 0);
        }
    }
}

// A tooth coming out throws a splatter and 10 to 30 specks of blood from its socket, each flying
// off at 300 to 900 pixels a second.
TEST_F(MouthPlay, APulledToothThrowsTenToThirtySpecksOfBlood) {
    i64 fewest = 1000, most = 0;
    for (u64 pull = 0; pull < 150; ++pull) {
        SCOPED_TRACE(testing::Message() << "pull " << pull);
        visit_sleeper();
        random_state =
            RandomState{0x9E3779B97F4A7C15ull * (pull + 1), 0xD1B54A32D192ED03ull + pull};
        set_tooth(2, TOOTH_ADULT, 0);
        mouth().top_hooked = true;
        mouth().top_lip_pos.y = -102;
        pick(TOOL_PLIERS);
        Vec2i grip = at_tooth(2);
        Vec2f root = tooth(2).root;
        press(grip);
        for (int i = 1; i <= 12 && !game.pull.rising_tooth; ++i)
            frame_at({grip.x, grip.y + 4 * i}, true);
        ASSERT_EQ(game.pull.rising_tooth, &tooth(2));
        i64 thrown = 0, still = 0;
        for (const Particle& q : game.render.particles) {
            if (!q.in_use || q.position.x != root.x || q.position.y != root.y) continue;
            f32 speed = std::sqrt(q.velocity.x * q.velocity.x + q.velocity.y * q.velocity.y);
            if (speed == 0) {
                ++still;
                continue;
            }
            ++thrown;
            EXPECT_GE(speed, 300 - 0.01f);
            EXPECT_LE(speed, 900 + 0.01f);
        }
        EXPECT_EQ(still, 1) << "one splatter on the socket";
        fewest = std::min(fewest, thrown);
        most = std::max(most, thrown);
        release(); // the next visit starts afresh, the rising tooth forgotten
    }
    EXPECT_EQ(fewest, 10);
    EXPECT_EQ(most, 30);
}

// The collection counts kinds, not teeth: only the first tooth of a kind raises the percentage.
// A rising tooth speeds up by 6 pixels a second every second it rises.
TEST_F(MouthPlay, OnlyTheFirstToothOfAKindCountsAsANewKind) {
    struct Case {
        u8 kind;
        i64 found_before;
        i64 new_kinds;
    } cases[] = {
        {TOOTH_ADULT, 0, 1},
        {TOOTH_ADULT, 1, 0},
        {TOOTH_BABY, 3, 0},
        {TOOTH_BABY, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << ", found " << c.found_before);
        visit_sleeper();
        game.collected[c.kind] = c.found_before;
        i64 kinds = 0;
        for (int k = 0; k < TOOTH_KIND_COUNT; ++k) kinds += game.collected[k] > 0 ? 1 : 0;
        game.kinds_collected = kinds;
        set_tooth(2, c.kind, 0);
        open_top_lip();
        pick(TOOL_PLIERS);
        Vec2i grip = at_tooth(2);
        press(grip);
        for (int i = 1; i <= 12 && !game.pull.rising_tooth; ++i)
            frame_at({grip.x, grip.y + 4 * i}, true);
        ASSERT_EQ(game.pull.rising_tooth, &tooth(2));
        release();
        for (int i = 0; i < 1200 && game.pull.rising_tooth; ++i) {
            f32 y = tooth(2).pos.y;
            frame_at(REST, false);
            if (game.pull.rising_tooth) {
                EXPECT_NEAR(y - tooth(2).pos.y, 6.0 * DT * game.pull.rise_time, 1e-3);
            }
        }
        ASSERT_EQ(game.pull.rising_tooth, nullptr);
        EXPECT_EQ(game.collected[c.kind], c.found_before + 1);
        EXPECT_EQ(game.kinds_collected, kinds + c.new_kinds);
    }
}

// ---------------------------------------------------------------------------------------------
// Leaving and failing
// ---------------------------------------------------------------------------------------------

// The tool bar lies over the bottom lip. A press anywhere on it, between the tools too, is the
// bar's, and stays the bar's when dragged off it: no hook, no drag of the lip behind.
TEST_F(MouthPlay, PressesThatBeginOnTheToolBarNeverReachTheLipBehindIt) {
    struct Case {
        const char* what;
        Tool tool;
        i32 drag; // pixels the pointer moves while held, negative: up
    };
    const Case cases[] = {
        {"the hook, a press in the gap between two tools", TOOL_HOOK, 0},
        {"the hook, a drag from the gap up onto the lip", TOOL_HOOK, -60},
        // Down is the way the bottom lip opens under a bare hand.
        {"the bare hand, a drag from the gap down off the bar", TOOL_NONE, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        visit_sleeper();
        if (c.tool != TOOL_NONE) pick(c.tool);
        frame_at(REST, false);

        const InteractiveRecord* dust = nullptr;
        const InteractiveRecord* hook = nullptr;
        const InteractiveRecord* bar = nullptr;
        for (int i = 0; i < LAYN.interactive_count; ++i) {
            const InteractiveRecord& r = LAYN.interactive_cache[i];
            if (r.tag == TOOLS[TOOL_DUST].tag) dust = &r;
            if (r.tag == TOOLS[TOOL_HOOK].tag) hook = &r;
            if (r.tag == "tool_bar") bar = &r;
        }
        ASSERT_TRUE(dust && hook && bar);
        Vec2i gap{(dust->x + dust->width + hook->x) / 2, dust->y + dust->height / 2};
        ASSERT_GT(gap.x, dust->x + dust->width);
        ASSERT_LT(gap.x, hook->x);
        ASSERT_GE(gap.y, mouth().bottom_lip_pos.y) << "the bottom lip is not behind the bar";
        f32 lip_before = mouth().bottom_lip_pos.y;

        press(gap);
        for (int moved = 0; moved != c.drag; moved += c.drag > 0 ? 2 : -2)
            frame_at({gap.x, gap.y + moved}, true);
        frame_at(script.mouse, true);
        release();
        EXPECT_FALSE(mouth().bottom_hooked);
        EXPECT_EQ(mouth().pain, 0.0);
        EXPECT_EQ(mouth().bottom_lip_pos.y, lip_before);
        EXPECT_EQ(game.tool, c.tool) << "the gap picked a tool";
    }
}

TEST_F(MouthPlay, TheBackButtonLeadsToTownUnlessABarFillsInTheSameFrame) {
    struct Case {
        bool bar_full;
        Scene next;
        bool closed;
    };
    const Case cases[] = {{false, SCENE_TOWN, false}, {true, SCENE_FAILURE, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bar full " << c.bar_full);
        visit_sleeper();
        Vec2i back = centre_of("go_back_to_town");
        frame_at(back, false);
        if (c.bar_full) mouth().fear = mouth().fear_limit;
        frame_at(back, true);
        EXPECT_EQ(game.state.next_scene, c.next);
        EXPECT_EQ(game.state.phase, PHASE_FADING_OUT);
        EXPECT_EQ(visited().closed, c.closed);
        EXPECT_EQ(visited().unavailable, c.closed);
        // The hand moves off the button during the fade, as a hand does.
        frame_at(REST, false);
        EXPECT_TRUE(run_until_idle_in(c.next));
        EXPECT_EQ(game.state.next_scene, c.next);
    }
}

TEST_F(MouthPlay, DoingNothingEndsTheVisitByFear) {
    struct Case {
        u8 first, second;
        f64 limit, seconds; // Fear grows by 0.55 per second on average
    };
    const Case cases[] = {
        {TRAIT_HEAVY_SLEEPER, TRAIT_NUMB, 50, 91},
        {TRAIT_BRAVE, TRAIT_HORROR_FAN, 90, 164},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TRAIT_LABELS[c.first]);
        visit(TRAIT_ADULT, c.first, c.second);
        ASSERT_EQ(mouth().fear_limit, c.limit);
        // Ten frames a second: Fear grows by a draw times dt, so the rate is the same as at 60
        // and the test runs six times faster.
        f64 t = 0;
        while (game.state.next_scene == SCENE_MOUTH && t < 2 * c.seconds) {
            script.mouse = REST;
            script.left = false;
            step(0.1);
            t += 0.1;
        }
        EXPECT_EQ(game.state.next_scene, SCENE_FAILURE);
        EXPECT_NEAR(t, c.seconds, 5.0);
        EXPECT_EQ(mouth().fear, c.limit);
        EXPECT_EQ(mouth().lucidity, 0.0);
        EXPECT_EQ(mouth().pain, 0.0);
        EXPECT_TRUE(visited().closed);
        EXPECT_TRUE(visited().unavailable);
        EXPECT_TRUE(run_until_idle_in(SCENE_FAILURE));
    }
}

// Every tooth pulled rises from rest: the second of a visit starts as slowly as the first and
// takes as long to reach the collection from the same height.
TEST_F(MouthPlay, TheSecondToothOfAVisitRisesFromRestLikeTheFirst) {
    visit_sleeper();
    set_tooth(2, TOOTH_ADULT, 0);
    set_tooth(3, TOOTH_ADULT, 0);
    ASSERT_EQ(tooth(2).root.y, tooth(3).root.y);
    open_top_lip();
    int frames_to_collect[2] = {0, 0};
    f32 first_rise[2] = {0, 0};
    for (int n = 0; n < 2; ++n) {
        int socket = 2 + n;
        SCOPED_TRACE(testing::Message() << "socket " << socket);
        pick(TOOL_PLIERS); // a pull puts the pliers down
        Vec2i grip = at_tooth(socket);
        press(grip);
        for (int i = 1; i <= 12 && !game.pull.rising_tooth; ++i)
            frame_at({grip.x, grip.y + 4 * i}, true);
        ASSERT_EQ(game.pull.rising_tooth, &tooth(socket));
        release();
        f32 before = tooth(socket).pos.y;
        frame_at(REST, false);
        first_rise[n] = before - tooth(socket).pos.y;
        // 6 pixels a second for every second risen: a few frames in, well under a pixel.
        EXPECT_LT(first_rise[n], 0.05f);
        int frames = 1;
        while (game.pull.rising_tooth && frames < 3000) {
            frame_at(REST, false);
            ++frames;
        }
        ASSERT_EQ(game.pull.rising_tooth, nullptr);
        frames_to_collect[n] = frames;
    }
    EXPECT_NEAR(first_rise[1], first_rise[0], 1e-4);
    EXPECT_NEAR(frames_to_collect[1], frames_to_collect[0], 2);
}

// A bar that fills stops at its limit, as the visit fails: what overflowed in that frame (a
// hook's pain and lucidity, a frame's fear) is not shown beyond the bar's end.
TEST_F(MouthPlay, ABarThatFillsStopsAtItsLimitAsTheVisitFails) {
    struct Case {
        const char* what;
        Bar bar;
        bool hook; // else: one still frame
    };
    const Case cases[] = {
        {"a hook without numbness, Pain one short", BAR_PAIN, true},
        {"a hook on numb gums, Lucidity one short", BAR_LUCIDITY, true},
        {"a still frame, Fear a hair short", BAR_FEAR, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        visit_sleeper();
        if (c.bar == BAR_LUCIDITY) {
            pick(TOOL_NEEDLE);
            for (int i = 0; i < 3; ++i) tap(ON_BOTTOM_LIP);
        }
        Mouth& m = mouth();
        f64* values[BAR_COUNT] = {&m.lucidity, &m.pain, &m.fear};
        f64 limits[BAR_COUNT] = {m.lucidity_limit, m.pain_limit, m.fear_limit};
        for (int b = 0; b < BAR_COUNT; ++b) *values[b] = 0;
        *values[c.bar] = limits[c.bar] - (c.hook ? 1 : 1e-6);
        if (c.hook) {
            pick(TOOL_HOOK);
            press(ON_TOP_LIP);
        } else {
            frame_at(REST, false);
        }
        EXPECT_EQ(game.state.next_scene, SCENE_FAILURE);
        for (int b = 0; b < BAR_COUNT; ++b) EXPECT_LE(*values[b], limits[b]) << BARS[b].name;
        EXPECT_EQ(*values[c.bar], limits[c.bar]);
        release();
    }
}

} // namespace
