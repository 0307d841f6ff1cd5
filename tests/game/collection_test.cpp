// The collection: the percentage text, the title by number of kinds, the sixteen tiles, the
// tooltip of a found kind and the way back to the town.
#include "case_table.h"
#include "game_support.h"

#include <vector>

using namespace vask;

namespace {

using case_table::operator<<;

TEST(CompletionText, AllSeventeenCounts) {
    const char* const expected[TOOTH_KIND_COUNT + 1] = {
        "0.0%",   "6.25%", "12.5%",  "18.75%", "25.0%",  "31.25%", "37.5%",  "43.75%", "50.0%",
        "56.25%", "62.5%", "68.75%", "75.0%",  "81.25%", "87.5%",  "93.75%", "100.0%"};
    for (int kinds = 0; kinds <= TOOTH_KIND_COUNT; ++kinds)
        EXPECT_EQ(completion_text(kinds), expected[kinds]) << kinds << " kinds";
}

// ---------------------------------------------------------------------------------------------
// In-process helpers
// ---------------------------------------------------------------------------------------------

// Every text the renderer is asked to draw from now on, with the font and colour it was given.
struct RenderedText {
    std::string text;
    TTF_Font* font;
    SDL_Color color;
};
std::vector<RenderedText> rendered;
decltype(sdl.TTF_RenderUTF8_Solid_Wrapped) real_render_text = nullptr;

SDL_Surface* record_text(TTF_Font* font, const char* text, SDL_Color color, Uint32 wrap) {
    rendered.push_back({text, font, color});
    return real_render_text(font, text, color, wrap);
}

struct TextRecorder {
    TextRecorder() {
        rendered.clear();
        real_render_text = sdl.TTF_RenderUTF8_Solid_Wrapped;
        sdl.TTF_RenderUTF8_Solid_Wrapped = record_text;
        // Only texts missing from the cache reach the renderer.
        clear_text_cache(game.render);
    }
    ~TextRecorder() { sdl.TTF_RenderUTF8_Solid_Wrapped = real_render_text; }
    // The text as drawn in a given font (a text may also have been measured in another one).
    const RenderedText* find(std::string_view text, TTF_Font* font) const {
        for (const RenderedText& r : rendered)
            if (r.text == text && r.font == font) return &r;
        return nullptr;
    }
};

void set_collection(std::initializer_list<std::pair<int, i64>> counts) {
    for (i64& count : game.collected) count = 0;
    game.kinds_collected = 0;
    for (auto [kind, count] : counts) {
        game.collected[kind] = count;
        if (count > 0) ++game.kinds_collected;
    }
}

void enter_collection() {
    bring_up_game_for_tests();
    script.left = false;
    script.mouse = {470, 262};
    reset_scroll("scroll_collection");
    enter_scene(SCENE_COLLECTION);
    ASSERT_TRUE(run_until_idle_in(SCENE_COLLECTION));
    step();
}

// Tags of the last layout in drawing order, the page's own and the back button left out.
std::vector<std::string> tile_tags() {
    std::vector<std::string> tags;
    for (i32 i = 0; i < LAYN.interactive_count; ++i) {
        std::string_view tag = LAYN.interactive_cache[i].tag.view();
        if (tag != "scroll_collection" && tag != "go_back_to_town") tags.emplace_back(tag);
    }
    return tags;
}

const InteractiveRecord* record_of(std::string_view tag) {
    for (i32 i = 0; i < LAYN.interactive_count; ++i)
        if (LAYN.interactive_cache[i].tag == tag) return &LAYN.interactive_cache[i];
    return nullptr;
}

// Turns the wheel down over the page, far enough to show its last row.
void scroll_to_bottom() {
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -40;
    SDL_PushEvent(&wheel);
    step(); // the wheel moves the offset
    step(); // the page is laid out at it
}

// Rests the mouse on a tagged element: onto it, then one pixel within it, as a hand does.
void rest_on(std::string_view tag) {
    const InteractiveRecord* r = record_of(tag);
    ASSERT_NE(r, nullptr) << tag;
    Vec2i at{r->x + r->width / 2, r->y + r->height / 2};
    script.mouse = at;
    step();
    script.mouse = {at.x + 1, at.y};
    step();
}

// ---------------------------------------------------------------------------------------------
// The page
// ---------------------------------------------------------------------------------------------

struct TitleCase {
    const char* name;
    int kinds;
    const char* title;
};

class CollectionTitle : public testing::TestWithParam<TitleCase> {};

TEST_P(CollectionTitle, FollowsTheNumberOfKinds) {
    const TitleCase& c = GetParam();
    bring_up_game_for_tests();
    for (i64& count : game.collected) count = 0;
    for (int kind = 0; kind < c.kinds; ++kind) game.collected[kind] = 1;
    game.kinds_collected = c.kinds;
    enter_collection();

    TextRecorder recorder;
    step();
    EXPECT_NE(recorder.find(c.title, game.render.fonts[2]), nullptr)
        << "title not drawn in font 2 for " << c.kinds << " kinds";
    EXPECT_NE(recorder.find(completion_text(c.kinds), game.render.fonts[4]), nullptr)
        << "percentage not drawn in font 4";
}

INSTANTIATE_TEST_SUITE_P(Bands, CollectionTitle,
                         testing::Values(TitleCase{"kinds_0", 0, "...Where are my lovelies?"},
                                         TitleCase{"kinds_1", 1, "My Only Lovely..."},
                                         TitleCase{"kinds_2", 2, "My Few Lovelies"},
                                         TitleCase{"kinds_3", 3, "My Few Lovelies"},
                                         TitleCase{"kinds_4", 4, "My Lovelies"},
                                         TitleCase{"kinds_7", 7, "My Lovelies"},
                                         TitleCase{"kinds_8", 8, "My Darling Lovelies"},
                                         TitleCase{"kinds_14", 14, "My Darling Lovelies"},
                                         TitleCase{"kinds_15", 15, "My Perfect Lovelives"},
                                         TitleCase{"kinds_16", 16, "My Perfect Lovelives"}),
                         case_table::RowName());

TEST(Collection, UnfoundKindsAreSilhouettesWithoutATooltip) {
    bring_up_game_for_tests();
    set_collection({{TOOTH_GLASS, 2}});
    enter_collection();

    std::vector<std::string> tags = tile_tags();
    ASSERT_EQ(tags.size(), size_t(TOOTH_KIND_COUNT));
    for (int kind = 0; kind < TOOTH_KIND_COUNT; ++kind)
        EXPECT_EQ(tags[kind], kind == TOOTH_GLASS ? "glass" : "???_" + std::to_string(kind))
            << "tile " << kind;

    rest_on("???_0");
    ASSERT_EQ(LAYN.interaction, 2) << "the mouse is not resting on the tile";
    ASSERT_EQ(LAYN.active_tag, "???_0");
    EXPECT_FALSE(game.has_hovered_trophy);
    EXPECT_FALSE(LAYN.elements[0].floating) << "a tooltip was drawn for an unfound kind";
}

struct TooltipCase {
    const char* name;
    u8 kind;
    i64 count;
    const char* rarity;
    Color rarity_color;
    const char* collected;
};

class CollectionTooltip : public testing::TestWithParam<TooltipCase> {};

TEST_P(CollectionTooltip, ShowsRarityDescriptionAndCount) {
    const TooltipCase& c = GetParam();
    bring_up_game_for_tests();
    set_collection({{c.kind, c.count}, {TOOTH_ADULT, 1}});
    enter_collection();

    // The two valuable rows lie below the first screen of the page.
    if (c.kind > 7) scroll_to_bottom();
    rest_on(TOOTH_KINDS[c.kind].label);
    ASSERT_TRUE(game.has_hovered_trophy);
    EXPECT_EQ(game.hovered_trophy, c.kind);

    // The tooltip is the frame's last tree: a floating column of three texts.
    const Element& root = LAYN.elements[0];
    ASSERT_TRUE(root.floating);
    EXPECT_EQ(root.width, 140);
    EXPECT_LE(root.x + root.width, CANVAS_WIDTH);
    EXPECT_LE(root.y + root.height, CANVAS_HEIGHT);
    ASSERT_EQ(root.children.count, 3);
    const Element* rarity = root.children.first;
    const Element* description = rarity->next_sibling;
    const Element* count = description->next_sibling;
    EXPECT_EQ(rarity->text, c.rarity);
    EXPECT_EQ(rarity->text_color.r, c.rarity_color.r);
    EXPECT_EQ(rarity->text_color.g, c.rarity_color.g);
    EXPECT_EQ(rarity->text_color.b, c.rarity_color.b);
    EXPECT_EQ(rarity->text_color.a, 255) << "the rarity is written opaque";
    EXPECT_EQ(description->text, TOOTH_KINDS[c.kind].description);
    EXPECT_EQ(description->text_color.r, 248);
    EXPECT_EQ(description->text_color.g, 197);
    EXPECT_EQ(description->text_color.b, 58);
    EXPECT_EQ(description->text_color.a, 255) << "the description is written opaque";
    EXPECT_EQ(count->text, c.collected);
    EXPECT_EQ(count->text_color.r, 255);
    EXPECT_EQ(count->text_color.b, 255);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CollectionTooltip,
    testing::Values(
        TooltipCase{
            "wooden", TOOTH_WOODEN, 1, "Worthless tooth", {128, 123, 122, 255}, "Collected 1"},
        TooltipCase{"baby", TOOTH_BABY, 12, "Common tooth", {255, 255, 255, 255}, "Collected 12"},
        TooltipCase{
            "sparkling", TOOTH_SPARKLING, 3, "Rare tooth", {27, 153, 139, 255}, "Collected 3"},
        TooltipCase{"gold", TOOTH_GOLD, 1, "Rare tooth", {27, 153, 139, 255}, "Collected 1"},
        TooltipCase{"key", TOOTH_KEY, 12, "Unearthly tooth", {144, 82, 188, 255}, "Collected 12"}),
    case_table::RowName());

// Scrolled to its end, the page leaves 64 pixels below the last row of tiles, so the row clears
// the back button's corner and reads as the end of the page.
TEST(Collection, TheLastRowEnds64PixelsAboveTheBottomWhenScrolledDown) {
    bring_up_game_for_tests();
    set_collection({{TOOTH_KEY, 1}});
    enter_collection();
    scroll_to_bottom();
    const InteractiveRecord* key = record_of(TOOTH_KINDS[TOOTH_KEY].label); // the last tile
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->y + key->height, CANVAS_HEIGHT - 64);
    i32 lowest = 0;
    for (i32 i = 0; i < LAYN.interactive_count; ++i) {
        const InteractiveRecord& r = LAYN.interactive_cache[i];
        if (r.tag != "scroll_collection" && r.tag != "go_back_to_town")
            lowest = std::max(lowest, r.y + r.height);
    }
    EXPECT_EQ(lowest, CANVAS_HEIGHT - 64) << "the last tile is the lowest";
}

