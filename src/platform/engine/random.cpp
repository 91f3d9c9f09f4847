/*
 * Produces repeatable random numbers from one state shared by all callers. InitState fills it,
 * NextU64 advances it, and the int and float helpers each draw from NextU64, so an extra call
 * shifts later results.
 */
#include "platform/engine/random.h"

namespace Engine {

namespace {
// xoshiro256** seeded through splitmix64.
uint64_t state[4];
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
struct Seeder {
    Seeder() { Random::InitState(12345); }
} seeder;
}  // namespace

void Random::InitState(uint64_t seed) {
    uint64_t x = seed;
    for (auto& s : state) s = SplitMix(x);
}

uint64_t Random::NextU64() {
    uint64_t result = Rotl(state[1] * 5, 7) * 9;
    uint64_t t = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = Rotl(state[3], 45);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first, because a span such as INT_MIN to INT_MAX overflows int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<int64_t>(NextU64() % span));
}

float Random::value() {
    // Keeps the top 24 bits, as many as a float holds exactly; dividing by 2^24 - 1 makes both 0
    // and 1 reachable.
    return static_cast<float>((NextU64() >> 40) / double((1ull << 24) - 1));
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace Engine
