/*
 * Judges a tile-move level by two independent routes: a search over a copy of its board, and the
 * shipped solution played in the running level. The starting order and tile homes are recorded
 * first, then the board is solved, and only then is the script played, because playing changes the
 * order. The order it ends on is tested against the board's own rule and against a second search
 * limited by the swaps made. The first test that fails supplies the message; the report function
 * prints it and turns it into a problem count.
 */
#include "app/levelcheck_tilemove.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/level_check.h"
#include "app/level_host.h"
#include "games/tilemove/block_item.h"
#include "games/tilemove/board_solver.h"
#include "games/tilemove/game.h"
#include "platform/engine/engine.h"
#include "platform/render/backend.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"

namespace fs = std::filesystem;

namespace Quartet {

namespace {

// A slot by its home in world units, as level files place tiles.
std::string CellText(const std::vector<Engine::Vec3>& homes, int slot) {
    // A negative slot stands for the goal, which has no entry in the homes, so it must be caught
    // before the lookup.
    if (slot < 0) return "the goal";
    Engine::Vec3 p = homes[static_cast<size_t>(slot)];
    char buf[48];
    // Rounding to tenths hides float noise: 1.4999 becomes 1.5, and %g prints 2.0 as 2.
    std::snprintf(buf, sizeof buf, "(%g,%g)", std::round(p.x * 10) / 10, std::round(p.z * 10) / 10);
    return buf;
}

// Where the path of an order ends: the last cell it reached.
std::string PathEnd(const std::vector<Engine::Vec3>& game, const TileMoveGame::BoardModel& b, const std::vector<int>& order) {
    std::vector<int> p = b.PathSlots(order);
    // An empty path has no last cell, so it needs its own text before back() is used.
    if (p.empty()) return "the path does not leave the runner's tile";
    return "the path stops at " + CellText(game, p.back()) + " after " + std::to_string(p.size()) + " tile(s)";
}

}  // namespace

// The result has applies false both for a level of another kind and for one that does not begin;
// the caller prints nothing in either case.
TileMoveReport CheckTileMoveLevel(const std::string& assets, const std::string& level) {
    TileMoveReport out;
    Engine::RuntimeOptions ro;
    ro.assetsPath = assets;
    ro.persistentDataPath =
        (fs::temp_directory_path() / ("quartet-tilecheck-" + std::to_string(::getpid()) + "-" + level)).string();
    // Records the reason for a failed test. It does not leave the function, so the tests below are
    // chained with else to stop at the first failure.
    auto fail = [&](const std::string& why) {
        out.ok = false;
        out.message = why;
    };
    {
        Engine::Runtime runtime(ro);
        Engine::RenderSystem render(Engine::Gfx::CreateNullBackend());
        Engine::Screen::SetSize(540, 960);
        LevelHost host;
        std::string error;
        if (!Engine::SceneManager::LoadScene("Boot") || !host.Begin(level, &error)) {
            // Leaving early skips the clean-up at the end, so it is repeated here.
            runtime.DestroyAll();
            fs::remove_all(ro.persistentDataPath);
            return out;  // not playable at all: the generic check reports it
        }
        // The cast gives null for any other controller, and then nothing is tested.
        auto* game = dynamic_cast<TileMoveGame::Game*>(host.controller());
        if (game) {
            out.applies = true;
            TileMoveGame::BoardModel board;
            TileMoveGame::SolveResult best;
            // Taken before the script runs, since the swaps it makes change what CurrentOrder
            // returns.
            std::vector<int> initial = game->CurrentOrder();
            std::vector<Engine::Vec3> homes;
            // An empty tile entry still adds a position, which keeps the index of each home equal
            // to its slot.
            for (const auto& t : game->Tiles()) homes.push_back(t ? t->DefaultPosition() : Engine::Vec3{});
            if (!TileMoveGame::BoardModel::FromGame(*game, &board, &error)) {
                fail(error);
            } else if (board.Solved(initial)) {
                fail("solved at the start");
            } else {
                best = TileMoveGame::Solve(board, initial, 64, 4'000'000);
                out.explored = best.explored;
                out.fewest = best.swaps;
                fs::path solution = fs::path(assets) / "Levels" / (level + ".solution.json");
                if (!best.found) {
                    fail(best.tooLarge ? "the search ran out of room before a solution" : "no order within reach solves it");
                } else if (!host.PlayScript(solution.string(), &error)) {
                    fail(error);
                } else {
                    host.RunToEnd(LevelCheck::MAX_SECONDS);
                    // Read while the scene still exists, after the run has stopped.
                    std::vector<int> final = game->CurrentOrder();
                    out.solutionSwaps = game->SwapCount();
                    if (!host.Won()) {
                        fail("the shipped solution does not win: " + PathEnd(homes, board, final));
                    } else if (!board.Solved(final)) {
                        fail("the shipped solution wins on an order the search does not count as solved");
                    } else {
                        // Winning in the game is not enough: the search must also get from the
                        // starting order to this one within the swaps the game counted. The
                        // solution need not be the shortest. One that takes 5 swaps where 3 would
                        // do passes if its order can be reached.
                        TileMoveGame::SolveResult reach =
                            TileMoveGame::Reach(board, initial, final, out.solutionSwaps, 4'000'000);
                        if (reach.tooLarge)
                            fail("the shipped solution takes " + std::to_string(out.solutionSwaps) +
                                 " swaps, too many to confirm (the fewest are " + std::to_string(out.fewest) + ")");
                        else if (!reach.found)
                            fail("the shipped solution's order is not reachable in its " +
                                 std::to_string(out.solutionSwaps) + " swaps");
                        else
                            out.ok = true;
                    }
                }
            }
            if (!out.ok && out.fewest < 0 && !board.slots.empty() && out.message.find("search") != std::string::npos)
                out.message += " (" + PathEnd(homes, board, initial) + ')';
            if (out.ok) {
                out.message = "fewest swaps " + std::to_string(out.fewest) + ", solution " +
                              std::to_string(out.solutionSwaps) + ", " + std::to_string(out.explored) + " orders searched:";
                // Each move is a pair of slots, written such as (0,1.5)-(3,1.5); a side that is
                // the goal is written in words.
                for (const auto& [a, b] : best.moves) {
                    out.message += ' ';
                    out.message += CellText(homes, a);
                    out.message += '-';
                    out.message += CellText(homes, b);
                }
            }
        }
        runtime.DestroyAll();
    }
    fs::remove_all(ro.persistentDataPath);
    return out;
}

int ReportTileMove(const std::string& assets, const std::string& level) {
    const TileMoveReport t = CheckTileMoveLevel(assets, level);
    if (!t.applies) return 0;
    std::printf("%-16s %s%s\n", "", t.message.c_str(), t.ok ? "" : "  <-- board check");
    return t.ok ? 0 : 1;
}

}  // namespace Quartet
