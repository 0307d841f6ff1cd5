// The screens around the play, run frame by frame: the title's Begin into the town with the
// fade timings, a house through the bedroom into the mouth, the failure texts for each full bar,
// the game-over screen's way back to the title, and the track each way between scenes asks for.
#include "case_table.h"
#include "game_support.h"

#include <functional>
#include <vector>

using namespace vask;

namespace {

using case_table::operator<<;

// The centre of a tagged element of the last layout, or (-1, -1).
Vec2i centre_of(std::string_view tag) {
    for (i32 i = 0; i < LAYN.interactive_count; ++i) {
        const InteractiveRecord& r = LAYN.interactive_cache[i];
        if (r.tag == tag) return {r.x + r.width / 2, r.y + r.height / 2};
    }
    return {-1, -1};
}

// The left button goes down over a point; the state is checked in the frame of the press.
void press(Vec2i at) {
    ASSERT_NE(at.x, -1) << "no such element in the last layout";
    script.left = false;
    script.mouse = at;
    step();
    script.left = true;
    step();
    script.left = false;
}

void enter_idle(Scene scene) {
    bring_up_game_for_tests();
    script.left = false;
    script.mouse = {470, 10};
    enter_scene(scene);
    ASSERT_TRUE(run_until_idle_in(scene));
    step();
}

void reset_run() {
    for (House& house : game.houses) house = House{};
    for (i64& count : game.collected) count = 0;
    game.kinds_collected = 0;
}

struct Moment {
    u8 scene;
    FadePhase phase;
};

std::string describe(const std::vector<Moment>& moments) {
    std::string out;
    for (const Moment& m : moments)
        out += std::to_string(m.scene) + "/" + std::to_string(int(m.phase)) + " ";
    return out;
}

// How many times the font renderer runs to measure a text in the default look: 0 on a cache hit.
int text_renders = 0;
decltype(sdl.TTF_RenderUTF8_Solid_Wrapped) real_render = nullptr;
SDL_Surface* counting_render(TTF_Font* font, const char* text, SDL_Color color, Uint32 wrap) {
    ++text_renders;
    return real_render(font, text, color, wrap);
}

int renders_to_measure(const char* text) {
    real_render = sdl.TTF_RenderUTF8_Solid_Wrapped;
    sdl.TTF_RenderUTF8_Solid_Wrapped = counting_render;
    text_renders = 0;
    set_font(game.render, 1);
    set_font_color(game.render, CWHITE);
    set_font_alignment(game.render, 0);
    get_text_width(game.render, text);
    sdl.TTF_RenderUTF8_Solid_Wrapped = real_render;
    return text_renders;
}

// ---------------------------------------------------------------------------------------------
// Title
// ---------------------------------------------------------------------------------------------

TEST(Title, BeginStartsANewRunAndFadesToTheTown) {
    reset_run();
    enter_idle(SCENE_TITLE);
    Vec2i begin = centre_of("go_to_town");
    ASSERT_NE(begin.x, -1);

    // A text cached by the last run must not survive a new one.
    const char* left_over = "left over from the last run";
    ASSERT_EQ(renders_to_measure(left_over), 1);
    ASSERT_EQ(renders_to_measure(left_over), 0) << "not cached";
    random_state = RANDOM_DEFAULT_STATE;

    const f64 dt = 0.125; // exact in binary, so the fade ends on a known frame
    script.mouse = begin;
    step(dt);
    script.left = true;
    step(dt);
    script.left = false;

    EXPECT_EQ(game.state.scene, SCENE_TITLE);
    EXPECT_EQ(game.state.next_scene, SCENE_TOWN);
    EXPECT_EQ(game.state.phase, PHASE_FADING_OUT);
    EXPECT_EQ(game.state.style, FADE_NOISE);
    EXPECT_DOUBLE_EQ(game.state.duration, 1.0);
    EXPECT_DOUBLE_EQ(game.scene_time, 0.0);
    EXPECT_EQ(game.sound.queued_music.view(), SOUND_PATHS[MUSIC_TOWN]);
    EXPECT_TRUE(contains(game.sound, family_key(TAP_FAMILY[0]).view())) << "no tap";
    EXPECT_EQ(renders_to_measure(left_over), 1) << "the text cache was not cleared";
    // 1.0 s of fade-out, one frame entered, 1.0 s of fade-in.
    std::vector<Moment> seen;
    for (int frame = 0; frame < 17; ++frame) {
        step(dt);
        seen.push_back({game.state.scene, game.state.phase});
    }
    std::vector<Moment> expected;
    for (int i = 0; i < 7; ++i) expected.push_back({SCENE_TITLE, PHASE_FADING_OUT});
    expected.push_back({SCENE_TOWN, PHASE_ENTERED});
    for (int i = 0; i < 8; ++i) expected.push_back({SCENE_TOWN, PHASE_FADING_IN});
    expected.push_back({SCENE_TOWN, PHASE_IDLE});
    ASSERT_EQ(describe(seen), describe(expected));

    // The town the run entered was rolled for it.
    House rolled[HOUSE_COUNT];
    std::copy(std::begin(game.houses), std::end(game.houses), rolled);
    EXPECT_EQ(rolled[1].x, 96);
    EXPECT_GE(rolled[1].traits[0], TRAIT_CHILD);
    EXPECT_LE(rolled[1].traits[0], TRAIT_ELDER);
    // Reseeded from the clock: the town is not the one the old state rolls.
    random_state = RANDOM_DEFAULT_STATE;
    refresh_town();
    int differences = 0;
    for (int i = 0; i < HOUSE_COUNT; ++i)
        for (int t = 0; t < 3; ++t) differences += rolled[i].traits[t] != game.houses[i].traits[t];
    EXPECT_GT(differences, 0) << "the generator was not reseeded";
}

TEST(Title, PressesDuringAFadeDoNothing) {
    enter_idle(SCENE_TITLE);
    Vec2i begin = centre_of("go_to_town");
    ASSERT_NE(begin.x, -1);
    // The title fading in again, as after a game over.
    game.state.phase = PHASE_FADING_IN;
    game.state.timer = 0;
    game.state.duration = 1.0;
    click(begin);
    EXPECT_EQ(game.state.next_scene, SCENE_TITLE);
    EXPECT_NE(game.state.phase, PHASE_FADING_OUT);
    EXPECT_TRUE(game.running);
}

TEST(Title, QuitEndsTheProgramAndSettingsOpensTheMenu) {
    enter_idle(SCENE_TITLE);
    click(centre_of("go_to_quit"));
    EXPECT_FALSE(game.running);
    game.running = true;

    game.settings_return_scene = SCENE_TOWN;
    click(centre_of("go_to_settings"));
    EXPECT_EQ(game.settings_return_scene, SCENE_TITLE);
    EXPECT_EQ(game.state.next_scene, SCENE_SETTINGS);
    EXPECT_EQ(game.state.style, FADE_NOISE);
    EXPECT_DOUBLE_EQ(game.state.duration, 0.4);
}

// ---------------------------------------------------------------------------------------------
// Intro
// ---------------------------------------------------------------------------------------------

TEST(Intro, AHouseLeadsThroughTheBedroomIntoTheMouth) {
    bring_up_game_for_tests();
    ASSERT_TRUE(game.sound.audio_open) << "the dummy audio driver should open the device";
    ASSERT_GT(game.sound.sfx_volume, 0);
    reset_run();
    random_seed(2024);
    refresh_town();
    enter_idle(SCENE_TOWN);

    const f64 dt = 1.0 / 32.0;
    House& house = game.houses[9];
    script.mouse = {house.x, house.y};
    step(dt);
    script.left = true;
    step(dt);
    script.left = false;
    ASSERT_EQ(game.state.next_scene, SCENE_INTRO);
    ASSERT_EQ(game.current_house, &house);

    // Three seconds of fade-out, then the bedroom.
    int frames = 0;
    while (game.state.scene != SCENE_INTRO && frames < 1000) {
        step(dt);
        ++frames;
    }
    ASSERT_EQ(game.state.scene, SCENE_INTRO);
    EXPECT_NEAR(frames * dt, 3.0, 2 * dt);
    EXPECT_EQ(game.state.phase, PHASE_ENTERED);
    EXPECT_DOUBLE_EQ(game.scene_time, dt);

    std::string_view sting = SOUND_PATHS[SOUND_BEDROOM_STING];
    f64 intro_time = dt; // the clock of the bedroom, counted here from its first frame
    f64 sting_at = -1, fade_at = -1, mouth_at = -1;
    while (intro_time < 20.0) {
        step(dt);
        intro_time += dt;
        if (game.state.scene == SCENE_MOUTH) {
            mouth_at = intro_time;
            break;
        }
        if (sting_at < 0 && contains(game.sound, sting)) sting_at = game.scene_time;
        if (sting_at < 0) {
            ASSERT_LT(game.scene_time, 5.0) << "no sting at 5 s";
        }
        if (fade_at < 0 && game.state.phase == PHASE_FADING_OUT) {
            fade_at = game.scene_time;
            EXPECT_EQ(game.state.next_scene, SCENE_MOUTH);
            EXPECT_EQ(game.state.style, FADE_NOISE);
            EXPECT_DOUBLE_EQ(game.state.duration, 3.0);
        }
    }
    EXPECT_GE(sting_at, 5.0);
    EXPECT_LT(sting_at, 5.0 + dt);
    EXPECT_GE(fade_at, 10.0);
    EXPECT_LT(fade_at, 10.0 + dt);
    EXPECT_NEAR(mouth_at, 13.0, 3 * dt);
}

// ---------------------------------------------------------------------------------------------
// Failure
// ---------------------------------------------------------------------------------------------

struct ShownText {
    std::string text;
    Color color;
};

// The texts of the last tree drawn, in declaration order.
void collect_texts(const Element& element, std::vector<ShownText>& out) {
    if (element.kind == KIND_TEXT) out.push_back({element.text, element.text_color});
    for (const Element* child = element.children.first; child; child = child->next_sibling)
        collect_texts(*child, out);
}

std::vector<ShownText> screen_texts() {
    std::vector<ShownText> texts;
    collect_texts(LAYN.elements[0], texts);
    return texts;
}

struct FailureCase {
    const char* name;
    bool lucidity, pain, fear;
    std::vector<ShownText> texts;
};

const Color WHITE{255, 255, 255, 255};
const Color LUCIDITY{248, 197, 58, 255};
const Color PAIN{205, 39, 44, 255};
const Color FEAR{144, 82, 188, 255};

const char* const LUCIDITY_ACCOUNT =
    "The owner awoke to find you staring over them. They will never see again.";
const char* const PAIN_ACCOUNT =
    "The pain was too much for it. You forget how frail these things are.";
const char* const FEAR_ACCOUNT = "Terror squeezed its icy grip too firm. Now the body is cold too.";

class FailureScreen : public testing::TestWithParam<FailureCase> {};

TEST_P(FailureScreen, TellsWhatEachFullBarDid) {
    const FailureCase& c = GetParam();
    bring_up_game_for_tests();
    Mouth& m = game.mouth;
    m.lucidity_limit = 120;
    m.pain_limit = 80;
    m.fear_limit = 50;
    m.lucidity = c.lucidity ? 120 : 119.9;
    m.pain = c.pain ? 80 : 12;
    m.fear = c.fear ? 50 : 49.99;
    enter_idle(SCENE_FAILURE);

    std::vector<ShownText> texts = screen_texts();
    ASSERT_EQ(texts.size(), c.texts.size() + 1);
    for (size_t i = 0; i < c.texts.size(); ++i) {
        EXPECT_EQ(texts[i].text, c.texts[i].text) << "text " << i;
        EXPECT_EQ(texts[i].color.r, c.texts[i].color.r) << "text " << i;
        EXPECT_EQ(texts[i].color.g, c.texts[i].color.g) << "text " << i;
        EXPECT_EQ(texts[i].color.b, c.texts[i].color.b) << "text " << i;
    }
    EXPECT_EQ(texts.back().text, "Back to town");
    // The first child is the picture of what one full bar did to the sleeper (its closed board
    // nailed up in it); when several bars filled at once, the plain closed sign.
    const int full = int(c.lucidity) + int(c.pain) + int(c.fear);
    const SpriteName picture = full > 1     ? SPR_CLOSED_SIGN
                               : c.lucidity ? SPR_FAILURE_WOKEN
                               : c.pain     ? SPR_FAILURE_HURT
                                            : SPR_FAILURE_FRIGHTENED;
    ASSERT_NE(LAYN.elements[0].children.first, nullptr);
    EXPECT_EQ(LAYN.elements[0].children.first->sprite, spr(picture));

    // The texts stay as they were while the screen is shown.
    step_for(0.5);
    EXPECT_EQ(screen_texts().size(), texts.size());
}

INSTANTIATE_TEST_SUITE_P(
    Bars, FailureScreen,
    testing::Values(FailureCase{"lucidity",
                                true,
                                false,
                                false,
                                {{LUCIDITY_ACCOUNT, WHITE},
                                 {"The queen was displeased.", LUCIDITY}}},
                    FailureCase{"pain",
                                false,
                                true,
                                false,
                                {{PAIN_ACCOUNT, WHITE}, {"The town is full of rumor.", PAIN}}},
                    FailureCase{"fear",
                                false,
                                false,
                                true,
                                {{FEAR_ACCOUNT, WHITE}, {"The house stands silent.", FEAR}}},
                    FailureCase{"lucidity_and_pain",
                                true,
                                true,
                                false,
                                {{LUCIDITY_ACCOUNT, WHITE},
                                 {"The queen was displeased.", LUCIDITY},
                                 {PAIN_ACCOUNT, WHITE},
                                 {"The town is full of rumor.", PAIN}}},
                    FailureCase{"pain_and_fear",
                                false,
                                true,
                                true,
                                {{PAIN_ACCOUNT, WHITE},
                                 {"The town is full of rumor.", PAIN},
                                 {FEAR_ACCOUNT, WHITE},
                                 {"The house stands silent.", FEAR}}}),
    case_table::RowName());

TEST(Failure, BackToTownKeepsTheSleepers) {
    bring_up_game_for_tests();
    reset_run();
    random_seed(5);
    refresh_town();
    game.houses[2].closed = true;
    u8 traits_before = game.houses[7].traits[1];
    Sprite* sprite_before = game.houses[7].sprite;
    game.mouth.pain_limit = 10;
    game.mouth.pain = 10;
    enter_idle(SCENE_FAILURE);

    press(centre_of("go_back_to_town"));
    EXPECT_EQ(game.state.next_scene, SCENE_TOWN);
    EXPECT_EQ(game.state.style, FADE_NOISE);
    EXPECT_DOUBLE_EQ(game.state.duration, 0.4);
    EXPECT_EQ(game.sound.queued_music.view(), SOUND_PATHS[MUSIC_TOWN]);
    ASSERT_TRUE(run_until_idle_in(SCENE_TOWN));
    EXPECT_EQ(game.houses[7].traits[1], traits_before);
    EXPECT_EQ(game.houses[7].sprite, sprite_before);
    EXPECT_TRUE(game.houses[2].closed);
}

// ---------------------------------------------------------------------------------------------
// Game over
// ---------------------------------------------------------------------------------------------

TEST(GameOver, BackToMenuLosesTheCollection) {
    bring_up_game_for_tests();
    reset_run();
    game.collected[TOOTH_SILVER] = 4;
    game.collected[TOOTH_CRACKED] = 1;
    game.kinds_collected = 2;
    enter_idle(SCENE_GAMEOVER);

    std::vector<ShownText> texts = screen_texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "The Town is Deserted");
    EXPECT_EQ(texts[1].text, "With no humans willing to live in such a horrific town,\r"
                             "your lovelies are lost. Maybe in another life...");
    EXPECT_EQ(texts[2].text, "Back to menu");
    // The deserted town fills the screen behind the column, which the title heads.
    const Rect drawn = spr(SPR_GAMEOVER)->dst;
    EXPECT_EQ(drawn.x, 0);
    EXPECT_EQ(drawn.y, 0);
    EXPECT_EQ(drawn.w, 480);
    EXPECT_EQ(drawn.h, 272);
    const Element* heading = LAYN.elements[0].children.first;
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->font, 4);

    press(centre_of("go_to_menu"));
    for (int kind = 0; kind < TOOTH_KIND_COUNT; ++kind) EXPECT_EQ(game.collected[kind], 0);
    EXPECT_EQ(game.kinds_collected, 0);
    EXPECT_EQ(game.state.next_scene, SCENE_TITLE);
    EXPECT_EQ(game.state.style, FADE_NOISE);
    EXPECT_DOUBLE_EQ(game.state.duration, 1.0);
    EXPECT_EQ(game.sound.queued_music.view(), SOUND_PATHS[MUSIC_TITLE]);
    EXPECT_TRUE(run_until_idle_in(SCENE_TITLE));
}

