#pragma once
// The one seedable source of randomness, so a headless run with --seed repeats exactly.
#include <cstdint>

namespace Engine {

class Random {
public:
    static void InitState(uint64_t seed);
    // An int in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // A float in [0, 1].
    static float value();
    static uint64_t NextU64();
};

}  // namespace Engine
