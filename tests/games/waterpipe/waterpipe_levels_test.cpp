// Every shipped water-pipe level: its scripted solution wins and its failing scripts lose, and the exhaustive
// check over hose assignments finds it a real puzzle (something wins, a random try wins at most one time in
// three).
#include <gtest/gtest.h>

#include "games/level_runs.h"
#include "games/shipped_levels.h"

#include "app/level_check.h"
#include "app/levelcheck_waterpipe.h"

namespace {

const std::string ASSETS = std::string(QUARTET_SOURCE_DIR) + "/assets";

TEST(WaterPipeLevels, TenOrMoreEachSolvedByItsScriptLostByItsFailsAndAPuzzleOverEveryHoseAssignment) {
    const std::vector<std::string> levels = ShippedLevelsOfKind("WaterPipe_");
    ASSERT_GE(levels.size(), 10u);
    for (const auto& level : levels) {
        SCOPED_TRACE(level);
        Quartet::LevelReport r = Quartet::LevelCheck::Check(ASSETS, level, false);
        ASSERT_TRUE(r.hasSolution);
        ASSERT_GE(r.runs.size(), 2u);
        ExpectRunsEndAsTheirScriptsSay(r);
        Quartet::HoseCheckReport h = Quartet::HoseCheck::Check(ASSETS, level);
        EXPECT_TRUE(h.isWaterPipe);
        EXPECT_TRUE(h.error.empty()) << h.error;
        EXPECT_GT(h.Wins(), 0);
        EXPECT_LE(h.Wins() * 3, static_cast<int>(h.tries.size()));
        EXPECT_TRUE(h.ok());
    }
}

TEST(WaterPipeLevels, TheHoseCheckLeavesOtherKindsAlone) {
    Quartet::HoseCheckReport h = Quartet::HoseCheck::Check(ASSETS, "PullThePin_1");
    EXPECT_FALSE(h.isWaterPipe);
    EXPECT_TRUE(h.tries.empty());
    EXPECT_TRUE(h.ok());
}

}  // namespace
