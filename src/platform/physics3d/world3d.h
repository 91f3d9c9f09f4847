#pragma once
// The small 3D physics the tile board and the hoses need: box and sphere shapes on static, kinematic or
// dynamic bodies, gravity and velocity, trigger enter/exit between shapes, and ray casts with layer masks.
// Dynamic bodies are pushed out of the solid shapes they sink into (no friction, no spin): enough for
// things that rest, slide and get picked, not a rigid-body solver.
//
// Ids are generation-checked like the 2D world's; a stale id reads as invalid and calls on it do nothing.
// Layers and the collision matrix are the same as in 2D.
#include <cstdint>
#include <map>
#include <vector>

#include "platform/physics2d/layer_matrix.h"

namespace Engine::Phys3D {

struct V3 {
    float x = 0, y = 0, z = 0;
    V3 operator+(V3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    V3 operator-(V3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    V3 operator-() const { return {-x, -y, -z}; }
    V3 operator*(float s) const { return {x * s, y * s, z * s}; }
    V3& operator+=(V3 o) { return *this = *this + o; }
    V3& operator-=(V3 o) { return *this = *this - o; }
};
float Dot(V3 a, V3 b);
V3 Cross(V3 a, V3 b);
float Length(V3 a);

// A rotation as a unit quaternion (x, y, z, w).
struct Q4 {
    float x = 0, y = 0, z = 0, w = 1;
};
Q4 Mul(Q4 a, Q4 b);
V3 Rotate(Q4 q, V3 v);
Q4 Conjugate(Q4 q);

template <class Tag>
struct Id {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool IsNull() const { return generation == 0; }
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(Id a, Id b) { return a.index == b.index && a.generation == b.generation; }
};
using BodyId = Id<struct BodyTag>;
using ShapeId = Id<struct ShapeTag>;

enum class BodyType { STATIC, KINEMATIC, DYNAMIC };
enum class ShapeKind { BOX, SPHERE };

struct BodyDef {
    BodyType type = BodyType::DYNAMIC;
    V3 position;
    Q4 rotation;
    V3 velocity;
    bool useGravity = true;
    bool enabled = true;
    uint64_t userData = 0;
};

struct ShapeDef {
    ShapeKind kind = ShapeKind::BOX;
    V3 center;            // body space (world space for a shape without body)
    Q4 rotation;          // body space
    V3 size{1, 1, 1};     // BOX: full extents
    float radius = 0.5f;  // SPHERE
    bool isTrigger = false;
    bool enabled = true;
    int layer = 0;
    uint64_t userData = 0;
};

enum class EventKind { TRIGGER_ENTER, TRIGGER_EXIT };

struct TriggerEvent {
    EventKind kind;
    ShapeId a, b;
    uint64_t userDataA = 0, userDataB = 0;
};

struct RayHit {
    ShapeId shape;
    BodyId body;
    V3 point;
    V3 normal;
    float distance = 0;
};

class World {
public:
    World();

    void SetGravity(V3 g) { gravity_ = g; }
    V3 Gravity() const { return gravity_; }
    void SetLayerMatrix(const LayerMatrix& m) { layers_ = m; }
    const LayerMatrix& Layers() const { return layers_; }

    BodyId CreateBody(const BodyDef& def);
    void DestroyBody(BodyId b);  // its shapes become static, staying where they were
    bool IsValid(BodyId b) const;
    BodyType GetType(BodyId b) const;
    void SetType(BodyId b, BodyType t);
    V3 Position(BodyId b) const;
    Q4 Rotation(BodyId b) const;
    void SetPose(BodyId b, V3 position, Q4 rotation);
    V3 Velocity(BodyId b) const;
    void SetVelocity(BodyId b, V3 v);
    bool UseGravity(BodyId b) const;
    void SetUseGravity(BodyId b, bool g);
    bool IsEnabled(BodyId b) const;
    void SetEnabled(BodyId b, bool e);
    uint64_t UserData(BodyId b) const;

    // A null body makes a static shape placed in world space.
    ShapeId CreateShape(BodyId body, const ShapeDef& def);
    void DestroyShape(ShapeId s);
    bool IsValid(ShapeId s) const;
    BodyId ShapeBody(ShapeId s) const;
    void SetShapeBody(ShapeId s, BodyId body, V3 center, Q4 rotation);
    // Replaces geometry, layer, trigger flag and user data (pair bookkeeping is kept).
    void UpdateShape(ShapeId s, const ShapeDef& def);
    const ShapeDef* Shape(ShapeId s) const;

    // Moves dynamic bodies, pushes them out of solid shapes and finds trigger enters and exits. Changes made
    // between steps (a moved kinematic body, a disabled shape) count at the next step.
    void Step(float dt);
    std::vector<TriggerEvent> TakeEvents();
    // The same into `into` (its old contents dropped), trading buffers so that both keep their room.
    void TakeEvents(std::vector<TriggerEvent>& into);

    // All hits along the ray, nearest first, one per shape; triggers included. A shape the ray starts inside
    // is not hit.
    std::vector<RayHit> RaycastAll(V3 origin, V3 direction, float distance, uint32_t mask) const;
    // The same into a list the caller keeps (no allocation once it has room).
    void RaycastAll(V3 origin, V3 direction, float distance, uint32_t mask, std::vector<RayHit>& hits) const;
    bool Raycast(V3 origin, V3 direction, float distance, uint32_t mask, RayHit* hit) const;
    std::vector<ShapeId> OverlapPoint(V3 point, uint32_t mask) const;

private:
    struct BodySlot {
        uint32_t generation = 1;
        bool alive = false;
        BodyDef def;
    };
    struct ShapeSlot {
        uint32_t generation = 1;
        bool alive = false;
        uint32_t body = UINT32_MAX;  // none: static
        ShapeDef def;
    };
    struct Pose {
        V3 center;
        Q4 rotation;
        V3 axes[3];
    };
    bool Active(const ShapeSlot& s) const;
    Pose WorldPose(const ShapeSlot& s) const;
    // The broad phase: every pair of active shapes whose world boxes overlap, once each (lower index first).
    // Shapes are binned on a grid over x and z; a pair is reported only from the cell that holds the larger
    // of its boxes' lower corners, so a pair sharing several cells counts once. Shapes wider than the grid
    // is fine for are tested against every shape instead.
    void NearPairs(std::vector<std::pair<uint32_t, uint32_t>>& out) const;
    bool Overlap(const ShapeSlot& a, const ShapeSlot& b, V3* push, float* depth) const;
    float RayShape(const ShapeSlot& s, V3 origin, V3 dir, float maxDistance, V3* normal) const;
    void ResolveSolids();
    void FindTriggers();
    ShapeId IdOf(uint32_t s) const { return {s, shapes_[s].generation}; }

    V3 gravity_{0, -9.81f, 0};
    LayerMatrix layers_;
    std::vector<BodySlot> bodies_;
    std::vector<ShapeSlot> shapes_;
    std::vector<uint32_t> freeBodies_, freeShapes_;
    // Overlapping trigger pairs by (generation << 32 | index) of each shape.
    using Touch = std::pair<std::pair<uint64_t, uint64_t>, TriggerEvent>;
    std::vector<Touch> touching_;     // sorted by key
    std::vector<Touch> touchingNow_;  // FindTriggers' room
    std::vector<TriggerEvent> events_;
    // Scratch of the broad phase, kept between steps to spare allocations.
    struct Bounds {
        V3 min, max;
    };
    mutable std::vector<Bounds> bounds_;
    mutable std::vector<std::pair<uint64_t, uint32_t>> cells_;
    mutable std::vector<uint32_t> large_;
    std::vector<std::pair<uint32_t, uint32_t>> pairs_;
};

}  // namespace Engine::Phys3D
