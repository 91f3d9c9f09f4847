#pragma once
// A 2D physics world over Box2D, in game units (1 unit = 1 Box2D metre). Bodies, shapes and joints are
// reached through small generation-checked ids: an id whose object was destroyed reads as invalid instead of
// dangling, and every call on it is a harmless no-op.
//
// Contacts are buffered while the world steps and read afterwards (TakeEvents). Besides Box2D's own contacts,
// the world finds trigger overlaps between two bodies of which neither is dynamic (a kinematic pin moved by
// code touching another pin or a static sensor), which Box2D never pairs. Enter/exit are reported once per
// pair of shapes, however many Box2D fixtures the shapes are made of.
//
// While the world steps it is locked: changes asked for from inside the step (a contact filter) are queued
// and applied in order right after it.
#include <box2d/b2_math.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/physics2d/layer_matrix.h"

namespace Engine::Phys2D {

template <class Tag>
struct Id {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0: the null id
    bool IsNull() const { return generation == 0; }
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(Id a, Id b) { return a.index == b.index && a.generation == b.generation; }
    friend bool operator<(Id a, Id b) {
        return a.index != b.index ? a.index < b.index : a.generation < b.generation;
    }
};
using BodyId = Id<struct BodyTag>;
using ShapeId = Id<struct ShapeTag>;
using JointId = Id<struct JointTag>;

enum class BodyType { STATIC, KINEMATIC, DYNAMIC };
// FORCE acts over one step (Box2D clears forces after each step); IMPULSE changes the velocity at once.
enum class ForceMode { FORCE, IMPULSE };

struct BodyDef {
    BodyType type = BodyType::STATIC;
    b2Vec2 position{0.0f, 0.0f};
    float angle = 0.0f;  // radians
    b2Vec2 linearVelocity{0.0f, 0.0f};
    float angularVelocity = 0.0f;
    float gravityScale = 1.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    // Mass of a dynamic body; 0 or less: from the shapes' densities.
    float mass = 1.0f;
    bool fixedRotation = false;
    bool bullet = false;
    bool enabled = true;  // false: out of the simulation and of every query
    // A drop of liquid: while the body is dynamic with one circle (no sensor) and no joints, the world's
    // particle liquid simulates it instead of Box2D, far cheaper by the hundred. It touches, triggers and is
    // found by queries like any body, but does not rotate and has no friction; it sleeps only under the
    // PRESSURE model (see LiquidModel). Anything else asked of it (another shape, a joint, another type, a
    // sensor) hands it to Box2D for good.
    bool particle = false;
    uint64_t userData = 0;
};

enum class ShapeKind { BOX, CIRCLE, POLYGON, EDGE };

struct ShapeDef {
    ShapeKind kind = ShapeKind::BOX;
    b2Vec2 offset{0.0f, 0.0f};  // in body space
    b2Vec2 size{1.0f, 1.0f};    // BOX: full width and height
    float angle = 0.0f;         // BOX: rotation in body space (radians)
    float radius = 0.5f;        // CIRCLE
    // POLYGON: a simple outline in either winding, convex or not (split into triangles as needed).
    // EDGE: an open polyline of two or more points. Both relative to `offset`.
    std::vector<b2Vec2> points;
    bool isSensor = false;
    int layer = 0;
    float density = 1.0f;
    float friction = 0.4f;
    float restitution = 0.0f;
    uint64_t userData = 0;
};

struct DistanceJointDef {
    BodyId bodyA;  // null: anchored to the world at `anchorA` (world space)
    BodyId bodyB;
    b2Vec2 anchorA{0.0f, 0.0f};    // local to bodyA (world space without bodyA)
    b2Vec2 anchorB{0.0f, 0.0f};    // local to bodyB
    float distance = -1.0f;        // negative: the anchors' current distance
    bool maxDistanceOnly = false;  // a rope: only the maximum distance holds
    bool collideConnected = false;
    bool enabled = true;
};

// How the particle liquid moves its drops (CONTACTS unless set). CONTACTS: as hard discs kept apart by
// position passes, the deepest first. PRESSURE: as a fluid, each drop pushed from where the drops around it
// crowd more (a density constraint over twice a drop's width), with viscosity; a drop's velocity is what it
// moved; drops that rest fall asleep by islands and wake when something moving comes near.
enum class LiquidModel { CONTACTS, PRESSURE };

enum class EventKind { TRIGGER_ENTER, TRIGGER_STAY, TRIGGER_EXIT, COLLISION_ENTER, COLLISION_EXIT };

struct ContactEvent {
    EventKind kind;
    ShapeId shapeA, shapeB;
    BodyId bodyA, bodyB;
    uint64_t userDataA = 0, userDataB = 0;  // the shapes' user data, kept even once a shape is gone
    // Collision enter only: world contact points, the normal from A to B, and B's velocity relative to A.
    int pointCount = 0;
    b2Vec2 points[2] = {{0, 0}, {0, 0}};
    b2Vec2 normal{0, 0};
    b2Vec2 relativeVelocity{0, 0};
};

struct RayHit {
    ShapeId shape;
    BodyId body;
    b2Vec2 point{0, 0};
    b2Vec2 normal{0, 0};
    float distance = 0.0f;
    float fraction = 0.0f;
};

class World {
public:
    explicit World(b2Vec2 gravity = {0.0f, -9.81f});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    void SetGravity(b2Vec2 g);
    b2Vec2 Gravity() const;
    // Re-filters every shape against the new matrix.
    void SetLayerMatrix(const LayerMatrix& m);
    const LayerMatrix& Layers() const { return layers_; }

