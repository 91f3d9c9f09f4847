/*
 * Computes eased fractions from progress and converts curves to and from the names used in data
 * files, through one shared table.
 */
#include "platform/animation/easing.h"

#include <array>
#include <utility>

namespace Engine::Easing {

namespace {
// The overshoot Penner uses for the back curves (about 10 %).
constexpr float BACK = 1.70158f;
constexpr float BACK_IN_OUT = BACK * 1.525f;

// Read in both directions by FromName and Name. The size must equal the number of rows: a larger
// one would leave null names for FromName to compare.
constexpr std::array<std::pair<const char*, Ease>, 11> NAMES{{
    {"linear", Ease::LINEAR},
    {"inQuad", Ease::IN_QUAD},
    {"outQuad", Ease::OUT_QUAD},
    {"inOutQuad", Ease::IN_OUT_QUAD},
    {"inCubic", Ease::IN_CUBIC},
    {"outCubic", Ease::OUT_CUBIC},
    {"inOutCubic", Ease::IN_OUT_CUBIC},
    {"inBack", Ease::IN_BACK},
    {"outBack", Ease::OUT_BACK},
    {"inOutBack", Ease::IN_OUT_BACK},
    {"step", Ease::STEP},
}};
}  // namespace

float Evaluate(Ease ease, float t) {
    t = Mathf::Clamp01(t);
    switch (ease) {
        case Ease::LINEAR:
            return t;
        case Ease::IN_QUAD:
            return t * t;
        case Ease::OUT_QUAD:
            return -t * (t - 2.0f);
        case Ease::IN_OUT_QUAD:
            // Both halves give 0.5 at t = 0.5, so the curve has no jump.
            return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
        case Ease::IN_CUBIC:
            return t * t * t;
        case Ease::OUT_CUBIC: {
            float u = t - 1.0f;
            return u * u * u + 1.0f;
        }
        case Ease::IN_OUT_CUBIC: {
            if (t < 0.5f) return 4.0f * t * t * t;
            float u = 2.0f * t - 2.0f;
            return 0.5f * u * u * u + 1.0f;
        }
        case Ease::IN_BACK:
            return t * t * ((BACK + 1.0f) * t - BACK);
        case Ease::OUT_BACK: {
            float u = t - 1.0f;
            // Rises past 1 before settling: at t = 0.5, u is -0.5 and the result is about 1.088.
            return u * u * ((BACK + 1.0f) * u + BACK) + 1.0f;
        }
        case Ease::IN_OUT_BACK: {
            float u = t * 2.0f;
            // Each half runs a back curve at double speed and half height.
            if (u < 1.0f) return 0.5f * (u * u * ((BACK_IN_OUT + 1.0f) * u - BACK_IN_OUT));
            u -= 2.0f;
            return 0.5f * (u * u * ((BACK_IN_OUT + 1.0f) * u + BACK_IN_OUT) + 2.0f);
        }
        case Ease::STEP:
            return t >= 1.0f ? 1.0f : 0.0f;
    }
    return t;
}

// Matching is case-sensitive, and an unknown name leaves out unchanged.
bool FromName(const std::string& name, Ease& out) {
    for (auto& [n, e] : NAMES)
        if (name == n) {
            out = e;
            return true;
        }
    return false;
}

const char* Name(Ease ease) {
    for (auto& [n, e] : NAMES)
        if (e == ease) return n;
    // Reached for a value without a row in NAMES.
    return "linear";
}

}  // namespace Engine::Easing
