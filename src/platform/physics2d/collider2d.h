#pragma once
// 2D colliders: box, circle, polygon and edge, each with an offset and a trigger flag. A collider belongs to
// the nearest Rigidbody2D on its object or above it; without one it is static where its transform puts it
// (moving its transform moves it). Two colliders without a body never meet: give a thing that moves by code a
// kinematic Rigidbody2D. Its layer is its object's layer, followed whenever that changes.
// Contacts reach every enabled component of both objects (and of their bodies' objects) after each step:
// OnTriggerEnter2D / Stay2D / Exit2D with the other collider, OnCollisionEnter2D / Exit2D with a Collision2D.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/physics2d/world2d.h"

namespace Engine {

class Rigidbody2D;

class Collider2D : public Component {
public:
    void Serialize(Fields& f) override;
    void OnEnable() override;
    void OnDisable() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool t);
    Vec2 offset() const { return offset_; }
    void SetOffset(Vec2 o);
    float density() const { return density_; }
    void SetDensity(float d);
    float friction() const { return friction_; }
    void SetFriction(float f);
    float bounciness() const { return bounciness_; }
    void SetBounciness(float b);

    // The body this collider moves with; nullptr for a static collider.
    Rigidbody2D* attachedRigidbody() const;
    // Whether the world point lies inside (false while the collider is not in the world).
    bool OverlapPoint(Vec2 worldPoint) const;

    Phys2D::ShapeId shapeId() const { return shape_; }

protected:
    // Fills the geometry in the collider's own space (offset and scale are applied by the caller).
    virtual void BuildShape(Phys2D::ShapeDef& def) const = 0;
    // Geometry changed: rebuilt before the next step or query.
    void MarkDirty();

private:
    friend class Physics2DModule;
    bool isTrigger_ = false;
    Vec2 offset_{};
    float density_ = 1.0f;
    float friction_ = 0.4f;
    float bounciness_ = 0.0f;

    bool registered_ = false;  // in the world (enabled on an active object)
    Phys2D::ShapeId shape_;
    Phys2D::BodyId ownBody_;     // the static body of a collider without Rigidbody2D
    Ref<Rigidbody2D> attached_;  // the body it was built on
    uint32_t builtVersion_ = 0;  // transform version of the last build
    bool dirty_ = true;
    Vec3 builtRelPos_{};
    float builtRelAngle_ = 0.0f;
    Vec3 builtScale_{1, 1, 1};
};

class BoxCollider2D : public Collider2D {
public:
    void Serialize(Fields& f) override;
    Vec2 size() const { return size_; }
    void SetSize(Vec2 s);

protected:
    void BuildShape(Phys2D::ShapeDef& def) const override;

private:
    Vec2 size_{1, 1};
};

class CircleCollider2D : public Collider2D {
public:
    void Serialize(Fields& f) override;
    float radius() const { return radius_; }
    void SetRadius(float r);

protected:
    void BuildShape(Phys2D::ShapeDef& def) const override;

private:
    float radius_ = 0.5f;
};

// A closed outline, convex or not.
class PolygonCollider2D : public Collider2D {
public:
    void Serialize(Fields& f) override;
    const std::vector<Vec2>& points() const { return points_; }
    void SetPoints(std::vector<Vec2> p);

protected:
    void BuildShape(Phys2D::ShapeDef& def) const override;

private:
    std::vector<Vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

// An open polyline.
class EdgeCollider2D : public Collider2D {
public:
    void Serialize(Fields& f) override;
    const std::vector<Vec2>& points() const { return points_; }
    void SetPoints(std::vector<Vec2> p);

protected:
    void BuildShape(Phys2D::ShapeDef& def) const override;

private:
    std::vector<Vec2> points_{{-0.5f, 0.0f}, {0.5f, 0.0f}};
};

struct ContactPoint2D {
    Vec2 point;
    Vec2 normal;                          // away from the other collider, toward the receiving one
    Collider2D* collider = nullptr;       // the other
    Collider2D* otherCollider = nullptr;  // the receiver's own
};

// What a collision callback receives: the other collider and its body, from the receiver's point of view.
struct Collision2D {
    Collider2D* collider = nullptr;       // the other collider
    Collider2D* otherCollider = nullptr;  // the receiver's own collider
    Rigidbody2D* rigidbody = nullptr;     // the other collider's body (nullptr if static)
    Rigidbody2D* otherRigidbody = nullptr;
    Vec2 relativeVelocity;  // the other's velocity relative to the receiver's, as they met
    std::vector<ContactPoint2D> contacts;
    GameObject* gameObject() const;  // the other collider's object
    Transform* transform() const;
};

}  // namespace Engine
