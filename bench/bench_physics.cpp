// Physics step cost: 200 liquid drops poured into a box, stepped at the game's fixed step. Reports the mean
// and the 99th percentile of single steps. The drops are the world's particle liquid, as the game's are;
// the tank at larger counts is also measured with the drops as Box2D bodies, and in bare Box2D.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <box2d/box2d.h>

#include "platform/physics2d/world2d.h"

namespace {

using namespace Engine::Phys2D;

void BuildTank(World& w, int drops, bool particles = false) {
    BodyDef ground;
    BodyId tank = w.CreateBody(ground);
    auto wall = [&](b2Vec2 at, b2Vec2 size) {
        ShapeDef s;
        s.offset = at;
        s.size = size;
        w.CreateShape(tank, s);
    };
    // Walls tall enough to hold every drop: they start in rows of 20, 0.25 apart.
    const float height = std::max(8.0f, 1.5f + 0.25f * static_cast<float>(drops / 20));
    wall({0, -0.25f}, {6, 0.5f});
    wall({-3.25f, height / 2}, {0.5f, height});
    wall({3.25f, height / 2}, {0.5f, height});
    // A trigger at the bottom, as a level's dead zone or goal would have.
    ShapeDef zone;
    zone.offset = {0, 0.5f};
    zone.size = {6, 1};
    zone.isSensor = true;
    zone.layer = 4;
    w.CreateShape(tank, zone);
    for (int i = 0; i < drops; ++i) {
        BodyDef d;
        d.type = BodyType::DYNAMIC;
        d.position = {-2.5f + 0.25f * static_cast<float>(i % 20), 1.0f + 0.25f * static_cast<float>(i / 20)};
        d.fixedRotation = true;
        d.mass = 0.1f;
        d.particle = particles;
        BodyId b = w.CreateBody(d);
        ShapeDef s;
        s.kind = ShapeKind::CIRCLE;
        s.radius = 0.1f;
        s.friction = 0.0f;
        s.layer = 7;
        w.CreateShape(b, s);
    }
}

void BM_Physics2DStep200Drops(benchmark::State& state) {
    auto w = std::make_unique<World>();
    BuildTank(*w, 200, true);
    // Let the pour start so that drops collide as they do in play.
    for (int i = 0; i < 25; ++i) w->Step(0.02f);
    std::vector<double> samples;
    samples.reserve(1 << 16);
    int steps = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        w->Step(0.02f);
        auto events = w->TakeEvents();
        benchmark::DoNotOptimize(events.data());
        auto t1 = std::chrono::steady_clock::now();
        samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        // Keep it pouring: every 250 steps the tank is filled again from the top.
        if (++steps % 250 == 0) {
            state.PauseTiming();
            w = std::make_unique<World>();
            BuildTank(*w, 200, true);
            state.ResumeTiming();
        }
    }
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) {
        state.counters["p99_us"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
        state.counters["p50_us"] = samples[samples.size() / 2];
    }
}
BENCHMARK(BM_Physics2DStep200Drops)->Unit(benchmark::kMicrosecond)->Iterations(5000);

// The tank at larger counts, from the pour to the settled pool (the first 250 steps, 5 s of play), repeated:
// the figure liquids at scale are held to. The first argument is the number of drops, the second whether
// they are the world's particle liquid (as the game's liquids are) or Box2D bodies.
void BM_Physics2DTankStep(benchmark::State& state) {
    const int drops = static_cast<int>(state.range(0));
    const bool particles = state.range(1) != 0;
    std::vector<double> samples;
    std::unique_ptr<World> w;
    int steps = 0;
    for (auto _ : state) {
        if (steps++ % 250 == 0) {
            state.PauseTiming();
            w = std::make_unique<World>();
            BuildTank(*w, drops, particles);
            state.ResumeTiming();
        }
        auto t0 = std::chrono::steady_clock::now();
        w->Step(0.02f);
        auto events = w->TakeEvents();
        benchmark::DoNotOptimize(events.data());
        samples.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) {
        state.counters["p99_ms"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
        state.counters["p50_ms"] = samples[samples.size() / 2];
    }
}
BENCHMARK(BM_Physics2DTankStep)
    ->ArgNames({"drops", "particles"})
    ->ArgsProduct({{200, 800, 1600}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(500);

}  // namespace

namespace {

// The same tank in bare Box2D, with the drops as Box2D bodies: what the particle liquid is measured against.
void BM_Box2DAloneStep200Drops(benchmark::State& state) {
    auto build = [] {
        auto w = std::make_unique<b2World>(b2Vec2(0, -9.81f));
        b2BodyDef gd;
        b2Body* tank = w->CreateBody(&gd);
        auto wall = [&](b2Vec2 at, b2Vec2 half) {
            b2PolygonShape p;
            p.SetAsBox(half.x, half.y, at, 0);
            tank->CreateFixture(&p, 0);
        };
        wall({0, -0.25f}, {3, 0.25f});
        wall({-3.25f, 4}, {0.25f, 4});
        wall({3.25f, 4}, {0.25f, 4});
        b2PolygonShape zone;
        zone.SetAsBox(3, 0.5f, {0, 0.5f}, 0);
        b2FixtureDef zd;
        zd.shape = &zone;
        zd.isSensor = true;
        tank->CreateFixture(&zd);
        for (int i = 0; i < 200; ++i) {
            b2BodyDef d;
            d.type = b2_dynamicBody;
            d.position = {-2.5f + 0.25f * static_cast<float>(i % 20),
                          1.0f + 0.25f * static_cast<float>(i / 20)};
            d.fixedRotation = true;
            b2Body* b = w->CreateBody(&d);
            b2CircleShape c;
            c.m_radius = 0.1f;
            b2FixtureDef fd;
            fd.shape = &c;
            fd.density = 1;
            fd.friction = 0;
            b->CreateFixture(&fd);
        }
        return w;
    };
    auto w = build();
    for (int i = 0; i < 25; ++i) w->Step(0.02f, 8, 3);
    std::vector<double> samples;
    int steps = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        w->Step(0.02f, 8, 3);
        auto t1 = std::chrono::steady_clock::now();
        samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        if (++steps % 250 == 0) {
            state.PauseTiming();
            w = build();
            state.ResumeTiming();
        }
    }
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) {
        state.counters["p99_us"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
        state.counters["p50_us"] = samples[samples.size() / 2];
    }
}
BENCHMARK(BM_Box2DAloneStep200Drops)->Unit(benchmark::kMicrosecond)->Iterations(5000);

}  // namespace
