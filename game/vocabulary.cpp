// The game's vocabulary tables and the two small lookups over them.
#include "game.h"

#include <algorithm>

using namespace vask;

// The macro keeps the string of each pair and drops the enumerator, so the array fills in
// SpriteName order: SPRITE_NAMES[SPR_BEDROOM_LIGHT] is entry 0, "bedroom_light".
const char* const SPRITE_NAMES[SPRITE_NAME_COUNT] = {
#define X(name, string) string,
    SPRITE_NAME_LIST(X)
#undef X
};

// The same expansion over the particle list. PART_GLITTER_A is the tenth pair, so "glitter_a"
// lands at index 9.
const char* const PARTICLE_NAMES[PARTICLE_NAME_COUNT] = {
#define X(name, string) string,
    PARTICLE_NAME_LIST(X)
#undef X
};

// Matched to Trait by position alone, six to a row: the fourth row opens at 18, TRAIT_HORROR_FAN.
// Too many labels would not compile, but a missing one leaves a null pointer at the end, and a
// swapped pair goes unnoticed.
const char* const TRAIT_LABELS[TRAIT_COUNT] = {
    "none",       "child",        "teen",      "adult",         "elder",       "heavy sleeper",
    "drinker",    "lethargic",    "insomniac", "coffee addict", "night owl",   "masochist",
    "numb",       "tough",        "fragile",   "doesn't brush", "brittle",     "brave",
    "horror fan", "works nights", "cowardly",  "romcom fan",    "scaredy cat", "tuckered out",
    "sick",       "vampire",      "ancient",   "eldritch",
};

// Two descriptions keep a carriage return between their pieces; the text renderer breaks the
// line there.
constexpr ToothKindInfo TOOTH_KINDS[TOOTH_KIND_COUNT] = {
    {TOOTH_CRACKED, "cracked", SPR_TOOTH_CRACKED, SPR_SILHOUETTE_CRACKED, "Fractured and ruined."},
    {TOOTH_DIRTY, "dirty", SPR_TOOTH_DIRTY, SPR_SILHOUETTE_DIRTY, "Looks filthy for\rour touches."},
    {TOOTH_DECAYED, "decayed", SPR_TOOTH_DECAYED, SPR_SILHOUETTE_DECAYED, "Rotten to the core."},
    {TOOTH_WOODEN, "wooden", SPR_TOOTH_WOODEN, SPR_SILHOUETTE_WOODEN, "A poor imitation."},
    {TOOTH_ADULT, "adult", SPR_TOOTH_ADULT, SPR_SILHOUETTE_ADULT,
     "So many in the wild,hardly notable."},
    {TOOTH_BABY, "baby", SPR_TOOTH_BABY, SPR_SILHOUETTE_BABY,
     "Full of naivety and distant dreams."},
    {TOOTH_CROWNED, "crowned", SPR_TOOTH_CROWNED, SPR_SILHOUETTE_CROWNED,
     "Crudely repaired by clumsy hands."},
    {TOOTH_AGED, "aged", SPR_TOOTH_AGED, SPR_SILHOUETTE_AGED, "Wise but not wisdom."},
    {TOOTH_SPARKLING, "sparkling", SPR_TOOTH_SPARKLING, SPR_SILHOUETTE_SPARKLING,
     "A delight for our hands. So smooth.\rSo lovely."},
    {TOOTH_GLASS, "glass", SPR_TOOTH_GLASS, SPR_SILHOUETTE_GLASS,
     "What manner of mortal gnaws with such a thing?"},
    {TOOTH_SILVER, "silver", SPR_TOOTH_SILVER, SPR_SILHOUETTE_SILVER,
     "Don't the fools know it's iron, not silver, to ward off our embrace?"},
    {TOOTH_GOLD, "gold", SPR_TOOTH_GOLD, SPR_SILHOUETTE_GOLD,
     "Ostentatious. Just like their race that covers our lands."},
    {TOOTH_SHARP, "sharp", SPR_TOOTH_SHARP, SPR_SILHOUETTE_SHARP,
     "Do not let the others know you have such a dangerous keepsake."},
    {TOOTH_GEMINI, "gemini", SPR_TOOTH_GEMINI, SPR_SILHOUETTE_GEMINI,
     "Twinned and tangled, tied tenderly 'twixt."},
    {TOOTH_WATCHER, "watcher", SPR_TOOTH_WATCHER, SPR_SILHOUETTE_WATCHER, "..."},
    {TOOTH_KEY, "key", SPR_TOOTH_KEY, SPR_SILHOUETTE_KEY, "We shouldn't have this."},
};

// Runs during compilation, which is why TOOTH_KINDS is constexpr while its neighbours are plain
// const. It catches a short table too: an omitted row is zero-filled, so its kind reads 0 and
// fails at any index above 0.
static constexpr bool tooth_kinds_in_order() {
    for (int k = 0; k < TOOTH_KIND_COUNT; ++k)
        if (TOOTH_KINDS[k].kind != k) return false;
    return true;
}
static_assert(tooth_kinds_in_order(), "TOOTH_KINDS must list the kinds in ToothKind order");

// The order must follow Rarity, since rarity_word indexes it with the clamped quotient.
const char* const RARITY_WORDS[RARITY_COUNT] = {"Worthless", "Common", "Rare", "Unearthly"};

const char* const RARITY_LABELS[RARITY_COUNT] = {"Worthless tooth", "Common tooth", "Rare tooth",
                                                 "Unearthly tooth"};

