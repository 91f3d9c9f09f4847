// One step of the particle liquid, run after Box2D's. Hundreds of drops pooling in a tank cost Box2D a full
// contact solve and, above all, a continuous collision pass that rescans every contact per impact; here a
// step is a few position passes over the pairs a hashed grid finds and the Box2D fixtures near each drop
// (found through Box2D's broad phase).
//
// Gravity and forces move each drop to a predicted centre (a drop that would travel more than its radius
// stops at the first solid surface on its way). Then:
// - passes that take speed: drops moving into one another part by their masses, drops moving into a fixture
//   come out of it (a dynamic body gives way by its mass); drops and fixtures that already overlapped at the
//   start may stay so, or a drop made on top of another would be shot away;
// - one shock pass from the lowest drop up, which sets each drop on what holds it, so that a deep pool
//   carries its weight instead of sinking into itself (drops that rise are taken from the highest down);
// - the velocity is what each drop moved, touching drops share a little of their speed (viscosity);
// - passes that ease what still overlaps apart without giving speed, as Box2D's position pass does.
// Drops have no friction, no bounce and no rotation. What touches at the end is handed back for the contact
// reports.
#include <algorithm>
#include <cmath>

#include "platform/physics2d/point_grid.h"
#include "platform/physics2d/world2d_internal.h"
#include "platform/physics2d/world2d_liquid_geometry.h"

namespace Engine::Phys2D {

namespace {

// Passes a step that take the drops' speed (the last of them the shock pass).
constexpr int PASSES = 6;
// Passes after them that ease drops apart without speed, each by this part of their overlap and at most
// this far (Box2D's position pass moves a contact by a fifth, at most 0.2 units); drops in walls come out
// whole.
constexpr int EASE_PASSES = 3;
constexpr float EASE = 0.2f;
constexpr float MAX_EASE = 0.2f;
// How much farther than touching pairs and fixtures are gathered at the start of a step, for the passes to
// see the contacts that their own pushes make.
constexpr float REACH = 0.5f;
// The shock pass lifts a drop resting on another at least this steeply (the cosine from the vertical:
// within 37 degrees of it, which takes in the 30 degrees of drops packed in rows); flatter pairs part by
// their masses, so that drops on a heap's flank roll off it.
constexpr float SHOCK_STEEP = 0.8f;
// The part of their difference in speed two touching drops even out each step.
constexpr float VISCOSITY = 0.1f;
// As good as no limit, for finding which side of a fixture a drop is on from any distance.
constexpr float FAR = 1.0e4f;

// Two drops within reach: touching at `touch`, and no closer than `floor` while they move.
struct DropPair {
    uint32_t i, j;
    float touch, floor;
    bool aLower = false;  // whether i is the lower of the two, for the shock pass
};

// A fixture child near a drop, gathered once a step.
struct Near {
    uint32_t particle;
    b2Fixture* fixture;
    int32 child;
    float floor = 0.0f;  // the separation the drop may keep while it moves: its overlap at the start, or 0
    int32_t mover = -1;  // the fixture's dynamic body among the step's movers
    // The side of the fixture the drop is on, found once a step from where it started: the plane of the
    // face it faces, or of the corner it is past, which it cannot be pushed across however hard it is
    // pressed (into a gap narrower than itself, say). Fixed for the step, so that a wall and a corner
    // pressing from two sides never chase the drop round the corner.
    b2Vec2 planePoint{0, 0}, planeNormal{0, 0};
    bool sided = false;
};

// A dynamic body that drops push and carry during the step: it moves by `shift` (without turning), and
// takes the speed of that move.
struct Mover {
    b2Body* body;
    float inverseMass;
    b2Vec2 shift{0, 0};
};

enum class Pass { SPEED, SHOCK, EASE };

}  // namespace

// What a step works in, kept from step to step so that a warm step allocates nothing.
struct World::Impl::ContactScratch {
    std::vector<b2Vec2> start;     // centres at the start of the step
    std::vector<b2Vec2> approach;  // the velocities drops meet things with, for enters
    std::vector<b2Vec2> centers, shared;
    std::vector<DropPair> pairs;
    std::vector<Near> near, walls;
    std::vector<Mover> movers;
    std::vector<std::pair<uint32_t, uint32_t>> candidates;
    PointGrid grid;
    std::vector<float> height;
    std::vector<uint32_t> order, rank, pairStart, pairOrder, fill, nearStart;
};

void World::Impl::ContactScratchDeleter::operator()(ContactScratch* s) const {
    delete s;
}

class World::Impl::LiquidStep {
public:
    LiquidStep(World::Impl& impl, ContactScratch& scratch, float dt)
        : impl_(impl),
          drops_(impl.particles),
          s_(scratch),
          dt_(dt),
          gravity_(impl.world.GetGravity()),
          start_(scratch.start),
          approach_(scratch.approach),
          pairs_(scratch.pairs),
          near_(scratch.near),
          movers_(scratch.movers) {
        pairs_.clear();
        near_.clear();
        movers_.clear();
        const float g = gravity_.Length();
        up_ = g > 0.0f ? (-1.0f / g) * gravity_ : b2Vec2(0.0f, 1.0f);
    }

