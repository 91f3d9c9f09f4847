// The world's particle liquid: drops that pool and hold in walls, talk to Box2D bodies both ways, report
// their contacts as bodies do, answer queries, and become Box2D bodies when asked for what they cannot be.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/physics2d/world2d.h"

using namespace Engine::Phys2D;

namespace {

constexpr float DT = 0.02f;
constexpr float R = 0.09f;  // the game's drops
constexpr int DROP_LAYER = 7;

BodyId Static(World& w, b2Vec2 at, b2Vec2 size, int layer = 0, bool sensor = false) {
    BodyDef d;
    d.position = at;
    BodyId b = w.CreateBody(d);
    ShapeDef s;
    s.size = size;
    s.layer = layer;
    s.isSensor = sensor;
    w.CreateShape(b, s);
    return b;
}

BodyId Box(World& w, b2Vec2 at, b2Vec2 size, float mass) {
    BodyDef d;
    d.type = BodyType::DYNAMIC;
    d.position = at;
    d.mass = mass;
    BodyId b = w.CreateBody(d);
    ShapeDef s;
    s.size = size;
    s.friction = 0.0f;
    w.CreateShape(b, s);
    return b;
}

BodyId Drop(World& w, b2Vec2 at, b2Vec2 velocity = {0, 0}, int layer = DROP_LAYER) {
    BodyDef d;
    d.type = BodyType::DYNAMIC;
    d.particle = true;
    d.mass = 0.05f;
    d.position = at;
    d.linearVelocity = velocity;
    BodyId b = w.CreateBody(d);
    ShapeDef s;
    s.kind = ShapeKind::CIRCLE;
    s.radius = R;
    s.friction = 0.0f;
    s.layer = layer;
    w.CreateShape(b, s);
    return b;
}

std::vector<ContactEvent> Play(World& w, float seconds) {
    std::vector<ContactEvent> all;
    for (int i = 0; i < static_cast<int>(std::lround(seconds / DT)); ++i) {
        w.Step(DT);
        for (auto& e : w.TakeEvents()) all.push_back(e);
    }
    return all;
}

float ClosestPair(World& w, const std::vector<BodyId>& drops) {
    float closest = 1e9f;
    for (size_t i = 0; i < drops.size(); ++i)
        for (size_t j = i + 1; j < drops.size(); ++j)
            closest = std::min(closest, b2Distance(w.Position(drops[i]), w.Position(drops[j])));
    return closest;
}

int Count(const std::vector<ContactEvent>& events, EventKind kind, BodyId a, BodyId b) {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const ContactEvent& e) {
        return e.kind == kind && ((e.bodyA == a && e.bodyB == b) || (e.bodyA == b && e.bodyB == a));
    }));
}

}  // namespace

// A tank of thin walls, filled from above in rows (a little off the straight, as a spawner's drops are): the
// pool stays inside, drops keep apart (a deep pool does not sink into itself), its surface stands where so
// many drops reach, and it comes to rest.
TEST(ParticleLiquid, PoolsInATankOfThinWallsWithoutLeakingOrSinking) {
    for (int count : {100, 600}) {
        SCOPED_TRACE(count);
        World w;
        const float half = 1.5f;  // inner half width
        Static(w, {0, -0.05f}, {2 * half + 0.2f, 0.1f});
        Static(w, {-half - 0.05f, 10}, {0.1f, 20});
        Static(w, {half + 0.05f, 10}, {0.1f, 20});
        std::vector<BodyId> drops;
        for (int i = 0; i < count; ++i)
            drops.push_back(
                Drop(w, {-1.3f + 0.2f * static_cast<float>(i % 14) + 0.04f * std::sin(12.9898f * i),
                         0.5f + 0.2f * static_cast<float>(i / 14)}));
        Play(w, 8.0f);
        float top = 0.0f;
        for (BodyId d : drops) {
            b2Vec2 p = w.Position(d);
            EXPECT_GT(p.x, -half + R - 0.02f);
            EXPECT_LT(p.x, half - R + 0.02f);
            EXPECT_GT(p.y, R - 0.02f);
            top = std::max(top, p.y);
        }
        EXPECT_GT(ClosestPair(w, drops), 2 * R * 0.8f);
        // Hexagonal packing holds a drop in 2 sqrt(3) r^2; a settled pool is no lower than that allows and
        // not much higher (drops heaped up or floating).
        const float packed = static_cast<float>(count) * 2.0f * std::sqrt(3.0f) * R * R / (2 * half);
        EXPECT_GT(top, packed * 0.95f);
        EXPECT_LT(top, packed * 1.35f + 2 * R);
        if (count <= 100) {
            float fastest = 0.0f;
            for (BodyId d : drops) fastest = std::max(fastest, w.LinearVelocity(d).Length());
            EXPECT_LT(fastest, 0.3f);
        }
    }
}

