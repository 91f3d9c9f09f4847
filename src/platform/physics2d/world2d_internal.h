#pragma once
// Private state of Phys2D::World, shared by its source files.
#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/engine/recycling_allocator.h"
#include "platform/physics2d/world2d.h"

namespace Engine::Phys2D {

// A shape id as one number (generation << 32 | index), for keys of pairs of shapes.
inline uint64_t Packed(ShapeId s) {
    return static_cast<uint64_t>(s.generation) << 32 | s.index;
}

// A fixture's user data packs the owning shape's slot index (low 32 bits) and a serial number unique to the
// fixture (high 32 bits), which orders overlap bookkeeping independently of memory addresses.
inline uint32_t FixtureShape(b2Fixture* f) {
    return static_cast<uint32_t>(f->GetUserData().pointer);
}
inline uint32_t FixtureSerial(b2Fixture* f) {
    return static_cast<uint32_t>(static_cast<uint64_t>(f->GetUserData().pointer) >> 32);
}

// Farthest a shape's geometry may reach from its body's origin, in units (a level is about ten wide): Box2D
// keeps its precision only near the origin.
constexpr float MAX_SHAPE_EXTENT = 1.0e5f;
inline bool WithinReach(float v) {
    return std::isfinite(v) && std::fabs(v) <= MAX_SHAPE_EXTENT;
}
inline bool WithinReach(b2Vec2 p) {
    return WithinReach(p.x) && WithinReach(p.y);
}
// Largest mass and gravity scale a body takes: Box2D weighs a body by their product, which must not
// overflow.
constexpr float MAX_BODY_SCALE = 1.0e5f;
// Lightest a body with a mass of its own may be (a drop of the game's weighs 0.05): Box2D's contacts divide
// by it.
constexpr float MIN_BODY_MASS = 1.0e-3f;

struct BodySlot {
    uint32_t generation = 1;
    bool alive = false;
    b2Body* body = nullptr;  // null while its creation waits for the step to end, and for a particle
    int32_t particle = -1;   // index in World::Impl::particles while the liquid simulates the body
    BodyDef def;             // as created; type, position and angle stay current while pending
    float mass = 1.0f;
    std::vector<uint32_t> shapes;
    std::vector<uint32_t> joints;
};

struct ShapeSlot {
    uint32_t generation = 1;
    bool alive = false;
    uint32_t body = 0;
    std::vector<b2Fixture*> fixtures;
    ShapeDef def;  // layer, sensor and user data stay current
};

struct JointSlot {
    uint32_t generation = 1;
    bool alive = false;
    b2Joint* joint = nullptr;  // null while disabled
    DistanceJointDef def;      // distance resolved at creation
};

// Enter/exit bookkeeping for one pair of shapes (a shape may be several fixtures).
struct PairState {
    ShapeId a, b;
    BodyId bodyA, bodyB;
    uint64_t userDataA = 0, userDataB = 0;
    int count = 0;  // touching fixture pairs
    bool trigger = false;
    bool enteredThisStep = false;
    bool pendingExit = false;
    // Steps an exit waits for the pair to come back: a body that changed type is paired again by Box2D
    // only at the step after next.
    int exitGrace = 0;
};

// Sleeping drops within this many radii of something that moves, appears or goes near them wake (twice the
// pressure model's kernel, which reaches twice a drop's width).
constexpr float WAKE_REACH = 4.0f;

// A dynamic body of one circle simulated by the world's particle liquid instead of Box2D (see world2d.h).
// `center` is the circle's centre (the body's position plus the shape's offset).
struct Particle {
    b2Vec2 center{0, 0};
    b2Vec2 velocity{0, 0};
    b2Vec2 force{0, 0};   // gathered for the next step
    b2Vec2 offset{0, 0};  // of the circle, in body space
    float radius = 0.0f;  // 0 while the body has no circle
    float mass = 1.0f;
    float gravityScale = 1.0f;
    float damping = 0.0f;
    float crowd = 0.0f;  // the pressure model's density around it at the last step, over a pool's at rest
    float age = 0.0f;    // seconds in the liquid, up to the pressure model's growing time
    int layer = 0;
    bool enabled = true;
    // Asleep: the drop and the drops of its island rested long enough; it stays put and costs nothing until
    // something moving comes near (see WakeDropsNear).
    bool asleep = false;
    uint32_t island = 0;  // while asleep: the drops that went to sleep together, and wake together
    float still = 0.0f;   // seconds it has moved slower than the sleep speed
    uint32_t body = 0;
    uint32_t shape = UINT32_MAX;
};

// One touching pair found by the liquid's pass: a particle's shape and another shape (a particle's or a
// fixture's), as packed shape ids in order, so that the lists of two steps compare by sorting.
struct ParticleTouch {
    ShapeId first, second;  // as found: the particle's shape first
    bool trigger = false;
    // For an enter: the contact point, the normal from `first` to `second`, and second's velocity relative to
    // first's there.
    b2Vec2 point{0, 0}, normal{0, 0}, relative{0, 0};
    std::pair<uint64_t, uint64_t> Key() const { return std::minmax(Packed(first), Packed(second)); }
    friend bool operator<(const ParticleTouch& x, const ParticleTouch& y) { return x.Key() < y.Key(); }
    friend bool operator==(const ParticleTouch& x, const ParticleTouch& y) { return x.Key() == y.Key(); }
};

struct World::Impl : public b2ContactListener, public b2ContactFilter {
    explicit Impl(World& w, b2Vec2 gravity) : owner(w), world(gravity) {
        world.SetContactListener(this);
        world.SetContactFilter(this);
    }

