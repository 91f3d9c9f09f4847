#include "platform/physics2d/world2d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace Engine;
using namespace Engine::Phys2D;

namespace {

constexpr float DT = 0.02f;

BodyId Body(World& w, BodyType type, b2Vec2 at, float gravityScale = 1.0f) {
    BodyDef d;
    d.type = type;
    d.position = at;
    d.gravityScale = gravityScale;
    return w.CreateBody(d);
}

ShapeId Box(World& w, BodyId b, b2Vec2 size, bool sensor = false, int layer = 0, uint64_t user = 0) {
    ShapeDef s;
    s.kind = ShapeKind::BOX;
    s.size = size;
    s.isSensor = sensor;
    s.layer = layer;
    s.userData = user;
    return w.CreateShape(b, s);
}

std::vector<EventKind> Kinds(const std::vector<ContactEvent>& events) {
    std::vector<EventKind> k;
    for (auto& e : events)
        if (e.kind != EventKind::TRIGGER_STAY) k.push_back(e.kind);
    return k;
}

std::vector<ContactEvent> StepAndTake(World& w, int steps = 1) {
    std::vector<ContactEvent> all;
    for (int i = 0; i < steps; ++i) {
        w.Step(DT);
        auto e = w.TakeEvents();
        all.insert(all.end(), e.begin(), e.end());
    }
    return all;
}

}  // namespace

// Which pairs report, and as what: Box2D pairs only when a dynamic body takes part; the world adds trigger
// overlaps between bodies of which none is dynamic.
TEST(World2D, ContactDeliveryByBodyKinds) {
    struct Case {
        const char* name;
        BodyType moverType;
        bool moverSensor;
        BodyType standType;
        bool standSensor;
        bool layersIgnored;
        std::vector<EventKind> expectEnter;
    };
    const std::vector<Case> cases = {
        {"dynamic put on static",
         BodyType::DYNAMIC,
         false,
         BodyType::STATIC,
         false,
         false,
         {EventKind::COLLISION_ENTER}},
        {"dynamic sensor over static",
         BodyType::DYNAMIC,
         true,
         BodyType::STATIC,
         false,
         false,
         {EventKind::TRIGGER_ENTER}},
        {"sensor meets sensor",
         BodyType::DYNAMIC,
         true,
         BodyType::STATIC,
         true,
         false,
         {EventKind::TRIGGER_ENTER}},
        {"kinematic sensor into static",
         BodyType::KINEMATIC,
         true,
         BodyType::STATIC,
         false,
         false,
         {EventKind::TRIGGER_ENTER}},
        {"kinematic into static sensor",
         BodyType::KINEMATIC,
         false,
         BodyType::STATIC,
         true,
         false,
         {EventKind::TRIGGER_ENTER}},
        {"kinematic sensor into kinematic",
         BodyType::KINEMATIC,
         true,
         BodyType::KINEMATIC,
         false,
         false,
         {EventKind::TRIGGER_ENTER}},
        {"kinematic solid into kinematic solid",
         BodyType::KINEMATIC,
         false,
         BodyType::KINEMATIC,
         false,
         false,
         {}},
        {"static sensor moved into static", BodyType::STATIC, true, BodyType::STATIC, false, false, {}},
        {"layers that ignore each other", BodyType::KINEMATIC, true, BodyType::STATIC, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        LayerMatrix m;
        m.SetCollides(1, 2, !c.layersIgnored);
        w.SetLayerMatrix(m);
        BodyId stand = Body(w, c.standType, {0, 0});
        Box(w, stand, {4, 1}, c.standSensor, 2);
        BodyId mover = Body(w, c.moverType, {0, 3}, 0.0f);
        Box(w, mover, {1, 1}, c.moverSensor, 1);
        EXPECT_TRUE(StepAndTake(w).empty());

        // Moved by code, as the game moves pins and walking characters.
        w.SetTransform(mover, {0, 0.8f}, 0);
        auto events = StepAndTake(w);
        EXPECT_EQ(Kinds(events), c.expectEnter);

        // Take it away again: one exit for each enter (a type change holds exits back one step).
        w.SetType(mover, BodyType::KINEMATIC);
        w.SetTransform(mover, {10, 10}, 0);
        events = StepAndTake(w, 2);
        std::vector<EventKind> expectExit;
        for (EventKind k : c.expectEnter)
            expectExit.push_back(k == EventKind::TRIGGER_ENTER ? EventKind::TRIGGER_EXIT
                                                               : EventKind::COLLISION_EXIT);
        EXPECT_EQ(Kinds(events), expectExit);
    }
}

TEST(World2D, TriggerStaysWhileOverlappingAndEventsCarryUserData) {
    World w;
    BodyId ground = Body(w, BodyType::STATIC, {0, 0});
    Box(w, ground, {4, 1}, true, 0, 11);
    BodyId pin = Body(w, BodyType::KINEMATIC, {0, 0.5f});
    Box(w, pin, {1, 1}, false, 0, 22);
    auto first = StepAndTake(w);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].kind, EventKind::TRIGGER_ENTER);
    std::vector<uint64_t> users = {first[0].userDataA, first[0].userDataB};
    std::sort(users.begin(), users.end());
    EXPECT_EQ(users, (std::vector<uint64_t>{11, 22}));
    auto later = StepAndTake(w, 3);
    ASSERT_EQ(later.size(), 3u);
    for (auto& e : later) EXPECT_EQ(e.kind, EventKind::TRIGGER_STAY);
}

