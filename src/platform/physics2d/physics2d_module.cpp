/*
 * Keeps bodies, colliders and distance joints in step with the Box2D world that simulates them.
 * Sync pushes transforms whose version number changed into the world, refits colliders and makes
 * joints that could not be made before; Pull writes simulated poses back and records the new
 * versions, so that the next Sync does not take them for moves by the game. Move turns the jump of
 * a kinematic body into a sweep, which Steer drives by velocity and Pull ends on its goal.
 * Dispatch turns the world's contact events into component callbacks, finding the colliders again
 * by object id.
 */
#include "platform/physics2d/physics2d_module.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/runtime.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/physics2d/collider2d.h"
#include "platform/physics2d/contact_delivery.h"
#include "platform/physics2d/distance_joint2d.h"
#include "platform/physics2d/rigidbody2d.h"

namespace Engine {

namespace {

b2Vec2 B2(Vec2 v) {
    return {v.x, v.y};
}
// Only the turn about z reaches the world, in radians; turns about x and y stay with the
// transform.
float Angle2D(const Transform& t) {
    return t.rotation().EulerAngles().z * Mathf::DEG2RAD;
}

template <class T>
void Compact(std::vector<Ref<T>>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<T>& r) { return !r; }), list.end());
}

template <class T>
void Erase(std::vector<Ref<T>>& list, T* item) {
    // References to objects already gone are dropped along with the item.
    list.erase(
        std::remove_if(list.begin(), list.end(), [&](const Ref<T>& r) { return !r || r.get() == item; }),
        list.end());
}

// Turns counter-clockwise for a positive angle. Callers pass the negated body angle to bring a
// world offset into the body's frame: (0, 1) turned by -90 degrees gives (1, 0).
b2Vec2 Rotate(b2Vec2 v, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

float AngleDiff(float a, float b) {
    // The shortest signed turn from b to a. fmod leaves less than one full turn either way, so one
    // correction is enough: 170 and -170 degrees differ by 340, which becomes -20.
    float d = std::fmod(a - b, 2.0f * Mathf::PI);
    if (d > Mathf::PI) d -= 2.0f * Mathf::PI;
    if (d < -Mathf::PI) d += 2.0f * Mathf::PI;
    return d;
}

// Fills `c` (reused from contact to contact, so that its point list keeps its room) for the receiver.
void FillCollision(Collision2D& c, Collider2D& receiver, Rigidbody2D* receiverBody, Collider2D& other,
                   Rigidbody2D* otherBody, const Phys2D::ContactEvent& e, bool receiverIsA) {
    c.collider = &other;
    c.otherCollider = &receiver;
    c.rigidbody = otherBody;
    c.otherRigidbody = receiverBody;
    // The event holds B's velocity relative to A, which is already the view of receiver A;
    // receiver B needs the opposite sign.
    Vec2 rel{e.relativeVelocity.x, e.relativeVelocity.y};
    c.relativeVelocity = receiverIsA ? rel : -rel;
    // The event's normal points from A to B. A contact's normal must point toward the receiver, so
    // it is flipped when A receives and kept when B does.
    Vec2 n{e.normal.x, e.normal.y};
    c.contacts.clear();
    for (int i = 0; i < e.pointCount; ++i)
        c.contacts.push_back({{e.points[i].x, e.points[i].y}, receiverIsA ? -n : n, &other, &receiver});
}

}  // namespace

Physics2DModule::Physics2DModule() : PhysicsRunModule("2D physics", 0) {
    rayScratch.reserve(64);
    shapeScratch.reserve(64);
    // When there is no usable table the world keeps the matrix it already has.
    if (LayerMatrix m; LayerMatrix::LoadGameLayers(m, "2D physics")) world_.SetLayerMatrix(m);
}

// ---- membership ----

