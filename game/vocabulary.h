// The game's fixed vocabulary: traits, tooth kinds and rarities, the three bars, the tools, and
// the names of the sprites and particle animations the scenes draw.
#pragma once

#include "vask_render.h"

// The named sprites, in the order start-up creates them (one sprite each from the game's pool).

using namespace vask;
enum SpriteName : u16 {
    SPR_BEDROOM_LIGHT,
    SPR_BEDROOM,
    SPR_FACE_OUTLINE,
    SPR_GUMS_MASK,
    SPR_GUMS,
    SPR_TITLE_HAND,
    SPR_TOP_LIP_HOOKED,
    SPR_TOP_LIP,
    SPR_BOTTOM_LIP_HOOKED,
    SPR_BOTTOM_LIP,
    SPR_MASK_CIRCLE,
    SPR_MASK_DIAMOND,
    SPR_CLOSED_SIGN,
    SPR_HANDS,
    SPR_GORE,
    SPR_HOUSE_A,
    SPR_HOUSE_B,
    SPR_HOUSE_C,
    SPR_HOUSE_D,
    SPR_HOUSE_E,
    SPR_HOUSE_ELDRITCH,
    SPR_HOUSE_F,
    SPR_HOUSE_VAMPIRE,
    SPR_HOUSE_WATCHER,
    SPR_TOOTH_ADULT,
    SPR_TOOTH_AGED,
    SPR_TOOTH_BABY,
    SPR_TOOTH_CRACKED,
    SPR_TOOTH_CROWNED,
    SPR_TOOTH_DECAYED,
    SPR_TOOTH_DIRTY,
    SPR_TOOTH_GEMINI,
    SPR_TOOTH_GLASS,
    SPR_TOOTH_GOLD,
    SPR_TOOTH_KEY,
    SPR_TOOTH_SHARP,
    SPR_TOOTH_SILHOUETTE,
    SPR_TOOTH_SILVER,
    SPR_TOOTH_SPARKLING,
    SPR_TOOTH_WATCHER,
    SPR_TOOTH_WOODEN,
    SPR_CURSOR_DRILL,
    SPR_CURSOR_DUST,
    SPR_CURSOR_HOOK,
    SPR_CURSOR_NEEDLE,
    SPR_CURSOR_PLIERS,
    SPR_CURSOR,
    SPR_TOOLS_DRILL,
    SPR_TOOLS_DUST,
    SPR_TOOLS_HOOK,
    SPR_TOOLS_NEEDLE,
    SPR_TOOLS_PLIERS_LOCKED,
    SPR_TOOLS_PLIERS,
    SPR_SLEEPING,
    SPR_GUEST,
    SPR_FRAME_FANCIER_HOVER,
    SPR_FRAME_FANCIER_NORMAL,
    SPR_FRAME_FANCIER_SELECTED,
    SPR_FRAME_FANCIEST_HOVER,
    SPR_FRAME_FANCIEST_NORMAL,
    SPR_FRAME_FANCIEST_SELECTED,
    SPR_FRAME_SIMPLE_HOVER,
    SPR_FRAME_SIMPLE_NORMAL,
    SPR_FRAME_SIMPLE_SELECTED,
    SPR_ICON_FEAR_WHITE,
    SPR_ICON_FEAR,
    SPR_ICON_LUCIDITY_WHITE,
    SPR_ICON_LUCIDITY,
    SPR_ICON_PAIN_WHITE,
    SPR_ICON_PAIN,
    SPR_MEDIUM_BUTTON_HOVERED,
    SPR_MEDIUM_BUTTON_NORMAL,
    SPR_MEDIUM_BUTTON_PRESSED,
    SPR_MEDIUM_FRAME_BLACK,
    SPR_MEDIUM_FRAME_DARKGREY,
    SPR_MEDIUM_FRAME_GREY_OUTLINED,
    SPR_MEDIUM_FRAME_GREY,
    SPR_MEDIUM_OUTLINE_GREY,
    SPR_SMALL_BUTTON_HOVERED,
    SPR_SMALL_BUTTON_NORMAL,
    SPR_SMALL_BUTTON_PRESSED,
    SPR_SMALL_FRAME_BLACK,
    SPR_SMALL_FRAME_DARKGREY,
    SPR_SMALL_FRAME_GREY,
    SPR_TITLE,
    SPR_FADE_DITHER_IN,
    SPR_FADE_DITHER_OUT,
    SPR_FADE_NOISE_IN,
    SPR_FADE_NOISE_OUT,
    SPR_FADE_CROSS_IN,
    SPR_FADE_CROSS_OUT,
    SPR_FADE_DIAGONAL_IN,
    SPR_FADE_DIAGONAL_OUT,
    SPR_FADE_TURN_IN,
    SPR_FADE_TURN_OUT,
    SPR_FADE_HORIZONTAL_IN,
    SPR_FADE_HORIZONTAL_OUT,
    SPR_FADE_CIRCULAR_IN,
    SPR_FADE_CIRCULAR_OUT,
    SPR_UI_BACK,
    SPR_UI_SETTINGS,
    SPR_HOUSE_CLOSED,
    SPR_UI_TOOTH,
    SPR_FRAME_FEAR,
    SPR_FRAME_LUCIDITY,
    SPR_FRAME_PAIN,
    SPR_GET_STAR,
    SPR_GET_TOOTH,
    SPR_TRAIT_ANCIENT,
    SPR_TRAIT_ELDRITCH,
    SPR_TRAIT_FEAR,
    SPR_TRAIT_LUCIDITY,
    SPR_TRAIT_PAIN,
    SPR_TRAIT_PERSON,
    SPR_TRAIT_VAMPIRE,
    SPR_FILL_FEAR,
    SPR_FILL_LUCIDITY,
    SPR_FILL_PAIN,
    SPR_HOUSE_GLOW,
    SPR_TOWN_NIGHT,
    SPR_GAMEOVER,
    SPR_SILHOUETTE_CRACKED,
    SPR_SILHOUETTE_DIRTY,
    SPR_SILHOUETTE_DECAYED,
    SPR_SILHOUETTE_WOODEN,
    SPR_SILHOUETTE_ADULT,
    SPR_SILHOUETTE_BABY,
    SPR_SILHOUETTE_CROWNED,
    SPR_SILHOUETTE_AGED,
    SPR_SILHOUETTE_SPARKLING,
    SPR_SILHOUETTE_GLASS,
    SPR_SILHOUETTE_SILVER,
    SPR_SILHOUETTE_GOLD,
    SPR_SILHOUETTE_SHARP,
    SPR_SILHOUETTE_GEMINI,
    SPR_SILHOUETTE_WATCHER,
    SPR_SILHOUETTE_KEY,
    SPR_TOOTH_GLOW_FAINT,
    SPR_TOOTH_GLOW_FIRM,
    SPR_FAILURE_WOKEN,
    SPR_FAILURE_HURT,
    SPR_FAILURE_FRIGHTENED,
    SPRITE_NAME_COUNT,
};