TEST(Collection, BackButtonReturnsToTheSameTown) {
    bring_up_game_for_tests();
    for (House& house : game.houses) house = House{};
    random_seed(77);
    refresh_town();
    House before[HOUSE_COUNT];
    std::copy(std::begin(game.houses), std::end(game.houses), before);
    set_collection({{TOOTH_AGED, 1}});
    enter_collection();

    const InteractiveRecord* back = record_of("go_back_to_town");
    ASSERT_NE(back, nullptr);
    click({back->x + back->width / 2, back->y + back->height / 2});
    EXPECT_EQ(game.state.next_scene, SCENE_TOWN);
    EXPECT_EQ(game.state.style, FADE_NOISE);
    EXPECT_DOUBLE_EQ(game.state.duration, 0.4);
    ASSERT_TRUE(run_until_idle_in(SCENE_TOWN));
    for (int i = 0; i < HOUSE_COUNT; ++i) {
        EXPECT_EQ(game.houses[i].sprite, before[i].sprite) << "slot " << i;
        EXPECT_EQ(game.houses[i].traits[1], before[i].traits[1]) << "slot " << i;
        EXPECT_EQ(game.houses[i].traits[2], before[i].traits[2]) << "slot " << i;
    }
    EXPECT_EQ(game.collected[TOOTH_AGED], 1);
}