void Physics2DModule::AddBody(Rigidbody2D& rb) {
    // A body already in the world is left alone, which also keeps it from being listed twice.
    if (world_.IsValid(rb.body_)) return;
    Transform& t = rb.transform();
    Phys2D::BodyDef d;
    switch (rb.bodyType_) {
        case RigidbodyType2D::KINEMATIC:
            d.type = Phys2D::BodyType::KINEMATIC;
            break;
        case RigidbodyType2D::STATIC:
            d.type = Phys2D::BodyType::STATIC;
            break;
        default:
            d.type = Phys2D::BodyType::DYNAMIC;
            break;
    }
    Vec3 p = t.position();
    d.position = {p.x, p.y};
    d.angle = Angle2D(t);
    d.linearVelocity = B2(rb.initialVelocity_);
    d.angularVelocity = rb.initialAngularVelocity_ * Mathf::DEG2RAD;
    d.gravityScale = rb.gravityScale_;
    d.linearDamping = rb.drag_;
    d.angularDamping = rb.angularDrag_;
    d.mass = rb.mass_;
    d.fixedRotation = rb.freezeRotation_;
    d.particle = rb.particle_;
    d.enabled = rb.simulated_;
    d.userData = Pack(rb.id());
    rb.body_ = world_.CreateBody(d);
    // The new body already stands at this pose; recording version and angle keeps the next Sync
    // from pushing it again.
    rb.syncedVersion_ = t.version();
    rb.syncedAngle_ = d.angle;
    bodies_.emplace_back(&rb);
    // Colliders already in the world that belong to this body now move over to it.
    for (Collider2D* c : rb.gameObject().GetComponentsInChildren<Collider2D>(false))
        if (c->registered_ && c->attachedRigidbody() == &rb) BuildCollider(*c);
}

void Physics2DModule::RemoveBody(Rigidbody2D& rb) {
    // Shapes are taken off before their body is destroyed. The colliders stay registered, since
    // losing the body does not take them out of the world.
    for (auto& ref : colliders_) {
        Collider2D* c = ref.get();
        if (!c || c->attached_.get() != &rb) continue;
        world_.DestroyShape(c->shape_);
        c->shape_ = {};
        c->attached_.reset();
        c->dirty_ = true;  // static from now on, rebuilt at the next sync
    }
    // Ends the sweep without EndSweep, as there is no body left to place; a body made later must
    // not be steered to the old goal.
    rb.sweeping_ = false;
    world_.DestroyBody(rb.body_);  // its joints go with it and are made again when they can be
    rb.body_ = {};
    Erase(bodies_, &rb);
}

void Physics2DModule::AddCollider(Collider2D& c) {
    if (c.registered_) return;
    // Must be set before BuildCollider, which ignores a collider that is not registered.
    c.registered_ = true;
    colliders_.emplace_back(&c);
    BuildCollider(c);
}

void Physics2DModule::RemoveCollider(Collider2D& c) {
    if (!c.registered_) return;
    c.registered_ = false;
    world_.DestroyShape(c.shape_);
    world_.DestroyBody(c.ownBody_);
    c.shape_ = {};
    c.ownBody_ = {};
    c.attached_.reset();
    c.dirty_ = true;
    Erase(colliders_, &c);
}

void Physics2DModule::AddJoint(DistanceJoint2D& j) {
    // Listed even when it cannot be made yet, for instance while the connected body is missing:
    // Sync tries again each time.
    joints_.emplace_back(&j);
    MakeJoint(j);
}

void Physics2DModule::RemoveJoint(DistanceJoint2D& j) {
    world_.DestroyJoint(j.joint_);
    j.joint_ = {};
    Erase(joints_, &j);
}

// ---- building ----

