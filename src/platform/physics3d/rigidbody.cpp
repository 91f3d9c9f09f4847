/*
 * Keeps a body's settings in the component and forwards them to the world body that exists while
 * it is enabled. Before that, setters only store values, which AddBody copies into the new body.
 * Once a body exists, its velocity and position are read from the world.
 */
#include "platform/physics3d/rigidbody.h"

#include <cmath>

#include "platform/engine/fields.h"
#include "platform/engine/registry.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/physics3d/physics3d_module.h"

namespace Engine {

QUARTET_COMPONENT(Rigidbody, "Engine.Rigidbody", Component);

namespace {
Phys3D::World& W() {
    return Physics3DModule::Get().world();
}
}  // namespace

void Rigidbody::Serialize(Fields& f) {
    f("isKinematic", isKinematic_);
    f("useGravity", useGravity_);
    f("mass", mass_);
    f.Bounded("velocity", initialVelocity_);
}

void Rigidbody::OnEnable() {
    Physics3DModule::Get().AddBody(*this);
}
void Rigidbody::OnDisable() {
    Physics3DModule::Get().RemoveBody(*this);
}

void Rigidbody::SetIsKinematic(bool k) {
    isKinematic_ = k;
    // Without a valid body the world ignores this, and the stored flag is applied by AddBody.
    W().SetType(body_, k ? Phys3D::BodyType::KINEMATIC : Phys3D::BodyType::DYNAMIC);
}

void Rigidbody::SetUseGravity(bool g) {
    useGravity_ = g;
    W().SetUseGravity(body_, g);
}

void Rigidbody::SetMass(float m) {
    // AddForce divides by the mass, so zero, negative and non-finite values are refused. The mass
    // does not reach the world.
    if (std::isfinite(m) && m > 0.0f) mass_ = m;
}

Vec3 Rigidbody::velocity() const {
    // Without a body this is the starting velocity, not the last simulated one.
    if (!W().IsValid(body_)) return initialVelocity_;
    Phys3D::V3 v = W().Velocity(body_);
    return {v.x, v.y, v.z};
}

void Rigidbody::SetVelocity(Vec3 v) {
    if (!W().IsValid(body_)) {
        initialVelocity_ = v;
        return;
    }
    W().SetVelocity(body_, {v.x, v.y, v.z});
}

Vec3 Rigidbody::position() const {
    if (!W().IsValid(body_)) return transform().position();
    Phys3D::V3 p = W().Position(body_);
    return {p.x, p.y, p.z};
}

void Rigidbody::MovePosition(Vec3 p) {
    transform().SetPosition(p);
    // Pushes every other moved transform too, not just this one.
    Physics3DModule::Get().Sync();
}

void Rigidbody::AddForce(Vec3 f, ForceMode mode) {
    if (!std::isfinite(f.x) || !std::isfinite(f.y) || !std::isfinite(f.z) || isKinematic_) return;
    Vec3 dv;
    switch (mode) {
        case ForceMode::IMPULSE:
            dv = f / mass_;
            break;
        case ForceMode::VELOCITY_CHANGE:
            dv = f;
            break;
        case ForceMode::ACCELERATION:
            dv = f * Time::fixedDeltaTime();
            break;
        default:
            // Each mode becomes a velocity change applied at once: force 10 on mass 2 at a fixed
            // step of 0.02 adds 0.1.
            dv = f / mass_ * Time::fixedDeltaTime();
            break;
    }
    SetVelocity(velocity() + dv);
}

}  // namespace Engine
