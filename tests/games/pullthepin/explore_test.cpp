// Every shipped pin-pulling level is a puzzle by the explorer's rules: every play of its moves (each once, an
// undoable move once or twice), at a short and a long spacing, is played out; a random play wins at most one
// time in four, no winning play leaves out a move that is no decoy, at most one play in ten never ends,
// doing nothing neither wins nor loses, and the solution wins soon after its last move. One test per level,
// so that ctest runs the levels side by side.
#include <gtest/gtest.h>

#include "games/shipped_levels.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>

#include "app/explore_records.h"
#include "app/level_explore.h"
#include "app/level_survey.h"

namespace {

namespace fs = std::filesystem;

const std::string ASSETS = std::string(QUARTET_SOURCE_DIR) + "/assets";

std::string Problems(const Quartet::ExploreReport& r) {
    std::string s = r.error;
    for (const auto& p : r.problems) s += "\n  " + p;
    return s;
}

class EveryPlay : public testing::TestWithParam<std::string> {};

TEST_P(EveryPlay, FollowsThePuzzleRules) {
    Quartet::ExploreReport r = Quartet::LevelExplore::Explore(ASSETS, GetParam());
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.tallies.size(), 2u);
    for (const auto& t : r.tallies) EXPECT_GT(t.plays(), 0u);
    EXPECT_TRUE(r.ok()) << GetParam() << " breaks the rules:" << Problems(r);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, EveryPlay, testing::ValuesIn(ShippedLevelsOfKind("PullThePin_")),
                         [](const testing::TestParamInfo<std::string>& i) { return i.param; });

// A copy of the shipped assets whose level scripts can be rewritten.
class ScratchAssets {
public:
    ScratchAssets()
        : dir_(fs::temp_directory_path() / ("quartet-explore-test-" + std::to_string(::getpid()))) {
        fs::create_directories(dir_ / "Levels");
        fs::create_directories(dir_ / "Scenes");
        for (const char* sub : {"Resources", "Data", "StreamingAssets"})
            fs::create_directory_symlink(fs::path(ASSETS) / sub, dir_ / sub);
        for (const auto& e : fs::directory_iterator(fs::path(ASSETS) / "Scenes"))
            fs::create_symlink(e.path(), dir_ / "Scenes" / e.path().filename());
        for (const auto& e : fs::directory_iterator(fs::path(ASSETS) / "Levels"))
            fs::copy_file(e.path(), dir_ / "Levels" / e.path().filename());
    }
    ~ScratchAssets() { fs::remove_all(dir_); }
    std::string path() const { return dir_.string(); }
    fs::path dir() const { return dir_; }
    // A copy of the first level without its tutorial hand, changed by `edit`, as the scene `name`.
    void Probe(const std::string& name, const std::function<void(nlohmann::json& objects)>& edit) {
        std::ifstream in(ASSETS + "/Scenes/PullThePin_1.json");
        nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
        nlohmann::json objects = nlohmann::json::array();
        for (auto& o : scene["objects"])
            if (o.value("name", "") != "TutorialHand") objects.push_back(o);
        for (auto& o : objects)
            if (o.value("name", "") == "Game") o["components"][0]["fields"].erase("tutorial");
        edit(objects);
        scene["objects"] = objects;
        std::ofstream(dir_ / "Scenes" / (name + ".json")) << scene.dump();
    }
    // Writes the level's solution file with these actions and explore settings.
    void Solution(const std::string& level, const std::string& actions, const std::string& explore) {
        std::ofstream(dir_ / "Levels" / (level + ".solution.json"))
            << R"({"level": ")" << level << R"(", "actions": )" << actions
            << (explore.empty() ? "" : R"(, "explore": )" + explore) << "}";
    }

private:
    fs::path dir_;
};

