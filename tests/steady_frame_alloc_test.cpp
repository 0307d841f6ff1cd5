// A steady frame of every scene performs no heap allocation once the text cache is warm: the
// program's own allocations are counted through the global operator new.
#include "counting_allocator.h"
#include "game_support.h"

struct SceneCase {
    const char* name;
    Scene scene;
    Vec2i mouse; // where the pointer rests (over a button where that matters)
};

class SteadyFrame : public testing::TestWithParam<SceneCase> {};

TEST_P(SteadyFrame, AllocatesNothing) {
    bring_up_game_for_tests();
    const SceneCase& c = GetParam();
    random_seed(7);
    refresh_town();
    setup_mouth(game.houses[2]);
    game.mouth.top_hooked = game.mouth.bottom_hooked = true;
    game.mouth.fear_limit = game.mouth.pain_limit = game.mouth.lucidity_limit = 1e9;
    enter_scene(c.scene);
    script.mouse = c.mouse;
    script.left = false;
    // Past the fade-in, every text drawn once, every scroll state created.
    for (int i = 0; i < 240; ++i) step();
    ASSERT_EQ(game.state.scene, c.scene);
    long allocations = allocations_during([] {
        for (int i = 0; i < 120; ++i) step();
    });
    EXPECT_EQ(allocations, 0) << "allocations in 120 steady frames of " << c.name;
}

INSTANTIATE_TEST_SUITE_P(Scenes, SteadyFrame,
                         testing::Values(SceneCase{"title", SCENE_TITLE, {60, 140}},
                                         SceneCase{"town", SCENE_TOWN, {96, 60}},
                                         SceneCase{"intro", SCENE_INTRO, {240, 136}},
                                         SceneCase{"mouth", SCENE_MOUTH, {240, 20}},
                                         SceneCase{"failure", SCENE_FAILURE, {240, 200}},
                                         SceneCase{"collection", SCENE_COLLECTION, {120, 120}},
                                         SceneCase{"settings", SCENE_SETTINGS, {240, 80}},
                                         SceneCase{"gameover", SCENE_GAMEOVER, {240, 200}}),
                         [](const auto& info) { return std::string(info.param.name); });
