#include "games/cast/facing.h"

#include <cmath>

namespace PullThePinGame {

Engine::Quat FacingRotation(int side) {
    if (side < 0) return Engine::Quat::Euler(0, 180, 0);
    return Engine::Quat::Identity();
}

Engine::Quat TurnStep(Engine::Quat current, Engine::Quat target, float dt, float rate) {
    constexpr float NARROWEST = 0.5f;  // the share of the width a turning character still shows
    Engine::Quat r = Engine::Quat::Slerp(current, target, dt * rate);
    Engine::Vec3 side = r * Engine::Vec3{1, 0, 0};
    if (std::fabs(side.x) >= NARROWEST || std::fabs(side.y) > 1e-3f) return r;
    // Across the middle: on to where the far side shows as much as the near side did.
    float goal = (target * Engine::Vec3{1, 0, 0}).x;
    float across = std::acos(goal >= 0 ? NARROWEST : -NARROWEST) * Engine::Mathf::RAD2DEG;
    return Engine::Quat::Euler(0, side.z > 0 ? -across : across, 0);
}

Engine::Quat UpAlong(Engine::Vec3 up) {
    if (up.x == 0 && up.y == 0) return Engine::Quat::Identity();
    float angle = std::atan2(-up.x, up.y) * Engine::Mathf::RAD2DEG;
    return Engine::Quat::Euler(0, 0, angle);
}

}  // namespace PullThePinGame
