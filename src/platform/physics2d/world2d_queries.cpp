// Ray casts and overlap queries. Shapes in disabled bodies are out of Box2D's broad phase, so they are never
// found.
#include <algorithm>
#include <cmath>

#include "platform/physics2d/world2d_internal.h"

namespace Engine::Phys2D {

namespace {

// Longest ray we trace; levels are about ten units wide, so this stands for "without end".
constexpr float MAX_RAY = 1.0e4f;

bool FiniteVec(b2Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The shift runs before the &, so a shape on layer 3 asks for bit 3: mask 8 accepts it, mask 4
// does not. The layer has to stay below 32, the width of the mask.
bool InMask(const ShapeSlot& s, uint32_t mask) {
    return (mask >> s.def.layer & 1u) != 0;
}

}  // namespace

std::vector<RayHit> World::RaycastAll(b2Vec2 origin, b2Vec2 direction, float distance, uint32_t mask) const {
    std::vector<RayHit> hits;
    RaycastAll(origin, direction, distance, mask, hits);
    return hits;
}

void World::RaycastAll(b2Vec2 origin, b2Vec2 direction, float distance, uint32_t mask,
                       std::vector<RayHit>& hits) const {
    hits.clear();
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || std::isnan(distance) || distance < 0.0f)
        return;
    float len = direction.Length();
    if (!(len > 0.0f) || !std::isfinite(len)) return;
    b2Vec2 dir = (1.0f / len) * direction;
    distance = std::min(distance, MAX_RAY);

    // Nearest hit per shape: a shape of several fixtures (or an edge chain) is crossed more than once. A ray
    // meets few shapes, so `hits` itself, searched from the end, is the table.
    std::vector<uint32_t>& hitShapes = impl_->queryShapes;
    hitShapes.clear();
    auto keepHit = [&](uint32_t shapeIndex, b2Vec2 point, b2Vec2 normal, float d) {
        size_t i = hitShapes.size();
        while (i > 0 && hitShapes[i - 1] != shapeIndex) --i;
        if (i == 0) {
            hitShapes.push_back(shapeIndex);
            hits.emplace_back();
        } else if (!(d < hits[i - 1].distance)) {
            return;
        }
        RayHit& h = i == 0 ? hits.back() : hits[i - 1];
        h.shape = impl_->ShapeIdOf(shapeIndex);
        h.body = impl_->BodyIdOf(impl_->shapes[shapeIndex].body);
        h.point = point;
        h.normal = normal;
        h.distance = d;
        h.fraction = distance > 0.0f ? d / distance : 0.0f;
    };

    // Shapes holding the origin: Box2D's ray test skips them, the game expects them at distance 0.
    struct Inside : b2QueryCallback {
        b2Vec2 p;
        std::vector<b2Fixture*>* found;
        bool ReportFixture(b2Fixture* f) override {
            if (f->TestPoint(p)) found->push_back(f);
            return true;
        }
    } inside;
    inside.p = origin;
    inside.found = &impl_->queryFixtures;
    inside.found->clear();
    b2AABB box;
    box.lowerBound = origin - b2Vec2(b2_linearSlop, b2_linearSlop);
    box.upperBound = origin + b2Vec2(b2_linearSlop, b2_linearSlop);
    impl_->world.QueryAABB(&inside, box);
    for (b2Fixture* f : *inside.found)
        if (InMask(impl_->shapes[FixtureShape(f)], mask)) keepHit(FixtureShape(f), origin, -dir, 0.0f);

    // Box2D asserts that its ray, taken as end minus start, has a length: far from the origin a short ray
    // rounds to none (or to infinity), so test exactly what Box2D tests, on the points it is given.
    const b2Vec2 end = origin + distance * dir;
    if (FiniteVec(end) && (end - origin).LengthSquared() > 0.0f) {
        struct Ray : b2RayCastCallback {
            const World::Impl* impl;
            uint32_t mask;
            float distance;
            decltype(keepHit)* keep;
            float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal,
                                float fraction) override {
                if (!InMask(impl->shapes[FixtureShape(f)], mask)) return -1.0f;  // not seen: go on unclipped
                (*keep)(FixtureShape(f), point, normal, fraction * distance);
                return 1.0f;
            }
        } ray;
        ray.impl = impl_.get();
        ray.mask = mask;
        ray.distance = distance;
        ray.keep = &keepHit;
        impl_->world.RayCast(&ray, origin, end);
    }

    // Drops of the particle liquid: the ray against each circle.
    for (const Particle& p : impl_->particles) {
        if (!p.enabled || p.radius <= 0.0f || !InMask(impl_->shapes[p.shape], mask)) continue;
        const b2Vec2 to = p.center - origin;
        if (to.LengthSquared() <= p.radius * p.radius) {
            keepHit(p.shape, origin, -dir, 0.0f);
            continue;
        }
        const float along = b2Dot(to, dir);
        const float off2 = to.LengthSquared() - along * along;
        if (along < 0.0f || off2 > p.radius * p.radius) continue;
        const float d = along - std::sqrt(p.radius * p.radius - off2);
        if (d > distance) continue;
        const b2Vec2 at = origin + d * dir;
        keepHit(p.shape, at, (1.0f / p.radius) * (at - p.center), d);
    }

