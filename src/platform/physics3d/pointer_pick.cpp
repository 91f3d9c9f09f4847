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
    CollidersUnder(origin, dir, out, maxDistance, layerMask);
    return out;
}

void PointerPick::CollidersUnder(Vec3 origin, Vec3 dir, std::vector<PointerHit>& out, float maxDistance,
                                 int layerMask) {
    out.clear();
    float len = dir.Length();
    if (!(len > 0.0f) || !std::isfinite(len)) return;
    Vec3 d = dir / len;

    // Where the ray meets the 2D world; a ray running along the plane picks at its origin.
    float t = 0.0f;
    if (std::fabs(d.z) > 1e-6f) t = -origin.z / d.z;
    if (t >= 0.0f && t <= maxDistance) {
        Vec3 p = origin + d * t;
        // Picked for every pointer event: the lists keep their room (one input thread).
        static std::vector<Collider2D*> found;
        Physics2D::OverlapPointAll({p.x, p.y}, found, layerMask);
        std::reverse(found.begin(), found.end());  // later made first among equal depths
        // Nearest the camera first, stable (an insertion sort: a point lies in a few colliders).
        auto z = [](Collider2D* c) { return c->transform().position().z; };
        for (size_t i = 1; i < found.size(); ++i)
            for (size_t j = i; j > 0 && z(found[j]) < z(found[j - 1]); --j) std::swap(found[j], found[j - 1]);
        for (Collider2D* c : found) out.push_back({c, &c->gameObject(), p, t, false});
    }
    static std::vector<RaycastHit> hits;
    Physics::RaycastAll(origin, d, hits, maxDistance, layerMask);
    for (const RaycastHit& h : hits)
        out.push_back({h.collider, &h.collider->gameObject(), h.point, h.distance, true});
}

}  // namespace Engine
