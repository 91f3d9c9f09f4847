/*
 * Turns the colliders under a pointer's world ray into raycast results, keeping the order of the
 * pick and leaving out hits whose object is null or inactive.
 */
#include "platform/input/physics_raycaster.h"

#include "platform/engine/game_object.h"
#include "platform/physics3d/pointer_pick.h"

namespace Engine {

void PhysicsPointerRaycaster::Raycast(Vec2, const WorldRay& ray, std::vector<RaycastResult>& out) {
    for (const PointerHit& h : PointerPick::CollidersUnder(ray.origin, ray.direction)) {
        if (!h.gameObject || !h.gameObject->activeInHierarchy()) continue;
        RaycastResult r;
        r.gameObject = h.gameObject;
        r.worldPosition = h.point;
        r.distance = h.distance;
        out.push_back(r);
    }
}

}  // namespace Engine
