// The game's fixed vocabulary: traits, tooth kinds and rarities, the three bars, the tools, and
// the names of the sprites and particle animations the scenes draw.
#pragma once

#include "vask_render.h"

using namespace vask;

// The named sprites, in the order start-up creates them (one sprite each from the game's pool):
// X(enumerator, its animation's name in the animation file). The enumeration and SPRITE_NAMES
// are both made from this one list, so a name can never drift from its enumerator.
#define SPRITE_NAME_LIST(X)                                                                        \
    X(SPR_BEDROOM_LIGHT, "bedroom_light")                                                          \
    X(SPR_BEDROOM, "bedroom")                                                                      \
    X(SPR_FACE_OUTLINE, "face_outline")                                                            \
    X(SPR_GUMS_MASK, "gums_mask")                                                                  \
    X(SPR_GUMS, "gums")                                                                            \
    X(SPR_TITLE_HAND, "title_hand")                                                                \
    X(SPR_TOP_LIP_HOOKED, "top_lip_hooked")                                                        \
    X(SPR_TOP_LIP, "top_lip")                                                                      \
    X(SPR_BOTTOM_LIP_HOOKED, "bottom_lip_hooked")                                                  \
    X(SPR_BOTTOM_LIP, "bottom_lip")                                                                \
    X(SPR_MASK_CIRCLE, "mask_circle")                                                              \
    X(SPR_MASK_DIAMOND, "mask_diamond")                                                            \
    X(SPR_CLOSED_SIGN, "closed_sign")                                                              \
    X(SPR_HANDS, "hands")                                                                          \
    X(SPR_GORE, "gore")                                                                            \
    X(SPR_HOUSE_A, "house_a")                                                                      \
    X(SPR_HOUSE_B, "house_b")                                                                      \
    X(SPR_HOUSE_C, "house_c")                                                                      \
    X(SPR_HOUSE_D, "house_d")                                                                      \
    X(SPR_HOUSE_E, "house_e")                                                                      \
    X(SPR_HOUSE_ELDRITCH, "house_eldritch")                                                        \
    X(SPR_HOUSE_F, "house_f")                                                                      \
    X(SPR_HOUSE_VAMPIRE, "house_vampire")                                                          \
    X(SPR_HOUSE_WATCHER, "house_watcher")                                                          \
    X(SPR_TOOTH_ADULT, "tooth_adult")                                                              \
    X(SPR_TOOTH_AGED, "tooth_aged")                                                                \
    X(SPR_TOOTH_BABY, "tooth_baby")                                                                \
    X(SPR_TOOTH_CRACKED, "tooth_cracked")                                                          \
    X(SPR_TOOTH_CROWNED, "tooth_crowned")                                                          \
    X(SPR_TOOTH_DECAYED, "tooth_decayed")                                                          \
    X(SPR_TOOTH_DIRTY, "tooth_dirty")                                                              \
    X(SPR_TOOTH_GEMINI, "tooth_gemini")                                                            \
    X(SPR_TOOTH_GLASS, "tooth_glass")                                                              \
    X(SPR_TOOTH_GOLD, "tooth_gold")                                                                \
    X(SPR_TOOTH_KEY, "tooth_key")                                                                  \
    X(SPR_TOOTH_SHARP, "tooth_sharp")                                                              \
    X(SPR_TOOTH_SILHOUETTE, "tooth_silhouette")                                                    \
    X(SPR_TOOTH_SILVER, "tooth_silver")                                                            \
    X(SPR_TOOTH_SPARKLING, "tooth_sparkling")                                                      \
    X(SPR_TOOTH_WATCHER, "tooth_watcher")                                                          \
    X(SPR_TOOTH_WOODEN, "tooth_wooden")                                                            \
    X(SPR_CURSOR_DRILL, "cursor_drill")                                                            \
    X(SPR_CURSOR_DUST, "cursor_dust")                                                              \
    X(SPR_CURSOR_HOOK, "cursor_hook")                                                              \
    X(SPR_CURSOR_NEEDLE, "cursor_needle")                                                          \
    X(SPR_CURSOR_PLIERS, "cursor_pliers")                                                          \
    X(SPR_CURSOR, "cursor")                                                                        \
    X(SPR_TOOLS_DRILL, "tools_drill")                                                              \
    X(SPR_TOOLS_DUST, "tools_dust")                                                                \
    X(SPR_TOOLS_HOOK, "tools_hook")                                                                \
    X(SPR_TOOLS_NEEDLE, "tools_needle")                                                            \
    X(SPR_TOOLS_PLIERS_LOCKED, "tools_pliers_locked")                                              \
    X(SPR_TOOLS_PLIERS, "tools_pliers")                                                            \
    X(SPR_SLEEPING, "sleeping")                                                                    \
    X(SPR_GUEST, "guest")                                                                          \
    X(SPR_FRAME_FANCIER_HOVER, "frame_fancier_hover")                                              \
    X(SPR_FRAME_FANCIER_NORMAL, "frame_fancier_normal")                                            \
    X(SPR_FRAME_FANCIER_SELECTED, "frame_fancier_selected")                                        \
    X(SPR_FRAME_FANCIEST_HOVER, "frame_fanciest_hover")                                            \
    X(SPR_FRAME_FANCIEST_NORMAL, "frame_fanciest_normal")                                          \
    X(SPR_FRAME_FANCIEST_SELECTED, "frame_fanciest_selected")                                      \
    X(SPR_FRAME_SIMPLE_HOVER, "frame_simple_hover")                                                \
    X(SPR_FRAME_SIMPLE_NORMAL, "frame_simple_normal")                                              \
    X(SPR_FRAME_SIMPLE_SELECTED, "frame_simple_selected")                                          \
    X(SPR_ICON_FEAR_WHITE, "icon_fear_white")                                                      \
    X(SPR_ICON_FEAR, "icon_fear")                                                                  \
    X(SPR_ICON_LUCIDITY_WHITE, "icon_lucidity_white")                                              \
    X(SPR_ICON_LUCIDITY, "icon_lucidity")                                                          \
    X(SPR_ICON_PAIN_WHITE, "icon_pain_white")                                                      \
    X(SPR_ICON_PAIN, "icon_pain")                                                                  \
    X(SPR_MEDIUM_BUTTON_HOVERED, "medium_button_hovered")                                          \
    X(SPR_MEDIUM_BUTTON_NORMAL, "medium_button_normal")                                            \
    X(SPR_MEDIUM_BUTTON_PRESSED, "medium_button_pressed")                                          \
    X(SPR_MEDIUM_FRAME_BLACK, "medium_frame_black")                                                \
    X(SPR_MEDIUM_FRAME_DARKGREY, "medium_frame_darkgrey")                                          \
    X(SPR_MEDIUM_FRAME_GREY_OUTLINED, "medium_frame_grey_outlined")                                \
    X(SPR_MEDIUM_FRAME_GREY, "medium_frame_grey")                                                  \
    X(SPR_MEDIUM_OUTLINE_GREY, "medium_outline_grey")                                              \
    X(SPR_SMALL_BUTTON_HOVERED, "small_button_hovered")                                            \
    X(SPR_SMALL_BUTTON_NORMAL, "small_button_normal")                                              \
    X(SPR_SMALL_BUTTON_PRESSED, "small_button_pressed")                                            \
    X(SPR_SMALL_FRAME_BLACK, "small_frame_black")                                                  \
    X(SPR_SMALL_FRAME_DARKGREY, "small_frame_darkgrey")                                            \
    X(SPR_SMALL_FRAME_GREY, "small_frame_grey")                                                    \
    X(SPR_TITLE, "title")                                                                          \
    X(SPR_FADE_DITHER_IN, "fade_dither_in")                                                        \
    X(SPR_FADE_DITHER_OUT, "fade_dither_out")                                                      \
    X(SPR_FADE_NOISE_IN, "fade_noise_in")                                                          \
    X(SPR_FADE_NOISE_OUT, "fade_noise_out")                                                        \
    X(SPR_FADE_CROSS_IN, "fade_cross_in")                                                          \
    X(SPR_FADE_CROSS_OUT, "fade_cross_out")                                                        \
    X(SPR_FADE_DIAGONAL_IN, "fade_diagonal_in")                                                    \
    X(SPR_FADE_DIAGONAL_OUT, "fade_diagonal_out")                                                  \
    X(SPR_FADE_TURN_IN, "fade_turn_in")                                                            \
    X(SPR_FADE_TURN_OUT, "fade_turn_out")                                                          \
    X(SPR_FADE_HORIZONTAL_IN, "fade_horizontal_in")                                                \
    X(SPR_FADE_HORIZONTAL_OUT, "fade_horizontal_out")                                              \
    X(SPR_FADE_CIRCULAR_IN, "fade_circular_in")                                                    \
    X(SPR_FADE_CIRCULAR_OUT, "fade_circular_out")                                                  \
    X(SPR_UI_BACK, "ui_back")                                                                      \
    X(SPR_UI_SETTINGS, "ui_settings")                                                              \
    X(SPR_HOUSE_CLOSED, "house_closed")                                                            \
    X(SPR_UI_TOOTH, "ui_tooth")                                                                    \
    X(SPR_FRAME_FEAR, "frame_fear")                                                                \
    X(SPR_FRAME_LUCIDITY, "frame_lucidity")                                                        \
    X(SPR_FRAME_PAIN, "frame_pain")                                                                \
    X(SPR_GET_STAR, "get_star")                                                                    \
    X(SPR_GET_TOOTH, "get_tooth")                                                                  \
    X(SPR_TRAIT_ANCIENT, "trait_ancient")                                                          \
    X(SPR_TRAIT_ELDRITCH, "trait_eldritch")                                                        \
    X(SPR_TRAIT_FEAR, "trait_fear")                                                                \
    X(SPR_TRAIT_LUCIDITY, "trait_lucidity")                                                        \
    X(SPR_TRAIT_PAIN, "trait_pain")                                                                \
    X(SPR_TRAIT_PERSON, "trait_person")                                                            \
    X(SPR_TRAIT_VAMPIRE, "trait_vampire")                                                          \
    X(SPR_FILL_FEAR, "fill_fear")                                                                  \
    X(SPR_FILL_LUCIDITY, "fill_lucidity")                                                          \
    X(SPR_FILL_PAIN, "fill_pain")                                                                  \
    X(SPR_HOUSE_GLOW, "house_glow")                                                                \
    X(SPR_TOWN_NIGHT, "town_night")                                                                \
    X(SPR_GAMEOVER, "gameover")                                                                    \
    X(SPR_SILHOUETTE_CRACKED, "silhouette_cracked")                                                \
    X(SPR_SILHOUETTE_DIRTY, "silhouette_dirty")                                                    \
    X(SPR_SILHOUETTE_DECAYED, "silhouette_decayed")                                                \
    X(SPR_SILHOUETTE_WOODEN, "silhouette_wooden")                                                  \
    X(SPR_SILHOUETTE_ADULT, "silhouette_adult")                                                    \
    X(SPR_SILHOUETTE_BABY, "silhouette_baby")                                                      \
    X(SPR_SILHOUETTE_CROWNED, "silhouette_crowned")                                                \
    X(SPR_SILHOUETTE_AGED, "silhouette_aged")                                                      \
    X(SPR_SILHOUETTE_SPARKLING, "silhouette_sparkling")                                            \
    X(SPR_SILHOUETTE_GLASS, "silhouette_glass")                                                    \
    X(SPR_SILHOUETTE_SILVER, "silhouette_silver")                                                  \
    X(SPR_SILHOUETTE_GOLD, "silhouette_gold")                                                      \
    X(SPR_SILHOUETTE_SHARP, "silhouette_sharp")                                                    \
    X(SPR_SILHOUETTE_GEMINI, "silhouette_gemini")                                                  \
    X(SPR_SILHOUETTE_WATCHER, "silhouette_watcher")                                                \
    X(SPR_SILHOUETTE_KEY, "silhouette_key")                                                        \
    X(SPR_TOOTH_GLOW_FAINT, "tooth_glow_faint")                                                    \
    X(SPR_TOOTH_GLOW_FIRM, "tooth_glow_firm")                                                      \
    X(SPR_FAILURE_WOKEN, "failure_woken")                                                          \
    X(SPR_FAILURE_HURT, "failure_hurt")                                                            \
    X(SPR_FAILURE_FRIGHTENED, "failure_frightened")