// A drop too fast to be seen touching a thin wall in any step stops at it; drops pressed against a gate
// with a gap under it narrower than a drop stay on their side (the pin levels' gates stand 0.1 off the
// ground).
TEST(ParticleLiquid, HoldsAtThinWallsAndNarrowGaps) {
    {
        World w(b2Vec2(0, 0));
        Static(w, {1, 0}, {0.05f, 2});
        BodyId d = Drop(w, {0, 0}, {80, 0});
        Play(w, 0.5f);
        EXPECT_LT(w.Position(d).x, 1 - 0.025f);
    }
    {
        World w;
        Static(w, {0, -0.5f}, {8, 1});
        Static(w, {0, 1.1f}, {0.22f, 2});  // a gate from 0.1 to 2.1 over the ground
        Static(w, {-2.05f, 2}, {0.1f, 4});
        std::vector<BodyId> drops;
        // Eight rows, not quite as high as the gate.
        for (int i = 0; i < 72; ++i)
            drops.push_back(Drop(
                w, {-1.9f + 0.19f * static_cast<float>(i % 9), 0.2f + 0.19f * static_cast<float>(i / 9)}));
        // Something heavy comes down on the pool and presses it against the gate.
        Box(w, {-1.0f, 4.5f}, {1.6f, 0.6f}, 5.0f);
        Play(w, 5.0f);
        for (BodyId d : drops) EXPECT_LT(w.Position(d).x, -0.11f);
    }
}

// Drops push dynamic bodies and are pushed by them: a stream sets a box on a smooth floor moving, and the
// pool carries the weight of a light box resting on it.
TEST(ParticleLiquid, PushesDynamicBodiesAndCarriesThem) {
    World w(b2Vec2(0, 0));
    BodyId box = Box(w, {2, 0}, {0.5f, 0.5f}, 0.5f);
    for (int i = 0; i < 20; ++i) Drop(w, {-0.2f * static_cast<float>(i), 0}, {6, 0});
    Play(w, 1.5f);
    // Twenty drops of 0.05 at 6 units a second carry 6 units of momentum; the box takes a good share.
    EXPECT_GT(w.LinearVelocity(box).x * 0.5f, 1.5f);

    World g;
    Static(g, {0, -0.05f}, {2.2f, 0.1f});
    Static(g, {-1.05f, 2}, {0.1f, 4});
    Static(g, {1.05f, 2}, {0.1f, 4});
    for (int i = 0; i < 100; ++i)
        Drop(g, {-0.9f + 0.2f * static_cast<float>(i % 10), 0.1f + 0.2f * static_cast<float>(i / 10)});
    BodyId raft = Box(g, {0, 3.0f}, {1.6f, 0.2f}, 0.3f);
    Play(g, 4.0f);
    // Ten rows of drops stand about 1.6 high: the plank rests on them, not on the floor.
    EXPECT_GT(g.Position(raft).y, 1.3f);
    EXPECT_LT(std::fabs(g.LinearVelocity(raft).y), 0.3f);
}

