/*
 * Runs a 2D physics world on Box2D, handing out ids in place of pointers. Each body, shape and
 * joint lives in a slot that holds its definition, and a body is simulated either as a Box2D body
 * or as a liquid particle, called a drop, so most calls handle both. Step holds locked_ while
 * Box2D, the particles and the overlap pass run. Changes asked for meanwhile are queued in pending
 * and run in order once the lock is off. Creation hands out its slot and id at once, even under
 * the lock, and queues only the Box2D part.
 */
#include <algorithm>
#include <cmath>

#include "platform/physics2d/polygon_split.h"
#include "platform/physics2d/world2d_internal.h"
#include "platform/physics2d/world_slots.h"

namespace Engine::Phys2D {

namespace {

b2BodyType ToB2(BodyType t) {
    switch (t) {
        case BodyType::KINEMATIC:
            return b2_kinematicBody;
        case BodyType::DYNAMIC:
            return b2_dynamicBody;
        // Whatever is not kinematic or dynamic counts as static, in both directions of the
        // conversion.
        default:
            return b2_staticBody;
    }
}
BodyType FromB2(b2BodyType t) {
    switch (t) {
        case b2_kinematicBody:
            return BodyType::KINEMATIC;
        case b2_dynamicBody:
            return BodyType::DYNAMIC;
        default:
            return BodyType::STATIC;
    }
}

using PhysicsSlots::Allocate;
using PhysicsSlots::Lookup;
using PhysicsSlots::Release;

// Guards the setters: a NaN or infinity that reached Box2D would spread from one body to those it
// touches.
bool Finite(b2Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The strongest gravity a world takes, about a thousand times the Earth's: Box2D weighs every body by it.
constexpr float MAX_GRAVITY = 1.0e4f;

// The strongest push a body takes at once: pushes far beyond it would drive a light body's speed past any
// number, and Box2D's step would turn it into no place at all.
constexpr float MAX_PUSH = 1.0e6f;

// A mass a body can take (0 or less: from the densities): Box2D divides by it and weighs by it.
float BodyMass(float mass) {
    // Zero and negative values pass through unclamped because ApplyMass reads them as "keep the
    // mass from the densities"; raising them to MIN_BODY_MASS would lose that meaning.
    return mass <= 0.0f ? mass : std::clamp(mass, MIN_BODY_MASS, MAX_BODY_SCALE);
}

// Shortens a push to MAX_PUSH and keeps its direction: (3e6, 4e6) has length 5e6, so it is scaled
// by 0.2 to (6e5, 8e5). A shorter push comes back unchanged, and a zero one takes that path too,
// so there is no division by zero.
b2Vec2 Bounded(b2Vec2 force) {
    const float length = force.Length();
    return length > MAX_PUSH ? (MAX_PUSH / length) * force : force;
}

}  // namespace

// ---- slot access ----

BodySlot* World::Impl::Body(BodyId id) {
    // Gives null when the id does not name a live body, which is why the public methods test the
    // result before use; IsValid is this same lookup compared with null.
    return Lookup(bodies, id);
}
const BodySlot* World::Impl::Body(BodyId id) const {
    return Lookup(bodies, id);
}
ShapeSlot* World::Impl::Shape(ShapeId id) {
    return Lookup(shapes, id);
}
const ShapeSlot* World::Impl::Shape(ShapeId id) const {
    return Lookup(shapes, id);
}
JointSlot* World::Impl::Joint(JointId id) {
    return Lookup(joints, id);
}
const JointSlot* World::Impl::Joint(JointId id) const {
    return Lookup(joints, id);
}

// ---- world ----

World::World(b2Vec2 gravity) : impl_(std::make_unique<Impl>(*this, gravity)) {
    // Room for what a query meets, so that queries during play do not grow it.
    impl_->queryShapes.reserve(64);
    impl_->queryFixtures.reserve(64);
    impl_->queryHits.reserve(64);
}

World::~World() {
    // Box2D reports contacts ending while it tears down; nothing listens any more.
    impl_->world.SetContactListener(nullptr);
}

void World::SetGravity(b2Vec2 g) {
    if (!Finite(g)) return;
    const float length = g.Length();
    // Scales both components, so the direction stays: (0, -20000) becomes (0, -10000).
    if (length > MAX_GRAVITY) g *= MAX_GRAVITY / length;
    impl_->world.SetGravity(g);
    // Sleeping drops came to rest under the old gravity and have to settle again under the new
    // one.
    impl_->WakeAllDrops();
}
b2Vec2 World::Gravity() const {
    return impl_->world.GetGravity();
}

void World::SetLayerMatrix(const LayerMatrix& m) {
    // The matrix is captured by value, since the caller's own may be gone by the time the queue
    // runs.
    if (DeferWhileLocked([this, m] { SetLayerMatrix(m); })) return;
    layers_ = m;
    impl_->WakeAllDrops();
    for (auto& s : impl_->shapes) {
        if (!s.alive) continue;
        // Contacts that exist already were let through by the old matrix; Refilter has Box2D ask
        // again about each of them.
        for (b2Fixture* f : s.fixtures) f->Refilter();
    }
}

int World::BodyCount() const {
    return impl_->bodyCount;
}

void World::SetLiquidModel(LiquidModel m) {
    if (DeferWhileLocked([this, m] { SetLiquidModel(m); })) return;
    impl_->liquidModel = m;
    impl_->WakeAllDrops();
}

LiquidModel World::GetLiquidModel() const {
    return impl_->liquidModel;
}

void World::SetContactFilter(ContactFilter f) {
    impl_->userFilter = std::move(f);
    impl_->WakeAllDrops();
}

b2Filter World::Impl::FilterFor(const ShapeDef& d) const {
    // Box2D's filter has 16 category bits; our 32 layers are matched in ShouldCollide instead, so every
    // fixture keeps the default filter.
    (void)d;
    return b2Filter();
}

// ---- bodies ----

BodyId World::CreateBody(const BodyDef& def) {
    // The slot is taken even during a step, so the caller gets a usable id at once; until the body
    // is realized, getters such as Position and Angle answer from def.
    uint32_t index = Allocate(impl_->bodies, impl_->freeBodies);
    BodySlot& s = impl_->bodies[index];
    s.def = def;
    // Box2D aborts on values it cannot use; bad ones fall back to rest.
    if (!Finite(s.def.position)) s.def.position = b2Vec2_zero;
    if (!std::isfinite(s.def.angle)) s.def.angle = 0.0f;
    if (!Finite(s.def.linearVelocity)) s.def.linearVelocity = b2Vec2_zero;
    if (!std::isfinite(s.def.angularVelocity)) s.def.angularVelocity = 0.0f;
    if (!std::isfinite(s.def.gravityScale)) s.def.gravityScale = 1.0f;
    if (!std::isfinite(s.def.linearDamping)) s.def.linearDamping = 0.0f;
    if (!std::isfinite(s.def.angularDamping)) s.def.angularDamping = 0.0f;
    // Only NaN and infinity are replaced by 1 here; a finite mass of 0 or less is kept and means
    // the densities decide.
    if (!std::isfinite(s.def.mass)) s.def.mass = 1.0f;
    s.def.gravityScale = std::clamp(s.def.gravityScale, -MAX_BODY_SCALE, MAX_BODY_SCALE);
    s.def.mass = BodyMass(s.def.mass);
    // The mass in force is s.mass: SetMass writes this field and leaves def.mass as it was.
    s.mass = s.def.mass;
    ++impl_->bodyCount;
    if (locked_)
        impl_->pending.push_back([this, id = impl_->BodyIdOf(index)] {
            // The id is looked up again because earlier entries in the queue run first and may
            // have changed the slots.
            if (impl_->Body(id)) impl_->RealizeBody(id.index);
        });
    else
        impl_->RealizeBody(index);
    return impl_->BodyIdOf(index);
}

void World::Impl::RealizeBody(uint32_t index) {
    assert(!owner.IsLocked() && "bodies reach Box2D only between steps");
    BodySlot& s = bodies[index];
    // A body that fits the liquid becomes a particle and gets no b2Body here. RealizeShape asks
    // the same question again whenever such a body gains or changes a shape.
    if (FitsLiquid(s)) {
        RealizeParticle(index);
        return;
    }
    b2BodyDef bd;
    bd.type = ToB2(s.def.type);
    bd.position = s.def.position;
    bd.angle = s.def.angle;
    bd.linearVelocity = s.def.linearVelocity;
    bd.angularVelocity = s.def.angularVelocity;
    bd.gravityScale = s.def.gravityScale;
    // Negative damping would feed speed into the body instead of taking it away, so it is cut to
    // 0.
    bd.linearDamping = std::max(0.0f, s.def.linearDamping);
    bd.angularDamping = std::max(0.0f, s.def.angularDamping);
    bd.fixedRotation = s.def.fixedRotation;
    bd.bullet = s.def.bullet;
    bd.enabled = s.def.enabled;
    // The slot index travels with the Box2D body, so that code holding only a b2Body can find its
    // slot.
    bd.userData.pointer = index;
    s.body = world.CreateBody(&bd);
    ApplyMass(s);
}

void World::DestroyBody(BodyId id) {
    if (DeferWhileLocked([this, id] { DestroyBody(id); })) return;
    BodySlot* s = impl_->Body(id);
    if (!s) return;
    // Loops over a copy, because DestroyJoint erases from s->joints as it goes. Joints go first
    // and through their own call: Box2D would delete them along with the body and leave the joint
    // slots pointing at freed memory.
    for (uint32_t j : std::vector<uint32_t>(s->joints)) DestroyJoint(JointId{j, impl_->joints[j].generation});
    // Also a copy, for the same reason. The shapes go while the body still exists, since removing
    // their fixtures needs it.
    for (uint32_t sh : std::vector<uint32_t>(s->shapes)) DestroyShape(impl_->ShapeIdOf(sh));
    s = impl_->Body(id);
    impl_->RemoveParticle(id.index);
    if (s->body) impl_->world.DestroyBody(s->body);
    // The slot is given back last, when no joint, shape, particle or Box2D body refers to it any
    // more.
    Release(impl_->bodies, impl_->freeBodies, id.index);
    --impl_->bodyCount;
}

bool World::IsValid(BodyId b) const {
    return impl_->Body(b) != nullptr;
}

BodyType World::GetType(BodyId b) const {
    const BodySlot* s = impl_->Body(b);
    if (!s) return BodyType::STATIC;
    return s->body ? FromB2(s->body->GetType()) : s->def.type;  // a particle is dynamic
}

void World::SetType(BodyId b, BodyType t) {
    if (DeferWhileLocked([this, b, t] { SetType(b, t); })) return;
    BodySlot* s = impl_->Body(b);
    if (!s) return;
    // A drop can only be dynamic: any other type turns it into a rigid body. The way back is not
    // taken here, so a rigid body set to DYNAMIC stays rigid.
    if (s->particle >= 0) {
        s->def.type = t;
        if (t != BodyType::DYNAMIC) impl_->ToRigidBody(b.index);
        return;
    }
    if (!s->body) return;
    s->def.type = t;
    if (s->body->GetType() == ToB2(t)) return;
    // Done while the body still has its old type, so that drops resting on it react to the change.
    impl_->WakeDropsNear(s->body);
    // Our own overlap pairs hold fixtures of bodies that are not dynamic; Box2D takes those over now (or
    // gives them to us at the next step), so let the next step find them again.
    impl_->changingType = true;
    for (uint32_t sh : s->shapes)
        for (b2Fixture* f : impl_->shapes[sh].fixtures) impl_->DropKinematicPairs(f);
    // Box2D ends the body's contacts inside this call, so changingType has to stay set until it
    // returns.
    s->body->SetType(ToB2(t));
    impl_->changingType = false;
    // Box2D works the mass out again from the densities when the type changes, which would drop a
    // mass set by hand.
    impl_->ApplyMass(*s);
    s->body->SetAwake(true);
}

b2Vec2 World::Position(BodyId b) const {
    const BodySlot* s = impl_->Body(b);
    if (!s) return b2Vec2_zero;
    // A particle stores its centre, which lies offset away from the body's origin. With the origin
    // at (2, 3) and an offset of (0.5, 0) the centre is (2.5, 3), and this gives (2, 3) back;
    // SetTransform does the reverse.
    if (const Particle* p = impl_->ParticleOf(*s)) return p->center - p->offset;
    return s->body ? s->body->GetPosition() : s->def.position;
}

float World::Angle(BodyId b) const {
    const BodySlot* s = impl_->Body(b);
    if (!s) return 0.0f;
    // A drop has no b2Body, so it reports the angle last stored in def.
    return s->body ? s->body->GetAngle() : s->def.angle;
}

void World::SetTransform(BodyId b, b2Vec2 position, float angle) {
    // Values are checked before the call is queued, so a bad one is dropped at once and the queue
    // holds only usable ones.
    if (!Finite(position) || !std::isfinite(angle)) return;
    if (DeferWhileLocked([this, b, position, angle] { SetTransform(b, position, angle); })) return;
    BodySlot* s = impl_->Body(b);
    if (!s) return;
    // Kept in def as well, because Position and Angle read it when there is no Box2D body.
    s->def.position = position;
    s->def.angle = angle;
    if (Particle* p = impl_->ParticleOf(*s)) {
        impl_->WakeDrop(*p);
        p->center = position + p->offset;
    }
    if (!s->body) return;
    // Sleeping drops beside where it was, and where it goes, wake.
    impl_->WakeDropsNear(s->body);
    s->body->SetTransform(position, angle);
    impl_->WakeDropsNear(s->body);
    if (s->body->GetType() != b2_staticBody) s->body->SetAwake(true);
}

b2Vec2 World::LinearVelocity(BodyId b) const {
    const BodySlot* s = impl_->Body(b);
    if (const Particle* p = s ? impl_->ParticleOf(*s) : nullptr) return p->velocity;
    return s && s->body ? s->body->GetLinearVelocity() : b2Vec2_zero;
}

void World::SetLinearVelocity(BodyId b, b2Vec2 v) {
    if (!Finite(v)) return;
    if (DeferWhileLocked([this, b, v] { SetLinearVelocity(b, v); })) return;
    BodySlot* s = impl_->Body(b);
    if (Particle* p = s ? impl_->ParticleOf(*s) : nullptr) {
        impl_->WakeDrop(*p);
        p->velocity = v;
    }
    // Box2D ignores this for a static body, and wakes a sleeping one only when the new velocity is
    // not zero.
    if (s && s->body) s->body->SetLinearVelocity(v);
}

float World::AngularVelocity(BodyId b) const {
    const BodySlot* s = impl_->Body(b);
    return s && s->body ? s->body->GetAngularVelocity() : 0.0f;
}

void World::SetAngularVelocity(BodyId b, float w) {
    if (!std::isfinite(w)) return;
    if (DeferWhileLocked([this, b, w] { SetAngularVelocity(b, w); })) return;
    BodySlot* s = impl_->Body(b);
    if (s && s->body) s->body->SetAngularVelocity(w);
}

float World::GravityScale(BodyId b) const {
    const BodySlot* s = impl_->Body(b);
    if (!s) return 0.0f;
    return s->body ? s->body->GetGravityScale() : s->def.gravityScale;
}

void World::SetGravityScale(BodyId b, float g) {
    if (!std::isfinite(g)) return;
    g = std::clamp(g, -MAX_BODY_SCALE, MAX_BODY_SCALE);
    if (DeferWhileLocked([this, b, g] { SetGravityScale(b, g); })) return;
    BodySlot* s = impl_->Body(b);
    if (!s) return;
    s->def.gravityScale = g;
    if (Particle* p = impl_->ParticleOf(*s)) {
        // Setting the same scale again leaves a sleeping drop asleep, so this may be called every
        // frame without keeping the liquid awake.
        if (p->gravityScale != g) impl_->WakeDrop(*p);
        p->gravityScale = g;
    }
    if (s->body) {
        s->body->SetGravityScale(g);
        // Box2D does not wake a body when its gravity scale changes, and a sleeping one would hang
        // where it is.
        s->body->SetAwake(true);
    }
}

float World::Mass(BodyId b) const {
    const BodySlot* s = impl_->Body(b);
    if (!s) return 0.0f;
    if (const Particle* p = impl_->ParticleOf(*s)) return p->mass;
    // Box2D reports 0 for a body that is not dynamic, so for those the mass that was asked for is
    // given instead, or 0 if it comes from the densities.
    if (s->body && s->body->GetType() == b2_dynamicBody) return s->body->GetMass();
    return s->mass > 0.0f ? s->mass : 0.0f;
}

void World::SetMass(BodyId b, float mass) {
    if (!std::isfinite(mass)) return;
    mass = BodyMass(mass);
    if (DeferWhileLocked([this, b, mass] { SetMass(b, mass); })) return;
    BodySlot* s = impl_->Body(b);
    if (!s) return;
    s->mass = mass;
    if (s->particle >= 0) {
        impl_->WakeDrop(impl_->particles[s->particle]);
        // The particle takes its mass when its shape is attached, so attaching again carries the
        // new value over.
        impl_->AttachParticleShape(b.index);
    }
    if (s->body) {
        // Goes back to the mass of the densities first. That is the final result for a mass of 0
        // or less, and otherwise gives ApplyMass a fresh inertia to scale.
        s->body->ResetMassData();
        impl_->ApplyMass(*s);
    }
}

// Puts the chosen mass over the one Box2D worked out from the densities. Box2D drops it whenever
// it recomputes mass data, as it does when fixtures come or go or the type or fixed rotation
// changes, so this has to follow each of those. A mass of 0 or less leaves Box2D's own value.
void World::Impl::ApplyMass(BodySlot& s) {
    if (!s.body || s.body->GetType() != b2_dynamicBody || s.mass <= 0.0f) return;
    b2MassData md;
    s.body->GetMassData(&md);
    // Inertia grows in step with mass for the same outline, so it is scaled by the same ratio: a
    // density mass of 2 with inertia 0.5, set to mass 6, gets 1.5. This must come before md.mass
    // is overwritten, as it needs the old value.
    if (md.mass > 0.0f) md.I *= s.mass / md.mass;
    md.mass = s.mass;
    s.body->SetMassData(&md);
}

bool World::IsEnabled(BodyId b) const {
    const BodySlot* s = impl_->Body(b);
    if (!s) return false;
    if (const Particle* p = impl_->ParticleOf(*s)) return p->enabled;
    return s->body ? s->body->IsEnabled() : s->def.enabled;
}

void World::SetEnabled(BodyId b, bool enabled) {
    if (DeferWhileLocked([this, b, enabled] { SetEnabled(b, enabled); })) return;
    BodySlot* s = impl_->Body(b);
    if (!s) return;
    s->def.enabled = enabled;
    if (Particle* p = impl_->ParticleOf(*s)) {
        impl_->WakeDrop(*p);
        p->enabled = enabled;  // its contacts end at the next step
    }
    // Asking for the state it already has ends here, so nothing near the body is woken for
    // nothing.
    if (!s->body || s->body->IsEnabled() == enabled) return;
    // Comes before the switch: drops lying on a body about to vanish must start to fall.
    impl_->WakeDropsNear(s->body);
    // Box2D ends its own contacts when a body is disabled, but it knows nothing of our overlap
    // pairs, so these are dropped by hand.
    if (!enabled)
        for (uint32_t sh : s->shapes)
            for (b2Fixture* f : impl_->shapes[sh].fixtures) impl_->DropKinematicPairs(f);
    s->body->SetEnabled(enabled);
}

void World::SetFixedRotation(BodyId b, bool fixed) {
    if (DeferWhileLocked([this, b, fixed] { SetFixedRotation(b, fixed); })) return;
    BodySlot* s = impl_->Body(b);
    if (!s) return;
    s->def.fixedRotation = fixed;
    if (s->body && s->body->IsFixedRotation() != fixed) {
        s->body->SetFixedRotation(fixed);
        // Box2D recomputes the mass from the densities when this flag changes, so the chosen mass
        // is put back.
        impl_->ApplyMass(*s);
    }
}

void World::SetDamping(BodyId b, float linear, float angular) {
    if (!std::isfinite(linear) || !std::isfinite(angular)) return;
    if (DeferWhileLocked([this, b, linear, angular] { SetDamping(b, linear, angular); })) return;
    BodySlot* s = impl_->Body(b);
    if (!s) return;
    s->def.linearDamping = std::max(0.0f, linear);
    s->def.angularDamping = std::max(0.0f, angular);
    // A particle has one damping value, the linear one; the angular value is only stored.
    if (Particle* p = impl_->ParticleOf(*s)) p->damping = s->def.linearDamping;
    if (s->body) {
        s->body->SetLinearDamping(s->def.linearDamping);
        s->body->SetAngularDamping(s->def.angularDamping);
    }
}

bool World::IsAwake(BodyId b) const {
    const BodySlot* s = impl_->Body(b);
    if (const Particle* p = s ? impl_->ParticleOf(*s) : nullptr) return p->enabled && !p->asleep;
    return s && s->body && s->body->IsAwake();
}

void World::SetAwake(BodyId b, bool awake) {
    if (DeferWhileLocked([this, b, awake] { SetAwake(b, awake); })) return;
    BodySlot* s = impl_->Body(b);
    // For a drop only waking does anything: a request to put it to sleep is ignored.
    if (Particle* p = s && awake ? impl_->ParticleOf(*s) : nullptr) impl_->WakeDrop(*p);
    if (s && s->body) s->body->SetAwake(awake);
}

void World::ApplyForce(BodyId b, b2Vec2 force, ForceMode mode) {
    if (!Finite(force)) return;
    force = Bounded(force);
    // A push asked for during a step is applied after it, so a force acts in the next step.
    if (DeferWhileLocked([this, b, force, mode] { ApplyForce(b, force, mode); })) return;
    BodySlot* s = impl_->Body(b);
    if (Particle* p = s ? impl_->ParticleOf(*s) : nullptr) {
        if (force.x != 0.0f || force.y != 0.0f) impl_->WakeDrop(*p);
        // An impulse changes the speed at once, divided by the mass: (4, 0) on a drop of mass 2
        // adds (2, 0). A force is only added up in p->force, so several pushes before a step count
        // together.
        if (mode == ForceMode::IMPULSE)
            p->velocity += (1.0f / p->mass) * force;
        else
            p->force += force;
        return;
    }
    if (!s || !s->body) return;
    if (mode == ForceMode::IMPULSE)
        s->body->ApplyLinearImpulseToCenter(force, true);
    else
        s->body->ApplyForceToCenter(force, true);
}

void World::ApplyForceAtPoint(BodyId b, b2Vec2 force, b2Vec2 point, ForceMode mode) {
    if (!Finite(force) || !Finite(point)) return;
    force = Bounded(force);
    if (DeferWhileLocked([this, b, force, point, mode] { ApplyForceAtPoint(b, force, point, mode); })) return;
    BodySlot* s = impl_->Body(b);
    if (s && s->particle >= 0) {
        // The point is left out. Passing through ApplyForce limits the push a second time, which
        // changes nothing once it is within MAX_PUSH.
        ApplyForce(b, force, mode);  // a drop does not turn
        return;
    }
    if (!s || !s->body) return;
    if (mode == ForceMode::IMPULSE)
        s->body->ApplyLinearImpulse(force, point, true);
    else
        s->body->ApplyForce(force, point, true);
}

void World::ApplyTorque(BodyId b, float torque, ForceMode mode) {
    if (!std::isfinite(torque)) return;
    torque = std::clamp(torque, -MAX_PUSH, MAX_PUSH);
    if (DeferWhileLocked([this, b, torque, mode] { ApplyTorque(b, torque, mode); })) return;
    BodySlot* s = impl_->Body(b);
    // A drop has no b2Body and so leaves here: torque has no effect on it.
    if (!s || !s->body) return;
    if (mode == ForceMode::IMPULSE)
        s->body->ApplyAngularImpulse(torque, true);
    else
        s->body->ApplyTorque(torque, true);
}

uint64_t World::UserData(BodyId b) const {
    const BodySlot* s = impl_->Body(b);
    return s ? s->def.userData : 0;
}

b2Vec2 World::WorldPoint(BodyId b, b2Vec2 local) const {
    // Built from Position and Angle, so it also works for drops and for bodies not yet realized.
    // An unknown id gives zero for both, and the point comes back unchanged.
    b2Transform xf(Position(b), b2Rot(Angle(b)));
    return b2Mul(xf, local);
}

b2Vec2 World::LocalPoint(BodyId b, b2Vec2 world) const {
    // The inverse of WorldPoint. For a body at (1, 0) turned a quarter turn counterclockwise,
    // local (1, 0) is world (1, 1), and world (1, 1) comes back as (1, 0).
    b2Transform xf(Position(b), b2Rot(Angle(b)));
    return b2MulT(xf, world);
}

// ---- shapes ----

ShapeId World::CreateShape(BodyId b, const ShapeDef& def) {
    if (!impl_->Body(b)) return {};
    uint32_t index = Allocate(impl_->shapes, impl_->freeShapes);
    ShapeSlot& s = impl_->shapes[index];
    s.def = def;
    // A layer out of range moves to the nearest valid one, whereas SetShapeLayer ignores such a
    // value.
    s.def.layer = std::clamp(def.layer, 0, LayerMatrix::MAX_LAYERS - 1);
    s.body = b.index;
    // Listed with the body right away, even under the lock, so that a DestroyBody queued earlier
    // in the same step takes this shape along.
    impl_->bodies[b.index].shapes.push_back(index);
    if (locked_)
        impl_->pending.push_back([this, id = impl_->ShapeIdOf(index)] {
            // That DestroyBody would run first and release the slot; the id then finds nothing and
            // the shape is not built.
            if (impl_->Shape(id)) impl_->RealizeShape(id.index);
        });
    else
        impl_->RealizeShape(index);
    return impl_->ShapeIdOf(index);
}

void World::Impl::RealizeShape(uint32_t index) {
    assert(!owner.IsLocked() && "shapes reach Box2D only between steps");
    ShapeSlot& s = shapes[index];
    BodySlot& body = bodies[s.body];
    // The new or changed shape may mean the body no longer fits the liquid. If it still fits, the
    // particle is refitted; if not, it becomes a rigid body for good as far as this method goes.
    if (body.particle >= 0) {
        if (FitsLiquid(body))
            AttachParticleShape(s.body);
        else
            ToRigidBody(s.body);  // which makes the fixtures of every shape
        return;
    }
    if (!body.body) return;
    CreateFixtures(index);
    // Adding fixtures with density makes Box2D recompute the mass, so the chosen one is applied
    // again.
    ApplyMass(body);
}

// Builds the Box2D fixtures for one shape from its def and adds them to the slot. One shape can
// give several, as a polygon may be split, or none, when it is out of reach or has too few points.
// The body must already have its b2Body, and the caller restores the mass afterwards.
void World::Impl::CreateFixtures(uint32_t index) {
    ShapeSlot& s = shapes[index];
    b2Body* body = bodies[s.body].body;
    const ShapeDef& d = s.def;
    auto add = [&](const b2Shape& shape) {
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.isSensor = d.isSensor;
        fd.density = std::max(0.0f, d.density);
        fd.friction = std::max(0.0f, d.friction);
        fd.restitution = std::max(0.0f, d.restitution);
        fd.filter = FilterFor(d);
        // The serial fills the upper 32 bits and the shape index the lower: serial 3 with index 7
        // gives 0x0000000300000007. The index leads back to the slot, while the serial tells apart
        // fixtures of the same shape, including rebuilt ones.
        fd.userData.pointer =
            static_cast<uintptr_t>(static_cast<uint64_t>(nextFixtureSerial++) << 32 | index);
        // Box2D clones the shape here, so the local shape objects below may go out of scope.
        b2Fixture* f = body->CreateFixture(&fd);
        s.fixtures.push_back(f);
        WakeDropsNear(f);  // what sleeps where it appears is pushed aside
    };
    // Box2D keeps its precision only near a body's origin: a shape reaching farther than a level ever does
    // is not made (its corners would round onto one another and Box2D abort on its zero area).
    if (!WithinReach(d.offset)) return;
    switch (d.kind) {
        case ShapeKind::BOX: {
            // The sign of a size does not matter: (-4, 2) gives half extents 2 and 1, the same as
            // (4, 2).
            float hx = std::fabs(d.size.x) * 0.5f, hy = std::fabs(d.size.y) * 0.5f;
            if (!WithinReach(hx) || !WithinReach(hy) || !WithinReach(d.angle)) return;
            // Box2D needs some thickness; a zero-sized box still holds a tiny square.
            hx = std::max(hx, b2_linearSlop);
            hy = std::max(hy, b2_linearSlop);
            b2PolygonShape p;
            p.SetAsBox(hx, hy, d.offset, d.angle);
            add(p);
            break;
        }
        case ShapeKind::CIRCLE: {
            if (!WithinReach(d.radius)) return;
            b2CircleShape c;
            c.m_p = d.offset;
            c.m_radius = std::max(std::fabs(d.radius), b2_linearSlop);
            add(c);
            break;
        }
        case ShapeKind::POLYGON: {
            std::vector<b2Vec2> outline;
            // Points out of reach are left out one by one, and the outline closes over the gap.
            for (b2Vec2 p : d.points)
                if (WithinReach(p) && WithinReach(p + d.offset)) outline.push_back(p + d.offset);
            // Box2D's polygons must be convex and have a limited number of corners, so the outline
            // becomes pieces, each a fixture of its own under the same shape.
            for (const auto& piece : SplitPolygon(outline)) {
                b2PolygonShape p;
                p.Set(piece.data(), static_cast<int32>(piece.size()));
                add(p);
            }
            break;
        }
        case ShapeKind::EDGE: {
            std::vector<b2Vec2> pts;
            for (b2Vec2 p : d.points) {
                if (!WithinReach(p) || !WithinReach(p + d.offset)) continue;
                p += d.offset;
                // Box2D refuses a chain with neighbours closer than b2_linearSlop, so each point
                // is measured against the last one kept: (0, 0), (0, 0), (1, 0) keeps two points
                // and ends up as a single edge.
                if (pts.empty() || b2DistanceSquared(pts.back(), p) > b2_linearSlop * b2_linearSlop)
                    pts.push_back(p);
            }
            if (pts.size() < 2) return;
            if (pts.size() == 2) {
                b2EdgeShape e;
                e.SetTwoSided(pts[0], pts[1]);
                add(e);
            } else {
                b2ChainShape c;
                // A chain wants a neighbour beyond each end to work out smooth collisions there.
                // Each end is carried straight on by the length of its last segment: for (0, 0),
                // (1, 0), (2, 1) these are (-1, 0) and (3, 2).
                b2Vec2 prev = pts[0] + (pts[0] - pts[1]);
                b2Vec2 next = pts.back() + (pts.back() - pts[pts.size() - 2]);
                c.CreateChain(pts.data(), static_cast<int32>(pts.size()), prev, next);
                add(c);
            }
            break;
        }
    }
}

// Removes the Box2D side of a shape and leaves its slot alive, so the shape can be rebuilt under
// the same id. The body must have its b2Body, which the callers check. Removing fixtures also
// makes Box2D recompute the mass, so callers finish with ApplyMass.
void World::Impl::DestroyFixturesOf(ShapeSlot& s) {
    assert(!owner.IsLocked() && "fixtures leave Box2D only between steps");
    b2Body* body = bodies[s.body].body;
    // Take the fixtures out of the slot first: contact ends reported while they go still find the shape.
    WakeDropsNear(s);  // what rested on it falls
    std::vector<b2Fixture*> fixtures = s.fixtures;
    for (b2Fixture* f : fixtures) {
        // Our pairs hold pointers to the fixture and must let go before Box2D frees it.
        DropKinematicPairs(f);
        body->DestroyFixture(f);
    }
    s.fixtures.clear();
}

void World::ReplaceShape(ShapeId id, const ShapeDef& def) {
    if (DeferWhileLocked([this, id, def] { ReplaceShape(id, def); })) return;
    ShapeSlot* s = impl_->Shape(id);
    if (!s) return;
    s->def = def;
    s->def.layer = std::clamp(def.layer, 0, LayerMatrix::MAX_LAYERS - 1);
    BodySlot& body = impl_->bodies[s->body];
    if (body.particle >= 0) {
        // A drop has no fixtures to swap; realizing the shape again either refits the particle or
        // turns the body rigid.
        impl_->RealizeShape(id.index);
        return;
    }
    if (!body.body) return;
    impl_->DestroyFixturesOf(*s);
    impl_->CreateFixtures(id.index);
    // Discards the mass and inertia of the old outline before ApplyMass scales the new one.
    body.body->ResetMassData();
    impl_->ApplyMass(body);
    if (body.body->GetType() != b2_staticBody) body.body->SetAwake(true);
}

void World::DestroyShape(ShapeId id) {
    if (DeferWhileLocked([this, id] { DestroyShape(id); })) return;
    ShapeSlot* s = impl_->Shape(id);
    if (!s) return;
    BodySlot& body = impl_->bodies[s->body];
    // The slot is still alive here, so contacts that end because of this can be traced to the
    // shape.
    if (body.body) impl_->DestroyFixturesOf(*s);
    auto& list = body.shapes;
    list.erase(std::remove(list.begin(), list.end(), id.index), list.end());
    if (body.body) {
        body.body->ResetMassData();
        impl_->ApplyMass(body);
    }
    // Read before Release, because the slot no longer belongs to this shape afterwards.
    const uint32_t bodyIndex = s->body;
    Release(impl_->shapes, impl_->freeShapes, id.index);
    // Comes after the shape has left the body's list, so the particle is fitted to what remains.
    if (body.particle >= 0) impl_->AttachParticleShape(bodyIndex);
}

bool World::IsValid(ShapeId s) const {
    return impl_->Shape(s) != nullptr;
}

BodyId World::ShapeBody(ShapeId id) const {
    const ShapeSlot* s = impl_->Shape(id);
    return s ? impl_->BodyIdOf(s->body) : BodyId{};
}

int World::ShapeLayer(ShapeId id) const {
    const ShapeSlot* s = impl_->Shape(id);
    return s ? s->def.layer : -1;
}

void World::SetShapeLayer(ShapeId id, int layer) {
    if (DeferWhileLocked([this, id, layer] { SetShapeLayer(id, layer); })) return;
    ShapeSlot* s = impl_->Shape(id);
    // An invalid layer is ignored rather than clamped, and setting the same layer again wakes
    // nothing.
    if (!s || layer < 0 || layer >= LayerMatrix::MAX_LAYERS || s->def.layer == layer) return;
    s->def.layer = layer;
    if (Particle* p = impl_->ParticleOf(impl_->bodies[s->body])) {
        impl_->WakeDrop(*p);
        // The particle carries its own copy of the layer, which has to follow the one in def.
        p->layer = layer;
    }
    impl_->WakeDropsNear(*s);
    // Refilter makes Box2D re-check its contacts at the next step; our own pass re-checks every step.
    for (b2Fixture* f : s->fixtures) f->Refilter();
    BodySlot& body = impl_->bodies[s->body];
    // A sleeping body might rest on something its new layer no longer meets, and would stay
    // hanging there.
    if (body.body && body.body->GetType() != b2_staticBody) body.body->SetAwake(true);
}

bool World::IsSensor(ShapeId id) const {
    const ShapeSlot* s = impl_->Shape(id);
    return s && s->def.isSensor;
}

void World::SetSensor(ShapeId id, bool sensor) {
    if (DeferWhileLocked([this, id, sensor] { SetSensor(id, sensor); })) return;
    ShapeSlot* s = impl_->Shape(id);
    if (!s || s->def.isSensor == sensor) return;
    s->def.isSensor = sensor;
    // A contact cannot change kind in place: rebuild the fixtures so that the pair ends and starts again.
    BodySlot& body = impl_->bodies[s->body];
    if (body.particle >= 0) {
        impl_->RealizeShape(id.index);
        return;
    }
    if (!body.body) return;
    impl_->DestroyFixturesOf(*s);
    impl_->CreateFixtures(id.index);
    body.body->ResetMassData();
    impl_->ApplyMass(body);
}

uint64_t World::ShapeUserData(ShapeId id) const {
    const ShapeSlot* s = impl_->Shape(id);
    return s ? s->def.userData : 0;
}

bool World::TestPoint(ShapeId id, b2Vec2 p) const {
    const ShapeSlot* s = impl_->Shape(id);
    if (!s) return false;
    // The one shape a drop is made of is tested as a circle around the particle's centre, rim
    // included. With radius 0.5, a point 0.5 away is inside.
    if (const Particle* drop = impl_->ParticleOf(impl_->bodies[s->body]); drop && drop->shape == id.index)
        return b2DistanceSquared(drop->center, p) <= drop->radius * drop->radius;
    for (b2Fixture* f : s->fixtures)
        if (f->TestPoint(p)) return true;
    return false;
}

std::vector<ShapeId> World::BodyShapes(BodyId b) const {
    std::vector<ShapeId> out;
    if (const BodySlot* s = impl_->Body(b))
        for (uint32_t sh : s->shapes) out.push_back(impl_->ShapeIdOf(sh));
    return out;
}

// ---- joints ----

JointId World::CreateDistanceJoint(const DistanceJointDef& def) {
    BodySlot* b = impl_->Body(def.bodyB);
    // Body B is required. Body A may be left empty, which ties B to a fixed point in the world,
    // but an id given for A must be alive, and the two must differ.
    if (!b || (def.bodyA && !impl_->Body(def.bodyA)) || def.bodyA == def.bodyB) return {};
    uint32_t index = Allocate(impl_->joints, impl_->freeJoints);
    JointSlot& j = impl_->joints[index];
    j.def = def;
    // A negative or non-finite distance asks to keep the present one: with no body A, anchorA (0,
    // 3) and B's anchor at the world's origin, it becomes 3.
    if (j.def.distance < 0.0f || !std::isfinite(j.def.distance)) {
        b2Vec2 a = def.bodyA ? WorldPoint(def.bodyA, def.anchorA) : def.anchorA;
        j.def.distance = b2Distance(a, WorldPoint(def.bodyB, def.anchorB));
    }
    // Both bodies list the joint, so that destroying either one finds it and destroys it first.
    impl_->bodies[def.bodyB.index].joints.push_back(index);
    if (def.bodyA) impl_->bodies[def.bodyA.index].joints.push_back(index);
    if (locked_)
        impl_->pending.push_back([this, id = JointId{index, j.generation}] {
            if (impl_->Joint(id)) impl_->RealizeJoint(id.index);
        });
    else
        impl_->RealizeJoint(index);
    return {index, j.generation};
}

void World::Impl::RealizeJoint(uint32_t index) {
    assert(!owner.IsLocked() && "joints reach Box2D only between steps");
    JointSlot& j = joints[index];
    // A disabled joint keeps its slot without a Box2D joint, and one that exists already is not
    // made twice.
    if (!j.def.enabled || j.joint) return;
    // Box2D joints connect only b2Body objects, so a drop at either end becomes a rigid body
    // first.
    for (BodyId b : {j.def.bodyA, j.def.bodyB})
        if (b && bodies[b.index].particle >= 0) ToRigidBody(b.index);
    b2Body* a;
    if (j.def.bodyA) {
        a = bodies[j.def.bodyA.index].body;
    } else {
        // One static body at the origin, made on first need and shared by the joints without a
        // body A. Because it is neither moved nor turned, its local anchor is the same as the
        // world point in anchorA.
        if (!ground) {
            b2BodyDef gd;
            ground = world.CreateBody(&gd);
        }
        a = ground;
    }
    b2Body* b = bodies[j.def.bodyB.index].body;
    if (!a || !b) return;
    b2DistanceJointDef jd;
    jd.bodyA = a;
    jd.bodyB = b;
    jd.localAnchorA = j.def.anchorA;
    jd.localAnchorB = j.def.anchorB;
    jd.collideConnected = j.def.collideConnected;
    // Box2D needs a length above zero, so a distance of 0 is raised to the slop; def keeps the
    // value that was asked for.
    float length = std::max(j.def.distance, b2_linearSlop);
    jd.length = length;
    jd.maxLength = length;
    // With a distance of 5 the ends stay exactly 5 apart, or, with maxDistanceOnly, anywhere from
    // 0 to 5 like a rope.
    jd.minLength = j.def.maxDistanceOnly ? 0.0f : length;
    jd.userData.pointer = index;
    j.joint = world.CreateJoint(&jd);
    a->SetAwake(true);
    b->SetAwake(true);
}

void World::DestroyJoint(JointId id) {
    if (DeferWhileLocked([this, id] { DestroyJoint(id); })) return;
    JointSlot* j = impl_->Joint(id);
    if (!j) return;
    if (j->joint) impl_->world.DestroyJoint(j->joint);
    for (BodyId b : {j->def.bodyA, j->def.bodyB}) {
        // An empty body A finds no slot and is passed over.
        if (BodySlot* s = impl_->Body(b))
            s->joints.erase(std::remove(s->joints.begin(), s->joints.end(), id.index), s->joints.end());
    }
    Release(impl_->joints, impl_->freeJoints, id.index);
}

bool World::IsValid(JointId j) const {
    return impl_->Joint(j) != nullptr;
}

void World::SetJointEnabled(JointId id, bool enabled) {
    if (DeferWhileLocked([this, id, enabled] { SetJointEnabled(id, enabled); })) return;
    JointSlot* j = impl_->Joint(id);
    if (!j || j->def.enabled == enabled) return;
    j->def.enabled = enabled;
    if (!enabled && j->joint) {
        // The bodies are reached through the joint, so they are woken before it is destroyed. What
        // hung from it can then fall.
        j->joint->GetBodyA()->SetAwake(true);
        j->joint->GetBodyB()->SetAwake(true);
        impl_->world.DestroyJoint(j->joint);
        j->joint = nullptr;
    } else if (enabled) {
        // Builds the joint anew from def, so a distance set while it was disabled takes effect
        // now.
        impl_->RealizeJoint(id.index);
    }
}

bool World::IsJointEnabled(JointId id) const {
    const JointSlot* j = impl_->Joint(id);
    return j && j->def.enabled;
}

float World::JointDistance(JointId id) const {
    const JointSlot* j = impl_->Joint(id);
    return j ? j->def.distance : 0.0f;
}

void World::SetJointDistance(JointId id, float distance) {
    if (!std::isfinite(distance) || distance < 0.0f) return;
    if (DeferWhileLocked([this, id, distance] { SetJointDistance(id, distance); })) return;
    JointSlot* j = impl_->Joint(id);
    if (!j) return;
    j->def.distance = distance;
    // While the joint is disabled this pointer is null and only def changes.
    if (auto* dj = static_cast<b2DistanceJoint*>(j->joint)) {
        float length = std::max(distance, b2_linearSlop);
        dj->SetLength(length);
        dj->SetMaxLength(length);
        dj->SetMinLength(j->def.maxDistanceOnly ? 0.0f : length);
        dj->GetBodyB()->SetAwake(true);
    }
}

// ---- stepping ----

void World::Step(float dt, int velocityIterations, int positionIterations) {
    // Written as !(dt > 0) so that NaN is refused along with zero and negative values. The check
    // on locked_ stops a callback from starting a step inside a step.
    if (locked_ || !(dt > 0.0f) || !std::isfinite(dt)) return;
    // Whatever was asked for during the last step ran after it.
    assert(impl_->pending.empty());
    locked_ = true;
    // The order matters: particles move after the rigid bodies and so meet them at their new
    // places, and the overlap pass sees where everything ended up.
    impl_->world.Step(dt, velocityIterations, positionIterations);
    assert(impl_->LiquidIndexHolds());
    impl_->StepParticles(dt);
    assert(impl_->LiquidIndexHolds());
    impl_->KinematicOverlapPass();
    impl_->FinishStep();
    // Must be off before the queue runs, or each change would find the world locked and queue
    // itself again.
    locked_ = false;
    // Changes asked for during the step, in the order they were asked.
    while (!impl_->pending.empty()) {
        // Moved out before running, since a change may add new entries to pending and growing it
        // would break the loop over it. The outer loop then picks up whatever was added.
        auto batch = std::move(impl_->pending);
        impl_->pending.clear();
        for (auto& f : batch) f();
    }
}

std::vector<ContactEvent> World::TakeEvents() {
    std::vector<ContactEvent> out = std::move(impl_->events);
    impl_->events.clear();
    return out;
}

void World::TakeEvents(std::vector<ContactEvent>& into) {
    into.clear();
    // Trades buffers instead of copying: the caller gets the events, and its emptied vector
    // collects the next ones. Passing the same vector each frame reuses the memory of both.
    into.swap(impl_->events);
}

}  // namespace Engine::Phys2D
