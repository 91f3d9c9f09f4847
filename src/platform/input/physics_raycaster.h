#pragma once
// Lets pointers hit the scene's 2D and 3D colliders (2D first, nearest the camera; then 3D along the ray).
// The event system installs one of these when it starts.
#include <vector>

#include "platform/input/event_system.h"
#include "platform/physics3d/pointer_pick.h"

namespace Engine {

class PhysicsPointerRaycaster final : public PointerRaycaster {
public:
    int priority() const override { return PHYSICS2D_PRIORITY; }
    void Raycast(Vec2 screen, const WorldRay& ray, std::vector<RaycastResult>& out) override;

private:
    std::vector<PointerHit> hits_;  // room kept from cast to cast
};

}  // namespace Engine