// By keys alone: the tiles are walked like buttons, a found kind's tooltip opens beside its
// tile, and Escape goes back to the town.
TEST(CollectionKeys, ArrowsWalkTheTilesAndEscapeGoesBack) {
    enter_collection();
    set_collection({{0, 1}, {1, 2}}); // the first two tiles of the top row
    step();
    auto tap = [](SDL_Scancode key) {
        script.keys[key] = 1;
        step();
        script.keys[key] = 0;
        step();
    };
    tap(SDL_SCANCODE_DOWN); // the element nearest the top-left corner: the back button
    EXPECT_EQ(LAYN.active_tag, "go_back_to_town");
    tap(SDL_SCANCODE_DOWN);
    ASSERT_EQ(LAYN.active_tag, TOOTH_KINDS[0].label);
    EXPECT_TRUE(game.has_hovered_trophy);
    EXPECT_EQ(game.hovered_trophy, 0);
    // The tooltip is the last tree: beside the tile, not at the resting mouse.
    const Element& tip = LAYN.elements[0];
    ASSERT_TRUE(tip.floating);
    const InteractiveRecord* tile = record_of(TOOTH_KINDS[0].label);
    ASSERT_NE(tile, nullptr);
    EXPECT_GE(tip.x, tile->x + tile->width - 1);
    EXPECT_LE(tip.y, tile->y + 20);

    tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(LAYN.active_tag, TOOTH_KINDS[1].label);
    EXPECT_EQ(game.hovered_trophy, 1);
    tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(LAYN.active_tag, "???_2") << "an unfound kind can be focused";
    EXPECT_FALSE(game.has_hovered_trophy) << "but it has no tooltip";
    tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(LAYN.active_tag, "???_3") << "from one unfound tile to the next";
    tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(LAYN.active_tag, "???_7");

    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(game.state.phase, PHASE_FADING_OUT);
    EXPECT_EQ(game.state.next_scene, SCENE_TOWN);
}

} // namespace
