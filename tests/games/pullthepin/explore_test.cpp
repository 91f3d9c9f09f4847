// Every shipped pin-pulling level is a puzzle: played in every order of its moves, at a short and a long
// spacing, a random order wins at most one time in three (levels that teach the gesture are exempt). One test
// per level, so that ctest runs the levels side by side.
#include <gtest/gtest.h>

#include "games/shipped_levels.h"
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/level_explore.h"

namespace {

const std::string ASSETS = std::string(QUARTET_SOURCE_DIR) + "/assets";

std::vector<std::string> ShippedLevels() { return ShippedLevelsOfKind("PullThePin_"); }

class EveryOrder : public testing::TestWithParam<std::string> {};

TEST_P(EveryOrder, WinsAtMostOneTimeInThree) {
    Quartet::ExploreReport r = Quartet::LevelExplore::Explore(ASSETS, GetParam());
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.tallies.size(), 2u);
    for (const auto& t : r.tallies) {
        SCOPED_TRACE(testing::Message() << t.spacing << " s apart");
        EXPECT_GT(t.orders(), 0);
        if (!r.exempt) {
            EXPECT_LE(t.won * 3, t.orders()) << t.won << " of " << t.orders() << " orders win";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, EveryOrder, testing::ValuesIn(ShippedLevels()),
                         [](const testing::TestParamInfo<std::string>& i) { return i.param; });

// The first level teaches the gesture: one of its two pins wins, the other drops lava on the girl, so half of
// its orders win. It is exempt because it shows the tutorial hand; without the hand it would be no puzzle.
TEST(Explore, TheTutorialLevelCountsOneWinInTwoAndIsExemptForItsHand) {
    Quartet::ExploreReport r = Quartet::LevelExplore::Explore(ASSETS, "PullThePin_1");
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.moves, (std::vector<std::string>{"Gate", "LavaPin"}));
    EXPECT_TRUE(r.exempt);
    for (const auto& t : r.tallies) {
        EXPECT_EQ(t.won, 1);
        EXPECT_EQ(t.lost, 1);
        EXPECT_FALSE(t.IsPuzzle());
    }
    EXPECT_TRUE(r.ok());
    r.exempt = false;
    EXPECT_FALSE(r.ok());
}

// A solution file may leave moves out of the count; naming a move the level does not have is an error.
TEST(Explore, MovesTheSolutionFileLeavesOutAreNotPlayed) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("quartet-explore-test-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Levels");
    for (const char* sub : {"Scenes", "Resources", "Data", "StreamingAssets"})
        fs::create_directory_symlink(fs::path(ASSETS) / sub, dir / sub);
    auto solution = [&](const std::string& ignore) {
        std::ofstream(dir / "Levels" / "PullThePin_1.solution.json")
            << R"({"level": "PullThePin_1", "actions": [], "explore": {"ignore": [")" << ignore << R"("]}})";
    };
    solution("LavaPin");
    Quartet::ExploreReport r = Quartet::LevelExplore::Explore(dir.string(), "PullThePin_1");
    EXPECT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.moves, (std::vector<std::string>{"Gate"}));
    EXPECT_EQ(r.ignored, (std::vector<std::string>{"LavaPin"}));
    for (const auto& t : r.tallies) EXPECT_EQ(t.won, 1);  // the gate alone wins
    solution("NoSuchPin");
    r = Quartet::LevelExplore::Explore(dir.string(), "PullThePin_1");
    EXPECT_NE(r.error.find("NoSuchPin"), std::string::npos) << r.error;
    fs::remove_all(dir);
}

TEST(Explore, AnUnknownLevelIsAnError) {
    Quartet::ExploreReport r = Quartet::LevelExplore::Explore(ASSETS, "NoSuchLevel");
    EXPECT_FALSE(r.error.empty());
    EXPECT_FALSE(r.ok());
}

}  // namespace
