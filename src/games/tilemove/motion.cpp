/*
 * Interpolates vectors, derives a facing from a direction and spends a pending step over several
 * frames. The callers own the state: GlideStep shortens the remainder it is given, so the same
 * variable must be passed each frame.
 */
#include "games/tilemove/motion.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"

namespace TileMoveGame {

using Engine::Vec3;

Vec3 SlerpVector(const Vec3& a, const Vec3& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float la = a.Length(), lb = b.Length();
    if (la < 1e-6f || lb < 1e-6f) return Vec3::Lerp(a, b, t);
    Vec3 ua = a * (1.0f / la), ub = b * (1.0f / lb);
    float cosAngle = std::clamp(Vec3::Dot(ua, ub), -1.0f, 1.0f);
    float angle = std::acos(cosAngle);
    // Near 0 or 180 degrees the sine below approaches zero and the division would fail, so these
    // pairs take the straight line.
    if (angle < 1e-5f || angle > 3.14159f) return Vec3::Lerp(a, b, t);
    float s = std::sin(angle);
    Vec3 dir = ua * (std::sin((1 - t) * angle) / s) + ub * (std::sin(t * angle) / s);
    return dir * (la + (lb - la) * t);
}

Vec3 ApproachVector(const Vec3& current, const Vec3& target, float t) {
    Vec3 next = SlerpVector(current, target, t);
    return Vec3::Distance(next, target) < 1e-4f ? target : next;
}

Engine::Quat LookRotation(const Vec3& forward) {
    float len = forward.Length();
    if (len < 1e-6f) return Engine::Quat::Identity();
    Vec3 f = forward * (1.0f / len);
    // Yaw is measured from +z towards +x: forward (1, 0, 0) gives 90 degrees.
    float yaw = std::atan2(f.x, f.z) * Engine::Mathf::RAD2DEG;
    float pitch = -std::asin(std::clamp(f.y, -1.0f, 1.0f)) * Engine::Mathf::RAD2DEG;
    return Engine::Quat::Euler(pitch, yaw, 0);
}

void GlideStep(Engine::Transform& t, Engine::Vec3& left, float dt, float speed) {
    const float len = left.Length();
    if (len <= 0) return;
    const float go = std::min(len, speed * dt);
    const Engine::Vec3 d = left * (go / len);
    t.SetPosition(t.position() + d);
    // The last step stores an exact zero, so rounding cannot leave a remainder that keeps the
    // glide alive.
    left = go >= len ? Engine::Vec3{} : left - d;
}

}  // namespace TileMoveGame