// The list's expansion ends in a comma the formatter cannot see.
// clang-format off
enum SpriteName : u16 {
// Here X keeps the enumerator and drops the string, the reverse of its use in vocabulary.cpp. The
// macro is undefined right after, so the next list can give X a new meaning.
#define X(name, string) name,
    // Values count up from 0 in list order, and the closing enumerator becomes the number of
    // names. Inserting a sprite in the middle renumbers those after it, so any stored number would
    // then mean another sprite.
    SPRITE_NAME_LIST(X)
#undef X
    SPRITE_NAME_COUNT,
};
// clang-format on

// Particle animations, fetched after the sprites; listed as the sprites are.
#define PARTICLE_NAME_LIST(X)                                                                      \
    X(PART_PLAYER_HIT, "player_hit")                                                               \
    X(PART_BLOOD_SPLATTER, "blood_splatter")                                                       \
    X(PART_ANA_A, "ana_a")                                                                         \
    X(PART_ANA_B, "ana_b")                                                                         \
    X(PART_BLOOD_SPECK_B, "blood_speck_b")                                                         \
    X(PART_ANA_C, "ana_c")                                                                         \
    X(PART_ANA_D, "ana_d")                                                                         \
    X(PART_BLOOD_SPECK_A, "blood_speck_a")                                                         \
    X(PART_TOOTH_CHIP, "tooth_chip")                                                               \
    X(PART_GLITTER_A, "glitter_a")                                                                 \
    X(PART_GLITTER_B, "glitter_b")                                                                 \
    X(PART_GLITTER_C, "glitter_c")                                                                 \
    X(PART_GLITTER_D, "glitter_d")                                                                 \
    X(PART_GLITTER_E, "glitter_e")                                                                 \
    X(PART_GLITTER_F, "glitter_f")                                                                 \
    X(PART_GLITTER_G, "glitter_g")                                                                 \
    X(PART_GLITTER_H, "glitter_h")

