// The solver's board against the game's own: the same outcome and the same filled pieces for any rotations,
// and fewest taps that respect the order of play.
#include <gtest/gtest.h>

#include <random>

#include "games/pipeturn/pipe_solver.h"
#include "pipe_fixture.h"
#include "platform/physics2d/physics2d.h"

using namespace PipeTurnGame;
using Rows = PipeLevelTest::Rows;

namespace {

// A board with two agents, a wall, a locked piece, open edges and three goals close to the sources.
const Rows MIXED = {
    {"GD", "VD", "BDg"}, {"T1", "L0", "T2"}, {"SiR", "T0", "#"}, {"L2", "T3*", "I0"}, {".", "SgU", "."}};

}  // namespace

TEST_F(PipeLevelTest, TheSolversBoardTracesExactlyAsTheLevelDoes) {
    ASSERT_NE(LoadBoard(MIXED, false), nullptr);
    Engine::Physics2D::SyncTransforms();
    PipeBoard board = PipeBoard::FromGame(*game);
    ASSERT_EQ(board.pieces.size(), game->Pipes().size());
    EXPECT_EQ(board.starts.size(), 2u);
    EXPECT_EQ(board.ends.size(), 3u);
    std::mt19937 rng(7);
    int decided = 0;
    for (int trial = 0; trial < 1000; ++trial) {
        // Random steps, set on the pieces themselves by turning them.
        std::vector<int> turns(board.pieces.size());
        for (size_t i = 0; i < turns.size(); ++i) {
            PipeItem* p = game->Pipes()[i].get();
            int steps = board.pieces[i].turnable ? static_cast<int>(rng() % 4) : 0;
            for (int k = 0; k < steps; ++k) p->TurnRight();
            turns[i] = p->TurnIndex();
        }
        std::vector<int> filled;
        PipeOutcome o = Evaluate(board, turns, nullptr, &filled);
        game->DeactiveAllPipe();
        for (auto& s : game->StartPipes()) s->CheckSurround(0);
        for (size_t i = 0; i < turns.size(); ++i) {
            PipeItem* p = game->Pipes()[i].get();
            ASSERT_EQ(filled[i], p->IsActive() ? p->ActiveIndex() : 0)
                << "trial " << trial << ", " << board.pieces[i].name;
        }
        const EndPipe* first = nullptr;
        for (auto& e : game->EndPipes())
            if (e->IsActive()) {
                first = e.get();
                break;
            }
        EXPECT_EQ(o.kind == PipeOutcome::UNDECIDED, first == nullptr);
        if (first) {
            ++decided;
            EXPECT_EQ(o.kind == PipeOutcome::WIN, first->IsGoodEnd);
        }
    }
    EXPECT_GT(decided, 100) << "the trials should reach goals often enough to compare";
}

TEST_F(PipeLevelTest, FewestTapsComeInAnOrderInWhichNoEarlierTapLoses) {
    // The straight below the tee blocks the flow. The tee (left, right, down) and the girl's elbow (right,
    // up) would reach the girl, who comes first in order, as soon as the straight turned; so the winning taps
    // turn the tee (or the elbow) before the straight: three taps, the straight not first.
    Rows rows = {{"GD", "VD"}, {"L2", "T3"}, {".", "I0"}, {".", "SiU"}};
    ASSERT_NE(LoadBoard(rows, false), nullptr);
    Engine::Physics2D::SyncTransforms();
    PipeBoard board = PipeBoard::FromGame(*game);
    PipeSolution s = SolvePipeBoard(board);
    ASSERT_TRUE(s.solvable);
    EXPECT_TRUE(s.exact);
    EXPECT_EQ(s.fewestTaps, 3);
    ASSERT_EQ(s.taps.size(), 3u);
    EXPECT_NE(board.pieces[s.taps.front()].name, "p2_1") << "the straight first would lose at once";
    EXPECT_EQ(s.fewestLosingTaps, 1);

    // Played in the level, the solver's taps win on the last one and not before.
    game->BeginGame(false);
    for (size_t k = 0; k < s.taps.size(); ++k) {
        EXPECT_FALSE(game->IsFinished()) << "decided before tap " << k;
        game->Pipes()[s.taps[k]]->OnItemClick(nullptr);
    }
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(game->IsWin());

    // The straight first loses.
    RestartRuntime();
    ASSERT_NE(LoadBoard(rows), nullptr);
    Tap(2, 1);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_FALSE(game->IsWin());
}

TEST_F(PipeLevelTest, TheSolverReportsBoardsDecidedAtTheStartOrThatCannotBeWon) {
    struct Case {
        Rows rows;
        bool decidedAtStart, solvable;
    };
    const std::vector<Case> cases = {
        {{{"GD", "VD"}, {"I1", "."}, {"SiU", "."}}, true, false},
        {{{"VD", "GD"}, {"I0*", "I1"}, {"L2", "L1"}, {".", "SiU"}},
         false,
         false},  // a locked straight across the way
        {{{"VD", "."}, {"I0", "."}, {"SiU", "."}}, false, true},
    };
    for (const auto& c : cases) {
        RestartRuntime();
        ASSERT_NE(LoadBoard(c.rows, false), nullptr);
        Engine::Physics2D::SyncTransforms();
        PipeSolution s = SolvePipeBoard(PipeBoard::FromGame(*game));
        EXPECT_EQ(s.decidedAtStart, c.decidedAtStart);
        EXPECT_EQ(s.solvable, c.solvable);
        double total = s.winShare + s.loseShare + s.openShare;
        if (!c.decidedAtStart) {
            EXPECT_NEAR(total, 1.0, 1e-9) << "the shares cover every rotation";
        }
    }
}
