// The patient of a visit: twelve teeth rolled from the occupant's age, the bar limits moved by
// the two further traits, and the fixed mouths of the three special occupants.
//
// The order of the rolls is part of the game's balance: every roll is its own draw from the
// shared generator, in the order below, and a later success overwrites what an earlier one set.
#include "game.h"

using namespace vask;

namespace {

constexpr f64 LIMIT_STEP = 20;

// What an age gives every tooth, then its rolls in order: each roll is its own draw of
// `percent` and, on success, sets what it names; a later success overwrites an earlier one.
constexpr i16 KEEP = -1; // a roll or an age that leaves the kind or the hold as it was

struct AgeRoll {
    i64 percent;
    i16 kind; // a ToothKind, or KEEP
    i16 hold; // or KEEP
    bool missing;
};

struct AgeRule {
    u8 age;
    u8 kind;
    i16 hold; // or KEEP: the hold every tooth starts with
    AgeRoll rolls[6];
};

constexpr AgeRule AGE_RULES[] = {
    {TRAIT_CHILD, TOOTH_BABY, 25, {{25, KEEP, KEEP, true}}},
    {TRAIT_TEEN,
     TOOTH_ADULT,
     KEEP,
     {
         {25, TOOTH_BABY, 10, false}, // a loose milk tooth
         {10, TOOTH_DIRTY, KEEP, false},
     }},
    {TRAIT_ADULT,
     TOOTH_ADULT,
     KEEP,
     {
         {10, TOOTH_DECAYED, 10, false},
         {10, TOOTH_DIRTY, 35, false},
         {3, TOOTH_CRACKED, 40, false},
         {3, TOOTH_CROWNED, KEEP, false},
     }},
    {TRAIT_ELDER,
     TOOTH_ADULT,
     KEEP,
     {
         {50, TOOTH_AGED, 40, false},
         {25, TOOTH_DECAYED, 10, false},
         {5, TOOTH_WOODEN, 80, false},
         {5, TOOTH_CRACKED, KEEP, false},
         {3, TOOTH_CROWNED, KEEP, false},
         {25, KEEP, KEEP, true},
     }},
};

// A tooth's kind and hold as the age decides them.
void roll_by_age(Tooth& tooth, u8 age) {
    for (const AgeRule& rule : AGE_RULES) {
        if (rule.age != age) continue;
        tooth.kind = rule.kind;
        if (rule.hold != KEEP) tooth.hold = rule.hold;
        for (const AgeRoll& roll : rule.rolls) {
            if (roll.percent == 0) break; // the end of this age's rolls
            if (!random_chance(roll.percent)) continue;
            if (roll.kind != KEEP) tooth.kind = u8(roll.kind);
            if (roll.hold != KEEP) tooth.hold = roll.hold;
            if (roll.missing) tooth.missing = true;
        }
        return;
    }
}

void roll_tooth(Tooth& tooth, int socket, u8 age) {
    tooth.hold = 50;
    roll_by_age(tooth, age);
    // Treasure and twins keep a missing socket missing: they only change what it would have held.
    if (random_chance(2)) {
        tooth.kind = u8(TOOTH_SPARKLING + random_range(0, 3));
        tooth.hold = 85;
    }
    if (random_chance(33) && random_chance(1)) {
        tooth.kind = TOOTH_GEMINI;
        tooth.hold = 150;
    }
    tooth.angle = 0;
    tooth.upper = socket < UPPER_SOCKETS;
}

// The further traits, each moving one bar's limit by LIMIT_STEP up (+1) or down (-1); the
// visit and the town's tooltip arrows both read this table.
struct TraitEffect {
    u8 trait;
    Bar bar;
    i32 direction;
};

constexpr TraitEffect TRAIT_EFFECTS[] = {
    {TRAIT_HEAVY_SLEEPER, BAR_LUCIDITY, +1},
    {TRAIT_DRINKER, BAR_LUCIDITY, +1},
    {TRAIT_LETHARGIC, BAR_LUCIDITY, +1},
    {TRAIT_TUCKERED_OUT, BAR_LUCIDITY, +1},
    {TRAIT_INSOMNIAC, BAR_LUCIDITY, -1},
    {TRAIT_COFFEE_ADDICT, BAR_LUCIDITY, -1},
    {TRAIT_NIGHT_OWL, BAR_LUCIDITY, -1},
    {TRAIT_MASOCHIST, BAR_PAIN, +1},
    {TRAIT_NUMB, BAR_PAIN, +1},
    {TRAIT_TOUGH, BAR_PAIN, +1},
    {TRAIT_SICK, BAR_PAIN, +1},
    {TRAIT_FRAGILE, BAR_PAIN, -1},
    {TRAIT_DOESNT_BRUSH, BAR_PAIN, -1},
    {TRAIT_BRITTLE, BAR_PAIN, -1},
    {TRAIT_BRAVE, BAR_FEAR, +1},
    {TRAIT_HORROR_FAN, BAR_FEAR, +1},
    {TRAIT_WORKS_NIGHTS, BAR_FEAR, +1},
    {TRAIT_COWARDLY, BAR_FEAR, -1},
    {TRAIT_ROMCOM_FAN, BAR_FEAR, -1},
    {TRAIT_SCAREDY_CAT, BAR_FEAR, -1},
};

const TraitEffect* trait_effect(u8 trait) {
    for (const TraitEffect& effect : TRAIT_EFFECTS)
        if (effect.trait == trait) return &effect;
    return nullptr;
}

f64& limit_of(Mouth& mouth, Bar bar) {
    switch (bar) {
    case BAR_LUCIDITY: return mouth.lucidity_limit;
    case BAR_PAIN: return mouth.pain_limit;
    default: return mouth.fear_limit;
    }
}

// Moves the limits for one of the further traits; the specials are handled separately.
void apply_trait(Mouth& mouth, u8 trait) {
    if (const TraitEffect* effect = trait_effect(trait))
        limit_of(mouth, effect->bar) += effect->direction * LIMIT_STEP;
}

// Vampire, ancient and eldritch sleepers replace every limit with their own.
const f64 SPECIAL_LIMITS[3][BAR_COUNT] = {{80, 200, 1000}, {400, 160, 200}, {900, 600, 40}};

void set_limits(Mouth& mouth, f64 lucidity, f64 pain, f64 fear) {
    mouth.lucidity_limit = lucidity;
    mouth.pain_limit = pain;
    mouth.fear_limit = fear;
}

bool has_trait(const House& house, u8 trait) {
    return house.traits[1] == trait || house.traits[2] == trait;
}

} // namespace