    void Run(std::vector<ParticleTouch>& touches) {
        Integrate();
        StopAtWalls();
        GatherPairs();
        GatherFixtures();
        for (int pass = 0; pass + 1 < PASSES; ++pass) {
            for (const DropPair& pair : pairs_) SolvePair(pair, Pass::SPEED);
            for (Near& c : near_) SolveShape(c, Pass::SPEED);
        }
        ShockSweep();
        TakeSpeeds();
        for (int pass = 0; pass < EASE_PASSES; ++pass) {
            for (const DropPair& pair : pairs_) SolvePair(pair, Pass::EASE);
            for (Near& c : near_) SolveShape(c, Pass::EASE);
        }
        MoveBodies();
        Touches(touches);
    }

private:
    bool Live(const Particle& p) const { return p.enabled && p.radius > 0.0f; }

    bool Collides(int layer, uint32_t otherShape, uint32_t ownShape) const {
        if (!impl_.owner.Layers().Collides(layer, impl_.shapes[otherShape].def.layer)) return false;
        return !impl_.userFilter || impl_.userFilter(impl_.ShapeIdOf(ownShape), impl_.ShapeIdOf(otherShape));
    }

    void Integrate() {
        start_.resize(drops_.size());
        approach_.resize(drops_.size());
        for (size_t i = 0; i < drops_.size(); ++i) {
            Particle& p = drops_[i];
            start_[i] = p.center;
            approach_[i] = b2Vec2_zero;
            if (!Live(p)) continue;
            p.velocity += dt_ * (p.gravityScale * gravity_ + (1.0f / p.mass) * p.force);
            p.force = b2Vec2_zero;
            // Box2D's damping, so that a drop slows as a body of the same drag would.
            p.velocity *= 1.0f / (1.0f + dt_ * p.damping);
            b2Vec2 move = dt_ * p.velocity;
            const float length = move.Length();
            // As Box2D does, a step moves a drop at most so far; a speed beyond any number stops it.
            if (!std::isfinite(length)) {
                p.velocity = move = b2Vec2_zero;
            } else if (length > b2_maxTranslation) {
                move *= b2_maxTranslation / length;
            }
            approach_[i] = p.velocity;
            p.center += move;
        }
    }

