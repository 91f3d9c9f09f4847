// Pipe-turn play on small boards: openings per turn step, the flow trace, goals deciding, taps.
#include <gtest/gtest.h>

#include "game/particle_life_check.h"
#include "pipe_fixture.h"
#include "platform/phone/haptic_feedback.h"

using namespace PipeTurnGame;
using Rows = PipeLevelTest::Rows;

TEST_F(PipeLevelTest, EachKindOpensAsItsTableSaysAndComesBackAfterAFullTurn) {
    // One piece of each kind at every start step: its openings, then those after each tap, until it is back.
    struct Case {
        std::string tok;
        std::vector<int> openings;  // at the start and after each tap
    };
    const std::vector<Case> cases = {
        {"I0", {LEFT | RIGHT, TOP | BOTTOM, LEFT | RIGHT}},
        {"I1", {TOP | BOTTOM, LEFT | RIGHT, TOP | BOTTOM}},
        {"L0", {LEFT | BOTTOM, LEFT | TOP, RIGHT | TOP, RIGHT | BOTTOM, LEFT | BOTTOM}},
        {"L2", {RIGHT | TOP, RIGHT | BOTTOM, LEFT | BOTTOM, LEFT | TOP, RIGHT | TOP}},
        {"T0",
         {LEFT | TOP | BOTTOM, LEFT | RIGHT | TOP, RIGHT | TOP | BOTTOM, LEFT | RIGHT | BOTTOM,
          LEFT | TOP | BOTTOM}},
        {"T3",
         {LEFT | RIGHT | BOTTOM, LEFT | TOP | BOTTOM, LEFT | RIGHT | TOP, RIGHT | TOP | BOTTOM,
          LEFT | RIGHT | BOTTOM}},
    };
    Rows row;
    row.push_back({});
    for (const auto& c : cases) {
        row[0].push_back(c.tok);
        row[0].push_back(".");  // apart, so that nothing connects
    }
    ASSERT_NE(LoadBoard(row, false), nullptr);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].tok);
        PipeItem* p = Piece(0, static_cast<int>(2 * i));
        ASSERT_NE(p, nullptr);
        for (size_t k = 0; k < cases[i].openings.size(); ++k) {
            EXPECT_EQ(p->Direction(), cases[i].openings[k]) << "after " << k << " taps";
            p->TurnRight();
        }
        // A left turn undoes a right turn.
        int before = p->Direction();
        p->TurnRight();
        p->TurnLeft();
        EXPECT_EQ(p->Direction(), before);
    }
}

TEST_F(PipeLevelTest, TheFlowFollowsMeetingOpeningsAndSpraysAtAMismatchOrAnOpenEnd) {
    // Ice comes in from the left: through two straights, into a straight turned the wrong way.
    Rows rows = {{"SiR", "I0", "I0", "I1", "I0"}};
    ASSERT_NE(LoadBoard(rows), nullptr);
    EXPECT_EQ(Filled(rows), "iii..");
    EXPECT_EQ(Piece(0, 2)->SprayCount(), 1u) << "the closed side facing it";
    EXPECT_EQ(Piece(0, 1)->SprayCount(), 0u);
    EXPECT_EQ(Piece(0, 4)->SprayCount(), 0u) << "an empty piece shows nothing";
    // Turning it lets the flow on, to the last piece, which sprays out of the board's edge.
    Tap(0, 3);
    EXPECT_EQ(Filled(rows), "iiiii");
    EXPECT_EQ(Piece(0, 2)->SprayCount(), 0u);
    ASSERT_EQ(Piece(0, 4)->SprayCount(), 1u);
    auto* spray = Piece(0, 4)->Sprays().front().get();
    ASSERT_NE(spray, nullptr);
    EXPECT_TRUE(spray->IsPlaying());
    EXPECT_NEAR(spray->transform().position().x, 4.5f, 1e-4) << "at the open end";
    // Cutting it off again stops that spray at this check.
    Tap(0, 3);
    EXPECT_EQ(Filled(rows), "iii..");
    EXPECT_FALSE(spray->IsPlaying());
    EXPECT_EQ(Piece(0, 4)->SprayCount(), 0u);
    EXPECT_FALSE(game->IsFinished());
}