// The list's expansion ends in a comma the formatter cannot see.
// clang-format off
enum ParticleName : u8 {
// Same selection as for the sprites, but numbered from 0 again: a ParticleName and a SpriteName
// can share a value, so each may index only its own table.
#define X(name, string) name,
    // Gives 17 names, 0 to 16. The glitter run takes 9 to 16, and random_glitter depends on it
    // staying unbroken and in one block.
    PARTICLE_NAME_LIST(X)
#undef X
    PARTICLE_NAME_COUNT,
};
// clang-format on

extern const char* const SPRITE_NAMES[SPRITE_NAME_COUNT];
// Indexed by ParticleName. It holds names only; random_glitter takes the animations themselves
// from the game's animations array, using the same index.
extern const char* const PARTICLE_NAMES[PARTICLE_NAME_COUNT];

// A house occupant's trait: an age (1..4) and two further traits.
enum Trait : u8 {
    // Has the label "none" but no icon: get_trait_icon returns null for it.
    TRAIT_NONE = 0,
    // First of the four ages. get_trait_icon gives the whole 1..4 run the person icon, so an age
    // added elsewhere would miss it.
    TRAIT_CHILD = 1,
    TRAIT_TEEN = 2,
    TRAIT_ADULT = 3,
    TRAIT_ELDER = 4,
    // Opens the run 5..10, which shares the lucidity icon. It mixes heavy sleepers with
    // insomniacs, so the icon tells which bar the trait concerns and not whether it helps or
    // harms.
    TRAIT_HEAVY_SLEEPER = 5,
    TRAIT_DRINKER = 6,
    TRAIT_LETHARGIC = 7,
    TRAIT_INSOMNIAC = 8,
    TRAIT_COFFEE_ADDICT = 9,
    // Last of the lucidity run. A new trait placed after it would shift the later values and break
    // the ranges tested in get_trait_icon.
    TRAIT_NIGHT_OWL = 10,
    // Opens the run 11..16, which shares the pain icon.
    TRAIT_MASOCHIST = 11,
    TRAIT_NUMB = 12,
    TRAIT_TOUGH = 13,
    TRAIT_FRAGILE = 14,
    TRAIT_DOESNT_BRUSH = 15,
    // Last of the pain run. It and TRAIT_DOESNT_BRUSH before it get the pain icon as well, though
    // their names speak of teeth.
    TRAIT_BRITTLE = 16,
    // Opens the run 17..22, which shares the fear icon.
    TRAIT_BRAVE = 17,
    TRAIT_HORROR_FAN = 18,
    // Sits inside the fear run, so it shows the fear icon and not the lucidity one.
    TRAIT_WORKS_NIGHTS = 19,
    TRAIT_COWARDLY = 20,
    TRAIT_ROMCOM_FAN = 21,
    // Last of the fear run; from here on get_trait_icon tests each trait by name.
    TRAIT_SCAREDY_CAT = 22,
    // Shows the lucidity icon although its value lies far from that run.
    TRAIT_TUCKERED_OUT = 23,
    // Shows the pain icon, again by a test of its own.
    TRAIT_SICK = 24,
    // This trait and the two after it each have an icon of their own.
    TRAIT_VAMPIRE = 25,
    TRAIT_ANCIENT = 26,
    TRAIT_ELDRITCH = 27,
    // Sizes TRAIT_LABELS. A new trait goes just before it with this number raised by one, and
    // needs a label at the same position and a branch in get_trait_icon, which otherwise returns
    // null for it.
    TRAIT_COUNT = 28,
};