    // A drop that would pass a thin wall in one step stops at the wall.
    void StopAtWalls() {
        struct FirstSolid : b2RayCastCallback {
            const LiquidStep* step;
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
        for (size_t i = 0; i < drops_.size(); ++i) {
            Particle& p = drops_[i];
            const b2Vec2 move = p.center - start_[i];
            if (!Live(p) || move.LengthSquared() <= p.radius * p.radius) continue;
            // A ray Box2D can trace: a real length, within reach of the level.
            if (!std::isfinite(move.LengthSquared()) ||
                move.LengthSquared() > b2_maxTranslation * b2_maxTranslation * 4)
                continue;
            FirstSolid ray;
            ray.step = this;
            ray.drop = &p;
            impl_.world.RayCast(&ray, start_[i], p.center);
            if (ray.hit) p.center = ray.point + p.radius * ray.normal;
        }
    }

    // Pairs of drops within reach of their moved centres; `floor` is how close they were at the start.
    void GatherPairs() {
        float largest = 0.0f;
        std::vector<b2Vec2>& centers = s_.centers;
        centers.resize(drops_.size());
        for (size_t i = 0; i < drops_.size(); ++i) {
            largest = std::max(largest, drops_[i].radius);
            // Drops out of the simulation stay out of the grid's reach.
            centers[i] = Live(drops_[i]) ? drops_[i].center : b2Vec2(1.0e9f, 1.0e9f + static_cast<float>(i));
        }
        const float reach = 2.0f * largest * (1.0f + REACH);
        s_.grid.Build(centers, reach);
        std::vector<std::pair<uint32_t, uint32_t>>& candidates = s_.candidates;
        candidates.clear();
        s_.grid.Pairs(reach, candidates);
        pairs_.reserve(candidates.size());
        for (auto [i, j] : candidates) {
            const Particle& a = drops_[i];
            const Particle& b = drops_[j];
            if (!Live(a) || !Live(b) || !Collides(a.layer, b.shape, a.shape)) continue;
            const float touch = a.radius + b.radius;
            pairs_.push_back({i, j, touch, std::min(touch, b2Distance(start_[i], start_[j]))});
        }
    }

    // Fixtures near each drop, straight from Box2D's broad phase (so chains come child by child), each with
    // the side the drop started on.
    void GatherFixtures() {
        struct Query {
            const LiquidStep* step;
            const b2BroadPhase* broadPhase;
            uint32_t drop;
            std::vector<Near>* out;
            bool QueryCallback(int32 proxyId) {
                auto* proxy = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
                const Particle& p = step->drops_[drop];
                // A body Box2D has lost to numbers beyond any (pushed without end) is nowhere to meet.
                const b2Vec2 at = proxy->fixture->GetBody()->GetPosition();
                if (!std::isfinite(at.x) || !std::isfinite(at.y)) return true;
                if (step->Collides(p.layer, FixtureShape(proxy->fixture), p.shape))
                    out->push_back({drop, proxy->fixture, proxy->childIndex});
                return true;
            }
        };
        // Room for a few fixtures a drop up front, so that a pool spreading to walls it had not touched
        // yet does not grow the lists step after step.
        near_.reserve(4 * drops_.size());
        s_.walls.reserve(16);
        movers_.reserve(16);
        Query query{this, &impl_.world.GetContactManager().m_broadPhase, 0, &near_};
        for (uint32_t i = 0; i < drops_.size(); ++i) {
            const Particle& p = drops_[i];
            if (!Live(p)) continue;
            const float r = p.radius * (1.0f + REACH) + b2_polygonRadius;
            query.drop = i;
            const size_t first = near_.size();
            query.broadPhase->Query(&query, b2AABB{p.center - b2Vec2(r, r), p.center + b2Vec2(r, r)});
            // A drop caught between a dynamic body and a wall ends up where the wall wants it: walls last,
            // each side in the order found.
            size_t kept = first;
            s_.walls.clear();
            for (size_t k = first; k < near_.size(); ++k) {
                if (near_[k].fixture->GetBody()->GetType() == b2_dynamicBody)
                    near_[kept++] = near_[k];
                else
                    s_.walls.push_back(near_[k]);
            }
            std::copy(s_.walls.begin(), s_.walls.end(), near_.begin() + static_cast<std::ptrdiff_t>(kept));
        }
        for (Near& c : near_) {
            const b2Vec2 from = start_[c.particle];
            b2Manifold m;
            if (!CircleManifold(c.fixture, c.child, from, FAR, &m)) continue;
            FindSide(c, m, from);
            b2Body* body = c.fixture->GetBody();
            if (body->GetType() == b2_dynamicBody && body->GetMass() > 0.0f) {
                auto it = std::find_if(movers_.begin(), movers_.end(),
                                       [&](const Mover& x) { return x.body == body; });
                c.mover = static_cast<int32_t>(it - movers_.begin());
                if (it == movers_.end()) movers_.push_back({body, 1.0f / body->GetMass()});
            }
            // How far apart the two were before either moved in this step (the body moved in Box2D's part of
            // it): closing in since is what the passes take the speed of.
            const b2Vec2 bodyMove = dt_ * body->GetLinearVelocityFromWorldPoint(c.planePoint);
            c.floor = std::min(
                0.0f, Separation(c, from, drops_[c.particle].radius) + b2Dot(bodyMove, c.planeNormal));
        }
    }

    // The plane of the side of the fixture a drop at `center` is on, from Box2D's manifold of the two.
    static void FindSide(Near& c, const b2Manifold& m, b2Vec2 center) {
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

    // The drop's separation from the fixture across its side (negative: overlap).
    float Separation(const Near& c, b2Vec2 center, float radius) const {
        b2Vec2 plane = c.planePoint;
        if (c.mover >= 0) plane += movers_[c.mover].shift;
        return b2Dot(center - plane, c.planeNormal) - c.fixture->GetShape()->m_radius - radius;
    }

    void SolvePair(const DropPair& pair, Pass pass) {
        Particle& a = drops_[pair.i];
        Particle& b = drops_[pair.j];
        const float target = pass == Pass::EASE ? pair.touch : pair.floor;
        const b2Vec2 d = b.center - a.center;
        const float dist2 = d.LengthSquared();
        if (dist2 >= target * target) return;
        const float dist = std::sqrt(dist2);
        // Two drops on the same spot part sideways, the same way every time.
        const b2Vec2 n = dist > b2_epsilon ? (1.0f / dist) * d : b2Vec2(1.0f, 0.0f);
        const float depth = pass == Pass::EASE ? std::min(EASE * (target - dist), MAX_EASE) : target - dist;
        const float along = b2Dot(d, up_);
        if (pass == Pass::SHOCK && std::fabs(along) > SHOCK_STEEP * dist) {
            // The upper drop is lifted straight up until it rests on the lower: it holds the weight above it
            // and stays free to slide aside, so that a heap settles instead of standing in arches.
            Particle& upper = pair.aLower ? b : a;
            const float side2 = std::max(0.0f, dist2 - along * along);
            upper.center += (std::sqrt(std::max(0.0f, target * target - side2)) - std::fabs(along)) * up_;
            return;
        }
        float shareA;
        if (pass == Pass::SHOCK) {
            // The lower drop holds the more, the more the upper one rests on it; drops side by side share,
            // or a row would pass a push along whole and squirt its last drop out.
            const float lower = 0.5f * (1.0f - std::min(1.0f, std::fabs(along) / std::max(dist, b2_epsilon)));
            shareA = pair.aLower ? lower : 1.0f - lower;
        } else {
            const float wa = 1.0f / a.mass, wb = 1.0f / b.mass;
            shareA = wa / (wa + wb);
        }
        a.center -= (depth * shareA) * n;
        b.center += (depth * (1.0f - shareA)) * n;
    }

    // Walls hold fully at every pass, or a pool's weight would ease its drops through them. A dynamic body
    // and a drop part by their masses; under the shock pass a body resting on the drop is lifted by it, and
    // a drop resting on a body or a wall is set on it, as between two drops. Easing moves only drops: a body
    // walking into a puddle is not set back where it walked from.
    void SolveShape(Near& c, Pass pass) {
        if (c.fixture->IsSensor() || !c.sided) return;
        Particle& p = drops_[c.particle];
        const float target = pass == Pass::EASE ? 0.0f : c.floor;
        const float separation = Separation(c, p.center, p.radius);
        if (separation >= target) return;
        const float depth = target - separation;
        const b2Vec2 normal = c.planeNormal;
        const float rise = b2Dot(normal, up_);  // > 0: the drop is over the fixture
        if (pass == Pass::SHOCK && rise > SHOCK_STEEP) {
            p.center += (depth / rise) * up_;
            return;
        }
        if (pass == Pass::SHOCK && c.mover >= 0 && rise < -SHOCK_STEEP) {
            movers_[c.mover].shift += (depth / -rise) * up_;
            return;
        }
        float share = 1.0f;  // of the drop
        if (c.mover >= 0 && pass != Pass::EASE) {
            const float wp = 1.0f / p.mass, wb = movers_[c.mover].inverseMass;
            share = wp / (wp + wb);
            movers_[c.mover].shift += (depth * (share - 1.0f)) * normal;
        }
        p.center += (depth * share) * normal;
    }

    // Drops from the lowest up, each first against its fixtures, then pushing the drops above it. They are
    // ranked by where they were at the start of the step: a drop falling fast into a pool may end up below
    // a drop it lands on, and must not kick it up for it.
    void ShockSweep() {
        const size_t n = drops_.size();
        std::vector<float>& height = s_.height;
        std::vector<uint32_t>& order = s_.order;
        std::vector<uint32_t>& rank = s_.rank;
        height.resize(n);
        order.resize(n);
        rank.resize(n);
        // A drop that rises (a negative gravity scale: a gas) is held from above: its lowest is its highest.
        for (size_t i = 0; i < n; ++i) {
            height[i] = b2Dot(start_[i], up_) * (drops_[i].gravityScale < 0.0f ? -1.0f : 1.0f);
            order[i] = static_cast<uint32_t>(i);
        }
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            return height[a] != height[b] ? height[a] < height[b] : a < b;
        });
        for (size_t r = 0; r < n; ++r) rank[order[r]] = static_cast<uint32_t>(r);
        // Pairs by the rank of their lower drop, and fixtures by drop (they are gathered in drop order), in
        // counting sorts.
        std::vector<uint32_t>& pairStart = s_.pairStart;
        std::vector<uint32_t>& pairOrder = s_.pairOrder;
        pairStart.assign(n + 1, 0);
        pairOrder.resize(pairs_.size());
        for (DropPair& p : pairs_) {
            p.aLower = rank[p.i] < rank[p.j];
            ++pairStart[std::min(rank[p.i], rank[p.j]) + 1];
        }
        for (size_t r = 0; r < n; ++r) pairStart[r + 1] += pairStart[r];
        std::vector<uint32_t>& fill = s_.fill;
        fill.assign(pairStart.begin(), pairStart.end() - 1);
        for (uint32_t k = 0; k < pairs_.size(); ++k)
            pairOrder[fill[std::min(rank[pairs_[k].i], rank[pairs_[k].j])]++] = k;
        std::vector<uint32_t>& nearStart = s_.nearStart;
        nearStart.assign(n + 1, 0);
        for (const Near& c : near_) ++nearStart[c.particle + 1];
        for (size_t i = 0; i < n; ++i) nearStart[i + 1] += nearStart[i];
        for (size_t r = 0; r < n; ++r) {
            const uint32_t i = order[r];
            for (uint32_t k = nearStart[i]; k < nearStart[i + 1]; ++k) SolveShape(near_[k], Pass::SHOCK);
            for (uint32_t k = pairStart[r]; k < pairStart[r + 1]; ++k)
                SolvePair(pairs_[pairOrder[k]], Pass::SHOCK);
        }
    }

