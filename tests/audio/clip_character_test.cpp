// Coarse checks that a clip sounds like its use: where its energy sits, and that cries are voiced at the
// pitch of the character who makes them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/clip_recipes.h"

namespace {

using Engine::Synth::Buffer;

// Builds each clip on first use and keeps it for later calls. The cache has its full size from the
// start and does not grow, so returned references stay valid.
const Buffer& Clip(const char* name) {
    static std::vector<Buffer> cache(CLIP_COUNT);
    const int i = FindClipRecipe(name);
    EXPECT_GE(i, 0) << name;
    if (cache[i].samples.empty()) cache[i] = ClipRecipes()[i].build();
    return cache[i];
}

// Half the zero-crossing rate, weighted towards the loud parts: a rough "brightness" in Hz.
float Brightness(const Buffer& b) {
    double crossings = 0, weight = 0;
    const size_t block = 1024;
    for (size_t at = 0; at + block < b.samples.size(); at += block) {
        double energy = 0;
        int z = 0;
        for (size_t i = at + 1; i < at + block; ++i) {
            energy += b.samples[i] * b.samples[i];
            // Counts sign changes between neighbouring samples, with zero taken as positive.
            z += (b.samples[i - 1] < 0) != (b.samples[i] < 0);
        }
        // Weighting by energy keeps a quiet, hissy tail from outvoting the loud part of the clip.
        crossings += energy * z;
        weight += energy;
    }
    // A tone crosses zero twice per period, hence the division by 2. For example, 44 crossings per
    // 1024 samples at 44100 Hz give about 947 Hz. Silence has no weight and returns 0.
    return weight > 0 ? static_cast<float>(crossings / weight / block * b.sampleRate / 2.0) : 0.0f;
}

// Fundamental of the loudest stretch, from the autocorrelation (first lag close to the best one).
float Pitch(const Buffer& b) {
    const size_t win = 2048;
    size_t best = 0;
    double bestEnergy = -1;
    // Windows overlap by half. The bound leaves a second window of samples after each one, because
    // the correlation below reads up to maxLag + 1 samples further on.
    for (size_t at = 0; at + 2 * win < b.samples.size(); at += win / 2) {
        double e = 0;
        for (size_t i = at; i < at + win; ++i) e += b.samples[i] * b.samples[i];
        if (e > bestEnergy) bestEnergy = e, best = at;
    }
    // Searches from 1000 Hz down to 70 Hz; at 44100 Hz these are lags 44 to 630.
    const int minLag = b.sampleRate / 1000, maxLag = b.sampleRate / 70;
    std::vector<double> corr(maxLag + 2, 0.0);
    double top = 0;
    // Goes one lag beyond maxLag so that the peak test can read the right-hand neighbour of the
    // last candidate.
    for (int lag = minLag; lag <= maxLag + 1; ++lag) {
        for (size_t i = best; i < best + win; ++i) corr[lag] += b.samples[i] * b.samples[i + lag];
        top = std::max(top, corr[lag]);
    }
    for (int lag = minLag + 1; lag <= maxLag; ++lag) {
        // Multiples of the period correlate almost as well as the period itself, so the first peak
        // above 85% of the best wins. For 200 Hz at 44100 Hz that is a lag near 220, not 441.
        if (corr[lag] > 0.85 * top && corr[lag] >= corr[lag - 1] && corr[lag] >= corr[lag + 1]) {
            return static_cast<float>(b.sampleRate) / static_cast<float>(lag);
        }
    }
    // No peak was found. Each range below starts at 100 Hz or more, so 0 fails the check.
    return 0.0f;
}

TEST(ClipCharacter, EnergySitsWhereTheSoundBelongs) {
    struct Case {
        const char* clip;
        float lo, hi;  // Hz
    } cases[] = {
        {"SFX_IMPACT_HARD_1", 0, 900},    {"SFX_IMPACT_HARD_3", 0, 900},    {"SFX_IMPACT_SOFT", 0, 500},
        {"SFX_THUMPS", 0, 500},           {"AMB_LAVA_LOOP", 0, 500},        {"AMB_ROLLING_ROCK", 0, 600},
        {"SFX_GAS_1", 3000, 20000},       {"SFX_ICE_BLOW", 1500, 20000},    {"SFX_COLLECT_ITEM_1", 800, 4000},
        {"UI_ACCEPT", 500, 3000},         {"SFX_POP_BUBBLE", 250, 2000},    {"SFX_CLANK", 400, 6000},
        {"AMB_ICE_WIND_LOOP", 300, 2500}, {"SFX_TURN_TO_ICE", 1000, 20000}, {"AMB_FIRE_LOOP", 300, 3500},
        {"SFX_FLAME_THROWER", 300, 4000},
    };
    for (const auto& c : cases) {
        const float hz = Brightness(Clip(c.clip));
        EXPECT_GE(hz, c.lo) << c.clip;
        EXPECT_LE(hz, c.hi) << c.clip;
    }
}

TEST(ClipCharacter, CriesAreVoicedAtTheirCharactersPitch) {
    struct Case {
        const char* clip;
        float lo, hi;  // Hz
    } cases[] = {
        {"SFX_GIRL_HAPPY_AH_1", 300, 700}, {"SFX_GIRL_HAPPY_OOH_2", 300, 700},
        {"SFX_GIRL_NO_1", 250, 600},       {"SFX_GIRL_MAD_1", 220, 500},
        {"SFX_MAN_HAPPY_1", 120, 300},     {"SFX_MAN_SAD_1", 100, 260},
        {"SFX_MAN_WOOHOO", 150, 380},      {"SFX_OUH", 130, 300},
        {"SFX_THIEF_LAUGH_1", 110, 220},   {"SFX_THIEF_HURT_1", 120, 300},
    };
    for (const auto& c : cases) {
        const float hz = Pitch(Clip(c.clip));
        EXPECT_GE(hz, c.lo) << c.clip;
        EXPECT_LE(hz, c.hi) << c.clip;
    }
}

}  // namespace