TEST_F(PipeLevelTest, AGoalReachedFromASideItDoesNotOpenToStaysDryAndTheFlowSpraysThere) {
    // The villain's pipe opens upward; the ice arrives from the left.
    Rows rows = {{"SiR", "I0", "VU"}};
    ASSERT_NE(LoadBoard(rows), nullptr);
    EXPECT_EQ(Filled(rows), "ii.");
    EXPECT_FALSE(game->IsFinished());
    ASSERT_EQ(Piece(0, 1)->SprayCount(), 1u);
    EXPECT_NEAR(Piece(0, 1)->Sprays().front()->transform().position().x, 1.5f, 1e-4)
        << "at the meeting point";
}

TEST_F(PipeLevelTest, AWallEndsTheFlowWithoutASprayAndTwoSourcesFillWithTheirOwnAgents) {
    // Ice from the left stops at the wall; gas from below fills its column; the elbow both could reach takes
    // the agent of the first source.
    Rows rows = {{".", "L0", "."}, {"SiR", "T3", "#"}, {".", "SgU", "."}};
    // T3 opens left, right and down: ice enters from the left, gas from below, the right side meets the wall.
    ASSERT_NE(LoadBoard(rows), nullptr);
    EXPECT_EQ(Filled(rows), ".../ii./.g.") << "the tee is ice: the ice source traced first";
    EXPECT_EQ(Piece(1, 1)->SprayCount(), 0u) << "the wall takes the flow silently";
    Tap(1, 1);  // T0: left, up, down
    EXPECT_EQ(Filled(rows), ".i./ii./.g.");
    EXPECT_EQ(Piece(0, 1)->ActiveIndex(), PipeItem::ACTIVE_ICE);
}

TEST_F(PipeLevelTest, ALevelDecidedAtTheStartEndsWithoutATap) {
    // The source feeds the girl before anyone taps.
    Rows rows = {{"GD", "VD"}, {"I1", "I0"}, {"SiU", "."}};
    ASSERT_NE(LoadBoard(rows), nullptr);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_FALSE(game->IsWin());
    StepSeconds(1.6f);
    EXPECT_TRUE(game->HasLost());
}