// A deserted town ends that game only: after the game-over screen, Begin finds every playable
// house open, a fresh roll and an empty collection, and the town stays playable.
TEST(GameOver, BeginAfterwardsGivesAPlayableTownWithEveryHouseOpen) {
    bring_up_game_for_tests();
    reset_run();
    random_seed(9);
    refresh_town();
    const int playable[] = {1, 2, 3, 4, 6, 7, 8, 9, 10, 13, 14, 15, 16};
    for (int slot : playable) game.houses[slot].closed = true;
    game.collected[TOOTH_GOLD] = 2;
    game.kinds_collected = 1;
    script.left = false;
    script.mouse = {470, 10};
    enter_scene(SCENE_TOWN);
    ASSERT_TRUE(run_until_idle_in(SCENE_GAMEOVER));
    step();

    press(centre_of("go_to_menu"));
    ASSERT_TRUE(run_until_idle_in(SCENE_TITLE));
    step();
    press(centre_of("go_to_town"));
    ASSERT_TRUE(run_until_idle_in(SCENE_TOWN));
    // Well past the 1.3 s in which a deserted town would have faded to the game-over screen.
    step_for(2.0);
    EXPECT_EQ(game.state.scene, SCENE_TOWN);
    EXPECT_EQ(game.state.phase, PHASE_IDLE);
    for (int slot : playable) {
        EXPECT_FALSE(game.houses[slot].closed) << "slot " << slot;
        EXPECT_FALSE(game.houses[slot].unavailable) << "slot " << slot;
    }
    for (int kind = 0; kind < TOOTH_KIND_COUNT; ++kind) EXPECT_EQ(game.collected[kind], 0);
    EXPECT_EQ(game.kinds_collected, 0);

    // And a house can be visited.
    const House& house = game.houses[7];
    press({house.x, house.y});
    EXPECT_EQ(game.state.next_scene, SCENE_INTRO);
    EXPECT_EQ(game.current_house, &house);
}

