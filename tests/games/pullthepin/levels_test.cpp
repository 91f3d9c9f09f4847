// Every shipped pin-pulling level: listed in the build after the boot scene, won by its scripted solution
// and lost by each of its failing scripts, played headless as the level checker plays them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include "games/level_runs.h"
#include "games/shipped_levels.h"

#include <algorithm>
#include <fstream>

#include "app/level_check.h"

namespace {

const std::string ASSETS = std::string(QUARTET_SOURCE_DIR) + "/assets";

std::vector<std::string> ShippedLevels() {
    return ShippedLevelsOfKind("PullThePin_");
}

TEST(ShippedLevels, AreInTheBuildAfterBootAndEachIsARealPuzzle) {
    auto levels = ShippedLevels();
    ASSERT_GE(levels.size(), 12u);
    auto build = Quartet::LevelCheck::BuildLevels(ASSETS);
    ASSERT_FALSE(build.empty());
    EXPECT_EQ(build.front(), "Boot");
    for (const auto& level : levels) {
        SCOPED_TRACE(level);
        EXPECT_NE(std::find(build.begin(), build.end(), level), build.end());
        Quartet::LevelReport r = Quartet::LevelCheck::Check(ASSETS, level, false);
        ASSERT_TRUE(r.hasSolution);
        ASSERT_GE(r.runs.size(), 2u) << "a level needs a failing script";
        ExpectRunsEndAsTheirScriptsSay(r);
    }
}

}  // namespace