void Physics2DModule::BuildCollider(Collider2D& c) {
    if (!c.registered_) return;
    Rigidbody2D* rb = c.attachedRigidbody();
    // A Rigidbody2D whose body is not in the world counts as none. The collider stands on a static
    // body of its own until AddBody moves it over.
    if (rb && !world_.IsValid(rb->body_)) rb = nullptr;
    Transform& t = c.transform();
    Vec3 tp = t.position();
    float tAngle = Angle2D(t);

    Phys2D::BodyId body;
    b2Vec2 bodyPos;
    float bodyAngle;
    if (rb) {
        world_.DestroyBody(c.ownBody_);
        c.ownBody_ = {};
        body = rb->body_;
        Vec3 bp = rb->transform().position();
        bodyPos = {bp.x, bp.y};
        bodyAngle = Angle2D(rb->transform());
    } else {
        bodyPos = {tp.x, tp.y};
        bodyAngle = tAngle;
        if (!world_.IsValid(c.ownBody_)) {
            Phys2D::BodyDef d;
            d.type = Phys2D::BodyType::STATIC;
            d.position = bodyPos;
            d.angle = bodyAngle;
            c.ownBody_ = world_.CreateBody(d);
        } else {
            world_.SetTransform(c.ownBody_, bodyPos, bodyAngle);
        }
        body = c.ownBody_;
    }

    // Takes a point from the collider's space to the world, with the transform's scale and turn,
    // then into the body's frame. For a body at (10, 0) turned by 90 degrees, the world point (10,
    // 2) becomes (2, 0).
    auto toBody = [&](Vec2 local) {
        Vec3 w = t.TransformPoint({local.x, local.y, 0.0f});
        return Rotate({w.x - bodyPos.x, w.y - bodyPos.y}, -bodyAngle);
    };
    Phys2D::ShapeDef def;
    c.BuildShape(def);
    Vec3 scale = t.lossyScale();
    switch (def.kind) {
        case Phys2D::ShapeKind::BOX:
            def.offset = toBody(c.offset_ + Vec2{def.offset.x, def.offset.y});
            // toBody scales the offset but not the size, so the size is scaled here. The absolute
            // value keeps a mirrored object's box positive: size (1, 1) at scale (-2, 1) gives (2,
            // 1).
            def.size = {def.size.x * std::fabs(scale.x), def.size.y * std::fabs(scale.y)};
            def.angle += tAngle - bodyAngle;
            break;
        case Phys2D::ShapeKind::CIRCLE:
            def.offset = toBody(c.offset_ + Vec2{def.offset.x, def.offset.y});
            // A circle cannot become an ellipse, so the larger axis wins: radius 0.5 at scale (1,
            // 3) gives 1.5.
            def.radius *= std::max(std::fabs(scale.x), std::fabs(scale.y));
            break;
        default:
            // Each point passes through toBody and so already carries offset, scale and turn. The
            // shape's own offset is cleared afterwards, or it would count twice.
            for (b2Vec2& p : def.points) p = toBody(c.offset_ + Vec2{p.x + def.offset.x, p.y + def.offset.y});
            def.offset = {0, 0};
            break;
    }
    def.isSensor = c.isTrigger_;
    def.layer = c.gameObject().layer;
    def.density = c.density_;
    def.friction = c.friction_;
    def.restitution = c.bounciness_;
    def.userData = Pack(c.id());
    // A shape belongs to the body it was made on, so it can be replaced in place only while that
    // body is the same; otherwise it is destroyed and made anew.
    if (world_.IsValid(c.shape_) && world_.ShapeBody(c.shape_) == body) {
        world_.ReplaceShape(c.shape_, def);
    } else {
        world_.DestroyShape(c.shape_);
        c.shape_ = world_.CreateShape(body, def);
    }
    // From here on, the state SyncCollider compares against to tell whether this shape still fits.
    // It has to describe the same transform reading the shape was built from.
    c.attached_ = rb;
    c.builtVersion_ = t.version();
    c.builtScale_ = scale;
    b2Vec2 rel = Rotate({tp.x - bodyPos.x, tp.y - bodyPos.y}, -bodyAngle);
    c.builtRelPos_ = {rel.x, rel.y, 0.0f};
    c.builtRelAngle_ = tAngle - bodyAngle;
    c.dirty_ = false;
}

