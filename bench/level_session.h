#pragma once
// One level of the build, begun in a fresh engine with the Boot scene's services, as the level benchmarks
// need it: headless (a null renderer) or drawing offscreen at 540 × 960. And the two measurements every level
// kind shares: a whole scripted run simulated headless, and one frame drawn offscreen.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/level_host.h"
#include "platform/engine/engine.h"
#include "platform/render/render_system.h"

namespace Bench {

struct LevelSession {
    std::string dataDir;
    std::unique_ptr<Engine::Runtime> runtime;
    std::unique_ptr<Engine::RenderSystem> render;
    std::unique_ptr<Quartet::LevelHost> host;  // empty when the level or its script did not load

    // `script` is a path under the repository (empty: no script).
    LevelSession(const std::string& level, bool offscreen, const std::string& script = "");
    ~LevelSession();
    LevelSession(const LevelSession&) = delete;
    LevelSession& operator=(const LevelSession&) = delete;
};

// The level's solution script under assets/Levels.
std::string SolutionScript(const std::string& level);

// Whole runs of the script from the level's begin to its end (at most `maxSeconds` of game time); the
// counter x_realtime is simulated over wall time. With `mustWin` a run that does not win is an error.
void SimulateToEnd(benchmark::State& state, const std::string& level, const std::string& script, bool mustWin,
                   float maxSeconds = 30.0f);

// One frame drawn offscreen, again and again, after the script has played `atSeconds` of the level.
void DrawFrameAt(benchmark::State& state, const std::string& level, const std::string& script,
                 float atSeconds);

}  // namespace Bench
