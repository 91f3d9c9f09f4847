// One step of the particle liquid as a fluid, run after Box2D's (the world's PRESSURE model). A drop is
// pushed from where the drops around it crowd more than in a pool at rest: each keeps a density constraint
// over a kernel of twice its width (position-based fluids), solved in a few Jacobi passes over the pairs a
// hashed grid finds, each push bounded so that nothing is ever thrown. Between them, each drop comes out of
// the fixtures near it (from Box2D's broad phase) across the side it started on, and dynamic bodies give way
// by their masses. So a pool carries its weight, levels and flows round what stands in it.
//
// A step:
// - gravity and forces, then viscosity: touching drops even out part of their difference in speed;
// - the move: a drop that would travel more than its radius stops at the first wall on its way, or short of
//   the first drop it would meet, so a tall pour lands on the pool instead of inside it;
// - the passes: density pushes, drops kept a little apart, fixtures held;
// - the velocity is what the drop moved over the step;
// - an island of drops (those within a kernel of one another) that has been calm for half a second falls
//   asleep together: no pair work for them until something moving comes near.
#include <algorithm>
#include <cmath>

#include "platform/physics2d/point_grid.h"
#include "platform/physics2d/world2d_internal.h"
#include "platform/physics2d/world2d_liquid_geometry.h"

namespace Engine::Phys2D {

namespace {

// Passes a step.
constexpr int PASSES = 4;
// The kernel reaches this many times the sum of two radii: a drop feels the ring of drops beyond those it
// touches, which is what lets a heap's weight push its foot outward.
constexpr float KERNEL = 2.0f;
// Pairs are gathered this much farther than the kernel, for the passes' own pushes.
constexpr float MARGIN = 0.25f;
// Drops never come closer than this part of touching: the pressure keeps them near touching, this keeps a
// hard push from squeezing two onto one spot.
constexpr float CONTACT = 0.75f;
// The part of an overlap at the start of a step (a drop made inside another or inside a wall) undone over
// the step: it comes out gently, not shot away.
constexpr float EASE = 0.2f;
// Farthest a pass moves a drop, as a part of its radius: a drop can gain at most PASSES times this over a
// step, however crowded it was.
constexpr float MAX_PUSH = 0.15f;
// Softness of the constraint, as a part of a packed drop's own stiffness: keeps the passes from
// overshooting.
constexpr float RELAX = 0.5f;
// The part of their difference in speed two drops at touching distance even out each step.
constexpr float VISCOSITY = 0.08f;
// How far past touching fixtures are gathered, as a part of the radius.
constexpr float REACH = 0.5f;
// As good as no limit, for finding which side of a fixture a drop is on from any distance.
constexpr float FAR = 1.0e4f;
// Sleep: every drop of an island slower than this for so long, and the island's RMS speed under the calm
// speed all that while (what the passes leave of shivering in a pool at rest).
constexpr float SLEEP_SPEED = 0.2f;
constexpr float SLEEP_TIME = 0.5f;
constexpr float CALM_SPEED = 0.03f;
// A body moving faster than this wakes the sleeping drops it comes near.
constexpr float WAKE_SPEED = 0.02f;

// Marks of an awake drop over the step: it moves more than its radius; a pass had to part it from another.
constexpr uint8_t FAST = 1, PRESSED = 2;

float Kernel(float q) {
    const float u = 1.0f - q;
    return u * u;
}

// The density of drops at rest: the kernel summed over a hexagonal packing of drops this far apart (as a
// part of touching).
constexpr float SPACING = 1.05f;
float RestDensity() {
    float sum = 0.0f;
    for (int i = -4; i <= 4; ++i) {
        for (int j = -4; j <= 4; ++j) {
            if (i == 0 && j == 0) continue;
            const float x = static_cast<float>(i) + 0.5f * static_cast<float>(j);
            const float y = 0.8660254f * static_cast<float>(j);
            const float q = SPACING * std::sqrt(x * x + y * y) / KERNEL;
            if (q < 1.0f) sum += Kernel(q);
        }
    }
    return sum;
}
const float REST_DENSITY = RestDensity();
// The part of the constraint's own correction a Jacobi pass takes: all of it overshoots where many
// neighbours push at once.
constexpr float OMEGA = 0.7f;
// A drop held within this of where it started (a crawl of 0.02 units a second) stays put.
constexpr float REST_MOVE = 0.0004f;
// Drag on a drop inside a pool, per second: what stills a pool's waves.
constexpr float POOL_DRAG = 1.0f;
// Fastest two drops made overlapping come apart, in units a second.
constexpr float EASE_SPEED = 0.3f;
// Two drops closer than this part of their floor at the start overlap deeply: one was made on the other.
constexpr float DEEP = 0.5f;
// Seconds a new drop takes to press with its whole pressure.
constexpr float GROWING = 0.5f;

}  // namespace

// Two awake drops within reach, by their places in the step's list of awake drops.
struct FluidPair {
    uint32_t a, b;
    float inverseKernel;  // 1 / the kernel's reach
    float floor;          // nearest the two may come over the step
    float ease;           // most a pass parts them by: less for two that overlapped at the start
    float floorTouch;     // the contact distance, CONTACT times touching
    float grown;          // how much of its pressure the pair has: less while either drop is new
    // Of the current pass: the unit vector from a to b, the constraint's slope, and how far apart.
    b2Vec2 n;
    float slope, distance;
};

// A fixture child near an awake drop; see the hard-disc step for the side it keeps.
struct FluidNear {
    uint32_t drop;  // in the awake list
    b2Fixture* fixture;
    int32 child;
    float floor = 0.0f;
    int32_t mover = -1;
    b2Vec2 planePoint{0, 0}, planeNormal{0, 0};
    bool sided = false;
    float wallSlope = 0.0f;  // of the current pass: how the drop's crowding falls as it leaves the fixture
};

struct FluidMover {
    b2Body* body;
    float inverseMass;
    b2Vec2 shift{0, 0};
};

struct World::Impl::LiquidScratch {
    std::vector<uint32_t> awake;  // particle index of each awake drop
    std::vector<b2Vec2> start, x, v, push, grad;
    std::vector<float> radius, density, slopes, change;
    std::vector<float> limit;    // farthest a pass pushes each drop
    float largest = 0.0f;        // radius of the largest awake drop
    std::vector<uint32_t> root;  // union-find over the awake drops, for islands
    std::vector<uint8_t> fast;   // of each awake drop: FAST, PRESSED
    std::vector<std::pair<uint32_t, uint32_t>> candidates;
    std::vector<FluidPair> pairs;
    std::vector<FluidNear> near;
    std::vector<FluidMover> movers;
    std::vector<uint32_t> wakeIslands;
    PointGrid grid, sleepers;
    std::vector<b2Vec2> sleeperPoints;
    std::vector<uint32_t> sleeperIndex;
};

void World::Impl::ScratchDeleter::operator()(LiquidScratch* s) const {
    delete s;
}

class World::Impl::PressureStep {
public:
    PressureStep(World::Impl& impl, LiquidScratch& s, float dt)
        : impl_(impl), drops_(impl.particles), s_(s), dt_(dt), gravity_(impl.world.GetGravity()) {}

