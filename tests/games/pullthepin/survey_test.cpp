// The pin levels as a list: no two share a layout, every solid wall is drawn, difficulty rises along the
// configured order, and every item kind is the key of some level.
#include <gtest/gtest.h>

#include "games/shipped_levels.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/level_explore.h"
#include "app/level_survey.h"

namespace {

using Quartet::LevelSurvey;

std::vector<Quartet::LevelLayout> ShippedLayouts() {
    std::vector<Quartet::LevelLayout> out;
    for (const std::string& level : ShippedLevelsOfKind("PullThePin_"))
        out.push_back(LevelSurvey::Layout(SHIPPED_ASSETS, level));
    return out;
}

TEST(Survey, NoTwoLevelsShareMoreThanHalfTheirLayoutAndEveryWallIsDrawn) {
    std::vector<Quartet::LevelLayout> layouts = ShippedLayouts();
    ASSERT_GE(layouts.size(), 12u);
    for (const auto& l : layouts) {
        EXPECT_FALSE(l.pieces.empty()) << l.level;
        for (const std::string& w : l.undrawnWalls)
            ADD_FAILURE() << l.level << ": a solid wall no one can see: " << w;
    }
    for (const auto& p : LevelSurvey::ComparePairs(layouts))
        EXPECT_LE(p.share, LevelSurvey::MAX_LAYOUT_SHARE) << p.a << " and " << p.b << " share " << p.share;

    // The comparison itself: a copy of a level is its double, a level moved by a unit is someone else.
    Quartet::LevelLayout copy = layouts.back(), moved = layouts.back();
    copy.level = "Copy";
    moved.level = "Moved";
    for (auto& piece : moved.pieces) piece.at.x += 1.0f;
    layouts.push_back(copy);
    layouts.push_back(moved);
    for (const auto& p : LevelSurvey::ComparePairs(layouts)) {
        if (p.a == layouts[layouts.size() - 3].level && p.b == "Copy") {
            EXPECT_DOUBLE_EQ(p.share, 1.0);
        }
        if (p.b == "Moved") {
            EXPECT_LT(p.share, 0.5) << p.a;
        }
    }
}

// The first level with its left wall changed by `edit`, as a scene of its own in a scratch copy of the
// assets.
std::vector<std::string> UndrawnWallsWith(const std::function<void(nlohmann::json& wall)>& edit) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("quartet-survey-test-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Scenes");
    for (const char* sub : {"Resources", "Data", "StreamingAssets", "Levels"})
        fs::create_directory_symlink(fs::path(SHIPPED_ASSETS) / sub, dir / sub);
    for (const auto& e : fs::directory_iterator(fs::path(SHIPPED_ASSETS) / "Scenes"))
        fs::create_symlink(e.path(), dir / "Scenes" / e.path().filename());
    std::ifstream in(SHIPPED_ASSETS + "/Scenes/PullThePin_1.json");
    nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
    for (auto& o : scene["objects"])
        if (o.value("name", "") == "Block1") edit(o);
    std::ofstream(dir / "Scenes" / "PullThePin_Probe.json") << scene.dump();
    std::vector<std::string> out = LevelSurvey::Layout(dir.string(), "PullThePin_Probe").undrawnWalls;
    fs::remove_all(dir);
    return out;
}

TEST(Survey, ASolidWallNoOneCanSeeIsFound) {
    EXPECT_TRUE(UndrawnWallsWith([](nlohmann::json&) {}).empty());
    // As thin as a line, drawn as thin.
    EXPECT_EQ(UndrawnWallsWith([](nlohmann::json& w) {
                  w["components"][0]["fields"]["size"][0] = 0.01;
                  w["components"][1]["fields"]["size"][0] = 0.01;
              }).size(),
              1u);
    // Drawn half as tall as it stands.
    EXPECT_EQ(
        UndrawnWallsWith([](nlohmann::json& w) { w["components"][1]["fields"]["size"][1] = 3.5; }).size(),
        1u);
    // Drawn see-through.
    EXPECT_EQ(UndrawnWallsWith([](nlohmann::json& w) {
                  w["components"][1]["fields"]["color"] = "#FFFFFF00";
              }).size(),
              1u);
}

// The difficulty rule on made-up reports: shortest win and win share per level.
Quartet::ExploreReport Made(int shortest, uint64_t won, uint64_t plays) {
    Quartet::ExploreReport r;
    r.level = "L";
    Quartet::ExploreTally t;
    t.won = won;
    t.lost = plays - won;
    t.shortestWin.assign(static_cast<size_t>(shortest), 0);
    r.tallies = {t, t};
    return r;
}

TEST(Survey, DifficultyRisesAlongTheList) {
    std::vector<Quartet::ExploreReport> list;
    for (int i = 0; i < 9; ++i) list.push_back(Made(2, 2, 6));
    for (int i = 0; i < 11; ++i) list.push_back(Made(3, 1, 8));
    EXPECT_TRUE(LevelSurvey::Difficulty(list).empty());

    auto faults = [](std::vector<Quartet::ExploreReport> l, size_t at, Quartet::ExploreReport r) {
        l[at] = r;
        return LevelSurvey::Difficulty(l).size();
    };
    EXPECT_EQ(faults(list, 12, Made(2, 1, 8)), 1u);  // too few moves past level ten
    EXPECT_EQ(faults(list, 15, Made(3, 2, 8)), 1u);  // one win in four, past level ten
    EXPECT_EQ(faults(list, 3, Made(2, 2, 6)), 0u);   // the first levels may be easy
    std::vector<Quartet::ExploreReport> easier = list;
    for (int i = 10; i < 20; ++i) easier[static_cast<size_t>(i)] = Made(3, 1, 6);
    EXPECT_EQ(LevelSurvey::Difficulty(easier).size(),
              0u);  // 1 in 6 is allowed, and below the first block's 1 in 3
    for (int i = 0; i < 10; ++i) easier[static_cast<size_t>(i)] = Made(4, 1, 12);
    EXPECT_EQ(LevelSurvey::Difficulty(easier).size(),
              2u);  // the second block is easier: fewer moves, more wins

    // The tutorial hand is for the first two levels only.
    Quartet::ExploreReport teaching = Made(2, 2, 6);
    teaching.tutorial = true;
    EXPECT_EQ(faults(list, 1, teaching), 0u);
    EXPECT_EQ(faults(list, 2, teaching), 1u);
}

// Over the shipped list: the explorer's measures rise along the configured order.
TEST(Survey, TheListRises) {
    std::vector<Quartet::ExploreReport> reports;
    for (const std::string& level : ShippedLevelsOfKind("PullThePin_")) {
        // Only the plays: each level's own rules are its own test's. Two processes at a time.
        Quartet::ExploreOptions plays;
        plays.jobs = 2;
        plays.playsOnly = true;
        reports.push_back(Quartet::LevelExplore::Explore(SHIPPED_ASSETS, level, plays));
    }
    ASSERT_GE(reports.size(), 12u);
    for (const std::string& d : LevelSurvey::Difficulty(reports)) ADD_FAILURE() << d;
}

// Each item kind turns some level's puzzle.
TEST(Survey, EveryItemKindIsSomeLevelsKey) {
    std::vector<std::string> keys;
    for (const auto& layout : ShippedLayouts())
        for (const auto& k : LevelSurvey::Keys(SHIPPED_ASSETS, layout)) keys.push_back(k);
    for (const std::string& kind : LevelSurvey::KindNames())
        EXPECT_NE(std::find(keys.begin(), keys.end(), kind), keys.end())
            << "no level has the " << kind << " as its key";
}

}  // namespace
