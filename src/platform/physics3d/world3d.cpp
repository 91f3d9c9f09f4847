/*
 * Moves bodies of boxes and spheres, separates solids, reports trigger changes and answers ray and
 * point queries. Bodies and shapes live in slot vectors; an id carries the slot's generation, so
 * an outdated one fails lookup, while a shape refers to its body by bare index. Step integrates
 * velocities, lets ResolveSolids push dynamic bodies apart, then lets FindTriggers compare the
 * touching pairs with those of the step before. Both take candidates from NearPairs and settle
 * them with Overlap. Events pile up until TakeEvents; queries skip the grid and scan every shape
 * slot.
 */
#include "platform/physics3d/world3d.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/physics2d/world_slots.h"

namespace Engine::Phys3D {

float Dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 Cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Length(V3 a) {
    return std::sqrt(Dot(a, a));
}

// The product turns by b first, then by a. WorldPose relies on this order: body rotation on the
// left, shape rotation on the right.
Q4 Mul(Q4 a, Q4 b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
// For a unit quaternion this is the inverse rotation.
Q4 Conjugate(Q4 q) {
    return {-q.x, -q.y, -q.z, q.w};
}
// Equals q * v * conjugate(q), for unit q only, at the cost of two cross products. A quarter turn
// about y, q = (0, 0.707, 0, 0.707), on (1, 0, 0): t = (0, 0, -1.414), v + t * w = (1, 0, -1), and
// Cross(u, t) = (-1, 0, 0) leaves (0, 0, -1).
V3 Rotate(Q4 q, V3 v) {
    V3 u{q.x, q.y, q.z};
    V3 t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
}

namespace {

// The same value as the default of ShapeSlot::body. It must be ruled out before bodies_ is indexed
// with a shape's body.
constexpr uint32_t NO_BODY = UINT32_MAX;
// Cap on the length of a ray; it also turns an infinite distance into a finite one.
constexpr float MAX_RAY = 1.0e4f;

bool Finite(V3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Zero, tiny and non-finite quaternions become the identity. The negated comparison also catches
// NaN, which fails every comparison.
Q4 Normalized(Q4 q) {
    float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (!(n > 1e-8f) || !std::isfinite(n)) return {};
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

// A mirrored (negative) size counts by its magnitude: -2 gives a half extent of 1.
V3 HalfExtents(const ShapeDef& d) {
    return {std::fabs(d.size.x) * 0.5f, std::fabs(d.size.y) * 0.5f, std::fabs(d.size.z) * 0.5f};
}

// Radius of a sphere around the shape's own center that holds it at any rotation; a unit cube
// gives 0.866.
float BoundingRadius(const ShapeDef& d) {
    return d.kind == ShapeKind::SPHERE ? std::fabs(d.radius) : Length(HalfExtents(d));
}

// The generation is part of the key, so a new shape in a reused slot is never mistaken for the old
// one. Index 3 of generation 2 gives 0x200000003.
uint64_t Packed(ShapeId s) {
    return static_cast<uint64_t>(s.generation) << 32 | s.index;
}

using PhysicsSlots::Allocate;
using PhysicsSlots::Release;

}  // namespace

World::World() = default;

// ---- bodies ----

BodyId World::CreateBody(const BodyDef& def) {
    uint32_t i = Allocate(bodies_, freeBodies_);
    // The whole definition is replaced, so nothing of a former body in this slot carries over;
    // then non-finite parts are set to zero and the rotation made unit length.
    bodies_[i].def = def;
    if (!Finite(def.position)) bodies_[i].def.position = {};
    if (!Finite(def.velocity)) bodies_[i].def.velocity = {};
    bodies_[i].def.rotation = Normalized(def.rotation);
    return {i, bodies_[i].generation};
}

bool World::IsValid(BodyId b) const {
    return PhysicsSlots::Lookup(bodies_, b) != nullptr;
}

void World::DestroyBody(BodyId b) {
    if (!IsValid(b)) return;
    // Shapes must let go before the slot is released: they hold only its index, so a body created
    // there later would pick them up.
    for (uint32_t s = 0; s < shapes_.size(); ++s) {
        ShapeSlot& sh = shapes_[s];
        if (!sh.alive || sh.body != b.index) continue;
        // Taken while the shape is still attached, as WorldPose reads the body's pose through the
        // link cut on the next line.
        Pose p = WorldPose(sh);
        sh.body = NO_BODY;
        sh.def.center = p.center;
        sh.def.rotation = p.rotation;
    }
    Release(bodies_, freeBodies_, b.index);
}

BodyType World::GetType(BodyId b) const {
    return IsValid(b) ? bodies_[b.index].def.type : BodyType::STATIC;
}
void World::SetType(BodyId b, BodyType t) {
    if (IsValid(b)) bodies_[b.index].def.type = t;
}
V3 World::Position(BodyId b) const {
    return IsValid(b) ? bodies_[b.index].def.position : V3{};
}
Q4 World::Rotation(BodyId b) const {
    return IsValid(b) ? bodies_[b.index].def.rotation : Q4{};
}
void World::SetPose(BodyId b, V3 position, Q4 rotation) {
    // A bad position drops the whole call, rotation included; a bad rotation alone becomes the
    // identity.
    if (!IsValid(b) || !Finite(position)) return;
    bodies_[b.index].def.position = position;
    bodies_[b.index].def.rotation = Normalized(rotation);
}
V3 World::Velocity(BodyId b) const {
    return IsValid(b) ? bodies_[b.index].def.velocity : V3{};
}
void World::SetVelocity(BodyId b, V3 v) {
    // A NaN or infinite velocity would spread into the position at the next Step, so the old one
    // is kept.
    if (IsValid(b) && Finite(v)) bodies_[b.index].def.velocity = v;
}
bool World::UseGravity(BodyId b) const {
    return IsValid(b) && bodies_[b.index].def.useGravity;
}
void World::SetUseGravity(BodyId b, bool g) {
    if (IsValid(b)) bodies_[b.index].def.useGravity = g;
}
bool World::IsEnabled(BodyId b) const {
    return IsValid(b) && bodies_[b.index].def.enabled;
}
void World::SetEnabled(BodyId b, bool e) {
    if (IsValid(b)) bodies_[b.index].def.enabled = e;
}
uint64_t World::UserData(BodyId b) const {
    return IsValid(b) ? bodies_[b.index].def.userData : 0;
}

// ---- shapes ----

ShapeId World::CreateShape(BodyId body, const ShapeDef& def) {
    // A null body means a static shape in world space; a stale id is refused with a null shape id
    // instead of quietly making a static shape.
    if (!body.IsNull() && !IsValid(body)) return {};
    uint32_t i = Allocate(shapes_, freeShapes_);
    shapes_[i].def = def;
    shapes_[i].def.rotation = Normalized(def.rotation);
    if (!Finite(def.center)) shapes_[i].def.center = {};
    // The layer serves later as a shift count in the queries' mask tests, so it has to stay in
    // range.
    shapes_[i].def.layer = std::clamp(def.layer, 0, LayerMatrix::MAX_LAYERS - 1);
    shapes_[i].body = body.IsNull() ? NO_BODY : body.index;
    return IdOf(i);
}

bool World::IsValid(ShapeId s) const {
    return PhysicsSlots::Lookup(shapes_, s) != nullptr;
}

// Ends the shape's touching pairs at once instead of at the next Step. By the time the exits are
// taken the shape's id is stale, so receivers have to go by the user data stored in the event.
void World::DestroyShape(ShapeId s) {
    if (!IsValid(s)) return;
    const uint64_t key = Packed(s);
    size_t keep = 0;
    for (auto& t : touching_) {
        if (t.first.first == key || t.first.second == key) {
            // The stored event is the pair's enter, with ids and user data as of the last step;
            // only its kind changes.
            TriggerEvent e = t.second;
            e.kind = EventKind::TRIGGER_EXIT;
            events_.push_back(e);
        } else {
            // Compacts in place and keeps the order, since FindTriggers searches touching_ as a
            // sorted list.
            touching_[keep++] = t;
        }
    }
    touching_.resize(keep);
    Release(shapes_, freeShapes_, s.index);
}

BodyId World::ShapeBody(ShapeId s) const {
    if (!IsValid(s) || shapes_[s.index].body == NO_BODY) return {};
    uint32_t b = shapes_[s.index].body;
    // The body's current generation is the right one, because DestroyBody detaches its shapes
    // before the slot can be reused.
    return {b, bodies_[b].generation};
}

// Center and rotation are read in the new body's space, or in world space for a null body. The
// world pose is not preserved; the caller has to convert it.
void World::SetShapeBody(ShapeId s, BodyId body, V3 center, Q4 rotation) {
    if (!IsValid(s) || (!body.IsNull() && !IsValid(body))) return;
    shapes_[s.index].body = body.IsNull() ? NO_BODY : body.index;
    shapes_[s.index].def.center = center;
    shapes_[s.index].def.rotation = Normalized(rotation);
}

void World::UpdateShape(ShapeId s, const ShapeDef& def) {
    if (!IsValid(s) || !Finite(def.center)) return;
    ShapeDef& d = shapes_[s.index].def;
    // Slot, generation and body link stay, so the id and the keys in touching_ remain good and a
    // pair that still overlaps gets no new enter.
    d = def;
    d.rotation = Normalized(def.rotation);
    d.layer = std::clamp(def.layer, 0, LayerMatrix::MAX_LAYERS - 1);
}

// The pointer leads into shapes_, so a later CreateShape may invalidate it by growing the vector.
// Null for a stale id.
const ShapeDef* World::Shape(ShapeId s) const {
    return IsValid(s) ? &shapes_[s.index].def : nullptr;
}

// Released slots stay in the vector, hence the alive test. A disabled body takes all its shapes
// out of collisions and queries.
bool World::Active(const ShapeSlot& s) const {
    if (!s.alive || !s.def.enabled) return false;
    return s.body == NO_BODY || bodies_[s.body].def.enabled;
}

// Computed anew on each call, so a moved body counts at once. With the body at (10, 0, 0), a
// quarter turn about y and a shape center of (1, 0, 0), the world center is (10, 0, -1).
World::Pose World::WorldPose(const ShapeSlot& s) const {
    Pose p;
    if (s.body == NO_BODY) {
        p.center = s.def.center;
        p.rotation = s.def.rotation;
    } else {
        const BodyDef& b = bodies_[s.body].def;
        p.center = b.position + Rotate(b.rotation, s.def.center);
        p.rotation = Mul(b.rotation, s.def.rotation);
    }
    // The shape's own unit axes in world space; a dot product with them gives coordinates in the
    // box's frame.
    p.axes[0] = Rotate(p.rotation, {1, 0, 0});
    p.axes[1] = Rotate(p.rotation, {0, 1, 0});
    p.axes[2] = Rotate(p.rotation, {0, 0, 1});
    return p;
}

// ---- overlap tests ----

namespace {

// Sphere against box: the push moves the sphere out of the box.
bool SphereBox(V3 c, float r, const V3 axes[3], V3 bc, V3 h, V3* push, float* depth) {
    // Works in the box's frame, where clamping the center to the half extents gives the closest
    // point of the box. Half extents 1, radius 0.5, center at local (1.3, 0, 0): closest is (1, 0,
    // 0), distance 0.3, so the depth is 0.2 along +x.
    V3 d = c - bc;
    float local[3] = {Dot(d, axes[0]), Dot(d, axes[1]), Dot(d, axes[2])};
    float half[3] = {h.x, h.y, h.z};
    bool inside = true;
    V3 closest = bc;
    for (int i = 0; i < 3; ++i) {
        float v = std::clamp(local[i], -half[i], half[i]);
        if (v != local[i]) inside = false;
        closest += axes[i] * v;
    }
    if (!inside) {
        V3 delta = c - closest;
        float dist = Length(delta);
        // Mere contact is no overlap. With radius 0, as OverlapPoint uses it, only a center inside
        // the box or on its surface counts.
        if (dist >= r) return false;
        *push = dist > 1e-6f ? delta * (1.0f / dist) : axes[1];
        *depth = r - dist;
        return true;
    }
    // With the center inside there is no direction from a closest point, so the sphere leaves
    // through the nearest face. At local y 0.8 of half extent 1 with radius 0.5 the gap is 0.2 and
    // the depth 0.7 along +y.
    int best = 0;
    float bestGap = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
        float gap = half[i] - std::fabs(local[i]);
        if (gap < bestGap) {
            bestGap = gap;
            best = i;
        }
    }
    *push = axes[best] * (local[best] < 0 ? -1.0f : 1.0f);
    *depth = bestGap + r;
    return true;
}

// Separating-axis test of two boxes; the push moves box A out of box B along the axis of least overlap.
bool BoxBox(V3 ca, const V3 aa[3], V3 ha, V3 cb, const V3 ab[3], V3 hb, V3* push, float* depth) {
    // Two boxes are apart exactly if some face normal of either, or some cross product of their
    // edges, separates them: 3 + 3 + 9 axes.
    V3 axes[15];
    int n = 0;
    for (int i = 0; i < 3; ++i) axes[n++] = aa[i];
    for (int i = 0; i < 3; ++i) axes[n++] = ab[i];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) axes[n++] = Cross(aa[i], ab[j]);
    const float ea[3] = {ha.x, ha.y, ha.z}, eb[3] = {hb.x, hb.y, hb.z};
    V3 d = cb - ca;
    float best = std::numeric_limits<float>::max();
    V3 bestAxis;
    for (int k = 0; k < n; ++k) {
        float len = Length(axes[k]);
        if (len < 1e-5f) continue;  // parallel edges: covered by the face axes
        // Unit length makes the overlaps of different axes comparable; cross products of slanted
        // edges are shorter than 1.
        V3 l = axes[k] * (1.0f / len);
        float ra = 0, rb = 0;
        for (int i = 0; i < 3; ++i) {
            // Half the length of each box's shadow on the axis. A unit cube seen along its face
            // diagonal gives 0.5 * 0.707 twice, 0.707 in all.
            ra += ea[i] * std::fabs(Dot(aa[i], l));
            rb += eb[i] * std::fabs(Dot(ab[i], l));
        }
        float dist = Dot(d, l);
        float overlap = ra + rb - std::fabs(dist);
        // One axis with a gap proves the boxes apart; boxes that just touch count as apart too.
        if (overlap <= 0.0f) return false;
        // On an exact tie the earlier axis stays, so face normals win over edge axes.
        if (overlap < best) {
            best = overlap;
            // The axis is turned to point from B to A, the way A has to go.
            bestAxis = dist > 0 ? -l : l;
        }
    }
    *push = bestAxis;
    *depth = best;
    return true;
}

}  // namespace

// On a hit, push is a unit direction that moves a out of b and depth how far. Both mean something
// only when the result is true.
bool World::Overlap(const ShapeSlot& a, const ShapeSlot& b, V3* push, float* depth) const {
    Pose pa = WorldPose(a), pb = WorldPose(b);
    float reach = BoundingRadius(a.def) + BoundingRadius(b.def);
    V3 between = pb.center - pa.center;
    // Cheap way out when the bounding spheres are apart, comparing squares to spare the root.
    if (Dot(between, between) > reach * reach) return false;
    const bool sa = a.def.kind == ShapeKind::SPHERE, sb = b.def.kind == ShapeKind::SPHERE;
    if (sa && sb) {
        float r = std::fabs(a.def.radius) + std::fabs(b.def.radius);
        float dist = Length(between);
        // The push runs from b's center to a's; with the centers together no direction exists and
        // straight up is taken.
        if (dist >= r) return false;
        *push = dist > 1e-6f ? between * (-1.0f / dist) : V3{0, 1, 0};
        *depth = r - dist;
        return true;
    }
    if (sa)
        return SphereBox(pa.center, std::fabs(a.def.radius), pb.axes, pb.center, HalfExtents(b.def), push,
                         depth);
    if (sb) {
        // SphereBox moves the sphere, here b, so its push is turned around to move a.
        bool hit = SphereBox(pb.center, std::fabs(b.def.radius), pa.axes, pa.center, HalfExtents(a.def), push,
                             depth);
        *push = -*push;
        return hit;
    }
    return BoxBox(pa.center, pa.axes, HalfExtents(a.def), pb.center, pb.axes, HalfExtents(b.def), push,
                  depth);
}

// ---- stepping ----

void World::Step(float dt) {
    // A zero, negative, NaN or infinite step does nothing at all: no motion, and no trigger events
    // either.
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    for (BodySlot& b : bodies_) {
        if (!b.alive || !b.def.enabled || b.def.type == BodyType::STATIC) continue;
        // Velocity changes before position, so the move uses the new speed. From rest with gravity
        // -9.81 and dt 0.02, y velocity becomes -0.1962 and y drops by 0.003924. Kinematic bodies
        // skip gravity but still move by their velocity.
        if (b.def.type == BodyType::DYNAMIC && b.def.useGravity) b.def.velocity += gravity_ * dt;
        b.def.position += b.def.velocity * dt;
    }
    // Solids first, so that triggers are judged at the positions the bodies end the step with.
    ResolveSolids();
    FindTriggers();
}

namespace {

constexpr float CELL = 1.0f;      // grid cell of the broad phase, about a tile
constexpr int MAX_CELL_SPAN = 8;  // wider shapes are tested against all

// Floor, not a plain cast: -0.5 belongs to cell -1, while truncation would fold it into cell 0.
// The value must fit an int once floored, which NearPairs sees to.
int CellOf(float v) {
    return static_cast<int>(std::floor(v / CELL));
}
// Each coordinate passes through uint32_t, or a negative z would sign-extend over the bits of x.
// Cell (1, -1) becomes 0x1FFFFFFFF.
uint64_t CellKey(int x, int z) {
    return static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32 | static_cast<uint32_t>(z);
}

}  // namespace

void World::NearPairs(std::vector<std::pair<uint32_t, uint32_t>>& out) const {
    out.clear();
    // Indexed by shape slot. Entries of inactive shapes are leftovers, so Active has to be asked
    // before they are read. This scratch is shared, so calls on one world must not run at the same
    // time, const or not.
    bounds_.resize(shapes_.size());
    cells_.clear();
    large_.clear();
    for (uint32_t i = 0; i < shapes_.size(); ++i) {
        const ShapeSlot& s = shapes_[i];
        if (!Active(s)) continue;
        Pose p = WorldPose(s);
        V3 half;
        if (s.def.kind == ShapeKind::SPHERE) {
            float r = std::fabs(s.def.radius);
            half = {r, r, r};
        } else {
            V3 h = HalfExtents(s.def);
            // A turned box reaches along each world axis by the sum of its scaled axes' absolute
            // parts. A cube of size 2 turned 45 degrees about y gets an x half of 0.707 + 0.707 =
            // 1.414.
            for (int k = 0; k < 3; ++k) {
                V3 a = p.axes[k] * (k == 0 ? h.x : k == 1 ? h.y : h.z);
                half += {std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)};
            }
        }
        Bounds& b = bounds_[i];
        b.min = p.center - half;
        b.max = p.center + half;
        // Such bounds get no cell, since converting them to int would be undefined.
        if (!Finite(b.min) || !Finite(b.max)) continue;
        const float spanX = (b.max.x - b.min.x) / CELL, spanZ = (b.max.z - b.min.z) / CELL;
        // The span limit bounds the cells one shape can fill; the distance limit keeps cell
        // numbers well inside int.
        if (spanX > MAX_CELL_SPAN || spanZ > MAX_CELL_SPAN || std::fabs(b.min.x) > 1e6f ||
            std::fabs(b.min.z) > 1e6f) {
            large_.push_back(i);
            continue;
        }
        for (int x = CellOf(b.min.x); x <= CellOf(b.max.x); ++x)
            for (int z = CellOf(b.min.z); z <= CellOf(b.max.z); ++z) cells_.emplace_back(CellKey(x, z), i);
    }
    // The grid ignores height, so shapes stacked in one column are told apart only here.
    auto overlap = [&](uint32_t a, uint32_t b) {
        const Bounds &p = bounds_[a], &q = bounds_[b];
        return p.min.x <= q.max.x && q.min.x <= p.max.x && p.min.y <= q.max.y && q.min.y <= p.max.y &&
               p.min.z <= q.max.z && q.min.z <= p.max.z;
    };
    // Brings entries of one cell together, so each run of equal keys below is one cell's shapes.
    std::sort(cells_.begin(), cells_.end());
    for (size_t run = 0; run < cells_.size();) {
        size_t end = run;
        while (end < cells_.size() && cells_[end].first == cells_[run].first) ++end;
        for (size_t a = run; a < end; ++a)
            for (size_t b = a + 1; b < end; ++b) {
                uint32_t i = cells_[a].second, j = cells_[b].second;
                if (!overlap(i, j)) continue;
                const Bounds &p = bounds_[i], &q = bounds_[j];
                // The larger lower corner of two overlapping boxes lies in both, so both are
                // listed in its cell and the pair is not lost. Lower x of 0.2 and 0.9 with both
                // reaching 1.5: cell 0 reports the pair, cell 1 skips it.
                if (CellKey(CellOf(std::max(p.min.x, q.min.x)), CellOf(std::max(p.min.z, q.min.z))) !=
                    cells_[run].first)
                    continue;  // reported from another cell they share
                out.emplace_back(std::min(i, j), std::max(i, j));
            }
        run = end;
    }
    // Wide shapes have no cells, so none of their pairs can have come up in the grid pass.
    for (uint32_t big : large_)
        for (uint32_t j = 0; j < shapes_.size(); ++j) {
            if (j == big || !Active(shapes_[j])) continue;
            const bool jLarge = std::find(large_.begin(), large_.end(), j) != large_.end();
            if (jLarge && j < big) continue;  // the pair of two wide shapes, once
            if (overlap(big, j)) out.emplace_back(std::min(big, j), std::max(big, j));
        }
}

void World::ResolveSolids() {
    auto solid = [&](const ShapeSlot& s) { return Active(s) && !s.def.isTrigger; };
    auto dynamicBody = [&](uint32_t b) { return b != NO_BODY && bodies_[b].def.type == BodyType::DYNAMIC; };
    bool anyDynamic = false;
    // Only dynamic bodies are ever pushed; without one the broad phase is spared.
    for (const BodySlot& b : bodies_) anyDynamic = anyDynamic || (b.alive && b.def.type == BodyType::DYNAMIC);
    if (!anyDynamic) return;
    // Pushes the shape `i` (of a dynamic body) out of `j`.
    auto push = [&](uint32_t i, uint32_t j) {
        const ShapeSlot &a = shapes_[i], &b = shapes_[j];
        V3 dir;
        float depth;
        if (!Overlap(a, b, &dir, &depth)) return;
        // Two dynamic bodies each take half.
        float share = dynamicBody(b.body) ? 0.5f : 1.0f;
        // The body moves right away, so pairs handled later in the same round see its new
        // position.
        BodyDef& body = bodies_[a.body].def;
        body.position += dir * (depth * share);
        // Only the part of the velocity that runs into the surface goes; sliding stays. Velocity
        // (3, -2, 0) on a floor with push (0, 1, 0) becomes (3, 0, 0).
        float into = Dot(body.velocity, dir);
        if (into < 0) body.velocity -= dir * into;
    };
    // A push out of one shape can lead into another, so a second round follows, with pairs found
    // anew because bodies have moved. Overlap left after it waits for the next step.
    for (int iteration = 0; iteration < 2; ++iteration) {
        NearPairs(pairs_);
        for (auto [i, j] : pairs_) {
            const ShapeSlot &a = shapes_[i], &b = shapes_[j];
            // Shapes of one body may overlap freely; otherwise the body would push itself.
            if (!solid(a) || !solid(b) || (a.body != NO_BODY && a.body == b.body) ||
                !layers_.Collides(a.def.layer, b.def.layer))
                continue;
            if (dynamicBody(a.body)) push(i, j);
            // Overlap is measured again here, after the first push has already moved a.
            if (dynamicBody(b.body)) push(j, i);
        }
    }
}

void World::FindTriggers() {
    // This step's pairs, sorted by key like touching_, in a list kept from step to step.
    std::vector<Touch>& now = touchingNow_;
    now.clear();
    // Room for every near pair (a pair can only touch if near), and for the events of them all ending and
    // others starting: the lists then grow only as the near pairs do, not as objects come to overlap.
    const auto room = [](auto& list, size_t n) {
        if (list.capacity() < n) list.reserve(n);
    };
    auto moving = [&](const ShapeSlot& s) {
        return s.body != NO_BODY && bodies_[s.body].def.type != BodyType::STATIC;
    };
    NearPairs(pairs_);
    room(now, pairs_.size());
    room(touching_, pairs_.size());
    room(events_, events_.size() + touching_.size() + pairs_.size());
    for (auto [i, j] : pairs_) {
        const ShapeSlot& a = shapes_[i];
        const ShapeSlot& b = shapes_[j];
        if (!(a.def.isTrigger || b.def.isTrigger)) continue;
        // Two shapes that never move never meet: a pair needs a kinematic or dynamic body on one side.
        if (!moving(a) && !moving(b)) continue;
        if (a.body != NO_BODY && a.body == b.body) continue;
        if (!layers_.Collides(a.def.layer, b.def.layer)) continue;
        V3 push;
        float depth;
        if (!Overlap(a, b, &push, &depth)) continue;
        // NearPairs gives the lower index first, so a pair has the same key in each step and can
        // be matched with touching_.
        ShapeId ia = IdOf(i), ib = IdOf(j);
        now.push_back(
            {{Packed(ia), Packed(ib)}, {EventKind::TRIGGER_ENTER, ia, ib, a.def.userData, b.def.userData}});
    }
    auto byKey = [](const Touch& x, const Touch& y) { return x.first < y.first; };
    std::sort(now.begin(), now.end(), byKey);
    now.erase(std::unique(now.begin(), now.end(),
                          [](const Touch& x, const Touch& y) { return x.first == y.first; }),
              now.end());
    // Exits (pairs no longer touching), then enters (new pairs), each in key order.
    auto missing = [&](const std::vector<Touch>& in, const Touch& t) {
        // The binary search needs both lists sorted by key: now is sorted above, and touching_ is
        // the former now, whose order DestroyShape keeps.
        return !std::binary_search(in.begin(), in.end(), t, byKey);
    };
    // A pair in both lists makes no event. A shape or body disabled since the last step drops out
    // of now, so its pairs end here with the user data of that step.
    for (const Touch& t : touching_)
        if (missing(now, t))
            events_.push_back(
                {EventKind::TRIGGER_EXIT, t.second.a, t.second.b, t.second.userDataA, t.second.userDataB});
    for (const Touch& t : now)
        if (missing(touching_, t)) events_.push_back(t.second);
    // The new pairs become the reference for the next step, and the old buffer is reused as its
    // scratch.
    touching_.swap(now);
}

// Takes the events of all steps since the last call, and the world goes on with the caller's
// emptied buffer.
void World::TakeEvents(std::vector<TriggerEvent>& into) {
    into.clear();
    into.swap(events_);
}

std::vector<TriggerEvent> World::TakeEvents() {
    std::vector<TriggerEvent> out = std::move(events_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    events_.clear();
    return out;
}

// ---- queries ----

float World::RayShape(const ShapeSlot& s, V3 o, V3 d, float maxDistance, V3* normal) const {
    // Expects a unit direction, so the result is a distance in world units; -1 means no hit, and
    // normal is then not to be used.
    const float NONE = -1.0f;
    Pose p = WorldPose(s);
    if (s.def.kind == ShapeKind::SPHERE) {
        float r = std::fabs(s.def.radius);
        V3 oc = o - p.center;
        float c = Dot(oc, oc) - r * r;
        if (c <= 0.0f) return NONE;  // starts inside
        float b = Dot(oc, d);
        float disc = b * b - c;
        // Outside the sphere, b > 0 means heading away from it, and a negative disc that the line
        // misses. Radius 1 at the origin, ray from z = -5 toward +z: c = 24, b = -5, disc = 1, so
        // t = 5 - 1 = 4.
        if (b > 0.0f || disc < 0.0f) return NONE;
        float t = -b - std::sqrt(disc);
        if (t > maxDistance) return NONE;
        *normal = (o + d * t - p.center) * (1.0f / r);
        return t;
    }
    V3 h = HalfExtents(s.def);
    const float half[3] = {h.x, h.y, h.z};
    V3 rel = o - p.center;
    // The box is the common part of three slabs; the ray is inside it from the latest entry to the
    // earliest exit.
    float enter = -std::numeric_limits<float>::max(), exit = std::numeric_limits<float>::max();
    int enterAxis = -1;
    float enterSign = 1.0f;
    for (int i = 0; i < 3; ++i) {
        float lo = Dot(rel, p.axes[i]);
        float ld = Dot(d, p.axes[i]);
        // Parallel to this slab, the ray is either within it all along or never, and dividing by
        // ld would blow up.
        if (std::fabs(ld) < 1e-9f) {
            if (lo < -half[i] || lo > half[i]) return NONE;
            continue;
        }
        // With half extent 1, lo = -5 and ld = 1 the slab spans 4 to 6 and is entered through the
        // minus face, hence sign -1. With ld negative the two come out swapped and the plus face
        // is the entry.
        float t1 = (-half[i] - lo) / ld, t2 = (half[i] - lo) / ld;
        float sign = -1.0f;
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1.0f;
        }
        if (t1 > enter) {
            enter = t1;
            enterAxis = i;
            enterSign = sign;
        }
        exit = std::min(exit, t2);
        // One slab is left before another is entered, so the ray passes by the box.
        if (enter > exit) return NONE;
    }
    if (enterAxis < 0 || enter <= 0.0f || enter > maxDistance) return NONE;  // inside, or too far
    *normal = p.axes[enterAxis] * enterSign;
    return enter;
}

std::vector<RayHit> World::RaycastAll(V3 origin, V3 direction, float distance, uint32_t mask) const {
    std::vector<RayHit> hits;
    RaycastAll(origin, direction, distance, mask, hits);
    return hits;
}

void World::RaycastAll(V3 origin, V3 direction, float distance, uint32_t mask,
                       std::vector<RayHit>& hits) const {
    // Cleared before the input checks, so a bad ray leaves an empty list and not the hits of an
    // earlier call.
    hits.clear();
    float len = Length(direction);
    if (!Finite(origin) || !(len > 0.0f) || !std::isfinite(len) || std::isnan(distance) || distance < 0.0f)
        return;
    // Distances are in world units whatever the length of the direction passed in.
    V3 d = direction * (1.0f / len);
    distance = std::min(distance, MAX_RAY);
    for (uint32_t i = 0; i < shapes_.size(); ++i) {
        const ShapeSlot& s = shapes_[i];
        // Bit n of the mask lets layer n through: mask 4 finds shapes of layer 2 only.
        if (!Active(s) || !(mask >> s.def.layer & 1u)) continue;
        V3 normal;
        float t = RayShape(s, origin, d, distance, &normal);
        if (t < 0.0f) continue;
        RayHit h;
        h.shape = IdOf(i);
        h.body = ShapeBody(h.shape);
        h.point = origin + d * t;
        h.normal = normal;
        h.distance = t;
        hits.push_back(h);
    }
    // Stable, in place: a shape list's order stays among equal distances.
    for (size_t k = 1; k < hits.size(); ++k)
        for (size_t m = k; m > 0 && hits[m].distance < hits[m - 1].distance; --m)
            std::swap(hits[m], hits[m - 1]);
}

// Gathers and sorts all hits to take the first, allocating a list on each call. hit may be null,
// and is left untouched when nothing is hit.
bool World::Raycast(V3 origin, V3 direction, float distance, uint32_t mask, RayHit* hit) const {
    auto all = RaycastAll(origin, direction, distance, mask);
    if (all.empty()) return false;
    if (hit) *hit = all.front();
    return true;
}

std::vector<ShapeId> World::OverlapPoint(V3 point, uint32_t mask) const {
    std::vector<ShapeId> out;
    if (!Finite(point)) return out;
    for (uint32_t i = 0; i < shapes_.size(); ++i) {
        const ShapeSlot& s = shapes_[i];
        if (!Active(s) || !(mask >> s.def.layer & 1u)) continue;
        // The point is tested as a sphere of radius 0. The probe has no body, so its center is
        // taken as world space, and it never enters shapes_.
        ShapeSlot probe;
        probe.alive = true;
        probe.def.kind = ShapeKind::SPHERE;
        probe.def.radius = 0.0f;
        probe.def.center = point;
        V3 push;
        float depth;
        if (Overlap(probe, s, &push, &depth)) out.push_back(IdOf(i));
    }
    return out;
}

}  // namespace Engine::Phys3D