// A concave outline is several Box2D fixtures; the game must still see one enter and one exit.
TEST(World2D, OneEnterPerShapePairForSplitPolygons) {
    World w;
    BodyId floor = Body(w, BodyType::STATIC, {0, 0});
    ShapeDef u;
    u.kind = ShapeKind::POLYGON;
    u.points = {{-2, 0}, {2, 0}, {2, 2}, {1, 2}, {1, 0.5f}, {-1, 0.5f}, {-1, 2}, {-2, 2}};  // a U
    u.isSensor = true;
    ShapeId cup = w.CreateShape(floor, u);
    ASSERT_TRUE(w.IsValid(cup));
    EXPECT_TRUE(w.TestPoint(cup, {-1.5f, 1.5f}));
    EXPECT_FALSE(w.TestPoint(cup, {0, 1.5f}));  // inside the notch

    BodyId bar = Body(w, BodyType::KINEMATIC, {0, 1.0f});
    Box(w, bar, {4.5f, 0.4f});  // crosses both arms and the middle
    auto events = StepAndTake(w);
    EXPECT_EQ(Kinds(events), std::vector<EventKind>{EventKind::TRIGGER_ENTER});
    w.SetTransform(bar, {0, 5}, 0);
    EXPECT_EQ(Kinds(StepAndTake(w)), std::vector<EventKind>{EventKind::TRIGGER_EXIT});
}

TEST(World2D, DestroyedShapeReportsExitAndItsIdGoesStale) {
    World w;
    BodyId zone = Body(w, BodyType::STATIC, {0, 0});
    Box(w, zone, {4, 4}, true, 0, 1);
    BodyId drop = Body(w, BodyType::DYNAMIC, {0, 0}, 0.0f);
    ShapeId dropShape = Box(w, drop, {0.2f, 0.2f}, false, 0, 2);
    ASSERT_EQ(Kinds(StepAndTake(w)), std::vector<EventKind>{EventKind::TRIGGER_ENTER});

    w.DestroyBody(drop);
    EXPECT_FALSE(w.IsValid(drop));
    EXPECT_FALSE(w.IsValid(dropShape));
    // A new body may take the freed slot; the old ids must not reach it.
    BodyId other = Body(w, BodyType::DYNAMIC, {20, 20}, 0.0f);
    EXPECT_FALSE(w.IsValid(drop));
    w.SetTransform(drop, {0, 0}, 0);
    EXPECT_NEAR(w.Position(other).x, 20.0f, 1e-6f);

    auto events = StepAndTake(w);
    ASSERT_EQ(Kinds(events), std::vector<EventKind>{EventKind::TRIGGER_EXIT});
    EXPECT_TRUE(events[0].userDataA == 2 || events[0].userDataB == 2);
}

