// The tile-move board: one path trace on the largest shipped board (physics rays through every tile of the
// path and back from the goal), the exact search on the hardest level, a frame of that level drawn
// offscreen at 540 × 960 with the depth buffer, and a 60 × 60 board's frames.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>

#include <unistd.h>

#include "app/levelgen_tilemove.h"
#include "games/tilemove/board_solver.h"
#include "games/tilemove/game.h"
#include "level_session.h"
#include "platform/input/event_system.h"
#include "platform/physics3d/world3d.h"
#include "platform/render/backend.h"
#include "platform/render/camera.h"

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
    TileSession s("TileMove_20", false);
    if (!s.game) {
        state.SkipWithError("TileMove_20 did not load");
        return;
    }
    std::string error;
    s.host->PlayScript(std::string(QUARTET_SOURCE_DIR) + "/assets/Levels/TileMove_20.solution.json", &error);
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
    TileSession s("TileMove_20", false);
    TileMoveGame::BoardModel board;
    std::string error;
    if (!s.game || !TileMoveGame::BoardModel::FromGame(*s.game, &board, &error)) {
        state.SkipWithError("TileMove_20 has no board");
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
    TileSession s("TileMove_20", true);
    if (!s.game) {
        state.SkipWithError("TileMove_20 did not load");
        return;
    }
    for (auto _ : state) s.runtime->Step();
}
BENCHMARK(BM_TileMoveFrameOffscreen)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A 60 × 60 board (3,600 tiles, each a trigger volume and a pick collider on a kinematic body) begun
// headless; then frames while a tile is dragged across its neighbours. The counters: the wall time from
// loading the scene to the end of its first frame, and the frame's simulation (every tile's update and the 3D
// world's step with its trigger pairs), median and 99th percentile.
void BM_TileBoard60Frames(benchmark::State& state) {
    namespace fs = std::filesystem;
    Quartet::TileLevelPlan plan;
    plan.cols = plan.rows = 60;
    const int n = plan.cols * plan.rows;
    static const int KINDS[] = {0, 3, 12, 9, 5, 10, 6, 14, 13, 11, 7, 15};
    for (int i = 0; i < n; ++i) {
        plan.openings.push_back(KINDS[(i * 7 + i / 60) % 12]);
        plan.fixed.push_back(false);
        plan.order.push_back(i);
    }
    plan.startSide = Quartet::TileLevelPlan::LEFT;
    plan.goalSide = Quartet::TileLevelPlan::RIGHT;
    plan.goalIndex = 59;
    plan.wrong = {0, -1, 1};
    const std::string scene = Quartet::WriteTileLevel(plan, "TileMove_Board60").scene;
    std::vector<double> frames;
    double firstFrame = 0;
    for (auto _ : state) {
        frames.clear();
        Engine::RuntimeOptions ro;
        ro.persistentDataPath =
            (fs::temp_directory_path() / ("quartet-bench-board60-" + std::to_string(::getpid()))).string();
        {
            Engine::Runtime runtime(ro);
            Engine::RenderSystem render(Engine::Gfx::CreateNullBackend());
            Quartet::LevelHost host;
            std::string error;
            Engine::SceneManager::LoadScene("Boot");
            const auto t0 = std::chrono::steady_clock::now();
            Engine::Scene* s = Engine::SceneManager::LoadSceneFromJson("TileMove_Board60", scene);
            if (!s || !host.Begin(s, "TileMove_Board60", &error)) {
                state.SkipWithError(("the board did not start: " + error).c_str());
                return;
            }
            runtime.Step();
            firstFrame =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            // A tile near the middle held and dragged three tiles to the right and back, a frame at a time.
            auto* game = dynamic_cast<TileMoveGame::Game*>(host.controller());
            Engine::Camera* cam =
                game && game->mainCamera ? game->mainCamera->GetComponent<Engine::Camera>() : nullptr;
            if (!cam) {
                state.SkipWithError("no board camera");
                return;
            }
            auto screen = [&](float x, float z) { return cam->WorldToScreenPoint({x, 0, z}).xy(); };
            Engine::EventSystem::Current().PointerDown(-1, screen(0.5f, 0.5f));
            for (int f = 0; f < 240; ++f) {
                float x = 0.5f + 3.0f * std::sin(static_cast<float>(f) / 240.0f * 3.14159f);
                Engine::EventSystem::Current().PointerMove(-1, screen(x, 0.5f));
                const auto a = std::chrono::steady_clock::now();
                runtime.Step();
                frames.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
            }
            Engine::EventSystem::Current().PointerUp(-1, screen(0.5f, 0.5f));
            runtime.DestroyAll();
        }
        fs::remove_all(ro.persistentDataPath);
    }
    std::sort(frames.begin(), frames.end());
    state.counters["first_frame_ms"] = firstFrame;
    state.counters["p50_ms"] = frames[frames.size() / 2];
    state.counters["p99_ms"] = frames[frames.size() * 99 / 100];
}
BENCHMARK(BM_TileBoard60Frames)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

namespace {

// The 3D world of a 60 × 60 board alone: per tile a kinematic body with its trigger volume and its pick
// box, one tile moved a little every step (a drag), stepped as the frame loop steps it.
void BM_TileBoard60WorldStep(benchmark::State& state) {
    using namespace Engine::Phys3D;
    World world;
    // The default layer matrix: every layer meets every other, the most pairs there can be.
    std::vector<BodyId> bodies;
    for (int z = 0; z < 60; ++z)
        for (int x = 0; x < 60; ++x) {
            BodyDef b;
            b.type = BodyType::KINEMATIC;
            b.useGravity = false;
            b.position = {static_cast<float>(x), 0, static_cast<float>(z)};
            BodyId id = world.CreateBody(b);
            ShapeDef volume;
            volume.center = {0, 0.18f, 0};
            volume.size = {0.4f, 0.44f, 0.4f};
            volume.isTrigger = true;
            world.CreateShape(id, volume);
            ShapeDef pick;
            pick.center = {0, -0.2f, 0};
            pick.size = {0.98f, 0.16f, 0.98f};
            world.CreateShape(id, pick);
            bodies.push_back(id);
        }
    size_t events = 0;
    int f = 0;
    for (auto _ : state) {
        const float x = 30.0f + 3.0f * std::sin(static_cast<float>(f++) * 0.05f);
        world.SetPose(bodies[30 * 60 + 30], {x, 0, 30}, {});
        world.Step(0.02f);
        events += world.TakeEvents().size();
    }
    state.counters["shapes"] = 7200;
    state.counters["trigger_events"] = static_cast<double>(events);
}
BENCHMARK(BM_TileBoard60WorldStep)->Unit(benchmark::kMillisecond);

}  // namespace
