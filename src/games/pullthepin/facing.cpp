/*
 * Builds rotations for flat pieces: a half turn about Y for a negative side, or a roll about Z
 * toward a direction.
 */
#include "games/pullthepin/facing.h"

#include <cmath>

namespace PullThePinGame {

Engine::Quat FacingRotation(int side) {
    if (side < 0) return Engine::Quat::Euler(0, 180, 0);
    return Engine::Quat::Identity();
}

Engine::Quat UpAlong(Engine::Vec3 up) {
    if (up.x == 0 && up.y == 0) return Engine::Quat::Identity();
    // For up = (1, 0) this gives -90 degrees, a clockwise quarter turn.
    float angle = std::atan2(-up.x, up.y) * Engine::Mathf::RAD2DEG;
    return Engine::Quat::Euler(0, 0, angle);
}

}  // namespace PullThePinGame
