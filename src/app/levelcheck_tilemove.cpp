/*
 * Judges one tile-move level by playing it in a headless engine and searching a model of its
 * board. The live game supplies the starting order and the model; the end-state count and the
 * shortest-path search then run on the model alone, and last the shipped solution is played in the
 * same live game and compared with both. Each stage writes its figures into the report before the
 * test that may end the check, so a failed level still carries what was learned up to then. The
 * starting order has to be read before the script plays, since playing changes the live board.
 */
#include "app/levelcheck_tilemove.h"

#include <unistd.h>

#include <algorithm>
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

using TileMoveGame::BoardModel;
using TileMoveGame::DIRECTION;

// A slot by its home in world units, as level files place tiles.
std::string CellText(const std::vector<Engine::Vec3>& homes, int slot) {
    // Negative slots stand for the goal, which has no entry in `homes`, so this test must come
    // before the indexing.
    if (slot < 0) return "the goal";
    Engine::Vec3 p = homes[static_cast<size_t>(slot)];
    char buf[48];
    // Rounding to a tenth first keeps float noise out of the text: 1.2000001 prints as 1.2.
    std::snprintf(buf, sizeof buf, "(%g,%g)", std::round(p.x * 10) / 10, std::round(p.z * 10) / 10);
    return buf;
}

// Written as held>to, or held>via>to when the move passes through a middle slot; a negative `via`
// means there is none.
std::string MoveText(const std::vector<Engine::Vec3>& homes, const TileMoveGame::Move& m) {
    std::string s = CellText(homes, m.held);
    if (m.via >= 0) s += '>' + CellText(homes, m.via);
    return s + '>' + CellText(homes, m.to);
}

// Where the path of an order ends: the last cell it reached.
std::string PathEnd(const std::vector<Engine::Vec3>& homes, const BoardModel& b,
                    const std::vector<int>& order) {
    std::vector<int> p = b.PathSlots(order);
    if (p.empty()) return "the path does not leave the runner's tile";
    return "the path stops at " + CellText(homes, p.back()) + " after " + std::to_string(p.size()) +
           " tile(s)";
}

// The board as it loads, read cell by cell over the slots' box: openings, fixed or not; then the runner's
// cell and side and the goal's cell. `flipX`/`flipZ` mirror it (openings and sides with it).
std::vector<int> BoardSignature(const BoardModel& b, const std::vector<int>& order, bool flipX, bool flipZ) {
    // The box starts from the first slot, so the board must have at least one.
    int minX = b.slots[0].x, maxX = minX, minZ = b.slots[0].z, maxZ = minZ;
    for (const auto& c : b.slots) {
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
        minZ = std::min(minZ, c.z), maxZ = std::max(maxZ, c.z);
    }
    const int w = maxX - minX + 1, d = maxZ - minZ + 1;
    // Openings are four bits: 1 top, 2 bottom, 4 left, 8 right. Flipping left-right turns 5 (top
    // and left) into 9 (top and right).
    auto mirrorSides = [&](int o) {
        int t = o & 1, bo = o >> 1 & 1, l = o >> 2 & 1, r = o >> 3 & 1;
        if (flipX) std::swap(l, r);
        if (flipZ) std::swap(t, bo);
        return t | bo << 1 | l << 2 | r << 3;
    };
    // Cells are counted from the box's corner, so where the board lies in the world does not
    // matter. With w = 3, column 0 becomes column 2 when flipped.
    auto place = [&](TileMoveGame::Cell c) {
        int x = c.x - minX, z = c.z - minZ;
        return std::pair{flipX ? w - 1 - x : x, flipZ ? d - 1 - z : z};
    };
    // Two sizes, w * d cells and five closing numbers for the start and the goal. A cell of the
    // box that holds no slot stays -1, which no tile can produce.
    std::vector<int> sig(static_cast<size_t>(w * d) + 7, -1);
    sig[0] = w, sig[1] = d;
    for (size_t s = 0; s < b.slots.size(); ++s) {
        auto [x, z] = place(b.slots[s]);
        const auto& t = b.tiles[static_cast<size_t>(order[s])];
        // `order[s]` is the tile now lying in slot s. Fixed tiles add 16, just above the four
        // opening bits: openings 3 give 3 on a movable tile and 19 on a fixed one.
        sig[2 + static_cast<size_t>(z * w + x)] = mirrorSides(t.openings) | (b.movable[s] ? 0 : 16);
    }
    size_t at = 2 + static_cast<size_t>(w * d);
    auto [sx, sz] = place(b.start);
    auto [gx, gz] = place(b.goal);
    sig[at] = sx, sig[at + 1] = sz, sig[at + 2] = mirrorSides(static_cast<int>(b.startDir));
    sig[at + 3] = gx, sig[at + 4] = gz;
    return sig;
}

