/*
 * Turns collider settings into shape definitions for the physics world. Enabling a component hands
 * it to Physics3DModule, which calls BuildShape for the local, unscaled form and adds scale, pose
 * and layer itself. Setters go through MarkDirty, which rebuilds a registered collider at once,
 * while loading only raises the dirty flag and leaves the rebuild to the next Sync.
 */
#include "platform/physics3d/collider.h"

#include <cmath>

#include "platform/engine/fields.h"
#include "platform/engine/registry.h"
#include "platform/physics3d/physics3d_module.h"
#include "platform/physics3d/rigidbody.h"

namespace Engine {

QUARTET_COMPONENT(Collider, "Engine.Collider", Component);
QUARTET_COMPONENT(BoxCollider, "Engine.BoxCollider", Collider);
QUARTET_COMPONENT(SphereCollider, "Engine.SphereCollider", Collider);

void Collider::Serialize(Fields& f) {
    f("isTrigger", isTrigger_);
    f.Bounded("center", center_);
    if (f.Loading()) dirty_ = true;
}

void Collider::OnEnable() {
    Physics3DModule::Get().AddCollider(*this);
}
void Collider::OnDisable() {
    Physics3DModule::Get().RemoveCollider(*this);
}

// While unregistered only the flag is kept; the build done on registration clears it.
void Collider::MarkDirty() {
    dirty_ = true;
    if (registered_) Physics3DModule::Get().BuildCollider(*this);
}

void Collider::SetIsTrigger(bool t) {
    isTrigger_ = t;
    MarkDirty();
}

void Collider::SetCenter(Vec3 c) {
    center_ = c;
    MarkDirty();
}

Rigidbody* Collider::attachedRigidbody() const {
    Rigidbody* rb = GetComponentInParent<Rigidbody>();
    // A disabled body counts as none, without a further search upward, so the collider becomes
    // static.
    return rb && rb->isActiveAndEnabled() ? rb : nullptr;
}

void BoxCollider::Serialize(Fields& f) {
    Collider::Serialize(f);
    f.Bounded("size", size_);
}

void BoxCollider::SetSize(Vec3 s) {
    if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(s.z)) return;
    size_ = s;
    MarkDirty();
}

void BoxCollider::BuildShape(Phys3D::ShapeDef& def) const {
    def.kind = Phys3D::ShapeKind::BOX;
    // The sign stays in size_ and only the shape gets magnitudes: -2 becomes 2.
    def.size = {std::fabs(size_.x), std::fabs(size_.y), std::fabs(size_.z)};
}

void SphereCollider::Serialize(Fields& f) {
    Collider::Serialize(f);
    f.Bounded("radius", radius_);
}

void SphereCollider::SetRadius(float r) {
    if (!std::isfinite(r)) return;
    radius_ = std::fabs(r);
    MarkDirty();
}

void SphereCollider::BuildShape(Phys3D::ShapeDef& def) const {
    def.kind = Phys3D::ShapeKind::SPHERE;
    def.radius = std::fabs(radius_);
}

}  // namespace Engine
