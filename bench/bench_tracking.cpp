// Tracking costs on the main thread: recording one event, and saving a full queue at pause.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <memory>

#include "backend/tracking_manager.h"
#include "backend/tracking_queue.h"
#include "platform/engine/runtime.h"

using Quorbel::SDK::TrackingEvent;
using Quorbel::SDK::TrackingQueue;

namespace {
TrackingEvent MakeEvent(int i) {
    TrackingEvent e;
    e.eventName = "completed_level_" + std::to_string(i % 300);
    e.value = "PullThePin_" + std::to_string(i % 40);
    e.timeInMs = TrackingQueue::NowMs();
    e.id = "3f2b8c1e-9a4d-4e7f-8b21-0c5d6e7f8a9b";
    e.cfgId = "local-backend-1";
    e.appVersion = "1.0.0-100";
    e.level = std::to_string(i % 300);
    return e;
}
}  // namespace

// Building the stamped event and queuing it, with the queue at its cap (the oldest is dropped each time).
static void BM_TrackingRecordEvent(benchmark::State& state) {
    TrackingQueue queue;
    for (int i = 0; i < 3000; ++i) queue.Push(MakeEvent(i));
    int i = 0;
    for (auto _ : state) {
        queue.Push(MakeEvent(i++));
        benchmark::DoNotOptimize(queue.size());
    }
}
BENCHMARK(BM_TrackingRecordEvent);

// Saving a full 3,000-event queue as its record file (encode, write, sync, replace).
static void BM_TrackingSaveFullQueue(benchmark::State& state) {
    TrackingQueue queue;
    for (int i = 0; i < 3000; ++i) queue.Push(MakeEvent(i));
    auto path = (std::filesystem::temp_directory_path() /
                 ("quartet_bench_tracking_" + std::to_string(::getpid()) + ".bin"))
                    .string();
    std::string error;
    for (auto _ : state) {
        if (!queue.Save(path, error)) state.SkipWithError(error.c_str());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_TrackingSaveFullQueue)->Unit(benchmark::kMillisecond);

namespace {
// A headless engine with its own data folder, for the tracking client's benchmarks.
struct TrackingBenchEngine {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("quartet_bench_tm_" + std::to_string(::getpid()));
    std::unique_ptr<Engine::Runtime> runtime;
    TrackingBenchEngine() {
        std::filesystem::remove_all(dir);
        Engine::RuntimeOptions o;
        o.persistentDataPath = dir.string();
        runtime = std::make_unique<Engine::Runtime>(o);
    }
    ~TrackingBenchEngine() {
        runtime.reset();
        std::filesystem::remove_all(dir);
    }
};
}  // namespace

// The whole TrackingManager.SendEvent on the main thread: stamping, queuing at the cap and the batch check
// (no user identifier yet, so nothing leaves).
static void BM_TrackingManagerSendEvent(benchmark::State& state) {
    TrackingBenchEngine engine;
    auto* tracker = Quorbel::SDK::TrackingManager::Instance();
    for (int i = 0; i < 3000; ++i)
        tracker->SendEvent("completed_level_" + std::to_string(i % 300), "PullThePin_3", "3");
    int i = 0;
    for (auto _ : state) {
        tracker->SendEvent("completed_level_" + std::to_string(i++ % 300), "PullThePin_3", "3");
    }
    benchmark::DoNotOptimize(tracker->QueueSize());
}
BENCHMARK(BM_TrackingManagerSendEvent);

// Pausing with a full queue: the manager writes its 3,000 events to "tracking.bin".
static void BM_TrackingManagerSaveAtPause(benchmark::State& state) {
    TrackingBenchEngine engine;
    auto* tracker = Quorbel::SDK::TrackingManager::Instance();
    for (int i = 0; i < 3000; ++i)
        tracker->SendEvent("completed_level_" + std::to_string(i % 300), "PullThePin_3", "3");
    for (auto _ : state) tracker->SaveTrackingEvents();
}
BENCHMARK(BM_TrackingManagerSaveAtPause)->Unit(benchmark::kMillisecond);
