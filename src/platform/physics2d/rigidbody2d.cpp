/*
 * Keeps a body's settings in the component's own fields and forwards changes to the physics world
 * through body_. Enabling hands the component to the module and disabling takes it back. While
 * body_ is not valid, velocities read and write the initial values, and position and rotation come
 * from the transform. Angles are in degrees here and in radians in the world. Moves go through the
 * transform first, and the module then brings the body along.
 */
#include "platform/physics2d/rigidbody2d.h"

#include <cmath>

#include "platform/engine/fields.h"
#include "platform/engine/registry.h"
#include "platform/engine/transform.h"
#include "platform/physics2d/physics2d_module.h"

namespace Engine {

QUARTET_COMPONENT(Rigidbody2D, "Engine.Rigidbody2D", Component);

namespace {
// Looked up on each call, because the module belongs to the current run and a kept reference could
// outlive it.
Phys2D::World& W() {
    return Physics2DModule::Get().world();
}
Phys2D::BodyType ToWorld(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::KINEMATIC:
            return Phys2D::BodyType::KINEMATIC;
        case RigidbodyType2D::STATIC:
            return Phys2D::BodyType::STATIC;
        default:
            return Phys2D::BodyType::DYNAMIC;
    }
}
}  // namespace

// The velocities stored are the initial ones; setting the velocity of a live body leaves them as
// they were.
void Rigidbody2D::Serialize(Fields& f) {
    f.Enum("bodyType", bodyType_,
           {{"DYNAMIC", RigidbodyType2D::DYNAMIC},
            {"KINEMATIC", RigidbodyType2D::KINEMATIC},
            {"STATIC", RigidbodyType2D::STATIC}});
    f("simulated", simulated_);
    f("gravityScale", gravityScale_);
    f("mass", mass_);
    f("drag", drag_);
    f("angularDrag", angularDrag_);
    f("freezeRotation", freezeRotation_);
    f("particle", particle_);
    f.Bounded("velocity", initialVelocity_);
    f.Bounded("angularVelocity", initialAngularVelocity_);
}

void Rigidbody2D::OnEnable() {
    Physics2DModule::Get().AddBody(*this);
}
void Rigidbody2D::OnDisable() {
    Physics2DModule::Get().RemoveBody(*this);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D t) {
    bodyType_ = t;
    W().SetType(body_, ToWorld(t));
}

void Rigidbody2D::SetSimulated(bool s) {
    simulated_ = s;
    W().SetEnabled(body_, s);
}

// During a sweep this still reads the body, so a velocity just passed to SetVelocity is not what
// comes back.
Vec2 Rigidbody2D::velocity() const {
    if (!W().IsValid(body_)) return initialVelocity_;
    b2Vec2 v = W().LinearVelocity(body_);
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 v) {
    if (!W().IsValid(body_)) {
        initialVelocity_ = v;
        return;
    }
    if (sweeping_) {
        keptVelocity_ = {v.x, v.y};  // taken up once the move is done
        return;
    }
    W().SetLinearVelocity(body_, {v.x, v.y});
    // A zero velocity asks for no wake, so stopping a sleeping body does not rouse it here.
    if (v.x != 0.0f || v.y != 0.0f) W().SetAwake(body_, true);
}

float Rigidbody2D::angularVelocity() const {
    return W().IsValid(body_) ? W().AngularVelocity(body_) * Mathf::RAD2DEG : initialAngularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float deg) {
    if (!W().IsValid(body_)) {
        initialAngularVelocity_ = deg;
        return;
    }
    if (sweeping_) {
        // Kept in radians, unlike initialAngularVelocity_, which stays in degrees: 180 is stored
        // as about 3.14.
        keptAngularVelocity_ = deg * Mathf::DEG2RAD;
        return;
    }
    W().SetAngularVelocity(body_, deg * Mathf::DEG2RAD);
}

void Rigidbody2D::SetGravityScale(float g) {
    if (!std::isfinite(g)) return;
    gravityScale_ = g;
    W().SetGravityScale(body_, g);
}

// Box2D gives static and kinematic bodies no mass, so for those the configured value is returned
// instead of zero.
float Rigidbody2D::mass() const {
    return W().IsValid(body_) && bodyType_ == RigidbodyType2D::DYNAMIC ? W().Mass(body_) : mass_;
}

void Rigidbody2D::SetMass(float m) {
    if (!std::isfinite(m) || m <= 0.0f) return;
    mass_ = m;
    W().SetMass(body_, m);
}

void Rigidbody2D::SetDrag(float d) {
    if (!std::isfinite(d) || d < 0.0f) return;
    drag_ = d;
    // The world takes both dampings in one call, so the unchanged angular one goes along.
    W().SetDamping(body_, drag_, angularDrag_);
}

void Rigidbody2D::SetFreezeRotation(bool f) {
    freezeRotation_ = f;
    W().SetFixedRotation(body_, f);
}

Vec2 Rigidbody2D::position() const {
    if (!W().IsValid(body_)) {
        Vec3 p = transform().position();
        return {p.x, p.y};
    }
    b2Vec2 p = W().Position(body_);
    return {p.x, p.y};
}

float Rigidbody2D::rotation() const {
    return W().IsValid(body_) ? W().Angle(body_) * Mathf::RAD2DEG : transform().eulerAngles().z;
}

void Rigidbody2D::MovePosition(Vec2 p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    Vec3 cur = transform().position();
    // Depth is kept, as the simulation knows only x and y. The transform must be set before Move,
    // which takes its target from there.
    transform().SetPosition({p.x, p.y, cur.z});
    Physics2DModule::Get().Move(*this);
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (!std::isfinite(degrees)) return;
    // Only the z angle is replaced; any tilt about x and y carries over.
    Vec3 e = transform().eulerAngles();
    transform().SetRotation(Quat::Euler(e.x, e.y, degrees));
    Physics2DModule::Get().Move(*this);
}

// Any mode other than IMPULSE is applied as a continuous force, here and in the two methods below.
void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    W().ApplyForce(body_, {force.x, force.y},
                   mode == ForceMode2D::IMPULSE ? Phys2D::ForceMode::IMPULSE : Phys2D::ForceMode::FORCE);
}

void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 point, ForceMode2D mode) {
    W().ApplyForceAtPoint(
        body_, {force.x, force.y}, {point.x, point.y},
        mode == ForceMode2D::IMPULSE ? Phys2D::ForceMode::IMPULSE : Phys2D::ForceMode::FORCE);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    W().ApplyTorque(body_, torque,
                    mode == ForceMode2D::IMPULSE ? Phys2D::ForceMode::IMPULSE : Phys2D::ForceMode::FORCE);
}

bool Rigidbody2D::IsAwake() const {
    return W().IsAwake(body_);
}
void Rigidbody2D::WakeUp() {
    W().SetAwake(body_, true);
}
void Rigidbody2D::Sleep() {
    W().SetAwake(body_, false);
}

}  // namespace Engine
