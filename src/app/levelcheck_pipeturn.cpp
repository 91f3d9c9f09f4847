/*
 * Loads a pipe-turn level in a throwaway engine that draws nothing, copies its board out of the
 * scene and hands the copy to the solver. The check and the printing are separate: one fills a
 * result with either an error or a solution, the other turns it into text and a problem count. The
 * board is kept beside the solution because the solver names its taps by piece index.
 */
#include "app/levelcheck_pipeturn.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "games/pipeturn/game.h"
#include "platform/engine/engine.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/backend.h"
#include "platform/render/render_system.h"

namespace fs = std::filesystem;

namespace Quartet {

// The search may match at position 0 only, which makes it a prefix test: the name must start with
// the text, not just contain it.
bool IsPipeTurnLevel(const std::string& level) { return level.rfind("PipeTurn_", 0) == 0; }

PipeTurnCheck CheckPipeTurn(const std::string& assets, const std::string& level) {
    PipeTurnCheck out;
    Engine::RuntimeOptions ro;
    ro.assetsPath = assets;
    // The process id and level name keep checks that run side by side out of each other's folder.
    ro.persistentDataPath =
        (fs::temp_directory_path() / ("quartet-pipeturn-" + std::to_string(::getpid()) + "-" + level)).string();
    {
        Engine::Runtime runtime(ro);
        Engine::RenderSystem render(Engine::Gfx::CreateNullBackend());
        // Boot has to load before the level is tried. Either failure leaves the scene null and
        // ends in the same error text.
        Engine::Scene* scene = Engine::SceneManager::LoadScene("Boot") ? Engine::SceneManager::LoadScene(level, true)
                                                                       : nullptr;
        if (!scene) out.error = "level " + level + " did not load";
        // The pieces' creation steps derive their openings; the level itself is not begun.
        if (scene) runtime.Step();
        auto* game = scene ? Engine::FindObjectOfType<PipeTurnGame::Game>() : nullptr;
        if (scene && !game) out.error = "level " + level + " has no pipe-turn controller";
        if (game) {
            Engine::Physics2D::SyncTransforms();
            out.board = PipeTurnGame::PipeBoard::FromGame(*game);
            out.solution = PipeTurnGame::SolvePipeBoard(out.board);
        }
        runtime.DestroyAll();
    }
    fs::remove_all(ro.persistentDataPath);
    return out;
}

int ReportPipeTurn(const std::string& assets, const std::string& level) {
    if (!IsPipeTurnLevel(level)) return 0;
    PipeTurnCheck c = CheckPipeTurn(assets, level);
    const auto& s = c.solution;
    if (!c.error.empty()) {
        std::printf("%-16s solver: %s  <-- problem\n", "", c.error.c_str());
    } else if (s.decidedAtStart) {
        std::printf("%-16s solver: decided before the first tap  <-- problem\n", "");
    } else if (!s.solvable) {
        std::printf("%-16s solver: cannot be won (%ld nodes)  <-- problem\n", "", s.nodes);
    } else {
        // Share of rotations that decide the level at all. With 6 % losing and 2 % winning, 0.06 /
        // 0.08 makes 75 % of the deciding ones lose; the test for zero below avoids dividing by
        // nothing.
        double decided = s.loseShare + s.winShare;
        std::printf("%-16s solver: fewest taps %d%s, rotations losing %.1f %% / winning %.1f %%%s (%.0f %% of the "
                    "deciding ones lose), %ld nodes%s\n",
                    "", s.fewestTaps, s.exact ? "" : " (not proven fewest)", s.loseShare * 100, s.winShare * 100,
                    s.sharesSampled ? " sampled" : "", decided > 0 ? 100 * s.loseShare / decided : 0.0, s.nodes,
                    s.exact ? "" : "  <-- problem");
        std::string taps;
        for (int i : s.taps) taps += " " + c.board.pieces[i].name;
        std::printf("%-16s taps:%s\n", "", taps.c_str());
        taps.clear();
        for (int i : s.losingTaps) taps += " " + c.board.pieces[i].name;
        std::printf("%-16s quickest loss (%d taps):%s\n", "", s.fewestLosingTaps, taps.c_str());
    }
    // A solution not proven fewest still has its taps printed, yet counts as a problem here.
    return c.ok() ? 0 : 1;
}

}  // namespace Quartet
