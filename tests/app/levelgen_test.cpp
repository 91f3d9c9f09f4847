// quartet-levelgen's kinds on a table of seeds: every level it answers for has exactly the asked fewest
// moves, is not decided at the start, lets no single move win (past the teaching levels), has one winning end
// state (pipe turn), a win share under its cap that falls as the moves grow (water pipe), and its scripts win
// and lose as written; a level it cannot prove leaves nothing behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/level_check.h"
#include "app/levelcheck_grid.h"
#include "app/levelcheck_pipeturn.h"
#include "app/levelcheck_waterpipe.h"
#include "app/levelgen.h"
#include "app/levelgen_pipeturn.h"
#include "app/levelgen_waterpipe.h"

namespace fs = std::filesystem;

namespace {

const fs::path SHIPPED = fs::path(QUARTET_SOURCE_DIR) / "assets";

// A scratch assets folder: every shipped folder linked in, Scenes and Levels as real folders (their files
// linked) so that a generated level lands here and not among the shipped ones.
class ScratchAssets {
public:
    ScratchAssets() {
        root = fs::temp_directory_path() / ("quartet-levelgen-test-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        for (const auto& e : fs::directory_iterator(SHIPPED)) {
            std::string name = e.path().filename().string();
            if (name == "Scenes" || name == "Levels") {
                fs::create_directories(root / name);
                for (const auto& f : fs::directory_iterator(e.path()))
                    fs::create_symlink(f.path(), root / name / f.path().filename());
            } else {
                fs::create_directory_symlink(e.path(), root / name);
            }
        }
    }
    ~ScratchAssets() { fs::remove_all(root); }
    std::string path() const { return root.string(); }
    fs::path root;
};

Quartet::LevelGenRequest Request(const ScratchAssets& a, const std::string& name, uint64_t seed, int moves) {
    Quartet::LevelGenRequest r;
    r.assets = a.path();
    r.name = name;
    r.seed = seed;
    r.moves = moves;
    r.attempts = 2000;
    r.allowSingleMoveWin = moves == 1;
    return r;
}

void ExpectScriptsPlay(const ScratchAssets& a, const std::string& name) {
    Quartet::LevelReport r = Quartet::LevelCheck::Check(a.path(), name, false);
    ASSERT_TRUE(r.hasSolution);
    ASSERT_GE(r.runs.size(), 2u);
    for (const auto& run : r.runs) {
        SCOPED_TRACE(run.script);
        EXPECT_TRUE(run.ok()) << run.error;
    }
}

TEST(LevelGen, KindsAreRegisteredByName) {
    EXPECT_NE(Quartet::FindLevelGenKind("pipeturn"), nullptr);
    EXPECT_NE(Quartet::FindLevelGenKind("waterpipe"), nullptr);
    EXPECT_EQ(Quartet::FindLevelGenKind("no-such-kind"), nullptr);
}

TEST(LevelGen, PipeTurnLevelsHaveTheAskedFewestTapsAndOneWinningEndState) {
    ScratchAssets assets;
    struct Row {
        uint64_t seed;
        int moves;
    };
    const Row rows[] = {{3, 1}, {11, 2}, {5, 3}, {2, 5}, {7, 7}};
    for (const Row& row : rows) {
        std::string name = "PipeTurn_G" + std::to_string(row.seed) + "m" + std::to_string(row.moves);
        SCOPED_TRACE(name);
        Quartet::LevelGenResult g = Quartet::GeneratePipeTurn(Request(assets, name, row.seed, row.moves));
        ASSERT_TRUE(g.ok) << g.error;
        // The level checker's own reading of the written scene.
        Quartet::PipeTurnCheck c = Quartet::CheckPipeTurn(assets.path(), name);
        ASSERT_TRUE(c.error.empty()) << c.error;
        EXPECT_FALSE(c.solution.decidedAtStart);
        EXPECT_TRUE(c.solution.exact);
        EXPECT_EQ(c.solution.fewestTaps, row.moves);
        EXPECT_EQ(c.solution.winningEndStates, 1);
        EXPECT_GE(c.solution.fewestLosingTaps, 1) << "a way to lose";
        ExpectScriptsPlay(assets, name);
        // The same seed gives the same level.
        if (row.moves == 3) {
            Quartet::LevelGenResult again =
                Quartet::GeneratePipeTurn(Request(assets, name + "b", row.seed, row.moves));
            ASSERT_TRUE(again.ok);
            EXPECT_EQ(again.facts, g.facts);
        }
    }
}

TEST(LevelGen, WaterPipeLevelsHaveTheAskedFewestJoinsAndAShareThatFallsWithThem) {
    ScratchAssets assets;
    struct Row {
        uint64_t seed;
        int moves;
    };
    const Row rows[] = {{60, 1}, {51, 2}, {37, 3}};
    double lastCap = 1;
    for (const Row& row : rows) {
        std::string name = "WaterPipe_G" + std::to_string(row.seed) + "m" + std::to_string(row.moves);
        SCOPED_TRACE(name);
        Quartet::LevelGenResult g = Quartet::GenerateWaterPipe(Request(assets, name, row.seed, row.moves));
        ASSERT_TRUE(g.ok) << g.error;
        Quartet::HoseCheckReport h = Quartet::HoseCheck::Check(assets.path(), name);
        ASSERT_TRUE(h.error.empty()) << h.error;
        EXPECT_EQ(h.FewestWinningMoves(), row.moves);
        EXPECT_GT(h.Losses(), 0);
        EXPECT_LE(h.WinShare(), Quartet::WaterPipeShareCap(row.moves));
        EXPECT_LE(Quartet::WaterPipeShareCap(row.moves), lastCap) << "the cap falls as the moves grow";
        lastCap = Quartet::WaterPipeShareCap(row.moves);
        ExpectScriptsPlay(assets, name);
    }
}

TEST(LevelGen, ALevelThatCannotBeProvenLeavesNothingBehind) {
    ScratchAssets assets;
    // Forty taps do not fit on the largest board; one tap is refused without the teaching flag.
    Quartet::LevelGenRequest far = Request(assets, "PipeTurn_Far", 1, 40);
    far.attempts = 8;
    Quartet::LevelGenResult r = Quartet::GeneratePipeTurn(far);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    Quartet::LevelGenRequest one = Request(assets, "PipeTurn_One", 3, 1);
    one.allowSingleMoveWin = false;
    one.attempts = 8;
    EXPECT_FALSE(Quartet::GeneratePipeTurn(one).ok);
    for (const char* n : {"PipeTurn_Far", "PipeTurn_One"}) {
        EXPECT_FALSE(fs::exists(assets.root / "Scenes" / (std::string(n) + ".json")));
        EXPECT_FALSE(fs::exists(assets.root / "Levels" / (std::string(n) + ".solution.json")));
    }
}

TEST(LevelGen, TheCheckerFailsALayoutRepeatedOrMirrored) {
    ScratchAssets assets;
    // A board and its mirror image: columns reversed, elbows and tees turned to their mirrored steps, sides
    // that face left facing right.
    std::ifstream in(SHIPPED / "Levels" / "PipeTurn_3.layout.txt");
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    Quartet::PipeTurnLayout board = Quartet::PipeTurnLayout::FromRows(rows), mirror = board;
    for (auto& row : mirror.cells) {
        std::reverse(row.begin(), row.end());
        for (std::string& t : row) {
            if (t[0] == 'L')
                t[1] = "3210"[t[1] - '0'];
            else if (t[0] == 'T')
                t[1] = "2103"[t[1] - '0'];
            for (char& ch : t)
                if (&ch != &t[0]) ch = ch == 'L' ? 'R' : ch == 'R' ? 'L' : ch;
        }
    }
    Quartet::LevelGenRequest a = Request(assets, "PipeTurn_A", 1, 0), b = Request(assets, "PipeTurn_B", 1, 0);
    a.allowSingleMoveWin = b.allowSingleMoveWin = true;
    Quartet::LevelGenResult ra = Quartet::WritePipeTurn(a, board);
    Quartet::LevelGenResult rb = Quartet::WritePipeTurn(b, mirror);
    ASSERT_TRUE(ra.ok) << ra.error;
    ASSERT_TRUE(rb.ok) << rb.error;
    std::vector<Quartet::GridStats> stats(2);
    Quartet::ReportPipeTurn(assets.path(), "PipeTurn_A", &stats[0]);
    Quartet::ReportPipeTurn(assets.path(), "PipeTurn_B", &stats[1]);
    EXPECT_NE(stats[0].layoutKey, stats[1].layoutKey);
    EXPECT_EQ(stats[0].layoutKey, stats[1].mirrorKey);
    EXPECT_EQ(Quartet::CheckGridSet(stats, {}), 1);
    // The same board twice is a repeat too; two different boards are not.
    stats[1] = stats[0];
    stats[1].level = "PipeTurn_C";
    EXPECT_EQ(Quartet::CheckGridSet(stats, {}), 1);
    Quartet::GridStats other = stats[0];
    other.level = "PipeTurn_D";
    other.layoutKey = other.mirrorKey = "another board";
    EXPECT_EQ(Quartet::CheckGridSet({stats[0], other}, {}), 0);
}

TEST(LevelGen, AMirroredWaterPipeLevelHasTheSameConnectionGraph) {
    ScratchAssets assets;
    // A proven level drawn again with every point mirrored left to right.
    Quartet::LevelGenRequest req = Request(assets, "WaterPipe_A", 51, 2);
    Quartet::WaterPipeLayout layout;
    for (int attempt = 0; attempt < req.attempts && layout.pipes.empty(); ++attempt) {
        Quartet::WaterPipeLayout l = Quartet::DrawWaterPipeLayout(req.seed, req.moves, attempt);
        if (!l.pipes.empty() && Quartet::WaterPipeModel::Of(l).doubt.empty() &&
            Quartet::WaterPipeModel::Of(l).FewestWinningMoves() == 2)
            layout = l;
    }
    ASSERT_FALSE(layout.pipes.empty());
    Quartet::WaterPipeLayout mirror = layout;
    mirror.tank.x = -mirror.tank.x;
    mirror.gardenerX = -mirror.gardenerX;
    for (auto& p : mirror.pipes) {
        for (auto& run : p.runs)
            for (auto& pt : run) pt.x = -pt.x;
        for (auto& o : p.openings) o.at.x = -o.at.x;
    }
    auto write = [&](const std::string& name, const Quartet::WaterPipeLayout& l) {
        Quartet::LevelGenResult r;
        ASSERT_TRUE(Quartet::WriteLevelFile(assets.path(), "Scenes/" + name + ".json", l.Scene().dump(), r));
    };
    write("WaterPipe_A", layout);
    write("WaterPipe_B", mirror);
    Quartet::HoseCheckReport a = Quartet::HoseCheck::Check(assets.path(), "WaterPipe_A");
    Quartet::HoseCheckReport b = Quartet::HoseCheck::Check(assets.path(), "WaterPipe_B");
    ASSERT_TRUE(a.error.empty() && b.error.empty()) << a.error << b.error;
    EXPECT_EQ(a.Wins(), b.Wins());
    EXPECT_EQ(a.tries.size(), b.tries.size());
    EXPECT_EQ(a.GraphKey(), b.GraphKey());
    Quartet::GridStats sa, sb;
    sa.level = "WaterPipe_A", sb.level = "WaterPipe_B";
    sa.layoutKey = sa.mirrorKey = a.GraphKey();
    sb.layoutKey = sb.mirrorKey = b.GraphKey();
    EXPECT_EQ(Quartet::CheckGridSet({sa, sb}, {}), 1);
    // Another level's graph differs.
    Quartet::HoseCheckReport c = Quartet::HoseCheck::Check(SHIPPED.string(), "WaterPipe_9");
    EXPECT_NE(c.GraphKey(), a.GraphKey());
}

TEST(LevelGen, TheCheckerFailsALevelNoHarderThanTheOneBefore) {
    auto at = [](const char* n, int moves, double share) {
        Quartet::GridStats s;
        s.level = n;
        s.fewestMoves = moves;
        s.winShare = share;
        s.layoutKey = s.mirrorKey = n;
        return s;
    };
    std::vector<Quartet::GridStats> stats = {at("WaterPipe_1", 2, 0.2), at("WaterPipe_2", 2, 0.1),
                                             at("WaterPipe_3", 3, 0.15), at("WaterPipe_4", 3, 0.15)};
    // 2 after 1: as many moves, a smaller share (harder); 3 after 2: more moves; 4 after 3: no harder.
    EXPECT_EQ(Quartet::CheckGridSet(
                  stats, {"WaterPipe_1", "PullThePin_3", "WaterPipe_2", "WaterPipe_3", "WaterPipe_4"}),
              1);
    EXPECT_EQ(Quartet::CheckGridSet(stats, {"WaterPipe_1", "WaterPipe_2", "WaterPipe_3"}), 0);
    EXPECT_EQ(Quartet::CheckGridSet(stats, {"WaterPipe_2", "WaterPipe_1"}), 1);
}

}  // namespace
