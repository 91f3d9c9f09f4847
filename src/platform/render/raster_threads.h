#pragma once
// The rasterizer's worker threads. A deferred painter draws its frame in horizontal bands, many more bands
// than threads, which the threads take one at a time as they finish the last; every pixel's value depends
// only on what is drawn over it, never on the band it falls in, so the picture is the same whatever the
// thread count or whichever thread draws a band.

#include <type_traits>
#include <utility>

namespace Engine::Gfx::RasterThreads {

// Threads drawing a frame, the caller's included; 1 draws on the calling thread alone. The default is the
// machine's cores, at most 4. Values below 1 read as 1, above 16 as 16.
void Set(int threads);
int Count();

// A job borrowed for the length of one Run: it is called in place, never copied or stored, so handing a
// lambda over costs no allocation whatever it captures.
class Job {
public:
    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Job>>>
    Job(F&& f)  // NOLINT(google-explicit-constructor): a lambda passes as a job
        : target_(const_cast<void*>(static_cast<const void*>(&f))), call_([](void* t, int job, int slot) {
              (*static_cast<std::remove_reference_t<F>*>(t))(job, slot);
          }) {}
    void operator()(int job, int slot) const { call_(target_, job, slot); }

private:
    void* target_;
    void (*call_)(void*, int, int);
};

// Runs job(0, slot) … job(jobs - 1, slot) on the workers and the calling thread and returns when all are
// done. `slot` names the thread running the job, 0 … Count() - 1 (the caller is 0), so a job may use that
// thread's own scratch; no two jobs of one slot run at once. Jobs are taken through one atomic counter and
// waits are on atomics: no lock is taken while a batch runs. Jobs must not call Run themselves.
void Run(int jobs, Job job);

// Says that a batch follows shortly (a frame is being recorded): sleeping workers wake now and wait awake
// for about a millisecond, so the batch does not wait for them to be scheduled.
void Prepare();

}  // namespace Engine::Gfx::RasterThreads
