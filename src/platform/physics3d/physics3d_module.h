#pragma once
// The 3D physics of the running game: one world per Runtime, its components, and the fixed-step hook
// (push moved transforms, step, pull moving bodies, deliver trigger enters and exits). Internal to the
// physics module; game code uses Physics and the components.
#include <vector>

#include "platform/engine/object.h"
#include "platform/physics3d/world3d.h"

namespace Engine {

class Rigidbody;
class Collider;

class Runtime;

class Physics3DModule {
public:
    static Physics3DModule& Get();
    Phys3D::World& world() { return world_; }

    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void BuildCollider(Collider& c);

    void Sync();
    void Step(float dt);
    bool autoSimulation = true;

    Collider* ColliderOf(Phys3D::ShapeId s) const;

private:
    friend class Runtime;  // made as a service of the run
    Physics3DModule();
    ~Physics3DModule();
    void Pull();
    void Dispatch();

    Phys3D::World world_;
    std::vector<Ref<Rigidbody>> bodies_;
    std::vector<Ref<Collider>> colliders_;
    Runtime* owner_ = nullptr;  // the run whose fixed step drives this module (none when detached)
    int hookId_ = 0;
    bool stepping_ = false;
};

}  // namespace Engine
