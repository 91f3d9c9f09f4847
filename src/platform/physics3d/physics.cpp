/*
 * Answers the game's ray and point queries and passes settings and manual steps to the 3D physics
 * module. A query first syncs the module, so that transforms changed since the last step count,
 * then asks the world and turns the shape ids it returns into colliders. The single-hit rays go
 * through the all-hits one and take its first entry.
 */
#include "platform/physics3d/physics.h"

#include <cmath>

#include "platform/engine/transform.h"
#include "platform/physics3d/collider.h"
#include "platform/physics3d/physics3d_module.h"
#include "platform/physics3d/rigidbody.h"

namespace Engine {

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask) {
    std::vector<RaycastHit> out;
    RaycastAll(origin, direction, out, maxDistance, layerMask);
    return out;
}

void Physics::RaycastAll(Vec3 origin, Vec3 direction, std::vector<RaycastHit>& out, float maxDistance,
                         int layerMask) {
    Physics3DModule& m = Physics3DModule::Get();
    m.Sync();
    out.clear();
    // The default mask of -1 becomes 32 set bits, one for each layer. The hits land in the
    // module's shared scratch list, which the next ray overwrites.
    m.world().RaycastAll({origin.x, origin.y, origin.z}, {direction.x, direction.y, direction.z}, maxDistance,
                         static_cast<uint32_t>(layerMask), m.rayScratch);
    for (const auto& h : m.rayScratch) {
        RaycastHit hit;
        hit.collider = m.ColliderOf(h.shape);
        // A shape whose collider no longer resolves is left out; the others keep the world's
        // order.
        if (!hit.collider) continue;
        hit.rigidbody = hit.collider->attachedRigidbody();
        hit.transform = &hit.collider->transform();
        hit.point = {h.point.x, h.point.y, h.point.z};
        hit.normal = {h.normal.x, h.normal.y, h.normal.z};
        hit.distance = h.distance;
        out.push_back(hit);
    }
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance, int layerMask) {
    static std::vector<RaycastHit> all;  // room kept: asked for every frame by some games (one game thread)
    RaycastAll(origin, direction, all, maxDistance, layerMask);
    if (all.empty()) return false;
    // On a miss the caller's hit is left as it was.
    if (hit) *hit = all.front();
    return true;
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask) {
    return Raycast(origin, direction, nullptr, maxDistance, layerMask);
}

std::vector<Collider*> Physics::OverlapPointAll(Vec3 point, int layerMask) {
    Physics3DModule& m = Physics3DModule::Get();
    m.Sync();
    std::vector<Collider*> out;
    for (auto s : m.world().OverlapPoint({point.x, point.y, point.z}, static_cast<uint32_t>(layerMask)))
        if (Collider* c = m.ColliderOf(s)) out.push_back(c);
    return out;
}

Vec3 Physics::gravity() {
    Phys3D::V3 g = Physics3DModule::Get().world().Gravity();
    return {g.x, g.y, g.z};
}

void Physics::SetGravity(Vec3 g) {
    // One infinite or NaN component rejects the whole vector, and the former gravity stays.
    if (std::isfinite(g.x) && std::isfinite(g.y) && std::isfinite(g.z))
        Physics3DModule::Get().world().SetGravity({g.x, g.y, g.z});
}

bool Physics::autoSimulation() {
    return Physics3DModule::Get().autoSimulation;
}
void Physics::SetAutoSimulation(bool on) {
    Physics3DModule::Get().autoSimulation = on;
}

void Physics::Simulate(float dt) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // steps.
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    Physics3DModule::Get().Step(dt);
}

void Physics::SyncTransforms() {
    Physics3DModule::Get().Sync();
}

}  // namespace Engine