// The first level teaches the gesture: the gate wins, the lava pin drops lava on the girl. Of its two plays
// at each spacing (gate then lava pin, lava pin then gate) the gate-first one wins; a teaching level is
// spared the puzzle rules.
TEST(Explore, TheTutorialLevelCountsItsTwoPlays) {
    Quartet::ExploreReport r = Quartet::LevelExplore::Explore(ASSETS, "PullThePin_1");
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.moves.size(), 2u);
    EXPECT_EQ(r.moves[0].name, "Gate");
    EXPECT_EQ(r.moves[1].name, "LavaPin");
    EXPECT_TRUE(r.tutorial);
    for (const auto& t : r.tallies) {
        EXPECT_EQ(t.plays(), 2u);
        EXPECT_EQ(t.won + t.lost, 2u);
        EXPECT_GE(t.won, 1u);
        EXPECT_EQ(t.shortestWin.front(), 0);  // the gate first
    }
    EXPECT_EQ(r.idle, Quartet::PlayEnd::UNFINISHED);
    EXPECT_TRUE(r.solutionWon);
    EXPECT_TRUE(r.ok()) << Problems(r);
}

// An undoable move is played once or twice: with the first level's lava pin made an elevator, its plays are
// the 2! orders that use the lava pin once and the 3!/2! that use it twice. The report is the same however
// many processes explore at once.
TEST(Explore, AnUndoableMoveIsPlayedOnceOrTwice) {
    ScratchAssets assets;
    assets.Probe("PullThePin_Probe", [](nlohmann::json& objects) {
        for (auto& o : objects)
            if (o.value("name", "") == "Pins")
                for (auto& p : o["children"])
                    if (p.value("name", "") == "LavaPin")
                        p["overrides"]["PullThePinGame.Pin"]["IsElevator"] = true;
    });
    assets.Solution("PullThePin_Probe", R"([{"t": 1.0, "press": [0.0, -2.7]}, {"t": 1.1, "release": true}])",
                    "");
    Quartet::ExploreReport r = Quartet::LevelExplore::Explore(assets.path(), "PullThePin_Probe");
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.moves.size(), 2u);
    EXPECT_FALSE(r.moves[0].undoable);
    EXPECT_TRUE(r.moves[1].undoable);
    for (const auto& t : r.tallies) EXPECT_EQ(t.plays(), 2u + 3u);

    Quartet::ExploreOptions three;
    three.jobs = 3;
    Quartet::ExploreReport again = Quartet::LevelExplore::Explore(assets.path(), "PullThePin_Probe", three);
    ASSERT_EQ(again.tallies.size(), r.tallies.size());
    for (size_t i = 0; i < r.tallies.size(); ++i) {
        const auto &a = r.tallies[i], &b = again.tallies[i];
        EXPECT_EQ(std::tie(a.won, a.lost, a.unfinished, a.runs, a.shortestWin, a.leaveOuts),
                  std::tie(b.won, b.lost, b.unfinished, b.runs, b.shortestWin, b.leaveOuts));
    }
}

// Decoys: a move named a decoy must lose wherever it is made during the solution. The lava pin of the first
// level does; the gate (which wins) does not, and the rule says so. Naming a move the level lacks is an
// error.
TEST(Explore, DecoysAreCheckedAgainstTheSolution) {
    ScratchAssets assets;
    // The shipped solution's gate tap, with the settings under test.
    std::ifstream in(ASSETS + "/Levels/PullThePin_1.solution.json");
    const nlohmann::json shipped = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(shipped.is_object());
    const std::string real = shipped["actions"].dump();

    assets.Solution("PullThePin_1", real, R"({"decoys": ["LavaPin"]})");
    Quartet::ExploreReport r = Quartet::LevelExplore::Explore(assets.path(), "PullThePin_1");
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(r.moves[1].decoy);
    EXPECT_TRUE(r.decoyFaults.empty()) << r.decoyFaults.front();
    for (const auto& t : r.tallies) EXPECT_EQ(t.leaveOuts.size(), 0u);

    assets.Solution("PullThePin_1", real, R"({"decoys": ["Gate"]})");
    r = Quartet::LevelExplore::Explore(assets.path(), "PullThePin_1");
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_FALSE(r.decoyFaults.empty());
    EXPECT_FALSE(r.ok());

    assets.Solution("PullThePin_1", real, R"({"decoys": ["NoSuchPin"]})");
    r = Quartet::LevelExplore::Explore(assets.path(), "PullThePin_1");
    EXPECT_NE(r.error.find("NoSuchPin"), std::string::npos) << r.error;

    assets.Solution("PullThePin_1", real, R"({"ignore": ["LavaPin"]})");
    r = Quartet::LevelExplore::Explore(assets.path(), "PullThePin_1");
    EXPECT_NE(r.error.find("ignore"), std::string::npos)
        << "moves cannot be left out of the count: " << r.error;
}