TEST_F(PipeLevelTest, OneTapReachingTwoGoalsIsDecidedByTheFirstInOrderAndEndsTheLevelLater) {
    // A locked tee sends the flow to both elbows, and so to both goals, once the straight below it turns.
    struct Case {
        Rows rows;
        bool won;
    };
    const std::vector<Case> cases = {
        {{{"VD", ".", "GD"}, {"L2", "T3*", "L1"}, {".", "I0", "."}, {".", "SiU", "."}}, true},
        {{{"GDg", ".", "VDg"}, {"L2", "T3*", "L1"}, {".", "I0", "."}, {".", "SgU", "."}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.won ? "villain first" : "girl first");
        RestartRuntime();
        ASSERT_NE(LoadBoard(c.rows), nullptr);
        ASSERT_FALSE(game->IsFinished());
        Tap(2, 1);
        ASSERT_TRUE(game->IsFinished());
        EXPECT_EQ(game->IsWin(), c.won);
        auto* first = dynamic_cast<EndPipe*>(Piece(0, 0));
        auto* second = dynamic_cast<EndPipe*>(Piece(0, 2));
        EXPECT_TRUE(first->IsActive()) << "the first goal suffers";
        EXPECT_FALSE(second->IsActive()) << "the other one is emptied";
        if (auto* gas = dynamic_cast<EndPipeGas*>(first)) {
            EXPECT_TRUE(gas->IsGasing());
        } else {
            EXPECT_TRUE(first->IsFreezing());
        }
        EXPECT_FALSE(second->IsFreezing());
        EXPECT_EQ(Engine::FindObjectOfType<MainBlockAnim>()->IsWinRunning(), c.won);
        // Taps are ignored once the outcome is known.
        int before = Piece(2, 1)->Direction();
        Tap(2, 1);
        EXPECT_EQ(Piece(2, 1)->Direction(), before);
        // The level ends 1.5 s after the deciding tap.
        StepSeconds(1.4f);
        EXPECT_FALSE(game->HasEnd());
        StepSeconds(0.2f);
        EXPECT_TRUE(c.won ? game->HasWon() : game->HasLost());
    }
}

TEST_F(PipeLevelTest, ALockedPieceRefusesTapsWithAWarningAndASourceDoesNotTurn) {
    Rows rows = {{"VD", "."}, {"I0*", "."}, {"SiU", "."}};
    ASSERT_NE(LoadBoard(rows), nullptr);
    Engine::Phone::HapticFeedback::Reset();
    Tap(1, 0, 3);
    EXPECT_EQ(Piece(1, 0)->Direction(), LEFT | RIGHT);
    EXPECT_FALSE(game->IsFinished());
    EXPECT_EQ(Engine::Phone::HapticFeedback::Count(Engine::Phone::UIFeedbackType::Warning), 3);
    EXPECT_EQ(Engine::Phone::HapticFeedback::Count(Engine::Phone::UIFeedbackType::ImpactLight), 0);
    // A source never turns, not even its picture.
    Engine::Quat before = Piece(2, 0)->NextRotation();
    Tap(2, 0);
    EXPECT_TRUE(Piece(2, 0)->NextRotation() == before);
    EXPECT_EQ(Piece(2, 0)->Direction(), TOP);
    EXPECT_EQ(Engine::Phone::HapticFeedback::Count(Engine::Phone::UIFeedbackType::ImpactLight), 0);
}

TEST_F(PipeLevelTest, TapsDuringATurnCountAtOnceWhileThePieceCatchesUpOnScreen) {
    Rows rows = {{"VD", "."}, {"L1", "."}, {"SiU", "."}};
    ASSERT_NE(LoadBoard(rows), nullptr);
    PipeItem* p = Piece(1, 0);
    Engine::Phone::HapticFeedback::Reset();
    Tap(1, 0);  // L2: right, up
    Step(1);
    EXPECT_FALSE(p->Display->localRotation() == p->NextRotation()) << "the display is still turning";
    Tap(1, 0);  // L3: right, down
    EXPECT_EQ(p->Direction(), RIGHT | BOTTOM) << "the flow follows the new openings at once";
    EXPECT_EQ(Engine::Phone::HapticFeedback::Count(Engine::Phone::UIFeedbackType::ImpactLight), 2);
    Tap(1, 0, 2);  // L0, then L1 where it started
    EXPECT_EQ(p->Direction(), LEFT | TOP);
    // Four taps later the display comes to rest a full turn on, where it started.
    StepSeconds(1.0f);
    Engine::Quat q = p->Display->localRotation();
    EXPECT_TRUE(q == p->NextRotation()) << "it settles exactly";
    EXPECT_LT(Engine::Quat::Angle(q, Engine::Quat::Euler(0, 0, 0)), 0.1f);
}

TEST_F(PipeLevelTest, TheAgentShowsRunningOutwardAndAPieceFilledAgainDoesNotBlink) {
    Rows rows = {{"SiR", "I0", "I0", "I1", "I0"}};
    ASSERT_NE(LoadBoard(rows), nullptr);
    auto shown = [&](int c) { return Piece(0, c)->ShownLook(); };
    EXPECT_EQ(shown(0), PipeItem::ACTIVE_ICE) << "a source shows its agent from the start";
    EXPECT_EQ(shown(1), PipeItem::DEACTIVE) << "filled, but not shown yet";
    StepSeconds(PipeItem::FILL_STEP * 1.4f);
    EXPECT_EQ(shown(1), PipeItem::ACTIVE_ICE);
    EXPECT_EQ(shown(2), PipeItem::DEACTIVE) << "the next piece shows a step later";
    StepSeconds(PipeItem::FILL_STEP * 2);
    EXPECT_EQ(shown(2), PipeItem::ACTIVE_ICE);

    Tap(0, 3);
    Step(1);
    EXPECT_EQ(shown(1), PipeItem::ACTIVE_ICE) << "traced again, it keeps its look";
    EXPECT_EQ(shown(2), PipeItem::ACTIVE_ICE);
    EXPECT_EQ(shown(4), PipeItem::DEACTIVE);
    StepSeconds(PipeItem::FILL_STEP * 5);
    EXPECT_EQ(shown(4), PipeItem::ACTIVE_ICE);

    Tap(0, 3);
    Step(1);
    EXPECT_EQ(shown(3), PipeItem::DEACTIVE) << "emptying shows at once";
    EXPECT_EQ(shown(4), PipeItem::DEACTIVE);
    EXPECT_EQ(shown(2), PipeItem::ACTIVE_ICE);
}
