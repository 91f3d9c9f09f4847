// The particle liquid as a fluid (LiquidModel::PRESSURE): a pool comes to rest and sleeps until something
// moving comes near, a collapsed column levels, a tall pour stays in its tank and out of a narrow slit, and
// the velocity a drop reports is what it moved over the step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/physics2d/world2d.h"

using namespace Engine::Phys2D;

namespace {

constexpr float DT = 0.02f;
constexpr float R = 0.09f;  // the game's drops

// The model these tests hold the liquid to; the hard-disc model fails each of them.
constexpr LiquidModel MODEL = LiquidModel::PRESSURE;

BodyId Wall(World& w, b2Vec2 at, b2Vec2 size) {
    BodyDef d;
    d.position = at;
    BodyId b = w.CreateBody(d);
    ShapeDef s;
    s.size = size;
    w.CreateShape(b, s);
    return b;
}

BodyId Drop(World& w, b2Vec2 at) {
    BodyDef d;
    d.type = BodyType::DYNAMIC;
    d.particle = true;
    d.mass = 0.05f;
    d.position = at;
    BodyId b = w.CreateBody(d);
    ShapeDef s;
    s.kind = ShapeKind::CIRCLE;
    s.radius = R;
    s.friction = 0.0f;
    w.CreateShape(b, s);
    return b;
}

// A tank of inner width 2 * half on a floor whose top is y = 0.
void Tank(World& w, float half, float height) {
    Wall(w, {0, -0.25f}, {2 * half + 1, 0.5f});
    Wall(w, {-half - 0.25f, height / 2}, {0.5f, height});
    Wall(w, {half + 0.25f, height / 2}, {0.5f, height});
}

// Rows of drops 0.25 apart (no two touching), each moved by a fixed jitter of up to 0.04.
std::vector<BodyId> Rows(World& w, int count, float left, int perRow, float bottom, float step = 0.25f) {
    std::vector<BodyId> drops;
    for (int i = 0; i < count; ++i) {
        const float jx = 0.04f * std::sin(12.9898f * static_cast<float>(i));
        const float jy = 0.04f * std::sin(78.233f * static_cast<float>(i));
        drops.push_back(Drop(w, {left + 0.25f * static_cast<float>(i % perRow) + jx,
                                 bottom + step * static_cast<float>(i / perRow) + jy}));
    }
    return drops;
}

void Play(World& w, float seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / DT)); ++i) {
        w.Step(DT);
        w.TakeEvents();
    }
}

float RmsSpeed(const World& w, const std::vector<BodyId>& drops) {
    double sum = 0.0;
    for (BodyId d : drops) sum += w.LinearVelocity(d).LengthSquared();
    return static_cast<float>(std::sqrt(sum / static_cast<double>(drops.size())));
}

int Awake(const World& w, const std::vector<BodyId>& drops) {
    return static_cast<int>(
        std::count_if(drops.begin(), drops.end(), [&](BodyId d) { return w.IsAwake(d); }));
}

}  // namespace

// A pool poured from rows comes to rest within seconds of landing and falls asleep; a drop falling onto it,
// a body moving through it and a wall taken from beside it each wake it, and it flows on.
TEST(LiquidPressure, ComesToRestSleepsAndWakesWhenTouched) {
    World w;
    w.SetLiquidModel(MODEL);
    Tank(w, 2.0f, 6.0f);
    const BodyId gate = Wall(w, {0.0f, 1.55f}, {0.2f, 3.0f});  // 0.05 over the floor: no drop passes
    std::vector<BodyId> drops = Rows(w, 160, -1.85f, 7, 0.15f);
    // The highest drop starts 5.7 up and lands within 1.1 s.
    Play(w, 1.5f + 5.0f);
    EXPECT_LT(RmsSpeed(w, drops), 0.005f);
    EXPECT_EQ(Awake(w, drops), 0);
    for (BodyId d : drops) EXPECT_LT(w.Position(d).x, 0.0f);

    // A drop falling onto the pool wakes it.
    drops.push_back(Drop(w, {-1.0f, 5.0f}));
    Play(w, 0.8f);
    EXPECT_GT(Awake(w, drops), 100);
    Play(w, 6.0f);
    EXPECT_EQ(Awake(w, drops), 0);

    // So does a body moving through it.
    BodyDef bd;
    bd.type = BodyType::KINEMATIC;
    bd.position = {-1.0f, 4.0f};
    bd.linearVelocity = {0.0f, -2.0f};
    BodyId paddle = w.CreateBody(bd);
    ShapeDef ps;
    ps.size = {0.3f, 0.3f};
    w.CreateShape(paddle, ps);
    Play(w, 0.2f);
    EXPECT_EQ(Awake(w, drops), 0);  // not there yet
    Play(w, 1.0f);
    EXPECT_GT(Awake(w, drops), 100);
    w.DestroyBody(paddle);
    Play(w, 6.0f);
    EXPECT_EQ(Awake(w, drops), 0);

    // The gate taken away, the pool flows through where it stood.
    w.DestroyBody(gate);
    Play(w, 2.0f);
    const int through = static_cast<int>(
        std::count_if(drops.begin(), drops.end(), [&](BodyId d) { return w.Position(d).x > 0.2f; }));
    EXPECT_GT(through, 60);
}

