// Liquids at scale: the heaviest pin-pulling level with 4 × and 8 × its drops (bench/PullThePin_5_xN.json,
// written by bench/make_stress_levels.py) played by its solution, each frame simulated and drawn at
// 540 × 960 on one rasterizer thread, timed together. Pin to one core to read it as the goal means it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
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
    for (auto _ : state) {
        frames.clear();
        Engine::RuntimeOptions ro;
        ro.persistentDataPath = (fs::temp_directory_path() / ("quartet-bench-stress-" + std::to_string(::getpid()))).string();
        {
            Engine::Runtime runtime(ro);
            Engine::RenderSystem render(Engine::Gfx::CreateNullBackend());
            Engine::Gfx::Image target(540, 960);
            Quartet::LevelHost host;
            std::string error;
            Engine::SceneManager::LoadScene("Boot");
            Engine::Scene* scene = Engine::SceneManager::LoadSceneFromJson(LEVEL, json.str());
            if (!scene || !host.Begin(scene, LEVEL, &error) ||
                !host.PlayScript(source + "/assets/Levels/" + LEVEL + ".solution.json", &error)) {
                state.SkipWithError(("the stress level did not start: " + error).c_str());
                return;
            }
            // Twelve seconds: every drop poured and the pools settled, whatever the outcome.
            while (host.Elapsed() < 12.0) {
                const auto t0 = std::chrono::steady_clock::now();
                runtime.Step();
                const auto t1 = std::chrono::steady_clock::now();
                render.DrawFrame(target);
                const auto t2 = std::chrono::steady_clock::now();
                frames.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
                physics.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
                peakDrops = std::max(peakDrops, render.lastStats().drops);
            }
            runtime.DestroyAll();
        }
        fs::remove_all(ro.persistentDataPath);
    }
    state.counters["drops_peak"] = peakDrops;
    state.counters["p50_ms"] = Percentile(frames, 0.5);
    state.counters["p99_ms"] = Percentile(frames, 0.99);
    state.counters["max_ms"] = Percentile(frames, 1.0);
    state.counters["sim_p99_ms"] = Percentile(physics, 0.99);
}
BENCHMARK(BM_LiquidStressLevelFrames)->Arg(4)->Arg(8)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