    World& owner;
    b2World world;
    b2Body* ground = nullptr;  // anchor for joints fixed to the world
    std::vector<BodySlot> bodies;
    std::vector<ShapeSlot> shapes;
    std::vector<JointSlot> joints;
    std::vector<uint32_t> freeBodies, freeShapes, freeJoints;
    uint32_t nextFixtureSerial = 1;
    int bodyCount = 0;

    bool changingType = false;                   // contact ends reported now get the longer grace
    std::vector<std::function<void()>> pending;  // changes asked for while locked
    ContactFilter userFilter;

    using PairKey = std::pair<uint64_t, uint64_t>;  // (generation << 32 | index) of each shape, ordered
    // Pairs begin and end all the time (drops rolling along a wall): their nodes are recycled.
    std::map<PairKey, PairState, std::less<PairKey>, RecyclingAllocator<std::pair<const PairKey, PairState>>>
        pairs;
    std::vector<PairKey> exitCandidates;
    std::vector<ContactEvent> events;
    // Fixture pairs found overlapping by our own pass (neither body dynamic), by fixture serial.
    std::map<
        std::pair<uint32_t, uint32_t>, std::pair<b2Fixture*, b2Fixture*>,
        std::less<std::pair<uint32_t, uint32_t>>,
        RecyclingAllocator<std::pair<const std::pair<uint32_t, uint32_t>, std::pair<b2Fixture*, b2Fixture*>>>>
        kinematicPairs;
    struct KinematicPair {
        std::pair<uint32_t, uint32_t> key;
        std::pair<b2Fixture*, b2Fixture*> fixtures;
    };
    std::vector<KinematicPair> kinematicFound;  // the overlap pass's pairs, room kept from step to step
    std::vector<PairKey> exitWalk;              // FinishStep's walk of the exit candidates
    // Room the queries reuse from call to call (a query runs no game code, so none runs inside another).
    mutable std::vector<uint32_t> queryShapes;
    mutable std::vector<b2Fixture*> queryFixtures;
    mutable std::vector<RayHit> queryHits;

    // The particle liquid (world2d_particles.cpp).
    std::vector<Particle> particles;
    std::vector<ParticleTouch> particleTouches;  // as of the last step, sorted
    std::vector<ParticleTouch> touchesNow;       // the step's own, kept for its capacity
    LiquidModel liquidModel = LiquidModel::CONTACTS;
    // The pressure step's buffers, kept from step to step so that a warm step allocates nothing.
    struct LiquidScratch;
    struct ScratchDeleter {
        void operator()(LiquidScratch* s) const;
    };
    std::unique_ptr<LiquidScratch, ScratchDeleter> liquidScratch;
    // The contact step's buffers, kept for the same reason (world2d_liquid_step.cpp).
    struct ContactScratch;
    struct ContactScratchDeleter {
        void operator()(ContactScratch* s) const;
    };
    std::unique_ptr<ContactScratch, ContactScratchDeleter> contactScratch;
    uint32_t nextIsland = 1;
    bool anyAsleep = false;       // whether some drop may sleep: the wake checks cost nothing without
    bool sleepersChanged = true;  // the grid of sleeping drops is to be built again

