// What the needle throws where it numbs the gums of an open lip: twenty specks of anaesthetic
// from the point of the needle, falling at 10 to 45 pixels a second and drifting up to 20 a
// second either way, on every injection whatever the draws.
#include "game_support.h"

namespace {

constexpr f64 DT = 1.0 / 60.0;

TEST(Needle, EachInjectionThrowsTwentySpecksFallingInsideTheirSpeeds) {
    bring_up_game_for_tests();
    std::memset(&script, 0, sizeof script);
    enter_fixed_scene(SCENE_MOUTH, {470, 150});
    ASSERT_TRUE(run_until_idle_in(SCENE_MOUTH));
    tap_key_with_event(SDL_SCANCODE_3);
    ASSERT_EQ(game.tool, TOOL_NEEDLE);
    struct Gums {
        const char* what;
        Vec2i at;
    };
    const Gums gums[] = {{"upper gums", {240, 60}}, {"lower gums", {240, 200}}};
    f32 slowest = 1e9f, fastest = -1e9f, widest = 0;
    for (const Gums& g : gums) {
        for (u64 shot = 0; shot < 40; ++shot) {
            SCOPED_TRACE(testing::Message() << g.what << ", injection " << shot);
            random_state =
                RandomState{0x9E3779B97F4A7C15ull * (shot + 3), 0xD1B54A32D192ED03ull ^ shot};
            script.mouse = g.at;
            script.left = false;
            step(DT);
            clear_particles(game.render);
            const f64 numbness = game.mouth.numbness;
            script.left = true;
            step(DT);
            script.left = false;
            ASSERT_GT(game.mouth.numbness, numbness) << "the gums took the dose";
            int specks = 0;
            for (const Particle& p : game.render.particles) {
                if (!p.in_use) continue;
                ++specks;
                EXPECT_GE(p.velocity.y, 10.0f);
                EXPECT_LT(p.velocity.y, 45.0f);
                EXPECT_GE(p.velocity.x, -20.0f);
                EXPECT_LT(p.velocity.x, 20.0f);
                // Thrown from the needle's point, a frame's drift away at most.
                EXPECT_LE(std::abs(p.position.x - f32(g.at.x)), 1.0f);
                EXPECT_LE(std::abs(p.position.y - f32(g.at.y)), 1.0f);
                slowest = std::min(slowest, p.velocity.y);
                fastest = std::max(fastest, p.velocity.y);
                widest = std::max(widest, std::abs(p.velocity.x));
            }
            EXPECT_EQ(specks, 20);
            game.mouth.numbness = 0;
        }
    }
    // The draws reach across the whole of each range.
    EXPECT_LT(slowest, 12.0f);
    EXPECT_GT(fastest, 43.0f);
    EXPECT_GT(widest, 18.0f);
}

} // namespace
