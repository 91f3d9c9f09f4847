// Pipe-turn: one status check (the flow traced from every source through the pieces' rays, sprays placed,
// goals looked at) on the largest shipped board, and the exact solver on the hardest shipped level.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "games/pipeturn/game.h"
#include "games/pipeturn/pipe_item.h"
#include "games/pipeturn/pipe_solver.h"
#include "platform/engine/engine.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/backend.h"
#include "platform/render/render_system.h"

namespace {

// A loaded, not yet begun pipe-turn level in a headless engine.
struct Board {
    std::string dataDir;
    std::unique_ptr<Engine::Runtime> runtime;
    std::unique_ptr<Engine::RenderSystem> render;
    PipeTurnGame::Game* game = nullptr;

    explicit Board(const std::string& level) {
        dataDir =
            (std::filesystem::temp_directory_path() / ("quartet-bench-pipe-" + std::to_string(::getpid())))
                .string();
        Engine::RuntimeOptions ro;
        ro.persistentDataPath = dataDir;
        runtime = std::make_unique<Engine::Runtime>(ro);
        render = std::make_unique<Engine::RenderSystem>(Engine::Gfx::CreateNullBackend());
        Engine::SceneManager::LoadScene("Boot");
        if (!Engine::SceneManager::LoadScene(level, true)) return;
        runtime->Step();
        game = Engine::FindObjectOfType<PipeTurnGame::Game>();
        if (game) Engine::Physics2D::SyncTransforms();
    }
    ~Board() {
        render.reset();
        if (runtime) runtime->DestroyAll();
        runtime.reset();
        std::filesystem::remove_all(dataDir);
    }
};

// The largest board (PipeTurn_20: 5 x 6 pieces under a row of four goals), in a state where the agent runs
// far into it: the pieces on its solution path turned as the solution turns them, all but the last tap.
void BM_PipeTurnStatusCheckLargestBoard(benchmark::State& state) {
    Board b("PipeTurn_20");
    if (!b.game) {
        state.SkipWithError("the level did not load");
        return;
    }
    PipeTurnGame::PipeSolution s = PipeTurnGame::SolvePipeBoard(PipeTurnGame::PipeBoard::FromGame(*b.game));
    for (size_t k = 0; k + 1 < s.taps.size(); ++k) b.game->Pipes()[s.taps[k]]->TurnRight();
    b.game->InitEffectPool(0);
    b.game->InitEffectPool(1);
    b.game->CheckGameStatus(true);
    if (b.game->IsFinished()) {
        state.SkipWithError("the board is decided");
        return;
    }
    int filled = 0;
    for (auto& p : b.game->Pipes()) filled += p->IsActive();
    for (auto _ : state) b.game->CheckGameStatus(true);
    state.counters["pieces"] = static_cast<double>(b.game->Pipes().size());
    state.counters["filled"] = filled;
}
BENCHMARK(BM_PipeTurnStatusCheckLargestBoard)->Unit(benchmark::kMicrosecond);

// The solver on the level whose search is the longest (PipeTurn_16), copy of the board included.
void BM_PipeTurnSolveHardestLevel(benchmark::State& state) {
    Board b("PipeTurn_16");
    if (!b.game) {
        state.SkipWithError("the level did not load");
        return;
    }
    long nodes = 0;
    int taps = 0;
    for (auto _ : state) {
        PipeTurnGame::PipeSolution s =
            PipeTurnGame::SolvePipeBoard(PipeTurnGame::PipeBoard::FromGame(*b.game));
        nodes = s.nodes;
        taps = s.fewestTaps;
        benchmark::DoNotOptimize(s);
    }
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["fewestTaps"] = taps;
}
BENCHMARK(BM_PipeTurnSolveHardestLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
