// The level checker's board search on small boards read from live levels: the fewest swaps, tiles a finger
// cannot pick, tiles out of the drag bounds, and the checks of the shipped tile-move levels.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/level_check.h"
#include "app/levelcheck_tilemove.h"
#include "games/tilemove/board_solver.h"
#include "tile_fixture.h"

using namespace TileFixture;
using TileMoveGame::BoardModel;

namespace {

// Straights are up-down; across is left-right.
constexpr int UP = T | B, ACROSS = L | R;

BoardModel Model(TileMoveGame::Game* game) {
    BoardModel m;
    std::string error;
    EXPECT_TRUE(BoardModel::FromGame(*game, &m, &error)) << error;
    return m;
}

}  // namespace

TEST_F(TileBoardTest, TheSearchFindsTheFewestSwapsOnALiveBoard) {
    // A 3 × 2 board; the runner below the left column, the goal above it. The two straights lie in the
    // right column: each needs one swap sideways.
    Board b;
    b.rows = {{0, UP, ACROSS}, {0, UP, 0}};
    b.goalX = 0, b.goalZ = 2;
    ASSERT_TRUE(LoadBoard(b));
    BoardModel m = Model(game);
    EXPECT_FALSE(m.Solved(game->CurrentOrder()));
    TileMoveGame::SolveResult r = TileMoveGame::Solve(m, game->CurrentOrder());
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.swaps, 2);
    ASSERT_EQ(r.moves.size(), 2u);
    // Applying the moves solves the model, and the same order solves the real board.
    std::vector<int> order = game->CurrentOrder();
    for (auto [a, c] : r.moves) {
        EXPECT_EQ(std::abs(m.slots[a].x - m.slots[c].x) + std::abs(m.slots[a].z - m.slots[c].z), 1);
        std::swap(order[static_cast<size_t>(a)], order[static_cast<size_t>(c)]);
    }
    EXPECT_TRUE(m.Solved(order));
    // Reach finds exactly that order again, and not within fewer swaps.
    EXPECT_EQ(TileMoveGame::Reach(m, game->CurrentOrder(), order, 2).swaps, 2);
    EXPECT_FALSE(TileMoveGame::Reach(m, game->CurrentOrder(), order, 1).found);
    // A solved order needs no swap.
    EXPECT_EQ(TileMoveGame::Solve(m, order).swaps, 0);
}

TEST_F(TileBoardTest, TilesOutOfReachOrUnpickableLimitTheSearch) {
    // The same board with the drag bounds on the left column only: the straights can't come over.
    Board b;
    b.rows = {{0, UP, ACROSS}, {0, UP, 0}};
    b.goalX = 0, b.goalZ = 2;
    b.bounds = true;
    b.minX = 0, b.maxX = 0, b.minZ = 0, b.maxZ = 1;
    ASSERT_TRUE(LoadBoard(b));
    BoardModel m = Model(game);
    EXPECT_FALSE(TileMoveGame::Solve(m, game->CurrentOrder()).found);
    // Tiles no finger can pick trade places only with a picked one: two unpickable tiles never swap.
    b.bounds = false;
    ASSERT_TRUE(LoadBoard(b));
    m = Model(game);
    for (auto& t : m.tiles) t.pickable = false;
    EXPECT_FALSE(TileMoveGame::Solve(m, game->CurrentOrder()).found);
    m.tiles[static_cast<size_t>(game->CurrentOrder()[0])].pickable = true;  // the blank at the bottom left
    EXPECT_TRUE(TileMoveGame::Solve(m, game->CurrentOrder()).found);
}

TEST_F(TileBoardTest, BoardsOfManyKindsPackWiderOrders) {
    // A 5 × 4 board of fifteen kinds (four bits a slot, eighty in all): the straight up column 0 lacks one
    // piece, which sits beside it.
    Board b;
    const int others[] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    int next = 0;
    b.rows.assign(4, std::vector<int>(5, 0));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) b.rows[r][c] = others[next++ % 15];
    b.rows[0][0] = b.rows[2][0] = b.rows[3][0] = b.rows[1][1] = UP;
    b.rows[1][0] = 0;
    b.goalX = 0, b.goalZ = 4;
    ASSERT_TRUE(LoadBoard(b));
    BoardModel m = Model(game);
    TileMoveGame::SolveResult r = TileMoveGame::Solve(m, game->CurrentOrder());
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.swaps, 1);
}

// Every shipped tile-move level: in the build, won by its solution and left open by its unsolved script in
// the real game, not solved at the start, solvable, and its solution optimal. The fewest swaps rise.
TEST(ShippedTileLevels, AreRealPuzzlesOfRisingDifficulty) {
    const std::string assets = std::string(QUARTET_SOURCE_DIR) + "/assets";
    std::vector<std::string> levels;
    for (const auto& n : Quartet::LevelCheck::BuildLevels(assets))
        if (n.rfind("TileMove_", 0) == 0) levels.push_back(n);
    ASSERT_GE(levels.size(), 10u);
    int previous = 0;
    for (const auto& level : levels) {
        SCOPED_TRACE(level);
        Quartet::LevelReport r = Quartet::LevelCheck::Check(assets, level, false);
        ASSERT_TRUE(r.hasSolution);
        ASSERT_GE(r.runs.size(), 2u);
        for (const auto& run : r.runs) {
            SCOPED_TRACE(run.script);
            EXPECT_TRUE(run.ok()) << run.error;
        }
        EXPECT_TRUE(r.runs.front().won);
        Quartet::TileMoveReport t = Quartet::CheckTileMoveLevel(assets, level);
        ASSERT_TRUE(t.applies);
        EXPECT_TRUE(t.ok) << t.message;
        EXPECT_EQ(t.solutionSwaps, t.fewest) << t.message;
        EXPECT_GE(t.fewest, previous);
        previous = t.fewest;
    }
    EXPECT_GE(previous, 6);
}
