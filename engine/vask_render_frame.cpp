// vask_render_frame: frames that repeat the previous one are not drawn again.
//
// Between begin_frame_calls and end_frame_calls the SDL table's drawing entries (the list
// VASK_SDL2_FRAME_ENTRIES) are taken over: every call that draws or changes what later drawing
// does (targets, clears, colours, blend modes, scales, tints, copies, lines) is written into a
// fixed list instead of reaching SDL, and the questions the drawing asks (the target, the draw
// colour and blend mode, the scale, a texture's tint and blend mode) are answered from what the
// list has set so far. At the end the list is compared with the previous frame's, together with
// the state both started from as SDL had it (target, draw colour and blend mode, scale, and each
// used texture's tint and blend mode); only a different list is handed to SDL, in the same
// order, so a drawn frame is exactly the frame the game would have drawn directly.
//
// A frame that creates or destroys a texture is always drawn: a new texture can reuse an old
// one's address. A full list, or a texture destroyed while calls that may use it are still held,
// hands what is held to SDL at once and lets the rest of the frame through directly.
#include "vask_render.h"

#include <cmath>
#include <cstring>

namespace vask {

namespace {

enum CallKind : u8 {
    CALL_START,         // the state the frame starts from; nothing to replay
    CALL_TEXTURE_START, // a texture's tint and blend mode when the frame first used it
    CALL_TARGET,
    CALL_CLEAR,
    CALL_DRAW_COLOR,
    CALL_DRAW_BLEND,
    CALL_SCALE,
    CALL_TEXTURE_COLOR,
    CALL_TEXTURE_BLEND,
    CALL_COPY,
    CALL_COPY_EX,
    CALL_LINE,
};

enum CallFlag : u8 { HAS_SOURCE = 1, HAS_DESTINATION = 2, HAS_CENTRE = 4 };

// Written in place over zeroed memory, so two lists compare byte for byte, padding included.
struct Call {
    CallKind kind;
    u8 flags;
    u8 color[4];
    i32 mode; // blend mode or flip
    SDL_Texture* texture;
    SDL_Rect source;      // a line's two ends are source.x, .y and .w, .h
    SDL_Rect destination; // the frame's start keeps its scale here as bits
    SDL_Point centre;
    f64 angle;
};

struct TextureState {
    SDL_Texture* texture;
    u8 r, g, b;
    SDL_BlendMode blend;
};

enum RecorderMode : u8 { MODE_IDLE, MODE_HOLDING, MODE_PASSING };

struct Recorder {
    Call lists[2][FRAME_CALL_CAPACITY];
    i32 counts[2];
    i32 current;         // the list this frame fills; the other is the previous frame's
    bool previous_valid; // the previous list is a whole frame that was drawn or matched
    bool must_draw;      // a texture was made or destroyed in this frame
    RecorderMode mode;
    SDL_Renderer* renderer;
    SdlTable taken; // the entries the recorder stands in for, called to draw

    // What SDL will hold once the held calls are drawn.
    SDL_Texture* target;
    u8 draw_color[4];
    SDL_BlendMode draw_blend;
    f32 scale_x, scale_y;
    // SDL draws into a texture at scale 1 and keeps the window's scale aside until the window is
    // the target again.
    f32 window_scale_x, window_scale_y;

