/*
 * Solves pipe-turning levels without playing them and prints what the solver found. ReportPipeTurn
 * is the entry: CheckPipeTurn loads the level in a runtime of its own, reads the board from the
 * live pieces and solves it, and PipeTurnLayoutKeys turns the same result into text keys for
 * comparing levels. The board and the cells are copied into the result, which is used after the
 * runtime has gone.
 */
#include "app/levelcheck_pipeturn.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include <algorithm>
#include <cmath>
#include "games/pipeturn/game.h"
#include "games/pipeturn/pipe_item.h"
#include "platform/engine/engine.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/backend.h"
#include "platform/render/render_system.h"

namespace fs = std::filesystem;

namespace Quartet {

// Searching backwards from position 0 can only match at the start, which makes this a prefix test.
bool IsPipeTurnLevel(const std::string& level) {
    return level.rfind("PipeTurn_", 0) == 0;
}

PipeTurnCheck CheckPipeTurn(const std::string& assets, const std::string& level) {
    PipeTurnCheck out;
    Engine::RuntimeOptions ro;
    ro.assetsPath = assets;
    // The process id and level name keep the data of checks running side by side apart.
    ro.persistentDataPath =
        (fs::temp_directory_path() / ("quartet-pipeturn-" + std::to_string(::getpid()) + "-" + level))
            .string();
    {
        // The inner block ends the runtime's life before its data folder is deleted below.
        Engine::Runtime runtime(ro);
        Engine::RenderSystem render(Engine::Gfx::CreateNullBackend());
        // The level is loaded only once the boot scene is in place; if either fails, the scene is
        // null and the steps below are skipped.
        Engine::Scene* scene =
            Engine::SceneManager::LoadScene("Boot") ? Engine::SceneManager::LoadScene(level, true) : nullptr;
        if (!scene) out.error = "level " + level + " did not load";
        // The pieces' creation steps derive their openings; the level itself is not begun.
        if (scene) runtime.Step();
        auto* game = scene ? Engine::FindObjectOfType<PipeTurnGame::Game>() : nullptr;
        if (scene && !game) out.error = "level " + level + " has no pipe-turn controller";
        if (game) {
            Engine::Physics2D::SyncTransforms();
            out.board = PipeTurnGame::PipeBoard::FromGame(*game);
            for (const auto& r : game->Pipes())
                if (const PipeTurnGame::PipeItem* p = r.get()) {
                    Engine::Vec3 at = p->transform().localPosition();
                    // Rounding absorbs small offsets in the placed pieces, and y is negated so
                    // that rows count downwards: a local position of (1.999, -3) becomes cell (2,
                    // 3).
                    out.cells.push_back(
                        {static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(-at.y))});
                }
            out.solution = PipeTurnGame::SolvePipeBoard(out.board);
        }
        // Runs while the renderer and the runtime still exist, as both are destroyed at the end of
        // this block.
        runtime.DestroyAll();
    }
    fs::remove_all(ro.persistentDataPath);
    return out;
}

// Both keys come from one builder, so a level's key equals another's mirror key when the second,
// flipped, has the same entries. Pieces and cells are paired by index, so their order must agree.
void PipeTurnLayoutKeys(const PipeTurnCheck& c, std::string* key, std::string* mirror) {
    int maxX = 0;
    for (auto [x, y] : c.cells) maxX = std::max(maxX, x);
    auto build = [&](bool flip) {
        std::vector<std::string> items;
        for (size_t i = 0; i < c.board.pieces.size() && i < c.cells.size(); ++i) {
            const auto& p = c.board.pieces[i];
            int open = c.board.Openings(static_cast<int>(i), p.turn);
            // Mirroring swaps the two lowest opening bits and keeps the rest: 5 (binary 101)
            // becomes 6 (binary 110).
            if (flip) open = (open & ~3) | ((open & 1) << 1) | ((open & 2) >> 1);
            // With a rightmost column of 4, column 1 moves to column 3.
            int x = flip ? maxX - c.cells[i].first : c.cells[i].first;
            items.push_back(std::to_string(x) + "," + std::to_string(c.cells[i].second) + ":" +
                            std::to_string(static_cast<int>(p.type)) + (p.turnable ? "t" : "f") +
                            std::to_string(open) + "h" + std::to_string(p.holder) + (p.goodEnd ? "v" : ""));
        }
        // Sorted so that the sequence in which the pieces were collected does not decide the order
        // of entries in the key.
        std::sort(items.begin(), items.end());
        std::string k;
        for (const auto& i : items) k += i + ";";
        return k;
    };
    if (key) *key = build(false);
    if (mirror) *mirror = build(true);
}

int ReportPipeTurn(const std::string& assets, const std::string& level, GridStats* stats) {
    if (!IsPipeTurnLevel(level)) return 0;
    PipeTurnCheck c = CheckPipeTurn(assets, level);
    const auto& s = c.solution;
    // Filled in before the outcome is judged, so a level with a problem still appears in the table
    // of grid levels.
    if (stats) {
        stats->level = level;
        stats->fewestMoves = s.fewestTaps;
        stats->winningEndStates = s.winningEndStates;
        stats->winShare = s.winShare;
        PipeTurnLayoutKeys(c, &stats->layoutKey, &stats->mirrorKey);
    }
    if (!c.error.empty()) {
        std::printf("%-16s solver: %s  <-- problem\n", "", c.error.c_str());
    } else if (s.decidedAtStart) {
        std::printf("%-16s solver: decided before the first tap  <-- problem\n", "");
    } else if (!s.solvable) {
        std::printf("%-16s solver: cannot be won (%ld nodes)  <-- problem\n", "", s.nodes);
    } else {
        // The printed percentage is the losing part of the rotations that decide anything: 3%
        // losing and 1% winning give 75%. When none decides, 0 is printed instead of dividing by
        // zero.
        double decided = s.loseShare + s.winShare;
        std::printf(
            "%-16s solver: fewest taps %d%s, winning end states %d, rotations losing %.1f %% / winning %.4f "
            "%%%s "
            "(%.0f %% of the deciding ones lose), %ld nodes%s\n",
            "", s.fewestTaps, s.exact ? "" : " (not proven fewest)", s.winningEndStates, s.loseShare * 100,
            s.winShare * 100, s.sharesSampled ? " sampled" : "",
            decided > 0 ? 100 * s.loseShare / decided : 0.0, s.nodes, s.exact ? "" : "  <-- problem");
        std::string taps;
        for (int i : s.taps) taps += " " + c.board.pieces[i].name;
        std::printf("%-16s taps:%s\n", "", taps.c_str());
        taps.clear();
        for (int i : s.losingTaps) taps += " " + c.board.pieces[i].name;
        std::printf("%-16s quickest loss (%d taps):%s\n", "", s.fewestLosingTaps, taps.c_str());
    }
    return c.ok() ? 0 : 1;
}

}  // namespace Quartet
