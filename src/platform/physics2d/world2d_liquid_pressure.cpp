// The pressure model's move and passes (see world2d_liquid_pressure.h), and the world's liquid step.
#include "platform/physics2d/world2d_liquid_pressure.h"

#include <algorithm>
#include <cmath>

#include "platform/physics2d/world2d_liquid_geometry.h"

namespace Engine::Phys2D {

using namespace Fluid;

namespace {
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

}  // namespace

void World::Impl::ScratchDeleter::operator()(LiquidScratch* s) const {
    delete s;
}

void World::Impl::PressureStep::Integrate() {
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

void World::Impl::PressureStep::GatherPairs(const std::vector<b2Vec2>& at) {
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
        if (b2DistanceSquared(at[a], at[b]) >= kernel * kernel * (1.0f + MARGIN) * (1.0f + MARGIN)) continue;
        const float contact = CONTACT * touch;
        const float d0squared = b2DistanceSquared(s_.start[a], s_.start[b]);
        // Two that overlapped at the start (made on one spot, as a spawner makes them) come apart
        // gently, or they would fly apart.
        float floor = contact, ease = FAR;
        if (d0squared < contact * contact) {
            const float d0 = std::sqrt(d0squared);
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

void World::Impl::PressureStep::Viscosity() {
    const size_t n = Count();
    s_.push.assign(n, b2Vec2_zero);
    for (const FluidPair& pair : s_.pairs) {
        // Most pairs are gathered with a margin beyond the kernel: a squared test parts them out first.
        const float d2 = b2DistanceSquared(s_.start[pair.a], s_.start[pair.b]);
        if (d2 * pair.inverseKernel * pair.inverseKernel >= 1.0f) continue;
        const float q = std::sqrt(d2) * pair.inverseKernel;
        if (q >= 1.0f) continue;
        const float w = VISCOSITY * Kernel(q) / Kernel(1.0f / KERNEL);
        const b2Vec2 dv = std::min(w, 0.5f) * (s_.v[pair.b] - s_.v[pair.a]);
        s_.push[pair.a] += 0.5f * dv;
        s_.push[pair.b] -= 0.5f * dv;
    }
    for (size_t k = 0; k < n; ++k) s_.v[k] += s_.push[k];
}

void World::Impl::PressureStep::Move() {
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

void World::Impl::PressureStep::StopAtWall(size_t k) {
    struct FirstSolid : b2RayCastCallback {
        const PressureStep* step;
        const Particle* drop;
        b2Vec2 point{0, 0}, normal{0, 0};
        bool hit = false;
        float ReportFixture(b2Fixture* f, const b2Vec2& at, const b2Vec2& n, float t) override {
            if (f->IsSensor() || !step->Collides(drop->layer, FixtureShape(f), drop->shape)) return -1.0f;
            if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(n.x) || !std::isfinite(n.y))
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

void World::Impl::PressureStep::StopAtDrop(size_t k) {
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

bool World::Impl::PressureStep::MovedFar() const {
    for (size_t k = 0; k < Count(); ++k) {
        const float slack = KERNEL * s_.radius[k] * MARGIN;
        if (b2DistanceSquared(s_.x[k], s_.start[k]) > slack * slack) return true;
    }
    return false;
}

void World::Impl::PressureStep::GatherFixtures() {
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

void World::Impl::PressureStep::FindSide(FluidNear& c, const b2Manifold& m, b2Vec2 center) {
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

float World::Impl::PressureStep::Separation(const FluidNear& c, b2Vec2 center, float radius) const {
    b2Vec2 plane = c.planePoint;
    if (c.mover >= 0) plane += s_.movers[c.mover].shift;
    return b2Dot(center - plane, c.planeNormal) - c.fixture->GetShape()->m_radius - radius;
}

b2Vec2 World::Impl::PressureStep::Direction(const FluidPair& pair, b2Vec2 d, float dist) {
    const float deep = DEEP * pair.floorTouch;
    if (dist >= deep) return (1.0f / dist) * d;
    b2Vec2 n = Apart(pair.a, pair.b);
    if (dist > b2_epsilon) n += (1.0f / dist) * d;
    const float length = n.Length();
    return length > b2_epsilon ? (1.0f / length) * n : Apart(pair.a, pair.b);
}

b2Vec2 World::Impl::PressureStep::Apart(uint32_t a, uint32_t b) {
    const uint32_t h = (a * 2654435761u) ^ (b * 40503u);
    const float angle = static_cast<float>(h % 6283u) * 1.0e-3f;
    return {std::cos(angle), std::sin(angle)};
}

void World::Impl::PressureStep::Pressure() {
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
            if (d > b2_epsilon) slope += -2.0f * (1.0f - q) * inverseKernel * (std::max(behind, 0.0f) / d);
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

void World::Impl::PressureStep::Contacts() {
    for (const FluidPair& pair : s_.pairs) {
        // What the pass found well clear of its floor, its bounded pushes did not bring to it.
        if (pair.slope == 0.0f || pair.distance >= pair.floor + 2.0f * MAX_PUSH * s_.radius[pair.a]) continue;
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

float World::Impl::PressureStep::MoverShare(const FluidNear& c) const {
    const float wp = 1.0f / drops_[s_.awake[c.drop]].mass;
    return wp / (wp + s_.movers[c.mover].inverseMass);
}

void World::Impl::PressureStep::SolveShape(FluidNear& c) {
    if (c.fixture->IsSensor() || !c.sided) return;
    b2Vec2& x = s_.x[c.drop];
    const float separation = Separation(c, x, s_.radius[c.drop]);
    if (separation >= c.floor) return;
    const float depth = c.floor - separation;
    float share = 1.0f;  // of the drop
    if (c.mover >= 0) {
        share = MoverShare(c);
        s_.movers[c.mover].shift += (depth * (share - 1.0f)) * c.planeNormal;
    }
    x += (depth * share) * c.planeNormal;
}

void World::Impl::PressureStep::TakeSpeeds() {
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

void World::Impl::PressureStep::MoveBodies() {
    for (const FluidMover& m : s_.movers) {
        if (m.shift.x == 0.0f && m.shift.y == 0.0f) continue;
        m.body->SetTransform(m.body->GetPosition() + m.shift, m.body->GetAngle());
        m.body->SetLinearVelocity(m.body->GetLinearVelocity() + (1.0f / dt_) * m.shift);
        m.body->SetAwake(true);
    }
}

void World::Impl::PressureStep::Touches(std::vector<ParticleTouch>& out) const {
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
        ParticleTouch& t = add(impl_.ShapeIdOf(p.shape), impl_.ShapeIdOf(FixtureShape(c.fixture)), trigger);
        t.normal = -normal;
        t.point = point;
        t.relative = c.fixture->GetBody()->GetLinearVelocityFromWorldPoint(point) - s_.v[c.drop];
    }
}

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
