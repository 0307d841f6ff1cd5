// The overlay that hides every change of scene: one frame of the style's fade animation,
// chosen by the transition's progress and repeated as a tile over the canvas.
#include "game.h"

#include <algorithm>
#include <cmath>

using namespace vask;

void draw_fade(SceneState& state) {
    if (state.phase == PHASE_IDLE || !state.render) return;

    // A zero duration has no progress to speak of; showing the first frame keeps it covered.
    f64 progress = state.duration > 0.0 ? state.timer / state.duration : 0.0;

    bool out = state.phase == PHASE_FADING_OUT;
    // "reduce flashing": the flickering noise and dither fades become a plain dissolve through
    // black, as covered at each moment as the tiles would be.
    bool plain = (state.style == FADE_NOISE || state.style == FADE_DITHER) &&
                 game.settings.entries[SETTING_REDUCE_FLASHING].value != 0;
    if (plain) {
        f64 covered = std::clamp(out ? progress : 1.0 - progress, 0.0, 1.0);
        RenderContext& render = *state.render;
        sdl.SDL_SetRenderDrawColor(render.renderer, 0, 0, 0, u8(std::lround(covered * 255)));
        // Line by line: the frame's held calls know lines, and blending is on for them.
        i32 w = i32(render.canvas_width), h = i32(render.canvas_height);
        for (i32 y = 0; y < h; ++y) sdl.SDL_RenderDrawLine(render.renderer, 0, y, w - 1, y);
        sdl.SDL_SetRenderDrawColor(render.renderer, 255, 255, 255, 255);
        return;
    }
    int index = 2 * int(state.style) + (out ? 1 : 0);
    if (index >= FADE_ANIMATION_COUNT) return;
    const AnimationInfo* info = state.fades[index];
    // A description without its own frame size is no strip of frames: nothing to tile.
    if (!info || info->width == 0 || info->height == 0 || info->count == 0) return;

    i32 w = info->width;
    i32 h = info->height;
    i32 frames = info->count;
    i32 offset = i32(std::trunc(f64(w) * f64(frames - 1) * progress));
    SDL_Rect src{info->x + offset - offset % w, info->y, w, h};

    RenderContext& render = *state.render;
    i32 columns = i32(render.canvas_width) / w;
    i32 rows = i32(render.canvas_height) / h;
    // Column by column, each from top to bottom; a strip that is not a whole tile stays open.
    for (i32 c = 0; c < columns; ++c) {
        for (i32 r = 0; r < rows; ++r) {
            SDL_Rect dst{c * w, r * h, w, h};
            sdl.SDL_RenderCopy(render.renderer, render.sheet_main, &src, &dst);
        }
    }
}
