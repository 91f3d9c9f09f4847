#pragma once
// Ray casts of the pin-pulling items that go by each collider's object layer as it is now: an object moved
// to another layer during a frame (a character that died goes to "Ghost") is out of the cast at once, not
// only from the next physics step on.
#include <vector>

#include "platform/physics2d/physics2d.h"

namespace PullThePinGame {

// Every hit along the ray on the layers of `mask`, nearest first.
std::vector<Engine::RaycastHit2D> RaycastAllNow(Engine::Vec2 origin, Engine::Vec2 dir, float distance,
                                                int mask);
// The nearest such hit (empty when none).
Engine::RaycastHit2D RaycastNow(Engine::Vec2 origin, Engine::Vec2 dir, float distance, int mask);

}  // namespace PullThePinGame
