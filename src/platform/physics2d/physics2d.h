#pragma once
// Queries and settings of the 2D physics of the running game. Layer masks are sets of layer bits
// (Layers::GetMask); -1 means every layer. Ray casts see triggers; a ray that starts inside a collider hits
// it at distance 0. All-hits results are nearest first, one hit per collider.
#include <limits>
#include <vector>

#include "platform/engine/math.h"

namespace Engine {

class Collider2D;
class Rigidbody2D;
class Transform;

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    Transform* transform = nullptr;  // the collider's
    Vec2 point;
    Vec2 normal;
    float distance = 0.0f;
    float fraction = 0.0f;
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
public:
    static constexpr int ALL_LAYERS = -1;
    static constexpr float INFINITE = std::numeric_limits<float>::infinity();

    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = INFINITE,
                                int layerMask = ALL_LAYERS);
    static std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance = INFINITE,
                                                int layerMask = ALL_LAYERS);
    static Collider2D* OverlapPoint(Vec2 point, int layerMask = ALL_LAYERS);
    static std::vector<Collider2D*> OverlapPointAll(Vec2 point, int layerMask = ALL_LAYERS);
    // The same into a list the caller keeps (its old contents dropped): no allocation once it has room, for
    // queries made every frame. Raycast and OverlapPoint allocate nothing.
    static void RaycastAll(Vec2 origin, Vec2 direction, float distance, std::vector<RaycastHit2D>& out,
                           int layerMask = ALL_LAYERS);
    static void OverlapPointAll(Vec2 point, std::vector<Collider2D*>& out, int layerMask = ALL_LAYERS);
    static Collider2D* OverlapCircle(Vec2 center, float radius, int layerMask = ALL_LAYERS);
    static std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius, int layerMask = ALL_LAYERS);

    static Vec2 gravity();
    static void SetGravity(Vec2 g);
    // While false the game's fixed steps leave 2D physics alone (used around scene switches).
    static bool autoSimulation();
    static void SetAutoSimulation(bool on);
    // Runs one step by hand: transforms pushed, world stepped, bodies pulled, contacts delivered.
    static void Simulate(float dt);
    // Pushes transforms moved by code into their bodies now (queries and steps do it themselves).
    static void SyncTransforms();

    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
};

}  // namespace Engine
