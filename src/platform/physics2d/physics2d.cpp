/*
 * Static front of the one Physics2DModule. A query first calls Sync, so that transforms moved by
 * code count, then asks the world, which answers in shape ids, and turns these back into colliders
 * through ColliderOf, dropping ids that no longer resolve. Ray and point queries share the
 * module's scratch lists, so their contents last only until the next such query. Settings go
 * straight to the world or the module without a sync.
 */
#include "platform/physics2d/physics2d.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/transform.h"
#include "platform/physics2d/collider2d.h"
#include "platform/physics2d/physics2d_module.h"
#include "platform/physics2d/rigidbody2d.h"

namespace Engine {

namespace {

// The conversion wraps, so ALL_LAYERS (-1) becomes 0xFFFFFFFF with every layer bit set.
uint32_t Mask(int layerMask) {
    return static_cast<uint32_t>(layerMask);
}

// A shape without a live collider gives an empty hit, which tests false; callers use that to skip
// it.
RaycastHit2D ToHit(Physics2DModule& m, const Phys2D::RayHit& h) {
    RaycastHit2D out;
    out.collider = m.ColliderOf(h.shape);
    if (!out.collider) return out;
    out.rigidbody = out.collider->attachedRigidbody();
    out.transform = &out.collider->transform();
    out.point = {h.point.x, h.point.y};
    out.normal = {h.normal.x, h.normal.y};
    out.distance = h.distance;
    out.fraction = h.fraction;
    return out;
}

void ToColliders(Physics2DModule& m, const std::vector<Phys2D::ShapeId>& shapes,
                 std::vector<Collider2D*>& out) {
    out.clear();
    for (auto s : shapes)
        if (Collider2D* c = m.ColliderOf(s)) out.push_back(c);
}

std::vector<Collider2D*> ToColliders(Physics2DModule& m, const std::vector<Phys2D::ShapeId>& shapes) {
    std::vector<Collider2D*> out;
    ToColliders(m, shapes, out);
    return out;
}

}  // namespace

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance, int layerMask) {
    std::vector<RaycastHit2D> out;
    RaycastAll(origin, direction, distance, out, layerMask);
    return out;
}

void Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance, std::vector<RaycastHit2D>& out,
                           int layerMask) {
    Physics2DModule& m = Physics2DModule::Get();
    m.Sync();
    out.clear();
    m.world().RaycastAll({origin.x, origin.y}, {direction.x, direction.y}, distance, Mask(layerMask),
                         m.rayScratch);
    for (const auto& h : m.rayScratch)
        if (RaycastHit2D hit = ToHit(m, h)) out.push_back(hit);
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
    Physics2DModule& m = Physics2DModule::Get();
    m.Sync();
    m.world().RaycastAll({origin.x, origin.y}, {direction.x, direction.y}, distance, Mask(layerMask),
                         m.rayScratch);
    // The world lists hits nearest first, so the first one that resolves to a collider is the
    // answer and the rest are not converted.
    for (const auto& h : m.rayScratch)
        if (RaycastHit2D hit = ToHit(m, h)) return hit;
    return {};
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 point, int layerMask) {
    std::vector<Collider2D*> out;
    OverlapPointAll(point, out, layerMask);
    return out;
}

void Physics2D::OverlapPointAll(Vec2 point, std::vector<Collider2D*>& out, int layerMask) {
    Physics2DModule& m = Physics2DModule::Get();
    m.Sync();
    m.world().OverlapPoint({point.x, point.y}, Mask(layerMask), m.shapeScratch);
    ToColliders(m, m.shapeScratch, out);
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, int layerMask) {
    Physics2DModule& m = Physics2DModule::Get();
    m.Sync();
    m.world().OverlapPoint({point.x, point.y}, Mask(layerMask), m.shapeScratch);
    for (auto s : m.shapeScratch)
        if (Collider2D* c = m.ColliderOf(s)) return c;
    return nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 center, float radius, int layerMask) {
    Physics2DModule& m = Physics2DModule::Get();
    m.Sync();
    return ToColliders(m, m.world().OverlapCircle({center.x, center.y}, radius, Mask(layerMask)));
}

Collider2D* Physics2D::OverlapCircle(Vec2 center, float radius, int layerMask) {
    // Builds the whole list to take its first entry. Nothing here sorts by distance, so do not
    // count on getting the nearest collider.
    auto all = OverlapCircleAll(center, radius, layerMask);
    return all.empty() ? nullptr : all.front();
}

Vec2 Physics2D::gravity() {
    b2Vec2 g = Physics2DModule::Get().world().Gravity();
    return {g.x, g.y};
}

void Physics2D::SetGravity(Vec2 g) {
    Physics2DModule::Get().world().SetGravity({g.x, g.y});
}

bool Physics2D::autoSimulation() {
    return Physics2DModule::Get().autoSimulation;
}
void Physics2D::SetAutoSimulation(bool on) {
    Physics2DModule::Get().autoSimulation = on;
}

void Physics2D::Simulate(float dt) {
    // Written as !(dt > 0) so that NaN, which fails every comparison, is refused along with zero
    // and negative steps; isfinite then stops infinity. autoSimulation is not consulted, so
    // stepping by hand works while it is off.
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    Physics2DModule::Get().Step(dt);
}

void Physics2D::SyncTransforms() {
    Physics2DModule::Get().Sync();
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) {
    // Collides is false for a layer outside 0 to 31, so such a pair is reported as ignored.
    return !Physics2DModule::Get().world().Layers().Collides(a, b);
}

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    Phys2D::World& w = Physics2DModule::Get().world();
    // The table is edited as a copy and handed back whole, so the world gets the change through
    // SetLayerMatrix. An out-of-range layer leaves the copy as it was.
    LayerMatrix m = w.Layers();
    m.SetCollides(a, b, !ignore);
    w.SetLayerMatrix(m);
}

}  // namespace Engine
