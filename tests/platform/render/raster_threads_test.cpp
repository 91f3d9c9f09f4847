// The rasterizer's thread pool: every job of a batch runs exactly once, on a slot of its own, whatever the
// thread count and however batches, thread-count changes and job counts follow each other.
#include "platform/render/raster_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

using namespace Engine::Gfx;

TEST(RasterThreads, EveryJobRunsOnceOnAFreeSlotAcrossBatchesAndResizes) {
    struct Case {
        int threads, jobs;
    };
    // Fewer jobs than threads, exactly as many, many more; thread counts going up and down between batches;
    // some batches after the empty one that wakes the workers ahead of a frame.
    const Case cases[] = {{4, 1}, {4, 3}, {4, 4}, {4, 200}, {2, 57}, {1, 9}, {8, 300}, {3, 2}, {4, 64}};
    for (int round = 0; round < 40; ++round) {
        for (const Case& c : cases) {
            RasterThreads::Set(c.threads);
            if (round % 3 == 0) RasterThreads::Prepare();
            std::vector<std::atomic<int>> ran(static_cast<size_t>(c.jobs));
            std::vector<std::atomic<int>> busy(static_cast<size_t>(c.threads));
            std::atomic<int> badSlot{0}, overlap{0};
            RasterThreads::Run(c.jobs, [&](int job, int slot) {
                if (slot < 0 || slot >= c.threads) {
                    ++badSlot;
                    return;
                }
                if (busy[static_cast<size_t>(slot)].fetch_add(1) != 0) ++overlap;
                ++ran[static_cast<size_t>(job)];
                volatile int spin = 0;
                for (int i = 0; i < (job % 7) * 200; ++i) spin = spin + i;
                busy[static_cast<size_t>(slot)].fetch_sub(1);
            });
            ASSERT_EQ(badSlot.load(), 0) << c.threads << " threads";
            ASSERT_EQ(overlap.load(), 0) << c.threads << " threads";
            for (int k = 0; k < c.jobs; ++k)
                ASSERT_EQ(ran[static_cast<size_t>(k)].load(), 1) << "job " << k << " of " << c.jobs;
        }
    }
    RasterThreads::Set(1);
}

}  // namespace