// A tied character inside a trigger becomes dynamic: the contact moves from our pass to Box2D's without the
// game seeing it leave and enter again.
TEST(World2D, TypeChangeInsideTriggerDoesNotReenter) {
    World w;
    BodyId zone = Body(w, BodyType::STATIC, {0, 0});
    Box(w, zone, {4, 4}, true);
    BodyId hero = Body(w, BodyType::KINEMATIC, {0, 0}, 0.0f);
    Box(w, hero, {0.5f, 0.5f});
    ASSERT_EQ(Kinds(StepAndTake(w)), std::vector<EventKind>{EventKind::TRIGGER_ENTER});
    w.SetType(hero, BodyType::DYNAMIC);
    EXPECT_TRUE(Kinds(StepAndTake(w, 3)).empty());
    w.SetType(hero, BodyType::KINEMATIC);
    EXPECT_TRUE(Kinds(StepAndTake(w, 3)).empty());
}

TEST(World2D, ChangesAskedDuringTheStepWaitForItsEnd) {
    World w;
    BodyId ground = Body(w, BodyType::STATIC, {0, 0});
    Box(w, ground, {10, 1});
    BodyId ball = Body(w, BodyType::DYNAMIC, {0, 1.2f});
    Box(w, ball, {0.5f, 0.5f});
    bool sawLocked = false, validDuringStep = false;
    w.SetContactFilter([&](ShapeId, ShapeId) {
        sawLocked = w.IsLocked();
        w.DestroyBody(ball);
        validDuringStep = w.IsValid(ball);
        w.SetGravity({0, 0});  // not a queued change, but harmless
        return true;
    });
    for (int i = 0; i < 30 && w.IsValid(ball); ++i) w.Step(DT);
    EXPECT_TRUE(sawLocked);
    EXPECT_TRUE(validDuringStep);
    EXPECT_FALSE(w.IsValid(ball));
    EXPECT_FALSE(w.IsLocked());
    EXPECT_EQ(w.BodyCount(), 1);
}

