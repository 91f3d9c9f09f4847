// Every frame of every level's scripted solution drawn at a chosen size, each frame timed on its own: the
// figure a player feels is the slowest frames, not the mean. Arguments: width, height, rasterizer threads.
// QUARTET_BENCH_SLOWEST=N also prints the N slowest frames (level and game time) to stderr;
// QUARTET_BENCH_LEVEL=NAME times that level alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/level_check.h"
#include "app/level_host.h"
#include "platform/engine/engine.h"
#include "platform/render/backend.h"
#include "platform/render/image.h"
#include "platform/render/raster_threads.h"
#include "platform/render/render_system.h"

namespace fs = std::filesystem;

namespace {

// One drawn frame's sample: `ms` covers the draw alone, and `at` is the host's elapsed time read
// just after it, so a slow frame can be found again in its level.
struct FrameTime {
    double ms;
    std::string level;
    double at;
};

// Plays one level's solution headless (a null render backend, a scratch data folder named by `tag`) and
// calls `frame` after each frame's step, for it to draw the frame its own way.
void PlaySolution(const std::string& assets, const std::string& level, const char* tag,
                  const std::function<void(Engine::RenderSystem&, double elapsed)>& frame) {
    const fs::path script = fs::path(assets) / "Levels" / (level + ".solution.json");
    if (!fs::exists(script)) return;
    Engine::RuntimeOptions ro;
    ro.assetsPath = assets;
    ro.persistentDataPath =
        (fs::temp_directory_path() / (std::string(tag) + std::to_string(::getpid()))).string();
    {
        Engine::Runtime runtime(ro);
        Engine::RenderSystem render(Engine::Gfx::CreateNullBackend());
        Quartet::LevelHost host;
        if (Engine::SceneManager::LoadScene("Boot") && host.Begin(level, nullptr) &&
            host.PlayScript(script.string(), nullptr)) {
            while (!host.HasEnded() && host.Elapsed() < 30.0) {
                runtime.Step();
                frame(render, host.Elapsed());
            }
        }
        runtime.DestroyAll();
    }
    fs::remove_all(ro.persistentDataPath);
}

// Plays one level's solution and draws each frame into `target` by hand.
void TimeLevel(const std::string& assets, const std::string& level, Engine::Gfx::Image& target,
               std::vector<FrameTime>& out) {
    PlaySolution(assets, level, "quartet-bench-frames-", [&](Engine::RenderSystem& render, double elapsed) {
        const auto start = std::chrono::steady_clock::now();
        render.DrawFrame(target);
        const auto end = std::chrono::steady_clock::now();
        out.push_back({std::chrono::duration<double, std::milli>(end - start).count(), level, elapsed});
    });
}

// Nearest-rank percentile on a copy, so the caller's order is kept; an empty list gives 0. For 100
// samples and p = 0.99, 0.99 × 99 + 0.5 = 98.51, cut to index 98, the second largest. With p = 1
// the index is 99, the maximum.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

void BM_EveryLevelSolutionFrames(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Engine::Gfx::RasterThreads::Set(static_cast<int>(state.range(2)));
    const std::string assets = std::string(QUARTET_SOURCE_DIR) + "/assets";
    const std::vector<std::string> levels = Quartet::LevelCheck::BuildLevels(assets);
    Engine::Gfx::Image target(w, h);
    std::vector<FrameTime> frames;
    for (auto _ : state) {
        frames.clear();
        const char* only = std::getenv("QUARTET_BENCH_LEVEL");
        for (const std::string& level : levels)
            if (!only || level == only) TimeLevel(assets, level, target, frames);
    }
    Engine::Gfx::RasterThreads::Set(1);
    std::vector<double> ms;
    for (const FrameTime& f : frames) ms.push_back(f.ms);
    state.counters["frames"] = static_cast<double>(ms.size());
    state.counters["p50_ms"] = Percentile(ms, 0.50);
    state.counters["p99_ms"] = Percentile(ms, 0.99);
    state.counters["max_ms"] = Percentile(ms, 1.0);
    if (const char* n = std::getenv("QUARTET_BENCH_SLOWEST")) {
        std::sort(frames.begin(), frames.end(),
                  [](const FrameTime& a, const FrameTime& b) { return a.ms > b.ms; });
        for (size_t i = 0; i < std::min(frames.size(), static_cast<size_t>(std::atoi(n))); ++i)
            std::fprintf(stderr, "%8.2f ms  %-24s %6.2f s\n", frames[i].ms, frames[i].level.c_str(),
                         frames[i].at);
    }
}
BENCHMARK(BM_EveryLevelSolutionFrames)
    ->Args({540, 960, 1})
    ->Args({540, 960, 4})
    ->Args({1080, 1920, 1})
    ->Args({1080, 1920, 4})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The same frames drawn twice each, on one rasterizer thread and then on N, over the heaviest level of each
// kind: the ratio of the two sums is what the extra threads buy, read side by side so that a machine busy
// with other work slows both alike. A frame whose two pictures differ by a byte counts as a mismatch.
void BM_RasterThreadsRatio(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const int threads = static_cast<int>(state.range(2));
    const std::string assets = std::string(QUARTET_SOURCE_DIR) + "/assets";
    const char* only = std::getenv("QUARTET_BENCH_LEVEL");
    std::vector<std::string> levels = {"PullThePin_15", "PullThePin_12", "PullThePin_28",
                                       "WaterPipe_17",  "TileMove_10",   "PipeTurn_20"};
    if (only) levels = {only};
    Engine::Gfx::Image one(w, h), many(w, h);
    double sumOne = 0, sumMany = 0;
    std::vector<double> oneMs, manyMs;
    int mismatches = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        for (const std::string& level : levels) {
            PlaySolution(assets, level, "quartet-bench-ratio-", [&](Engine::RenderSystem& render, double) {
                Engine::Gfx::RasterThreads::Set(1);
                const auto t0 = Clock::now();
                render.DrawFrame(one);
                const auto t1 = Clock::now();
                Engine::Gfx::RasterThreads::Set(threads);
                render.DrawFrame(many);
                const auto t2 = Clock::now();
                oneMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
                manyMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
                sumOne += oneMs.back();
                sumMany += manyMs.back();
                if (std::memcmp(one.data(), many.data(), sizeof(uint32_t) * static_cast<size_t>(w) * h))
                    ++mismatches;
            });
        }
    }
    Engine::Gfx::RasterThreads::Set(1);
    state.counters["frames"] = static_cast<double>(oneMs.size());
    state.counters["ratio"] = sumOne > 0 ? sumMany / sumOne : 0;
    state.counters["p99_1_ms"] = Percentile(oneMs, 0.99);
    state.counters["p99_n_ms"] = Percentile(manyMs, 0.99);
    state.counters["mismatches"] = mismatches;
}
BENCHMARK(BM_RasterThreadsRatio)
    ->Args({1080, 1920, 4})
    ->Args({540, 960, 4})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
