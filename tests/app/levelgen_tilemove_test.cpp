// The tile-move generator on a table of seeds: every plan is proven again by the search from scratch (fewest
// drags exactly as asked, one winning end state, not solved at the start, no single drag wins past one-drag
// levels), a seed always makes the same level and near seeds different ones, and a written level passes the
// level checker like a hand-made one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "app/level_check.h"
#include "app/levelcheck_tilemove.h"
#include "app/levelgen_tilemove.h"

using Quartet::TileLevelPlan;
using TileMoveGame::BoardModel;

namespace {

struct Case {
    uint64_t seed;
    int moves;
};

}  // namespace

TEST(TileLevelGen, PlansAreProvenByTheSearch) {
    const Case cases[] = {{5, 1}, {6, 2}, {1, 3}, {2, 4}, {9, 4}, {4, 5}, {3, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << ", " << c.moves << " drags");
        TileLevelPlan plan;
        std::string error;
        ASSERT_TRUE(Quartet::PlanTileLevel(c.seed, c.moves, 2000, &plan, &error)) << error;
        const BoardModel model = plan.Model();
        EXPECT_FALSE(model.Solved(plan.order));
        // Searched again, deeper than asked: exactly the asked number of drags.
        TileMoveGame::SolveResult r = TileMoveGame::Solve(model, plan.order, c.moves + 2);
        ASSERT_TRUE(r.found);
        EXPECT_EQ(r.moves, c.moves);
        TileMoveGame::EndStates ends = TileMoveGame::FindEndStates(model, plan.order);
        EXPECT_EQ(ends.states.size(), 1u);
        EXPECT_FALSE(ends.more);
        EXPECT_GT(ends.winShare, 0.0);
        // The plan's own solution wins; its unsolved drag does not.
        std::vector<int> order = plan.order;
        ASSERT_EQ(plan.solution.size(), static_cast<size_t>(c.moves));
        for (const auto& m : plan.solution) {
            EXPECT_TRUE(model.CanMake(m, order));
            BoardModel::Apply(m, order);
        }
        EXPECT_TRUE(model.Solved(order));
        std::vector<int> wrong = plan.order;
        BoardModel::Apply(plan.wrong, wrong);
        EXPECT_FALSE(model.Solved(wrong));
        // No single drag wins a level of more than one.
        if (c.moves > 1)
            for (const auto& m : model.Moves()) {
                std::vector<int> o = plan.order;
                if (!model.CanMake(m, o)) continue;
                BoardModel::Apply(m, o);
                EXPECT_FALSE(model.Solved(o));
            }
    }
}

TEST(TileLevelGen, ASeedNamesOneLevel) {
    TileLevelPlan a, b, c;
    std::string error;
    ASSERT_TRUE(Quartet::PlanTileLevel(14, 3, 2000, &a, &error)) << error;
    ASSERT_TRUE(Quartet::PlanTileLevel(14, 3, 2000, &b, &error)) << error;
    ASSERT_TRUE(Quartet::PlanTileLevel(15, 3, 2000, &c, &error)) << error;
    EXPECT_EQ(Quartet::WriteTileLevel(a, "X").scene, Quartet::WriteTileLevel(b, "X").scene);
    EXPECT_NE(Quartet::WriteTileLevel(a, "X").scene, Quartet::WriteTileLevel(c, "X").scene);
    // Out of range, or a one-drag level not asked for as such, is refused with a reason.
    EXPECT_FALSE(Quartet::PlanTileLevel(1, 0, 10, &a, &error));
    EXPECT_NE(error.find("1 to 12"), std::string::npos);
    Quartet::LevelGenRequest req;
    req.moves = 1;
    req.name = "TileMove_One";
    EXPECT_FALSE(Quartet::GenerateTileMove(req).ok);
}

TEST(TileLevelGen, AWrittenLevelPassesTheLevelChecker) {
    namespace fs = std::filesystem;
    const fs::path shipped = fs::path(QUARTET_SOURCE_DIR) / "assets";
    const fs::path root = fs::temp_directory_path() / ("quartet-tilegen-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Scenes");
    for (const char* d : {"Data", "Resources", "StreamingAssets"})
        fs::create_directory_symlink(shipped / d, root / d);
    fs::create_symlink(shipped / "Scenes" / "Boot.json", root / "Scenes" / "Boot.json");
    Quartet::LevelGenRequest req;
    req.assets = root.string();
    req.name = "TileMove_Made";
    req.seed = 9;
    req.moves = 4;
    Quartet::LevelGenResult made = Quartet::GenerateTileMove(req);
    ASSERT_TRUE(made.ok) << made.error;
    EXPECT_EQ(made.files.size(), 3u);
    for (const auto& f : made.files) EXPECT_TRUE(fs::exists(root / f)) << f;
    Quartet::TileMoveReport t = Quartet::CheckTileMoveLevel(root.string(), req.name);
    EXPECT_TRUE(t.ok) << t.message;
    EXPECT_EQ(t.fewest, 4);
    EXPECT_EQ(t.solutionMoves, 4);
    EXPECT_EQ(t.endStates, 1u);
    Quartet::LevelReport runs = Quartet::LevelCheck::Check(root.string(), req.name, false);
    ASSERT_EQ(runs.runs.size(), 2u);
    EXPECT_TRUE(runs.runs[0].won);
    EXPECT_TRUE(runs.ok());
    fs::remove_all(root);
}
