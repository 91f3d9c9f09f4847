// The level checker's board search on small boards read from live levels: the fewest drags, the winning end
// states and their share, tiles a finger cannot pick, tiles out of the drag bounds, and the checks of the
// shipped tile-move levels.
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

TEST_F(TileBoardTest, TheSearchFindsTheFewestDragsAndTheOneWayToWin) {
    // A 3 × 2 board; the runner below the left column, the goal above it. The two straights lie in the
    // middle column: each needs one drag sideways, and no single drag brings both.
    Board b;
    b.rows = {{0, UP, ACROSS}, {0, UP, 0}};
    b.goalX = 0, b.goalZ = 2;
    ASSERT_TRUE(LoadBoard(b));
    BoardModel m = Model(game);
    EXPECT_FALSE(m.Solved(game->CurrentOrder()));
    TileMoveGame::SolveResult r = TileMoveGame::Solve(m, game->CurrentOrder());
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.moves, 2);
    ASSERT_EQ(r.path.size(), 2u);
    std::vector<int> order = game->CurrentOrder();
    for (const auto& mv : r.path) {
        EXPECT_TRUE(m.CanMake(mv, order));
        BoardModel::Apply(mv, order);
    }
    EXPECT_TRUE(m.Solved(order));
    EXPECT_EQ(TileMoveGame::Solve(m, order).moves, 0);
    // One way to win: both straights in the left column. The other four tiles (three blanks and the
    // cross-piece) lie anywhere in the four slots left: 4 of the board's 60 arrangements.
    TileMoveGame::EndStates ends = TileMoveGame::FindEndStates(m, game->CurrentOrder());
    ASSERT_EQ(ends.states.size(), 1u);
    EXPECT_FALSE(ends.more);
    EXPECT_EQ(ends.states[0].openings, (std::vector<int>{UP, UP}));
    EXPECT_NEAR(ends.winShare, 4.0 / 60.0, 1e-9);
    // A corner pair and a row of three are single drags: the straight at the top middle comes down to the
    // bottom left in one corner drag, and the bottom row turns one place when its cross-piece is dragged
    // across the straight to the blank.
    std::vector<int> corner = game->CurrentOrder();
    BoardModel::Apply({m.SlotAt({1, 1}), -1, m.SlotAt({0, 0})}, corner);
    BoardModel::Apply({m.SlotAt({1, 0}), -1, m.SlotAt({0, 1})}, corner);
    EXPECT_TRUE(m.Solved(corner));
    std::vector<int> row = game->CurrentOrder();
    BoardModel::Apply({m.SlotAt({2, 0}), m.SlotAt({1, 0}), m.SlotAt({0, 0})}, row);
    EXPECT_EQ(m.tiles[static_cast<size_t>(row[static_cast<size_t>(m.SlotAt({0, 0}))])].openings, ACROSS);
    EXPECT_EQ(m.tiles[static_cast<size_t>(row[static_cast<size_t>(m.SlotAt({1, 0}))])].openings, 0);
    EXPECT_EQ(m.tiles[static_cast<size_t>(row[static_cast<size_t>(m.SlotAt({2, 0}))])].openings, UP);
}

TEST_F(TileBoardTest, ABoardWithSeveralWaysToWinCountsThemAll) {
    // Up the left column on two straights, or round a ring of four bends: right, up, left and up.
    Board b;
    b.rows = {{B | R, T | L, UP}, {T | R, B | L, UP}};
    b.goalX = 0, b.goalZ = 2;
    ASSERT_TRUE(LoadBoard(b));
    BoardModel m = Model(game);
    TileMoveGame::EndStates ends = TileMoveGame::FindEndStates(m, game->CurrentOrder());
    EXPECT_EQ(ends.states.size(), 2u);
    // Every end state, laid on the board with the rest anywhere, is solved, and the shares add up to at most
    // all arrangements.
    EXPECT_GT(ends.winShare, 0.0);
    EXPECT_LT(ends.winShare, 1.0);
    for (const auto& e : ends.states) {
        std::vector<int> order = game->CurrentOrder();
        for (size_t i = 0; i < e.slots.size(); ++i) {
            size_t want = static_cast<size_t>(e.slots[i]);
            for (size_t s = 0; s < order.size(); ++s) {
                bool used = std::find(e.slots.begin(), e.slots.begin() + static_cast<long>(i),
                                      static_cast<int>(s)) != e.slots.begin() + static_cast<long>(i);
                if (!used && m.tiles[static_cast<size_t>(order[s])].openings == e.openings[i]) {
                    std::swap(order[s], order[want]);
                    break;
                }
            }
        }
        EXPECT_TRUE(m.Solved(order));
    }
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
    EXPECT_EQ(r.moves, 1);
}

