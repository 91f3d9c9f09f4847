// Heap allocations in the rasterizer, counted by the binary's replaced global allocator
// (counting_allocator.cpp): what must allocate nothing once warm (the rasterizer threads' batches, the
// drawing of a frame's bands) is checked.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <vector>

#include "alloc/counting_allocator.h"
#include "platform/engine/engine.h"
#include "platform/physics2d/world2d.h"
#include "platform/render/image.h"
#include "platform/render/metaball.h"
#include "platform/render/painter.h"
#include "platform/render/raster_threads.h"

namespace {
int* volatile sink = nullptr;  // keeps the counter's own probes from being optimised away
}  // namespace

using namespace Engine;

// The counter itself must see what it is meant to count, or every zero below would mean nothing.
TEST(FrameAllocations, TheCounterSeesAllocationsOnEveryThread) {
    EXPECT_GE(AllocCount::Of([] {
                  std::vector<int> v(100);
                  sink = v.data();
              }),
              1);
    Gfx::RasterThreads::Set(4);
    EXPECT_GE(AllocCount::Of([] {
                  Gfx::RasterThreads::Run(8, [](int, int) {
                      std::vector<int> v(100);
                      sink = v.data();
                  });
              }),
              8);
    Gfx::RasterThreads::Set(1);
}

// Warm batches on the rasterizer threads allocate nothing: waking the workers, handing out jobs and
// waiting for the last take only atomics (and, for a sleeping thread, a condition variable).
TEST(FrameAllocations, RasterThreadBatchesAllocateNothingOnceWarm) {
    for (int threads : {2, 4}) {
        Gfx::RasterThreads::Set(threads);
        std::atomic<int> sum{0};
        const std::function<void(int, int)> job = [&](int k, int) { sum += k; };
        Gfx::RasterThreads::Run(48, job);  // the first batch starts the threads
        const long n = AllocCount::Of([&] {
            for (int frame = 0; frame < 200; ++frame) Gfx::RasterThreads::Run(48, job);
        });
        EXPECT_EQ(n, 0) << threads << " threads";
        EXPECT_EQ(sum.load(), 201 * 47 * 48 / 2);
    }
    Gfx::RasterThreads::Set(1);
}

// Drawing without deferral, the painter's discs, rectangles and liquids reuse their scratch: a steady
// frame of them allocates nothing.
TEST(FrameAllocations, DiscsRectanglesAndLiquidsDrawWithoutAllocatingOnceWarm) {
    Gfx::Image frame(540, 960);
    Gfx::Painter painter(frame);
    std::vector<Gfx::MetaballDrop> drops;
    for (int i = 0; i < 200; ++i) drops.push_back({100.0f + (i % 20) * 12.0f, 500.0f + (i / 20) * 12.0f, 8});
    auto draw = [&] {
        painter.Clear({0.5f, 0.7f, 0.9f, 1});
        painter.FillRect({10, 10, 300, 200}, {1, 0, 0, 0.5f});
        for (int i = 0; i < 50; ++i) painter.FillDisc({20.0f + i * 10, 300}, 6, {1, 1, 1, 0.7f});
        painter.DrawMetaballs(drops, {{0.2f, 0.5f, 1, 1}, 2, {1, 1, 1, 0.3f}});
    };
    draw();
    EXPECT_EQ(AllocCount::Of([&] {
                  for (int i = 0; i < 10; ++i) draw();
              }),
              0);
}

// A step of the particle liquid as a fluid keeps its buffers in the world: once warm, a step of a sheet of
// drops that still moves, each within the others' pressure but touching none (so that no contact begins or
// ends and the contact bookkeeping stays out of it), allocates nothing.
TEST(FrameAllocations, LiquidPressureStepAllocatesNothingOnceWarm) {
    using namespace Engine::Phys2D;
    World w(b2Vec2(0.0f, 0.0f));
    w.SetLiquidModel(LiquidModel::PRESSURE);
    for (int i = 0; i < 400; ++i) {
        BodyDef d;
        d.type = BodyType::DYNAMIC;
        d.particle = true;
        d.mass = 0.05f;
        d.position = {0.25f * static_cast<float>(i % 20), 0.25f * static_cast<float>(i / 20)};
        d.linearVelocity = {0.3f, 0.0f};
        BodyId b = w.CreateBody(d);
        ShapeDef s;
        s.kind = ShapeKind::CIRCLE;
        s.radius = 0.09f;
        w.CreateShape(b, s);
    }
    w.TakeEvents();
    for (int i = 0; i < 50; ++i) w.Step(0.02f);
    const long during = AllocCount::Of([&] {
        for (int i = 0; i < 100; ++i) w.Step(0.02f);
    });
    EXPECT_EQ(during, 0);
}