    TextureState textures[FRAME_TEXTURE_CAPACITY];
    i32 texture_count;
};

Recorder recorder;

Call* list() {
    return recorder.lists[recorder.current];
}

void replay(const Call& c) {
    const SdlTable& t = recorder.taken;
    SDL_Renderer* r = recorder.renderer;
    const SDL_Rect* source = c.flags & HAS_SOURCE ? &c.source : nullptr;
    const SDL_Rect* destination = c.flags & HAS_DESTINATION ? &c.destination : nullptr;
    switch (c.kind) {
    case CALL_START:
    case CALL_TEXTURE_START: break;
    case CALL_TARGET: t.SDL_SetRenderTarget(r, c.texture); break;
    case CALL_CLEAR: t.SDL_RenderClear(r); break;
    case CALL_DRAW_COLOR:
        t.SDL_SetRenderDrawColor(r, c.color[0], c.color[1], c.color[2], c.color[3]);
        break;
    case CALL_DRAW_BLEND: t.SDL_SetRenderDrawBlendMode(r, SDL_BlendMode(c.mode)); break;
    case CALL_SCALE: {
        f32 x = 0, y = 0;
        std::memcpy(&x, &c.destination.x, sizeof x);
        std::memcpy(&y, &c.destination.y, sizeof y);
        t.SDL_RenderSetScale(r, x, y);
        break;
    }
    case CALL_TEXTURE_COLOR:
        t.SDL_SetTextureColorMod(c.texture, c.color[0], c.color[1], c.color[2]);
        break;
    case CALL_TEXTURE_BLEND: t.SDL_SetTextureBlendMode(c.texture, SDL_BlendMode(c.mode)); break;
    case CALL_COPY: t.SDL_RenderCopy(r, c.texture, source, destination); break;
    case CALL_COPY_EX:
        t.SDL_RenderCopyEx(r, c.texture, source, destination, c.angle,
                           c.flags & HAS_CENTRE ? &c.centre : nullptr, SDL_RendererFlip(c.mode));
        break;
    case CALL_LINE: t.SDL_RenderDrawLine(r, c.source.x, c.source.y, c.source.w, c.source.h); break;
    }
}

// What is held goes to SDL now; the rest of the frame is drawn as it comes.
void pass_through() {
    if (recorder.mode != MODE_HOLDING) return;
    const Call* calls = list();
    for (i32 i = 0; i < recorder.counts[recorder.current]; ++i) replay(calls[i]);
    recorder.mode = MODE_PASSING;
}

// A zeroed slot for the next call, or null when the frame no longer holds its calls.
Call* hold(CallKind kind) {
    if (recorder.mode != MODE_HOLDING) return nullptr;
    i32& count = recorder.counts[recorder.current];
    if (count == FRAME_CALL_CAPACITY) {
        pass_through();
        return nullptr;
    }
    Call* call = &list()[count++];
    std::memset(static_cast<void*>(call), 0, sizeof *call);
    call->kind = kind;
    return call;
}

// The texture's tint and blend mode as this frame has left them so far; the first use notes
// what SDL had, so that a texture changed between two frames makes them differ.
TextureState* state_of(SDL_Texture* texture) {
    for (i32 i = 0; i < recorder.texture_count; ++i)
        if (recorder.textures[i].texture == texture) return &recorder.textures[i];
    if (recorder.texture_count == FRAME_TEXTURE_CAPACITY) {
        pass_through();
        return nullptr;
    }
    TextureState& state = recorder.textures[recorder.texture_count];
    state = TextureState{texture, 255, 255, 255, SDL_BLENDMODE_NONE};
    recorder.taken.SDL_GetTextureColorMod(texture, &state.r, &state.g, &state.b);
    recorder.taken.SDL_GetTextureBlendMode(texture, &state.blend);
    Call* start = hold(CALL_TEXTURE_START);
    if (!start) return nullptr;
    ++recorder.texture_count;
    start->texture = texture;
    start->color[0] = state.r;
    start->color[1] = state.g;
    start->color[2] = state.b;
    start->mode = i32(state.blend);
    return &state;
}

void follow_target(SDL_Texture* texture) {
    if (texture == recorder.target) return;
    if (!recorder.target) {
        recorder.window_scale_x = recorder.scale_x;
        recorder.window_scale_y = recorder.scale_y;
    }
    recorder.scale_x = texture ? 1.0f : recorder.window_scale_x;
    recorder.scale_y = texture ? 1.0f : recorder.window_scale_y;
    recorder.target = texture;
}

bool holding(SDL_Renderer* renderer) {
    if (recorder.mode != MODE_HOLDING) return false;
    if (renderer == recorder.renderer) return true;
    pass_through(); // drawing elsewhere than the frame's renderer is not held
    return false;
}

int held_SDL_SetRenderTarget(SDL_Renderer* renderer, SDL_Texture* texture) {
    if (holding(renderer)) {
        if (Call* call = hold(CALL_TARGET)) {
            call->texture = texture;
            follow_target(texture);
            return 0;
        }
    }
    follow_target(texture);
    return recorder.taken.SDL_SetRenderTarget(renderer, texture);
}

SDL_Texture* held_SDL_GetRenderTarget(SDL_Renderer* renderer) {
    if (holding(renderer)) return recorder.target;
    return recorder.taken.SDL_GetRenderTarget(renderer);
}

int held_SDL_RenderClear(SDL_Renderer* renderer) {
    if (holding(renderer) && hold(CALL_CLEAR)) return 0;
    return recorder.taken.SDL_RenderClear(renderer);
}

int held_SDL_SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    const u8 color[4] = {r, g, b, a};
    std::memcpy(recorder.draw_color, color, sizeof color);
    if (holding(renderer)) {
        if (Call* call = hold(CALL_DRAW_COLOR)) {
            std::memcpy(call->color, color, sizeof color);
            return 0;
        }
    }
    return recorder.taken.SDL_SetRenderDrawColor(renderer, r, g, b, a);
}

int held_SDL_GetRenderDrawColor(SDL_Renderer* renderer, Uint8* r, Uint8* g, Uint8* b, Uint8* a) {
    if (!holding(renderer)) return recorder.taken.SDL_GetRenderDrawColor(renderer, r, g, b, a);
    if (r) *r = recorder.draw_color[0];
    if (g) *g = recorder.draw_color[1];
    if (b) *b = recorder.draw_color[2];
    if (a) *a = recorder.draw_color[3];
    return 0;
}

int held_SDL_SetRenderDrawBlendMode(SDL_Renderer* renderer, SDL_BlendMode mode) {
    recorder.draw_blend = mode;
    if (holding(renderer)) {
        if (Call* call = hold(CALL_DRAW_BLEND)) {
            call->mode = i32(mode);
            return 0;
        }
    }
    return recorder.taken.SDL_SetRenderDrawBlendMode(renderer, mode);
}

int held_SDL_GetRenderDrawBlendMode(SDL_Renderer* renderer, SDL_BlendMode* mode) {
    if (!holding(renderer)) return recorder.taken.SDL_GetRenderDrawBlendMode(renderer, mode);
    if (mode) *mode = recorder.draw_blend;
    return 0;
}

int held_SDL_RenderSetScale(SDL_Renderer* renderer, float x, float y) {
    recorder.scale_x = x;
    recorder.scale_y = y;
    if (holding(renderer)) {
        if (Call* call = hold(CALL_SCALE)) {
            std::memcpy(&call->destination.x, &x, sizeof x);
            std::memcpy(&call->destination.y, &y, sizeof y);
            return 0;
        }
    }
    return recorder.taken.SDL_RenderSetScale(renderer, x, y);
}

void held_SDL_RenderGetScale(SDL_Renderer* renderer, float* x, float* y) {
    if (!holding(renderer)) return recorder.taken.SDL_RenderGetScale(renderer, x, y);
    if (x) *x = recorder.scale_x;
    if (y) *y = recorder.scale_y;
}

int held_SDL_SetTextureColorMod(SDL_Texture* texture, Uint8 r, Uint8 g, Uint8 b) {
    if (recorder.mode == MODE_HOLDING) {
        TextureState* state = state_of(texture);
        Call* call = state ? hold(CALL_TEXTURE_COLOR) : nullptr;
        if (call) {
            state->r = r;
            state->g = g;
            state->b = b;
            call->texture = texture;
            call->color[0] = r;
            call->color[1] = g;
            call->color[2] = b;
            return 0;
        }
    }
    return recorder.taken.SDL_SetTextureColorMod(texture, r, g, b);
}

int held_SDL_GetTextureColorMod(SDL_Texture* texture, Uint8* r, Uint8* g, Uint8* b) {
    if (recorder.mode == MODE_HOLDING) {
        if (const TextureState* state = state_of(texture)) {
            if (r) *r = state->r;
            if (g) *g = state->g;
            if (b) *b = state->b;
            return 0;
        }
    }
    return recorder.taken.SDL_GetTextureColorMod(texture, r, g, b);
}

int held_SDL_SetTextureBlendMode(SDL_Texture* texture, SDL_BlendMode mode) {
    if (recorder.mode == MODE_HOLDING) {
        TextureState* state = state_of(texture);
        Call* call = state ? hold(CALL_TEXTURE_BLEND) : nullptr;
        if (call) {
            state->blend = mode;
            call->texture = texture;
            call->mode = i32(mode);
            return 0;
        }
    }
    return recorder.taken.SDL_SetTextureBlendMode(texture, mode);
}

int held_SDL_GetTextureBlendMode(SDL_Texture* texture, SDL_BlendMode* mode) {
    if (recorder.mode == MODE_HOLDING) {
        if (const TextureState* state = state_of(texture)) {
            if (mode) *mode = state->blend;
            return 0;
        }
    }
    return recorder.taken.SDL_GetTextureBlendMode(texture, mode);
}

Call* hold_copy(CallKind kind, SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                const SDL_Rect* destination) {
    if (!holding(renderer) || !state_of(texture)) return nullptr;
    Call* call = hold(kind);
    if (!call) return nullptr;
    call->texture = texture;
    if (source) {
        call->flags |= HAS_SOURCE;
        call->source = *source;
    }
    if (destination) {
        call->flags |= HAS_DESTINATION;
        call->destination = *destination;
    }
    return call;
}

int held_SDL_RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                        const SDL_Rect* destination) {
    if (hold_copy(CALL_COPY, renderer, texture, source, destination)) return 0;
    return recorder.taken.SDL_RenderCopy(renderer, texture, source, destination);
}