// Every screen answers the keys alone: arrows move the focus as in the settings menu, Return
// chooses, Escape goes back where there is a way back.
struct KeyCase {
    const char* name;
    Scene scene;
    SDL_Scancode keys[3];
    Scene next; // SCENE_NONE: the screen stays
};

class ScreenKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(ScreenKeys, ArrowsMoveReturnChoosesEscapeGoesBack) {
    const KeyCase& c = GetParam();
    bring_up_game_for_tests();
    reset_run();
    random_seed(4);
    refresh_town();
    game.mouth.fear_limit = 50;
    game.mouth.fear = 50;
    enter_idle(c.scene);
    // A screen with one way on has it chosen already; the others begin without a focus.
    bool one_button = c.scene == SCENE_FAILURE || c.scene == SCENE_GAMEOVER;
    // (The collection's scrolling panel lies under the pointer wherever it rests: hovered, but
    // no focus a key could move from.)
    if (!one_button) {
        ASSERT_TRUE(LAYN.active_tag.empty() || LAYN.active_scrolls) << LAYN.active_tag;
    }
    for (SDL_Scancode key : c.keys) {
        if (key == SDL_SCANCODE_UNKNOWN) continue;
        script.keys[key] = 1;
        step();
        script.keys[key] = 0;
        step();
    }
    if (c.next == SCENE_NONE) {
        EXPECT_EQ(game.state.phase, PHASE_IDLE);
        EXPECT_EQ(game.state.scene, c.scene);
    } else {
        EXPECT_EQ(game.state.phase, PHASE_FADING_OUT);
        EXPECT_EQ(game.state.next_scene, c.next);
    }
    EXPECT_TRUE(game.running);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenKeys,
    testing::Values(
        // The first Down focuses the button nearest the top-left corner: Begin.
        KeyCase{"title_begin", SCENE_TITLE, {SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN}, SCENE_TOWN},
        KeyCase{"title_settings",
                SCENE_TITLE,
                {SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN},
                SCENE_SETTINGS},
        KeyCase{"title_escape_stays", SCENE_TITLE, {SDL_SCANCODE_ESCAPE}, SCENE_NONE},
        KeyCase{"title_return_without_focus", SCENE_TITLE, {SDL_SCANCODE_RETURN}, SCENE_NONE},
        KeyCase{
            "failure_button", SCENE_FAILURE, {SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN}, SCENE_TOWN},
        KeyCase{"failure_escape", SCENE_FAILURE, {SDL_SCANCODE_ESCAPE}, SCENE_TOWN},
        KeyCase{"failure_return_alone", SCENE_FAILURE, {SDL_SCANCODE_RETURN}, SCENE_TOWN},
        KeyCase{"gameover_return_alone", SCENE_GAMEOVER, {SDL_SCANCODE_RETURN}, SCENE_TITLE},
        KeyCase{
            "gameover_button", SCENE_GAMEOVER, {SDL_SCANCODE_UP, SDL_SCANCODE_RETURN}, SCENE_TITLE},
        KeyCase{"collection_escape", SCENE_COLLECTION, {SDL_SCANCODE_ESCAPE}, SCENE_TOWN},
        KeyCase{"town_house",
                SCENE_TOWN,
                {SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN},
                SCENE_INTRO}),
    case_table::RowName());

