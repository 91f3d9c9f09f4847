#pragma once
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
//
// The step is one class over the step's buffers, in two rooms: the move and the passes
// (world2d_liquid_pressure.cpp), and waking and sleep (world2d_liquid_sleep.cpp).
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/physics2d/point_grid.h"
#include "platform/physics2d/world2d_internal.h"

namespace Engine::Phys2D::Fluid {

// Passes a step.
constexpr int PASSES = 4;
// The kernel reaches this many times the sum of two radii: a drop feels the ring of drops beyond those it
// touches, which is what lets a heap's weight push its foot outward.
constexpr float KERNEL = 2.0f;
// Pairs are gathered this much farther than the kernel, for the passes' own pushes.
constexpr float MARGIN = 0.25f;
// Seconds a new drop takes to press with its whole pressure.
constexpr float GROWING = 0.5f;

}  // namespace Engine::Phys2D::Fluid

namespace Engine::Phys2D {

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
        for (int pass = 0; pass < Fluid::PASSES; ++pass) {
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
    static float Grown(const Particle& p) { return std::max(0.05f, p.age / Fluid::GROWING); }

    bool Collides(int layer, uint32_t otherShape, uint32_t ownShape) const {
        if (!impl_.owner.Layers().Collides(layer, impl_.shapes[otherShape].def.layer)) return false;
        return !impl_.userFilter || impl_.userFilter(impl_.ShapeIdOf(ownShape), impl_.ShapeIdOf(otherShape));
    }

    size_t Count() const { return s_.awake.size(); }

    // A drop that fell asleep at the end of the last step reported what it moved then; from now on it moves
    // nothing.
    void CollectAwake();

    // ---- waking ----

    void RebuildSleepers();

    // Awake bodies that move fast enough wake the sleeping drops their fixtures come near; a body at rest
    // on a sleeping pool does not (it stays where the pool held it).
    void WakeNearMovingBodies();

    // Sleeping drops within a kernel (and the move ahead) of an awake drop wake with their islands. True
    // when any did.
    bool WakeNearAwakeDrops();

    // Touches of sleeping drops go on as they were: nothing about them moved.
    void KeepSleepingTouches(std::vector<ParticleTouch>& out) const;

    // ---- the move ----

    void Integrate();

    // Pairs of awake drops within reach of `at` (their starts, or where they moved to).
    void GatherPairs(const std::vector<b2Vec2>& at);

    // Drops within a kernel of one another even out part of their difference in speed, the nearer the
    // more: what jostles inside a pool dies out, while it flows on as one.
    void Viscosity();

    // Each drop to where its speed takes it; one that would travel more than its radius stops at the first
    // wall on its way, or short of the first slower drop it would meet.
    void Move();

    void StopAtWall(size_t k);

    // Along the way in steps of a radius, against the other drops where they started (those moving along
    // with it are left to the passes).
    void StopAtDrop(size_t k);

    // Whether a drop moved so far that the pairs of the starts miss some of its new neighbours.
    bool MovedFar() const;

    // Fixtures near each drop, straight from Box2D's broad phase, each with the side the drop started on.
    void GatherFixtures();

    static void FindSide(FluidNear& c, const b2Manifold& m, b2Vec2 center);

    float Separation(const FluidNear& c, b2Vec2 center, float radius) const;

    // ---- the passes ----

    // The way two drops part: from one to the other, but for two nearly on one spot (a spawner makes its
    // drops so), halfway to a direction of their own, or a heap made on one spot would part along the one
    // line it happened to start on and stand in a column.
    static b2Vec2 Direction(const FluidPair& pair, b2Vec2 d, float dist);

    // Two drops on the same spot part along a direction of their own, the same every time, so that a
    // heap of them made on one spot spreads round instead of along a line.
    static b2Vec2 Apart(uint32_t a, uint32_t b);

    // One Jacobi pass of the density constraint: each drop's crowding over rest gives it a pressure (never
    // below none: drops do not pull), which pushes it and its neighbours apart; drops closer than their
    // floor are parted too.
    void Pressure();

    // Drops closer than their floor part, each pair at once and whole: the pressure's bounded pushes must
    // not let a falling drop settle into the one it lands on.
    void Contacts();

    // The part of a push between a drop and a dynamic body that moves the drop, by their masses.
    float MoverShare(const FluidNear& c) const;

    // Walls hold fully at every pass, or a pool's weight would ease its drops through them. A dynamic body
    // and a drop part by their masses.
    void SolveShape(FluidNear& c);

    // ---- the end ----

    void TakeSpeeds();

    void MoveBodies();

    void Touches(std::vector<ParticleTouch>& out) const;

    // ---- sleep ----

    uint32_t Root(uint32_t k);

    // Drops within a kernel of one another form an island; it falls asleep when every drop of it has been
    // slow long enough and no moving body is among them.
    void Sleep();

    World::Impl& impl_;
    std::vector<Particle>& drops_;
    LiquidScratch& s_;
    const float dt_;
    const b2Vec2 gravity_;
};

}  // namespace Engine::Phys2D
