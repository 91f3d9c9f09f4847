/*
 * Drives the 3D physics world through its public calls and checks what comes back: trigger events,
 * resting heights, ray hits and point overlaps. A scene is made of bodies with shapes attached, or
 * of shapes without a body, and nothing is reported until Step runs. Moving or destroying
 * something between steps therefore shows up as an event after the next Step, which the small
 * helpers collect as a list of kinds. The last test needs no expected values: it compares one
 * crowded world with many worlds of two shapes.
 */
#include "platform/physics3d/world3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace Engine;
using namespace Engine::Phys3D;

namespace {

// The centre is relative to the body. With a default BodyId there is no body, and the centre is
// then the place in the world. The user value comes back in events and through Shape(), which is
// how tests tell shapes apart.
ShapeId AddBox(World& w, BodyId b, V3 center, V3 size, bool trigger, int layer = 0, uint64_t user = 0) {
    ShapeDef d;
    d.kind = ShapeKind::BOX;
    d.center = center;
    d.size = size;
    d.isTrigger = trigger;
    d.layer = layer;
    d.userData = user;
    return w.CreateShape(b, d);
}

BodyId AddBody(World& w, BodyType t, V3 at, bool gravity = false) {
    BodyDef d;
    d.type = t;
    d.position = at;
    d.useGravity = gravity;
    return w.CreateBody(d);
}

// Takes the events after a single step, so each call sees what happened since the previous one, in
// the order reported.
std::vector<EventKind> StepKinds(World& w) {
    w.Step(0.02f);
    std::vector<EventKind> k;
    for (auto& e : w.TakeEvents()) k.push_back(e.kind);
    return k;
}

}  // namespace

// A tile held by the finger (kinematic, moved by code) slides over its neighbour's trigger volume.
TEST(World3D, TriggersEnterAndExitBetweenMovingShapes) {
    World w;
    BodyId held = AddBody(w, BodyType::KINEMATIC, {0, 0, 0});
    AddBox(w, held, {}, {0.8f, 0.2f, 0.8f}, true, 0, 1);
    BodyId other = AddBody(w, BodyType::KINEMATIC, {1, 0, 0});
    ShapeId otherVolume = AddBox(w, other, {}, {0.8f, 0.2f, 0.8f}, true, 0, 2);
    // Both boxes are 0.8 wide: the held one spans -0.4 to 0.4 and the other 0.6 to 1.4. The gap of
    // 0.2 means no event.
    EXPECT_TRUE(StepKinds(w).empty());
    // The held box now ends at 0.9, past the neighbour's near side at 0.6.
    w.SetPose(held, {0.5f, 0, 0}, {});
    EXPECT_EQ(StepKinds(w), std::vector<EventKind>{EventKind::TRIGGER_ENTER});
    EXPECT_TRUE(StepKinds(w).empty());  // still inside: no repeat
    w.SetPose(held, {0, 0, 0}, {});
    EXPECT_EQ(StepKinds(w), std::vector<EventKind>{EventKind::TRIGGER_EXIT});

    // Leaving by destruction also says so, once.
    w.SetPose(held, {0.6f, 0, 0}, {});
    EXPECT_EQ(StepKinds(w), std::vector<EventKind>{EventKind::TRIGGER_ENTER});
    // The exit is due at the next step although the shape is already gone by then, and the step
    // after that must be silent.
    w.DestroyShape(otherVolume);
    EXPECT_EQ(StepKinds(w), std::vector<EventKind>{EventKind::TRIGGER_EXIT});
    EXPECT_TRUE(StepKinds(w).empty());
}