// Particle animations, fetched after the sprites.
enum ParticleName : u8 {
    PART_PLAYER_HIT,
    PART_BLOOD_SPLATTER,
    PART_ANA_A,
    PART_ANA_B,
    PART_BLOOD_SPECK_B,
    PART_ANA_C,
    PART_ANA_D,
    PART_BLOOD_SPECK_A,
    PART_TOOTH_CHIP,
    PART_GLITTER_A,
    PART_GLITTER_B,
    PART_GLITTER_C,
    PART_GLITTER_D,
    PART_GLITTER_E,
    PART_GLITTER_F,
    PART_GLITTER_G,
    PART_GLITTER_H,
    PARTICLE_NAME_COUNT,
};

extern const char* const SPRITE_NAMES[SPRITE_NAME_COUNT];
extern const char* const PARTICLE_NAMES[PARTICLE_NAME_COUNT];

// A house occupant's trait: an age (1..4) and two further traits.
enum Trait : u8 {
    TRAIT_NONE = 0,
    TRAIT_CHILD = 1,
    TRAIT_TEEN = 2,
    TRAIT_ADULT = 3,
    TRAIT_ELDER = 4,
    TRAIT_HEAVY_SLEEPER = 5,
    TRAIT_DRINKER = 6,
    TRAIT_LETHARGIC = 7,
    TRAIT_INSOMNIAC = 8,
    TRAIT_COFFEE_ADDICT = 9,
    TRAIT_NIGHT_OWL = 10,
    TRAIT_MASOCHIST = 11,
    TRAIT_NUMB = 12,
    TRAIT_TOUGH = 13,
    TRAIT_FRAGILE = 14,
    TRAIT_DOESNT_BRUSH = 15,
    TRAIT_BRITTLE = 16,
    TRAIT_BRAVE = 17,
    TRAIT_HORROR_FAN = 18,
    TRAIT_WORKS_NIGHTS = 19,
    TRAIT_COWARDLY = 20,
    TRAIT_ROMCOM_FAN = 21,
    TRAIT_SCAREDY_CAT = 22,
    TRAIT_TUCKERED_OUT = 23,
    TRAIT_SICK = 24,
    TRAIT_VAMPIRE = 25,
    TRAIT_ANCIENT = 26,
    TRAIT_ELDRITCH = 27,
    TRAIT_COUNT = 28,
};