    // The velocity is what the drop moved. Touching drops then share their speeds a little, as a liquid's
    // viscosity would: what the passes leave of jostling inside a deep pool dies out, while the pool and its
    // streams flow on as one.
    void TakeSpeeds() {
        for (size_t i = 0; i < drops_.size(); ++i)
            if (Live(drops_[i])) drops_[i].velocity = (1.0f / dt_) * (drops_[i].center - start_[i]);
        std::vector<b2Vec2>& shared = s_.shared;
        shared.assign(drops_.size(), b2Vec2_zero);
        for (const DropPair& pair : pairs_) {
            const Particle& a = drops_[pair.i];
            const Particle& b = drops_[pair.j];
            const float touch = pair.touch + b2_linearSlop;
            if (b2DistanceSquared(a.center, b.center) >= touch * touch) continue;
            const b2Vec2 dv = b.velocity - a.velocity;
            const float wa = 1.0f / a.mass, wb = 1.0f / b.mass;
            shared[pair.i] += (VISCOSITY * wa / (wa + wb)) * dv;
            shared[pair.j] -= (VISCOSITY * wb / (wa + wb)) * dv;
        }
        for (size_t i = 0; i < drops_.size(); ++i) drops_[i].velocity += shared[i];
    }

    // The bodies the drops moved go there, with the speed of the move: as much momentum as the drops lost
    // to them, or the support of a pool under them.
    void MoveBodies() {
        for (const Mover& m : movers_) {
            if (m.shift.x == 0.0f && m.shift.y == 0.0f) continue;
            m.body->SetTransform(m.body->GetPosition() + m.shift, m.body->GetAngle());
            m.body->SetLinearVelocity(m.body->GetLinearVelocity() + (1.0f / dt_) * m.shift);
            m.body->SetAwake(true);
        }
    }

