#include "platform/render/raster_threads.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUARTET_SPIN_PAUSE() _mm_pause()
#else
#define QUARTET_SPIN_PAUSE() ((void)0)
#endif

namespace Engine::Gfx::RasterThreads {

namespace {

constexpr int MAX_THREADS = 16;
// A batch holds at most this many jobs: the ticket packs the job count and the next job into 16 bits each.
constexpr int MAX_JOBS = 0xFFFF;
// How long a thread spins on an atomic before it sleeps on it: enough to catch the next flush of the same
// frame without a trip through the scheduler, short enough to give the core back soon on a machine that has
// other work. Bounded by the clock, since a pause instruction costs from a few to over a hundred cycles.
constexpr auto SPIN_TIME = std::chrono::microseconds(100);
// How long workers woken by Prepare wait awake for the batch: a frame's recording, which allocates and
// draws nothing, takes well under this.
constexpr auto PREPARE_TIME = std::chrono::microseconds(1000);

int DefaultCount() {
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

// A counter one thread changes and others wait on: a short spin on the atomic, then a sleep on a condition
// variable. The lock is taken only by a thread about to sleep and by a change that finds sleepers, so a
// batch that runs while every thread is awake takes none.
class Signal {
public:
    uint32_t load() const { return value_.load(std::memory_order_acquire); }

    void Store(uint32_t v) {
        value_.store(v, std::memory_order_seq_cst);
        WakeSleepers();
    }
    // Returns the value before the subtraction.
    uint32_t Subtract(uint32_t n) {
        const uint32_t before = value_.fetch_sub(n, std::memory_order_seq_cst);
        WakeSleepers();
        return before;
    }

    // Waits until the value differs from `old`, awake until `awake` at least; returns the new value.
    uint32_t AwaitChange(uint32_t old, std::chrono::steady_clock::time_point awake = {}) {
        const auto until = std::max(std::chrono::steady_clock::now() + SPIN_TIME, awake);
        for (int i = 1;; ++i) {
            const uint32_t now = load();
            if (now != old) return now;
            QUARTET_SPIN_PAUSE();
            if (i % 32 == 0 && std::chrono::steady_clock::now() >= until) break;
        }
        std::unique_lock lock(mutex_);
        sleepers_.fetch_add(1, std::memory_order_seq_cst);
        // Either this sees the new value, or the changer sees a sleeper and wakes it under the lock.
        uint32_t now;
        while ((now = value_.load(std::memory_order_seq_cst)) == old) wake_.wait(lock);
        sleepers_.fetch_sub(1, std::memory_order_relaxed);
        return now;
    }

private:
    void WakeSleepers() {
        if (sleepers_.load(std::memory_order_seq_cst) == 0) return;
        { std::lock_guard lock(mutex_); }
        wake_.notify_all();
    }

    std::atomic<uint32_t> value_{0};
    std::atomic<int> sleepers_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
};

// Workers wait on the batch generation between batches. A batch's ticket holds its generation (high 32
// bits), its job count and its next job (16 bits each); a thread takes a job by advancing the ticket while
// it still names the generation the thread woke for, so a late worker can never take a job of a newer
// batch with an older one's count.
class Pool {
public:
    // Joins the workers, since destroying a std::thread that is still joinable ends the program.
    ~Pool() { Resize(0); }

    void Resize(int workers) {
        std::lock_guard lock(resize_);  // only when the thread count changes, never during a batch
        if (static_cast<int>(threads_.size()) == workers) return;
        quit_.store(true);
        generation_.Store(generation_.load() + 1);
        for (auto& t : threads_) t.join();
        threads_.clear();
        quit_.store(false);
        // A worker starts from the generation as it is now, not as it is when the thread first runs: a batch
        // or a quit published before then must not be mistaken for the state it waits to see change.
        const uint32_t now = generation_.load();
        for (int i = 0; i < workers; ++i)
            threads_.emplace_back([this, slot = i + 1, now] { Work(slot, now); });
    }

    void Run(int jobs, const Job& job) {
        assert(jobs > 0 && jobs <= MAX_JOBS);
        job_.store(&job, std::memory_order_relaxed);
        pending_.Store(static_cast<uint32_t>(jobs));
        const uint32_t gen = generation_.load() + 1;
        ticket_.store(uint64_t{gen} << 32 | uint64_t(jobs) << 16, std::memory_order_release);
        generation_.Store(gen);
        Take(gen, 0);
        for (uint32_t left = pending_.load(); left != 0;) left = pending_.AwaitChange(left);
    }

    // An empty batch: it wakes the workers, who find no job and wait awake until the deadline.
    void Prepare() {
        if (threads_.empty()) return;
        const auto until = std::chrono::steady_clock::now() + PREPARE_TIME;
        awakeUntil_.store(until.time_since_epoch().count(), std::memory_order_relaxed);
        const uint32_t gen = generation_.load() + 1;
        ticket_.store(uint64_t{gen} << 32, std::memory_order_release);
        generation_.Store(gen);
    }

private:
    // Runs jobs of batch `gen` until none is left.
    void Take(uint32_t gen, int slot) {
        uint64_t t = ticket_.load(std::memory_order_acquire);
        for (;;) {
            const uint32_t next = t & 0xFFFF, count = (t >> 16) & 0xFFFF;
            if (t >> 32 != gen || next >= count) return;
            if (!ticket_.compare_exchange_weak(t, t + 1, std::memory_order_acq_rel,
                                               std::memory_order_acquire))
                continue;
            // The batch cannot finish while this job is taken, so job_ is still this batch's.
            (*job_.load(std::memory_order_relaxed))(static_cast<int>(next), slot);
            pending_.Subtract(1);
            t = ticket_.load(std::memory_order_acquire);
        }
    }

    void Work(int slot, uint32_t seen) {
        using Clock = std::chrono::steady_clock;
        for (;;) {
            const Clock::time_point awake{Clock::duration(awakeUntil_.load(std::memory_order_relaxed))};
            seen = generation_.AwaitChange(seen, awake);
            if (quit_.load()) return;
            Take(seen, slot);
        }
    }

    std::mutex resize_;
    std::vector<std::thread> threads_;
    std::atomic<const Job*> job_{nullptr};
    std::atomic<std::chrono::steady_clock::rep> awakeUntil_{0};  // Prepare's deadline
    std::atomic<uint64_t> ticket_{0};
    Signal generation_;  // of the last batch
    Signal pending_;     // jobs of the batch not yet done
    std::atomic<bool> quit_{false};
};

std::atomic<int> count{0};  // 0: not chosen yet

Pool& ThePool() {
    static Pool pool;
    return pool;
}

}  // namespace

void Set(int threads) {
    count.store(std::clamp(threads, 1, MAX_THREADS));
}

int Count() {
    int n = count.load();
    if (n == 0) {
        Set(DefaultCount());
        n = count.load();
    }
    return n;
}

void Prepare() {
    const int threads = Count();
    if (threads <= 1) return;
    Pool& pool = ThePool();
    pool.Resize(threads - 1);
    pool.Prepare();
}

void Run(int jobs, Job job) {
    if (jobs <= 0) return;
    const int threads = Count();
    if (threads <= 1 || jobs == 1) {
        for (int k = 0; k < jobs; ++k) job(k, 0);
        return;
    }
    Pool& pool = ThePool();
    pool.Resize(threads - 1);  // a batch of fewer jobs leaves some workers idle rather than resizing
    // Batches larger than a ticket holds run as several.
    for (int first = 0; first < jobs; first += MAX_JOBS) {
        const int n = std::min(MAX_JOBS, jobs - first);
        if (first == 0 && n == jobs) {
            pool.Run(n, job);
        } else {
            auto part = [&](int k, int slot) { job(first + k, slot); };
            pool.Run(n, Job(part));
        }
    }
}

}  // namespace Engine::Gfx::RasterThreads