void Physics2DModule::SyncCollider(Collider2D& c) {
    // The cases run from certain rebuild to cheap skip: changed geometry is rebuilt at once, and
    // an unchanged transform version needs nothing but the layer check at the end.
    if (c.dirty_) {
        BuildCollider(c);
        return;
    }
    Transform& t = c.transform();
    if (t.version() != c.builtVersion_) {
        // The usual case of a moving body: the last step moved its object and nothing else touched the
        // transform since, so the shape's place on the body is as built.
        if (Rigidbody2D* built = c.attached_.get(); built && &built->transform() == &t &&
                                                    c.builtVersion_ == built->pulledFrom_ &&
                                                    t.version() == built->pulledTo_) {
            c.builtVersion_ = t.version();
            if (world_.ShapeLayer(c.shape_) != c.gameObject().layer)
                world_.SetShapeLayer(c.shape_, c.gameObject().layer);
            return;
        }
        Rigidbody2D* rb = c.attachedRigidbody();
        if (rb && !world_.IsValid(rb->body_)) rb = nullptr;
        Vec3 scale = t.lossyScale();
        const float EPS = 1e-5f;
        // Scale is baked into the geometry, so a change needs a rebuild. The small tolerance keeps
        // rounding in the world scale from causing one.
        bool sameScale =
            std::fabs(scale.x - c.builtScale_.x) < EPS && std::fabs(scale.y - c.builtScale_.y) < EPS;
        if (rb != c.attached_.get() || !sameScale) {
            BuildCollider(c);
            return;
        }
        Vec3 tp = t.position();
        float tAngle = Angle2D(t);
        if (!rb) {
            // A static collider moved by code: its own body follows.
            world_.SetTransform(c.ownBody_, {tp.x, tp.y}, tAngle);
        } else {
            Vec3 bp = rb->transform().position();
            float bodyAngle = Angle2D(rb->transform());
            // Compares the place on the body, not in the world. If the body goes from (0, 0) to
            // (5, 0) and its child collider from (1, 0) to (6, 0), the relative place is still (1,
            // 0) and the shape stays. AngleDiff keeps a full turn between two angle readings from
            // looking like a move.
            b2Vec2 rel = Rotate({tp.x - bp.x, tp.y - bp.y}, -bodyAngle);
            if (std::fabs(rel.x - c.builtRelPos_.x) > EPS || std::fabs(rel.y - c.builtRelPos_.y) > EPS ||
                std::fabs(AngleDiff(tAngle - bodyAngle, c.builtRelAngle_)) > EPS) {
                BuildCollider(c);  // moved within its body
                return;
            }
        }
        // The shape still fits, so the version is taken over and the next sync can skip these
        // checks.
        c.builtVersion_ = t.version();
    }
    // The layer is a plain field that leaves no mark in the transform version, so it is compared
    // on every sync.
    if (world_.ShapeLayer(c.shape_) != c.gameObject().layer)
        world_.SetShapeLayer(c.shape_, c.gameObject().layer);
}

void Physics2DModule::MakeJoint(DistanceJoint2D& j) {
    // A joint that already exists is left as it is, which lets Sync call this for every listed
    // joint.
    if (world_.IsValid(j.joint_) || !j.isActiveAndEnabled()) return;
    Rigidbody2D* own = j.attachedRigidbody();
    if (!own || !world_.IsValid(own->body_)) return;
    Rigidbody2D* other = j.connectedBody.get();
    if (other && !world_.IsValid(other->body_)) return;  // made once the connected body exists
    Phys2D::DistanceJointDef d;
    // The empty body id ties the joint to the world, and connectedAnchor is then a world point.
    d.bodyA = other ? other->body_ : Phys2D::BodyId{};
    d.anchorA = B2(j.connectedAnchor);
    d.bodyB = own->body_;
    d.anchorB = B2(j.anchor);
    // A length of -1 asks the world to measure the anchors' present distance, read back below.
    // Anchors 3 apart store 3; if the joint is let go and made again with them 4 apart, it still
    // holds 3.
    d.distance = j.autoConfigureDistance ? -1.0f : j.distance_;
    d.maxDistanceOnly = j.maxDistanceOnly;
    d.collideConnected = j.enableCollision;
    j.joint_ = world_.CreateDistanceJoint(d);
    if (world_.IsValid(j.joint_)) {
        j.distance_ = world_.JointDistance(j.joint_);
        j.autoConfigureDistance = false;  // measured once; later enables keep this length
    }
}

