// The level checker's board search on small boards read from live levels: the fewest swaps, tiles a finger
// cannot pick, tiles out of the drag bounds, and the checks of the shipped tile-move levels.
#include <gtest/gtest.h>

#include "games/level_runs.h"
#include "games/shipped_levels.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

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
    // Searched from both ends, the distance is the same either way, and a walk of swaps is never shorter.
    std::vector<int> walked = game->CurrentOrder();
    const std::pair<int, int> walk[] = {{0, 1}, {1, 2}, {2, 5}, {5, 4}, {4, 3}};
    for (auto [a, c] : walk) std::swap(walked[static_cast<size_t>(a)], walked[static_cast<size_t>(c)]);
    TileMoveGame::SolveResult there = TileMoveGame::Reach(m, game->CurrentOrder(), walked, 10);
    TileMoveGame::SolveResult back = TileMoveGame::Reach(m, walked, game->CurrentOrder(), 10);
    ASSERT_TRUE(there.found && back.found);
    EXPECT_EQ(there.swaps, back.swaps);
    // Five slots differ by kind (so at least three swaps), and three do it: the upper straight steps right,
    // the lower row shifts left twice.
    EXPECT_EQ(there.swaps, 3);
    EXPECT_EQ(TileMoveGame::Reach(m, walked, walked, 0).swaps, 0);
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
    const std::vector<std::string> levels = ShippedLevelsOfKind("TileMove_");
    ASSERT_GE(levels.size(), 10u);
    int previous = 0;
    for (const auto& level : levels) {
        SCOPED_TRACE(level);
        Quartet::LevelReport r = Quartet::LevelCheck::Check(assets, level, false);
        ASSERT_TRUE(r.hasSolution);
        ASSERT_GE(r.runs.size(), 2u);
        ExpectRunsEndAsTheirScriptsSay(r);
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

namespace {

// An assets folder of its own: the shipped content linked in, with its own scenes and scripts.
struct ScratchAssets {
    std::filesystem::path root;
    ScratchAssets() {
        namespace fs = std::filesystem;
        const fs::path shipped = fs::path(QUARTET_SOURCE_DIR) / "assets";
        root = fs::temp_directory_path() / ("quartet-tilecheck-assets-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "Scenes");
        fs::create_directories(root / "Levels");
        for (const char* d : {"Data", "Resources", "StreamingAssets"}) fs::create_directory_symlink(shipped / d, root / d);
        fs::create_symlink(shipped / "Scenes" / "Boot.json", root / "Scenes" / "Boot.json");
    }
    ~ScratchAssets() { std::filesystem::remove_all(root); }
    void Write(const std::string& rel, const std::string& text) const {
        std::ofstream(root / rel) << text;
    }
};

}  // namespace

TEST(TileLevelCheck, FailsALevelSolvedAtTheStartOrWonOnAnotherBoard) {
    ScratchAssets a;
    // Solved as it loads: a straight column.
    Board solved;
    solved.rows = {{UP}, {UP}};
    solved.goalX = 0, solved.goalZ = 2;
    a.Write("Scenes/TileMove_Solved.json", Scene(solved).dump());
    // One swap to solve, but the shipped "solution" presses beside the board and wins nothing.
    Board open;
    open.rows = {{ACROSS, UP}, {UP, 0}};
    open.goalX = 0, open.goalZ = 2;
    a.Write("Scenes/TileMove_Open.json", Scene(open).dump());
    a.Write("Scenes/build.json", R"({"scenes": ["Boot", "TileMove_Solved", "TileMove_Open"]})");
    const char* idle = R"({"actions": [{"t": 0.5, "press": [5, 0, 5]}, {"t": 0.6, "release": true}]})";
    a.Write("Levels/TileMove_Solved.solution.json", idle);
    a.Write("Levels/TileMove_Open.solution.json", idle);

    Quartet::TileMoveReport r = Quartet::CheckTileMoveLevel(a.root.string(), "TileMove_Solved");
    EXPECT_TRUE(r.applies);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "solved at the start");
    r = Quartet::CheckTileMoveLevel(a.root.string(), "TileMove_Open");
    EXPECT_TRUE(r.applies);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.fewest, 1);
    EXPECT_NE(r.message.find("does not win"), std::string::npos) << r.message;
    // With a real solution it passes, and says how few swaps it takes.
    a.Write("Levels/TileMove_Open.solution.json",
            R"({"actions": [{"t": 0.5, "press": [1, 0, 0]}, {"t": 0.6, "drag": [0, 0, 0], "duration": 0.3},
                            {"t": 1.0, "release": true}]})");
    r = Quartet::CheckTileMoveLevel(a.root.string(), "TileMove_Open");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.solutionSwaps, 1);
    EXPECT_NE(r.message.find("fewest swaps 1"), std::string::npos) << r.message;
}
