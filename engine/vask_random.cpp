// vask_random: the shared generator (xoroshiro128+ 55/14/36) and unbiased draws from it.
#include "vask_random.h"

#include <chrono>
#include <cstdint>
#include <cstring>

namespace vask {

RandomState random_state = RANDOM_DEFAULT_STATE;

// k must stay within 1 to 63, since a shift by 64 is undefined.
static inline u64 rotl(u64 x, int k) {
    return (x << k) | (x >> (64 - k));
}

u64 random_next() {
    u64 s0 = random_state.s0;
    u64 s1 = random_state.s1;
    u64 result = s0 + s1;
    s1 ^= s0;
    random_state.s0 = rotl(s0, 55) ^ s1 ^ (s1 << 14);
    random_state.s1 = rotl(s1, 36);
    return result;
}

void random_jump() {
    static const u64 JUMP[] = {0xBEAC0467EBA5FACBull, 0xD86B048B86AA9922ull};
    u64 s0 = 0, s1 = 0;
    for (u64 word : JUMP) {
        for (int b = 0; b < 64; ++b) {
            if (word & (u64(1) << b)) {
                s0 ^= random_state.s0;
                s1 ^= random_state.s1;
            }
            // The state steps for every bit, set or not; the set bits pick which states are XORed
            // together.
            random_next();
        }
    }
    random_state = {s0, s1};
}

void random_seed(u64 unix_ms) {
    u64 seed = unix_ms == 0 ? 0x7FFFFFFFull : unix_ms;
    // The seed is never 0 here, so the words are not both zero, a state the generator could never
    // leave.
    random_state = {seed >> 16, seed & 0xFFFF};
    random_jump();
    random_next();
}

void random_seed_from_clock() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    random_seed(u64(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
}

u64 random_below_or_equal(u64 n) {
    // Here n + 1 would wrap to 0 and the modulo would divide by zero.
    if (n == UINT64_MAX) return random_next();
    u64 m = n + 1;
    // 2^64 mod m: the draws at the very top that would favour the low residues.
    u64 excess = (UINT64_MAX % m + 1) % m;
    // For n = 99, m is 100 and excess 16, so the top 16 values are redrawn.
    u64 x = random_next();
    while (excess != 0 && x > UINT64_MAX - excess) x = random_next();
    return x % m;
}

i64 random_range(i64 lo, i64 hi) {
    return lo + i64(random_below_or_equal(u64(hi - lo)));
}

f64 random_real(f64 a, f64 b) {
    // Exponent bits of 1.0 over 52 random bits give a double in [1, 2).
    u64 bits = 0x3FF0000000000000ull | (random_next() >> 12);
    f64 u;
    std::memcpy(&u, &bits, sizeof u);
    return (u - 1.0) * (b - a) + a;
}

bool random_chance(i64 percent) {
    // 0 never succeeds and 100 always does, yet both still advance the shared state.
    return random_range(0, 99) < percent;
}

} // namespace vask
