/*
 * Spreads numbered jobs over a shared pool of sleeping workers plus the calling thread. Run picks
 * the thread count, resizes the pool to match and publishes the batch; every thread then claims
 * job numbers from one atomic counter until they run out. The caller returns once the finished
 * jobs add up to the batch size. The pool holds one batch at a time, so calls to Run must not
 * overlap.
 */
#include "platform/render/raster_threads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine::Gfx::RasterThreads {

namespace {

constexpr int MAX_THREADS = 16;

// hardware_concurrency may return 0 when the count is unknown; the lower bound turns that into 1.
int DefaultCount() { return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u)); }

// Workers sleep between frames; Run hands them one batch of jobs at a time, identified by a generation.
class Pool {
public:
    // Joins the workers, since destroying a std::thread that is still joinable ends the program.
    ~Pool() { Resize(0); }

    void Resize(int workers) {
        std::unique_lock lock(mutex_);
        if (static_cast<int>(threads_.size()) == workers) return;
        quit_ = true;
        wake_.notify_all();
        // The handles are moved out and the lock released before joining, because a waking worker
        // needs the mutex to see quit_. Joining with it held would deadlock.
        std::vector<std::thread> old = std::move(threads_);
        lock.unlock();
        for (auto& t : old) t.join();
        lock.lock();
        quit_ = false;
        for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
    }

    void Run(int jobs, const std::function<void(int)>& job) {
        std::unique_lock lock(mutex_);
        job_ = &job;
        jobs_ = jobs;
        next_.store(0);
        done_ = 0;
        ++generation_;
        wake_.notify_all();
        lock.unlock();
        const int mine = Take();
        lock.lock();
        done_ += mine;
        finished_.wait(lock, [&] { return done_ == jobs_; });
        job_ = nullptr;
    }

private:
    // Runs jobs until none is left; returns how many it ran.
    int Take() {
        int ran = 0;
        // fetch_add gives each number to one thread. With 4 jobs the claims 0 to 3 run, and any
        // later claim reads 4 or more and stops.
        for (int k; (k = next_.fetch_add(1)) < jobs_; ++ran) (*job_)(k);
        return ran;
    }

    void Work() {
        uint64_t seen = 0;
        std::unique_lock lock(mutex_);
        for (;;) {
            // A new worker starts with seen at 0 while generation_ may be far ahead, so the job_
            // test is what keeps it asleep between batches.
            wake_.wait(lock, [&] { return quit_ || (generation_ != seen && job_); });
            if (quit_) return;
            seen = generation_;
            lock.unlock();
            const int ran = Take();
            lock.lock();
            done_ += ran;
            if (done_ == jobs_) finished_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::vector<std::thread> threads_;
    const std::function<void(int)>* job_ = nullptr;
    int jobs_ = 0;
    int done_ = 0;
    std::atomic<int> next_{0};
    uint64_t generation_ = 0;
    bool quit_ = false;
};

std::atomic<int> count{0};  // 0: not chosen yet

Pool& ThePool() {
    static Pool pool;
    return pool;
}

}  // namespace

void Set(int threads) { count.store(std::clamp(threads, 1, MAX_THREADS)); }

int Count() {
    int n = count.load();
    if (n == 0) {
        Set(DefaultCount());
        n = count.load();
    }
    return n;
}

void Run(int jobs, const std::function<void(int)>& job) {
    if (jobs <= 0) return;
    const int threads = std::min(Count(), jobs);
    if (threads <= 1) {
        for (int k = 0; k < jobs; ++k) job(k);
        return;
    }
    Pool& pool = ThePool();
    // The caller works too, so one worker fewer is needed: a count of 4 with 3 jobs gives 2
    // workers. A different number than last time stops and restarts them all.
    pool.Resize(threads - 1);
    pool.Run(jobs, job);
}

}  // namespace Engine::Gfx::RasterThreads