// Every shipped tile-move level: in the build, won by its solution and left open by its unsolved script in
// the real game, not solved at the start, one way to win, its solution optimal; the series rises in
// difficulty and no board repeats another.
TEST(ShippedTileLevels, AreRealPuzzlesOfRisingDifficulty) {
    const std::string assets = std::string(QUARTET_SOURCE_DIR) + "/assets";
    const std::vector<std::string> levels = ShippedLevelsOfKind("TileMove_");
    ASSERT_GE(levels.size(), 20u);
    std::vector<Quartet::GridStats> series;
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
        EXPECT_EQ(t.solutionMoves, t.fewest) << t.message;
        EXPECT_EQ(t.endStates, 1u) << t.message;
        series.push_back(Quartet::TileMoveStats(t));
    }
    EXPECT_EQ(Quartet::CheckGridSet(series, Quartet::ConfiguredOrder(assets)), 0);
    ASSERT_FALSE(series.empty());
    EXPECT_GE(series.back().fewestMoves, 6);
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
        for (const char* d : {"Data", "Resources", "StreamingAssets"})
            fs::create_directory_symlink(shipped / d, root / d);
        fs::create_symlink(shipped / "Scenes" / "Boot.json", root / "Scenes" / "Boot.json");
    }
    ~ScratchAssets() { std::filesystem::remove_all(root); }
    void Write(const std::string& rel, const std::string& text) const { std::ofstream(root / rel) << text; }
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
    EXPECT_EQ(r.solutionMoves, 1);
    EXPECT_NE(r.message.find("fewest drags 1"), std::string::npos) << r.message;
}

TEST(TileLevelCheck, TheSeriesMustRiseAndRepeatNoBoardUpToMirroring) {
    ScratchAssets a;
    // A board, the same board mirrored left to right, and a different one.
    Board left;
    left.rows = {{ACROSS, UP, 0}, {UP, 0, B | R}};
    left.goalX = 0, left.goalZ = 2;
    Board right;
    right.rows = {{0, UP, ACROSS}, {B | L, 0, UP}};
    right.startX = 2, right.goalX = 2, right.goalZ = 2;
    Board other;
    other.rows = {{ACROSS, UP, 0}, {UP, 0, T | L}};
    other.goalX = 0, other.goalZ = 2;
    a.Write("Scenes/TileMove_1.json", Scene(left).dump());
    a.Write("Scenes/TileMove_2.json", Scene(right).dump());
    a.Write("Scenes/TileMove_3.json", Scene(other).dump());
    a.Write("Scenes/build.json", R"({"scenes": ["Boot", "TileMove_1", "TileMove_2", "TileMove_3"]})");
    std::vector<Quartet::TileMoveReport> reports;
    for (const char* level : {"TileMove_1", "TileMove_2", "TileMove_3"})
        reports.push_back(Quartet::CheckTileMoveLevel(a.root.string(), level));
    for (const auto& r : reports) ASSERT_EQ(r.fewest, 1) << r.level << ": " << r.message;
    // A board and its mirror image have one key; another board has its own.
    EXPECT_EQ(reports[0].layoutKey, reports[1].layoutKey);
    EXPECT_NE(reports[0].layoutKey, reports[2].layoutKey);
    std::vector<Quartet::GridStats> series;
    for (const auto& r : reports) series.push_back(Quartet::TileMoveStats(r));
    const std::vector<std::string> order = {"TileMove_1", "TileMove_2", "TileMove_3"};
    // The repeat, and one drag each with equal shares: the second and the third are no harder.
    EXPECT_EQ(series[0].winShare, series[1].winShare);
    EXPECT_EQ(Quartet::CheckGridSet(series, order), 1 + (series[2].winShare >= series[1].winShare ? 2 : 1));
    // Different boards in rising difficulty have no problem.
    series[1].layoutKey = series[1].mirrorKey = "another";
    series[1].winShare = series[0].winShare / 2;
    series[2].fewestMoves = 2;
    EXPECT_EQ(Quartet::CheckGridSet(series, order), 0);
}
