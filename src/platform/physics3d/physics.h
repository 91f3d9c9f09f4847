#pragma once
// Queries and settings of the 3D physics of the running game. Layer masks are sets of layer bits; -1 means
// every layer. Rays see triggers but not a collider they start inside; all-hits results are nearest first.
#include <limits>
#include <vector>

#include "platform/engine/math.h"

namespace Engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;  // the collider's
    Vec3 point;
    Vec3 normal;
    float distance = 0.0f;
    explicit operator bool() const { return collider != nullptr; }
};

class Physics {
public:
    static constexpr int ALL_LAYERS = -1;
    static constexpr float INFINITE = std::numeric_limits<float>::infinity();

    static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance = INFINITE,
                        int layerMask = ALL_LAYERS);
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = INFINITE,
                        int layerMask = ALL_LAYERS);
    // Into a list the caller keeps (its old contents dropped): no allocation once it has room.
    static void RaycastAll(Vec3 origin, Vec3 direction, std::vector<RaycastHit>& out,
                           float maxDistance = INFINITE, int layerMask = ALL_LAYERS);
    static std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = INFINITE,
                                              int layerMask = ALL_LAYERS);
    // Colliders holding the point.
    static std::vector<Collider*> OverlapPointAll(Vec3 point, int layerMask = ALL_LAYERS);

    static Vec3 gravity();
    static void SetGravity(Vec3 g);
    static bool autoSimulation();
    static void SetAutoSimulation(bool on);
    static void Simulate(float dt);
    static void SyncTransforms();
};

}  // namespace Engine