// Each row places two unit boxes 0.5 apart, so they overlap in space and the pairing rules alone
// decide. An enter needs a trigger on at least one side, a body that is not static on at least one
// side, and layers that collide.
TEST(World3D, PairRules) {
    struct Case {
        const char* name;
        BodyType a;
        bool aTrigger;
        bool bHasBody;
        bool bTrigger;
        bool sameLayerIgnored;
        bool expectEnter;
    };
    const Case cases[] = {
        {"kinematic trigger on static solid", BodyType::KINEMATIC, true, false, false, false, true},
        {"kinematic solid into static trigger", BodyType::KINEMATIC, false, false, true, false, true},
        {"dynamic trigger on kinematic trigger", BodyType::DYNAMIC, true, true, true, false, true},
        {"two solids report nothing", BodyType::KINEMATIC, false, true, false, false, false},
        {"static body and static shape never meet", BodyType::STATIC, true, false, false, false, false},
        {"layers that ignore each other", BodyType::KINEMATIC, true, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        LayerMatrix m;
        m.SetCollides(3, 3, !c.sameLayerIgnored);
        w.SetLayerMatrix(m);
        BodyId a = AddBody(w, c.a, {0, 0, 0});
        AddBox(w, a, {}, {1, 1, 1}, c.aTrigger, 3);
        // The 0.5 offset goes into the body's position when there is a body and into the shape's
        // centre when there is none, so b lands in the same place either way.
        BodyId b = c.bHasBody ? AddBody(w, BodyType::KINEMATIC, {0.5f, 0, 0}) : BodyId{};
        AddBox(w, b, c.bHasBody ? V3{} : V3{0.5f, 0, 0}, {1, 1, 1}, c.bTrigger, 3);
        auto kinds = StepKinds(w);
        if (c.expectEnter) {
            EXPECT_EQ(kinds, std::vector<EventKind>{EventKind::TRIGGER_ENTER});
        } else {
            EXPECT_TRUE(kinds.empty());
        }
    }
}

TEST(World3D, DynamicBodiesFallAndRestOnSolids) {
    World w;
    AddBox(w, {}, {0, -0.5f, 0}, {10, 1, 10}, false);  // floor, top at y = 0
    BodyId ball = AddBody(w, BodyType::DYNAMIC, {0, 3, 0}, true);
    ShapeDef s;
    s.kind = ShapeKind::SPHERE;
    s.radius = 0.5f;
    w.CreateShape(ball, s);
    BodyId crate = AddBody(w, BodyType::DYNAMIC, {3, 2, 0}, true);
    AddBox(w, crate, {}, {1, 1, 1}, false);
    BodyId floating = AddBody(w, BodyType::DYNAMIC, {-3, 2, 0}, false);
    AddBox(w, floating, {}, {1, 1, 1}, false);
    // 200 steps of 0.02 s make 4 s, which leaves time to land and settle.
    for (int i = 0; i < 200; ++i) w.Step(0.02f);
    // Resting height is the floor's top at 0 plus half the shape's height: the radius 0.5 for the
    // ball, half of 1 for the crate.
    EXPECT_NEAR(w.Position(ball).y, 0.5f, 0.05f);
    EXPECT_NEAR(w.Position(crate).y, 0.5f, 0.05f);
    EXPECT_NEAR(w.Velocity(ball).y, 0.0f, 0.3f);
    EXPECT_FLOAT_EQ(w.Position(floating).y, 2.0f);  // no gravity asked
    // A kinematic body follows its velocity and ignores gravity.
    BodyId k = AddBody(w, BodyType::KINEMATIC, {0, 5, 0}, true);
    w.SetVelocity(k, {1, 0, 0});
    // 50 steps of 0.02 s are 1 s, so a speed of 1 gives x = 1.
    for (int i = 0; i < 50; ++i) w.Step(0.02f);
    EXPECT_NEAR(w.Position(k).x, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(w.Position(k).y, 5.0f);
}

TEST(World3D, RaycastsNearestFirstWithMasksAndRotation) {
    World w;
    // These are layer numbers, not masks. The ray calls take masks, hence the shifts such as 1u <<
    // TILE.
    const int TILE = 1, GOAL = 2;
    // Created in the order 3, 1, 2, so hits sorted by distance cannot be mistaken for creation
    // order.
    AddBox(w, {}, {3, 0, 0}, {0.8f, 0.8f, 0.8f}, true, TILE, 3);
    AddBox(w, {}, {1, 0, 0}, {0.8f, 0.8f, 0.8f}, true, TILE, 1);
    AddBox(w, {}, {2, 0, 0}, {0.8f, 0.8f, 0.8f}, false, GOAL, 2);
    ShapeDef sphere;
    sphere.kind = ShapeKind::SPHERE;
    sphere.center = {0, 0, 0};  // the ray starts inside it: not hit
    sphere.radius = 0.3f;
    w.CreateShape({}, sphere);

    auto hits = w.RaycastAll({0, 0, 0}, {1, 0, 0}, 10, ~0u);
    ASSERT_EQ(hits.size(), 3u);
    // A box 0.8 wide has its near face 0.4 before its centre: 1, 2 and 3 become 0.6, 1.6 and 2.6.
    // Triggers are hit just like the solid one.
    EXPECT_NEAR(hits[0].distance, 0.6f, 1e-4f);
    EXPECT_NEAR(hits[1].distance, 1.6f, 1e-4f);
    EXPECT_NEAR(hits[2].distance, 2.6f, 1e-4f);
    EXPECT_NEAR(hits[0].normal.x, -1.0f, 1e-5f);
    EXPECT_EQ(w.Shape(hits[1].shape)->userData, 2u);

    // Within one unit the ray reaches the tile face at 0.6 but not the other tile's at 2.6.
    EXPECT_EQ(w.RaycastAll({0, 0, 0}, {1, 0, 0}, 1.0f, 1u << TILE).size(), 1u);  // a one-unit look
    EXPECT_EQ(w.RaycastAll({0, 0, 0}, {1, 0, 0}, 10, 1u << GOAL).size(), 1u);
    EXPECT_TRUE(w.RaycastAll({0, 0, 0}, {-1, 0, 0}, 10, ~0u).empty());
    // A zero direction must give no hits.
    EXPECT_TRUE(w.RaycastAll({0, 0, 0}, {0, 0, 0}, 10, ~0u).empty());

    // A box turned 45 degrees about y shows its corner to the ray.
    World r;
    // 0.3926991 is π/8, half of 45 degrees, because a quaternion holds the sine and cosine of half
    // the angle.
    const float s = std::sin(0.3926991f), c = std::cos(0.3926991f);
    ShapeDef turned;
    turned.center = {5, 0, 0};
    turned.rotation = {0, s, 0, c};
    turned.size = {2, 2, 2};
    r.CreateShape({}, turned);
    RayHit hit;
    ASSERT_TRUE(r.Raycast({0, 0, 0}, {1, 0, 0}, 10, ~0u, &hit));
    // The corner of a 2 × 2 square is √2, about 1.414, from its centre, so the hit is at 3.586 and
    // not at 4 as for an unturned box.
    EXPECT_NEAR(hit.distance, 5.0f - std::sqrt(2.0f), 1e-4f);
    // A pick ray from a camera above, straight down onto the board.
    ASSERT_TRUE(r.Raycast({5, 10, 0}, {0, -1, 0}, 20, ~0u, &hit));
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);
    EXPECT_EQ(r.OverlapPoint({5, 0.9f, 0}, ~0u).size(), 1u);
    EXPECT_TRUE(r.OverlapPoint({5, 1.1f, 0}, ~0u).empty());
}

// The broad phase finds every pair the exact test would: many shapes of every size at random places and
// turns (across cell borders, at negative places, one wider than the grid handles), each pair's trigger
// enter compared with a world that holds that pair alone.
TEST(World3DBroadPhase, FindsEveryTouchingPairOnce) {
    struct Piece {
        ShapeKind kind;
        V3 at, size;
        Q4 turn;
    };
    uint64_t seed = 12345;
    // A generator with a fixed seed repeats the same numbers in every run, so a failing pair can
    // be found again. The top 24 bits fit a float exactly, and dividing by 2^24 gives a value from
    // 0 up to but not including 1.
    auto unit = [&] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<float>(seed >> 40) / static_cast<float>(1 << 24);
    };
    std::vector<Piece> pieces;
    for (int i = 0; i < 60; ++i) {
        Piece p;
        p.kind = i % 4 == 0 ? ShapeKind::SPHERE : ShapeKind::BOX;
        // Values in braces are evaluated left to right, so the draws go to x, y and z in a fixed
        // order.
        p.at = {unit() * 8 - 4, unit() * 2 - 1, unit() * 8 - 4};
        p.size = {0.2f + unit() * 1.6f, 0.2f + unit(), 0.2f + unit() * 1.6f};
        float a = unit() * 3.14159f;
        p.turn = {0, std::sin(a / 2), 0, std::cos(a / 2)};
        pieces.push_back(p);
    }
    pieces.push_back({ShapeKind::BOX, {0, -0.5f, 0}, {40, 0.5f, 40}, {}});  // a ground wider than the grid
    auto add = [](World& w, const Piece& p, uint64_t user) {
        BodyId b = AddBody(w, BodyType::KINEMATIC, p.at);
        w.SetPose(b, p.at, p.turn);
        ShapeDef d;
        d.kind = p.kind;
        d.size = p.size;
        // Size and radius are both filled in, and a sphere takes its diameter from size.x.
        d.radius = p.size.x / 2;
        d.isTrigger = true;
        d.userData = user;
        w.CreateShape(b, d);
    };
    World all;
    for (size_t i = 0; i < pieces.size(); ++i) add(all, pieces[i], i + 1);
    all.Step(0.02f);
    std::set<std::pair<uint64_t, uint64_t>> found;
    for (const auto& e : all.TakeEvents()) {
        ASSERT_EQ(e.kind, EventKind::TRIGGER_ENTER);
        // Either shape may be reported as A, so the smaller id goes first; otherwise (2, 5) and
        // (5, 2) would count as two pairs.
        auto key = std::minmax(e.userDataA, e.userDataB);
        EXPECT_TRUE(found.insert(key).second) << "pair reported twice";
    }
    size_t touching = 0;
    // 61 pieces make 61 × 60 / 2 = 1830 pairs, each in a fresh world.
    for (size_t i = 0; i < pieces.size(); ++i)
        for (size_t j = i + 1; j < pieces.size(); ++j) {
            World two;
            add(two, pieces[i], 1);
            add(two, pieces[j], 2);
            two.Step(0.02f);
            const bool meet = !two.TakeEvents().empty();
            touching += meet;
            // User ids start at 1, hence the + 1, and i < j keeps the key in the stored order. The
            // comparison catches missed pairs as well as invented ones.
            EXPECT_EQ(meet, found.count({i + 1, j + 1}) == 1) << i << " and " << j;
        }
    // Without a minimum, the test would also pass if nothing touched at all.
    EXPECT_GT(touching, 60u);  // the ground meets most pieces, and pieces meet each other
}
