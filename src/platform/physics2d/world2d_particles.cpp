// The particle liquid's membership: which bodies the liquid simulates instead of Box2D, what they are made
// of, how one is handed over to Box2D for good, and the enters and exits of their contacts. Its stepping is
// in world2d_liquid_step.cpp.
#include <algorithm>
#include <cmath>

#include "platform/physics2d/world2d_internal.h"

namespace Engine::Phys2D {

// ---- membership ----

bool World::Impl::FitsLiquid(const BodySlot& s) const {
    // A jointed body or one with several shapes stays with Box2D, because a particle stands for a
    // single circle.
    if (!s.def.particle || s.def.type != BodyType::DYNAMIC || !s.joints.empty() || s.shapes.size() > 1)
        return false;
    // A body with no shape still fits: AttachParticleShape gives it radius 0, and a circle can be
    // attached later.
    if (s.shapes.empty()) return true;
    const ShapeDef& d = shapes[s.shapes.front()].def;
    return d.kind == ShapeKind::CIRCLE && !d.isSensor && WithinReach(d.radius) && WithinReach(d.offset);
}

// Checks that bodies and particles point at each other one to one. Since each member's particle
// must name that same body, no two members can share a particle, so equal counts at the end also
// prove that no particle lacks a body.
bool World::Impl::LiquidIndexHolds() const {
    size_t members = 0;
    for (uint32_t k = 0; k < bodies.size(); ++k) {
        const int32_t i = bodies[k].particle;
        if (i < 0) continue;
        ++members;
        if (!bodies[k].alive || static_cast<size_t>(i) >= particles.size() || particles[i].body != k)
            return false;
    }
    return members == particles.size();
}

void World::Impl::RealizeParticle(uint32_t index) {
    assert(!owner.IsLocked() && "the liquid's list changes only between steps");
    BodySlot& s = bodies[index];
    assert(s.particle < 0 && "a body joins the liquid once");
    // Taken before emplace_back, so the old size is the index of the new particle.
    s.particle = static_cast<int32_t>(particles.size());
    Particle& p = particles.emplace_back();
    p.body = index;
    p.center = s.def.position;
    p.velocity = s.def.linearVelocity;
    p.gravityScale = s.def.gravityScale;
    p.damping = std::max(0.0f, s.def.linearDamping);
    p.enabled = s.def.enabled;
    AttachParticleShape(index);
    assert(LiquidIndexHolds());
}

// Works on a fresh particle and on one whose shape changed. The body's position is recovered from
// the centre and the old offset, then the new offset is added: centre (3, 2) with offset (1, 0)
// gives position (2, 2), and a new offset (0, 1) puts the centre at (2, 3).
void World::Impl::AttachParticleShape(uint32_t index) {
    BodySlot& s = bodies[index];
    assert(s.particle >= 0 && particles[s.particle].body == index);
    Particle& p = particles[s.particle];
    const b2Vec2 position = p.center - p.offset;
    // UINT32_MAX marks a drop without a shape; ToRigidBody tests for it before looking for
    // contacts to end.
    p.shape = UINT32_MAX;
    p.radius = 0.0f;
    p.offset = b2Vec2_zero;
    if (!s.shapes.empty()) {
        const ShapeDef& d = shapes[s.shapes.front()].def;
        p.shape = s.shapes.front();
        // The floor keeps a circle's radius above 0, since radius 0 means no shape and the queries
        // skip such drops.
        p.radius = std::max(std::fabs(d.radius), b2_linearSlop);
        p.offset = d.offset;
        p.layer = d.layer;
    }
    p.center = position + p.offset;
    // A mass of 0 or less comes from the circle's density, as Box2D's would.
    const float area = b2_pi * p.radius * p.radius;
    // A positive mass on the body wins, then density times area, then 1, so the mass never ends at
    // 0. Radius 0.5 and density 2 give about 1.57.
    const float fromDensity =
        s.shapes.empty() ? 0.0f : std::max(0.0f, shapes[s.shapes.front()].def.density) * area;
    p.mass = s.mass > 0.0f ? s.mass : (fromDensity > 0.0f ? fromDensity : 1.0f);
}

void World::Impl::ToRigidBody(uint32_t index) {
    assert(!owner.IsLocked() && "a drop is handed to Box2D only between steps");
    BodySlot& s = bodies[index];
    if (s.particle < 0) return;
    // A copy, because RemoveParticle below overwrites or pops this entry while its values are
    // still needed.
    const Particle p = particles[s.particle];
    // Its contacts end here, with a step's grace: Box2D finds them again at its next step or the one after,
    // and a contact that goes on reports nothing.
    if (p.shape != UINT32_MAX) {
        const ShapeId own = ShapeIdOf(p.shape);
        // Touches of other shapes are kept in their old order, so the list stays sorted as
        // ParticleContacts needs it.
        std::vector<ParticleTouch> kept;
        changingType = true;
        for (const ParticleTouch& t : particleTouches) {
            if (t.first == own || t.second == own)
                PairEnd(t.first, t.second);
            else
                kept.push_back(t);
        }
        changingType = false;
        particleTouches.swap(kept);
    }
    // The definition still has the values the body joined with; the drop's current ones must
    // replace them before RealizeBody runs. Clearing the particle flag makes FitsLiquid refuse the
    // body from now on.
    s.def.position = p.center - p.offset;
    s.def.linearVelocity = p.velocity;
    s.def.gravityScale = p.gravityScale;
    s.def.enabled = p.enabled;
    s.def.particle = false;
    RemoveParticle(index);
    RealizeBody(index);
    for (uint32_t sh : s.shapes) CreateFixtures(sh);
    ApplyMass(s);
    // Force still held by the drop moves to the body, after the fixtures and mass are in place.
    if (p.force.x != 0.0f || p.force.y != 0.0f) s.body->ApplyForceToCenter(p.force, true);
}

// Removes by swapping with the last entry, so particle indices and references held across this
// call may no longer be right. With five particles and hole 1, entry 4 moves to place 1 and its
// body is told so. If the hole was the last entry, nothing needs redirecting.
void World::Impl::RemoveParticle(uint32_t index) {
    assert(!owner.IsLocked() && "the liquid's list changes only between steps");
    BodySlot& s = bodies[index];
    if (s.particle < 0) return;
    // What rested on it or beside it has lost its support.
    WakeDrop(particles[s.particle]);
    sleepersChanged = true;
    // The last particle takes the free place.
    const int32_t hole = s.particle;
    particles[hole] = particles.back();
    particles.pop_back();
    if (hole < static_cast<int32_t>(particles.size())) bodies[particles[hole].body].particle = hole;
    s.particle = -1;
    assert(LiquidIndexHolds());
}

// ---- sleep ----

void World::Impl::WakeDrop(Particle& p) {
    if (!p.asleep) return;
    const uint32_t island = p.island;
    // An island sleeps and wakes as a whole, so the entire list is searched for its members, p
    // among them.
    for (Particle& q : particles)
        if (q.asleep && q.island == island) {
            q.asleep = false;
            q.still = 0.0f;
        }
    sleepersChanged = true;
}

void World::Impl::WakeDropsNear(b2AABB box) {
    if (!anyAsleep) return;
    for (Particle& p : particles) {
        if (!p.asleep) continue;
        const float r = WAKE_REACH * p.radius;
        // Compares the drop's own box, widened by WAKE_REACH, with the given one; boxes that just
        // touch count as near. Waking one drop also wakes its island, so members further on are
        // skipped as awake.
        if (p.center.x + r < box.lowerBound.x || p.center.x - r > box.upperBound.x ||
            p.center.y + r < box.lowerBound.y || p.center.y - r > box.upperBound.y)
            continue;
        WakeDrop(p);
    }
}

void World::Impl::WakeDropsNear(b2Fixture* f) {
    if (!anyAsleep || !f) return;
    const b2Transform& xf = f->GetBody()->GetTransform();
    if (!WithinReach(xf.p)) return;
    // Each child gets its own box: a long chain wakes the drops near its edges, not all those
    // within its full extent.
    for (int32 c = 0; c < f->GetShape()->GetChildCount(); ++c) {
        b2AABB box;
        f->GetShape()->ComputeAABB(&box, xf, c);
        WakeDropsNear(box);
    }
}

void World::Impl::WakeDropsNear(b2Body* body) {
    if (!anyAsleep || !body) return;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) WakeDropsNear(f);
}

