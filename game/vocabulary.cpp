// The game's vocabulary tables and the two small lookups over them.
#include "game.h"

#include <algorithm>

using namespace vask;

const char* const SPRITE_NAMES[SPRITE_NAME_COUNT] = {
    "bedroom_light",
    "bedroom",
    "face_outline",
    "gums_mask",
    "gums",
    "title_hand",
    "top_lip_hooked",
    "top_lip",
    "bottom_lip_hooked",
    "bottom_lip",
    "mask_circle",
    "mask_diamond",
    "closed_sign",
    "hands",
    "gore",
    "house_a",
    "house_b",
    "house_c",
    "house_d",
    "house_e",
    "house_eldritch",
    "house_f",
    "house_vampire",
    "house_watcher",
    "tooth_adult",
    "tooth_aged",
    "tooth_baby",
    "tooth_cracked",
    "tooth_crowned",
    "tooth_decayed",
    "tooth_dirty",
    "tooth_gemini",
    "tooth_glass",
    "tooth_gold",
    "tooth_key",
    "tooth_sharp",
    "tooth_silhouette",
    "tooth_silver",
    "tooth_sparkling",
    "tooth_watcher",
    "tooth_wooden",
    "cursor_drill",
    "cursor_dust",
    "cursor_hook",
    "cursor_needle",
    "cursor_pliers",
    "cursor",
    "tools_drill",
    "tools_dust",
    "tools_hook",
    "tools_needle",
    "tools_pliers_locked",
    "tools_pliers",
    "sleeping",
    "guest",
    "frame_fancier_hover",
    "frame_fancier_normal",
    "frame_fancier_selected",
    "frame_fanciest_hover",
    "frame_fanciest_normal",
    "frame_fanciest_selected",
    "frame_simple_hover",
    "frame_simple_normal",
    "frame_simple_selected",
    "icon_fear_white",
    "icon_fear",
    "icon_lucidity_white",
    "icon_lucidity",
    "icon_pain_white",
    "icon_pain",
    "medium_button_hovered",
    "medium_button_normal",
    "medium_button_pressed",
    "medium_frame_black",
    "medium_frame_darkgrey",
    "medium_frame_grey_outlined",
    "medium_frame_grey",
    "medium_outline_grey",
    "small_button_hovered",
    "small_button_normal",
    "small_button_pressed",
    "small_frame_black",
    "small_frame_darkgrey",
    "small_frame_grey",
    "title",
    "fade_dither_in",
    "fade_dither_out",
    "fade_noise_in",
    "fade_noise_out",
    "fade_cross_in",
    "fade_cross_out",
    "fade_diagonal_in",
    "fade_diagonal_out",
    "fade_turn_in",
    "fade_turn_out",
    "fade_horizontal_in",
    "fade_horizontal_out",
    "fade_circular_in",
    "fade_circular_out",
    "ui_back",
    "ui_settings",
    "house_closed",
    "ui_tooth",
    "frame_fear",
    "frame_lucidity",
    "frame_pain",
    "get_star",
    "get_tooth",
    "trait_ancient",
    "trait_eldritch",
    "trait_fear",
    "trait_lucidity",
    "trait_pain",
    "trait_person",
    "trait_vampire",
    "fill_fear",
    "fill_lucidity",
    "fill_pain",
    "house_glow",
    "town_night",
    "gameover",
    "silhouette_cracked",
    "silhouette_dirty",
    "silhouette_decayed",
    "silhouette_wooden",
    "silhouette_adult",
    "silhouette_baby",
    "silhouette_crowned",
    "silhouette_aged",
    "silhouette_sparkling",
    "silhouette_glass",
    "silhouette_silver",
    "silhouette_gold",
    "silhouette_sharp",
    "silhouette_gemini",
    "silhouette_watcher",
    "silhouette_key",
    "tooth_glow_faint",
    "tooth_glow_firm",
    "failure_woken",
    "failure_hurt",
    "failure_frightened",
};

const char* const PARTICLE_NAMES[PARTICLE_NAME_COUNT] = {
    "player_hit", "blood_splatter", "ana_a",      "ana_b",     "blood_speck_b", "ana_c",
    "ana_d",      "blood_speck_a",  "tooth_chip", "glitter_a", "glitter_b",     "glitter_c",
    "glitter_d",  "glitter_e",      "glitter_f",  "glitter_g", "glitter_h",
};

const char* const TRAIT_LABELS[TRAIT_COUNT] = {
    "none",       "child",        "teen",      "adult",         "elder",       "heavy sleeper",
    "drinker",    "lethargic",    "insomniac", "coffee addict", "night owl",   "masochist",
    "numb",       "tough",        "fragile",   "doesn't brush", "brittle",     "brave",
    "horror fan", "works nights", "cowardly",  "romcom fan",    "scaredy cat", "tuckered out",
    "sick",       "vampire",      "ancient",   "eldritch",
};

