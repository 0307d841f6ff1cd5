// vask_render_frame: frames that repeat the previous one are not drawn again.
//
// Between begin_frame_calls and end_frame_calls the SDL table's drawing entries are taken over:
// every call that draws or changes what later drawing does (targets, clears, colours, blend
// modes, scales, tints, copies, lines) is written into a fixed list instead of reaching SDL, and
// the few questions the drawing asks (the target, the draw colour, a tint) are answered from
// what the list has set so far. At the end the list is compared with the previous frame's,
// together with the state both started from; only a different list is handed to SDL, in the
// same order, so a drawn frame is exactly the frame the game would have drawn directly.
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
    CALL_TEXTURE_START, // a texture's tint when the frame first used it; nothing to replay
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

struct TextureTint {
    SDL_Texture* texture;
    u8 r, g, b;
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
    SDL_BlendMode draw_blend; // kept across frames as the frames set them: the table has no
    f32 scale_x, scale_y;     // way to ask SDL

    TextureTint tints[FRAME_TEXTURE_CAPACITY];
    i32 tint_count;
};

Recorder recorder;

#define VASK_FRAME_ENTRIES(X)                                                                      \
    X(SDL_SetRenderTarget)                                                                         \
    X(SDL_GetRenderTarget)                                                                         \
    X(SDL_RenderClear)                                                                             \
    X(SDL_SetRenderDrawColor)                                                                      \
    X(SDL_GetRenderDrawColor)                                                                      \
    X(SDL_SetRenderDrawBlendMode)                                                                  \
    X(SDL_RenderSetScale)                                                                          \
    X(SDL_SetTextureColorMod)                                                                      \
    X(SDL_GetTextureColorMod)                                                                      \
    X(SDL_SetTextureBlendMode)                                                                     \
    X(SDL_RenderCopy)                                                                              \
    X(SDL_RenderCopyEx)                                                                            \
    X(SDL_RenderDrawLine)                                                                          \
    X(SDL_CreateTexture)                                                                           \
    X(SDL_CreateTextureFromSurface)                                                                \
    X(SDL_DestroyTexture)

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

// The texture's tint as this frame has left it so far; the first use notes the tint it had.
TextureTint* tint_of(SDL_Texture* texture) {
    for (i32 i = 0; i < recorder.tint_count; ++i)
        if (recorder.tints[i].texture == texture) return &recorder.tints[i];
    if (recorder.tint_count == FRAME_TEXTURE_CAPACITY) {
        pass_through();
        return nullptr;
    }
    TextureTint& tint = recorder.tints[recorder.tint_count];
    tint = TextureTint{texture, 255, 255, 255};
    recorder.taken.SDL_GetTextureColorMod(texture, &tint.r, &tint.g, &tint.b);
    Call* start = hold(CALL_TEXTURE_START);
    if (!start) return nullptr;
    ++recorder.tint_count;
    start->texture = texture;
    start->color[0] = tint.r;
    start->color[1] = tint.g;
    start->color[2] = tint.b;
    return &tint;
}

bool holding(SDL_Renderer* renderer) {
    if (recorder.mode != MODE_HOLDING) return false;
    if (renderer == recorder.renderer) return true;
    pass_through(); // drawing elsewhere than the frame's renderer is not held
    return false;
}

int held_set_target(SDL_Renderer* renderer, SDL_Texture* texture) {
    if (holding(renderer)) {
        if (Call* call = hold(CALL_TARGET)) {
            call->texture = texture;
            recorder.target = texture;
            return 0;
        }
    }
    recorder.target = texture;
    return recorder.taken.SDL_SetRenderTarget(renderer, texture);
}

SDL_Texture* held_get_target(SDL_Renderer* renderer) {
    if (holding(renderer)) return recorder.target;
    return recorder.taken.SDL_GetRenderTarget(renderer);
}

int held_clear(SDL_Renderer* renderer) {
    if (holding(renderer) && hold(CALL_CLEAR)) return 0;
    return recorder.taken.SDL_RenderClear(renderer);
}

