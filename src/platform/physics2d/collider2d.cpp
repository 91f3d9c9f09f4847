/*
 * Keeps the settings of the 2D colliders and passes each change on to the physics module, which
 * owns the world and builds the shapes. Enabling a collider registers it there and disabling takes
 * it out. An accepted setter call stores the value and goes through MarkDirty, and the module then
 * calls back BuildShape for the bare geometry and adds offset, scale and material itself. Queries
 * about the world first let the module catch up with moved transforms.
 */
#include "platform/physics2d/collider2d.h"

#include <cmath>

#include "platform/engine/fields.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/engine/transform.h"
#include "platform/physics2d/physics2d_module.h"
#include "platform/physics2d/rigidbody2d.h"

namespace Engine {

QUARTET_COMPONENT(Collider2D, "Engine.Collider2D", Component);
QUARTET_COMPONENT(BoxCollider2D, "Engine.BoxCollider2D", Collider2D);
QUARTET_COMPONENT(CircleCollider2D, "Engine.CircleCollider2D", Collider2D);
QUARTET_COMPONENT(PolygonCollider2D, "Engine.PolygonCollider2D", Collider2D);
QUARTET_COMPONENT(EdgeCollider2D, "Engine.EdgeCollider2D", Collider2D);

void Collider2D::Serialize(Fields& f) {
    f("isTrigger", isTrigger_);
    f.Bounded("offset", offset_);
    f("density", density_);
    f("friction", friction_);
    f("bounciness", bounciness_);
    if (f.Loading()) MarkDirty();
}

void Collider2D::OnEnable() {
    Physics2DModule::Get().AddCollider(*this);
}
void Collider2D::OnDisable() {
    Physics2DModule::Get().RemoveCollider(*this);
}

void Collider2D::MarkDirty() {
    dirty_ = true;
    // An unregistered collider only keeps the flag, and AddCollider builds it later in any case. A
    // registered one is rebuilt right here, and BuildCollider clears the flag again.
    if (registered_) Physics2DModule::Get().BuildCollider(*this);
}

void Collider2D::SetIsTrigger(bool t) {
    // Setting the same value again costs no rebuild. The other setters rebuild even when the value
    // is unchanged.
    if (isTrigger_ == t) return;
    isTrigger_ = t;
    MarkDirty();
}

void Collider2D::SetOffset(Vec2 o) {
    offset_ = o;
    MarkDirty();
}

void Collider2D::SetDensity(float d) {
    // NaN, infinity and negative values are dropped silently and the old density stays. Zero is
    // accepted. Friction and bounciness follow the same rule.
    if (!std::isfinite(d) || d < 0.0f) return;
    density_ = d;
    MarkDirty();
}

void Collider2D::SetFriction(float f) {
    if (!std::isfinite(f) || f < 0.0f) return;
    friction_ = f;
    MarkDirty();
}

void Collider2D::SetBounciness(float b) {
    if (!std::isfinite(b) || b < 0.0f) return;
    bounciness_ = b;
    MarkDirty();
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    // The body the collider was built on, when it sits on the collider's own object, is the nearest one:
    // a body that is disabled or goes away clears it, and one added later to this object comes after it.
    // Asked for at every contact, so the search up the hierarchy is kept for the other cases.
    if (Rigidbody2D* built = attached_.get();
        built && &built->gameObject() == &gameObject() && built->isActiveAndEnabled())
        return built;
    // Only the one body this search returns is considered: when it is disabled the result is
    // nullptr, without looking further up.
    Rigidbody2D* rb = GetComponentInParent<Rigidbody2D>();
    return rb && rb->isActiveAndEnabled() ? rb : nullptr;
}

bool Collider2D::OverlapPoint(Vec2 p) const {
    if (!registered_) return false;
    Physics2DModule& m = Physics2DModule::Get();
    // Transforms moved since the last step are pushed first, so that the test sees the shape where
    // the object is now.
    m.Sync();
    return m.world().IsEnabled(m.world().ShapeBody(shape_)) && m.world().TestPoint(shape_, {p.x, p.y});
}

GameObject* Collision2D::gameObject() const {
    return collider ? &collider->gameObject() : nullptr;
}
Transform* Collision2D::transform() const {
    return collider ? &collider->transform() : nullptr;
}

// ---- shapes ----

void BoxCollider2D::Serialize(Fields& f) {
    Collider2D::Serialize(f);
    f.Bounded("size", size_);
}

void BoxCollider2D::SetSize(Vec2 s) {
    // The sign is kept as given, so size() returns it unchanged. BuildShape drops it.
    if (!std::isfinite(s.x) || !std::isfinite(s.y)) return;
    size_ = s;
    MarkDirty();
}

void BoxCollider2D::BuildShape(Phys2D::ShapeDef& def) const {
    def.kind = Phys2D::ShapeKind::BOX;
    // A size of {-2, 1} builds the same box as {2, 1}.
    def.size = {std::fabs(size_.x), std::fabs(size_.y)};
}

void CircleCollider2D::Serialize(Fields& f) {
    Collider2D::Serialize(f);
    f.Bounded("radius", radius_);
}

void CircleCollider2D::SetRadius(float r) {
    if (!std::isfinite(r)) return;
    radius_ = std::fabs(r);
    MarkDirty();
}

void CircleCollider2D::BuildShape(Phys2D::ShapeDef& def) const {
    def.kind = Phys2D::ShapeKind::CIRCLE;
    // Loading writes radius_ without passing through SetRadius, so the sign is dropped here too.
    def.radius = std::fabs(radius_);
}

void PolygonCollider2D::Serialize(Fields& f) {
    Collider2D::Serialize(f);
    f.Bounded("points", points_);
}

void PolygonCollider2D::SetPoints(std::vector<Vec2> p) {
    points_ = std::move(p);
    MarkDirty();
}

void PolygonCollider2D::BuildShape(Phys2D::ShapeDef& def) const {
    def.kind = Phys2D::ShapeKind::POLYGON;
    // Points are appended, so `def` has to arrive with an empty list, as the fresh one in
    // BuildCollider does.
    for (Vec2 p : points_) def.points.push_back({p.x, p.y});
}

void EdgeCollider2D::Serialize(Fields& f) {
    Collider2D::Serialize(f);
    f.Bounded("points", points_);
}

void EdgeCollider2D::SetPoints(std::vector<Vec2> p) {
    points_ = std::move(p);
    MarkDirty();
}

void EdgeCollider2D::BuildShape(Phys2D::ShapeDef& def) const {
    def.kind = Phys2D::ShapeKind::EDGE;
    for (Vec2 p : points_) def.points.push_back({p.x, p.y});
}

}  // namespace Engine