    void Run(std::vector<ParticleTouch>& touches) {
        if (impl_.anyAsleep) WakeNearMovingBodies();
        CollectAwake();
        if (impl_.anyAsleep && !s_.awake.empty() && WakeNearAwakeDrops()) CollectAwake();
        KeepSleepingTouches(touches);
        if (s_.awake.empty()) return;
        Integrate();
        GatherPairs(s_.start);
        Viscosity();
        Move();
        if (MovedFar()) GatherPairs(s_.x);
        GatherFixtures();
        for (int pass = 0; pass < PASSES; ++pass) {
            Pressure();
            // Twice: a drop pinned in a corner by the walls is parted from the one on it by that one alone.
            for (int twice = 0; twice < 2; ++twice) {
                Contacts();
                for (FluidNear& c : s_.near) SolveShape(c);
            }
        }
        TakeSpeeds();
        MoveBodies();
        Touches(touches);
        Sleep();
    }

private:
    bool Live(const Particle& p) const { return p.enabled && p.radius > 0.0f; }

    // A new drop grows into the pool's pressure over its first moments: a spawner makes its drops one on
    // another, and they would burst apart if they pressed at once with all their weight.
    static float Grown(const Particle& p) { return std::max(0.05f, p.age / GROWING); }

    bool Collides(int layer, uint32_t otherShape, uint32_t ownShape) const {
        if (!impl_.owner.Layers().Collides(layer, impl_.shapes[otherShape].def.layer)) return false;
        return !impl_.userFilter || impl_.userFilter(impl_.ShapeIdOf(ownShape), impl_.ShapeIdOf(otherShape));
    }

