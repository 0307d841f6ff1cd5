// The patient of a visit: twelve teeth rolled from the occupant's age, the bar limits moved by
// the two further traits, and the fixed mouths of the three special occupants.
//
// The order of the rolls is part of the game's balance: every roll is its own draw from the
// shared generator, in the order below, and a later success overwrites what an earlier one set.
#include "game.h"

namespace {

struct Socket {
    f32 x, y;
};

// Upper jaw left to right, then the lower jaw: the resting positions of the teeth.
constexpr Socket SOCKETS[SOCKET_COUNT] = {
    {158, 99},  {190, 97},  {223, 95},  {257, 95},  {290, 97},  {322, 99},
    {158, 172}, {190, 174}, {223, 176}, {257, 176}, {290, 174}, {322, 172},
};

constexpr f64 LIMIT_STEP = 20;

// A tooth's kind and hold as the age decides them. A roll that names no hold keeps the hold an
// earlier roll set.
void roll_by_age(Tooth& tooth, u8 age) {
    switch (age) {
    case TRAIT_CHILD:
        tooth.kind = TOOTH_BABY;
        if (random_chance(25)) tooth.missing = true;
        tooth.hold = 25;
        break;
    case TRAIT_TEEN:
        tooth.kind = TOOTH_ADULT;
        if (random_chance(25)) { // a loose milk tooth
            tooth.kind = TOOTH_BABY;
            tooth.hold = 10;
        }
        if (random_chance(10)) tooth.kind = TOOTH_DIRTY;
        break;
    case TRAIT_ADULT:
        tooth.kind = TOOTH_ADULT;
        if (random_chance(10)) {
            tooth.kind = TOOTH_DECAYED;
            tooth.hold = 10;
        }
        if (random_chance(10)) {
            tooth.kind = TOOTH_DIRTY;
            tooth.hold = 35;
        }
        if (random_chance(3)) {
            tooth.kind = TOOTH_CRACKED;
            tooth.hold = 40;
        }
        if (random_chance(3)) tooth.kind = TOOTH_CROWNED;
        break;
    case TRAIT_ELDER:
        tooth.kind = TOOTH_ADULT;
        if (random_chance(50)) {
            tooth.kind = TOOTH_AGED;
            tooth.hold = 40;
        }
        if (random_chance(25)) {
            tooth.kind = TOOTH_DECAYED;
            tooth.hold = 10;
        }
        if (random_chance(5)) {
            tooth.kind = TOOTH_WOODEN;
            tooth.hold = 80;
        }
        if (random_chance(5)) tooth.kind = TOOTH_CRACKED;
        if (random_chance(3)) tooth.kind = TOOTH_CROWNED;
        if (random_chance(25)) tooth.missing = true;
        break;
    default: break;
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
    tooth.upper = socket < 6;
}

// Moves the limits for one of the further traits; the specials are handled separately.
void apply_trait(Mouth& mouth, u8 trait) {
    switch (trait) {
    case TRAIT_HEAVY_SLEEPER:
    case TRAIT_DRINKER:
    case TRAIT_LETHARGIC:
    case TRAIT_TUCKERED_OUT: mouth.lucidity_limit += LIMIT_STEP; break;
    case TRAIT_INSOMNIAC:
    case TRAIT_COFFEE_ADDICT:
    case TRAIT_NIGHT_OWL: mouth.lucidity_limit -= LIMIT_STEP; break;
    case TRAIT_MASOCHIST:
    case TRAIT_NUMB:
    case TRAIT_TOUGH:
    case TRAIT_SICK: mouth.pain_limit += LIMIT_STEP; break;
    case TRAIT_FRAGILE:
    case TRAIT_DOESNT_BRUSH:
    case TRAIT_BRITTLE: mouth.pain_limit -= LIMIT_STEP; break;
    case TRAIT_BRAVE:
    case TRAIT_HORROR_FAN:
    case TRAIT_WORKS_NIGHTS: mouth.fear_limit += LIMIT_STEP; break;
    case TRAIT_COWARDLY:
    case TRAIT_ROMCOM_FAN:
    case TRAIT_SCAREDY_CAT: mouth.fear_limit -= LIMIT_STEP; break;
    default: break;
    }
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
    if (trait == TRAIT_VAMPIRE || trait == TRAIT_ANCIENT || trait == TRAIT_ELDRITCH) {
        const f64* l = SPECIAL_LIMITS[trait - TRAIT_VAMPIRE];
        set_limits(mouth, l[0], l[1], l[2]);
    } else {
        apply_trait(mouth, trait);
    }
    const f64 limits[BAR_COUNT] = {mouth.lucidity_limit, mouth.pain_limit, mouth.fear_limit};
    f64 base = BARS[bar].base_limit;
    return limits[bar] > base ? 1 : limits[bar] < base ? -1 : 0;
}

void setup_mouth(House& house) {
    Mouth& mouth = game.mouth;
    mouth = Mouth{};
    mouth.top_lip_sprite = spr(SPR_TOP_LIP);
    mouth.bottom_lip_sprite = spr(SPR_BOTTOM_LIP);
    game.current_house = &house;

    for (int s = 0; s < SOCKET_COUNT; ++s) roll_tooth(mouth.teeth[s], s, house.traits[0]);
    for (int s = 0; s < SOCKET_COUNT; ++s) {
        mouth.teeth[s].root = Vec2f{SOCKETS[s].x, SOCKETS[s].y};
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
    mouth.top_lip_pos = Vec2f{0, 0};
    mouth.bottom_lip_pos = Vec2f{0, 144};
    // A missing socket gets its kind's picture too; it is simply never drawn.
    for (Tooth& t : mouth.teeth) t.sprite = spr(TOOTH_SPRITES[t.kind]);
}