i32 trait_limit_change(u8 trait, Bar bar) {
    // The limits a sleeper with this one trait would get, against the limits before traits:
    // the tooltip reads the same rules the visit uses.
    Mouth mouth{};
    set_limits(mouth, BARS[BAR_LUCIDITY].base_limit, BARS[BAR_PAIN].base_limit,
               BARS[BAR_FEAR].base_limit);
    if (is_special_trait(trait)) {
        const f64* l = SPECIAL_LIMITS[trait - TRAIT_VAMPIRE];
        set_limits(mouth, l[0], l[1], l[2]);
    } else {
        apply_trait(mouth, trait);
    }
    const f64 limits[BAR_COUNT] = {mouth.lucidity_limit, mouth.pain_limit, mouth.fear_limit};
    f64 base = BARS[bar].base_limit;
    return limits[bar] > base ? 1 : limits[bar] < base ? -1 : 0;
}

i32 visit_limit_change(const House& house, int index, Bar bar) {
    if (index < 0 || index > 2) return 0;
    u8 trait = house.traits[index];
    // A special sleeper's own limits replace whatever the other trait would have moved.
    bool special_here = false;
    for (int t = 1; t < 3; ++t) special_here = special_here || is_special_trait(house.traits[t]);
    if (special_here && !is_special_trait(trait)) return 0;
    return trait_limit_change(trait, bar);
}

void setup_mouth(House& house) {
    Mouth& mouth = game.mouth;
    mouth = Mouth{};
    mouth.top_lip_sprite = spr(SPR_TOP_LIP);
    mouth.bottom_lip_sprite = spr(SPR_BOTTOM_LIP);
    game.current_house = &house;

    for (int s = 0; s < SOCKET_COUNT; ++s) roll_tooth(mouth.teeth[s], s, house.traits[0]);
    for (int s = 0; s < SOCKET_COUNT; ++s) {
        mouth.teeth[s].root = TOOTH_SOCKETS[s];
        mouth.teeth[s].pos = mouth.teeth[s].root;
    }

    set_limits(mouth, BARS[BAR_LUCIDITY].base_limit, BARS[BAR_PAIN].base_limit,
               BARS[BAR_FEAR].base_limit);
    apply_trait(mouth, house.traits[1]);
    apply_trait(mouth, house.traits[2]);

    // The special occupants replace everything rolled so far.
    if (has_trait(house, TRAIT_VAMPIRE)) {
        set_limits(mouth, SPECIAL_LIMITS[0][0], SPECIAL_LIMITS[0][1], SPECIAL_LIMITS[0][2]);
        for (int s = 0; s < SOCKET_COUNT; ++s) {
            Tooth& t = mouth.teeth[s];
            t.missing = false;
            t.hold = 75;
            t.kind = (s == 0 || s == 5) ? TOOTH_SHARP : TOOTH_SPARKLING;
        }
    }
    if (has_trait(house, TRAIT_ANCIENT)) {
        set_limits(mouth, SPECIAL_LIMITS[1][0], SPECIAL_LIMITS[1][1], SPECIAL_LIMITS[1][2]);
        for (Tooth& t : mouth.teeth) {
            t.missing = false;
            t.kind = TOOTH_WATCHER;
            t.hold = 66;
        }
    }
    if (has_trait(house, TRAIT_ELDRITCH)) {
        set_limits(mouth, SPECIAL_LIMITS[2][0], SPECIAL_LIMITS[2][1], SPECIAL_LIMITS[2][2]);
        for (int s = 0; s < SOCKET_COUNT; ++s) {
            Tooth& t = mouth.teeth[s];
            t.missing = s != 2 && s != 3;
            if (!t.missing) {
                t.kind = TOOTH_KEY;
                t.hold = 100;
            }
        }
    }

    game.tool = TOOL_NONE;
    mouth.top_lip_pos = Vec2f{0, TOP_LIP_CLOSED};
    mouth.bottom_lip_pos = Vec2f{0, BOTTOM_LIP_CLOSED};
    // A missing socket gets its kind's picture too; it is simply never drawn.
    for (Tooth& t : mouth.teeth) t.sprite = spr(TOOTH_KINDS[t.kind].sprite);
}