// ---- stepping ----

void Physics2DModule::Sync() {
    // Dead references go first, because the loop over the bodies dereferences each entry without a
    // check.
    Compact(bodies_);
    Compact(colliders_);
    Compact(joints_);
    for (auto& ref : bodies_) {
        Rigidbody2D& rb = *ref;
        Transform& t = rb.transform();
        if (t.version() == rb.syncedVersion_) continue;
        // EndSweep puts the body on its old goal and restores its own velocities; the SetTransform
        // below then moves it on to the new pose.
        if (rb.sweeping_) EndSweep(rb);  // moved by other means: it jumps after all
        Vec3 p = t.position();
        float a = Angle2D(t);
        world_.SetTransform(rb.body_, {p.x, p.y}, a);
        rb.syncedVersion_ = t.version();
        rb.syncedAngle_ = a;
    }
    // Building may register nothing new, but walk a copy anyway: a rebuild never runs game code, yet stay
    // safe. The copy's room is kept from step to step.
    syncList_.assign(colliders_.begin(), colliders_.end());
    for (auto& ref : syncList_)
        if (Collider2D* c = ref.get(); c && c->registered_) SyncCollider(*c);
    syncList_.clear();
    // Joints come after the bodies, so that a measured distance takes in the moves just pushed.
    for (auto& ref : joints_)
        if (DistanceJoint2D* j = ref.get()) MakeJoint(*j);
}

void Physics2DModule::Move(Rigidbody2D& rb) {
    // Expects the transform to hold the goal already. A sweep needs automatic steps and an enabled
    // kinematic body; in other cases Sync puts the body there at once.
    if (!autoSimulation || !world_.IsValid(rb.body_) ||
        world_.GetType(rb.body_) != Phys2D::BodyType::KINEMATIC || !world_.IsEnabled(rb.body_)) {
        Sync();
        return;
    }
    Transform& t = rb.transform();
    // The body's own velocities are saved only when a sweep starts. A second Move during the sweep
    // would otherwise save the steering velocity and leave the body drifting afterwards.
    if (!rb.sweeping_) {
        rb.keptVelocity_ = world_.LinearVelocity(rb.body_);
        rb.keptAngularVelocity_ = world_.AngularVelocity(rb.body_);
        rb.sweeping_ = true;
    }
    Vec3 p = t.position();
    rb.sweepTo_ = {p.x, p.y};
    rb.sweepAngleTo_ = Angle2D(t);
    // Has to come before Sync, which would otherwise see a new version, end the sweep and make the
    // body jump.
    rb.syncedVersion_ = t.version();  // the transform shows the goal; the body gets there by itself
    Sync();                           // colliders and joints follow as before
}

void Physics2DModule::Steer(float dt) {
    if (!(dt > 0.0f)) return;
    // At least one step, so that the span below is never zero.
    const int left = std::max(1, Time::fixedStepsLeftInFrame());
    for (auto& ref : bodies_) {
        Rigidbody2D* rb = ref.get();
        if (!rb || !rb->sweeping_) continue;
        // A body that stopped being kinematic in mid-sweep is put on its goal with its own
        // velocities back, rather than flying on at the steering speed.
        if (!world_.IsValid(rb->body_) || world_.GetType(rb->body_) != Phys2D::BodyType::KINEMATIC) {
            EndSweep(*rb);
            continue;
        }
        // The rest of the way is spread over the steps left in the frame. With 0.6 to go, dt 0.02
        // and 3 steps, the speed is 0.6 / 0.06 = 10 and the step covers 0.2; the next one has 0.4
        // / 0.04 = 10 again. Measuring from the current position each time also takes in a goal
        // changed on the way.
        const float span = dt * static_cast<float>(left);
        b2Vec2 at = world_.Position(rb->body_);
        world_.SetLinearVelocity(rb->body_, (1.0f / span) * (rb->sweepTo_ - at));
        world_.SetAngularVelocity(rb->body_, AngleDiff(rb->sweepAngleTo_, world_.Angle(rb->body_)) / span);
        // A sleeping body is not moved by the step, whatever its velocity.
        world_.SetAwake(rb->body_, true);
        rb->sweepStepsLeft_ = left;
    }
}