// Indexed by Trait, so the index must be below TRAIT_COUNT. The label for TRAIT_DOESNT_BRUSH, for
// example, is "doesn't brush".
extern const char* const TRAIT_LABELS[TRAIT_COUNT];

// Sixteen kinds, four per rarity, the least valuable first.
enum ToothKind : u8 {
    // Kinds 0..3 are worthless, because rarity_of divides by four and drops the remainder. Moving
    // a kind to another block changes its rarity with no other edit.
    TOOTH_CRACKED = 0,
    TOOTH_DIRTY = 1,
    TOOTH_DECAYED = 2,
    // Last of the worthless block: 3 / 4 = 0.
    TOOTH_WOODEN = 3,
    // First of the common block: 4 / 4 = 1.
    TOOTH_ADULT = 4,
    TOOTH_BABY = 5,
    TOOTH_CROWNED = 6,
    // Last of the common block: 7 / 4 is still 1.
    TOOTH_AGED = 7,
    // First of the rare block, 8..11.
    TOOTH_SPARKLING = 8,
    TOOTH_GLASS = 9,
    TOOTH_SILVER = 10,
    TOOTH_GOLD = 11,
    // First of the unearthly block, 12..15.
    TOOTH_SHARP = 12,
    TOOTH_GEMINI = 13,
    TOOTH_WATCHER = 14,
    // The highest kind: 15 / 4 = 3, the last index that fits the rarity tables.
    TOOTH_KEY = 15,
    // Sizes TOOTH_KINDS and bounds the order check over it. It is a count and not a kind: passed
    // to rarity_of it would give 4, which equals RARITY_COUNT.
    TOOTH_KIND_COUNT = 16,
};