// A solution that does not win is a fault of the level.
TEST(Explore, TheSolutionMustWin) {
    ScratchAssets assets;
    assets.Solution("PullThePin_1", "[]", "");
    Quartet::ExploreReport r = Quartet::LevelExplore::Explore(assets.path(), "PullThePin_1");
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_FALSE(r.solutionWon);
    EXPECT_FALSE(r.ok());
}

// A win that comes before the level's other moves are made leaves them out: with the hero and the girl on
// either side of the first level's gate (and no tutorial hand), pulling the gate wins at once, before the
// lava pin's turn. Unless the lava pin is named a decoy, that breaks the rules. Left alone, the two wait
// behind the closed gate for good.
TEST(Explore, AWinThatLeavesAMoveOutBreaksTheRulesUnlessTheMoveIsADecoy) {
    ScratchAssets assets;
    assets.Probe("PullThePin_Probe", [](nlohmann::json& objects) {
        for (auto& o : objects)
            if (o.value("name", "") == "Characters")
                for (auto& c : o["children"]) c["position"][0] = c.value("name", "") == "Hero" ? -0.42 : 0.42;
    });
    const std::string gate = R"([{"t": 1.0, "press": [0.0, -2.7]}, {"t": 1.1, "release": true}])";
    assets.Solution("PullThePin_Probe", gate, "");
    Quartet::ExploreReport r = Quartet::LevelExplore::Explore(assets.path(), "PullThePin_Probe");
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_FALSE(r.tutorial);
    EXPECT_EQ(r.idle, Quartet::PlayEnd::UNFINISHED) << "they met through the closed gate";
    const Quartet::ExploreTally& slow = r.tallies.back();
    ASSERT_EQ(slow.leaveOuts.size(), 1u);
    EXPECT_EQ(r.MoveNames(slow.leaveOuts.front()), "Gate");
    EXPECT_FALSE(r.ok());

    assets.Solution("PullThePin_Probe", gate, R"({"decoys": ["LavaPin"]})");
    r = Quartet::LevelExplore::Explore(assets.path(), "PullThePin_Probe");
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(r.tallies.back().leaveOuts.empty());
    EXPECT_EQ(r.tallies.back().decoyLeaveOutCount, 1u);
}

// What a process that explored a level hands back reads back the same; anything else is refused.
TEST(Explore, AnExploredLevelSurvivesTheTripBetweenProcesses) {
    Quartet::ExploredLevel e;
    e.report = Quartet::LevelExplore::Explore(ASSETS, "PullThePin_1");
    e.report.decoyFaults = {"LavaPin before solution move 1 still wins"};
    e.layout = Quartet::LevelSurvey::Layout(ASSETS, "PullThePin_1");
    e.keys = {"lava"};
    Quartet::ExploredLevel back;
    ASSERT_TRUE(Quartet::ReadExplored(Quartet::WriteExplored(e), back));
    EXPECT_EQ(Quartet::WriteExplored(back), Quartet::WriteExplored(e));
    EXPECT_EQ(back.layout.pieces, e.layout.pieces);
    EXPECT_EQ(back.report.tallies.size(), 2u);
    Quartet::ExploredLevel none;
    EXPECT_FALSE(Quartet::ReadExplored("", none));
    EXPECT_FALSE(Quartet::ReadExplored(R"({"level": "x"})", none));
}

TEST(Explore, AnUnknownLevelIsAnError) {
    Quartet::ExploreReport r = Quartet::LevelExplore::Explore(ASSETS, "NoSuchLevel");
    EXPECT_FALSE(r.error.empty());
    EXPECT_FALSE(r.ok());
}

}  // namespace