TEST(World2D, RaycastsSortedByDistanceWithMasks) {
    World w;
    // Boxes on layers 1, 2, 3 at x = 3, 5, 7; a sensor on layer 2 at x = 9; the ray starts inside a box at 0.
    BodyId b = Body(w, BodyType::STATIC, {0, 0});
    ShapeDef s;
    s.size = {1, 1};
    std::vector<ShapeId> ids;
    for (auto [x, layer, sensor] : std::vector<std::tuple<float, int, bool>>{
             {7, 3, false}, {3, 1, false}, {5, 2, false}, {9, 2, true}, {0, 4, false}}) {
        s.offset = {x, 0};
        s.layer = layer;
        s.isSensor = sensor;
        ids.push_back(w.CreateShape(b, s));
    }
    struct Case {
        const char* name;
        uint32_t mask;
        float distance;
        std::vector<float> expectDistances;
    };
    const std::vector<Case> cases = {
        {"everything", 0xFFFFFFFFu, 100, {0.0f, 2.5f, 4.5f, 6.5f, 8.5f}},
        {"layers 2 and 3", (1u << 2) | (1u << 3), 100, {4.5f, 6.5f, 8.5f}},
        {"cut short", (1u << 1) | (1u << 2) | (1u << 3), 5.0f, {2.5f, 4.5f}},
        {"nothing on the mask", 1u << 9, 100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto hits = w.RaycastAll({0, 0}, {2, 0}, c.distance, c.mask);
        std::vector<float> d;
        for (auto& h : hits) d.push_back(h.distance);
        ASSERT_EQ(d.size(), c.expectDistances.size());
        for (size_t i = 0; i < d.size(); ++i) EXPECT_NEAR(d[i], c.expectDistances[i], 1e-3f);
        RayHit first;
        EXPECT_EQ(w.Raycast({0, 0}, {1, 0}, c.distance, c.mask, &first), !c.expectDistances.empty());
        if (!c.expectDistances.empty()) {
            EXPECT_NEAR(first.distance, c.expectDistances[0], 1e-3f);
        }
    }
    auto hits = w.RaycastAll({0, 0}, {1, 0}, 100, 0xFFFFFFFFu);
    ASSERT_EQ(hits.size(), 5u);
    EXPECT_EQ(hits[0].shape, ids[4]);
    EXPECT_NEAR(hits[0].normal.x, -1.0f, 1e-6f);  // started inside: the normal faces the ray
    EXPECT_EQ(hits[1].shape, ids[1]);
    EXPECT_NEAR(hits[1].point.x, 2.5f, 1e-3f);
    EXPECT_NEAR(hits[1].normal.x, -1.0f, 1e-3f);
    // Bad rays ask for nothing.
    EXPECT_TRUE(w.RaycastAll({0, 0}, {0, 0}, 10, ~0u).empty());
    EXPECT_TRUE(w.RaycastAll({0, 0}, {1, 0}, -1, ~0u).empty());
    EXPECT_TRUE(w.RaycastAll({NAN, 0}, {1, 0}, 10, ~0u).empty());
}

TEST(World2D, EdgeChainIsOneHitAndDisabledBodiesAreNotSeen) {
    World w;
    BodyId b = Body(w, BodyType::STATIC, {0, 0});
    ShapeDef zig;
    zig.kind = ShapeKind::EDGE;
    zig.points = {{1, -1}, {2, 1}, {3, -1}, {4, 1}};  // the ray y = 0 crosses it three times
    ShapeId chain = w.CreateShape(b, zig);
    auto hits = w.RaycastAll({0, 0}, {1, 0}, 10, ~0u);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].shape, chain);
    EXPECT_NEAR(hits[0].distance, 1.5f, 1e-3f);
    w.SetEnabled(b, false);
    EXPECT_TRUE(w.RaycastAll({0, 0}, {1, 0}, 10, ~0u).empty());
    EXPECT_TRUE(w.OverlapPoint({1.5f, 0}, ~0u).empty());
}

TEST(World2D, OverlapQueriesFindShapesUnderAPoint) {
    World w;
    BodyId b = Body(w, BodyType::STATIC, {0, 0});
    ShapeId big = Box(w, b, {4, 4}, false, 1);
    ShapeDef c;
    c.kind = ShapeKind::CIRCLE;
    c.radius = 0.5f;
    c.offset = {1, 1};
    c.layer = 2;
    ShapeId coin = w.CreateShape(b, c);
    EXPECT_EQ(w.OverlapPoint({1, 1}, ~0u), (std::vector<ShapeId>{big, coin}));
    EXPECT_EQ(w.OverlapPoint({1, 1}, 1u << 2), std::vector<ShapeId>{coin});
    EXPECT_EQ(w.OverlapPoint({-1, -1}, ~0u), std::vector<ShapeId>{big});
    EXPECT_TRUE(w.OverlapPoint({5, 5}, ~0u).empty());
    EXPECT_EQ(w.OverlapCircle({3, 0}, 1.2f, ~0u), std::vector<ShapeId>{big});
}