extern const char* const TRAIT_LABELS[TRAIT_COUNT];

// Sixteen kinds, four per rarity, the least valuable first.
enum ToothKind : u8 {
    TOOTH_CRACKED = 0,
    TOOTH_DIRTY = 1,
    TOOTH_DECAYED = 2,
    TOOTH_WOODEN = 3,
    TOOTH_ADULT = 4,
    TOOTH_BABY = 5,
    TOOTH_CROWNED = 6,
    TOOTH_AGED = 7,
    TOOTH_SPARKLING = 8,
    TOOTH_GLASS = 9,
    TOOTH_SILVER = 10,
    TOOTH_GOLD = 11,
    TOOTH_SHARP = 12,
    TOOTH_GEMINI = 13,
    TOOTH_WATCHER = 14,
    TOOTH_KEY = 15,
    TOOTH_KIND_COUNT = 16,
};

extern const char* const TOOTH_LABELS[TOOTH_KIND_COUNT];
// An unfound kind's own outline, shown in the collection in place of the tooth.
extern const SpriteName SILHOUETTE_SPRITES[TOOTH_KIND_COUNT];
extern const char* const TOOTH_DESCRIPTIONS[TOOTH_KIND_COUNT];

// The sprite of each kind ("tooth_" + label).
extern const SpriteName TOOTH_SPRITES[TOOTH_KIND_COUNT];

enum Rarity : u8 {
    RARITY_WORTHLESS = 0,
    RARITY_COMMON = 1,
    RARITY_RARE = 2,
    RARITY_UNEARTHLY = 3,
    RARITY_COUNT = 4,
};

// Indexed by Rarity.
extern const char* const RARITY_WORDS[RARITY_COUNT];
extern const char* const RARITY_LABELS[RARITY_COUNT];
extern const Color RARITY_COLORS[RARITY_COUNT];
extern const SpriteName RARITY_TROPHY_FRAMES[RARITY_COUNT];

Rarity rarity_of(u8 kind);
// The short word of a kind's rarity ("Unearthly", "Rare", "Common", "Worthless").
const char* rarity_word(u8 kind);

// The three bars, always in this order.
enum Bar : u8 {
    BAR_LUCIDITY = 0,
    BAR_PAIN = 1,
    BAR_FEAR = 2,
    BAR_COUNT = 3,
};

struct BarInfo {
    const char* tag;  // "bar_lucidity"
    const char* name; // "Lucidity"
    const char* description;
    Color color;
    f64 base_limit;                         // limit before traits
    SpriteName frame, fill, icon, lit_icon; // lit_icon == icon when the bar has none
};
extern const BarInfo BARS[BAR_COUNT];

enum Tool : u8 {
    TOOL_NONE = 0,
    TOOL_DUST = 1,
    TOOL_HOOK = 2,
    TOOL_NEEDLE = 3,
    TOOL_DRILL = 4,
    TOOL_PLIERS = 5,
    TOOL_COUNT = 6,
};

struct ToolInfo {
    const char* tag; // button tag, "" for none
    SpriteName icon; // tool-bar icon (pliers: the unlocked one)
    SpriteName cursor;
    Vec2i cursor_offset;     // added to the mouse position passed to draw_cursor
    const char* name;        // the slot's tooltip: the tool's name ...
    const char* description; // ... and what it does
};
extern const ToolInfo TOOLS[TOOL_COUNT];

struct Game;

// The trait's icon, or null for "none".
Sprite* get_trait_icon(Game& game, u8 trait);

// One of the eight glitter animations, chosen by a draw in 0..7.
const AnimationInfo* random_glitter(Game& game);
