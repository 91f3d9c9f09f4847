#pragma once
// A 2D physics body on a scene object. Colliders on the object and on its children (down to the next
// Rigidbody2D) are its shapes. The body lives while the component is enabled on an active object.
// Code may move the transform at any time: the body follows before the next step (and before queries).
// Dynamic bodies write their position and rotation back into the transform after each step.
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/physics2d/world2d.h"

namespace Engine {

enum class RigidbodyType2D { DYNAMIC = 0, KINEMATIC = 1, STATIC = 2 };
enum class ForceMode2D { FORCE = 0, IMPULSE = 1 };

class Rigidbody2D : public Component {
public:
    void Serialize(Fields& f) override;
    void OnEnable() override;
    void OnDisable() override;

    RigidbodyType2D bodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D t);
    bool isKinematic() const { return bodyType_ == RigidbodyType2D::KINEMATIC; }
    void SetIsKinematic(bool k) { SetBodyType(k ? RigidbodyType2D::KINEMATIC : RigidbodyType2D::DYNAMIC); }
    // Out of the simulation and of every query while false.
    bool simulated() const { return simulated_; }
    void SetSimulated(bool s);

    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    float angularVelocity() const;  // degrees per second
    void SetAngularVelocity(float degPerSecond);
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float g);
    float mass() const;
    void SetMass(float m);
    float drag() const { return drag_; }
    void SetDrag(float d);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool f);

    // The body's world position and rotation (degrees), as of the last step or move.
    Vec2 position() const;
    float rotation() const;
    // Moves the transform at once. A kinematic body travels there over the fixed steps left in the frame,
    // pushing what it meets on the way (a jump would pass through it at low frame rates); its velocity is
    // its own again once there. Other bodies follow the transform at once.
    void MovePosition(Vec2 p);
    void MoveRotation(float degrees);

    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::FORCE);
    void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::FORCE);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::FORCE);
    bool IsAwake() const;
    void WakeUp();
    void Sleep();

    Phys2D::BodyId bodyId() const { return body_; }

private:
    friend class Physics2DModule;
    RigidbodyType2D bodyType_ = RigidbodyType2D::DYNAMIC;
    bool simulated_ = true;
    float gravityScale_ = 1.0f;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool freezeRotation_ = false;
    // A drop of liquid, simulated by the physics world's particle liquid (see Phys2D::BodyDef::particle).
    bool particle_ = false;
    Vec2 initialVelocity_{};
    float initialAngularVelocity_ = 0.0f;

    Phys2D::BodyId body_;
    uint32_t syncedVersion_ = 0;  // transform version the body last matched
    float syncedAngle_ = 0.0f;    // radians, at that version
    // The transform versions before and after the last step wrote the body into it: a collider on the
    // same object built at `pulledFrom_` and now at `pulledTo_` has moved with its body and nothing else.
    uint32_t pulledFrom_ = 0;
    uint32_t pulledTo_ = 0;
    // A kinematic move under way: where the body goes (radians for the angle), the velocities it had before,
    // and the fixed steps it had left at the last one.
    bool sweeping_ = false;
    b2Vec2 sweepTo_{};
    float sweepAngleTo_ = 0.0f;
    b2Vec2 keptVelocity_{};
    float keptAngularVelocity_ = 0.0f;
    int sweepStepsLeft_ = 0;
};

}  // namespace Engine
