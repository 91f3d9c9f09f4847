#pragma once
// The standard easing curves (Robert Penner's equations) for code and for animation keys.
// Each curve maps progress t in [0, 1] to an eased fraction; "in" curves start slowly, "out" curves end
// slowly, "in-out" do both. The back curves overshoot (below 0 or above 1) before settling.
#include <string>

#include "platform/engine/math.h"

namespace Engine {

enum class Ease {
    LINEAR,
    IN_QUAD,
    OUT_QUAD,
    IN_OUT_QUAD,
    IN_CUBIC,
    OUT_CUBIC,
    IN_OUT_CUBIC,
    IN_BACK,
    OUT_BACK,
    IN_OUT_BACK,
    // Holds the start value until the end of the segment (sprites, on/off switches).
    STEP,
};

namespace Easing {

// The eased fraction for progress t (clamped to [0, 1]).
float Evaluate(Ease ease, float t);

// Penner's form: from `start` to `end` at progress t.
inline float Interpolate(Ease ease, float start, float end, float t) {
    return start + (end - start) * Evaluate(ease, t);
}
inline Vec3 Interpolate(Ease ease, const Vec3& start, const Vec3& end, float t) {
    return Vec3::LerpUnclamped(start, end, Evaluate(ease, t));
}

// The named curves, for code that wants to read like the equations.
inline float Linear(float start, float end, float t) {
    return Interpolate(Ease::LINEAR, start, end, t);
}
inline float EaseInQuad(float start, float end, float t) {
    return Interpolate(Ease::IN_QUAD, start, end, t);
}
inline float EaseOutQuad(float start, float end, float t) {
    return Interpolate(Ease::OUT_QUAD, start, end, t);
}
inline float EaseInOutQuad(float start, float end, float t) {
    return Interpolate(Ease::IN_OUT_QUAD, start, end, t);
}
inline float EaseInCubic(float start, float end, float t) {
    return Interpolate(Ease::IN_CUBIC, start, end, t);
}
inline float EaseOutCubic(float start, float end, float t) {
    return Interpolate(Ease::OUT_CUBIC, start, end, t);
}
inline float EaseInOutCubic(float start, float end, float t) {
    return Interpolate(Ease::IN_OUT_CUBIC, start, end, t);
}
inline float EaseInBack(float start, float end, float t) {
    return Interpolate(Ease::IN_BACK, start, end, t);
}
inline float EaseOutBack(float start, float end, float t) {
    return Interpolate(Ease::OUT_BACK, start, end, t);
}
inline float EaseInOutBack(float start, float end, float t) {
    return Interpolate(Ease::IN_OUT_BACK, start, end, t);
}

// Names as data files write them ("linear", "outQuad", "inOutBack", "step"); false when unknown.
bool FromName(const std::string& name, Ease& out);
const char* Name(Ease ease);

}  // namespace Easing
}  // namespace Engine