int held_SDL_RenderCopyEx(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                          const SDL_Rect* destination, double angle, const SDL_Point* centre,
                          SDL_RendererFlip flip) {
    if (Call* call = hold_copy(CALL_COPY_EX, renderer, texture, source, destination)) {
        call->angle = angle;
        call->mode = i32(flip);
        if (centre) {
            call->flags |= HAS_CENTRE;
            call->centre = *centre;
        }
        return 0;
    }
    return recorder.taken.SDL_RenderCopyEx(renderer, texture, source, destination, angle, centre,
                                           flip);
}

int held_SDL_RenderDrawLine(SDL_Renderer* renderer, int x1, int y1, int x2, int y2) {
    if (holding(renderer)) {
        if (Call* call = hold(CALL_LINE)) {
            call->source = SDL_Rect{x1, y1, x2, y2};
            return 0;
        }
    }
    return recorder.taken.SDL_RenderDrawLine(renderer, x1, y1, x2, y2);
}

SDL_Texture* held_SDL_CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w,
                                    int h) {
    recorder.must_draw = true;
    return recorder.taken.SDL_CreateTexture(renderer, format, access, w, h);
}

SDL_Texture* held_SDL_CreateTextureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
    recorder.must_draw = true;
    return recorder.taken.SDL_CreateTextureFromSurface(renderer, surface);
}