// Contacts of drops come as those of bodies: one enter with its geometry and one exit per pair of shapes,
// triggers with stays; a drop that goes or leaves the simulation ends its contacts.
TEST(ParticleLiquid, ReportsContactsAsBodiesDo) {
    World w;
    BodyId floor = Static(w, {0, -0.5f}, {40, 1});  // wide enough that drops gliding apart stay on it
    BodyId zone = Static(w, {0, 1.5f}, {1, 0.5f}, 4, true);
    BodyId a = Drop(w, {0, 3});
    BodyId b = Drop(w, {0.01f, 5});
    std::vector<ContactEvent> events = Play(w, 2.0f);
    ASSERT_EQ(Count(events, EventKind::COLLISION_ENTER, a, floor), 1);
    EXPECT_EQ(Count(events, EventKind::COLLISION_EXIT, a, floor), 0);
    EXPECT_EQ(Count(events, EventKind::TRIGGER_ENTER, a, zone), 1);
    EXPECT_EQ(Count(events, EventKind::TRIGGER_EXIT, a, zone), 1);
    EXPECT_GE(Count(events, EventKind::TRIGGER_STAY, a, zone), 1);
    EXPECT_EQ(Count(events, EventKind::COLLISION_ENTER, a, b), 1);
    for (const ContactEvent& e : events) {
        if (e.kind != EventKind::COLLISION_ENTER || !(e.bodyA == a || e.bodyB == a) ||
            !(e.bodyA == floor || e.bodyB == floor))
            continue;
        // The normal points from A to B; the drop came down onto the floor.
        const b2Vec2 down = e.bodyA == a ? b2Vec2(0, -1) : b2Vec2(0, 1);
        EXPECT_GT(b2Dot(e.normal, down), 0.99f);
        EXPECT_EQ(e.pointCount, 1);
        EXPECT_NEAR(e.points[0].y, 0.0f, 0.03f);
        EXPECT_LT(b2Dot(e.relativeVelocity, e.normal), -1.0f);  // B closing in on A
    }

    w.SetEnabled(b, false);
    events = Play(w, 0.1f);
    EXPECT_EQ(Count(events, EventKind::COLLISION_EXIT, b, floor), 1);
    w.DestroyBody(a);
    events = Play(w, 0.1f);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, EventKind::COLLISION_EXIT);
    EXPECT_EQ(events[0].bodyA == floor || events[0].bodyB == floor, true);
}

// The layer matrix and the contact filter hold for drops as for bodies.
TEST(ParticleLiquid, KeepsToTheLayerMatrixAndTheFilter) {
    World w;
    Engine::LayerMatrix m;
    m.SetCollides(DROP_LAYER, 3, false);
    w.SetLayerMatrix(m);
    Static(w, {0, 1}, {4, 0.2f}, 3);  // a shelf drops pass through
    Static(w, {0, -0.5f}, {4, 1});
    BodyId ghost = Drop(w, {0, 2}, {0, 0}, 3);
    BodyId drop = Drop(w, {0, 3});
    BodyId filtered = Drop(w, {1, 3});
    BodyId under = Drop(w, {1, 0.1f});
    ShapeId filteredShape = w.BodyShapes(filtered)[0];
    ShapeId underShape = w.BodyShapes(under)[0];
    w.SetContactFilter([&](ShapeId x, ShapeId y) {
        return !((x == filteredShape && y == underShape) || (x == underShape && y == filteredShape));
    });
    Play(w, 2.0f);
    EXPECT_NEAR(w.Position(drop).y, R, 0.03f);          // through the shelf, on the floor
    EXPECT_NEAR(w.Position(ghost).y, 1.1f + R, 0.03f);  // on the shelf's own layer: it holds
    EXPECT_NEAR(w.Position(filtered).y, R, 0.03f);      // through the drop beneath it
    EXPECT_NEAR(w.Position(under).y, R, 0.03f);
}

