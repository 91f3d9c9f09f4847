/*
 * Runs one level in an engine of its own and measures it, either as whole simulated runs or as one
 * moment drawn repeatedly. Both measurements build a session and check that its host survived
 * loading before they time anything. Engine, screen size, Boot scene, level and script are set up
 * in that order, and teardown runs from the host back to the data folder.
 */
#include "level_session.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "platform/render/backend.h"
#include "platform/render/image.h"
#include "platform/render/screen.h"

namespace Bench {

LevelSession::LevelSession(const std::string& level, bool offscreen, const std::string& script) {
    // The process id keeps parallel processes apart, but two live sessions of one level in the
    // same process would share this folder, and the first to end would delete it.
    dataDir = (std::filesystem::temp_directory_path() /
               ("quartet-bench-" + level + "-" + std::to_string(::getpid())))
                  .string();
    Engine::RuntimeOptions ro;
    ro.persistentDataPath = dataDir;
    runtime = std::make_unique<Engine::Runtime>(ro);
    render = std::make_unique<Engine::RenderSystem>(offscreen ? Engine::Gfx::CreateOffscreenBackend(540, 960)
                                                              : Engine::Gfx::CreateNullBackend());
    Engine::Screen::SetSize(540, 960);
    Engine::SceneManager::LoadScene("Boot");
    host = std::make_unique<Quartet::LevelHost>();
    std::string error;
    if (!host->Begin(level, &error) ||
        (!script.empty() && !host->PlayScript(std::string(QUARTET_SOURCE_DIR) + "/" + script, &error)))
        host.reset();
}

LevelSession::~LevelSession() {
    host.reset();
    render.reset();
    if (runtime) runtime->DestroyAll();
    runtime.reset();
    std::filesystem::remove_all(dataDir);
}

std::string SolutionScript(const std::string& level) {
    return "assets/Levels/" + level + ".solution.json";
}

void SimulateToEnd(benchmark::State& state, const std::string& level, const std::string& script, bool mustWin,
                   float maxSeconds) {
    double simulated = 0, wall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<LevelSession>(level, false, script);
        if (!s->host) {
            state.SkipWithError("the level or its script did not load");
            return;
        }
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        s->host->RunToEnd(maxSeconds);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += s->host->Elapsed();
        // Without mustWin a lost run is accepted too, as long as it ended within maxSeconds.
        if (mustWin ? !s->host->Won() : !s->host->HasEnded())
            state.SkipWithError("the run did not end as it should");
        state.PauseTiming();
        // Freed while timing is paused, so teardown is not counted and the folder is gone before
        // the next session reuses its name.
        s.reset();
        state.ResumeTiming();
    }
    // Totals over all runs: 12 game seconds in 0.5 wall seconds give 24.
    state.counters["x_realtime"] = wall > 0 ? simulated / wall : 0;
}

void DrawFrameAt(benchmark::State& state, const std::string& level, const std::string& script,
                 float atSeconds) {
    LevelSession s(level, true, script);
    if (!s.host) {
        state.SkipWithError("the level or its script did not load");
        return;
    }
    // Stepped once, before the loop, so every iteration draws the same moment.
    s.runtime->StepSeconds(atSeconds);
    Engine::Gfx::Image target(540, 960);
    for (auto _ : state) {
        s.render->DrawFrame(target);
        benchmark::DoNotOptimize(target.data());
    }
    state.counters["drops"] = s.render->lastStats().drops;
}

}  // namespace Bench