TEST(World2D, ForcesMassAndGravityScale) {
    World w({0, 0});
    BodyId a = Body(w, BodyType::DYNAMIC, {0, 0});
    Box(w, a, {1, 1});  // density 1 would give mass 1 too, so ask for another
    w.SetMass(a, 2.0f);
    EXPECT_NEAR(w.Mass(a), 2.0f, 1e-5f);
    w.ApplyForce(a, {4, 0}, ForceMode::IMPULSE);
    EXPECT_NEAR(w.LinearVelocity(a).x, 2.0f, 1e-5f);  // at once: J / m
    w.SetLinearVelocity(a, {0, 0});
    w.ApplyForce(a, {100, 0}, ForceMode::FORCE);
    w.Step(DT);
    EXPECT_NEAR(w.LinearVelocity(a).x, 100.0f / 2.0f * DT, 1e-4f);  // over one step only
    w.Step(DT);
    EXPECT_NEAR(w.LinearVelocity(a).x, 100.0f / 2.0f * DT, 1e-4f);
    // Adding a shape keeps the mass that was asked for.
    ShapeDef more;
    more.size = {3, 3};
    w.CreateShape(a, more);
    EXPECT_NEAR(w.Mass(a), 2.0f, 1e-5f);

    World g;
    BodyId light = Body(g, BodyType::DYNAMIC, {0, 0}, 0.5f);
    BodyId none = Body(g, BodyType::DYNAMIC, {5, 0}, 0.0f);
    Box(g, light, {1, 1});
    Box(g, none, {1, 1});
    for (int i = 0; i < 50; ++i) g.Step(DT);
    EXPECT_NEAR(g.LinearVelocity(light).y, -9.81f * 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(g.LinearVelocity(none).y, 0.0f);
}

TEST(World2D, DistanceJointsHoldAndLetGo) {
    World w;
    BodyId weight = Body(w, BodyType::DYNAMIC, {0, -2});
    Box(w, weight, {0.5f, 0.5f});
    DistanceJointDef rope;
    rope.anchorA = {0, 0};  // world point
    rope.bodyB = weight;
    rope.maxDistanceOnly = true;
    JointId j = w.CreateDistanceJoint(rope);
    ASSERT_TRUE(w.IsValid(j));
    EXPECT_NEAR(w.JointDistance(j), 2.0f, 1e-5f);
    for (int i = 0; i < 100; ++i) w.Step(DT);
    EXPECT_NEAR(w.Position(weight).y, -2.0f, 0.05f);  // hangs at the rope's length

    // A rope lets the weight come closer; a rod does not.
    BodyId rodWeight = Body(w, BodyType::DYNAMIC, {5, -2}, 0.0f);
    Box(w, rodWeight, {0.5f, 0.5f});
    DistanceJointDef rod;
    rod.anchorA = {5, 0};
    rod.bodyB = rodWeight;
    w.CreateDistanceJoint(rod);
    w.SetLinearVelocity(rodWeight, {0, 5});
    w.SetGravityScale(weight, 0.0f);
    w.SetLinearVelocity(weight, {0, 5});
    w.Step(DT);
    w.Step(DT);
    EXPECT_GT(w.Position(weight).y, -1.85f);
    EXPECT_NEAR(w.Position(rodWeight).y, -2.0f, 0.05f);

    w.SetJointEnabled(j, false);
    w.SetLinearVelocity(weight, {0, 0});
    w.SetGravityScale(weight, 1.0f);
    for (int i = 0; i < 50; ++i) w.Step(DT);
    EXPECT_LT(w.Position(weight).y, -4.0f);  // cut: it falls
    w.DestroyBody(weight);
    EXPECT_FALSE(w.IsValid(j));                            // a joint goes with its body
    EXPECT_FALSE(w.IsValid(w.CreateDistanceJoint(rope)));  // nothing to hold
}

TEST(World2D, LayerChangeRefiltersTouchingPairs) {
    World w;
    LayerMatrix m;
    m.SetCollides(5, 1, false);  // a ghost passes through characters
    w.SetLayerMatrix(m);
    BodyId zone = Body(w, BodyType::STATIC, {0, 0});
    ShapeId zoneShape = Box(w, zone, {4, 4}, true, 1);
    BodyId body = Body(w, BodyType::DYNAMIC, {0, 0}, 0.0f);
    ShapeId bodyShape = Box(w, body, {1, 1}, false, 1);
    ASSERT_EQ(Kinds(StepAndTake(w)), std::vector<EventKind>{EventKind::TRIGGER_ENTER});
    w.SetShapeLayer(bodyShape, 5);
    EXPECT_EQ(Kinds(StepAndTake(w)), std::vector<EventKind>{EventKind::TRIGGER_EXIT});
    EXPECT_TRUE(w.RaycastAll({-3, 0}, {1, 0}, 10, 1u << 5).size() == 1);
    EXPECT_EQ(w.ShapeLayer(zoneShape), 1);
}

// The same world built the same way and stepped the same number of times ends in the same state, events
// included: headless runs and level checks rely on it.
TEST(World2D, SteppingIsDeterministic) {
    auto run = [](std::vector<float>& state, std::vector<int>& kinds) {
        World w;
        BodyId tank = Body(w, BodyType::STATIC, {0, 0});
        Box(w, tank, {6, 0.5f});
        Box(w, tank, {6, 1}, true);
        for (int i = 0; i < 50; ++i) {
            BodyId d = Body(w, BodyType::DYNAMIC,
                            {-2.0f + 0.2f * (i % 10) + 0.01f * (i / 10), 1.0f + 0.3f * (i / 10)});
            ShapeDef c;
            c.kind = ShapeKind::CIRCLE;
            c.radius = 0.1f;
            w.CreateShape(d, c);
        }
        for (int s = 0; s < 100; ++s) {
            w.Step(DT);
            for (auto& e : w.TakeEvents())
                kinds.push_back(static_cast<int>(e.kind) * 100000 + static_cast<int>(e.shapeA.index) * 300 +
                                static_cast<int>(e.shapeB.index));
        }
        for (uint32_t i = 1; i <= 50; ++i) {
            b2Vec2 p = w.Position(BodyId{i, 1});
            state.push_back(p.x);
            state.push_back(p.y);
        }
    };
    std::vector<float> a, b;
    std::vector<int> ea, eb;
    run(a, ea);
    run(b, eb);
    ASSERT_EQ(a.size(), 100u);
    EXPECT_EQ(a, b);
    EXPECT_EQ(ea, eb);
    EXPECT_FALSE(ea.empty());
}

// Box2D aborts the process on geometry and values it cannot take; the world must turn them into something
// harmless instead.
TEST(World2D, BadGeometryAndValuesNeverReachBox2D) {
    World w;
    BodyDef bad;
    bad.type = BodyType::DYNAMIC;
    bad.position = {NAN, 1};
    bad.linearVelocity = {INFINITY, 0};
    bad.angularVelocity = NAN;
    bad.gravityScale = NAN;
    bad.mass = NAN;
    BodyId b = w.CreateBody(bad);
    EXPECT_FLOAT_EQ(w.Position(b).x, 0.0f);
    const std::vector<std::vector<b2Vec2>> outlines = {
        {{0, 0}, {0.001f, 0}, {0, 0.1f}},  // a sliver Box2D would weld to two corners
        {{0, 0}, {1, 0}, {2, 0}},          // no area
        {{0, 0}, {1, 1}, {1, 0}, {0, 1}},  // crossing itself
        {{0, 0}, {NAN, 0}, {1, 1}},        // not a number
        {{0, 0}, {0, 0}, {0, 0}, {0, 0}},  // one point
        {},
    };
    for (const auto& o : outlines) {
        ShapeDef poly;
        poly.kind = ShapeKind::POLYGON;
        poly.points = o;
        EXPECT_TRUE(w.IsValid(w.CreateShape(b, poly)));
        ShapeDef edge;
        edge.kind = ShapeKind::EDGE;
        edge.points = o;
        w.CreateShape(b, edge);
    }
    ShapeDef edge;
    edge.kind = ShapeKind::EDGE;
    edge.points = {{0, 0}, {1, 0}, {1, 0}, {0, 0}, {0.0001f, 0}};  // doubles back on itself
    w.CreateShape(b, edge);
    ShapeDef box;
    box.size = {0, NAN};
    w.CreateShape(b, box);
    box.size = {0, 0};
    ShapeId tiny = w.CreateShape(b, box);
    EXPECT_TRUE(w.IsValid(tiny));
    for (int i = 0; i < 10; ++i) w.Step(DT);
    EXPECT_TRUE(w.RaycastAll({0, 0}, {1, 0}, 1e-30f, ~0u).size() <= 2u);
    w.Step(NAN);
    w.Step(-1);
    EXPECT_TRUE(std::isfinite(w.Position(b).y));
}

TEST(World2D, QueriesFarFromTheOriginOrDegenerateAskNothingOfBox2D) {
    // Far out a short ray rounds to no length (Box2D asserts on it) and a long one to infinity.
    World w;
    BodyId far = Body(w, BodyType::STATIC, {1e9f, 0});
    Box(w, far, {1, 1});
    BodyId near = Body(w, BodyType::STATIC, {3, 0});
    Box(w, near, {1, 1});
    struct Ray {
        b2Vec2 origin, direction;
        float distance;
    };
    const Ray rays[] = {
        {{1e9f, 0}, {1, 0}, 1.0f},           {{2147483649.0f, 0}, {1, 0}, 5.0f},
        {{-2147483649.0f, 0}, {1, 0}, 5.0f}, {{0, 1e9f}, {0, -1}, 1e-3f},
        {{1e38f, 0}, {1, 0}, 1e4f},          {{0, 0}, {1e-30f, 0}, 10.0f},
        {{0, 0}, {INFINITY, 0}, 10.0f},      {{0, 0}, {1, 0}, NAN},
        {{3e38f, 3e38f}, {1, 1}, 1e4f},
    };
    for (const Ray& r : rays) {
        SCOPED_TRACE(std::to_string(r.origin.x) + ", " + std::to_string(r.origin.y));
        for (const RayHit& h : w.RaycastAll(r.origin, r.direction, r.distance, ~0u))
            EXPECT_EQ(h.distance, 0.0f);
    }
    EXPECT_TRUE(w.OverlapPoint({NAN, 0}, ~0u).empty());
    EXPECT_TRUE(w.OverlapCircle({INFINITY, 0}, 1.0f, ~0u).empty());
    EXPECT_EQ(w.OverlapPoint({1e9f, 0}, ~0u).size(), 1u);
    // Near the origin the same world still answers.
    RayHit hit;
    ASSERT_TRUE(w.Raycast({0, 0}, {1, 0}, 10.0f, ~0u, &hit));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
}

// Numbers no level holds do not throw the world off: a body as heavy and as strongly pulled as a float can
// say, pushed without end, under a gravity beyond any, keeps a place and a speed; a shape reaching beyond
// what Box2D can hold precisely is not made (Box2D would abort on its corners rounding together).
TEST(World2D, BoundsNumbersNoLevelHolds) {
    World w;
    w.SetGravity({0, -1.0e30f});
    BodyDef d;
    d.type = BodyType::DYNAMIC;
    d.mass = 1.0e30f;
    d.gravityScale = 1.0e30f;
    BodyId heavy = w.CreateBody(d);
    d.mass = 1.0e-9f;
    d.gravityScale = 1.0f;
    BodyId light = w.CreateBody(d);
    ShapeDef far;
    far.offset = {1.0e30f, 0};
    EXPECT_TRUE(w.CreateShape(light, far));  // the shape exists, without geometry
    for (int i = 0; i < 20; ++i) w.ApplyForce(light, {0, 1.0e30f}, ForceMode::IMPULSE);
    for (int i = 0; i < 10; ++i) w.Step(DT);
    for (BodyId b : {heavy, light}) {
        const b2Vec2 p = w.Position(b), v = w.LinearVelocity(b);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
    }
    EXPECT_LE(w.Gravity().Length(), 1.0e4f);
    EXPECT_LE(w.Mass(heavy), 1.0e5f);
    EXPECT_GE(w.Mass(light), 1.0e-3f);
    EXPECT_TRUE(w.OverlapPoint({1.0e30f, 0}, ~0u).empty());
}
