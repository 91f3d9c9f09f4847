// Rasterizer and metaball costs at the game's portrait frame size.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/render/metaball.h"
#include "platform/render/painter.h"

namespace {

using namespace Engine::Gfx;

// Times three drawing loads at one frame size: the liquid pass alone, a hand-built busy picture,
// and a scene loaded from JSON and drawn by the render system. The first two take their drops from
// a seeded generator; the third gets its objects from a string built in code. Each benchmark makes
// its inputs before the timed loop, and the loop only draws and then hands the pixels to
// DoNotOptimize, so that the work is not optimised away. The scene benchmark must also start its
// particles and step the engine before it draws.
constexpr int W = 540, H = 960;

// With the same standard library a seed gives the same drops on every run, which keeps timings
// comparable. The first three quarters (integer division, so 150 of 200) land in a box of x 120 to
// 420 and y 700 to 820; the rest land in a strip 30 wide between y 300 and 700, where the box
// begins.
std::vector<MetaballDrop> DropsInABox(int count, uint32_t seed) {
    // A settled puddle and a falling stream, like a liquid level after a pin is pulled.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(0, 1);
    std::vector<MetaballDrop> drops;
    for (int i = 0; i < count; ++i) {
        bool pool = i < count * 3 / 4;
        // x takes its random number before y; swapping the two would change the positions a seed
        // gives.
        float x = pool ? 120 + u(rng) * 300 : 260 + u(rng) * 30;
        float y = pool ? 700 + u(rng) * 120 : 300 + u(rng) * 400;
        drops.push_back({x, y, 9});
    }
    return drops;
}

// The frame is filled once, before the loop, so each pass draws over the result of the one before
// and no clearing is counted in the time.
void BM_MetaballPass200Drops(benchmark::State& state) {
    Image frame(W, H, Premultiply({0.9f, 0.85f, 0.7f, 1}));
    MetaballPass pass;
    auto drops = DropsInABox(200, 7);
    MetaballStyle style{{0.2f, 0.5f, 1.0f, 1.0f}, 2, {1, 1, 1, 0.3f}};
    for (auto _ : state) {
        pass.Draw(frame, drops, style);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_MetaballPass200Drops)->Unit(benchmark::kMicrosecond);

// A busy level picture drawn with the rasterizer alone: background, walls, pins, characters made of
// shapes, a rope, a trail, an image-like label, particles and two liquids.
void BM_BusyFrameRasterOnly(benchmark::State& state) {
    Image frame(W, H);
    // The painter and the liquid pass write to the same frame, so the order of calls in the loop
    // decides what covers what.
    Painter p(frame);
    MetaballPass pass;
    auto water = DropsInABox(120, 1);
    auto lava = DropsInABox(80, 2);
    // Moved 40 along x, the lava pool spans 160 to 460 and overlaps the water pool between 160 and
    // 420.
    for (auto& d : lava) d.x += 40;
    Image label(200, 40, Premultiply({1, 1, 1, 0.8f}));
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(0, 1);
    std::vector<PointF> particles;
    for (int i = 0; i < 300; ++i) particles.push_back({u(rng) * W, u(rng) * H});
    std::vector<PointF> rope, trail;
    for (int i = 0; i < 24; ++i) rope.push_back({100 + i * 8.0f, 200 + 20 * std::sin(i * 0.4f)});
    std::vector<float> trailW;
    std::vector<ColorF> trailC;
    // Point, width and colour are added together, so the three lists keep one entry per point.
    // Over the 40 points the width falls from 10 to 0.25 and the alpha from 1 to 0.025, without
    // reaching zero.
    for (int i = 0; i < 40; ++i) {
        trail.push_back({60 + i * 10.0f, 500 + 30 * std::cos(i * 0.3f)});
        trailW.push_back(10.0f * (1 - i / 40.0f));
        trailC.push_back({1, 1, 1, 1 - i / 40.0f});
    }
    for (auto _ : state) {
        // Clearing first makes each iteration draw the same picture; the translucent shapes would
        // otherwise build up from frame to frame.
        p.Clear({0.55f, 0.8f, 0.95f, 1});
        p.FillShape({ShapeKind::RECT, W, 300}, Affine::Translate(W / 2.0f, H - 150.0f),
                    {0.45f, 0.3f, 0.2f, 1});
        // Even walls are at x 120 and odd ones at x 420, each 60 further along y and turned 0.1
        // more than the last. Wall 3 is at (420, 330) with a turn of 0.3. Fill and outline share
        // one transform, so the border stays on the body.
        for (int i = 0; i < 12; ++i) {
            ShapeDesc wall{ShapeKind::ROUNDED_RECT, 220, 36};
            wall.cornerRadius = 10;
            p.FillShape(wall,
                        Affine::Translate(120.0f + (i % 2) * 300, 150.0f + i * 60) * Affine::Rotate(0.1f * i),
                        {0.5f, 0.5f, 0.55f, 1});
            p.StrokeShape(
                wall, Affine::Translate(120.0f + (i % 2) * 300, 150.0f + i * 60) * Affine::Rotate(0.1f * i),
                3, {0.2f, 0.2f, 0.25f, 1});
        }
        // The circle's centre, x 140, is the left end of a capsule 260 wide centred at 270.
        for (int i = 0; i < 10; ++i) {
            p.FillShape({ShapeKind::CAPSULE, 260, 22}, Affine::Translate(270, 120.0f + i * 80),
                        {0.95f, 0.75f, 0.2f, 1});
            p.FillShape({ShapeKind::CIRCLE, 44, 44}, Affine::Translate(140, 120.0f + i * 80),
                        {0.95f, 0.75f, 0.2f, 1});
        }
        // The eyes lie within the head, so they must be drawn after it to be seen.
        for (int i = 0; i < 6; ++i) {
            float x = 80.0f + i * 75;
            p.FillShape({ShapeKind::CAPSULE, 40, 90}, Affine::Translate(x, 620), {0.3f, 0.4f, 0.9f, 1});
            p.FillShape({ShapeKind::CIRCLE, 46, 46}, Affine::Translate(x, 560), {1.0f, 0.85f, 0.7f, 1});
            p.FillShape({ShapeKind::CIRCLE, 8, 8}, Affine::Translate(x - 8, 556), {0, 0, 0, 1});
            p.FillShape({ShapeKind::CIRCLE, 8, 8}, Affine::Translate(x + 8, 556), {0, 0, 0, 1});
            ShapeDesc star{ShapeKind::STAR, 30, 30};
            p.FillShape(star, Affine::Translate(x, 500), {1, 0.9f, 0.1f, 1});
            p.FillShape({ShapeKind::HEART, 24, 24}, Affine::Translate(x, 470) * Affine::Scale(1, -1),
                        {1, 0.2f, 0.3f, 1});
        }
        p.StrokePolyline(rope, 5, false, LineCap::ROUND, {0.5f, 0.35f, 0.2f, 1});
        p.StrokeVarying(trail, trailW, trailC);
        for (const PointF& q : particles)
            p.FillShape({ShapeKind::CIRCLE, 6, 6}, Affine::Translate(q.x, q.y), {1, 1, 1, 0.6f});
        // Each liquid needs a pass of its own because a style colours all the drops it is given.
        // They are drawn after the painter's shapes and before the labels, so the labels stay on
        // top.
        pass.Draw(frame, water, {{0.2f, 0.5f, 1.0f, 1.0f}});
        pass.Draw(frame, lava, {{1.0f, 0.4f, 0.1f, 1.0f}});
        // The 200 × 40 label is drawn once at its own size and once enlarged to 260 × 52, so both
        // plain and scaled image drawing are measured.
        p.DrawImage(label, Affine::Translate(170, 40));
        p.DrawImage(label, Affine::Translate(170, 90) * Affine::Scale(1.3f, 1.3f));
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_BusyFrameRasterOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

// A full frame through the world render: a sandbox-like scene (ground, walls, boxes, a bar, a rope,
// a trail, a burst of particles, a mesh and a liquid of 200 drops) drawn by the render system at
// 540 × 960 into the offscreen framebuffer.
#include <string>

#include "platform/engine/engine.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"

namespace {

// The fixed objects come first, without a trailing comma, and each object added later starts with
// one. The joined array therefore stays valid JSON whatever the loop counts are.
std::string SandboxLikeScene() {
    // The particle system does not play on awake, and its emission is set as a burst of 60 at time
    // 0 with a rate of 0, so the benchmark has to call Play after loading.
    std::string objs = R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
        "components": [{"type": "Engine.Camera", "fields": {"orthographicSize": 5, "backgroundColor": "#8CC8F0"}}]},
        {"name": "Ground", "position": [0, -4.5, 0], "components": [{"type": "Engine.SpriteRenderer", "fields": {"shape": "RECT", "size": [6, 1], "color": "#6B4A2F"}}]},
        {"name": "WallL", "position": [-2.6, 0, 0], "components": [{"type": "Engine.SpriteRenderer", "fields": {"shape": "ROUNDED_RECT", "size": [0.3, 8], "color": "#7A7F8C"}}]},
        {"name": "WallR", "position": [2.6, 0, 0], "components": [{"type": "Engine.SpriteRenderer", "fields": {"shape": "ROUNDED_RECT", "size": [0.3, 8], "color": "#7A7F8C"}}]},
        {"name": "Bar", "position": [0, 1, 0], "rotation": 8, "components": [{"type": "Engine.SpriteRenderer", "fields": {"shape": "CAPSULE", "size": [3, 0.25], "color": "#F0C030"}}]},
        {"name": "Rope", "components": [{"type": "Engine.LineRenderer", "fields": {"positions": [[-1, 4, 0], [-0.8, 3, 0], [-0.9, 2, 0]], "startWidth": 0.06, "endWidth": 0.06, "startColor": "#806040", "endColor": "#806040", "numCapVertices": 4}}]},
        {"name": "Fx", "position": [1, 2, 0], "components": [{"type": "Engine.ParticleSystem", "fields": {"playOnAwake": false, "looping": true, "duration": 1, "rateOverTime": 0, "bursts": [{"time": 0, "count": 60}], "startLifetime": [2, 2], "startSpeed": [0.5, 2], "shape": "CIRCLE", "particleShape": "STAR"}}]},
        {"name": "Box", "position": [1.5, -3, 0], "components": [{"type": "Engine.MeshFilter", "fields": {"primitive": "CUBE"}}, {"type": "Engine.MeshRenderer"}]})";
    // Crates are half a unit apart from x -2 to 1.5, turned by 0 to 49 in steps of 7. Each has a
    // filled sprite and an outline of the same size with sorting order 1, so eight crates add 16
    // sprite renderers.
    for (int i = 0; i < 8; ++i) {
        objs +=
            R"(, {"name": "Crate", "position": [)" + std::to_string(-2.0 + i * 0.5) +
            R"(, -3.6, 0], "rotation": )" + std::to_string(i * 7) +
            R"(, "components": [{"type": "Engine.SpriteRenderer", "fields": {"shape": "ROUNDED_RECT", "size": [0.45, 0.45], "color": "#B07840"}},
                {"type": "Engine.SpriteRenderer", "fields": {"shape": "RECT", "size": [0.45, 0.45], "outline": 0.04, "color": "#5A3A20", "sortingOrder": 1}}]})";
    }
    for (int i = 0; i < 200; ++i) {
        // The remainder gives the column and the integer quotient the row: drop 25 is column 5 of
        // row 1, at about (-1.1, -3.6). Steps of 0.22 and 0.2 are less than twice the 0.12 radius,
        // so neighbours overlap.
        float x = -2.2f + static_cast<float>(i % 20) * 0.22f, y = -3.8f + static_cast<float>(i / 20) * 0.2f;
        objs +=
            R"(, {"name": "Drop", "position": [)" + std::to_string(x) + ", " + std::to_string(y) +
            R"(, 0], "components": [{"type": "Engine.MetaballLayer", "fields": {"liquid": "Water", "radius": 0.12}}]})";
    }
    return R"({"objects": [)" + objs + "]}";
}

void BM_FullFrameSandboxScene(benchmark::State& state) {
    Engine::Runtime runtime;
    Engine::RenderSystem render(CreateOffscreenBackend(W, H));
    Engine::SceneManager::LoadSceneFromJson("BenchSandbox", SandboxLikeScene());
    for (auto* fx : Engine::FindObjectsOfType<Engine::ParticleSystem>()) fx->Play();
    // Ten frames let the burst develop before timing starts. The loop then draws without stepping,
    // so each iteration renders the same moment.
    runtime.StepFrames(10);
    Image frame(W, H);
    for (auto _ : state) {
        render.DrawFrame(frame);
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["renderers"] = render.lastStats().renderers;
    state.counters["drops"] = render.lastStats().drops;
}
BENCHMARK(BM_FullFrameSandboxScene)->Unit(benchmark::kMicrosecond);

}  // namespace
