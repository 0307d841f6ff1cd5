// Setting up a patient: the teeth rolled from fixed generator states against an independent
// model of the rolls, the bar limits of trait pairs, and the three special occupants.
#include "game_support.h"

#include <fstream>
#include <regex>
#include <vector>

using namespace vask;

namespace {

// ---------------------------------------------------------------------------------------------
// An independent model of the rolls, written as data: for each age, the kind and hold every
// socket starts with and the list of percentage rolls that may change them.
// ---------------------------------------------------------------------------------------------

// A draw in 0..n from one generator step, redrawn in the biased top of the 64-bit range.
u64 model_below_or_equal(u64 n) {
    // m is the number of possible results, so n must stay below UINT64_MAX; otherwise m wraps to 0
    // and the remainders below divide by zero.
    u64 m = n + 1;
    // This is 2^64 mod m, worked out without leaving 64 bits. For m = 100 it is 16, so the top 16
    // values are redrawn and the rest split evenly over the 100 remainders. For m = 4 the outer
    // remainder turns 4 into 0 and nothing is ever redrawn.
    u64 biased_top = (UINT64_MAX % m + 1) % m;
    for (;;) {
        u64 x = random_next();
        if (biased_top == 0 || x <= UINT64_MAX - biased_top) return x % m;
    }
}

// Draws 0..99 and succeeds below percent, so 25 succeeds on 0..24. Each call moves the generator
// on whether it succeeds or not, which is why callers must make the same calls in the same order
// as the game.
bool model_roll(int percent) {
    return model_below_or_equal(99) < u64(percent);
}

// Marks an unchanged field in both the int kind and the double hold of a Roll. It converts exactly
// to -1.0, so the comparison with hold is reliable, but no row can use -1 as a real value.
constexpr int KEEP = -1;

struct Roll {
    int percent;
    int kind;     // KEEP: the roll changes no kind
    double hold;  // KEEP: the roll changes no hold
    bool missing; // a success empties the socket
};

// The rolls run in list order and a later success overwrites an earlier one field by field. A teen
// tooth that passes both its rolls becomes TOOTH_BABY with hold 10, then TOOTH_DIRTY with the hold
// still 10.
struct AgePlan {
    u8 age;
    int kind;
    double hold;
    std::vector<Roll> rolls;
};

// Row order inside a plan is part of the expected behaviour, since it decides both which draw
// feeds which roll and which result wins. The child must stay first, because the special occupants
// test takes it as PLANS[0].
const AgePlan PLANS[] = {
    {TRAIT_CHILD, TOOTH_BABY, 25, {{25, KEEP, KEEP, true}}},
    {TRAIT_TEEN, TOOTH_ADULT, 50, {{25, TOOTH_BABY, 10, false}, {10, TOOTH_DIRTY, KEEP, false}}},
    {TRAIT_ADULT,
     TOOTH_ADULT,
     50,
     {{10, TOOTH_DECAYED, 10, false},
      {10, TOOTH_DIRTY, 35, false},
      {3, TOOTH_CRACKED, 40, false},
      {3, TOOTH_CROWNED, KEEP, false}}},
    {TRAIT_ELDER,
     TOOTH_ADULT,
     50,
     {{50, TOOTH_AGED, 40, false},
      {25, TOOTH_DECAYED, 10, false},
      {5, TOOTH_WOODEN, 80, false},
      {5, TOOTH_CRACKED, KEEP, false},
      {3, TOOTH_CROWNED, KEEP, false},
      {25, KEEP, KEEP, true}}},
};

struct ModelTooth {
    int kind;
    double hold;
    bool missing;
};

// Models one socket from its starting kind and hold through the age's rolls, then the two rolls
// shared by all ages. Call it once per socket in socket order, as the draws of one tooth directly
// follow those of the tooth before.
ModelTooth model_tooth(const AgePlan& plan) {
    ModelTooth t{plan.kind, plan.hold, false};
    for (const Roll& r : plan.rolls) {
        // A failed roll skips only its effects; the draw has already been spent. Nothing ends the
        // loop early either, so an emptied or already changed tooth still uses up its remaining
        // rolls.
        if (!model_roll(r.percent)) continue;
        if (r.kind != KEEP) t.kind = r.kind;
        if (r.hold != KEEP) t.hold = r.hold;
        if (r.missing) t.missing = true;
    }
    if (model_roll(2)) { // treasure: sparkling, glass, silver or gold
        // Adding 0..3 needs the four treasure kinds to be consecutive, starting at
        // TOOTH_SPARKLING. The kind takes a second draw, made only on success, and the missing
        // flag is left as it was.
        t.kind = TOOTH_SPARKLING + int(model_below_or_equal(3));
        t.hold = 85;
    }
    // The short circuit matters: the 1 percent draw happens only after the 33 percent one
    // succeeds, so the number of draws varies from tooth to tooth. Together they give 0.33
    // percent, and a success overrides even a treasure.
    if (model_roll(33) && model_roll(1)) { // the twin needs both
        t.kind = TOOTH_GEMINI;
        t.hold = 150;
    }
    return t;
}

// The sockets the art generator draws the gums round (tools/gen/face.py: the lists UPPER and
// LOWER of (x, y) pairs, upper jaw first), so the teeth sit where the picture has room for them.
std::vector<Vec2f> art_sockets() {
    // If the file cannot be opened, no pair is collected and the caller's check on the number of
    // sockets fails.
    std::ifstream file(SOURCE_DIR "/tools/gen/face.py");
    std::vector<Vec2f> sockets;
    // Matches pairs of unsigned whole numbers only; a coordinate with a sign or a decimal point
    // would be passed over.
    const std::regex pair(R"(\((\d+),\s*(\d+)\))");
    std::string line;
    for (const char* jaw : {"UPPER = [", "LOWER = ["}) {
        // A search that reached the end of the file leaves its error flags set, and they would
        // block further reads. Clearing them and rewinding lets each jaw be found wherever its
        // list stands.
        file.clear();
        file.seekg(0);
        // Stops with line holding the one that begins with the jaw's text. Only that line is
        // searched for pairs, so each list has to be written on a single line.
        while (std::getline(file, line) && line.rfind(jaw, 0) != 0) {
        }
        for (std::sregex_iterator m(line.begin(), line.end(), pair), end; m != end; ++m)
            sockets.push_back(Vec2f{std::stof((*m)[1]), std::stof((*m)[2])});
    }
    return sockets;
}

// Slot 0 holds the age and slots 1 and 2 the other traits, in the order given; fields not set here
// are zero.
House occupant(u8 age, u8 first, u8 second) {
    House h{};
    h.x = 96;
    h.y = 60;
    h.traits[0] = age;
    h.traits[1] = first;
    h.traits[2] = second;
    return h;
}

class MouthSetup : public ::testing::Test {
  protected:
    // Runs once before the first test of the suite, so the tests share one global game and each
    // must set up the state it depends on.
    static void SetUpTestSuite() { bring_up_game_for_tests(); }
};

// ---------------------------------------------------------------------------------------------
// Teeth
// ---------------------------------------------------------------------------------------------

TEST_F(MouthSetup, TeethOfEveryAgeFollowTheirRollsFromFixedStates) {
    for (const AgePlan& plan : PLANS) {
        int treasures = 0, twins = 0, missing = 0;
        for (u64 seed = 1; seed <= 300; ++seed) {
            // Neither trait is one of the special occupants, so the rolled teeth are not replaced
            // and can be compared with the model.
            House house = occupant(plan.age, TRAIT_HEAVY_SLEEPER, TRAIT_BRAVE);
            random_seed(seed * 7919);
            // The model runs first from this state, then the game replays from the same one, so
            // both see identical draws.
            RandomState start = random_state;
            ModelTooth expected[SOCKET_COUNT];
            for (ModelTooth& t : expected) t = model_tooth(plan);
            RandomState after_model = random_state;

            random_state = start;
            setup_mouth(house);
            SCOPED_TRACE(testing::Message() << "age " << int(plan.age) << " seed " << seed);
            // Equal end states show that the game used as many draws as the model, including the
            // conditional ones. This is checked before the teeth because one extra draw would
            // shift every later socket.
            ASSERT_EQ(random_state.s0, after_model.s0) << "a different number of draws";
            ASSERT_EQ(random_state.s1, after_model.s1);
            for (int s = 0; s < SOCKET_COUNT; ++s) {
                const Tooth& t = game.mouth.teeth[s];
                ASSERT_EQ(int(t.kind), expected[s].kind) << "socket " << s;
                ASSERT_EQ(t.hold, expected[s].hold) << "socket " << s;
                ASSERT_EQ(t.missing, expected[s].missing) << "socket " << s;
                ASSERT_EQ(t.sprite, spr(TOOTH_KINDS[t.kind].sprite)) << "socket " << s;
                treasures += t.kind >= TOOTH_SPARKLING && t.kind <= TOOTH_GOLD ? 1 : 0;
                twins += t.kind == TOOTH_GEMINI ? 1 : 0;
                missing += t.missing ? 1 : 0;
            }
        }
        // The rare branches must have been taken for the comparison above to mean anything.
        EXPECT_GT(treasures, 0) << "age " << int(plan.age);
        // At 0.33 percent, 3600 teeth give about 12 twins per age.
        EXPECT_GT(twins, 0) << "age " << int(plan.age);
        // Only the child and elder plans have a row that empties a socket, at 25 percent each. The
        // 3600 is 300 seeds times 12 sockets and must change along with either number.
        if (plan.age == TRAIT_CHILD || plan.age == TRAIT_ELDER)
            EXPECT_NEAR(missing / 3600.0, 0.25, 0.03) << "age " << int(plan.age);
        else
            EXPECT_EQ(missing, 0) << "age " << int(plan.age);
    }
}

TEST_F(MouthSetup, SocketsLipsToolAndBarsStartFresh) {
    House house = occupant(TRAIT_ADULT, TRAIT_NUMB, TRAIT_BRAVE);
    // Leftovers from an earlier patient are planted before the setup, so the zero and false checks
    // below show a real reset and not just untouched defaults.
    game.tool = TOOL_DRILL;
    game.mouth.pain = 70;
    game.mouth.top_hooked = true;
    game.mouth.numbness = 40;
    game.mouth.last_mouse = {12, 34};
    random_seed(42);
    setup_mouth(house);

    const Mouth& m = game.mouth;
    const std::vector<Vec2f> sockets = art_sockets();
    // Has to stop the test on failure, since the loop below indexes sockets up to SOCKET_COUNT.
    ASSERT_EQ(sockets.size(), size_t(SOCKET_COUNT)) << "the art's sockets were not read";
    for (int s = 0; s < SOCKET_COUNT; ++s) {
        const Tooth& t = m.teeth[s];
        EXPECT_EQ(t.root.x, sockets[s].x) << s;
        EXPECT_EQ(t.root.y, sockets[s].y) << s;
        EXPECT_EQ(t.pos.x, t.root.x) << s;
        EXPECT_EQ(t.pos.y, t.root.y) << s;
        // Sockets 0 to 5 are the upper jaw, matching the order in which art_sockets reads the two
        // lists.
        EXPECT_EQ(t.upper, s < 6) << s;
        EXPECT_EQ(t.angle, 0.0) << s;
    }
    EXPECT_EQ(m.lucidity, 0.0);
    EXPECT_EQ(m.pain, 0.0);
    EXPECT_EQ(m.fear, 0.0);
    EXPECT_EQ(m.numbness, 0.0);
    EXPECT_FALSE(m.top_hooked);
    EXPECT_FALSE(m.bottom_hooked);
    EXPECT_EQ(m.last_mouse.x, 0);
    EXPECT_EQ(m.last_mouse.y, 0);
    EXPECT_EQ(m.top_lip_pos.x, 0.0f);
    EXPECT_EQ(m.top_lip_pos.y, 0.0f);
    EXPECT_EQ(m.bottom_lip_pos.x, 0.0f);
    EXPECT_EQ(m.bottom_lip_pos.y, 144.0f);
    EXPECT_EQ(m.top_lip_sprite, spr(SPR_TOP_LIP));
    EXPECT_EQ(m.bottom_lip_sprite, spr(SPR_BOTTOM_LIP));
    EXPECT_EQ(game.tool, TOOL_NONE);
    // Compares addresses: the game must point at the caller's own House and not at a copy.
    EXPECT_EQ(game.current_house, &house);
}

// ---------------------------------------------------------------------------------------------
// Limits
// ---------------------------------------------------------------------------------------------

TEST_F(MouthSetup, TraitPairsMoveTheLimits) {
    struct Case {
        u8 first, second;
        f64 lucidity, pain, fear;
    };
    // The base is 100, 100 and 50, as the TRAIT_NONE row shows, and each trait moves one limit by
    // 20 either way. Two alike add up (100 + 20 + 20 = 140), opposites cancel (brave with cowardly
    // stays at 50), and traits on different bars act separately (sick with scaredy cat gives pain
    // 120 and fear 30).
    const Case cases[] = {
        {TRAIT_HEAVY_SLEEPER, TRAIT_DRINKER, 140, 100, 50},
        {TRAIT_LETHARGIC, TRAIT_TUCKERED_OUT, 140, 100, 50},
        {TRAIT_INSOMNIAC, TRAIT_NIGHT_OWL, 60, 100, 50},
        {TRAIT_COFFEE_ADDICT, TRAIT_HEAVY_SLEEPER, 100, 100, 50},
        {TRAIT_MASOCHIST, TRAIT_TOUGH, 100, 140, 50},
        {TRAIT_NUMB, TRAIT_SICK, 100, 140, 50},
        {TRAIT_FRAGILE, TRAIT_DOESNT_BRUSH, 100, 60, 50},
        {TRAIT_BRITTLE, TRAIT_TOUGH, 100, 100, 50},
        {TRAIT_BRAVE, TRAIT_HORROR_FAN, 100, 100, 90},
        {TRAIT_WORKS_NIGHTS, TRAIT_BRAVE, 100, 100, 90},
        {TRAIT_COWARDLY, TRAIT_SCAREDY_CAT, 100, 100, 10},
        {TRAIT_ROMCOM_FAN, TRAIT_COWARDLY, 100, 100, 10},
        {TRAIT_BRAVE, TRAIT_COWARDLY, 100, 100, 50},
        {TRAIT_HEAVY_SLEEPER, TRAIT_FRAGILE, 120, 80, 50},
        {TRAIT_NIGHT_OWL, TRAIT_HORROR_FAN, 80, 100, 70},
        {TRAIT_SICK, TRAIT_SCAREDY_CAT, 100, 120, 30},
        {TRAIT_NONE, TRAIT_NONE, 100, 100, 50},
    };
    for (const Case& c : cases) {
        House house = occupant(TRAIT_TEEN, c.first, c.second);
        random_seed(7);
        setup_mouth(house);
        SCOPED_TRACE(testing::Message()
                     << TRAIT_LABELS[c.first] << " + " << TRAIT_LABELS[c.second]);
        EXPECT_EQ(game.mouth.lucidity_limit, c.lucidity);
        EXPECT_EQ(game.mouth.pain_limit, c.pain);
        EXPECT_EQ(game.mouth.fear_limit, c.fear);
    }
}

// ---------------------------------------------------------------------------------------------
// Special occupants
// ---------------------------------------------------------------------------------------------

TEST_F(MouthSetup, SpecialOccupantsReplaceLimitsAndTeethAfterTheUsualRolls) {
    struct Case {
        u8 special;
        f64 lucidity, pain, fear;
    };
    // These are final values, not shifts from the base of 100, 100 and 50.
    const Case cases[] = {
        {TRAIT_VAMPIRE, 80, 200, 1000},
        {TRAIT_ANCIENT, 400, 160, 200},
        {TRAIT_ELDRITCH, 900, 600, 40},
    };
    for (const Case& c : cases) {
        // A child: the usual rolls would leave gaps and baby teeth; an insomniac would lower
        // Lucidity. Neither survives.
        House house = occupant(TRAIT_CHILD, TRAIT_INSOMNIAC, c.special);
        random_seed(99);
        RandomState start = random_state;
        // The modelled teeth are thrown away; the calls only move the generator to where an
        // ordinary child's rolls would leave it.
        for (int s = 0; s < SOCKET_COUNT; ++s) model_tooth(PLANS[0]);
        RandomState after_rolls = random_state;
        random_state = start;
        setup_mouth(house);
        SCOPED_TRACE(TRAIT_LABELS[c.special]);
        // Replacing the teeth must therefore come on top of the rolls and draw nothing itself, so
        // the generator ends where it would for an ordinary child.
        EXPECT_EQ(random_state.s0, after_rolls.s0) << "the usual rolls still draw";
        EXPECT_EQ(random_state.s1, after_rolls.s1);
        EXPECT_EQ(game.mouth.lucidity_limit, c.lucidity);
        EXPECT_EQ(game.mouth.pain_limit, c.pain);
        EXPECT_EQ(game.mouth.fear_limit, c.fear);

        for (int s = 0; s < SOCKET_COUNT; ++s) {
            const Tooth& t = game.mouth.teeth[s];
            SCOPED_TRACE(testing::Message() << "socket " << s);
            if (c.special == TRAIT_VAMPIRE) {
                EXPECT_FALSE(t.missing);
                EXPECT_EQ(t.hold, 75.0);
                // Sockets 0 and 5 are the two ends of the upper jaw.
                EXPECT_EQ(t.kind, (s == 0 || s == 5) ? TOOTH_SHARP : TOOTH_SPARKLING);
            } else if (c.special == TRAIT_ANCIENT) {
                EXPECT_FALSE(t.missing);
                EXPECT_EQ(t.hold, 66.0);
                EXPECT_EQ(t.kind, TOOTH_WATCHER);
            } else {
                // Only the two middle upper sockets keep a tooth. For the emptied ones the kind
                // and hold are left unchecked.
                bool key = s == 2 || s == 3;
                EXPECT_EQ(t.missing, !key);
                if (key) {
                    EXPECT_EQ(t.kind, TOOTH_KEY);
                    EXPECT_EQ(t.hold, 100.0);
                }
            }
            // Holds for missing teeth too: the sprite must always agree with the kind, so code
            // that replaces a kind has to replace the sprite with it.
            EXPECT_EQ(t.sprite, spr(TOOTH_KINDS[t.kind].sprite));
        }
    }
}

// The cases above put the special in the last slot; here it comes before an ordinary trait.
// Cowardly would normally take 20 off fear, so a limit of exactly 1000 shows that the special's
// values win whatever the slot order.
TEST_F(MouthSetup, ASpecialInTheFirstSlotCountsToo) {
    House house = occupant(TRAIT_ELDER, TRAIT_VAMPIRE, TRAIT_COWARDLY);
    random_seed(5);
    setup_mouth(house);
    EXPECT_EQ(game.mouth.lucidity_limit, 80.0);
    EXPECT_EQ(game.mouth.fear_limit, 1000.0);
    EXPECT_EQ(game.mouth.teeth[0].kind, TOOTH_SHARP);
}

} // namespace
