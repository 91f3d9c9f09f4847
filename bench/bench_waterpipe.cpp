// The heaviest water-pipe level (three hoses, seven pipes, every opening able to spray): its scripted
// solution simulated headless, and a frame drawn offscreen at 540 × 960 while the water sprays.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/level_host.h"
#include "platform/engine/engine.h"
#include "platform/render/backend.h"
#include "platform/render/image.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"

namespace {

const char* LEVEL = "WaterPipe_9";

struct Session {
    std::string dataDir;
    std::unique_ptr<Engine::Runtime> runtime;
    std::unique_ptr<Engine::RenderSystem> render;
    std::unique_ptr<Quartet::LevelHost> host;

    explicit Session(bool offscreen) {
        dataDir = (std::filesystem::temp_directory_path() / ("quartet-bench-water-" + std::to_string(::getpid()))).string();
        Engine::RuntimeOptions ro;
        ro.persistentDataPath = dataDir;
        runtime = std::make_unique<Engine::Runtime>(ro);
        render = std::make_unique<Engine::RenderSystem>(offscreen ? Engine::Gfx::CreateOffscreenBackend(540, 960)
                                                                  : Engine::Gfx::CreateNullBackend());
        Engine::Screen::SetSize(540, 960);
        Engine::SceneManager::LoadScene("Boot");
        host = std::make_unique<Quartet::LevelHost>();
        std::string error;
        if (!host->Begin(LEVEL, &error) ||
            !host->PlayScript(std::string(QUARTET_SOURCE_DIR) + "/assets/Levels/" + LEVEL + ".solution.json", &error))
            host.reset();
    }
    ~Session() {
        host.reset();
        render.reset();
        if (runtime) runtime->DestroyAll();
        runtime.reset();
        std::filesystem::remove_all(dataDir);
    }
};

// Whole solution runs, from the level's begin to its win; the counter is simulated over wall time.
void BM_WaterPipeHeaviestLevelSimulated(benchmark::State& state) {
    double simulated = 0, wall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<Session>(false);
        if (!s->host) {
            state.SkipWithError("the level did not load");
            return;
        }
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        s->host->RunToEnd(30.0f);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += s->host->Elapsed();
        if (!s->host->Won()) state.SkipWithError("the solution did not win");
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    state.counters["x_realtime"] = wall > 0 ? simulated / wall : 0;
}
BENCHMARK(BM_WaterPipeHeaviestLevelSimulated)->Unit(benchmark::kMillisecond)->Iterations(5);

// One frame drawn offscreen with the first two hoses joined and water spraying from every open end.
void BM_WaterPipeHeaviestLevelFrame(benchmark::State& state) {
    Session s(true);
    if (!s.host) {
        state.SkipWithError("the level did not load");
        return;
    }
    s.runtime->StepSeconds(3.2f);
    Engine::Gfx::Image target(540, 960);
    for (auto _ : state) {
        s.render->DrawFrame(target);
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(BM_WaterPipeHeaviestLevelFrame)->Unit(benchmark::kMillisecond);

}  // namespace
