// The fade overlay: which frame of which animation a transition shows, how it tiles the canvas,
// and that an idle scene state draws nothing. The copies are recorded through the SDL table.
#include "case_table.h"
#include "game.h"

#include <gtest/gtest.h>
#include <vector>

using namespace vask;

namespace {

using case_table::operator<<;

struct Copy {
    SDL_Rect src, dst;
};

std::vector<Copy> copies;

int record_copy(SDL_Renderer*, SDL_Texture*, const SDL_Rect* src, const SDL_Rect* dst) {
    copies.push_back({src ? *src : SDL_Rect{}, dst ? *dst : SDL_Rect{}});
    return 0;
}

// A strip of `count` frames of w x h whose frame 0 sits at (x, y).
AnimationInfo strip(u8 count, u16 w, u16 h, i16 x, i16 y) {
    AnimationInfo info{};
    info.count = count;
    info.last = u16(count - 1);
    info.width = w;
    info.height = h;
    info.x = x;
    info.y = y;
    return info;
}

class Fade : public testing::Test {
  protected:
    void SetUp() override {
        saved = sdl.SDL_RenderCopy;
        sdl.SDL_RenderCopy = record_copy;
        copies.clear();
        render.canvas_width = CANVAS_WIDTH;
        render.canvas_height = CANVAS_HEIGHT;
        state = SceneState{};
        state.render = &render;
    }
    void TearDown() override { sdl.SDL_RenderCopy = saved; }

    // The strip frame a copy took, from its source rectangle.
    static int frame_of(const Copy& copy, const AnimationInfo& info) {
        EXPECT_EQ(copy.src.y, info.y);
        EXPECT_EQ(copy.src.w, info.width);
        EXPECT_EQ(copy.src.h, info.height);
        EXPECT_EQ((copy.src.x - info.x) % info.width, 0);
        return (copy.src.x - info.x) / info.width;
    }

