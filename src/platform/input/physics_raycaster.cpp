/*
 * Turns the colliders found under the pointer's ray into raycast results, in the order the pick
 * gives them, leaving out hits whose object is missing or inactive in the hierarchy.
 */
#include "platform/input/physics_raycaster.h"

#include "platform/engine/game_object.h"
#include "platform/physics3d/pointer_pick.h"

namespace Engine {

void PhysicsPointerRaycaster::Raycast(Vec2, const WorldRay& ray, std::vector<RaycastResult>& out) {
    PointerPick::CollidersUnder(ray.origin, ray.direction, hits_);
    for (const PointerHit& h : hits_) {
        if (!h.gameObject || !h.gameObject->activeInHierarchy()) continue;
        RaycastResult r;
        r.gameObject = h.gameObject;
        r.worldPosition = h.point;
        r.distance = h.distance;
        out.push_back(r);
    }
}

}  // namespace Engine