// One colour per Rarity, from worthless to unearthly. The last has the same four values as the
// fear bar's colour.
const Color RARITY_COLORS[RARITY_COUNT] = {
    {128, 123, 122, 255}, CWHITE, {27, 153, 139, 255}, {144, 82, 188, 255}};

// Worthless and common share the simple frame, so four rarities use three frame styles, each in
// its normal state.
const SpriteName RARITY_TROPHY_FRAMES[RARITY_COUNT] = {
    SPR_FRAME_SIMPLE_NORMAL, SPR_FRAME_SIMPLE_NORMAL, SPR_FRAME_FANCIER_NORMAL,
    SPR_FRAME_FANCIEST_NORMAL};

// Integer division works because ToothKind is laid out in blocks of four: gemini is 13, and 13 / 4
// = 3, unearthly. There is no clamp, so a kind of 16 gives 4, one past the end of the rarity
// tables.
Rarity rarity_of(u8 kind) {
    return Rarity(kind / 4);
}

// The clamp keeps the index inside the table for an out-of-range kind: 16 / 4 = 4 becomes 3,
// "Unearthly". No lower bound is needed because kind is unsigned.
const char* rarity_word(u8 kind) {
    return RARITY_WORDS[std::min<int>(rarity_of(kind), RARITY_UNEARTHLY)];
}

// Rows follow the Bar enumeration by position, with no compile-time check. Fear starts with half
// the limit of the others, and its last two fields name the same icon.
const BarInfo BARS[BAR_COUNT] = {
    {"bar_lucidity",
     "Lucidity",
     "How awake a human is. The queen does not allow the waking to see you.",
     {248, 197, 58, 255},
     100,
     SPR_FRAME_LUCIDITY,
     SPR_FILL_LUCIDITY,
     SPR_ICON_LUCIDITY,
     SPR_ICON_LUCIDITY_WHITE},
    {"bar_pain",
     "Pain",
     "How much pain a donor is in. The fragile things may die of shock.",
     {205, 39, 44, 255},
     100,
     SPR_FRAME_PAIN,
     SPR_FILL_PAIN,
     SPR_ICON_PAIN,
     SPR_ICON_PAIN_WHITE},
    {"bar_fear",
     "Fear",
     "How frightened a frail thing is. Sleep does not save them from terrors.",
     {144, 82, 188, 255},
     50,
     SPR_FRAME_FEAR,
     SPR_FILL_FEAR,
     SPR_ICON_FEAR,
     SPR_ICON_FEAR},
};

// Row 0 stands for TOOL_NONE and keeps the other rows at their Tool index; its texts are empty and
// both its sprites are the plain cursor.
const ToolInfo TOOLS[TOOL_COUNT] = {
    {"", SPR_CURSOR, SPR_CURSOR, {0, 0}, "", ""},
    {"tool_dust",
     SPR_TOOLS_DUST,
     SPR_CURSOR_DUST,
     {-8, -8},
     "Fae dust",
     "Hold it over the sleeper. It soothes a waking mind and lowers Lucidity."},
    {"tool_hook",
     SPR_TOOLS_HOOK,
     SPR_CURSOR_HOOK,
     {-2, -8},
     "Hook",
     "Holds a lip open. It stings, unless the gums are numb."},
    {"tool_needle",
     SPR_TOOLS_NEEDLE,
     SPR_CURSOR_NEEDLE,
     {-2, -2},
     "Needle",
     "Numbs the gums. Prick the gums behind an open lip, or a closed lip."},
    {"tool_drill",
     SPR_TOOLS_DRILL,
     SPR_CURSOR_DRILL,
     {-3, -2},
     "Drill",
     "Loosens the tooth beneath it. Without numbness the sleeper feels every turn."},
    {"tool_pliers",
     SPR_TOOLS_PLIERS,
     SPR_CURSOR_PLIERS,
     {-7, -2},
     "Pliers",
     "Grip a tooth and drag it from its socket. A firm one wants the drill first."},
};

// Picks by numeric range, so renumbering Trait changes the icons. The result points to a sprite
// held in g.sprites, not to a new one.
Sprite* get_trait_icon(Game& g, u8 trait) {
    if (trait >= 1 && trait <= 4) return g.sprites[SPR_TRAIT_PERSON];
    // Tuckered out is 23, outside the 5..10 run, so it is tested by name.
    if ((trait >= 5 && trait <= 10) || trait == TRAIT_TUCKERED_OUT)
        return g.sprites[SPR_TRAIT_LUCIDITY];
    // Sick, at 24, joins the 11..16 run in the same way.
    if ((trait >= 11 && trait <= 16) || trait == TRAIT_SICK) return g.sprites[SPR_TRAIT_PAIN];
    if (trait >= 17 && trait <= 22) return g.sprites[SPR_TRAIT_FEAR];
    if (trait == TRAIT_VAMPIRE) return g.sprites[SPR_TRAIT_VAMPIRE];
    if (trait == TRAIT_ANCIENT) return g.sprites[SPR_TRAIT_ANCIENT];
    if (trait == TRAIT_ELDRITCH) return g.sprites[SPR_TRAIT_ELDRITCH];
    // Reached by 0 and by values from 28 up, so callers must be ready for null.
    return nullptr;
}

// Adds the draw to the first glitter enumerator, so the eight must stay consecutive: 9 + 7 = 16 is
// PART_GLITTER_H.
const AnimationInfo* random_glitter(Game& g) {
    return g.animations[PART_GLITTER_A + random_range(0, 7)];
}
