// Steady frames allocate nothing: this binary replaces the global allocator with one that counts, plays
// levels headless and counts the heap allocations of frames once a level has settled in.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "app/level_host.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_fixture.h"
#include "platform/render/backend.h"
#include "platform/render/image.h"
#include "platform/render/raster_threads.h"
#include "platform/render/render_system.h"

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, std::align_val_t a) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t al = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

using namespace Engine;

class FrameAllocationsTest : public EngineTest {};

TEST_F(FrameAllocationsTest, Explore) {
    for (const char* level : {"PullThePin_5", "PullThePin_12", "WaterPipe_9", "TileMove_10", "PipeTurn_10"}) {
        RestartRuntime();
        RenderSystem render(Gfx::CreateNullBackend());
        ASSERT_NE(SceneManager::LoadScene("Boot"), nullptr);
        Quartet::LevelHost host;
        std::string error;
        ASSERT_TRUE(host.Begin(level, &error)) << error;
        Gfx::Image frame(540, 960);
        Gfx::RasterThreads::Set(4);
        for (int i = 0; i < 60; ++i) {
            runtime->StepFrames(1);
            render.DrawFrame(frame);
        }
        long step = 0, draw = 0;
        for (int i = 0; i < 60; ++i) {
            long a = allocations.load();
            runtime->StepFrames(1);
            long b = allocations.load();
            render.DrawFrame(frame);
            long c = allocations.load();
            step += b - a;
            draw += c - b;
        }
        std::printf("%s: step %ld draw %ld per 60 frames\n", level, step, draw);
    }
}
