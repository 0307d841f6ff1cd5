// Playing the mouth scene as a player does: scripted frames of mouse positions and button
// states at a fixed time step from a fixed generator state, through the real frame loop.
#include "game_support.h"

#include <cmath>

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
Tooth& tooth(int socket) {
    return game.mouth.teeth[socket];
}
House& visited() {
    return game.houses[VISITED];
}

Vec2i at_tooth(int socket) {
    return {i32(tooth(socket).root.x), i32(tooth(socket).root.y)};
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
        game.grabbed_tooth = nullptr;
        game.rising_tooth = nullptr;
        game.rise_time = 0;
        game.pull_message_timer = 0;
        script.left = false;
        script.mouse = REST;
        enter_scene(SCENE_MOUTH);
        ASSERT_TRUE(run_until_idle_in(SCENE_MOUTH));
        step(DT);
    }

    // An adult with raised Lucidity and Pain limits and the default Fear limit of 50.
    void visit_sleeper() { visit(TRAIT_ADULT, TRAIT_HEAVY_SLEEPER, TRAIT_NUMB); }

    void set_tooth(int socket, u8 kind, f64 hold) {
        Tooth& t = tooth(socket);
        t.kind = kind;
        t.hold = hold;
        t.missing = false;
        t.sprite = spr(TOOTH_SPRITES[kind]);
    }

    // Hooks the top lip and waits until it has risen clear of the upper teeth.
    void open_top_lip() {
        pick(TOOL_HOOK);
        tap(ON_TOP_LIP);
        ASSERT_TRUE(mouth().top_hooked);
        for (int i = 0; i < 110; ++i) frame_at(REST, false);
        ASSERT_LT(mouth().top_lip_pos.y + 144, 70) << "the upper teeth are still covered";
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
    EXPECT_EQ(tooth(2).sprite, spr(SPR_TOOTH_ADULT)) << "it still looks like its first kind";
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
    for (int i = 1; i <= 10 && !game.rising_tooth; ++i)
        frame_at({at_tooth(2).x, at_tooth(2).y + 4 * i}, true);
    ASSERT_EQ(game.rising_tooth, &tooth(2));
    release();
    for (int i = 0; i < 1200 && game.rising_tooth; ++i) frame_at(REST, false);
    EXPECT_EQ(game.collected[TOOTH_CRACKED], cracked + 1);
    EXPECT_EQ(game.pull_message, "cracked tooth");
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
        visit_sleeper();
        set_tooth(2, TOOTH_DECAYED, c.hold);
        open_top_lip();
        pick(TOOL_PLIERS);
        Vec2i grip = at_tooth(2);
        press(grip);
        ASSERT_EQ(game.grabbed_tooth, &tooth(2));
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
        EXPECT_EQ(game.grabbed_tooth, nullptr);
    }
}

TEST_F(MouthPlay, AStiffToothGivesOnlyOnceDrilledBelow25) {
    visit_sleeper();
    set_tooth(2, TOOTH_ADULT, 25.5);
    open_top_lip();
    pick(TOOL_PLIERS);
    Vec2i grip = at_tooth(2);
    press(grip);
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

TEST_F(MouthPlay, SidewaysDragsCostNothingAndALongStillnessStopsThePullSound) {
    for (f64 hold : {50.0, 0.0}) {
        SCOPED_TRACE(testing::Message() << "hold " << hold);
        visit_sleeper();
        set_tooth(3, TOOTH_ADULT, hold);
        open_top_lip();
        pick(TOOL_PLIERS);
        Vec2i grip = at_tooth(3);
        press(grip);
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
    visit_sleeper();
    set_tooth(2, TOOTH_ADULT, 0);
    open_top_lip();
    pick(TOOL_PLIERS);
    Vec2i grip = at_tooth(2);
    press(grip);
    Vec2f root = tooth(2).root;
    int frames = 0;
    // The distance tested is the one before the frame's move: out on the first frame that
    // starts more than 32 pixels from the socket.
    while (!game.rising_tooth && frames < 20) {
        f32 before = tooth(2).pos.y - root.y;
        ++frames;
        frame_at({grip.x, grip.y + 4 * frames}, true);
        EXPECT_EQ(game.rising_tooth != nullptr, before > 32) << "frame " << frames;
    }
    ASSERT_EQ(game.rising_tooth, &tooth(2));
    EXPECT_EQ(frames, 10);
    EXPECT_TRUE(tooth(2).missing);
    EXPECT_EQ(game.grabbed_tooth, nullptr);
    EXPECT_EQ(game.tool, TOOL_NONE);
    int blood = particles_at(root);
    EXPECT_GE(blood, 11); // the splatter and 10 to 30 specks
    EXPECT_LE(blood, 31);
    EXPECT_DOUBLE_EQ(game.rise_time, DT) << "it starts rising in the frame it comes out";
    release();

    // The pliers are locked while it rises: a press grabs, a pull does nothing.
    pick(TOOL_PLIERS);
    set_tooth(3, TOOTH_ADULT, 0);
    press(at_tooth(3));
    EXPECT_EQ(game.grabbed_tooth, &tooth(3));
    frame_at({at_tooth(3).x, at_tooth(3).y + 6}, true);
    EXPECT_EQ(tooth(3).pos.y, tooth(3).root.y);
    release();

    i64 adults = game.collected[TOOTH_ADULT], kinds = game.kinds_collected;
    f64 angle_seen = 0;
    int rise_frames = 0;
    while (game.rising_tooth && rise_frames < 1200) {
        f32 y = tooth(2).pos.y;
        frame_at(REST, false);
        ++rise_frames;
        if (game.rising_tooth) {
            EXPECT_LT(tooth(2).pos.y, y);
            EXPECT_DOUBLE_EQ(tooth(2).angle, 33 * std::sin(game.rise_time));
            angle_seen = std::max(angle_seen, std::abs(tooth(2).angle));
        }
    }
    ASSERT_EQ(game.rising_tooth, nullptr);
    EXPECT_LE(tooth(2).pos.y, -48.0f);
    EXPECT_GT(angle_seen, 20.0);
    EXPECT_EQ(game.collected[TOOTH_ADULT], adults + 1);
    EXPECT_EQ(game.kinds_collected, kinds + (adults == 0 ? 1 : 0));
    EXPECT_EQ(game.pull_message, "adult tooth");
    EXPECT_EQ(game.pull_message_kind, TOOTH_ADULT);
    EXPECT_EQ(game.pull_message_timer, 5.0);

    for (int i = 0; i < 294; ++i) frame_at(REST, false);
    EXPECT_GT(game.pull_message_timer, 0.0);
    for (int i = 0; i < 12; ++i) frame_at(REST, false);
    EXPECT_LE(game.pull_message_timer, 0.0);

    // Now the pliers pull again.
    pick(TOOL_PLIERS);
    press(at_tooth(3));
    frame_at({at_tooth(3).x, at_tooth(3).y + 6}, true);
    EXPECT_EQ(tooth(3).pos.y, tooth(3).root.y + 6);
    release();
}

// ---------------------------------------------------------------------------------------------
// Leaving and failing
// ---------------------------------------------------------------------------------------------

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

} // namespace
