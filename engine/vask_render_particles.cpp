// vask_render nine-patch frames and particles.
//
// A nine-patch keeps a framed picture's corners at their size and stretches 2-pixel stripes
// over the rest of the box. Particles are 2048 fixed slots with an intrusive free list: adding
// and removing are constant time, and a frame's passes stop after the live count.
#include "vask_render.h"

#include <cmath>

namespace vask {

namespace {

// Toward zero like a plain cast, but a particle that drifted absurdly far saturates instead of
// overflowing.
i32 trunc_to_i32(f32 value) {
    // Written as a negated comparison so that NaN lands here too and becomes 0. Exactly
    // -2147483648 also takes this branch and gets INT32_MIN, the value a cast would give.
    if (!(value > -2147483648.0f)) return value != value ? 0 : INT32_MIN;
    // The bound is 2 to the 31st because an f32 cannot hold 2147483647; the next float below it is
    // 2147483520, which still fits the cast.
    if (value >= 2147483648.0f) return INT32_MAX;
    return i32(value);
}

// Chains the slots in index order, so a fresh pool hands out slot 0, then 1, and so on. Positions,
// sources and animations keep their old contents until add_particle overwrites them.
void link_free_list(RenderContext& context) {
    for (int i = 0; i < PARTICLE_CAPACITY; ++i) {
        context.particles[i].in_use = false;
        context.particles[i].next = i + 1 < PARTICLE_CAPACITY ? &context.particles[i + 1] : nullptr;
    }
    context.particle_free = &context.particles[0];
    context.particle_count = 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Nine-patch
// ---------------------------------------------------------------------------------------------

void draw_ninepatch(RenderContext& context, Sprite* sprite, i32 x, i32 y, i32 w, i32 h) {
    if (!sprite) return;
    note_sprite_drawn(context, sprite);
    const Rect& s = sprite->src;
    // A source 16 wide gives f = 7: the left corner takes columns 0 to 6, the stripe 7 and 8, and
    // the right corner starts at 9.
    i32 f = s.w / 2 - 1; // corner width
    i32 t = s.h / 2 - 1; // corner height
    i32 right = s.x + s.w - f, bottom = s.y + s.h - t;
    // Each row is a source and its destination: four corners, four edges, then the centre. With f
    // = 7 a box 40 wide stretches its middle to 26. The box must be at least 2 * f by 2 * t, or
    // the stretched sizes turn negative.
    const Rect pieces[9][2] = {
        {{s.x, s.y, f, t}, {x, y, f, t}},
        {{s.x, bottom, f, t}, {x, y + h - t, f, t}},
        {{right, s.y, f, t}, {x + w - f, y, f, t}},
        {{right, bottom, f, t}, {x + w - f, y + h - t, f, t}},
        {{s.x + f, s.y, 2, t}, {x + f, y, w - 2 * f, t}},
        {{s.x + f, bottom, 2, t}, {x + f, y + h - t, w - 2 * f, t}},
        {{s.x, s.y + t, f, 2}, {x, y + t, f, h - 2 * t}},
        {{right, s.y + t, f, 2}, {x + w - f, y + t, f, h - 2 * t}},
        {{s.x + f, s.y + t, 2, 2}, {x + f, y + t, w - 2 * f, h - 2 * t}},
    };
    for (const auto& piece : pieces)
        copy_from_sheet(context, piece[0], piece[1], 0.0, SDL_FLIP_NONE);
}

// ---------------------------------------------------------------------------------------------
// Particles
// ---------------------------------------------------------------------------------------------

void init_particles(RenderContext& context) {
    link_free_list(context);
}

void clear_particles(RenderContext& context) {
    link_free_list(context);
}

void add_particle(RenderContext& context, const AnimationInfo* info, Vec2f position,
                  Vec2f velocity) {
    // With the pool full the new particle is dropped and the live ones stay untouched.
    if (!info || !context.particle_free) return;
    Particle& particle = *context.particle_free;
    context.particle_free = particle.next;
    ++context.particle_count;

    particle.position = position;
    particle.velocity = velocity;
    i32 half_w = 32, half_h = 32;
    if (info->width != 0 || info->height != 0) {
        particle.src = Rect{info->x, info->y, info->width, info->height};
        half_w = i32(info->width * 0.5);
        half_h = i32(info->height * 0.5);
    } else {
        // With both sizes zero, the frame number picks a 64-pixel cell from rows of 64: first =
        // 130 is column 2, row 2, so the source starts at (128, 128).
        particle.src = Rect{(info->first % 64) * 64, (info->first / 64) * 64, 64, 64};
    }
    // The position is the particle's centre, hence the half sizes taken off.
    particle.dst = Rect{trunc_to_i32(position.x) - half_w, trunc_to_i32(position.y) - half_h,
                        particle.src.w, particle.src.h};
    particle.in_use = true;
    particle.animation = *info;
}

void update_particles(RenderContext& context, f64 dt) {
    f32 step = f32(dt);
    i64 seen = 0, removed = 0;
    for (int i = 0; i < PARTICLE_CAPACITY && seen < context.particle_count; ++i) {
        Particle& particle = context.particles[i];
        if (!particle.in_use) continue;
        ++seen;
        particle.position.x += particle.velocity.x * step;
        particle.position.y += particle.velocity.y * step;
        // Rebuilt from the float position, so slow movement adds up across frames instead of being
        // lost to truncation.
        particle.dst = Rect{trunc_to_i32(particle.position.x) - i32(particle.src.w * 0.5),
                            trunc_to_i32(particle.position.y) - i32(particle.src.h * 0.5),
                            particle.src.w, particle.src.h};
        bool changed = false;
        if (!step_animation(particle.animation, step, &changed)) {
            // A one-shot particle disappears after its last frame; its slot is reused first.
            particle = Particle{};
            // Must follow the reset above, which wipes next as well.
            particle.next = context.particle_free;
            context.particle_free = &particle;
            ++removed;
            continue;
        }
        if (!changed) continue;
        // Just the corner moves; the size chosen in add_particle stays, and dst depends on it.
        Rect frame = animation_frame_rect(particle.animation);
        particle.src.x = frame.x;
        particle.src.y = frame.y;
    }
    // Subtracted after the loop because the count bounds it: with slots 0 to 2 live, lowering it
    // to 2 at slot 0 would end the pass before slot 2.
    context.particle_count -= removed;
}

void draw_particles(RenderContext& context) {
    i64 seen = 0;
    // Slot order is drawing order, so a new particle in a reused low slot is drawn beneath older
    // ones in higher slots.
    for (int i = 0; i < PARTICLE_CAPACITY && seen < context.particle_count; ++i) {
        const Particle& particle = context.particles[i];
        if (!particle.in_use) continue;
        ++seen;
        copy_from_sheet(context, particle.src, particle.dst, 0.0, SDL_FLIP_NONE);
    }
}

} // namespace vask
