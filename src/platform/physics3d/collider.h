#pragma once
// 3D colliders: boxes and spheres with a centre, solid or triggers. A collider belongs to the nearest
// Rigidbody on its object or above it; without one it is static where its transform puts it. Its layer is
// its object's layer. Trigger enters and exits reach every enabled component of both objects (and of their
// bodies' objects) after each step: OnTriggerEnter(Collider&) / OnTriggerExit(Collider&).
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/physics3d/world3d.h"

namespace Engine {

class Rigidbody;

class Collider : public Component {
public:
    void Serialize(Fields& f) override;
    void OnEnable() override;
    void OnDisable() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool t);
    Vec3 center() const { return center_; }
    void SetCenter(Vec3 c);
    Rigidbody* attachedRigidbody() const;

    Phys3D::ShapeId shapeId() const { return shape_; }

protected:
    // The shape in the collider's own space, before scale.
    virtual void BuildShape(Phys3D::ShapeDef& def) const = 0;
    void MarkDirty();

private:
    friend class Physics3DModule;
    bool isTrigger_ = false;
    Vec3 center_{};
    bool registered_ = false;
    Phys3D::ShapeId shape_;
    Ref<Rigidbody> attached_;
    uint32_t builtVersion_ = 0;
    Vec3 builtScale_{1, 1, 1};
    bool dirty_ = true;
};

class BoxCollider : public Collider {
public:
    void Serialize(Fields& f) override;
    Vec3 size() const { return size_; }
    void SetSize(Vec3 s);

protected:
    void BuildShape(Phys3D::ShapeDef& def) const override;

private:
    Vec3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
public:
    void Serialize(Fields& f) override;
    float radius() const { return radius_; }
    void SetRadius(float r);

protected:
    void BuildShape(Phys3D::ShapeDef& def) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace Engine