void held_SDL_DestroyTexture(SDL_Texture* texture) {
    // Held calls may still use it.
    pass_through();
    recorder.must_draw = true;
    recorder.taken.SDL_DestroyTexture(texture);
}

} // namespace

void begin_frame_calls(RenderContext& context) {
    if (recorder.mode != MODE_IDLE || !context.renderer) return;
        // Each drawing entry of the table gives way to its held twin; an entry added to the list
        // without a twin is an undeclared `held_` name here, and one of another shape will not
        // convert.
#define VASK_FRAME_TAKE(name)                                                                      \
    recorder.taken.name = sdl.name;                                                                \
    sdl.name = held_##name;
    VASK_SDL2_FRAME_ENTRIES(VASK_FRAME_TAKE)
#undef VASK_FRAME_TAKE

    context.next_change = INFINITY;
    recorder.renderer = context.renderer;
    recorder.mode = MODE_HOLDING;
    recorder.must_draw = false;
    recorder.counts[recorder.current] = 0;
    recorder.texture_count = 0;
    // The state as SDL has it, whatever changed it since the last frame.
    recorder.target = recorder.taken.SDL_GetRenderTarget(context.renderer);
    u8* c = recorder.draw_color;
    recorder.taken.SDL_GetRenderDrawColor(context.renderer, &c[0], &c[1], &c[2], &c[3]);
    recorder.taken.SDL_GetRenderDrawBlendMode(context.renderer, &recorder.draw_blend);
    recorder.taken.SDL_RenderGetScale(context.renderer, &recorder.scale_x, &recorder.scale_y);
    if (!recorder.target) {
        recorder.window_scale_x = recorder.scale_x;
        recorder.window_scale_y = recorder.scale_y;
    }
    Call* start = hold(CALL_START);
    start->texture = recorder.target;
    std::memcpy(start->color, c, sizeof start->color);
    start->mode = i32(recorder.draw_blend);
    std::memcpy(&start->destination.x, &recorder.scale_x, sizeof recorder.scale_x);
    std::memcpy(&start->destination.y, &recorder.scale_y, sizeof recorder.scale_y);
}

bool end_frame_calls(RenderContext& context) {
    if (recorder.mode == MODE_IDLE) return true;
    bool drawn = true;
    i32 now = recorder.current, before = 1 - now;
    if (recorder.mode == MODE_HOLDING) {
        i32 count = recorder.counts[now];
        bool repeated = recorder.previous_valid && !recorder.must_draw && !context.redraw &&
                        count == recorder.counts[before] &&
                        std::memcmp(recorder.lists[now], recorder.lists[before],
                                    size_t(count) * sizeof(Call)) == 0;
        if (!repeated) pass_through();
        drawn = !repeated;
        recorder.previous_valid = true;
        recorder.current = before;
    } else {
        // Part of the frame went straight to SDL: there is no whole list to compare with.
        recorder.previous_valid = false;
    }
#define VASK_FRAME_GIVE_BACK(name) sdl.name = recorder.taken.name;
    VASK_SDL2_FRAME_ENTRIES(VASK_FRAME_GIVE_BACK)
#undef VASK_FRAME_GIVE_BACK
    recorder.mode = MODE_IDLE;
    context.redraw = false;
    return drawn;
}

void redraw_next_frame(RenderContext& context) {
    context.redraw = true;
}

} // namespace vask