// One row of the tooth table. Rarity is not stored here, since rarity_of works it out from the
// kind's number.
struct ToothKindInfo {
    // The static_assert in vocabulary.cpp stops the build when a row sits at the wrong index, for
    // example if the rows for gold (11) and sharp (12) were swapped.
    ToothKind kind;          // its own index: the table is checked against it when compiled
    // Lower case, unlike the capitalised rarity words and labels.
    const char* label;       // "cracked": the message, the collection's tag
    // Has to be looked up and cannot be computed from the kind: the sprite list runs adult, aged,
    // baby, while the kinds run cracked, dirty, decayed. SPR_TOOTH_SILHOUETTE also stands among
    // the tooth sprites and belongs to no kind.
    SpriteName sprite;       // "tooth_" + label
    // Each kind has its own outline sprite, separate from the single SPR_TOOTH_SILHOUETTE.
    SpriteName silhouette;   // an unfound kind's own outline, shown in the collection instead
    // May hold a carriage return as a forced line break, as the dirty and sparkling rows do, so
    // code that measures or prints the text must expect one.
    const char* description; // the collection's text
};
// Indexed by ToothKind.
extern const ToothKindInfo TOOTH_KINDS[TOOTH_KIND_COUNT];

// The underlying type is fixed as u8, so the cast in rarity_of is well defined even for a quotient
// that matches no enumerator. Such a value still must not be used as an index.
enum Rarity : u8 {
    // Kinds 0..3.
    RARITY_WORTHLESS = 0,
    RARITY_COMMON = 1,
    RARITY_RARE = 2,
    // The highest real rarity, and the ceiling rarity_word clamps to.
    RARITY_UNEARTHLY = 3,
    // Sizes the four rarity tables. Raising it alone would leave zero-filled entries at their
    // ends: null words and labels, and sprite 0 as the trophy frame.
    RARITY_COUNT = 4,
};

// Indexed by Rarity.
extern const char* const RARITY_WORDS[RARITY_COUNT];
// The rarity word followed by "tooth", written out in full so that no string has to be built when
// it is shown.
extern const char* const RARITY_LABELS[RARITY_COUNT];
// Index with a Rarity and not with a tooth kind: gold is kind 11, so its colour is at 11 / 4 = 2.
extern const Color RARITY_COLORS[RARITY_COUNT];
// Holds sprite enumerators and not pointers, so an entry still has to be looked up among the
// game's sprites. Indices 0 and 1 give the same frame.
extern const SpriteName RARITY_TROPHY_FRAMES[RARITY_COUNT];