// Puts a moving body on its goal and gives it back its own velocities.
void Physics2DModule::EndSweep(Rigidbody2D& rb) {
    // Cleared before the validity check, so that a body no longer in the world stops sweeping too.
    rb.sweeping_ = false;
    if (!world_.IsValid(rb.body_)) return;
    world_.SetTransform(rb.body_, rb.sweepTo_, rb.sweepAngleTo_);
    world_.SetLinearVelocity(rb.body_, rb.keptVelocity_);
    world_.SetAngularVelocity(rb.body_, rb.keptAngularVelocity_);
    // Pull compares against this angle; left at the old one, it would see a turn the transform
    // already shows.
    rb.syncedAngle_ = rb.sweepAngleTo_;
}

void Physics2DModule::Pull() {
    for (auto& ref : bodies_) {
        Rigidbody2D* rb = ref.get();
        if (!rb || !world_.IsValid(rb->body_)) continue;
        if (rb->sweeping_) {
            // The transform already shows the goal: the body reaches it with the frame's last step.
            if (rb->sweepStepsLeft_ <= 1) EndSweep(*rb);
            continue;
        }
        // The world does not move these, so the transform keeps the say over where they are.
        if (world_.GetType(rb->body_) == Phys2D::BodyType::STATIC || !world_.IsEnabled(rb->body_)) continue;
        Transform& t = rb->transform();
        // The versions before and after the write let SyncCollider recognise a transform that only
        // this pull has changed, and skip its comparisons.
        const uint32_t before = t.version();
        b2Vec2 p = world_.Position(rb->body_);
        float a = world_.Angle(rb->body_);
        Vec3 cur = t.position();
        // A body at rest writes nothing. The object's own z is kept, since the world knows only x
        // and y.
        if (p.x != cur.x || p.y != cur.y) t.SetPosition({p.x, p.y, cur.z});
        // Measured against the angle last exchanged, not one read back from the rotation, so
        // conversion rounding does not count as a turn.
        if (std::fabs(AngleDiff(a, rb->syncedAngle_)) > 1e-6f) {
            // A turn about z alone (the usual 2D case) keeps its zero x and y turns without the round trip
            // through Euler angles.
            Quat r = t.rotation();
            if (r.x == 0.0f && r.y == 0.0f) {
                t.SetRotation(Quat::AngleAxis(a * Mathf::RAD2DEG, {0, 0, 1}));
            } else {
                Vec3 e = r.EulerAngles();
                t.SetRotation(Quat::Euler(e.x, e.y, a * Mathf::RAD2DEG));
            }
            rb->syncedAngle_ = a;
        }
        // Read after both writes; an earlier version would make the next Sync push this pose back
        // as a move by the game.
        rb->syncedVersion_ = t.version();
        rb->pulledFrom_ = before;
        rb->pulledTo_ = t.version();
    }
}

