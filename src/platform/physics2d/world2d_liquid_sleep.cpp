// The pressure model's islands: drops within a kernel of one another that have been calm long enough fall
// asleep together and cost nothing, until something moving comes near, a fixture beside them goes or
// moves, or code touches one of them (World::Impl::WakeDropsNear).
#include <algorithm>
#include <cmath>

#include "platform/physics2d/world2d_liquid_pressure.h"

namespace Engine::Phys2D {

using namespace Fluid;

namespace {

// Sleep: every drop of an island slower than this for so long, and the island's RMS speed under the calm
// speed all that while. A deep pool at rest keeps a shiver of 0.05-0.07 m/s RMS from the passes, its lowest
// rows up to 0.5 m/s, for seconds after it has settled; a flow or a wave is faster, and a stream still
// pouring into a pool keeps its island's RMS above the calm speed.
constexpr float SLEEP_SPEED = 0.5f;
constexpr float SLEEP_TIME = 0.5f;
constexpr float CALM_SPEED = 0.08f;
// A body moving faster than this wakes the sleeping drops it comes near.
constexpr float WAKE_SPEED = 0.02f;

}  // namespace

void World::Impl::PressureStep::CollectAwake() {
    s_.awake.clear();
    for (uint32_t i = 0; i < drops_.size(); ++i) {
        Particle& p = drops_[i];
        if (p.asleep) p.velocity = b2Vec2_zero;
        if (Live(p) && !p.asleep) s_.awake.push_back(i);
    }
}

void World::Impl::PressureStep::RebuildSleepers() {
    if (!impl_.sleepersChanged) return;
    impl_.sleepersChanged = false;
    s_.sleeperPoints.clear();
    s_.sleeperIndex.clear();
    float largest = 0.0f;
    for (uint32_t i = 0; i < drops_.size(); ++i) {
        if (!drops_[i].asleep) continue;
        s_.sleeperPoints.push_back(drops_[i].center);
        s_.sleeperIndex.push_back(i);
        largest = std::max(largest, drops_[i].radius);
    }
    s_.sleepers.Build(s_.sleeperPoints, std::max(4.0f * KERNEL * largest, b2_linearSlop));
    if (s_.sleeperPoints.empty()) impl_.anyAsleep = false;
}

void World::Impl::PressureStep::WakeNearMovingBodies() {
    for (b2Body* b = impl_.world.GetBodyList(); b; b = b->GetNext()) {
        if (b->GetType() == b2_staticBody || !b->IsAwake() || !b->IsEnabled()) continue;
        // A turning body sweeps its far end fastest: a few units out, for the bodies of a level.
        const float speed = b->GetLinearVelocity().Length() + std::fabs(b->GetAngularVelocity()) * 2.0f;
        if (speed > WAKE_SPEED) impl_.WakeDropsNear(b);
    }
}

bool World::Impl::PressureStep::WakeNearAwakeDrops() {
    RebuildSleepers();
    if (!impl_.anyAsleep) return false;
    s_.wakeIslands.clear();
    for (uint32_t i : s_.awake) {
        const Particle& p = drops_[i];
        const float reach = 2.0f * KERNEL * p.radius * (1.0f + MARGIN) + dt_ * p.velocity.Length();
        if (!std::isfinite(reach)) continue;
        s_.sleepers.ForEachNear(p.center, reach, [&](uint32_t k) {
            const Particle& q = drops_[s_.sleeperIndex[k]];
            if (q.asleep && Collides(p.layer, q.shape, p.shape)) s_.wakeIslands.push_back(q.island);
        });
    }
    if (s_.wakeIslands.empty()) return false;
    std::sort(s_.wakeIslands.begin(), s_.wakeIslands.end());
    s_.wakeIslands.erase(std::unique(s_.wakeIslands.begin(), s_.wakeIslands.end()), s_.wakeIslands.end());
    for (Particle& q : drops_)
        if (q.asleep && std::binary_search(s_.wakeIslands.begin(), s_.wakeIslands.end(), q.island)) {
            q.asleep = false;
            q.still = 0.0f;
        }
    impl_.sleepersChanged = true;
    return true;
}

void World::Impl::PressureStep::KeepSleepingTouches(std::vector<ParticleTouch>& out) const {
    if (!impl_.anyAsleep) return;
    for (const ParticleTouch& t : impl_.particleTouches) {
        const ShapeSlot* s = impl_.Shape(t.first);
        const Particle* p = s ? impl_.ParticleOf(impl_.bodies[s->body]) : nullptr;
        if (p && p->asleep && p->shape == t.first.index) out.push_back(t);
    }
}

uint32_t World::Impl::PressureStep::Root(uint32_t k) {
    while (s_.root[k] != k) {
        s_.root[k] = s_.root[s_.root[k]];
        k = s_.root[k];
    }
    return k;
}

void World::Impl::PressureStep::Sleep() {
    const size_t n = Count();
    s_.root.resize(n);
    for (uint32_t k = 0; k < n; ++k) {
        s_.root[k] = k;
        Particle& p = drops_[s_.awake[k]];
        p.still = p.velocity.LengthSquared() < SLEEP_SPEED * SLEEP_SPEED ? p.still + dt_ : 0.0f;
    }
    for (const FluidNear& c : s_.near) {
        const b2Body* body = c.fixture->GetBody();
        if (body->GetType() != b2_staticBody && body->IsAwake() &&
            body->GetLinearVelocity().LengthSquared() > WAKE_SPEED * WAKE_SPEED)
            drops_[s_.awake[c.drop]].still = 0.0f;
    }
    for (const FluidPair& pair : s_.pairs) {
        if (pair.slope == 0.0f) continue;
        const uint32_t a = Root(pair.a), b = Root(pair.b);
        if (a != b) s_.root[std::max(a, b)] = std::min(a, b);
    }
    // An island is calm while its RMS speed stays under the calm speed (the passes' last
    // shiver); it sleeps once calm and each of its drops slower than the sleep speed for long enough.
    s_.slopes.assign(n, 0.0f);  // reused: each root's island's sum of squared speeds
    s_.change.assign(n, 0.0f);  // and its count of drops
    for (uint32_t k = 0; k < n; ++k) {
        const uint32_t r = Root(k);
        s_.slopes[r] += drops_[s_.awake[k]].velocity.LengthSquared();
        s_.change[r] += 1.0f;
    }
    const float calm = CALM_SPEED;
    s_.density.assign(n, SLEEP_TIME * 2.0f);  // reused: the least rest of each root's island
    for (uint32_t k = 0; k < n; ++k) {
        const uint32_t r = Root(k);
        Particle& p = drops_[s_.awake[k]];
        if (s_.slopes[r] > calm * calm * s_.change[r]) p.still = 0.0f;
        s_.density[r] = std::min(s_.density[r], p.still);
    }
    bool any = false;
    for (uint32_t k = 0; k < n; ++k) {
        const uint32_t r = Root(k);
        if (s_.density[r] < SLEEP_TIME) continue;
        Particle& p = drops_[s_.awake[k]];
        p.asleep = true;
        p.island = impl_.nextIsland + r;
        any = true;
    }
    if (any) {
        impl_.nextIsland += static_cast<uint32_t>(n);
        impl_.anyAsleep = true;
        impl_.sleepersChanged = true;
    }
}

}  // namespace Engine::Phys2D
