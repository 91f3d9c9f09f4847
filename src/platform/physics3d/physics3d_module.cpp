/*
 * Keeps the scene's rigidbodies and colliders matched with bodies and shapes in the 3D world. Sync
 * carries transform changes into the world, Pull writes body positions back to the transforms, and
 * Dispatch turns the world's trigger events into component callbacks. Version stamps on bodies and
 * colliders tell what has moved since it was last handled, and they keep Pull's own writes from
 * being pushed back. World objects carry packed object ids instead of pointers, so an event about
 * a destroyed collider resolves to nothing.
 */
#include "platform/physics3d/physics3d_module.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/runtime.h"
#include "platform/engine/transform.h"
#include "platform/physics2d/contact_delivery.h"
#include "platform/physics3d/collider.h"
#include "platform/physics3d/rigidbody.h"

namespace Engine {

namespace {

Phys3D::V3 P(Vec3 v) {
    return {v.x, v.y, v.z};
}
Phys3D::Q4 P(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
// Generation goes in the high 32 bits and index in the low ones: generation 2, index 5 gives
// 0x200000005. Dispatch and ColliderOf split it the same way.
uint64_t Pack(ObjectId id) {
    return static_cast<uint64_t>(id.generation) << 32 | id.index;
}

template <class T>
void Erase(std::vector<Ref<T>>& list, T* item) {
    // References that have died are swept out along with the item.
    list.erase(
        std::remove_if(list.begin(), list.end(), [&](const Ref<T>& r) { return !r || r.get() == item; }),
        list.end());
}

}  // namespace

Physics3DModule::Physics3DModule() : PhysicsRunModule("3D physics", 1) {
    // If no matrix loads, the world keeps the one it was built with.
    if (LayerMatrix m; LayerMatrix::LoadGameLayers(m, "3D physics")) world_.SetLayerMatrix(m);
}

void Physics3DModule::AddBody(Rigidbody& rb) {
    if (world_.IsValid(rb.body_)) return;
    Phys3D::BodyDef d;
    d.type = rb.isKinematic_ ? Phys3D::BodyType::KINEMATIC : Phys3D::BodyType::DYNAMIC;
    d.position = P(rb.transform().position());
    d.rotation = P(rb.transform().rotation());
    d.velocity = P(rb.initialVelocity_);
    d.useGravity = rb.useGravity_;
    d.userData = Pack(rb.id());
    rb.body_ = world_.CreateBody(d);
    // The body was just created at this pose, so the next Sync need not push it.
    rb.syncedVersion_ = rb.transform().version();
    bodies_.emplace_back(&rb);
    // Colliders registered before this body were built without it and must be rebuilt in its
    // space. The attachment test leaves out those that belong to another body further down.
    for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>(false))
        if (c->registered_ && c->attachedRigidbody() == &rb) BuildCollider(*c);
}

void Physics3DModule::RemoveBody(Rigidbody& rb) {
    world_.DestroyBody(rb.body_);  // its shapes stay, static, until rebuilt
    rb.body_ = {};
    for (auto& ref : colliders_)
        if (Collider* c = ref.get(); c && c->attached_.get() == &rb) c->dirty_ = true;
    Erase(bodies_, &rb);
}

void Physics3DModule::AddCollider(Collider& c) {
    if (c.registered_) return;
    c.registered_ = true;
    colliders_.emplace_back(&c);
    BuildCollider(c);
}

void Physics3DModule::RemoveCollider(Collider& c) {
    if (!c.registered_) return;
    c.registered_ = false;
    world_.DestroyShape(c.shape_);
    c.shape_ = {};
    c.attached_.reset();
    c.dirty_ = true;
    Erase(colliders_, &c);
}

// Creates or refreshes the collider's shape from its transform, then records what it was built
// from so that Sync can tell when it is out of date.
void Physics3DModule::BuildCollider(Collider& c) {
    if (!c.registered_) return;
    Rigidbody* rb = c.attachedRigidbody();
    // A rigidbody with no body in the world counts as none: the shape is placed statically until
    // AddBody rebuilds it.
    if (rb && !world_.IsValid(rb->body_)) rb = nullptr;
    Transform& t = c.transform();
    Phys3D::ShapeDef def;
    c.BuildShape(def);
    Vec3 s = t.lossyScale();
    // Mirrored scales are made positive so that sizes stay positive. A sphere cannot stretch, so
    // it takes the largest axis: scale (1, -2, 3) turns radius 0.5 into 1.5 and a unit box into 1
    // by 2 by 3.
    Vec3 scale{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    def.size = {def.size.x * scale.x, def.size.y * scale.y, def.size.z * scale.z};
    def.radius *= std::max({scale.x, scale.y, scale.z});
    Vec3 worldCenter = t.TransformPoint(c.center_);
    Quat worldRot = t.rotation();
    if (rb) {
        // A shape on a body is placed in the body's space: with an unrotated body at (5, 0, 0), a
        // world centre of (6, 0, 0) becomes (1, 0, 0).
        Quat inv = rb->transform().rotation().Inverse();
        def.center = P(inv * (worldCenter - rb->transform().position()));
        def.rotation = P(inv * worldRot);
    } else {
        def.center = P(worldCenter);
        def.rotation = P(worldRot);
    }
    def.isTrigger = c.isTrigger_;
    def.layer = c.gameObject().layer;
    def.userData = Pack(c.id());
    Phys3D::BodyId body = rb ? rb->body_ : Phys3D::BodyId{};
    if (world_.IsValid(c.shape_)) {
        // The same shape keeps its trigger pairs: a tile that moves does not leave and re-enter.
        world_.SetShapeBody(c.shape_, body, def.center, def.rotation);
        world_.UpdateShape(c.shape_, def);
    } else {
        c.shape_ = world_.CreateShape(body, def);
    }
    c.attached_ = rb;
    c.builtVersion_ = t.version();
    c.builtScale_ = s;
    c.dirty_ = false;
}

void Physics3DModule::Sync() {
    for (auto& ref : bodies_) {
        Rigidbody* rb = ref.get();
        if (!rb) continue;
        Transform& t = rb->transform();
        if (t.version() == rb->syncedVersion_) continue;
        world_.SetPose(rb->body_, P(t.position()), P(t.rotation()));
        rb->syncedVersion_ = t.version();
    }
    // Which body a collider belongs to changes only with the scene tree (a parent, a body added, enabled or
    // activated): while the tree stays as it was, an unmoved collider needs only its layer looked at.
    const bool treeChanged = SceneTreeVersion() != syncedTree_;
    syncedTree_ = SceneTreeVersion();
    for (auto& ref : colliders_) {
        Collider* c = ref.get();
        if (!c || !c->registered_) continue;
        if (!treeChanged && !c->dirty_ && c->transform().version() == c->builtVersion_) {
            // A layer change is found by comparing with the built shape, as neither the dirty flag
            // nor the version test covers it here.
            if (const Phys3D::ShapeDef* d = world_.Shape(c->shape_); d && d->layer != c->gameObject().layer)
                BuildCollider(*c);
            continue;
        }
        // A collider on its body's own object rides along without a rebuild.
        bool ridesBody = c->attached_ && &c->attached_->gameObject() == &c->gameObject() &&
                         c->transform().lossyScale() == c->builtScale_;
        if (c->dirty_ || (c->transform().version() != c->builtVersion_ && !ridesBody) ||
            c->attachedRigidbody() != c->attached_.get())
            BuildCollider(*c);
        else if (const Phys3D::ShapeDef* d = world_.Shape(c->shape_); d && d->layer != c->gameObject().layer)
            BuildCollider(*c);
    }
}

// Writes back positions only; rotation stays as the transform has it.
void Physics3DModule::Pull() {
    for (auto& ref : bodies_) {
        Rigidbody* rb = ref.get();
        if (!rb || !world_.IsEnabled(rb->body_)) continue;
        Transform& t = rb->transform();
        Phys3D::V3 p = world_.Position(rb->body_);
        Vec3 cur = t.position();
        // An unchanged position is not written, so a resting body does not touch its transform.
        if (p.x != cur.x || p.y != cur.y || p.z != cur.z) t.SetPosition({p.x, p.y, p.z});
        // Stamped after the write, or the next Sync would push the same position back. Changes
        // made to the transform since the last Sync are marked as handled too, so Pull belongs
        // after a Sync.
        rb->syncedVersion_ = t.version();
    }
}

void Physics3DModule::Dispatch() {
    world_.TakeEvents(events_);  // a step never runs inside another's delivery
    for (const Phys3D::TriggerEvent& e : events_) {
        auto resolve = [](uint64_t u) {
            return dynamic_cast<Collider*>(
                Object::Resolve({static_cast<uint32_t>(u), static_cast<uint32_t>(u >> 32)}));
        };
        // Resolved event by event, because a callback for an earlier event may have destroyed
        // either collider.
        Collider* a = resolve(e.userDataA);
        Collider* b = resolve(e.userDataB);
        if (!a || !b) continue;
        const bool enter = e.kind == Phys3D::EventKind::TRIGGER_ENTER;
        // Enters are dropped for inactive or dying objects, but exits still go out, so the other
        // side hears that the overlap ended.
        if (enter && (!a->isActiveAndEnabled() || !b->isActiveAndEnabled() ||
                      a->gameObject().IsPendingDestroy() || b->gameObject().IsPendingDestroy()))
            continue;
        Ref<Collider> ra(a), rbRef(b);
        const char* what = enter ? "OnTriggerEnter" : "OnTriggerExit";
        DeliverContact(*a, *b, what,
                       [&](Component& c) { enter ? c.OnTriggerEnter(*b) : c.OnTriggerExit(*b); });
        // The first delivery may destroy either collider; the references show whether both raw
        // pointers can still be used.
        if (ra && rbRef)
            DeliverContact(*b, *a, what,
                           [&](Component& c) { enter ? c.OnTriggerEnter(*a) : c.OnTriggerExit(*a); });
    }
}

Collider* Physics3DModule::ColliderOf(Phys3D::ShapeId s) const {
    const Phys3D::ShapeDef* d = world_.Shape(s);
    if (!d) return nullptr;
    return dynamic_cast<Collider*>(
        Object::Resolve({static_cast<uint32_t>(d->userData), static_cast<uint32_t>(d->userData >> 32)}));
}

}  // namespace Engine
