#pragma once
// The rasterizer's worker threads. A deferred painter draws its frame in horizontal bands, one band per
// thread; every pixel's value depends only on what is drawn over it, never on the band it falls in, so the
// picture is the same whatever the thread count.

#include <functional>

namespace Engine::Gfx::RasterThreads {

// Threads drawing a frame, the caller's included; 1 draws on the calling thread alone. The default is the
// machine's cores, at most 4. Values below 1 read as 1, above 16 as 16.
void Set(int threads);
int Count();

// Runs job(0) … job(jobs - 1) on the workers and the calling thread and returns when all are done. Jobs
// must not call Run themselves.
void Run(int jobs, const std::function<void(int)>& job);

}  // namespace Engine::Gfx::RasterThreads
