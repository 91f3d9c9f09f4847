// The tile-move board: one path trace on the largest shipped board (physics rays through every tile of the
// path and back from the goal), the exact search on the hardest level, and a frame of that level drawn
// offscreen at 540 × 960 with the depth buffer.
#include "games/tilemove/board_solver.h"
#include "games/tilemove/game.h"
#include "level_session.h"

namespace {

// A tile level begun headless or offscreen, with its controller at hand.
struct TileSession : Bench::LevelSession {
    TileMoveGame::Game* game = nullptr;
    TileSession(const char* level, bool offscreen) : Bench::LevelSession(level, offscreen) {
        if (host) game = dynamic_cast<TileMoveGame::Game*>(host->controller());
    }
};

// The largest board (4 × 5) with the longest path: its solution's final order, traced.
void BM_TileMovePathTrace(benchmark::State& state) {
    TileSession s("TileMove_10", false);
    if (!s.game) {
        state.SkipWithError("TileMove_10 did not load");
        return;
    }
    std::string error;
    s.host->PlayScript(std::string(QUARTET_SOURCE_DIR) + "/assets/Levels/TileMove_10.solution.json", &error);
    // Play until the path is complete, then trace that board again and again.
    while (!s.game->IsFinished() && s.host->Elapsed() < 30) s.runtime->Step();
    for (auto _ : state) {
        s.game->CheckGameStatus();
        benchmark::DoNotOptimize(s.game->IsHitEndPoint());
    }
    state.counters["waypoints"] = static_cast<double>(s.game->Positions().size());
}
BENCHMARK(BM_TileMovePathTrace)->Unit(benchmark::kMicrosecond);

void BM_TileMoveSolveHardest(benchmark::State& state) {
    TileSession s("TileMove_10", false);
    TileMoveGame::BoardModel board;
    std::string error;
    if (!s.game || !TileMoveGame::BoardModel::FromGame(*s.game, &board, &error)) {
        state.SkipWithError("TileMove_10 has no board");
        return;
    }
    std::vector<int> order = s.game->CurrentOrder();
    TileMoveGame::SolveResult r;
    for (auto _ : state) {
        r = TileMoveGame::Solve(board, order);
        benchmark::DoNotOptimize(r.moves);
    }
    state.counters["drags"] = r.moves;
    state.counters["orders"] = static_cast<double>(r.explored);
}
BENCHMARK(BM_TileMoveSolveHardest)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TileMoveFrameOffscreen(benchmark::State& state) {
    TileSession s("TileMove_10", true);
    if (!s.game) {
        state.SkipWithError("TileMove_10 did not load");
        return;
    }
    for (auto _ : state) s.runtime->Step();
}
BENCHMARK(BM_TileMoveFrameOffscreen)->Unit(benchmark::kMillisecond);

}  // namespace