// Alt+Enter and F11 switch fullscreen on any screen and the file follows at once; the Enter of
// Alt+Enter does not also press the button the keys had lit.
TEST(Shortcuts, AltEnterAndF11ToggleFullscreenAndTheFileFollows) {
    bring_up_game_for_tests();
    reset_run();
    game.settings.rebind_target = nullptr;
    enter_idle(SCENE_TITLE);
    script.keys[SDL_SCANCODE_DOWN] = 1;
    step();
    script.keys[SDL_SCANCODE_DOWN] = 0;
    step();
    ASSERT_EQ(LAYN.active_tag, "go_to_town");
    const i64 before = game.settings.entries[SETTING_FULLSCREEN].value;

    auto push_key = [](SDL_Scancode key, Uint16 mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = key;
        e.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    };
    auto file_says = [](i64 value) {
        std::string text;
        read_whole_file(settings_file_path(), text);
        return text.find("fullscreen " + std::to_string(value) + "\n") != std::string::npos;
    };

    push_key(SDL_SCANCODE_F11, 0);
    step();
    EXPECT_EQ(game.settings.entries[SETTING_FULLSCREEN].value, 1 - before);
    EXPECT_TRUE(file_says(1 - before));

    push_key(SDL_SCANCODE_RETURN, KMOD_LALT);
    script.keys[SDL_SCANCODE_RETURN] = 1;
    step();
    step();
    script.keys[SDL_SCANCODE_RETURN] = 0;
    step();
    step();
    EXPECT_EQ(game.settings.entries[SETTING_FULLSCREEN].value, before);
    EXPECT_TRUE(file_says(before));
    EXPECT_EQ(game.state.phase, PHASE_IDLE) << "the Enter of Alt+Enter pressed Begin";
    EXPECT_EQ(game.state.scene, SCENE_TITLE);

    // A plain Return is no shortcut: it chooses.
    push_key(SDL_SCANCODE_RETURN, 0);
    script.keys[SDL_SCANCODE_RETURN] = 1;
    step();
    script.keys[SDL_SCANCODE_RETURN] = 0;
    EXPECT_EQ(game.settings.entries[SETTING_FULLSCREEN].value, before);
    EXPECT_EQ(game.state.next_scene, SCENE_TOWN);
}

