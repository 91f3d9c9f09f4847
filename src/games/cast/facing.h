#pragma once
// Facing in a 2D level drawn from the side: characters and arrows turn about an axis instead of being
// rebuilt, so a turn reads as a quick flip.
#include "platform/engine/math.h"

namespace PullThePinGame {

// The rotation of a character's display that faces world right (+1), world left (-1) or the camera (0).
// Facing right or the camera shows the art as drawn; facing left mirrors it by half a turn about world up.
Engine::Quat FacingRotation(int side);
inline Engine::Quat FacingRotation(Engine::Vec2 direction) {
    return FacingRotation(direction.x < 0 ? -1 : 1);
}

// One frame of a turn about world up from `current` toward `target` (the spherical step by dt × rate). Drawn
// from the side, a turn about world up narrows the art to nothing at a quarter turn; the step jumps across
// the narrow middle (where less than half the width would show), so a turn reads as a quick flip, never
// edge-on.
Engine::Quat TurnStep(Engine::Quat current, Engine::Quat target, float dt, float rate = 10.0f);

// The rotation about the view axis whose local up points along `up` (an arrow drawn pointing up).
Engine::Quat UpAlong(Engine::Vec3 up);

}  // namespace PullThePinGame
