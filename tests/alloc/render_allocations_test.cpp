// A steady frame's drawing allocates nothing: the painter's record of a frame (its commands, paths, vertices,
// drops), its shapes, its bands on the rasterizer threads, the renderers of real levels and the render
// system's own lists all reuse what they grew to in the frames before.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "alloc/counting_allocator.h"
#include "app/level_host.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_fixture.h"
#include "platform/render/backend.h"
#include "platform/render/image.h"
#include "platform/render/painter.h"
#include "platform/render/raster_threads.h"
#include "platform/render/render_system.h"

using namespace Engine;

namespace {

// One of every kind of drawing the painter records, moving a little from frame to frame as a level does.
void DrawEveryKind(Gfx::Painter& p, const Gfx::Image& texture, int frame) {
    const float t = static_cast<float>(frame % 5);
    p.Clear({0.5f, 0.7f, 0.9f, 1});
    p.FillRect({10, 10, 300, 200}, {1, 0, 0, 0.5f});
    for (int i = 0; i < 40; ++i) {
        Gfx::ShapeDesc shape{i % 4 == 0   ? Gfx::ShapeKind::STAR
                             : i % 4 == 1 ? Gfx::ShapeKind::ROUNDED_RECT
                             : i % 4 == 2 ? Gfx::ShapeKind::RING
                                          : Gfx::ShapeKind::CIRCLE,
                             30, 20};
        const Gfx::Affine at = Gfx::Affine::Translate(30.0f + 12 * i + t, 300 + 7.0f * (i % 9)) *
                               Gfx::Affine::Rotate(0.1f * i) * Gfx::Affine::Scale(1.5f, 1.5f);
        if (i % 5 == 0)
            p.StrokeShape(shape, at, 3, {0.2f, 0.2f, 0.2f, 1});
        else
            p.FillShape(shape, at, {0.1f * (i % 10), 0.5f, 0.3f, 0.9f});
    }
    p.FillDisc({200 + t, 500}, 40, {1, 1, 1, 0.7f});
    // The caller's own arrays are reused too, so that only the painter's allocations are counted.
    static std::vector<Gfx::PointF> rope;
    static std::vector<float> widths;
    static std::vector<Gfx::ColorF> colours;
    rope.clear();
    widths.clear();
    colours.clear();
    for (int i = 0; i < 24; ++i) {
        rope.push_back({40 + 18.0f * i, 650 + 20 * std::sin(0.4f * i + t)});
        widths.push_back(2 + 0.5f * i);
        colours.push_back({1, 0.5f, 0.2f, 1 - i / 30.0f});
    }
    p.StrokePolyline(rope, 6, false, Gfx::LineCap::ROUND, {0.4f, 0.3f, 0.2f, 1});
    p.StrokeVarying(rope, widths, colours);
    const Gfx::Vertex quad[4] = {{30, 700 + t, 0, 0, {1, 1, 1, 1}},
                                 {290, 700, 2, 0, {1, 0.5f, 0.5f, 1}},
                                 {280, 850, 2, 2, {0.5f, 1, 0.5f, 0.7f}},
                                 {40, 840, 0, 2, {0.5f, 0.5f, 1, 1}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    Gfx::Dissolve dissolve;
    dissolve.amount = 0.3f;
    Gfx::TriangleStyle style;
    style.texture = &texture;
    style.dissolve = &dissolve;
    p.DrawTriangles(quad, idx, style);
    p.DrawImage(texture, Gfx::Affine::Translate(320 + t, 720) * Gfx::Affine::Scale(2.5f, 2.5f),
                {1, 1, 1, 0.8f});
    static std::vector<Gfx::MetaballDrop> drops;
    drops.clear();
    for (int i = 0; i < 150; ++i)
        drops.push_back({100.0f + (i % 15) * 11.0f + t, 860.0f + (i / 15) * 9.0f, 7});
    p.DrawMetaballs(drops, {{0.2f, 0.5f, 1, 1}, 2, {1, 1, 1, 0.3f}});
    p.EnableDepth(true);
    p.SetDepthTest(0.5f);
    p.FillRect({0, 900, 540, 960}, {0, 0, 0, 0.3f});
    p.ClearDepthTest();
    p.EnableDepth(false);
}

}  // namespace

// The painter's record and its bands: after a few frames every store has grown to what a frame needs, so
// further frames, on one rasterizer thread or on four, allocate nothing.
TEST(RenderAllocations, DeferredFramesOfEveryKindOfDrawingAllocateNothingOnceWarm) {
    Gfx::Image texture(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) texture.Set(x, y, ((x ^ y) & 8) ? 0xFF2060C0u : 0xFFFFFFFFu);
    for (int threads : {1, 4}) {
        Gfx::RasterThreads::Set(threads);
        Gfx::Image frame(540, 960);
        Gfx::Painter painter(frame);
        auto draw = [&](int f) {
            painter.Defer();
            DrawEveryKind(painter, texture, f);
            painter.Flush();
        };
        for (int f = 0; f < 5; ++f) draw(f);
        EXPECT_EQ(AllocCount::Of([&] {
                      for (int f = 5; f < 25; ++f) draw(f);
                  }),
                  0)
            << threads << " threads";
    }
    Gfx::RasterThreads::Set(1);
}

class RenderAllocationsTest : public EngineTest {};

// Whole frames of the heaviest levels of each kind (sprites and shapes, ropes and trails, particles, 3D
// meshes, liquids, the UI canvas) drawn by the render system, recorded and drawn in bands on four threads,
// frame after frame while the level plays its solution: once the first second has been drawn, a frame in
// which the scene tree did not change allocates nothing. (A frame that makes, destroys or enables objects
// may: the lists of what draws are found again and can grow.)
TEST_F(RenderAllocationsTest, HeavyLevelFramesRecordAndDrawWithoutAllocating) {
    const char* levels[] = {"PullThePin_15", "WaterPipe_17", "TileMove_10", "PipeTurn_20"};
    Gfx::RasterThreads::Set(4);
    for (const char* level : levels) {
        SCOPED_TRACE(level);
        RestartRuntime();
        RenderSystem render(Gfx::CreateNullBackend());
        ASSERT_NE(SceneManager::LoadScene("Boot"), nullptr);
        Quartet::LevelHost host;
        std::string error;
        ASSERT_TRUE(host.Begin(level, &error)) << error;
        ASSERT_TRUE(
            host.PlayScript(Application::assetsPath() + "/Levels/" + level + ".solution.json", &error))
            << error;
        Gfx::Image frame(540, 960);
        long counted = 0;
        int frames = 0;
        for (int f = 0; f < 90 && !host.HasEnded(); ++f) {
            const uint64_t tree = SceneTreeVersion();
            runtime->Step();
            if (f < 50 || SceneTreeVersion() != tree) {
                render.DrawFrame(frame);
                continue;
            }
            counted += AllocCount::Of([&] { render.DrawFrame(frame); });
            ++frames;
        }
        EXPECT_GT(frames, 20);
        EXPECT_GT(render.lastStats().renderers, 10);
        EXPECT_EQ(counted, 0) << "over " << frames << " frames";
        runtime->DestroyAll();
    }
    Gfx::RasterThreads::Set(1);
}
