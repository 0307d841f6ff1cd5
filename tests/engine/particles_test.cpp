// The particle pool: placement, drift, frame stepping, removal into the free list and reuse of
// the freed slot, the capacity, and what gets drawn.
//
// The pool lives in the render context and drawing goes through the SDL table, so a recording
// SDL_RenderCopy shows what would be drawn without a renderer.
#include "render_support.h"
#include "vask_render.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace vask;

namespace {

struct Copy {
    Rect src, dst;
};
// Global because SDL_RenderCopy has no user-data argument through which a recorder could be handed
// in. Tests must clear it before each drawing they inspect.
std::vector<Copy> copies;

// Reads both rectangles, so neither may be null, although SDL itself accepts null for a whole
// texture or target. Returning 0 reports success.
int record_copy(SDL_Renderer*, SDL_Texture*, const SDL_Rect* src, const SDL_Rect* dst) {
    copies.push_back({{src->x, src->y, src->w, src->h}, {dst->x, dst->y, dst->w, dst->h}});
    return 0;
}

// The free list stores addresses of slots inside the context, so the context must stay in place;
// holding it through a unique_ptr also keeps a Pool from being copied.
struct Pool {
    std::unique_ptr<RenderContext> context = std::make_unique<RenderContext>();
    Pool() { init_particles(*context); }
    RenderContext& operator*() { return *context; }
};

// A still, single-frame picture that lives until the pool is cleared.
constexpr AnimationInfo STILL =
    TestInfo{.count = 1, .step = 1, .duration = 1.0f, .flags = ANIMATION_LOOPING};
// Three grid frames shown once, 0.2 s in all.
constexpr AnimationInfo THREE_ONCE = TestInfo{.last = 2,
                                              .count = 3,
                                              .step = 1,
                                              .duration = 0.2f,
                                              .flags = ANIMATION_PLAYING | ANIMATION_ANIMATED};

TEST(Particles, PlacedCentredOnTheirPosition) {
    struct Case {
        const char* what;
        AnimationInfo info;
        Vec2f position;
        // Grid frame 65 is column 1, row 1 of a grid 64 frames wide, hence (64, 64). The position
        // is truncated before half the size is taken off: 100 - 32 = 68, and for the odd size 100
        // - 7 = 93 and 50 - 4 = 46. Truncating -10.5 gives -10 and then -42, where rounding down
        // would give -43.
        Rect src, dst;
    } cases[] = {
        {"grid frame",
         TestInfo{.first = 65, .count = 1},
         {100.7f, 50.2f},
         {64, 64, 64, 64},
         {68, 18, 64, 64}},
        {"custom frame, odd size",
         TestInfo{.count = 1, .width = 15, .height = 9, .x = 3, .y = 4},
         {100.7f, 50.2f},
         {3, 4, 15, 9},
         {93, 46, 15, 9}},
        {"negative position truncates toward zero",
         TestInfo{.count = 1},
         {-0.9f, -10.5f},
         {0, 0, 64, 64},
         {-32, -42, 64, 64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pool pool;
        add_particle(*pool, &c.info, c.position, {0, 0});
        const Particle& p = (*pool).particles[0];
        EXPECT_TRUE(p.in_use);
        EXPECT_EQ(p.src, c.src);
        EXPECT_EQ(p.dst, c.dst);
        EXPECT_EQ((*pool).particle_count, 1);
    }
}

TEST(Particles, DriftAtTheirVelocity) {
    Pool pool;
    add_particle(*pool, &STILL, {100.0f, 50.0f}, {0.0f, -30.0f});
    // Uneven steps adding up to 0.5 s show that drift depends on time and not on the number of
    // updates: 50 - 30 * 0.5 = 35.
    for (f64 dt : {0.1, 0.15, 0.25}) update_particles(*pool, dt);
    const Particle& p = (*pool).particles[0];
    EXPECT_NEAR(p.position.y, 35.0f, 1e-4f);
    EXPECT_FLOAT_EQ(p.position.x, 100.0f);
    // The frame follows the centre on every update.
    EXPECT_EQ(p.dst, (Rect{68, i32(p.position.y) - 32, 64, 64}));
    EXPECT_TRUE(p.in_use);
}

TEST(Particles, OneShotShowsEachFrameThenFreesItsSlotForTheNext) {
    Pool pool;
    add_particle(*pool, &STILL, {0, 0}, {0, 0});
    // Takes slot 1, between two particles that stay, so that freeing it leaves a hole in the
    // storage.
    add_particle(*pool, &THREE_ONCE, {200.0f, 100.0f}, {0, 0});
    add_particle(*pool, &STILL, {0, 0}, {0, 0});
    Particle& shot = (*pool).particles[1];
    std::vector<i32> shown{shot.src.x};
    for (int i = 0; i < 2; ++i) {
        // A frame lasts 0.2 / 3, about 0.067 s, so each step of 0.07 moves on by exactly one
        // frame: 0.07 shows the second and 0.14 the third.
        update_particles(*pool, 0.07);
        shown.push_back(shot.src.x);
    }
    EXPECT_EQ(shown, (std::vector<i32>{0, 64, 128}));
    EXPECT_TRUE(shot.in_use);

    // At 0.21 s the 0.2 s are over, so the slot is wiped and freed.
    update_particles(*pool, 0.07);
    EXPECT_FALSE(shot.in_use);
    EXPECT_EQ(shot.src, (Rect{0, 0, 0, 0}));
    EXPECT_EQ(shot.position.x, 0.0f);
    EXPECT_EQ((*pool).particle_count, 2);
    // A freed slot goes to the head of the free list, ahead of slot 3, the first one never used,
    // so the next particle lands in it.
    EXPECT_EQ((*pool).particle_free, &shot);
    EXPECT_EQ(shot.next, &(*pool).particles[3]);

    add_particle(*pool, &STILL, {10, 10}, {0, 0});
    EXPECT_TRUE(shot.in_use);
    EXPECT_EQ((*pool).particle_count, 3);
}

TEST(Particles, CapacityIgnoresTheExtraOneUntilASlotFrees) {
    Pool pool;
    // Slot 100 gets the only particle that can end, which makes it the one slot able to free up
    // later.
    for (int i = 0; i < PARTICLE_CAPACITY; ++i)
        add_particle(*pool, i == 100 ? &THREE_ONCE : &STILL, {f32(i), 0}, {0, 0});
    EXPECT_EQ((*pool).particle_count, PARTICLE_CAPACITY);
    EXPECT_EQ((*pool).particle_free, nullptr);

    add_particle(*pool, &STILL, {-500, -500}, {0, 0});
    EXPECT_EQ((*pool).particle_count, PARTICLE_CAPACITY);
    // The other particles have x from 0 upward, so -500 marks the extra one; finding it nowhere
    // proves that no live particle was overwritten.
    for (const Particle& p : (*pool).particles) EXPECT_NE(p.position.x, -500.0f);

    for (int i = 0; i < 3; ++i) update_particles(*pool, 0.07);
    EXPECT_EQ((*pool).particle_count, PARTICLE_CAPACITY - 1);
    EXPECT_FALSE((*pool).particles[100].in_use);

    add_particle(*pool, &STILL, {-500, -500}, {0, 0});
    EXPECT_EQ((*pool).particle_count, PARTICLE_CAPACITY);
    EXPECT_EQ((*pool).particles[100].position.x, -500.0f);
}

TEST(Particles, NullDescriptionIsIgnored) {
    Pool pool;
    add_particle(*pool, nullptr, {1, 1}, {1, 1});
    EXPECT_EQ((*pool).particle_count, 0);
    // The head of the free list is still slot 0, so no slot was taken and lost.
    EXPECT_EQ((*pool).particle_free, &(*pool).particles[0]);
}

TEST(Particles, DrawnInStorageOrderAndNotAfterClearing) {
    auto saved = sdl.SDL_RenderCopy;
    sdl.SDL_RenderCopy = record_copy;
    Pool pool;
    add_particle(*pool, &STILL, {100.0f, 100.0f}, {0, 0});
    AnimationInfo second = TestInfo{.first = 2, .count = 1};
    add_particle(*pool, &second, {40.0f, 40.0f}, {0, 0});

    copies.clear();
    draw_particles(*pool);
    ASSERT_EQ(copies.size(), 2u);
    // Slot 0 is drawn before slot 1, so a later slot covers an earlier one. For the second, frame
    // 2 starts at 2 * 64 = 128 and the target at 40 - 32 = 8.
    EXPECT_EQ(copies[0].src, (Rect{0, 0, 64, 64}));
    EXPECT_EQ(copies[0].dst, (Rect{68, 68, 64, 64}));
    EXPECT_EQ(copies[1].src, (Rect{128, 0, 64, 64}));
    EXPECT_EQ(copies[1].dst, (Rect{8, 8, 64, 64}));

    clear_particles(*pool);
    copies.clear();
    draw_particles(*pool);
    update_particles(*pool, 0.5);
    EXPECT_TRUE(copies.empty());
    EXPECT_EQ((*pool).particles[1].src.x, 128); // the old contents are still in storage
    EXPECT_EQ((*pool).particle_count, 0);
    sdl.SDL_RenderCopy = saved;
}

} // namespace