// Checks the board's model and the shipped solution of a live level.
void CheckBoard(TileMoveGame::Game& game, LevelHost& host, const std::string& assets, TileMoveReport& out) {
    // Returns nothing, so `return fail(...)` both records the reason and leaves the check.
    auto fail = [&](const std::string& why) {
        out.ok = false;
        out.message = why;
    };
    if (std::string why = game.Unplayable(); !why.empty()) return fail(why);
    BoardModel board;
    std::string error;
    const std::vector<int> initial = game.CurrentOrder();
    std::vector<Engine::Vec3> homes;
    // An empty entry still gets a zero vector, so the homes after it keep their index.
    for (const auto& t : game.Tiles()) homes.push_back(t ? t->DefaultPosition() : Engine::Vec3{});
    if (!BoardModel::FromGame(game, &board, &error)) return fail(error);
    // The smallest of the board's four images names it, so that a mirrored board has the same key.
    std::vector<int> key = BoardSignature(board, initial, false, false);
    // The sizes are equal in all four images, so the cells decide first. A row of movable tiles 8,
    // 12 reads 12, 4 when flipped left-right; 8, 12 is the smaller, and both boards end up with
    // it.
    for (bool fx : {false, true})
        for (bool fz : {false, true}) key = std::min(key, BoardSignature(board, initial, fx, fz));
    // The comma keeps neighbouring numbers apart; without it 1, 12 and 11, 2 would give the same
    // text.
    for (int v : key) out.layoutKey += std::to_string(v) + ',';
    if (board.Solved(initial)) return fail("solved at the start");
    TileMoveGame::EndStates ends = TileMoveGame::FindEndStates(board, initial, 64);
    out.endStates = ends.states.size();
    out.moreEndStates = ends.more;
    out.winShare = ends.winShare;
    // An empty list proves the level unwinnable only when the count was not cut short, hence the
    // test of `more`.
    if (ends.states.empty() && !ends.more)
        return fail("no arrangement of its tiles wins (" + PathEnd(homes, board, initial) + ")");
    TileMoveGame::SolveResult best = TileMoveGame::Solve(board, initial, 40, 6'000'000);
    out.explored = best.explored;
    out.fewest = best.moves;
    // `tooLarge` means that the search gave up, which says nothing about whether a solution
    // exists.
    if (!best.found)
        return fail(best.tooLarge ? "the search ran out of room before a solution"
                                  : "no order within reach solves it");
    // Tested after the search, so that a level with several endings still reports its fewest
    // drags.
    if (ends.more || ends.states.size() != 1)
        return fail(std::string(ends.more ? "more than 64" : std::to_string(ends.states.size())) +
                    " winning end states: the runner can be led more than one way");
    fs::path solution = fs::path(assets) / "Levels" / (out.level + ".solution.json");
    if (!host.PlayScript(solution.string(), &error)) return fail(error);
    // From here on the live board changes; texts about the start must use `initial`, not the
    // game's current order.
    host.RunToEnd(LevelCheck::MAX_SECONDS);
    const std::vector<int> final = game.CurrentOrder();
    const auto& drags = game.OrdersAfterDrags();
    out.solutionMoves = static_cast<int>(drags.size());
    if (!host.Won()) return fail("the shipped solution does not win: " + PathEnd(homes, board, final));
    if (!board.Solved(final))
        return fail("the shipped solution wins on an order the search does not count as solved");
    // Each drag of the solution must be one move of the model.
    std::vector<int> before = initial;
    // Only the resulting orders are compared, so any model move that turns `before` into the
    // recorded order will do. `before` then steps on to the recorded order, because whether a move
    // can be made depends on the order it starts from.
    for (size_t i = 0; i < drags.size(); ++i) {
        bool known = false;
        for (const TileMoveGame::Move& m : board.Moves()) {
            if (!board.CanMake(m, before)) continue;
            std::vector<int> after = before;
            BoardModel::Apply(m, after);
            if (after == drags[i]) known = true;
        }
        if (!known)
            return fail("drag " + std::to_string(i + 1) +
                        " of the shipped solution is no move the search makes");
        before = drags[i];
    }
    // Every drag has matched a model move by now, so a shorter solution would show that the
    // search's count is not the minimum. With fewest 5, a solution of 7 drags passes and one of 4
    // fails.
    if (out.solutionMoves < out.fewest)
        return fail("the shipped solution wins in fewer drags than the search found");
    out.ok = true;
    char share[32];
    std::snprintf(share, sizeof share, "%.3g", out.winShare);
    out.message = "fewest drags " + std::to_string(out.fewest) + ", solution " +
                  std::to_string(out.solutionMoves) + ", 1 winning end state, win share " + share + ", " +
                  std::to_string(out.explored) + " orders searched:";
    for (const auto& m : best.path) out.message += ' ' + MoveText(homes, m);
}

}  // namespace