const char* const TOOTH_LABELS[TOOTH_KIND_COUNT] = {
    "cracked",   "dirty", "decayed", "wooden", "adult", "baby",   "crowned", "aged",
    "sparkling", "glass", "silver",  "gold",   "sharp", "gemini", "watcher", "key",
};

// Two descriptions keep a carriage return between their pieces; the text renderer breaks the
// line there.
const char* const TOOTH_DESCRIPTIONS[TOOTH_KIND_COUNT] = {
    "Fractured and ruined.",
    "Looks filthy for\rour touches.",
    "Rotten to the core.",
    "A poor imitation.",
    "So many in the wild,hardly notable.",
    "Full of naivety and distant dreams.",
    "Crudely repaired by clumsy hands.",
    "Wise but not wisdom.",
    "A delight for our hands. So smooth.\rSo lovely.",
    "What manner of mortal gnaws with such a thing?",
    "Don't the fools know it's iron, not silver, to ward off our embrace?",
    "Ostentatious. Just like their race that covers our lands.",
    "Do not let the others know you have such a dangerous keepsake.",
    "Twinned and tangled, tied tenderly 'twixt.",
    "...",
    "We shouldn't have this.",
};

const SpriteName TOOTH_SPRITES[TOOTH_KIND_COUNT] = {
    SPR_TOOTH_CRACKED,   SPR_TOOTH_DIRTY,  SPR_TOOTH_DECAYED, SPR_TOOTH_WOODEN,
    SPR_TOOTH_ADULT,     SPR_TOOTH_BABY,   SPR_TOOTH_CROWNED, SPR_TOOTH_AGED,
    SPR_TOOTH_SPARKLING, SPR_TOOTH_GLASS,  SPR_TOOTH_SILVER,  SPR_TOOTH_GOLD,
    SPR_TOOTH_SHARP,     SPR_TOOTH_GEMINI, SPR_TOOTH_WATCHER, SPR_TOOTH_KEY,
};

const SpriteName SILHOUETTE_SPRITES[TOOTH_KIND_COUNT] = {
    SPR_SILHOUETTE_CRACKED,   SPR_SILHOUETTE_DIRTY,  SPR_SILHOUETTE_DECAYED, SPR_SILHOUETTE_WOODEN,
    SPR_SILHOUETTE_ADULT,     SPR_SILHOUETTE_BABY,   SPR_SILHOUETTE_CROWNED, SPR_SILHOUETTE_AGED,
    SPR_SILHOUETTE_SPARKLING, SPR_SILHOUETTE_GLASS,  SPR_SILHOUETTE_SILVER,  SPR_SILHOUETTE_GOLD,
    SPR_SILHOUETTE_SHARP,     SPR_SILHOUETTE_GEMINI, SPR_SILHOUETTE_WATCHER, SPR_SILHOUETTE_KEY,
};

const char* const RARITY_WORDS[RARITY_COUNT] = {"Worthless", "Common", "Rare", "Unearthly"};

const char* const RARITY_LABELS[RARITY_COUNT] = {"Worthless tooth", "Common tooth", "Rare tooth",
                                                 "Unearthly tooth"};

const Color RARITY_COLORS[RARITY_COUNT] = {
    {128, 123, 122, 255}, CWHITE, {27, 153, 139, 255}, {144, 82, 188, 255}};

const SpriteName RARITY_TROPHY_FRAMES[RARITY_COUNT] = {
    SPR_FRAME_SIMPLE_NORMAL, SPR_FRAME_SIMPLE_NORMAL, SPR_FRAME_FANCIER_NORMAL,
    SPR_FRAME_FANCIEST_NORMAL};

Rarity rarity_of(u8 kind) {
    return Rarity(kind / 4);
}

const char* rarity_word(u8 kind) {
    return RARITY_WORDS[std::min<int>(rarity_of(kind), RARITY_UNEARTHLY)];
}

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

Sprite* get_trait_icon(Game& g, u8 trait) {
    if (trait >= 1 && trait <= 4) return g.sprites[SPR_TRAIT_PERSON];
    if ((trait >= 5 && trait <= 10) || trait == TRAIT_TUCKERED_OUT)
        return g.sprites[SPR_TRAIT_LUCIDITY];
    if ((trait >= 11 && trait <= 16) || trait == TRAIT_SICK) return g.sprites[SPR_TRAIT_PAIN];
    if (trait >= 17 && trait <= 22) return g.sprites[SPR_TRAIT_FEAR];
    if (trait == TRAIT_VAMPIRE) return g.sprites[SPR_TRAIT_VAMPIRE];
    if (trait == TRAIT_ANCIENT) return g.sprites[SPR_TRAIT_ANCIENT];
    if (trait == TRAIT_ELDRITCH) return g.sprites[SPR_TRAIT_ELDRITCH];
    return nullptr;
}

const AnimationInfo* random_glitter(Game& g) {
    return g.animations[PART_GLITTER_A + random_range(0, 7)];
}