void World::Impl::WakeDropsNear(const ShapeSlot& s) {
    if (!anyAsleep) return;
    for (b2Fixture* f : s.fixtures) WakeDropsNear(f);
}

void World::Impl::WakeAllDrops() {
    for (Particle& p : particles) {
        p.asleep = false;
        p.still = 0.0f;
    }
    // WakeDrop leaves this flag alone; here no sleeper can remain, so the WakeDropsNear calls can
    // return at once.
    anyAsleep = false;
    sleepersChanged = true;
}

// ---- contacts ----

void World::Impl::ParticleContacts(std::vector<ParticleTouch>& now) {
    // The walk below needs the same order in both lists, and a touch found twice in one step must
    // begin only once.
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    // Both lists are sorted: one walk finds what began and what ended.
    size_t i = 0, j = 0;
    const std::vector<ParticleTouch>& before = particleTouches;
    while (i < before.size() || j < now.size()) {
        // With A and C before and B and C now, A ends, B begins, and C just moves both cursors on
        // without an event.
        if (j == now.size() || (i < before.size() && before[i] < now[j])) {
            PairEnd(before[i].first, before[i].second);
            ++i;
        } else if (i == before.size() || now[j] < before[i]) {
            const ParticleTouch& t = now[j];
            bool swapped = false;
            // Triggers get no contact point. When PairBegin reports the pair in the other order,
            // the normal and relative velocity are negated to match.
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
    // This step's touches become the next call's earlier list; the caller's vector is left with
    // the old one.
    particleTouches.swap(now);
}

}  // namespace Engine::Phys2D