TileMoveReport CheckTileMoveLevel(const std::string& assets, const std::string& level) {
    TileMoveReport out;
    out.level = level;
    Engine::RuntimeOptions ro;
    ro.assetsPath = assets;
    // The process id and the level name keep checks running side by side out of each other's data.
    ro.persistentDataPath =
        (fs::temp_directory_path() / ("quartet-tilecheck-" + std::to_string(::getpid()) + "-" + level))
            .string();
    {
        // The inner block ends the engine's life before its data folder is deleted below.
        Engine::Runtime runtime(ro);
        Engine::RenderSystem render(Engine::Gfx::CreateNullBackend());
        Engine::Screen::SetSize(540, 960);
        LevelHost host;
        std::string error;
        // The Boot scene must load before the level begins. A controller of another kind leaves
        // `applies` false, and the level is then passed over.
        if (Engine::SceneManager::LoadScene("Boot") && host.Begin(level, &error))
            if (auto* game = dynamic_cast<TileMoveGame::Game*>(host.controller())) {
                out.applies = true;
                CheckBoard(*game, host, assets, out);
            }
        // A level that does not load is the generic check's to report.
        runtime.DestroyAll();
    }
    fs::remove_all(ro.persistentDataPath);
    return out;
}

GridStats TileMoveStats(const TileMoveReport& r) {
    GridStats g;
    g.level = r.level;
    g.fewestMoves = r.fewest;
    // A count that was cut short is no total, so it is handed on as -1.
    g.winningEndStates = r.moreEndStates ? -1 : static_cast<int>(r.endStates);
    g.winShare = r.winShare;
    // The layout key is already the same for every mirror image, so it serves as both keys.
    g.layoutKey = g.mirrorKey = r.layoutKey;
    return g;
}

int ReportTileMove(const std::string& assets, const std::string& level, GridStats* stats) {
    const TileMoveReport t = CheckTileMoveLevel(assets, level);
    if (!t.applies) return 0;
    std::printf("%-16s %s%s\n", "", t.message.c_str(), t.ok ? "" : "  <-- board check");
    // Filled for a failed level too, with the defaults of the report wherever the check stopped
    // early.
    if (stats) *stats = TileMoveStats(t);
    return t.ok ? 0 : 1;
}

}  // namespace Quartet