    // Bodies.
    BodyId CreateBody(const BodyDef& def);
    void DestroyBody(BodyId b);  // with its shapes and joints
    bool IsValid(BodyId b) const;
    BodyType GetType(BodyId b) const;
    void SetType(BodyId b, BodyType t);
    b2Vec2 Position(BodyId b) const;
    float Angle(BodyId b) const;
    // Teleports the body and wakes it.
    void SetTransform(BodyId b, b2Vec2 position, float angle);
    b2Vec2 LinearVelocity(BodyId b) const;
    void SetLinearVelocity(BodyId b, b2Vec2 v);
    float AngularVelocity(BodyId b) const;
    void SetAngularVelocity(BodyId b, float w);
    float GravityScale(BodyId b) const;
    void SetGravityScale(BodyId b, float s);
    float Mass(BodyId b) const;
    void SetMass(BodyId b, float mass);  // 0 or less: from densities
    bool IsEnabled(BodyId b) const;
    void SetEnabled(BodyId b, bool enabled);
    void SetFixedRotation(BodyId b, bool fixed);
    void SetDamping(BodyId b, float linear, float angular);
    bool IsAwake(BodyId b) const;
    void SetAwake(BodyId b, bool awake);
    void ApplyForce(BodyId b, b2Vec2 force, ForceMode mode = ForceMode::FORCE);
    void ApplyForceAtPoint(BodyId b, b2Vec2 force, b2Vec2 worldPoint, ForceMode mode = ForceMode::FORCE);
    void ApplyTorque(BodyId b, float torque, ForceMode mode = ForceMode::FORCE);
    uint64_t UserData(BodyId b) const;
    b2Vec2 WorldPoint(BodyId b, b2Vec2 local) const;
    b2Vec2 LocalPoint(BodyId b, b2Vec2 world) const;

    // Shapes.
    ShapeId CreateShape(BodyId b, const ShapeDef& def);
    // New geometry (and flags) for a shape that keeps its id: pairs that still touch afterwards report
    // nothing, pairs that no longer do report their exit.
    void ReplaceShape(ShapeId s, const ShapeDef& def);
    void DestroyShape(ShapeId s);
    bool IsValid(ShapeId s) const;
    BodyId ShapeBody(ShapeId s) const;
    int ShapeLayer(ShapeId s) const;
    void SetShapeLayer(ShapeId s, int layer);
    bool IsSensor(ShapeId s) const;
    void SetSensor(ShapeId s, bool sensor);
    uint64_t ShapeUserData(ShapeId s) const;
    bool TestPoint(ShapeId s, b2Vec2 p) const;
    std::vector<ShapeId> BodyShapes(BodyId b) const;

    // Joints.
    JointId CreateDistanceJoint(const DistanceJointDef& def);
    void DestroyJoint(JointId j);
    bool IsValid(JointId j) const;
    // A disabled joint holds nothing; enabling it again restores it with its definition.
    void SetJointEnabled(JointId j, bool enabled);
    bool IsJointEnabled(JointId j) const;
    float JointDistance(JointId j) const;
    void SetJointDistance(JointId j, float distance);

    // Steps the simulation by dt seconds and buffers the contact events it produced.
    void Step(float dt, int velocityIterations = 8, int positionIterations = 3);
    bool IsLocked() const { return locked_; }
    // The events of the steps (and of changes) since the last call, in order: enters, then stays, then exits
    // of each step.
    std::vector<ContactEvent> TakeEvents();
    // The same into `into` (its old contents dropped), trading buffers so that both keep their room.
    void TakeEvents(std::vector<ContactEvent>& into);

    // Optional veto on new contacts, run inside the step (so the world is locked while it runs).
    using ContactFilter = std::function<bool(ShapeId, ShapeId)>;
    void SetContactFilter(ContactFilter f);

    // Queries. Triggers are included; a ray that starts inside a shape hits it at distance 0 with the normal
    // against the ray. `mask` is a set of layer bits. All-hits results hold one hit per shape, nearest first.
    // The forms that fill a list the caller keeps allocate nothing once it has room: for queries made every
    // frame.
    std::vector<RayHit> RaycastAll(b2Vec2 origin, b2Vec2 direction, float distance, uint32_t mask) const;
    void RaycastAll(b2Vec2 origin, b2Vec2 direction, float distance, uint32_t mask,
                    std::vector<RayHit>& hits) const;
    bool Raycast(b2Vec2 origin, b2Vec2 direction, float distance, uint32_t mask, RayHit* hit) const;
    std::vector<ShapeId> OverlapPoint(b2Vec2 point, uint32_t mask) const;
    void OverlapPoint(b2Vec2 point, uint32_t mask, std::vector<ShapeId>& out) const;
    std::vector<ShapeId> OverlapCircle(b2Vec2 center, float radius, uint32_t mask) const;

    int BodyCount() const;

    // Switching wakes every drop; their places and speeds carry over.
    void SetLiquidModel(LiquidModel m);
    LiquidModel GetLiquidModel() const;

private:
    struct Impl;
    // While a step runs, queues `redo` to run after it and returns true: the changes the step must not see
    // wait for its end.
    template <class F>
    bool DeferWhileLocked(F&& redo);

    std::unique_ptr<Impl> impl_;
    LayerMatrix layers_;
    bool locked_ = false;
    friend struct Impl;
};

}  // namespace Engine::Phys2D
