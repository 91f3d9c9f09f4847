#pragma once
// The 2D physics of the running game: one world per Runtime, the components that live in it, and the
// fixed-step hook that pushes moved transforms into bodies, steps the world, pulls bodies into transforms and
// hands contacts to the components. Internal to the physics module; game code uses Physics2D and the
// components.
#include <cstdint>
#include <vector>

#include "platform/engine/object.h"
#include "platform/physics2d/collider2d.h"
#include "platform/physics2d/physics_run_module.h"
#include "platform/physics2d/world2d.h"

namespace Engine {

class Rigidbody2D;
class Collider2D;
class DistanceJoint2D;

class Physics2DModule : public PhysicsRunModule<Physics2DModule> {
public:
    Phys2D::World& world() { return world_; }

    void AddBody(Rigidbody2D& rb);
    void RemoveBody(Rigidbody2D& rb);
    void AddCollider(Collider2D& c);
    void RemoveCollider(Collider2D& c);
    void AddJoint(DistanceJoint2D& j);
    void RemoveJoint(DistanceJoint2D& j);
    // Rebuild a collider's shape now (geometry or body changed).
    void BuildCollider(Collider2D& c);

    // Pushes transforms moved by code into bodies, rebuilds changed colliders, follows layer changes and
    // makes pending joints.
    void Sync();
    // After MovePosition/MoveRotation: a kinematic body in the running simulation sweeps to its transform
    // over the frame's fixed steps left; any other body follows at once.
    void Move(Rigidbody2D& rb);
    // Step(dt), from the base: Sync, steering of moving kinematic bodies, world step, pull, contact delivery.

    Collider2D* ColliderOf(uint64_t userData) const;
    Collider2D* ColliderOf(Phys2D::ShapeId shape) const;
    Rigidbody2D* BodyOf(Phys2D::BodyId body) const;

    // Room the queries of Physics2D reuse from call to call.
    std::vector<Phys2D::RayHit> rayScratch;
    std::vector<Phys2D::ShapeId> shapeScratch;

    static uint64_t Pack(ObjectId id) { return static_cast<uint64_t>(id.generation) << 32 | id.index; }

private:
    friend class Runtime;  // made as a service of the run
    friend class PhysicsRunModule<Physics2DModule>;
    Physics2DModule();
    ~Physics2DModule() = default;
    void Steer(float dt);
    void EndSweep(Rigidbody2D& rb);
    void Pull();
    void Dispatch();
    void SyncCollider(Collider2D& c);
    void MakeJoint(DistanceJoint2D& j);

    Phys2D::World world_;
    std::vector<Ref<Rigidbody2D>> bodies_;
    std::vector<Ref<Collider2D>> colliders_;
    std::vector<Ref<DistanceJoint2D>> joints_;
    std::vector<Ref<Collider2D>> syncList_;  // Sync's copy of colliders_
    // Dispatch's events and the collision it fills, kept with their room from step to step (a step never
    // runs inside another's delivery).
    std::vector<Phys2D::ContactEvent> events_;
    Collision2D collision_;
};

}  // namespace Engine
