// Liquids at scale: the heaviest pin-pulling level with 4 × and 8 × its drops (bench/PullThePin_15_xN.json,
// written by bench/make_stress_levels.py) played by its solution, each frame simulated and drawn at
// 540 × 960 on one rasterizer thread, timed together. Pin to one core to read it as the goal means it. Each
// plays its own solution (bench/PullThePin_15_xN.solution.json) and must win.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/level_host.h"
#include "platform/engine/engine.h"
#include "platform/render/backend.h"
#include "platform/render/image.h"
#include "platform/render/raster_threads.h"
#include "platform/render/render_system.h"

namespace fs = std::filesystem;

namespace {

const char* LEVEL = "PullThePin_15";

// Sorts its own copy and rounds to the nearest rank; no samples give 0. For 200 samples at p =
// 0.99, 0.99 × 199 + 0.5 = 197.51, so index 197, the third largest, is returned.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

double Seconds() {
    const char* s = std::getenv("QUARTET_BENCH_SECONDS");
    return s ? std::atof(s) : 12.0;
}

// A stress level's own solution when make_stress_levels.py wrote one (more drops take longer to meet), else
// the level's.
std::string Script(const std::string& source, int factor) {
    if (const char* s = std::getenv("QUARTET_BENCH_SCRIPT")) return s;
    const std::string own = source + "/bench/" + LEVEL + "_x" + std::to_string(factor) + ".solution.json";
    return fs::exists(own) ? own : source + "/assets/Levels/" + LEVEL + ".solution.json";
}

void BM_LiquidStressLevelFrames(benchmark::State& state) {
    const int factor = static_cast<int>(state.range(0));
    const std::string source = std::string(QUARTET_SOURCE_DIR);
    std::ifstream in(source + "/bench/" + LEVEL + "_x" + std::to_string(factor) + ".json");
    std::stringstream json;
    json << in.rdbuf();
    if (json.str().empty()) {
        state.SkipWithError("no stress level: run bench/make_stress_levels.py");
        return;
    }
    Engine::Gfx::RasterThreads::Set(1);
    std::vector<double> frames, physics;
    int peakDrops = 0;
    bool won = false, ended = false;
    for (auto _ : state) {
        frames.clear();
        Engine::RuntimeOptions ro;
        ro.persistentDataPath =
            (fs::temp_directory_path() / ("quartet-bench-stress-" + std::to_string(::getpid()))).string();
        {
            Engine::Runtime runtime(ro);
            Engine::RenderSystem render(Engine::Gfx::CreateNullBackend());
            Engine::Gfx::Image target(540, 960);
            Quartet::LevelHost host;
            std::string error;
            Engine::SceneManager::LoadScene("Boot");
            Engine::Scene* scene = Engine::SceneManager::LoadSceneFromJson(LEVEL, json.str());
            if (!scene || !host.Begin(scene, LEVEL, &error) ||
                !host.PlayScript(Script(source, factor), &error)) {
                state.SkipWithError(("the stress level did not start: " + error).c_str());
                return;
            }
            int lastShot = -1;
            // At least twelve seconds (every drop poured and the pools settled), and on to the end of the
            // game.
            while (host.Elapsed() < Seconds() || (!host.HasEnded() && host.Elapsed() < 30.0)) {
                const auto t0 = std::chrono::steady_clock::now();
                runtime.Step();
                const auto t1 = std::chrono::steady_clock::now();
                render.DrawFrame(target);
                const auto t2 = std::chrono::steady_clock::now();
                frames.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
                physics.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
                peakDrops = std::max(peakDrops, render.lastStats().drops);
                // QUARTET_BENCH_SHOTS=PREFIX keeps a picture each second, to see how the play went.
                if (const char* shots = std::getenv("QUARTET_BENCH_SHOTS")) {
                    const int second = static_cast<int>(host.Elapsed());
                    if (second != lastShot) {
                        lastShot = second;
                        Engine::Gfx::SavePng(target, std::string(shots) + "_x" + std::to_string(factor) +
                                                         "_" + std::to_string(second) + ".png");
                    }
                }
            }
            won = host.HasEnded() && host.Won();
            ended = host.HasEnded();
            runtime.DestroyAll();
        }
        fs::remove_all(ro.persistentDataPath);
    }
    state.counters["drops_peak"] = peakDrops;
    // The solution must win: a benchmark of a lost game would time a different, shorter play.
    state.counters["won"] = won;
    if (!won)
        state.SkipWithError(ended ? "the solution lost the stress level" : "the stress level did not end");
    state.counters["p50_ms"] = Percentile(frames, 0.5);
    state.counters["p99_ms"] = Percentile(frames, 0.99);
    state.counters["max_ms"] = Percentile(frames, 1.0);
    state.counters["sim_p99_ms"] = Percentile(physics, 0.99);
}
BENCHMARK(BM_LiquidStressLevelFrames)->Arg(4)->Arg(8)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
