// vask_random: the shared random generator, one xoroshiro128+ state for the whole program, and
// the draws the game makes from it.
#pragma once

#include "vask_shared.h"

namespace vask {

struct RandomState {
    u64 s0;
    u64 s1;
};

inline constexpr RandomState RANDOM_DEFAULT_STATE{0x69B4C98CB8530805ull, 0xD1DD3004688D67CAull};

extern RandomState random_state;

// One step: returns s0 + s1 and advances the state.
u64 random_next();

// The standard xoroshiro128+ jump (2^64 steps ahead).
void random_jump();

// A new run's seed: whole milliseconds since 1970 (0 becomes 0x7FFFFFFF), split into the two
// words, jumped, and one step discarded.
void random_seed(u64 unix_ms);

// Reseeds from the wall clock.
void random_seed_from_clock();

// Uniform integer in 0..n (n >= 0), without modulo bias.
u64 random_below_or_equal(u64 n);

// Uniform integer in the closed range lo..hi.
i64 random_range(i64 lo, i64 hi);

// Uniform real in [a, b) from the step's top 52 bits.
f64 random_real(f64 a, f64 b);

// An n% chance: a draw in 0..99 below n.
bool random_chance(i64 percent);

} // namespace vask
