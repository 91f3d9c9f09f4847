// The heavy level of the weapons, hazards and villains (PullThePin_Bench_Items): two laser ducks recast
// through a mirror, two guns looking every frame, walkers crossing portals, rocks between spring walls, 60
// drops of water, and at 6 s the gates pulled between four throwers and their targets. Its script is
// simulated headless to the level's end, and a frame with everything at work is drawn offscreen at 540 × 960.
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

const char* LEVEL = "PullThePin_Bench_Items";

struct ItemsSession {
    std::string dataDir;
    std::unique_ptr<Engine::Runtime> runtime;
    std::unique_ptr<Engine::RenderSystem> render;
    std::unique_ptr<Quartet::LevelHost> host;

    explicit ItemsSession(bool offscreen) {
        dataDir = (std::filesystem::temp_directory_path() / ("quartet-bench-items-" + std::to_string(::getpid()))).string();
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
            !host->PlayScript(std::string(QUARTET_SOURCE_DIR) + "/bench/" + LEVEL + ".script.json", &error))
            host.reset();
    }
    ~ItemsSession() {
        host.reset();
        render.reset();
        if (runtime) runtime->DestroyAll();
        runtime.reset();
        std::filesystem::remove_all(dataDir);
    }
};

// The whole script, from the level's begin to its end (lost to the throwers after the gates go, at about
// 8 s); the counter is simulated over wall time.
void BM_PullThePinItemsLevelSimulated(benchmark::State& state) {
    double simulated = 0, wall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<ItemsSession>(false);
        if (!s->host) {
            state.SkipWithError("the level did not load");
            return;
        }
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        s->host->RunToEnd(30.0f);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += s->host->Elapsed();
        if (!s->host->HasEnded()) state.SkipWithError("the level did not end");
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    state.counters["x_realtime"] = wall > 0 ? simulated / wall : 0;
}
BENCHMARK(BM_PullThePinItemsLevelSimulated)->Unit(benchmark::kMillisecond)->Iterations(5);

// One frame offscreen at 6.8 s: the gates out, projectiles flying, lasers drawn, water settled.
void BM_PullThePinItemsLevelFrame(benchmark::State& state) {
    ItemsSession s(true);
    if (!s.host) {
        state.SkipWithError("the level did not load");
        return;
    }
    s.runtime->StepSeconds(6.8f);
    Engine::Gfx::Image target(540, 960);
    for (auto _ : state) {
        s.render->DrawFrame(target);
        benchmark::DoNotOptimize(target.data());
    }
    state.counters["drops"] = s.render->lastStats().drops;
}
BENCHMARK(BM_PullThePinItemsLevelFrame)->Unit(benchmark::kMillisecond);

}  // namespace