void Physics2DModule::Dispatch() {
    using Phys2D::EventKind;
    world_.TakeEvents(events_);
    Collision2D& collision = collision_;
    for (const Phys2D::ContactEvent& e : events_) {
        Collider2D* a = ColliderOf(e.userDataA);
        Collider2D* b = ColliderOf(e.userDataB);
        if (!a || !b) continue;
        // An exit may come precisely because a collider was turned off or its shape replaced, so
        // it skips the checks that enter and stay events must pass.
        const bool exit = e.kind == EventKind::TRIGGER_EXIT || e.kind == EventKind::COLLISION_EXIT;
        if (!exit) {
            // A collider turned off or rebuilt elsewhere by an earlier callback no longer touches anything.
            if (!(a->shape_ == e.shapeA) || !(b->shape_ == e.shapeB)) continue;
            if (!a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
            if (a->gameObject().IsPendingDestroy() || b->gameObject().IsPendingDestroy()) continue;
        }
        // Callbacks of the first side may destroy either collider. These references notice it, and
        // the second side is then left out.
        Ref<Collider2D> ra(a), rb(b);
        // Bodies are looked up again for the second side: the first side's callbacks may have changed them.
        switch (e.kind) {
            case EventKind::TRIGGER_ENTER:
                DeliverContact(*a, a->attachedRigidbody(), *b, "OnTriggerEnter2D",
                               [&](Component& c) { c.OnTriggerEnter2D(*b); });
                if (ra && rb)
                    DeliverContact(*b, b->attachedRigidbody(), *a, "OnTriggerEnter2D",
                                   [&](Component& c) { c.OnTriggerEnter2D(*a); });
                break;
            case EventKind::TRIGGER_STAY:
                DeliverContact(*a, a->attachedRigidbody(), *b, "OnTriggerStay2D",
                               [&](Component& c) { c.OnTriggerStay2D(*b); });
                if (ra && rb)
                    DeliverContact(*b, b->attachedRigidbody(), *a, "OnTriggerStay2D",
                                   [&](Component& c) { c.OnTriggerStay2D(*a); });
                break;
            case EventKind::TRIGGER_EXIT:
                DeliverContact(*a, a->attachedRigidbody(), *b, "OnTriggerExit2D",
                               [&](Component& c) { c.OnTriggerExit2D(*b); });
                if (ra && rb)
                    DeliverContact(*b, b->attachedRigidbody(), *a, "OnTriggerExit2D",
                                   [&](Component& c) { c.OnTriggerExit2D(*a); });
                break;
            case EventKind::COLLISION_ENTER:
            case EventKind::COLLISION_EXIT: {
                const bool enter = e.kind == EventKind::COLLISION_ENTER;
                const char* what = enter ? "OnCollisionEnter2D" : "OnCollisionExit2D";
                // One Collision2D is refilled for each side, so what it holds is good only until
                // the next delivery.
                auto deliver = [&](Collider2D& receiver, Collider2D& other, bool receiverIsA) {
                    Rigidbody2D* own = receiver.attachedRigidbody();
                    FillCollision(collision, receiver, own, other, other.attachedRigidbody(), e, receiverIsA);
                    DeliverContact(receiver, own, other, what, [&](Component& c) {
                        enter ? c.OnCollisionEnter2D(collision) : c.OnCollisionExit2D(collision);
                    });
                };
                deliver(*a, *b, true);
                if (ra && rb) deliver(*b, *a, false);
                break;
            }
        }
    }
}

// ---- lookups ----

Collider2D* Physics2DModule::ColliderOf(uint64_t userData) const {
    // The object id travels as two 32-bit halves, the first in the low bits. Carrying an id
    // instead of a pointer lets an event outlive its collider: the lookup then gives nullptr and
    // Dispatch drops the event.
    ObjectId id{static_cast<uint32_t>(userData), static_cast<uint32_t>(userData >> 32)};
    return dynamic_cast<Collider2D*>(Object::Resolve(id));
}

Collider2D* Physics2DModule::ColliderOf(Phys2D::ShapeId shape) const {
    // The id is checked before its user data is read, because a shape may be gone by the time its
    // id is looked up.
    return world_.IsValid(shape) ? ColliderOf(world_.ShapeUserData(shape)) : nullptr;
}

Rigidbody2D* Physics2DModule::BodyOf(Phys2D::BodyId body) const {
    // Same lookup as for colliders; an id that resolves to an object of another type gives nullptr
    // through the cast.
    if (!world_.IsValid(body)) return nullptr;
    uint64_t u = world_.UserData(body);
    ObjectId id{static_cast<uint32_t>(u), static_cast<uint32_t>(u >> 32)};
    return dynamic_cast<Rigidbody2D*>(Object::Resolve(id));
}

}  // namespace Engine
