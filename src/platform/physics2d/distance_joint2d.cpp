/*
 * Stores the settings of a distance joint and hands the component to the physics module, which
 * makes the world's joint from them. Enabling registers the joint and disabling destroys it, while
 * the length stays in the component for the next time.
 */
#include "platform/physics2d/distance_joint2d.h"

#include <cmath>

#include "platform/engine/fields.h"
#include "platform/engine/registry.h"
#include "platform/physics2d/physics2d_module.h"
#include "platform/physics2d/rigidbody2d.h"

namespace Engine {

QUARTET_COMPONENT(DistanceJoint2D, "Engine.DistanceJoint2D", Component);

void DistanceJoint2D::Serialize(Fields& f) {
    f("connectedBody", connectedBody);
    f.Bounded("anchor", anchor);
    f.Bounded("connectedAnchor", connectedAnchor);
    f("autoConfigureDistance", autoConfigureDistance);
    f.Bounded("distance", distance_);
    f("maxDistanceOnly", maxDistanceOnly);
    f("enableCollision", enableCollision);
}

// The joint itself is made at the next sync, once both bodies exist (their components may be enabled after
// this one).
void DistanceJoint2D::OnEnable() {
    Physics2DModule::Get().AddJoint(*this);
}
void DistanceJoint2D::OnDisable() {
    Physics2DModule::Get().RemoveJoint(*this);
}

float DistanceJoint2D::distance() const {
    return distance_;
}

void DistanceJoint2D::SetDistance(float d) {
    if (!std::isfinite(d) || d < 0.0f) return;
    distance_ = d;
    // With the flag left on, a joint made later would measure its own length and overwrite the one
    // just set.
    autoConfigureDistance = false;
    Physics2DModule::Get().world().SetJointDistance(joint_, d);
}

// Looks on this object alone, unlike a collider, which also accepts a body above it.
Rigidbody2D* DistanceJoint2D::attachedRigidbody() const {
    Rigidbody2D* rb = GetComponent<Rigidbody2D>();
    return rb && rb->isActiveAndEnabled() ? rb : nullptr;
}

bool DistanceJoint2D::isConnected() const {
    // False as long as a body is still missing, although the component is enabled.
    return Physics2DModule::Get().world().IsValid(joint_);
}

}  // namespace Engine
