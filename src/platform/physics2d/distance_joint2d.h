#pragma once
// Keeps an anchor of this object's Rigidbody2D at a distance from an anchor on another body, or from a
// world point when no body is connected. With maxDistanceOnly it is a rope: only the longest distance
// holds. Disabling the component lets go; enabling it holds again.
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/physics2d/world2d.h"

namespace Engine {

class Rigidbody2D;

class DistanceJoint2D : public Component {
public:
    void Serialize(Fields& f) override;
    void OnEnable() override;
    void OnDisable() override;

    Ref<Rigidbody2D> connectedBody;
    Vec2 anchor{};           // local to this body
    Vec2 connectedAnchor{};  // local to the connected body, or a world point without one
    bool autoConfigureDistance = true;
    bool maxDistanceOnly = false;
    bool enableCollision = false;

    float distance() const;
    void SetDistance(float d);
    // The body of this object (nullptr without one).
    Rigidbody2D* attachedRigidbody() const;
    bool isConnected() const;

private:
    friend class Physics2DModule;
    float distance_ = 1.0f;
    Phys2D::JointId joint_;
};

}  // namespace Engine
