#pragma once
// The 3D physics of the running game: one world per Runtime, its components, and the fixed-step hook
// (push moved transforms, step, pull moving bodies, deliver trigger enters and exits). Internal to the
// physics module; game code uses Physics and the components.
#include <vector>

#include "platform/engine/object.h"
#include "platform/physics2d/physics_run_module.h"
#include "platform/physics3d/world3d.h"

namespace Engine {

class Rigidbody;
class Collider;

class Physics3DModule : public PhysicsRunModule<Physics3DModule> {
public:
    Phys3D::World& world() { return world_; }
    std::vector<Phys3D::RayHit> rayScratch;  // room the queries of Physics reuse from call to call

    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void BuildCollider(Collider& c);

    void Sync();
    Collider* ColliderOf(Phys3D::ShapeId s) const;

private:
    friend class Runtime;  // made as a service of the run
    friend class PhysicsRunModule<Physics3DModule>;
    Physics3DModule();
    ~Physics3DModule() = default;
    void Pull();
    void Dispatch();

    Phys3D::World world_;
    uint64_t syncedTree_ = 0;                   // the scene tree as of the last Sync
    std::vector<Phys3D::TriggerEvent> events_;  // Dispatch's, room kept from step to step
    std::vector<Ref<Rigidbody>> bodies_;
    std::vector<Ref<Collider>> colliders_;
};

}  // namespace Engine