    size_t Count() const { return s_.awake.size(); }

    // A drop that fell asleep at the end of the last step reported what it moved then; from now on it moves
    // nothing.
    void CollectAwake() {
        s_.awake.clear();
        for (uint32_t i = 0; i < drops_.size(); ++i) {
            Particle& p = drops_[i];
            if (p.asleep) p.velocity = b2Vec2_zero;
            if (Live(p) && !p.asleep) s_.awake.push_back(i);
        }
    }

    // ---- waking ----

    void RebuildSleepers() {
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

    // Awake bodies that move fast enough wake the sleeping drops their fixtures come near; a body at rest
    // on a sleeping pool does not (it stays where the pool held it).
    void WakeNearMovingBodies() {
        for (b2Body* b = impl_.world.GetBodyList(); b; b = b->GetNext()) {
            if (b->GetType() == b2_staticBody || !b->IsAwake() || !b->IsEnabled()) continue;
            // A turning body sweeps its far end fastest: a few units out, for the bodies of a level.
            const float speed = b->GetLinearVelocity().Length() + std::fabs(b->GetAngularVelocity()) * 2.0f;
            if (speed > WAKE_SPEED) impl_.WakeDropsNear(b);
        }
    }

    // Sleeping drops within a kernel (and the move ahead) of an awake drop wake with their islands. True
    // when any did.
    bool WakeNearAwakeDrops() {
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

    // Touches of sleeping drops go on as they were: nothing about them moved.
    void KeepSleepingTouches(std::vector<ParticleTouch>& out) const {
        if (!impl_.anyAsleep) return;
        for (const ParticleTouch& t : impl_.particleTouches) {
            const ShapeSlot* s = impl_.Shape(t.first);
            const Particle* p = s ? impl_.ParticleOf(impl_.bodies[s->body]) : nullptr;
            if (p && p->asleep && p->shape == t.first.index) out.push_back(t);
        }
    }

    // ---- the move ----

    void Integrate() {
        const size_t n = Count();
        s_.start.resize(n);
        s_.x.resize(n);
        s_.v.resize(n);
        s_.radius.resize(n);
        s_.fast.assign(n, 0);
        for (size_t k = 0; k < n; ++k) {
            Particle& p = drops_[s_.awake[k]];
            s_.start[k] = p.center;
            s_.radius[k] = p.radius;
            b2Vec2 v = p.velocity + dt_ * (p.gravityScale * gravity_ + (1.0f / p.mass) * p.force);
            p.force = b2Vec2_zero;
            p.age = std::min(p.age + dt_, GROWING);
            // Box2D's damping, so that a drop slows as a body of the same drag would; and, inside a pool, the
            // pool's own drag, which stills its waves within a few sways while a falling drop falls freely.
            const float inPool = std::clamp(2.0f * p.crowd - 1.0f, 0.0f, 1.0f);
            v *= 1.0f / (1.0f + dt_ * (p.damping + POOL_DRAG * inPool));
            if (!std::isfinite(v.x) || !std::isfinite(v.y)) v = b2Vec2_zero;
            // As Box2D does, a step moves a drop at most so far.
            const float speed = v.Length();
            if (speed * dt_ > b2_maxTranslation) v *= b2_maxTranslation / (speed * dt_);
            s_.v[k] = v;
        }
    }

    // Pairs of awake drops within reach of `at` (their starts, or where they moved to).
    void GatherPairs(const std::vector<b2Vec2>& at) {
        float largest = 0.0f;
        for (float r : s_.radius) largest = std::max(largest, r);
        s_.largest = largest;
        const float reach = 2.0f * largest * KERNEL * (1.0f + MARGIN);
        s_.grid.Build(at, reach);
        s_.candidates.clear();
        s_.grid.PairsAhead(reach, s_.candidates);
        s_.pairs.clear();
        s_.limit.resize(Count());
        for (size_t k = 0; k < Count(); ++k) s_.limit[k] = MAX_PUSH * s_.radius[k];
        for (auto [a, b] : s_.candidates) {
            const Particle& pa = drops_[s_.awake[a]];
            const Particle& pb = drops_[s_.awake[b]];
            if (!Collides(pa.layer, pb.shape, pa.shape)) continue;
            const float touch = pa.radius + pb.radius;
            const float kernel = KERNEL * touch;
            if (b2DistanceSquared(at[a], at[b]) >= kernel * kernel * (1.0f + MARGIN) * (1.0f + MARGIN))
                continue;
            const float contact = CONTACT * touch;
            const float d0 = b2Distance(s_.start[a], s_.start[b]);
            // Two that overlapped at the start (made on one spot, as a spawner makes them) come apart
            // gently, or they would fly apart.
            float floor = contact, ease = FAR;
            if (d0 < contact) {
                ease = std::min(EASE * (contact - d0), EASE_SPEED * dt_);
                floor = d0 + ease;
                s_.fast[a] |= PRESSED;  // coming apart: not to be held where it was
                s_.fast[b] |= PRESSED;
                ease /= static_cast<float>(PASSES);
                // However many it overlapped deeply (made on a spot another holds), a drop comes out no
                // faster; a pool pressed closer than its floor pushes back as hard as it may.
                if (d0 < DEEP * contact) {
                    s_.limit[a] = std::min(s_.limit[a], ease);
                    s_.limit[b] = std::min(s_.limit[b], ease);
                }
            }
            const float grown = std::min(Grown(pa), Grown(pb));
            s_.pairs.push_back({a, b, 1.0f / kernel, floor, ease, contact, grown, b2Vec2_zero, 0.0f, 0.0f});
        }
    }

    // Drops within a kernel of one another even out part of their difference in speed, the nearer the
    // more: what jostles inside a pool dies out, while it flows on as one.
    void Viscosity() {
        const size_t n = Count();
        s_.push.assign(n, b2Vec2_zero);
        for (const FluidPair& pair : s_.pairs) {
            const float d = b2Distance(s_.start[pair.a], s_.start[pair.b]);
            const float q = d * pair.inverseKernel;
            if (q >= 1.0f) continue;
            const float w = VISCOSITY * Kernel(q) / Kernel(1.0f / KERNEL);
            const b2Vec2 dv = std::min(w, 0.5f) * (s_.v[pair.b] - s_.v[pair.a]);
            s_.push[pair.a] += 0.5f * dv;
            s_.push[pair.b] -= 0.5f * dv;
        }
        for (size_t k = 0; k < n; ++k) s_.v[k] += s_.push[k];
    }

    // Each drop to where its speed takes it; one that would travel more than its radius stops at the first
    // wall on its way, or short of the first slower drop it would meet.
    void Move() {
        const size_t n = Count();
        for (size_t k = 0; k < n; ++k) {
            s_.x[k] = s_.start[k] + dt_ * s_.v[k];
            const b2Vec2 move = s_.x[k] - s_.start[k];
            const float r = s_.radius[k];
            if (move.LengthSquared() > r * r) s_.fast[k] |= FAST;
        }
        for (size_t k = 0; k < n; ++k) {
            if (!(s_.fast[k] & FAST)) continue;
            StopAtWall(k);
            StopAtDrop(k);
        }
    }

    void StopAtWall(size_t k) {
        struct FirstSolid : b2RayCastCallback {
            const PressureStep* step;
            const Particle* drop;
            b2Vec2 point{0, 0}, normal{0, 0};
            bool hit = false;
            float ReportFixture(b2Fixture* f, const b2Vec2& at, const b2Vec2& n, float t) override {
                if (f->IsSensor() || !step->Collides(drop->layer, FixtureShape(f), drop->shape)) return -1.0f;
                if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(n.x) ||
                    !std::isfinite(n.y))
                    return -1.0f;  // a body lost to numbers beyond any
                hit = true;
                point = at;
                normal = n;
                return t;
            }
        };
        const b2Vec2 move = s_.x[k] - s_.start[k];
        if (!std::isfinite(move.LengthSquared()) ||
            move.LengthSquared() > b2_maxTranslation * b2_maxTranslation * 4)
            return;
        FirstSolid ray;
        ray.step = this;
        ray.drop = &drops_[s_.awake[k]];
        impl_.world.RayCast(&ray, s_.start[k], s_.x[k]);
        if (ray.hit) s_.x[k] = ray.point + s_.radius[k] * ray.normal;
    }

    // Along the way in steps of a radius, against the other drops where they started (those moving along
    // with it are left to the passes).
    void StopAtDrop(size_t k) {
        const b2Vec2 from = s_.start[k];
        const b2Vec2 move = s_.x[k] - from;
        const float length = move.Length();
        const float r = s_.radius[k];
        if (!(length > 0.0f)) return;
        const int samples = std::min(64, static_cast<int>(std::ceil(length / (0.5f * r))));
        const Particle& p = drops_[s_.awake[k]];
        for (int i = 1; i <= samples; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(samples);
            const b2Vec2 at = from + t * move;
            bool hit = false;
            s_.grid.ForEachNear(at, r + s_.largest, [&](uint32_t j) {
                if (hit || j == k || (s_.fast[j] & FAST)) return;
                const float touch = r + s_.radius[j];
                if (b2DistanceSquared(at, s_.start[j]) >= touch * touch) return;
                const Particle& q = drops_[s_.awake[j]];
                if (Collides(p.layer, q.shape, p.shape)) hit = true;
            });
            if (hit) {
                s_.x[k] = from + (static_cast<float>(i - 1) / static_cast<float>(samples)) * move;
                return;
            }
        }
    }

    // Whether a drop moved so far that the pairs of the starts miss some of its new neighbours.
    bool MovedFar() const {
        for (size_t k = 0; k < Count(); ++k) {
            const float slack = KERNEL * s_.radius[k] * MARGIN;
            if (b2DistanceSquared(s_.x[k], s_.start[k]) > slack * slack) return true;
        }
        return false;
    }

    // Fixtures near each drop, straight from Box2D's broad phase, each with the side the drop started on.
    void GatherFixtures() {
        struct Query {
            const PressureStep* step;
            const b2BroadPhase* broadPhase;
            uint32_t drop;
            std::vector<FluidNear>* out;
            bool QueryCallback(int32 proxyId) {
                auto* proxy = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
                const Particle& p = step->drops_[step->s_.awake[drop]];
                const b2Vec2 at = proxy->fixture->GetBody()->GetPosition();
                if (!std::isfinite(at.x) || !std::isfinite(at.y)) return true;
                if (step->Collides(p.layer, FixtureShape(proxy->fixture), p.shape))
                    out->push_back({drop, proxy->fixture, proxy->childIndex});
                return true;
            }
        };
        s_.near.clear();
        s_.movers.clear();
        Query query{this, &impl_.world.GetContactManager().m_broadPhase, 0, &s_.near};
        for (uint32_t k = 0; k < Count(); ++k) {
            const float r = s_.radius[k] * (1.0f + REACH) + b2_polygonRadius;
            const b2Vec2 c = s_.x[k];
            query.drop = k;
            const size_t first = s_.near.size();
            query.broadPhase->Query(&query, b2AABB{c - b2Vec2(r, r), c + b2Vec2(r, r)});
            // A drop caught between a dynamic body and a wall ends up where the wall wants it: walls last.
            std::stable_partition(
                s_.near.begin() + static_cast<std::ptrdiff_t>(first), s_.near.end(),
                [](const FluidNear& c) { return c.fixture->GetBody()->GetType() == b2_dynamicBody; });
        }
        for (FluidNear& c : s_.near) {
            const b2Vec2 from = s_.start[c.drop];
            b2Manifold m;
            if (!CircleManifold(c.fixture, c.child, from, FAR, &m)) continue;
            FindSide(c, m, from);
            b2Body* body = c.fixture->GetBody();
            if (body->GetType() == b2_dynamicBody && body->GetMass() > 0.0f) {
                auto it = std::find_if(s_.movers.begin(), s_.movers.end(),
                                       [&](const FluidMover& x) { return x.body == body; });
                c.mover = static_cast<int32_t>(it - s_.movers.begin());
                if (it == s_.movers.end()) s_.movers.push_back({body, 1.0f / body->GetMass()});
            }
            // How far apart the two were before either moved in this step (the body moved in Box2D's part of
            // it): an overlap then comes out over a few steps.
            const b2Vec2 bodyMove = dt_ * body->GetLinearVelocityFromWorldPoint(c.planePoint);
            const float before = Separation(c, from, s_.radius[c.drop]) + b2Dot(bodyMove, c.planeNormal);
            c.floor = std::min(0.0f, before) * (1.0f - EASE);
        }
    }

    static void FindSide(FluidNear& c, const b2Manifold& m, b2Vec2 center) {
        const b2Transform& xf = c.fixture->GetBody()->GetTransform();
        c.planePoint = b2Mul(xf, m.localPoint);
        if (m.type == b2Manifold::e_circles) {
            const b2Vec2 d = center - c.planePoint;
            const float length = d.Length();
            c.planeNormal = length > b2_epsilon ? (1.0f / length) * d : b2Vec2(0.0f, 1.0f);
        } else {
            c.planeNormal = b2Mul(xf.q, m.localNormal);
        }
        c.sided = true;
    }

    float Separation(const FluidNear& c, b2Vec2 center, float radius) const {
        b2Vec2 plane = c.planePoint;
        if (c.mover >= 0) plane += s_.movers[c.mover].shift;
        return b2Dot(center - plane, c.planeNormal) - c.fixture->GetShape()->m_radius - radius;
    }

    // ---- the passes ----

    // The way two drops part: from one to the other, but for two nearly on one spot (a spawner makes its
    // drops so), halfway to a direction of their own, or a heap made on one spot would part along the one
    // line it happened to start on and stand in a column.
    static b2Vec2 Direction(const FluidPair& pair, b2Vec2 d, float dist) {
        const float deep = DEEP * pair.floorTouch;
        if (dist >= deep) return (1.0f / dist) * d;
        b2Vec2 n = Apart(pair.a, pair.b);
        if (dist > b2_epsilon) n += (1.0f / dist) * d;
        const float length = n.Length();
        return length > b2_epsilon ? (1.0f / length) * n : Apart(pair.a, pair.b);
    }

    // Two drops on the same spot part along a direction of their own, the same every time, so that a
    // heap of them made on one spot spreads round instead of along a line.
    static b2Vec2 Apart(uint32_t a, uint32_t b) {
        const uint32_t h = (a * 2654435761u) ^ (b * 40503u);
        const float angle = static_cast<float>(h % 6283u) * 1.0e-3f;
        return {std::cos(angle), std::sin(angle)};
    }

    // One Jacobi pass of the density constraint: each drop's crowding over rest gives it a pressure (never
    // below none: drops do not pull), which pushes it and its neighbours apart; drops closer than their
    // floor are parted too.
    void Pressure() {
        const size_t n = Count();
        s_.density.assign(n, 0.0f);
        s_.slopes.assign(n, 0.0f);
        s_.grad.assign(n, b2Vec2_zero);
        s_.push.assign(n, b2Vec2_zero);
        s_.change.resize(n);
        const float inverseRest = 1.0f / REST_DENSITY;
        for (FluidPair& pair : s_.pairs) {
            const b2Vec2 d = s_.x[pair.b] - s_.x[pair.a];
            const float dist2 = d.LengthSquared();
            const float kernel = 1.0f / pair.inverseKernel;
            if (dist2 >= kernel * kernel) {
                pair.slope = 0.0f;
                pair.distance = kernel;
                continue;
            }
            const float dist = std::sqrt(dist2);
            pair.n = Direction(pair, d, dist);
            pair.distance = dist;
            const float q = dist * pair.inverseKernel;
            const float w = pair.grown * Kernel(q);
            pair.slope = -2.0f * pair.grown * (1.0f - q) * pair.inverseKernel * inverseRest;  // dC/dd, < 0
            s_.density[pair.a] += w;
            s_.density[pair.b] += w;
            const float s2 = pair.slope * pair.slope;
            s_.slopes[pair.a] += s2;
            s_.slopes[pair.b] += s2;
            s_.grad[pair.a] -= pair.slope * pair.n;
            s_.grad[pair.b] += pair.slope * pair.n;
        }
        // A wall crowds the drops beside it as a row of drops behind its face would: a pool presses on
        // its floor through its pressure, as on any drop, instead of squeezing its lowest row sideways.
        for (FluidNear& c : s_.near) {
            c.wallSlope = 0.0f;
            if (!c.sided || c.fixture->IsSensor()) continue;
            const float r = s_.radius[c.drop];
            const float inverseKernel = 1.0f / (2.0f * KERNEL * r);
            const float behind = Separation(c, s_.x[c.drop], r) + 2.0f * r;  // to the row's centres
            if (behind * inverseKernel >= 1.0f) continue;
            float w = 0.0f, slope = 0.0f;
            for (int m = -2; m <= 2; ++m) {
                const float along = 2.0f * r * static_cast<float>(m);
                const float d = std::sqrt(behind * behind + along * along);
                const float q = d * inverseKernel;
                if (q >= 1.0f) continue;
                w += Kernel(q);
                if (d > b2_epsilon)
                    slope += -2.0f * (1.0f - q) * inverseKernel * (std::max(behind, 0.0f) / d);
            }
            s_.density[c.drop] += w;
            c.wallSlope = slope * inverseRest;  // < 0
            s_.grad[c.drop] += c.wallSlope * c.planeNormal;
        }
        for (size_t k = 0; k < n; ++k) {
            const float c = std::max(0.0f, s_.density[k] * inverseRest - 1.0f);
            // A packed drop's own stiffness: six neighbours at touching.
            const float h = 2.0f * KERNEL * s_.radius[k];
            const float stiff = 6.0f / (h * h * REST_DENSITY * REST_DENSITY);
            s_.change[k] = -OMEGA * c / (s_.slopes[k] + s_.grad[k].LengthSquared() + RELAX * stiff);
        }
        for (const FluidPair& pair : s_.pairs) {
            if (pair.slope == 0.0f) continue;
            const float along = (s_.change[pair.a] + s_.change[pair.b]) * pair.slope;  // > 0: apart
            const b2Vec2 push = std::min(along, pair.ease) * pair.n;
            s_.push[pair.a] -= push;
            s_.push[pair.b] += push;
        }
        for (const FluidNear& c : s_.near)
            if (c.wallSlope != 0.0f) s_.push[c.drop] += (s_.change[c.drop] * c.wallSlope) * c.planeNormal;
        for (size_t k = 0; k < n; ++k) {
            b2Vec2 push = s_.push[k];
            const float limit = s_.limit[k];
            const float length2 = push.LengthSquared();
            if (length2 > limit * limit) push *= limit / std::sqrt(length2);
            s_.x[k] += push;
        }
    }

    // Drops closer than their floor part, each pair at once and whole: the pressure's bounded pushes must
    // not let a falling drop settle into the one it lands on.
    void Contacts() {
        for (const FluidPair& pair : s_.pairs) {
            // What the pass found well clear of its floor, its bounded pushes did not bring to it.
            if (pair.slope == 0.0f || pair.distance >= pair.floor + 2.0f * MAX_PUSH * s_.radius[pair.a])
                continue;
            const b2Vec2 d = s_.x[pair.b] - s_.x[pair.a];
            const float dist2 = d.LengthSquared();
            if (dist2 >= pair.floor * pair.floor) continue;
            const float dist = std::sqrt(dist2);
            const b2Vec2 n = Direction(pair, d, dist);
            const b2Vec2 half = (0.5f * (pair.floor - dist)) * n;
            s_.x[pair.a] -= half;
            s_.x[pair.b] += half;
            s_.fast[pair.a] |= PRESSED;
            s_.fast[pair.b] |= PRESSED;
        }
    }

    // Walls hold fully at every pass, or a pool's weight would ease its drops through them. A dynamic body
    // and a drop part by their masses.
    void SolveShape(FluidNear& c) {
        if (c.fixture->IsSensor() || !c.sided) return;
        b2Vec2& x = s_.x[c.drop];
        const float separation = Separation(c, x, s_.radius[c.drop]);
        if (separation >= c.floor) return;
        const float depth = c.floor - separation;
        float share = 1.0f;  // of the drop
        if (c.mover >= 0) {
            const float wp = 1.0f / drops_[s_.awake[c.drop]].mass;
            const float wb = s_.movers[c.mover].inverseMass;
            share = wp / (wp + wb);
            s_.movers[c.mover].shift += (depth * (share - 1.0f)) * c.planeNormal;
        }
        x += (depth * share) * c.planeNormal;
    }

    // ---- the end ----

    void TakeSpeeds() {
        for (size_t k = 0; k < Count(); ++k) {
            Particle& p = drops_[s_.awake[k]];
            b2Vec2 moved = s_.x[k] - s_.start[k];
            // A drop held where it was, all but for the passes' last wobble, stays put: a pool comes to rest
            // instead of shivering. One moving freely (a slow bubble of gas) moves on.
            const b2Vec2 free = dt_ * s_.v[k];
            if (moved.LengthSquared() < REST_MOVE * REST_MOVE && !(s_.fast[k] & PRESSED) &&
                (s_.x[k] - s_.start[k] - free).LengthSquared() > 0.25f * free.LengthSquared()) {
                moved = b2Vec2_zero;
                s_.x[k] = s_.start[k];
            }
            p.center = s_.x[k];
            p.velocity = (1.0f / dt_) * moved;
            p.crowd = s_.density[k] / REST_DENSITY;
        }
    }

    void MoveBodies() {
        for (const FluidMover& m : s_.movers) {
            if (m.shift.x == 0.0f && m.shift.y == 0.0f) continue;
            m.body->SetTransform(m.body->GetPosition() + m.shift, m.body->GetAngle());
            m.body->SetLinearVelocity(m.body->GetLinearVelocity() + (1.0f / dt_) * m.shift);
            m.body->SetAwake(true);
        }
    }

    void Touches(std::vector<ParticleTouch>& out) const {
        auto add = [&](ShapeId first, ShapeId second, bool trigger) -> ParticleTouch& {
            ParticleTouch& t = out.emplace_back();
            t.first = first;
            t.second = second;
            t.trigger = trigger;
            return t;
        };
        for (const FluidPair& pair : s_.pairs) {
            const Particle& a = drops_[s_.awake[pair.a]];
            const Particle& b = drops_[s_.awake[pair.b]];
            const float touch = a.radius + b.radius + b2_linearSlop;
            const b2Vec2 d = b.center - a.center;
            if (d.LengthSquared() >= touch * touch) continue;
            ParticleTouch& t = add(impl_.ShapeIdOf(a.shape), impl_.ShapeIdOf(b.shape), false);
            const float dist = d.Length();
            t.normal = dist > b2_epsilon ? (1.0f / dist) * d : b2Vec2(1.0f, 0.0f);
            t.point = a.center + a.radius * t.normal;
            t.relative = s_.v[pair.b] - s_.v[pair.a];
        }
        for (const FluidNear& c : s_.near) {
            const Particle& p = drops_[s_.awake[c.drop]];
            b2Vec2 normal, point;
            float separation;
            const bool trigger = c.fixture->IsSensor();
            const float reach = trigger ? p.radius : p.radius + b2_linearSlop;
            if (!CircleContact(c.fixture, c.child, p.center, reach, &normal, &separation, &point)) continue;
            if (trigger && separation > b2_linearSlop) continue;
            ParticleTouch& t =
                add(impl_.ShapeIdOf(p.shape), impl_.ShapeIdOf(FixtureShape(c.fixture)), trigger);
            t.normal = -normal;
            t.point = point;
            t.relative = c.fixture->GetBody()->GetLinearVelocityFromWorldPoint(point) - s_.v[c.drop];
        }
    }

    // ---- sleep ----

    uint32_t Root(uint32_t k) {
        while (s_.root[k] != k) {
            s_.root[k] = s_.root[s_.root[k]];
            k = s_.root[k];
        }
        return k;
    }

    // Drops within a kernel of one another form an island; it falls asleep when every drop of it has been
    // slow long enough and no moving body is among them.
    void Sleep() {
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

    World::Impl& impl_;
    std::vector<Particle>& drops_;
    LiquidScratch& s_;
    const float dt_;
    const b2Vec2 gravity_;
};

void World::Impl::StepParticles(float dt) {
    touchesNow.clear();
    if (!particles.empty()) {
        if (liquidModel == LiquidModel::PRESSURE) {
            if (!liquidScratch) liquidScratch.reset(new LiquidScratch);
            PressureStep(*this, *liquidScratch, dt).Run(touchesNow);
        } else {
            if (anyAsleep) WakeAllDrops();
            RunContactStep(dt, touchesNow);
        }
    }
    ParticleContacts(touchesNow);
}

}  // namespace Engine::Phys2D
