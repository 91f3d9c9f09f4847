/*
 * Collects what a pointer ray touches in both physics worlds as one list. The ray is cut with the
 * z = 0 plane for a 2D point query, then cast through the 3D world. All 2D hits precede the 3D
 * ones, whatever their distances.
 */
#include "platform/physics3d/pointer_pick.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/physics2d/collider2d.h"
#include "platform/physics2d/physics2d.h"
#include "platform/physics3d/collider.h"
#include "platform/physics3d/physics.h"

namespace Engine {

std::vector<PointerHit> PointerPick::CollidersUnder(Vec3 origin, Vec3 dir, float maxDistance, int layerMask) {
    std::vector<PointerHit> out;
    float len = dir.Length();
    if (!(len > 0.0f) || !std::isfinite(len)) return out;
    // Unit length makes t below a distance, comparable with maxDistance.
    Vec3 d = dir / len;

    // Where the ray meets the 2D world; a ray running along the plane picks at its origin.
    float t = 0.0f;
    // From z = -10 with d.z = 1, t is 10; a plane behind the origin gives a negative t and no 2D
    // hits.
    if (std::fabs(d.z) > 1e-6f) t = -origin.z / d.z;
    if (t >= 0.0f && t <= maxDistance) {
        Vec3 p = origin + d * t;
        std::vector<Collider2D*> found = Physics2D::OverlapPointAll({p.x, p.y}, layerMask);
        std::reverse(found.begin(), found.end());  // later made first among equal depths
        // Stability matters: it keeps the reversed order among colliders of equal z.
        std::stable_sort(found.begin(), found.end(), [](Collider2D* a, Collider2D* b) {
            return a->transform().position().z < b->transform().position().z;
        });
        for (Collider2D* c : found) out.push_back({c, &c->gameObject(), p, t, false});
    }
    for (const RaycastHit& h : Physics::RaycastAll(origin, d, maxDistance, layerMask))
        out.push_back({h.collider, &h.collider->gameObject(), h.point, h.distance, true});
    return out;
}

}  // namespace Engine