    // Touching pairs as of the end of the step, with what an enter reports of them.
    void Touches(std::vector<ParticleTouch>& out) const {
        auto add = [&](ShapeId first, ShapeId second, bool trigger) -> ParticleTouch& {
            ParticleTouch& t = out.emplace_back();
            t.first = first;
            t.second = second;
            t.trigger = trigger;
            return t;
        };
        for (const DropPair& pair : pairs_) {
            const Particle& a = drops_[pair.i];
            const Particle& b = drops_[pair.j];
            const float touch = pair.touch + b2_linearSlop;
            const b2Vec2 d = b.center - a.center;
            if (d.LengthSquared() >= touch * touch) continue;
            ParticleTouch& t = add(impl_.ShapeIdOf(a.shape), impl_.ShapeIdOf(b.shape), false);
            const float dist = d.Length();
            t.normal = dist > b2_epsilon ? (1.0f / dist) * d : b2Vec2(1.0f, 0.0f);
            t.point = a.center + a.radius * t.normal;
            t.relative = approach_[pair.j] - approach_[pair.i];
        }
        for (const Near& c : near_) {
            const Particle& p = drops_[c.particle];
            b2Vec2 normal, point;
            float separation;
            // A drop resting on a wall sits right at its surface: it touches within Box2D's slop, or it would
            // flicker in and out of contact. A trigger is touched by overlap alone, as Box2D's are.
            const bool trigger = c.fixture->IsSensor();
            const float reach = trigger ? p.radius : p.radius + b2_linearSlop;
            if (!CircleContact(c.fixture, c.child, p.center, reach, &normal, &separation, &point)) continue;
            if (trigger && separation > b2_linearSlop) continue;
            ParticleTouch& t =
                add(impl_.ShapeIdOf(p.shape), impl_.ShapeIdOf(FixtureShape(c.fixture)), trigger);
            t.normal = -normal;  // from the drop to the fixture
            t.point = point;
            t.relative = c.fixture->GetBody()->GetLinearVelocityFromWorldPoint(point) - approach_[c.particle];
        }
    }

    World::Impl& impl_;
    std::vector<Particle>& drops_;
    ContactScratch& s_;
    const float dt_;
    const b2Vec2 gravity_;
    b2Vec2 up_;
    // The scratch's lists the whole step works on.
    std::vector<b2Vec2>& start_;
    std::vector<b2Vec2>& approach_;
    std::vector<DropPair>& pairs_;
    std::vector<Near>& near_;
    std::vector<Mover>& movers_;
};

void World::Impl::RunContactStep(float dt, std::vector<ParticleTouch>& touches) {
    if (!contactScratch) contactScratch.reset(new ContactScratch);
    LiquidStep(*this, *contactScratch, dt).Run(touches);
}

}  // namespace Engine::Phys2D