// A thousand presses in one frame (a stuck key, a macro) switch once and write the file once,
// after the frame's input: the last press decides.
TEST(Shortcuts, ManyPressesInOneFrameWriteTheFileOnce) {
    bring_up_game_for_tests();
    reset_run();
    game.settings.rebind_target = nullptr;
    enter_idle(SCENE_TITLE);
    step();
    const i64 before = game.settings.entries[SETTING_FULLSCREEN].value;
    static int renames = 0;
    renames = 0;
    file_write_step_hook = [](FileWriteStep s) { renames += s == FILE_WRITE_RENAMED; };
    struct Round {
        int presses;
        i64 expected;
    };
    for (Round round : {Round{1000, before}, Round{999, 1 - before}}) {
        SCOPED_TRACE(round.presses);
        renames = 0;
        for (int i = 0; i < round.presses; ++i) {
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.keysym.scancode = SDL_SCANCODE_F11;
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        }
        step();
        EXPECT_EQ(renames, 1);
        EXPECT_EQ(game.settings.entries[SETTING_FULLSCREEN].value, round.expected);
        std::string text;
        read_whole_file(settings_file_path(), text);
        EXPECT_NE(text.find("fullscreen " + std::to_string(round.expected) + "\n"),
                  std::string::npos);
        step();
        EXPECT_EQ(renames, 1) << "a frame without presses wrote again";
    }
    file_write_step_hook = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Both end screens
// ---------------------------------------------------------------------------------------------

// A failed visit and a deserted town open on their own sting: the mouth's music fades to
// silence and a tool's loop still held from the mouth stops.
TEST(EndScreens, SilenceTheMouthAndPlayTheirOwnSting) {
    struct Case {
        Scene scene;
        SoundName sting;
    };
    for (Case c :
         {Case{SCENE_FAILURE, SOUND_FAILURE_STING}, Case{SCENE_GAMEOVER, SOUND_GAMEOVER_STING}}) {
        SCOPED_TRACE(testing::Message() << "scene " << int(c.scene));
        bring_up_game_for_tests();
        ASSERT_TRUE(game.sound.audio_open);
        ASSERT_GT(game.sound.sfx_volume, 0);
        ASSERT_GT(game.sound.music_volume, 0);
        reset_run();
        game.mouth.pain_limit = 10;
        game.mouth.pain = 10;
        play_music(game.sound, SOUND_PATHS[MUSIC_MOUTH]);
        ASSERT_NE(game.sound.current_music, nullptr);
        hold_loop(game.sound, SOUND_PATHS[SOUND_PULL]);
        ASSERT_TRUE(contains(game.sound, SOUND_PATHS[SOUND_PULL]));

        enter_idle(c.scene);
        EXPECT_TRUE(contains(game.sound, SOUND_PATHS[c.sting]));
        EXPECT_FALSE(contains(game.sound, SOUND_PATHS[SOUND_PULL]));
        step_for(1.2);
        // The loop's fade is mixed by the audio device in its own time, and a screen that stands
        // still is not drawn again, so its frames can run far faster than the device: give it up
        // to two seconds of wall time to finish.
        for (Uint64 end = SDL_GetTicks64() + 2000;
             game.sound.loop_count > 0 && SDL_GetTicks64() < end;) {
            SDL_Delay(10);
            step();
        }
        EXPECT_EQ(game.sound.current_music, nullptr) << "the mouth's music plays on";
        EXPECT_EQ(game.sound.loop_count, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// The music of each way between scenes
// ---------------------------------------------------------------------------------------------

// The track a scene plays is asked for as the old scene starts to fade, so the old track fades
// out under it; the settings and the collection play on what played before them, and the mouth
// asks for its own once entered.
TEST(SceneMusic, EachWayAsksForTheTrackOfTheSceneItLeadsTo) {
    bring_up_game_for_tests();
    reset_run();
    random_seed(5);
    refresh_town();
    const Vec2i rest{470, 150};
    auto settings_from = [](Scene scene, const char* tag) {
        enter_idle(scene);
        press(centre_of(tag));
        ASSERT_TRUE(run_until_idle_in(SCENE_SETTINGS));
        step();
    };
    auto key_press = [] {
        script.keys[SDL_SCANCODE_ESCAPE] = 1;
        step();
        script.keys[SDL_SCANCODE_ESCAPE] = 0;
    };
    struct Case {
        const char* way;
        std::function<void()> start;
        std::function<void()> leave; // ends in the frame of the press
        const char* track;           // "" when none is asked for
    };
    const Case cases[] = {
        {"Begin", [] { enter_idle(SCENE_TITLE); }, [] { press(centre_of("go_to_town")); },
         SOUND_PATHS[MUSIC_TOWN]},
        {"the title's settings", [] { enter_idle(SCENE_TITLE); },
         [] { press(centre_of("go_to_settings")); }, ""},
        {"back from the title's settings", [&] { settings_from(SCENE_TITLE, "go_to_settings"); },
         key_press, ""},
        {"the town's settings", [] { enter_idle(SCENE_TOWN); },
         [] { press(centre_of("go_to_settings")); }, ""},
        {"back from the town's settings", [&] { settings_from(SCENE_TOWN, "go_to_settings"); },
         key_press, ""},
        {"the collection", [] { enter_idle(SCENE_TOWN); },
         [] { press(centre_of("go_to_collection")); }, ""},
        {"back from the collection", [] { enter_idle(SCENE_COLLECTION); }, key_press, ""},
        {"leaving the town", [] { enter_idle(SCENE_TOWN); },
         [] {
             press(centre_of("go_to_menu"));
             step();
             press(centre_of("leave_go"));
         },
         SOUND_PATHS[MUSIC_TITLE]},
        {"the visit's way back", [&] { visit_plain_adult(3, rest); },
         [] { press(centre_of("go_back_to_town")); }, SOUND_PATHS[MUSIC_TOWN]},
        {"the pause menu's settings",
         [&] {
             visit_plain_adult(3, rest);
             tap_key_with_event(SDL_SCANCODE_ESCAPE);
         },
         [] { press(centre_of("pause_settings")); }, ""},
        {"leaving the visit from its pause menu",
         [&] {
             visit_plain_adult(3, rest);
             tap_key_with_event(SDL_SCANCODE_ESCAPE);
         },
         [] { press(centre_of("pause_leave")); }, SOUND_PATHS[MUSIC_TOWN]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        std::memset(&script, 0, sizeof script);
        if (game.paused) resume_visit();
        c.start();
        game.sound.queued_music = SoundKey{};
        c.leave();
        EXPECT_EQ(game.state.phase, PHASE_FADING_OUT) << "no scene was left";
        EXPECT_EQ(game.sound.queued_music.view(), std::string_view(c.track));
        script.left = false;
        step();
    }
}

} // namespace