    // Slot access; null when the id is stale.
    BodySlot* Body(BodyId id);
    const BodySlot* Body(BodyId id) const;
    ShapeSlot* Shape(ShapeId id);
    const ShapeSlot* Shape(ShapeId id) const;
    JointSlot* Joint(JointId id);
    const JointSlot* Joint(JointId id) const;
    BodyId BodyIdOf(uint32_t index) const { return {index, bodies[index].generation}; }
    ShapeId ShapeIdOf(uint32_t index) const { return {index, shapes[index].generation}; }

    void RealizeBody(uint32_t index);
    void RealizeShape(uint32_t index);
    void CreateFixtures(uint32_t shapeIndex);
    void ApplyMass(BodySlot& s);
    b2Filter FilterFor(const ShapeDef& d) const;
    void RealizeJoint(uint32_t index);
    void DestroyFixturesOf(ShapeSlot& s);

    // Particle bodies (world2d_particles.cpp).
    Particle* ParticleOf(const BodySlot& s) { return s.particle >= 0 ? &particles[s.particle] : nullptr; }
    const Particle* ParticleOf(const BodySlot& s) const {
        return s.particle >= 0 ? &particles[s.particle] : nullptr;
    }
    // Whether the body is one the liquid can take now: a dynamic particle body of at most one shape, a
    // circle that is no sensor, without joints.
    bool FitsLiquid(const BodySlot& s) const;
    void RealizeParticle(uint32_t bodyIndex);
    // Hands a particle body over to Box2D for good: it keeps its place, velocity and contacts.
    void ToRigidBody(uint32_t bodyIndex);
    void AttachParticleShape(uint32_t bodyIndex);
    void RemoveParticle(uint32_t bodyIndex);  // out of the liquid's dense list
    // The dense list and its back-index agree: body slot k names particle i exactly when particle i names
    // body k (checked by asserts, so only in builds that keep them).
    bool LiquidIndexHolds() const;
    // Wakes the drop's island, or the islands of the sleeping drops within `box`, or every drop: what moves,
    // appears or goes near sleeping drops calls these.
    void WakeDrop(Particle& p);
    void WakeDropsNear(b2AABB box);
    void WakeDropsNear(b2Body* body);
    void WakeDropsNear(const ShapeSlot& s);
    void WakeDropsNear(b2Fixture* f);
    void WakeAllDrops();
    class LiquidStep;    // one step of the liquid as hard discs (world2d_liquid_step.cpp)
    class PressureStep;  // one step of the liquid as a fluid (world2d_liquid_pressure.cpp)
    void StepParticles(float dt);
    void RunContactStep(float dt, std::vector<ParticleTouch>& touches);
    void ParticleContacts(std::vector<ParticleTouch>& now);  // reports begins and ends, keeps `now`

    // Contact bookkeeping (world2d_contacts.cpp).
    // One more touching part of the pair (a, b): on the first, its enter event is queued and returned (with
    // `swapped` telling whether a and b were put in id order), for the caller to add the contact's geometry.
    ContactEvent* PairBegin(ShapeId a, ShapeId b, bool trigger, bool* swapped);
    void PairEnd(ShapeId a, ShapeId b);
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    void FixtureBegin(b2Fixture* fa, b2Fixture* fb, b2Contact* contact);
    void FixtureEnd(b2Fixture* fa, b2Fixture* fb);
    void KinematicOverlapPass();
    void DropKinematicPairs(b2Fixture* f);
    void FinishStep();
};

template <class F>
bool World::DeferWhileLocked(F&& redo) {
    if (!locked_) return false;
    impl_->pending.push_back(std::forward<F>(redo));
    return true;
}

}  // namespace Engine::Phys2D