    // Nearest first; equal distances in shape order, as a table by shape gave them. (A ray meets a few
    // shapes: an insertion sort, which needs no room of its own.)
    auto before = [&](size_t a, size_t b) {
        return hits[a].distance < hits[b].distance ||
               (hits[a].distance == hits[b].distance && hitShapes[a] < hitShapes[b]);
    };
    for (size_t i = 1; i < hits.size(); ++i)
        for (size_t j = i; j > 0 && before(j, j - 1); --j) {
            std::swap(hits[j], hits[j - 1]);
            std::swap(hitShapes[j], hitShapes[j - 1]);
        }
}

bool World::Raycast(b2Vec2 origin, b2Vec2 direction, float distance, uint32_t mask, RayHit* hit) const {
    std::vector<RayHit>& all = impl_->queryHits;
    RaycastAll(origin, direction, distance, mask, all);
    if (all.empty()) return false;
    if (hit) *hit = all.front();
    return true;
}

std::vector<ShapeId> World::OverlapPoint(b2Vec2 point, uint32_t mask) const {
    std::vector<ShapeId> out;
    OverlapPoint(point, mask, out);
    return out;
}

void World::OverlapPoint(b2Vec2 point, uint32_t mask, std::vector<ShapeId>& out) const {
    out.clear();
    if (!FiniteVec(point)) return;
    struct Query : b2QueryCallback {
        b2Vec2 p;
        uint32_t mask;
        const World::Impl* impl;
        std::vector<uint32_t>* found;
        bool ReportFixture(b2Fixture* f) override {
            uint32_t s = FixtureShape(f);
            if (InMask(impl->shapes[s], mask) && f->TestPoint(p)) found->push_back(s);
            return true;
        }
    } q;
    q.p = point;
    q.mask = mask;
    q.impl = impl_.get();
    q.found = &impl_->queryShapes;
    q.found->clear();
    b2AABB box;
    box.lowerBound = point - b2Vec2(b2_linearSlop, b2_linearSlop);
    box.upperBound = point + b2Vec2(b2_linearSlop, b2_linearSlop);
    impl_->world.QueryAABB(&q, box);
    for (const Particle& p : impl_->particles)
        if (p.enabled && p.radius > 0.0f && InMask(impl_->shapes[p.shape], mask) &&
            b2DistanceSquared(p.center, point) <= p.radius * p.radius)
            q.found->push_back(p.shape);
    std::sort(q.found->begin(), q.found->end());
    q.found->erase(std::unique(q.found->begin(), q.found->end()), q.found->end());
    for (uint32_t s : *q.found) out.push_back(impl_->ShapeIdOf(s));
}

std::vector<ShapeId> World::OverlapCircle(b2Vec2 center, float radius, uint32_t mask) const {
    std::vector<ShapeId> out;
    if (!std::isfinite(radius) || radius < 0.0f || !FiniteVec(center)) return out;
    b2CircleShape circle;
    circle.m_p = center;
    // A radius of 0 is valid and becomes a circle of b2_linearSlop, used for both the fixtures and
    // the particles.
    circle.m_radius = std::max(radius, b2_linearSlop);
    struct Query : b2QueryCallback {
        const b2CircleShape* circle;
        uint32_t mask;
        const World::Impl* impl;
        std::vector<uint32_t> found;
        bool ReportFixture(b2Fixture* f) override {
            uint32_t s = FixtureShape(f);
            if (!InMask(impl->shapes[s], mask)) return true;
            // The circle's centre is already in world coordinates, so it takes no transform, while
            // the fixture's shape needs that of its body.
            b2Transform identity;
            identity.SetIdentity();
            // A chain has one child per edge; the first that overlaps settles the fixture.
            for (int32 c = 0; c < f->GetShape()->GetChildCount(); ++c) {
                if (b2TestOverlap(circle, 0, f->GetShape(), c, identity, f->GetBody()->GetTransform())) {
                    found.push_back(s);
                    break;
                }
            }
            return true;
        }
    } q;
    q.circle = &circle;
    q.mask = mask;
    q.impl = impl_.get();
    b2AABB box;
    b2Transform identity;
    identity.SetIdentity();
    circle.ComputeAABB(&box, identity, 0);
    impl_->world.QueryAABB(&q, box);
    for (const Particle& p : impl_->particles) {
        // Two circles overlap when their centres are no farther apart than the sum of the radii:
        // 0.5 and 0.25 meet up to 0.75, compared squared to avoid a root.
        const float reach = p.radius + circle.m_radius;
        if (p.enabled && p.radius > 0.0f && InMask(impl_->shapes[p.shape], mask) &&
            b2DistanceSquared(p.center, center) <= reach * reach)
            q.found.push_back(p.shape);
    }
    std::sort(q.found.begin(), q.found.end());
    q.found.erase(std::unique(q.found.begin(), q.found.end()), q.found.end());
    for (uint32_t s : q.found) out.push_back(impl_->ShapeIdOf(s));
    return out;
}

}  // namespace Engine::Phys2D