// Takes a plain u8, so a stored kind needs no cast. The kind must be below TOOTH_KIND_COUNT if the
// result is to index a rarity table; unlike rarity_word, this function does not clamp.
Rarity rarity_of(u8 kind);
// The short word of a kind's rarity ("Unearthly", "Rare", "Common", "Worthless").
const char* rarity_word(u8 kind);

// The three bars, always in this order.
enum Bar : u8 {
    // Row 0 of BARS. The values double as row numbers, so a reordered enumeration needs the rows
    // of BARS reordered with it.
    BAR_LUCIDITY = 0,
    BAR_PAIN = 1,
    // The one bar whose lit icon is its ordinary icon, and whose base limit is 50 and not 100.
    BAR_FEAR = 2,
    // Sizes BARS; a bar added without its row would get null texts and a limit of 0.
    BAR_COUNT = 3,
};

// Everything fixed about one bar. The table is const, so a running level or a limit changed by
// traits has to be kept elsewhere.
struct BarInfo {
    // An identifier with the "bar_" prefix, kept apart from the name the player reads.
    const char* tag;  // "bar_lucidity"
    const char* name; // "Lucidity"
    // A full sentence or two in the game's voice, longer than a label, so it needs room to wrap.
    const char* description;
    // Fear uses the same four values as the unearthly rarity. They are separate copies, so
    // changing one leaves the other as it was.
    Color color;
    // 100 for lucidity and pain, 50 for fear. A level of 25 is therefore a quarter of the first
    // two but half of the third, so levels are comparable only as a share of their limit.
    f64 base_limit;                         // limit before traits
    // Four SpriteName values in this order. The rows in BARS are filled by position and all four
    // have one type, so a swapped pair would still compile and show the wrong picture.
    SpriteName frame, fill, icon, lit_icon; // lit_icon == icon when the bar has none
};
// Indexed by Bar: BARS[BAR_PAIN] is the row tagged "bar_pain". Rows carry no index of their own,
// so the order is not checked as it is for TOOTH_KINDS.
extern const BarInfo BARS[BAR_COUNT];

enum Tool : u8 {
    // Zero, so a zero-initialised Tool means an empty hand. It still has a row in TOOLS, which
    // lets the cursor be looked up without a special case.
    TOOL_NONE = 0,
    // First of the real tools. A loop over tools to offer should start here and not at 0, because
    // row 0 has no tag, name or description.
    TOOL_DUST = 1,
    TOOL_HOOK = 2,
    TOOL_NEEDLE = 3,
    TOOL_DRILL = 4,
    // The one tool with a second tool-bar sprite, SPR_TOOLS_PLIERS_LOCKED, which is not part of
    // its row.
    TOOL_PLIERS = 5,
    // Counts the empty row too: six rows for five usable tools.
    TOOL_COUNT = 6,
};

// Fixed data for one tool, shared by the tool bar and the cursor. What a tool does to the sleeper
// is told in its description but not encoded here.
struct ToolInfo {
    // Compare the text and not the pointer: the entry for no tool is an empty string and not null.
    const char* tag; // button tag, "" for none
    SpriteName icon; // tool-bar icon (pliers: the unlocked one)
    // Drawn at the mouse and distinct from the tool-bar icon, except in the row for no tool, where
    // both are SPR_CURSOR.
    SpriteName cursor;
    // Each tool has its own shift. With the needle's {-2, -2}, a mouse at (100, 60) gives (98,
    // 58); the plain cursor's is {0, 0}. Replacing a cursor's artwork may call for a new offset.
    Vec2i cursor_offset;     // added to the mouse position passed to draw_cursor
    // Capitalised for display, so it differs from the tag: "Fae dust" goes with "tool_dust".
    const char* name;        // the slot's tooltip: the tool's name ...
    const char* description; // ... and what it does
};
// Indexed by Tool, by position and without a compile-time check. A new tool needs its row at the
// same place as its enumerator.
extern const ToolInfo TOOLS[TOOL_COUNT];

// A forward declaration is enough because the functions below only take a reference. The full type
// comes from game.h, which vocabulary.cpp includes to reach the sprites and animations.
struct Game;

// The trait's icon, or null for "none".
Sprite* get_trait_icon(Game& game, u8 trait);

// One of the eight glitter animations, chosen by a draw in 0..7.
const AnimationInfo* random_glitter(Game& game);