// Rays and overlap queries find drops by their circle and layer; a drop out of the simulation is not found.
TEST(ParticleLiquid, AnswersQueries) {
    World w(b2Vec2(0, 0));
    BodyId d = Drop(w, {2, 0});
    ShapeId s = w.BodyShapes(d)[0];
    Drop(w, {4, 0}, {0, 0}, 2);
    RayHit hit;
    ASSERT_TRUE(w.Raycast({0, 0}, {1, 0}, 10, 1u << DROP_LAYER, &hit));
    EXPECT_EQ(hit.shape, s);
    EXPECT_NEAR(hit.distance, 2 - R, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
    EXPECT_EQ(w.RaycastAll({0, 0}, {1, 0}, 10, ~0u).size(), 2u);
    EXPECT_FALSE(w.Raycast({0, 0.2f}, {1, 0}, 10, ~0u, nullptr));
    EXPECT_EQ(w.OverlapPoint({2.05f, 0}, ~0u), std::vector<ShapeId>{s});
    EXPECT_TRUE(w.OverlapPoint({2.05f, 0}, 1u << 2).empty());
    EXPECT_EQ(w.OverlapCircle({2, 0.25f}, 0.2f, ~0u), std::vector<ShapeId>{s});
    EXPECT_TRUE(w.TestPoint(s, {2, 0.08f}));
    w.SetEnabled(d, false);
    EXPECT_TRUE(w.OverlapPoint({2.05f, 0}, ~0u).empty());
}

// Forces, impulses, teleports and gravity scale act on a drop as on a body of its mass.
TEST(ParticleLiquid, MovesAsABodyOfItsMass) {
    World w(b2Vec2(0, -10));
    BodyId d = Drop(w, {0, 0});
    EXPECT_FLOAT_EQ(w.Mass(d), 0.05f);
    w.SetGravityScale(d, 0.0f);
    w.ApplyForce(d, {1, 0});  // over one step
    w.Step(DT);
    EXPECT_NEAR(w.LinearVelocity(d).x, 1.0f / 0.05f * DT, 1e-4f);
    w.ApplyForce(d, {0.05f, 0}, ForceMode::IMPULSE);
    EXPECT_NEAR(w.LinearVelocity(d).x, 1.4f, 1e-4f);
    w.SetTransform(d, {5, 5}, 0);
    w.SetLinearVelocity(d, {0, 0});
    w.SetGravityScale(d, -0.5f);
    w.Step(DT);
    EXPECT_NEAR(w.LinearVelocity(d).y, 5.0f * DT, 1e-4f);
    EXPECT_GT(w.Position(d).y, 5.0f);
    EXPECT_EQ(w.GetType(d), BodyType::DYNAMIC);
}

// Asked for what a drop cannot be, it becomes a Box2D body for good, where it was, as fast as it went, and
// its resting contact goes on without an exit and a new enter.
TEST(ParticleLiquid, BecomesABodyWhenAskedForMore) {
    enum Ask { BOX, JOINT, KINEMATIC, SENSOR };
    for (Ask ask : {BOX, JOINT, KINEMATIC, SENSOR}) {
        SCOPED_TRACE(ask);
        World w;
        BodyId floor = Static(w, {0, -0.5f}, {4, 1});
        BodyId d = Drop(w, {0, 0.5f});
        BodyId other = Drop(w, {0.5f, 0.5f});
        Play(w, 1.0f);
        w.SetLinearVelocity(d, {0.3f, 0});
        const b2Vec2 at = w.Position(d);
        switch (ask) {
            case BOX: {
                ShapeDef s;
                s.size = {0.1f, 0.1f};
                s.offset = {0, 0.2f};
                w.CreateShape(d, s);
                break;
            }
            case JOINT: {
                DistanceJointDef j;
                j.bodyA = other;
                j.bodyB = d;
                w.CreateDistanceJoint(j);
                break;
            }
            case KINEMATIC:
                w.SetType(d, BodyType::KINEMATIC);
                break;
            case SENSOR:
                w.SetSensor(w.BodyShapes(d)[0], true);
                break;
        }
        EXPECT_FLOAT_EQ(w.Position(d).x, at.x);
        EXPECT_FLOAT_EQ(w.Position(d).y, at.y);
        EXPECT_FLOAT_EQ(w.LinearVelocity(d).x, 0.3f);
        std::vector<ContactEvent> events = Play(w, 0.2f);
        if (ask == BOX || ask == JOINT) {
            EXPECT_EQ(Count(events, EventKind::COLLISION_EXIT, d, floor), 0);
            EXPECT_EQ(Count(events, EventKind::COLLISION_ENTER, d, floor), 0);
            EXPECT_GT(w.Position(d).x, at.x);  // Box2D moves it on
        }
        if (ask == SENSOR) {
            // A sensor touches as a trigger: its collision ends and a trigger begins.
            EXPECT_EQ(Count(events, EventKind::COLLISION_EXIT, d, floor), 1);
            EXPECT_EQ(Count(events, EventKind::TRIGGER_ENTER, d, floor), 1);
        }
        if (ask == KINEMATIC) {
            EXPECT_EQ(w.GetType(d), BodyType::KINEMATIC);
        }
    }
}
