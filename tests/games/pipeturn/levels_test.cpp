// Every shipped pipe-turn level: in the build and the configuration, won by its solution and lost by its
// failing scripts as the level checker plays them, proven by the solver with one winning end state, no
// layout repeated, and harder than the one before.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include "games/level_runs.h"
#include "games/shipped_levels.h"

#include <algorithm>
#include <fstream>

#include "app/level_check.h"
#include "app/levelcheck_grid.h"
#include "app/levelcheck_pipeturn.h"

namespace {

const std::string ASSETS = std::string(QUARTET_SOURCE_DIR) + "/assets";

TEST(PipeTurnLevels, ArePlayableProvenUniqueAndRiseInDifficulty) {
    auto levels = ShippedLevelsOfKind("PipeTurn_");
    ASSERT_EQ(levels.size(), 20u);
    auto build = Quartet::LevelCheck::BuildLevels(ASSETS);
    std::vector<Quartet::GridStats> stats;
    for (size_t k = 0; k < levels.size(); ++k) {
        const std::string& level = levels[k];
        SCOPED_TRACE(level);
        EXPECT_EQ(level, "PipeTurn_" + std::to_string(k + 1)) << "configured in order";
        EXPECT_NE(std::find(build.begin(), build.end(), level), build.end());
        Quartet::LevelReport r = Quartet::LevelCheck::Check(ASSETS, level, false);
        ASSERT_TRUE(r.hasSolution);
        ASSERT_GE(r.runs.size(), 2u) << "a level needs a failing script";
        ExpectRunsEndAsTheirScriptsSay(r);
        Quartet::GridStats st;
        EXPECT_EQ(Quartet::ReportPipeTurn(ASSETS, level, &st), 0);
        EXPECT_EQ(st.winningEndStates, 1) << "one way to win";
        if (k >= 2) {
            EXPECT_GE(st.fewestMoves, 2) << "no single tap wins";
        }
        stats.push_back(st);
    }
    // No layout twice (nor mirrored), and each level harder than the one before.
    EXPECT_EQ(Quartet::CheckGridSet(stats, levels), 0);
}

}  // namespace
