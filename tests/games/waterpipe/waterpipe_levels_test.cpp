// Every shipped water-pipe level: its scripted solution wins and its failing scripts lose, the exhaustive
// check over hose assignments finds it a real puzzle (something wins, a random try wins at most one time in
// three), no two levels share a connection graph, and each is harder than the one before.
#include <gtest/gtest.h>

#include "games/shipped_levels.h"

#include "app/level_check.h"
#include "app/levelcheck_grid.h"
#include "app/levelcheck_waterpipe.h"

namespace {

const std::string ASSETS = std::string(QUARTET_SOURCE_DIR) + "/assets";

TEST(WaterPipeLevels, TwentyEachSolvedByItsScriptLostByItsFailsAPuzzleOverEveryHoseAssignmentAndHarder) {
    const std::vector<std::string> levels = ShippedLevelsOfKind("WaterPipe_");
    ASSERT_EQ(levels.size(), 20u);
    std::vector<Quartet::GridStats> stats;
    for (size_t k = 0; k < levels.size(); ++k) {
        const std::string& level = levels[k];
        SCOPED_TRACE(level);
        Quartet::LevelReport r = Quartet::LevelCheck::Check(ASSETS, level, false);
        ASSERT_TRUE(r.hasSolution);
        ASSERT_GE(r.runs.size(), 2u);
        for (const auto& run : r.runs) {
            SCOPED_TRACE(run.script);
            EXPECT_TRUE(run.error.empty()) << run.error;
            EXPECT_TRUE(run.ended);
            EXPECT_EQ(run.won, run.shouldWin);
        }
        Quartet::HoseCheckReport h = Quartet::HoseCheck::Check(ASSETS, level);
        EXPECT_TRUE(h.isWaterPipe);
        EXPECT_TRUE(h.error.empty()) << h.error;
        EXPECT_GT(h.Wins(), 0);
        EXPECT_LE(h.Wins() * 3, static_cast<int>(h.tries.size()));
        EXPECT_TRUE(h.ok());
        if (k >= 2) EXPECT_GE(h.FewestWinningMoves(), 2) << "no single join wins";
        Quartet::GridStats st;
        st.level = level;
        st.fewestMoves = h.FewestWinningMoves();
        st.winShare = h.WinShare();
        st.layoutKey = st.mirrorKey = h.GraphKey();
        stats.push_back(st);
    }
    // No graph twice (a mirrored copy has the same graph), and each level harder than the one before.
    EXPECT_EQ(Quartet::CheckGridSet(stats, levels), 0);
}

TEST(WaterPipeLevels, TheHoseCheckLeavesOtherKindsAlone) {
    Quartet::HoseCheckReport h = Quartet::HoseCheck::Check(ASSETS, "PullThePin_1");
    EXPECT_FALSE(h.isWaterPipe);
    EXPECT_TRUE(h.tries.empty());
    EXPECT_TRUE(h.ok());
}

}  // namespace