int held_set_draw_color(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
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

int held_get_draw_color(SDL_Renderer* renderer, Uint8* r, Uint8* g, Uint8* b, Uint8* a) {
    if (!holding(renderer)) return recorder.taken.SDL_GetRenderDrawColor(renderer, r, g, b, a);
    if (r) *r = recorder.draw_color[0];
    if (g) *g = recorder.draw_color[1];
    if (b) *b = recorder.draw_color[2];
    if (a) *a = recorder.draw_color[3];
    return 0;
}

int held_set_draw_blend(SDL_Renderer* renderer, SDL_BlendMode mode) {
    recorder.draw_blend = mode;
    if (holding(renderer)) {
        if (Call* call = hold(CALL_DRAW_BLEND)) {
            call->mode = i32(mode);
            return 0;
        }
    }
    return recorder.taken.SDL_SetRenderDrawBlendMode(renderer, mode);
}

int held_set_scale(SDL_Renderer* renderer, float x, float y) {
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

int held_set_texture_color(SDL_Texture* texture, Uint8 r, Uint8 g, Uint8 b) {
    if (recorder.mode == MODE_HOLDING) {
        TextureTint* tint = tint_of(texture);
        Call* call = tint ? hold(CALL_TEXTURE_COLOR) : nullptr;
        if (call) {
            *tint = TextureTint{texture, r, g, b};
            call->texture = texture;
            call->color[0] = r;
            call->color[1] = g;
            call->color[2] = b;
            return 0;
        }
    }
    return recorder.taken.SDL_SetTextureColorMod(texture, r, g, b);
}

int held_get_texture_color(SDL_Texture* texture, Uint8* r, Uint8* g, Uint8* b) {
    if (recorder.mode == MODE_HOLDING) {
        if (const TextureTint* tint = tint_of(texture)) {
            if (r) *r = tint->r;
            if (g) *g = tint->g;
            if (b) *b = tint->b;
            return 0;
        }
    }
    return recorder.taken.SDL_GetTextureColorMod(texture, r, g, b);
}

int held_set_texture_blend(SDL_Texture* texture, SDL_BlendMode mode) {
    if (recorder.mode == MODE_HOLDING) {
        Call* call = tint_of(texture) ? hold(CALL_TEXTURE_BLEND) : nullptr;
        if (call) {
            call->texture = texture;
            call->mode = i32(mode);
            return 0;
        }
    }
    return recorder.taken.SDL_SetTextureBlendMode(texture, mode);
}

Call* hold_copy(CallKind kind, SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                const SDL_Rect* destination) {
    if (!holding(renderer) || !tint_of(texture)) return nullptr;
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

int held_copy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
              const SDL_Rect* destination) {
    if (hold_copy(CALL_COPY, renderer, texture, source, destination)) return 0;
    return recorder.taken.SDL_RenderCopy(renderer, texture, source, destination);
}

int held_copy_ex(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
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

int held_line(SDL_Renderer* renderer, int x1, int y1, int x2, int y2) {
    if (holding(renderer)) {
        if (Call* call = hold(CALL_LINE)) {
            call->source = SDL_Rect{x1, y1, x2, y2};
            return 0;
        }
    }
    return recorder.taken.SDL_RenderDrawLine(renderer, x1, y1, x2, y2);
}

SDL_Texture* held_create_texture(SDL_Renderer* renderer, Uint32 format, int access, int w, int h) {
    recorder.must_draw = true;
    return recorder.taken.SDL_CreateTexture(renderer, format, access, w, h);
}

SDL_Texture* held_create_texture_from_surface(SDL_Renderer* renderer, SDL_Surface* surface) {
    recorder.must_draw = true;
    return recorder.taken.SDL_CreateTextureFromSurface(renderer, surface);
}

void held_destroy_texture(SDL_Texture* texture) {
    // Held calls may still use it.
    pass_through();
    recorder.must_draw = true;
    recorder.taken.SDL_DestroyTexture(texture);
}

} // namespace

void begin_frame_calls(RenderContext& context) {
    if (recorder.mode != MODE_IDLE || !context.renderer) return;
#define VASK_FRAME_TAKE(name) recorder.taken.name = sdl.name;
    VASK_FRAME_ENTRIES(VASK_FRAME_TAKE)
#undef VASK_FRAME_TAKE
    sdl.SDL_SetRenderTarget = held_set_target;
    sdl.SDL_GetRenderTarget = held_get_target;
    sdl.SDL_RenderClear = held_clear;
    sdl.SDL_SetRenderDrawColor = held_set_draw_color;
    sdl.SDL_GetRenderDrawColor = held_get_draw_color;
    sdl.SDL_SetRenderDrawBlendMode = held_set_draw_blend;
    sdl.SDL_RenderSetScale = held_set_scale;
    sdl.SDL_SetTextureColorMod = held_set_texture_color;
    sdl.SDL_GetTextureColorMod = held_get_texture_color;
    sdl.SDL_SetTextureBlendMode = held_set_texture_blend;
    sdl.SDL_RenderCopy = held_copy;
    sdl.SDL_RenderCopyEx = held_copy_ex;
    sdl.SDL_RenderDrawLine = held_line;
    sdl.SDL_CreateTexture = held_create_texture;
    sdl.SDL_CreateTextureFromSurface = held_create_texture_from_surface;
    sdl.SDL_DestroyTexture = held_destroy_texture;

    context.next_change = INFINITY;
    recorder.renderer = context.renderer;
    recorder.mode = MODE_HOLDING;
    recorder.must_draw = false;
    recorder.counts[recorder.current] = 0;
    recorder.tint_count = 0;
    recorder.target = recorder.taken.SDL_GetRenderTarget(context.renderer);
    u8* c = recorder.draw_color;
    recorder.taken.SDL_GetRenderDrawColor(context.renderer, &c[0], &c[1], &c[2], &c[3]);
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
    VASK_FRAME_ENTRIES(VASK_FRAME_GIVE_BACK)
#undef VASK_FRAME_GIVE_BACK
    recorder.mode = MODE_IDLE;
    context.redraw = false;
    return drawn;
}

void redraw_next_frame(RenderContext& context) {
    context.redraw = true;
}

} // namespace vask
