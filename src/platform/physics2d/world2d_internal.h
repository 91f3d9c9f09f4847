#pragma once
// Private state of Phys2D::World, shared by its source files.
#include <box2d/box2d.h>

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "platform/physics2d/world2d.h"

namespace Engine::Phys2D {

// A fixture's user data packs the owning shape's slot index (low 32 bits) and a serial number unique to the
// fixture (high 32 bits), which orders overlap bookkeeping independently of memory addresses.
inline uint32_t FixtureShape(b2Fixture* f) {
    return static_cast<uint32_t>(f->GetUserData().pointer);
}
inline uint32_t FixtureSerial(b2Fixture* f) {
    return static_cast<uint32_t>(static_cast<uint64_t>(f->GetUserData().pointer) >> 32);
}

struct BodySlot {
    uint32_t generation = 1;
    bool alive = false;
    b2Body* body = nullptr;  // null while its creation waits for the step to end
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
    std::map<PairKey, PairState> pairs;
    std::vector<PairKey> exitCandidates;
    std::vector<ContactEvent> events;
    // Fixture pairs found overlapping by our own pass (neither body dynamic), by fixture serial.
    std::map<std::pair<uint32_t, uint32_t>, std::pair<b2Fixture*, b2Fixture*>> kinematicPairs;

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

    // Contact bookkeeping (world2d_contacts.cpp).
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
