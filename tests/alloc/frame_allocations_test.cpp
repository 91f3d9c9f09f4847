// Heap allocations in the frame loop: this binary replaces the global allocator with one that counts, so
// that what must allocate nothing once warm (the rasterizer threads' batches, the drawing of a frame's
// bands) is checked, and what still allocates in a whole level frame is measured where it shows.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/physics2d/world2d.h"
#include "platform/render/image.h"
#include "platform/render/metaball.h"
#include "platform/render/painter.h"
#include "platform/render/raster_threads.h"

// The replaced operators below pair malloc with free; GCC, seeing a library's `new` inlined next to our
// `delete`, takes them for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {
std::atomic<long> allocations{0};
int* volatile sink = nullptr;  // keeps the counter's own probes from being optimised away
}  // namespace

void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t al = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return operator new(n, a);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

using namespace Engine;

namespace {

// Allocations made while `f` runs, on any thread.
template <typename F>
long AllocationsOf(F&& f) {
    const long before = allocations.load();
    f();
    return allocations.load() - before;
}

}  // namespace

// The counter itself must see what it is meant to count, or every zero below would mean nothing.
TEST(FrameAllocations, TheCounterSeesAllocationsOnEveryThread) {
    EXPECT_GE(AllocationsOf([] {
                  std::vector<int> v(100);
                  sink = v.data();
              }),
              1);
    Gfx::RasterThreads::Set(4);
    EXPECT_GE(AllocationsOf([] {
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
        const long n = AllocationsOf([&] {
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
    EXPECT_EQ(AllocationsOf([&] {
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
    const long during = AllocationsOf([&] {
        for (int i = 0; i < 100; ++i) w.Step(0.02f);
    });
    EXPECT_EQ(during, 0);
}
