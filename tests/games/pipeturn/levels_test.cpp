// Every shipped pipe-turn level: in the build and the configuration, won by its solution and lost by its
// failing scripts as the level checker plays them, proven winnable by the solver, and harder than the one
// before.
#include <gtest/gtest.h>

#include "games/level_runs.h"
#include "games/shipped_levels.h"
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>

#include "app/level_check.h"
#include "app/levelcheck_pipeturn.h"

namespace {

const std::string ASSETS = std::string(QUARTET_SOURCE_DIR) + "/assets";

TEST(PipeTurnLevels, ArePlayableProvenAndRiseInDifficulty) {
    auto levels = ShippedLevelsOfKind("PipeTurn_");
    ASSERT_GE(levels.size(), 10u);
    auto build = Quartet::LevelCheck::BuildLevels(ASSETS);
    std::vector<int> taps;
    std::vector<double> losingWhenDecided;
    for (size_t k = 0; k < levels.size(); ++k) {
        const std::string& level = levels[k];
        SCOPED_TRACE(level);
        EXPECT_EQ(level, "PipeTurn_" + std::to_string(k + 1)) << "configured in order";
        EXPECT_NE(std::find(build.begin(), build.end(), level), build.end());
        Quartet::LevelReport r = Quartet::LevelCheck::Check(ASSETS, level, false);
        ASSERT_TRUE(r.hasSolution);
        ASSERT_GE(r.runs.size(), 2u) << "a level needs a failing script";
        ExpectRunsEndAsTheirScriptsSay(r);
        Quartet::PipeTurnCheck c = Quartet::CheckPipeTurn(ASSETS, level);
        ASSERT_TRUE(c.error.empty()) << c.error;
        EXPECT_FALSE(c.solution.decidedAtStart);
        ASSERT_TRUE(c.solution.solvable);
        EXPECT_TRUE(c.solution.exact);
        taps.push_back(c.solution.fewestTaps);
        double decided = c.solution.loseShare + c.solution.winShare;
        losingWhenDecided.push_back(decided > 0 ? c.solution.loseShare / decided : 0);
    }
    // Each level needs more taps than the one before; and, of the rotations that decide anything, a larger
    // share hurts an innocent in the later half than in the first.
    for (size_t k = 1; k < taps.size(); ++k) EXPECT_GT(taps[k], taps[k - 1]) << "level " << k + 1;
    size_t half = losingWhenDecided.size() / 2;
    double early = 0, late = 0;
    for (size_t k = 0; k < half; ++k) early += losingWhenDecided[k] / half;
    for (size_t k = half; k < losingWhenDecided.size(); ++k) late += losingWhenDecided[k] / (losingWhenDecided.size() - half);
    EXPECT_GT(late, early);
}

}  // namespace