    decltype(sdl.SDL_RenderCopy) saved = nullptr;
    static inline RenderContext render;
    SceneState state;
};

struct FrameCase {
    const char* name;
    FadePhase phase;
    u8 count;
    u16 width;
    f64 timer, duration;
    bool out; // the style's _out animation, else its _in one
    int frame;
};

class FadeFrame : public Fade, public testing::WithParamInterface<FrameCase> {};

TEST_P(FadeFrame, PicksTheFrameOfTheProgress) {
    const FrameCase& c = GetParam();
    AnimationInfo in = strip(c.count, c.width, c.width, 546, 716);
    AnimationInfo out = strip(c.count, c.width, c.width, 962, 732);
    state.fades[2 * FADE_NOISE] = &in;
    state.fades[2 * FADE_NOISE + 1] = &out;
    state.style = FADE_NOISE;
    state.phase = c.phase;
    state.timer = c.timer;
    state.duration = c.duration;

    draw_fade(state);

    ASSERT_FALSE(copies.empty());
    const AnimationInfo& used = c.out ? out : in;
    for (const Copy& copy : copies) {
        ASSERT_EQ(copy.src.y, used.y) << "drawn from the wrong animation";
        ASSERT_EQ(frame_of(copy, used), c.frame);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Progress, FadeFrame,
    testing::Values(
        // o = trunc(w (n - 1) p): frame k shows while p lies in [k / (n - 1), (k + 1) / (n - 1)).
        FrameCase{"entered_start", PHASE_ENTERED, 17, 16, 0.0, 1.0, false, 0},
        FrameCase{"in_half", PHASE_FADING_IN, 17, 16, 0.5, 1.0, false, 8},
        FrameCase{"in_just_below_a_step", PHASE_FADING_IN, 17, 16, 0.3, 1.0, false, 4},
        FrameCase{"out_half", PHASE_FADING_OUT, 17, 16, 0.2, 0.4, true, 8},
        FrameCase{"out_last_moment", PHASE_FADING_OUT, 17, 16, 0.999, 1.0, true, 15},
        FrameCase{"out_wide_frames", PHASE_FADING_OUT, 5, 24, 0.74, 1.0, true, 2},
        FrameCase{"single_frame", PHASE_FADING_OUT, 1, 16, 0.9, 1.0, true, 0},
        FrameCase{"zero_duration", PHASE_FADING_OUT, 17, 16, 0.0, 0.0, true, 0}),
    case_table::RowName());

// Driven by the real scene machine: a fade-out switches scenes before its progress reaches 1 and
// a finished fade-in is idle, so the strip's last frame never shows.
TEST_F(Fade, LastFrameOfEitherHalfIsNeverDrawn) {
    const u8 n = 17;
    AnimationInfo in = strip(n, 16, 16, 546, 716);
    AnimationInfo out = strip(n, 16, 16, 818, 716);
    state.fades[2 * FADE_DITHER] = &in;
    state.fades[2 * FADE_DITHER + 1] = &out;
    state.phase = PHASE_IDLE;
    change_state(state, SCENE_TOWN, FADE_DITHER, 0.4);

    std::vector<int> out_frames, in_frames;
    for (int frame = 0; frame < 200 && state.phase != PHASE_IDLE; ++frame) {
        FadePhase phase = state.phase;
        copies.clear();
        draw_fade(state);
        ASSERT_EQ(copies.size(), 30u * 17u);
        bool is_out = phase == PHASE_FADING_OUT;
        (is_out ? out_frames : in_frames).push_back(frame_of(copies[0], is_out ? out : in));
        update_state(state, 1.0 / 60.0);
    }
    ASSERT_EQ(state.scene, SCENE_TOWN);
    ASSERT_FALSE(out_frames.empty());
    ASSERT_FALSE(in_frames.empty());
    EXPECT_EQ(out_frames.front(), 0);
    EXPECT_EQ(out_frames.back(), n - 2);
    EXPECT_EQ(in_frames.front(), 0);
    EXPECT_EQ(in_frames.back(), n - 2);
    for (size_t i = 1; i < out_frames.size(); ++i) EXPECT_GE(out_frames[i], out_frames[i - 1]);
    for (size_t i = 1; i < in_frames.size(); ++i) EXPECT_GE(in_frames[i], in_frames[i - 1]);

    copies.clear();
    draw_fade(state);
    EXPECT_TRUE(copies.empty()) << "a finished fade-in still drew";
}

struct TileCase {
    const char* name;
    u16 width, height;
    int columns, rows;
};

class FadeTiles : public Fade, public testing::WithParamInterface<TileCase> {};

TEST_P(FadeTiles, CoverTheCanvasColumnByColumn) {
    const TileCase& c = GetParam();
    AnimationInfo info = strip(9, c.width, c.height, 100, 200);
    state.fades[2 * FADE_CROSS] = &info;
    state.style = FADE_CROSS;
    state.phase = PHASE_FADING_IN;
    state.timer = 0.25;
    state.duration = 1.0;

    draw_fade(state);

    ASSERT_EQ(copies.size(), size_t(c.columns * c.rows));
    size_t i = 0;
    for (int column = 0; column < c.columns; ++column) {
        for (int row = 0; row < c.rows; ++row, ++i) {
            SDL_Rect expected{column * c.width, row * c.height, c.width, c.height};
            EXPECT_EQ(copies[i].dst.x, expected.x) << "tile " << i;
            EXPECT_EQ(copies[i].dst.y, expected.y) << "tile " << i;
            EXPECT_EQ(copies[i].dst.w, expected.w);
            EXPECT_EQ(copies[i].dst.h, expected.h);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, FadeTiles,
                         testing::Values(TileCase{"tiles_16x16", 16, 16, 30, 17},
                                         TileCase{"tiles_32x32", 32, 32, 15, 8},
                                         TileCase{"tiles_20x24", 20, 24, 24, 11}),
                         case_table::RowName());

TEST_F(Fade, IdleDrawsNothingWhateverItsTimers) {
    AnimationInfo info = strip(17, 16, 16, 546, 716);
    for (AnimationInfo const*& fade : state.fades) fade = &info;
    state.phase = PHASE_IDLE;
    state.timer = 0.3;
    state.duration = 0.4;
    draw_fade(state);
    EXPECT_TRUE(copies.empty());

    // The same state one phase earlier does draw, so the silence above is the idle rule.
    state.phase = PHASE_FADING_IN;
    draw_fade(state);
    EXPECT_EQ(copies.size(), 30u * 17u);
}

} // namespace
