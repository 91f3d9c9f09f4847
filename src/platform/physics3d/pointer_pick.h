#pragma once
// What a pointer ray touches, for input routing: 2D colliders under the point where the ray crosses the
// z = 0 plane (the 2D world), then 3D colliders along the ray. 2D hits come nearest the camera first (smaller
// transform z, the camera looking toward +z), and among equals the most recently made first; 3D hits come
// nearest first.
#include <limits>
#include <vector>

#include "platform/engine/math.h"

namespace Engine {

class Component;
class GameObject;

struct PointerHit {
    Component* collider = nullptr;  // a Collider2D or a Collider
    GameObject* gameObject = nullptr;
    Vec3 point;             // world point of the hit
    float distance = 0.0f;  // along the ray
    bool is3D = false;
};

class PointerPick {
public:
    static std::vector<PointerHit> CollidersUnder(Vec3 rayOrigin, Vec3 rayDirection,
                                                  float maxDistance = std::numeric_limits<float>::infinity(),
                                                  int layerMask = -1);
    // The same into a list the caller keeps (its old contents dropped): no allocation once it has room.
    static void CollidersUnder(Vec3 rayOrigin, Vec3 rayDirection, std::vector<PointerHit>& out,
                               float maxDistance = std::numeric_limits<float>::infinity(),
                               int layerMask = -1);
};

}  // namespace Engine
