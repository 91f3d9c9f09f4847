#pragma once
// A 3D physics body: kinematic bodies follow their transform (and their velocity); dynamic ones fall under
// gravity when asked and are pushed out of solid colliders. Colliders on the object and its children (down
// to the next Rigidbody) move with it. Transforms moved by code reach the body before the next step.
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/physics3d/world3d.h"

namespace Engine {

enum class ForceMode { FORCE = 0, IMPULSE = 1, VELOCITY_CHANGE = 2, ACCELERATION = 3 };

class Rigidbody : public Component {
public:
    void Serialize(Fields& f) override;
    void OnEnable() override;
    void OnDisable() override;

    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool k);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool g);
    float mass() const { return mass_; }
    void SetMass(float m);
    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    Vec3 position() const;
    // Moves body and transform at once.
    void MovePosition(Vec3 p);
    void AddForce(Vec3 force, ForceMode mode = ForceMode::FORCE);

    Phys3D::BodyId bodyId() const { return body_; }

private:
    friend class Physics3DModule;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    float mass_ = 1.0f;
    Vec3 initialVelocity_{};
    Phys3D::BodyId body_;
    uint32_t syncedVersion_ = 0;
};

}  // namespace Engine