// A column of drops let go in a wide tank levels to within two drop widths in five seconds.
TEST(LiquidPressure, CollapsedColumnLevels) {
    World w;
    w.SetLiquidModel(MODEL);
    const float half = 4.0f;
    Tank(w, half, 14.0f);
    const BodyId holder = Wall(w, {-half + 1.5f + 0.25f, 7.0f}, {0.5f, 14.0f});
    std::vector<BodyId> drops = Rows(w, 360, -half + 0.15f, 6, 0.15f, 0.2f);
    Play(w, 2.0f);
    w.DestroyBody(holder);
    Play(w, 5.0f);
    // The surface: the top of the highest drop in each half-unit strip across the tank.
    std::vector<float> top(16, 0.0f);
    for (BodyId d : drops) {
        const b2Vec2 p = w.Position(d);
        const int k = static_cast<int>(std::floor((p.x + half) / 0.5f));
        ASSERT_TRUE(k >= 0 && k < 16);
        top[static_cast<size_t>(k)] = std::max(top[static_cast<size_t>(k)], p.y + R);
    }
    const auto [low, high] = std::minmax_element(top.begin(), top.end());
    EXPECT_LT(*high - *low, 4 * R);
}

// A block of drops falling from up to 17 units lands in its tank without a drop thrown back over the walls;
// the same block onto a floor with a slit narrower than a drop keeps every drop above it.
TEST(LiquidPressure, TallPourStaysInItsTankAndOutOfANarrowSlit) {
    for (bool slit : {false, true}) {
        SCOPED_TRACE(slit);
        World w;
        w.SetLiquidModel(MODEL);
        const float half = 3.0f, walls = 6.0f;
        if (slit) {
            Wall(w, {-(half + 0.5f + 0.05f) / 2, -0.25f}, {half + 0.5f - 0.05f, 0.5f});
            Wall(w, {(half + 0.5f + 0.05f) / 2, -0.25f}, {half + 0.5f - 0.05f, 0.5f});
            Wall(w, {-half - 0.25f, walls / 2}, {0.5f, walls});
            Wall(w, {half + 0.25f, walls / 2}, {0.5f, walls});
        } else {
            Tank(w, half, walls);
        }
        std::vector<BodyId> drops = Rows(w, 800, -2.6f, 22, 8.0f);
        float highest = 0.0f;
        for (int step = 0; step < 300; ++step) {
            w.Step(DT);
            w.TakeEvents();
            if (step < 150) continue;  // all have landed by now
            for (BodyId d : drops) highest = std::max(highest, w.Position(d).y);
        }
        EXPECT_LT(highest, walls);
        for (BodyId d : drops) {
            const b2Vec2 p = w.Position(d);
            EXPECT_LT(std::fabs(p.x), half);
            EXPECT_GT(p.y, 0.0f);
        }
    }
}

// Every drop's reported velocity is what it moved over the step, through a pour, its splash and its rest.
TEST(LiquidPressure, ReportedVelocityIsTheMoveOverTheStep) {
    World w;
    w.SetLiquidModel(MODEL);
    Tank(w, 1.5f, 4.0f);
    std::vector<BodyId> drops = Rows(w, 200, -1.3f, 11, 2.0f);
    std::vector<b2Vec2> before(drops.size());
    float worst = 0.0f;
    for (int step = 0; step < 200; ++step) {
        for (size_t i = 0; i < drops.size(); ++i) before[i] = w.Position(drops[i]);
        w.Step(DT);
        w.TakeEvents();
        for (size_t i = 0; i < drops.size(); ++i) {
            const b2Vec2 moved = w.Position(drops[i]) - before[i];
            worst = std::max(worst, (DT * w.LinearVelocity(drops[i]) - moved).Length());
        }
    }
    EXPECT_LT(worst, 1.0e-5f);
}
