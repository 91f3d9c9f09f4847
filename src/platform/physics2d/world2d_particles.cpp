// The particle liquid: dynamic bodies of one circle that the world simulates itself instead of handing them
// to Box2D. Hundreds of drops pooling in a tank cost Box2D a full contact solve and, above all, a continuous
// collision pass that rescans every contact per impact; here a step is a few position passes over the pairs a
// hashed grid finds, and over the Box2D fixtures near each drop (found through Box2D's broad phase).
//
// A step, after Box2D's: gravity and forces move each drop to a predicted centre (a drop that would travel
// more than its radius is stopped at the first solid surface on its way); then, a few times over, drops that
// overlap are pushed apart by their masses and drops inside a solid fixture are pushed out along its normal
// (a dynamic body takes its share as an impulse at the contact); the velocity is what the drop moved. Drops
// have no friction, no bounce and no rotation. Contacts are reported as Box2D's are: one enter and one exit
// per pair of shapes, triggers with their stays.
#include <algorithm>
#include <cmath>

#include "platform/physics2d/point_grid.h"
#include "platform/physics2d/world2d_internal.h"

namespace Engine::Phys2D {

namespace {

// Position passes a step that take the drops' speed. More passes keep deep pools from settling into each
// other.
constexpr int PASSES = 6;
// Passes after them that ease drops apart without speed, each by this part of their overlap and at most
// this far (Box2D's position pass moves a contact by a fifth, at most 0.2 units); drops in walls come out
// whole.
constexpr int EASE_PASSES = 3;
constexpr float EASE = 0.2f;
constexpr float MAX_EASE = 0.2f;
// How much farther than touching a pair or a fixture is gathered at the start of a step, for the passes to
// see the contacts that their own pushes make.
constexpr float REACH = 0.5f;

bool Finite(b2Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

uint64_t Packed(ShapeId s) {
    return static_cast<uint64_t>(s.generation) << 32 | s.index;
}

// A fixture child near a drop, gathered once a step.
struct Near {
    uint32_t particle;
    b2Fixture* fixture;
    int32 child;
    float floor = 0.0f;   // the separation the drop may keep while it moves: its overlap at the start, or 0
    b2Vec2 pushed{0, 0};  // how far this fixture pushed the drop while its speed was taken
    // The side of the fixture the drop is on, found once a step as Box2D's position pass does: a face's
    // plane (the drop cannot be pushed through to the far side, however hard it is pressed) or a corner.
    b2Manifold side;
    bool sided = false;
};

// The drop's separation from the fixture across the side found for the step (negative: overlap), with the
// normal from the fixture to the drop.
float SideSeparation(const Near& c, b2Vec2 center, float radius, b2Vec2* normal) {
    const b2Transform& xf = c.fixture->GetBody()->GetTransform();
    const float skin = c.fixture->GetShape()->m_radius;
    if (c.side.type == b2Manifold::e_circles) {
        const b2Vec2 d = center - b2Mul(xf, c.side.localPoint);
        const float length = d.Length();
        *normal = length > b2_epsilon ? (1.0f / length) * d : b2Vec2(0.0f, 1.0f);
        return length - skin - radius;
    }
    *normal = b2Mul(xf.q, c.side.localNormal);
    return b2Dot(center - b2Mul(xf, c.side.localPoint), *normal) - skin - radius;
}

// Two drops within reach: touching at `touch`, and no closer than `floor` while they move.
struct DropPair {
    uint32_t i, j;
    float touch, floor;
    bool aLower = false;  // whether i is the lower of the two, for the shock pass
};

// The shock pass: drops from the lowest up (along gravity), each first against its fixtures, then pushing
// the drops above it. `near` is grouped by drop, in drop order.
// Drops are ranked by where they were at the start of the step: a drop falling fast into a pool may end up
// below a drop it lands on, and must not kick it up for it.
template <class PairF, class ShapeF>
void ShockSweep(const std::vector<b2Vec2>& start, b2Vec2 gravity, std::vector<DropPair>& pairs,
                std::vector<Near>& near, PairF&& solvePair, ShapeF&& solveShape) {
    const size_t n = start.size();
    const float g = gravity.Length();
    const b2Vec2 up = g > 0.0f ? (-1.0f / g) * gravity : b2Vec2(0.0f, 1.0f);  // as the solver's
    std::vector<float> height(n);
    std::vector<uint32_t> order(n), rank(n);
    for (size_t i = 0; i < n; ++i) {
        height[i] = b2Dot(start[i], up);
        order[i] = static_cast<uint32_t>(i);
    }
    std::sort(order.begin(), order.end(),
              [&](uint32_t a, uint32_t b) { return height[a] != height[b] ? height[a] < height[b] : a < b; });
    for (size_t r = 0; r < n; ++r) rank[order[r]] = static_cast<uint32_t>(r);
    // Pairs by the rank of their lower drop, in one counting sort.
    std::vector<uint32_t> pairStart(n + 1, 0), pairOrder(pairs.size());
    for (DropPair& p : pairs) {
        p.aLower = rank[p.i] < rank[p.j];
        ++pairStart[std::min(rank[p.i], rank[p.j]) + 1];
    }
    for (size_t r = 0; r < n; ++r) pairStart[r + 1] += pairStart[r];
    std::vector<uint32_t> fill(pairStart.begin(), pairStart.end() - 1);
    for (uint32_t k = 0; k < pairs.size(); ++k)
        pairOrder[fill[std::min(rank[pairs[k].i], rank[pairs[k].j])]++] = k;
    std::vector<uint32_t> nearStart(n + 1, 0);
    for (const Near& c : near) ++nearStart[c.particle + 1];
    for (size_t i = 0; i < n; ++i) nearStart[i + 1] += nearStart[i];
    for (size_t r = 0; r < n; ++r) {
        const uint32_t i = order[r];
        for (uint32_t k = nearStart[i]; k < nearStart[i + 1]; ++k) solveShape(near[k], false, true);
        for (uint32_t k = pairStart[r]; k < pairStart[r + 1]; ++k) solvePair(pairs[pairOrder[k]], false, true);
    }
}

// Box2D's manifold of the fixture (as A) and a circle at `center` (as B): false when they do not touch.
bool CircleManifold(b2Fixture* f, int32 child, b2Vec2 center, float radius, b2Manifold* out) {
    b2CircleShape circle;
    circle.m_radius = radius;
    const b2Transform xfB(center, b2Rot(0.0f));
    const b2Transform& xfA = f->GetBody()->GetTransform();
    const b2Shape* shape = f->GetShape();
    b2Manifold& m = *out;
    switch (shape->GetType()) {
        case b2Shape::e_circle:
            b2CollideCircles(&m, static_cast<const b2CircleShape*>(shape), xfA, &circle, xfB);
            break;
        case b2Shape::e_polygon:
            b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(shape), xfA, &circle, xfB);
            break;
        case b2Shape::e_edge:
            b2CollideEdgeAndCircle(&m, static_cast<const b2EdgeShape*>(shape), xfA, &circle, xfB);
            break;
        case b2Shape::e_chain: {
            b2EdgeShape edge;
            static_cast<const b2ChainShape*>(shape)->GetChildEdge(&edge, child);
            b2CollideEdgeAndCircle(&m, &edge, xfA, &circle, xfB);
            break;
        }
        default:
            return false;
    }
    return m.pointCount > 0;
}

// The fixture's contact with a circle at `center`: false when they do not touch. The normal points from the
// fixture to the circle; a negative separation is the depth of overlap.
bool CircleContact(b2Fixture* f, int32 child, b2Vec2 center, float radius, b2Vec2* normal, float* separation,
                   b2Vec2* point) {
    b2Manifold m;
    if (!CircleManifold(f, child, center, radius, &m)) return false;
    const b2Transform xfA = f->GetBody()->GetTransform();
    const b2Transform xfB(center, b2Rot(0.0f));
    const b2Shape* shape = f->GetShape();
    b2WorldManifold wm;
    wm.Initialize(&m, xfA, shape->m_radius, xfB, radius);
    *normal = wm.normal;
    *separation = wm.separations[0];
    *point = wm.points[0];
    return true;
}

}  // namespace

// ---- membership ----

bool World::Impl::FitsLiquid(const BodySlot& s) const {
    if (!s.def.particle || s.def.type != BodyType::DYNAMIC || !s.joints.empty() || s.shapes.size() > 1)
        return false;
    if (s.shapes.empty()) return true;
    const ShapeDef& d = shapes[s.shapes.front()].def;
    return d.kind == ShapeKind::CIRCLE && !d.isSensor && std::isfinite(d.radius) && Finite(d.offset);
}

void World::Impl::RealizeParticle(uint32_t index) {
    BodySlot& s = bodies[index];
    s.particle = static_cast<int32_t>(particles.size());
    Particle& p = particles.emplace_back();
    p.body = index;
    p.center = s.def.position;
    p.velocity = s.def.linearVelocity;
    p.gravityScale = s.def.gravityScale;
    p.damping = std::max(0.0f, s.def.linearDamping);
    p.enabled = s.def.enabled;
    AttachParticleShape(index);
}

void World::Impl::AttachParticleShape(uint32_t index) {
    BodySlot& s = bodies[index];
    Particle& p = particles[s.particle];
    const b2Vec2 position = p.center - p.offset;
    p.shape = UINT32_MAX;
    p.radius = 0.0f;
    p.offset = b2Vec2_zero;
    if (!s.shapes.empty()) {
        const ShapeDef& d = shapes[s.shapes.front()].def;
        p.shape = s.shapes.front();
        p.radius = std::max(std::fabs(d.radius), b2_linearSlop);
        p.offset = d.offset;
        p.layer = d.layer;
    }
    p.center = position + p.offset;
    // A mass of 0 or less comes from the circle's density, as Box2D's would.
    const float area = b2_pi * p.radius * p.radius;
    const float fromDensity = s.shapes.empty() ? 0.0f : std::max(0.0f, shapes[s.shapes.front()].def.density) * area;
    p.mass = s.mass > 0.0f ? s.mass : (fromDensity > 0.0f ? fromDensity : 1.0f);
}

void World::Impl::ToRigidBody(uint32_t index) {
    BodySlot& s = bodies[index];
    if (s.particle < 0) return;
    const Particle p = particles[s.particle];
    s.def.position = p.center - p.offset;
    s.def.linearVelocity = p.velocity;
    s.def.gravityScale = p.gravityScale;
    s.def.enabled = p.enabled;
    s.def.particle = false;
    RemoveParticle(index);
    RealizeBody(index);
    for (uint32_t sh : s.shapes) CreateFixtures(sh);
    ApplyMass(s);
    if (p.force.x != 0.0f || p.force.y != 0.0f) s.body->ApplyForceToCenter(p.force, true);
    // The liquid's contacts of this body end at its next step; Box2D starts them again in the same step.
}

void World::Impl::RemoveParticle(uint32_t index) {
    BodySlot& s = bodies[index];
    if (s.particle < 0) return;
    // The last particle takes the free place.
    const int32_t hole = s.particle;
    particles[hole] = particles.back();
    particles.pop_back();
    if (hole < static_cast<int32_t>(particles.size())) bodies[particles[hole].body].particle = hole;
    s.particle = -1;
}

// ---- stepping ----

void World::Impl::StepParticles(float dt) {
    if (particles.empty()) {
        std::vector<ParticleTouch> none;
        ParticleContacts(none);
        return;
    }
    const b2Vec2 gravity = world.GetGravity();
    const float maxMove = b2_maxTranslation;
    std::vector<b2Vec2> start(particles.size());
    for (size_t i = 0; i < particles.size(); ++i) {
        Particle& p = particles[i];
        start[i] = p.center;
        if (!p.enabled || p.radius <= 0.0f) continue;
        p.velocity += dt * (p.gravityScale * gravity + (1.0f / p.mass) * p.force);
        p.force = b2Vec2_zero;
        // Box2D's damping, so that a drop slows as a body of the same drag would.
        p.velocity *= 1.0f / (1.0f + dt * p.damping);
        b2Vec2 move = dt * p.velocity;
        const float length = move.Length();
        if (length > maxMove) move *= maxMove / length;
        p.center += move;
    }

    // A drop that would pass a thin wall in one step stops at the wall.
    struct FirstSolid : b2RayCastCallback {
        World::Impl* impl;
        int layer;
        float fraction = 1.0f;
        b2Vec2 point{0, 0}, normal{0, 0};
        bool hit = false;
        float ReportFixture(b2Fixture* f, const b2Vec2& at, const b2Vec2& n, float t) override {
            if (f->IsSensor() || !impl->owner.layers_.Collides(layer, impl->shapes[FixtureShape(f)].def.layer))
                return -1.0f;
            hit = true;
            fraction = t;
            point = at;
            normal = n;
            return t;
        }
    };
    for (size_t i = 0; i < particles.size(); ++i) {
        Particle& p = particles[i];
        if (!p.enabled || p.radius <= 0.0f) continue;
        if (b2DistanceSquared(start[i], p.center) <= p.radius * p.radius) continue;
        FirstSolid ray;
        ray.impl = this;
        ray.layer = p.layer;
        world.RayCast(&ray, start[i], p.center);
        if (ray.hit) p.center = ray.point + p.radius * ray.normal;
    }

    // Pairs of drops within reach of their moved centres. A pair that already overlapped at the start of
    // the step may stay that close while the drops move: the passes that follow only stop drops from
    // moving into one another, which is what takes their speed; overlaps left over are eased apart
    // afterwards without giving anyone speed (as Box2D's position pass does), so that a drop made on top of
    // another or pressed into a wall is not shot away.
    float largest = 0.0f;
    std::vector<b2Vec2> centers(particles.size());
    for (size_t i = 0; i < particles.size(); ++i) {
        largest = std::max(largest, particles[i].radius);
        // Drops out of the simulation stay out of the grid's reach.
        centers[i] = particles[i].enabled && particles[i].radius > 0.0f ? particles[i].center
                                                                         : b2Vec2(1.0e9f, 1.0e9f + float(i));
    }
    const float reach = 2.0f * largest * (1.0f + REACH);
    PointGrid grid;
    grid.Build(centers, reach);
    std::vector<std::pair<uint32_t, uint32_t>> candidates;
    grid.Pairs(reach, candidates);
    std::vector<DropPair> pairsNear;
    pairsNear.reserve(candidates.size());
    for (auto [i, j] : candidates) {
        const Particle& a = particles[i];
        const Particle& b = particles[j];
        if (!a.enabled || !b.enabled || a.radius <= 0.0f || b.radius <= 0.0f) continue;
        if (!owner.layers_.Collides(a.layer, b.layer)) continue;
        if (userFilter && !userFilter(ShapeIdOf(a.shape), ShapeIdOf(b.shape))) continue;
        const float touch = a.radius + b.radius;
        pairsNear.push_back({i, j, touch, std::min(touch, b2Distance(start[i], start[j]))});
    }

    // Fixtures near each drop, straight from Box2D's broad phase (so chains come child by child).
    struct Gather {
        World::Impl* impl;
        const b2BroadPhase* broadPhase;
        uint32_t particle;
        int layer;
        std::vector<Near>* out;
        bool QueryCallback(int32 proxyId) {
            auto* proxy = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
            b2Fixture* f = proxy->fixture;
            const ShapeSlot& other = impl->shapes[FixtureShape(f)];
            if (!impl->owner.layers_.Collides(layer, other.def.layer)) return true;
            const Particle& p = impl->particles[particle];
            if (impl->userFilter && !impl->userFilter(impl->ShapeIdOf(p.shape), impl->ShapeIdOf(FixtureShape(f))))
                return true;
            out->push_back({particle, f, proxy->childIndex});
            return true;
        }
    };
    std::vector<Near> near;
    Gather gather;
    gather.impl = this;
    gather.broadPhase = &world.GetContactManager().m_broadPhase;
    gather.out = &near;
    for (uint32_t i = 0; i < particles.size(); ++i) {
        const Particle& p = particles[i];
        if (!p.enabled || p.radius <= 0.0f) continue;
        const float r = p.radius * (1.0f + REACH) + b2_polygonRadius;
        gather.particle = i;
        gather.layer = p.layer;
        b2AABB box;
        box.lowerBound = p.center - b2Vec2(r, r);
        box.upperBound = p.center + b2Vec2(r, r);
        gather.broadPhase->Query(&gather, box);
    }
    for (Near& c : near) {
        const Particle& p = particles[c.particle];
        // The side as seen from where the drop started, far enough out to see the fixture it moves to.
        const b2Vec2 from = start[c.particle];
        const float seen = p.radius * (1.0f + REACH) + b2Distance(from, p.center);
        c.sided = CircleManifold(c.fixture, c.child, from, seen, &c.side) ||
                  CircleManifold(c.fixture, c.child, p.center, p.radius * (1.0f + REACH), &c.side);
        if (!c.sided) continue;
        b2Vec2 normal;
        c.floor = std::min(0.0f, SideSeparation(c, from, p.radius, &normal));
    }

    // One pair: `easing` eases a part of the overlap away; `shock` moves the upper drop, as if the one beneath
    // stood on solid ground.
    const float g = gravity.Length();
    const b2Vec2 up = g > 0.0f ? (-1.0f / g) * gravity : b2Vec2(0.0f, 1.0f);
    auto solvePair = [&](const DropPair& pair, bool easing, bool shock) {
        Particle& a = particles[pair.i];
        Particle& b = particles[pair.j];
        const float target = easing ? pair.touch : pair.floor;
        const b2Vec2 d = b.center - a.center;
        const float dist2 = d.LengthSquared();
        if (dist2 >= target * target) return;
        const float dist = std::sqrt(dist2);
        // Two drops on the same spot part sideways, the same way every time.
        const b2Vec2 n = dist > b2_epsilon ? (1.0f / dist) * d : b2Vec2(1.0f, 0.0f);
        const float depth = easing ? std::min(EASE * (target - dist), MAX_EASE) : target - dist;
        float shareA;
        if (shock) {
            // The lower drop holds the more, the more the upper one rests on it; drops side by side share,
            // or a row would pass a push along whole and squirt its last drop out.
            const float lower = 0.5f * (1.0f - std::min(1.0f, std::fabs(b2Dot(n, up))));
            shareA = pair.aLower ? lower : 1.0f - lower;
        } else {
            const float wa = 1.0f / a.mass, wb = 1.0f / b.mass;
            shareA = wa / (wa + wb);
        }
        const float shareB = 1.0f - shareA;
        a.center -= (depth * shareA) * n;
        b.center += (depth * shareB) * n;
    };
    // One drop against one fixture. Walls hold fully at every pass, or a pool's weight would ease its drops
    // through them; a dynamic body gives way by its mass, except under a shock pass.
    auto solveShape = [&](Near& c, bool easing, bool shock) {
        if (c.fixture->IsSensor() || !c.sided) return;
        Particle& p = particles[c.particle];
        b2Vec2 normal;
        const float separation = SideSeparation(c, p.center, p.radius, &normal);
        const float target = easing ? 0.0f : c.floor;
        if (separation >= target) return;
        float share = 1.0f;
        b2Body* body = c.fixture->GetBody();
        if (!shock && body->GetType() == b2_dynamicBody && body->GetMass() > 0.0f) {
            const float wp = 1.0f / p.mass, wb = 1.0f / body->GetMass();
            share = wp / (wp + wb);
        }
        const b2Vec2 push = ((target - separation) * share) * normal;
        p.center += push;
        if (!easing) c.pushed += push;
    };
    for (int pass = 0; pass + 1 < PASSES; ++pass) {
        for (const DropPair& pair : pairsNear) solvePair(pair, false, false);
        for (Near& c : near) solveShape(c, false, false);
    }
    // The last pass carries a pool's weight down to what holds it in one sweep, from the lowest drop up:
    // each drop is set on its walls, then the drops resting on it on top of it. Without it a deep pool
    // would sink into itself, a row of passes for every row of drops.
    ShockSweep(start, gravity, pairsNear, near, solvePair, solveShape);
    for (size_t i = 0; i < particles.size(); ++i) {
        Particle& p = particles[i];
        if (!p.enabled || p.radius <= 0.0f) continue;
        p.velocity = (1.0f / dt) * (p.center - start[i]);
    }
    for (int pass = 0; pass < EASE_PASSES; ++pass) {
        for (const DropPair& pair : pairsNear) solvePair(pair, true, false);
        for (Near& c : near) solveShape(c, true, false);
    }
    // What a dynamic body pushed into a drop, the drop pushes back: the same momentum, at the contact.
    for (const Near& c : near) {
        b2Body* body = c.fixture->GetBody();
        if (body->GetType() != b2_dynamicBody || (c.pushed.x == 0.0f && c.pushed.y == 0.0f)) continue;
        const Particle& p = particles[c.particle];
        const b2Vec2 impulse = (-p.mass / dt) * c.pushed;
        const float length = c.pushed.Length();
        body->ApplyLinearImpulse(impulse, p.center - (p.radius / length) * c.pushed, true);
    }

    // Touching pairs as of the end of the step, with what an enter reports of them.
    std::vector<ParticleTouch> now;
    auto add = [&](ShapeId first, ShapeId second, bool trigger) -> ParticleTouch& {
        ParticleTouch& t = now.emplace_back();
        t.a = std::min(Packed(first), Packed(second));
        t.b = std::max(Packed(first), Packed(second));
        t.first = first;
        t.second = second;
        t.trigger = trigger;
        return t;
    };
    for (const DropPair& pair : pairsNear) {
        const Particle& a = particles[pair.i];
        const Particle& b = particles[pair.j];
        const float touch = pair.touch + b2_linearSlop;
        const b2Vec2 d = b.center - a.center;
        if (d.LengthSquared() >= touch * touch) continue;
        ParticleTouch& t = add(ShapeIdOf(a.shape), ShapeIdOf(b.shape), false);
        const float dist = d.Length();
        t.normal = dist > b2_epsilon ? (1.0f / dist) * d : b2Vec2(1.0f, 0.0f);
        t.point = a.center + a.radius * t.normal;
        t.relative = b.velocity - a.velocity;
    }
    for (const Near& c : near) {
        const Particle& p = particles[c.particle];
        b2Vec2 normal, point;
        float separation;
        if (!CircleContact(c.fixture, c.child, p.center, p.radius, &normal, &separation, &point)) continue;
        const bool trigger = c.fixture->IsSensor();
        if (trigger && separation > 0.0f) continue;
        ParticleTouch& t = add(ShapeIdOf(p.shape), ShapeIdOf(FixtureShape(c.fixture)), trigger);
        // From the drop to the fixture.
        t.normal = -normal;
        t.point = point;
        t.relative = c.fixture->GetBody()->GetLinearVelocityFromWorldPoint(point) - p.velocity;
    }
    ParticleContacts(now);
}

void World::Impl::ParticleContacts(std::vector<ParticleTouch>& now) {
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    // Both lists are sorted: one walk finds what began and what ended.
    size_t i = 0, j = 0;
    const std::vector<ParticleTouch>& before = particleTouches;
    while (i < before.size() || j < now.size()) {
        if (j == now.size() || (i < before.size() && before[i] < now[j])) {
            PairEnd(before[i].first, before[i].second);
            ++i;
        } else if (i == before.size() || now[j] < before[i]) {
            const ParticleTouch& t = now[j];
            bool swapped = false;
            if (ContactEvent* e = PairBegin(t.first, t.second, t.trigger, &swapped); e && !t.trigger) {
                e->pointCount = 1;
                e->points[0] = t.point;
                e->normal = swapped ? -t.normal : t.normal;
                e->relativeVelocity = swapped ? -t.relative : t.relative;
            }
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
    particleTouches.swap(now);
}

}  // namespace Engine::Phys2D
