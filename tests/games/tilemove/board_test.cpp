// A tile-move board played through the real engine: the trace and its lighting, picking and dragging
// within the bounds, swaps, the held tile, tiles gliding home, the runner's walk and the win, and harm.
#include <gtest/gtest.h>

#include "games/cast/human_animation_catcher.h"
#include "tile_fixture.h"

using namespace TileFixture;
using TileMoveGame::BlockItem;
using TileMoveGame::StartBlock;

namespace {

// A column of three cells from the runner (below) to the goal (above): straight, bend, straight.
Board Column(int middle) {
    Board b;
    b.rows = {{T | B}, {middle}, {T | B}};
    b.startX = 0, b.startZ = -1;
    b.goalX = 0, b.goalZ = 3;
    return b;
}

}  // namespace

TEST_F(TileBoardTest, TraceLightsThePathFromTheRunnerAndBackFromTheGoal) {
    // The middle tile is closed toward the runner: the forward trace lights only the first tile; the trace
    // back from the goal lights the top one; the middle stays dim.
    ASSERT_TRUE(LoadBoard(Column(L | R)));
    EXPECT_FALSE(game->IsHitEndPoint());
    EXPECT_TRUE(TileAt(0, 0)->IsActive());
    EXPECT_FALSE(TileAt(0, 1)->IsActive());
    EXPECT_TRUE(TileAt(0, 2)->IsActive());
    // The waypoints: the first tile's centre, beyond it along its exit (the middle), and the middle tile's
    // own centre, where the path ends.
    std::vector<Engine::Vec3> expect = {{0, 0, 0}, {0, 0, 1}, {0, 0, 1}};
    EXPECT_EQ(game->Positions(), expect);
    // A tile open only on the entry side ends the path too, and stays dim.
    ASSERT_TRUE(LoadBoard(Column(B)));
    EXPECT_FALSE(TileAt(0, 1)->IsActive());
    EXPECT_FALSE(game->IsHitEndPoint());
}

TEST_F(TileBoardTest, APathThatClosesOnItselfEndsTheTrace) {
    // In from below through a side T, up, left, down and back into the T from above, which sends it right
    // again: a ring the path would circle forever. The trace ends, lights the ring and does not reach the
    // goal.
    Board b;
    b.rows = {{T | B | R, T | L}, {B | R, B | L}};
    b.goalX = 5, b.goalZ = 5;
    ASSERT_TRUE(LoadBoard(b));
    EXPECT_FALSE(game->IsHitEndPoint());
    for (auto& t : game->Tiles()) EXPECT_TRUE(t->IsActive()) << t->gameObject().name();
    EXPECT_LE(game->Positions().size(), game->Tiles().size() * 4 + 2);
}

TEST_F(TileBoardTest, ASolvedBoardStartsTheRunnerOnTheFirstRunningFrame) {
    ASSERT_TRUE(LoadBoard(Column(T | B)));
    EXPECT_TRUE(game->IsHitEndPoint());
    EXPECT_FALSE(game->IsFinished());  // not begun: nothing runs
    Begin();
    Step(1);
    EXPECT_TRUE(game->IsFinished());
    StartBlock* runner = game->startBlock.get();
    // Waypoints: into the board, through each tile to the goal's cell.
    std::vector<Engine::Vec3> expect = {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}};
    EXPECT_EQ(runner->Positions(), expect);
    for (auto& t : game->Tiles()) EXPECT_TRUE(t->IsActive());
    // It walks at three units a second: after half a second it is 1.5 along.
    runtime->StepSeconds(0.5f);
    EXPECT_NEAR(runner->character->position().z, -1 + 1.5f, 0.08f);
    // It stops in the goal's trigger, the goal cheers, and half a second later the level is won.
    runtime->StepSeconds(1.0f);
    EXPECT_TRUE(runner->IsFinished());
    EXPECT_TRUE(game->IsWin());
    EXPECT_FALSE(game->HasEnd());
    float stoppedAt = runner->character->position().z;
    EXPECT_LT(stoppedAt, 3.0f);
    runtime->StepSeconds(0.55f);
    EXPECT_TRUE(game->HasWon());
    EXPECT_EQ(runner->character->position().z, stoppedAt);
}

TEST_F(TileBoardTest, TheRunnerTurnsTowardEachLeg) {
    // In from below, a bend to the right, across to the goal on the right.
    Board b;
    b.rows = {{B | R, L | R}};
    b.startX = 0, b.startZ = -1;
    b.goalX = 2, b.goalZ = 0, b.goalDir = "LEFT";
    ASSERT_TRUE(LoadBoard(b));
    ASSERT_TRUE(game->IsHitEndPoint());
    Begin();
    StartBlock* runner = game->startBlock.get();
    runtime->StepSeconds(0.2f);
    EXPECT_EQ(runner->LastIndex(), 0);
    Engine::Vec3 f = runner->CharacterRot() * Engine::Vec3{0, 0, 1};
    EXPECT_NEAR(f.z, 1, 1e-4f);  // heading up into the board
    runtime->StepSeconds(0.3f);
    EXPECT_EQ(runner->LastIndex(), 1);
    f = runner->CharacterRot() * Engine::Vec3{0, 0, 1};
    EXPECT_NEAR(f.x, 1, 1e-4f);  // then right
    // The display turns toward it over a few frames, not at once.
    Engine::Vec3 shown = runner->display->forward();
    EXPECT_LT(shown.x, 0.999f);
    runtime->StepSeconds(0.5f);
    EXPECT_NEAR(runner->display->forward().x, 1, 1e-3f);
}

TEST_F(TileBoardTest, DraggingATileOverItsNeighbourSwapsThemAndTheyGlideHome) {
    // Row: [straight-up, bend], the runner below the first, the goal above the second... swapped in reverse.
    Board b;
    b.rows = {{L | R, T | B, 0}};
    b.startX = 0, b.startZ = -1;
    b.goalX = 0, b.goalZ = 1;
    ASSERT_TRUE(LoadBoard(b));
    Begin();
    BlockItem* straight = Named("Tile_1_0");
    BlockItem* across = Named("Tile_0_0");
    ASSERT_TRUE(straight && across);
    EXPECT_EQ(game->CurrentOrder(), (std::vector<int>{0, 1, 2}));
    Press(1, 0);
    EXPECT_TRUE(game->IsTouchDown());
    EXPECT_EQ(game->Selected(), straight);
    EXPECT_TRUE(straight->IsHolding());
    EXPECT_EQ(straight->DisplayTarget().y, straight->DefaultDisplay().y + BlockItem::FLOATING_POINT);
    DragTo(0, 0);
    // Homes and slots traded; the held tile follows the finger, the other glides to the old home.
    EXPECT_EQ(straight->DefaultPosition(), Engine::Vec3(0, 0, 0));
    EXPECT_EQ(across->DefaultPosition(), Engine::Vec3(1, 0, 0));
    EXPECT_EQ(game->CurrentOrder(), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(game->SwapCount(), 1);
    EXPECT_NEAR(game->Ticker(), 0.5f, 0.2f);
    // Half a second later the trace runs; it stops at the held tile, which lies on the path.
    runtime->StepSeconds(0.6f);
    EXPECT_FALSE(game->IsHitEndPoint());
    EXPECT_FALSE(game->IsFinished());
    Release();
    EXPECT_FALSE(straight->IsHolding());
    EXPECT_EQ(straight->DisplayTarget(), straight->DefaultDisplay());
    runtime->StepSeconds(0.6f);
    // Both tiles rest exactly at their new homes, and the traced path now runs to the goal.
    EXPECT_EQ(straight->transform().position(), Engine::Vec3(0, 0, 0));
    EXPECT_EQ(across->transform().position(), Engine::Vec3(1, 0, 0));
    EXPECT_TRUE(game->IsFinished());
}

TEST_F(TileBoardTest, AHeldTileStopsTheTraceAndTheRunnerGoesOnceTheFingerLifts) {
    // The path runs up the left column; a tile of the right column is held meanwhile: the path is complete
    // but the runner waits for the finger, and goes on the first frame after it lifts.
    Board b;
    b.rows = {{T | B, 0}, {T | B, 0}};
    b.goalX = 0, b.goalZ = 2;
    ASSERT_TRUE(LoadBoard(b));
    Press(1, 1);
    Begin();
    Step(3);
    EXPECT_TRUE(game->IsHitEndPoint());
    EXPECT_FALSE(game->IsFinished());
    Engine::EventSystem::Current().PointerUp(-1, at);
    Step(1);  // the release is handled at the start of this frame, before the controller's update
    EXPECT_TRUE(game->IsFinished());
    // A board where the held tile sits on the path: the trace stops there.
    ASSERT_TRUE(LoadBoard(Column(T | B)));
    // Held before the level begins running, the tile on the path keeps the runner waiting.
    Press(0, 1);
    Begin();
    Step(1);
    EXPECT_FALSE(game->IsFinished());
    game->CheckGameStatus();
    EXPECT_FALSE(game->IsHitEndPoint());
    EXPECT_TRUE(TileAt(0, 0)->IsActive());
    EXPECT_FALSE(Named("Tile_0_1")->IsActive());
    Release();
    runtime->StepSeconds(0.55f);
    EXPECT_TRUE(game->IsFinished());
}

TEST_F(TileBoardTest, DragsStayWithinTheBoundsAndTouchesElsewhereDoNothing) {
    Board b;
    b.rows = {{0, 0, 0}};
    b.bounds = true;
    b.minX = 0, b.maxX = 1.5f, b.minZ = 0, b.maxZ = 0.25f;
    ASSERT_TRUE(LoadBoard(b));
    Begin();
    BlockItem* t = Named("Tile_0_0");
    Press(0, 0);
    DragTo(-3, 2);
    Engine::Vec3 p = t->transform().position();
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.z, 0.25f);
    EXPECT_FLOAT_EQ(p.y, 0);
    DragTo(0.4f, -2);
    EXPECT_NEAR(t->transform().position().x, 0.4f, 0.02f);
    EXPECT_FLOAT_EQ(t->transform().position().z, 0);
    Release();
    runtime->StepSeconds(1);
    EXPECT_EQ(t->transform().position(), Engine::Vec3(0, 0, 0));
    // A press beside the board holds nothing; a second finger is ignored.
    Press(5, 5);
    EXPECT_FALSE(game->IsTouchDown());
    Release();
    Engine::EventSystem::Current().PointerDown(1, Screen(1, 0));
    Step(1);
    EXPECT_FALSE(game->IsTouchDown());
    EXPECT_FALSE(Named("Tile_1_0")->IsHolding());
    Engine::EventSystem::Current().PointerUp(1, Screen(1, 0));
    Step(1);
}

TEST_F(TileBoardTest, ADragOverTwoTilesSwapsTwiceAndTheWaveKeepsTheSlotsOrder) {
    Board b;
    b.rows = {{0, L | R, T | B}};
    b.startX = 5, b.goalX = 6;  // far away: nothing solves
    ASSERT_TRUE(LoadBoard(b));
    Begin();
    Press(0, 0);
    DragTo(1, 0);
    DragTo(2, 0);
    Release();
    EXPECT_EQ(game->SwapCount(), 2);
    // Slot 0 now holds tile 1, slot 1 tile 2, slot 2 the dragged tile 0.
    EXPECT_EQ(game->CurrentOrder(), (std::vector<int>{1, 2, 0}));
    runtime->StepSeconds(1);
    // Idle for two seconds (counted 0.022 a frame): the wave raises the tiles slot by slot from slot 0.
    BlockItem* first = game->Tiles()[1].get();  // in slot 0
    BlockItem* last = game->Tiles()[0].get();   // in slot 2
    bool firstUpBeforeLast = false;
    for (int frame = 0; frame < 200; ++frame) {
        Step(1);
        if (first->DisplayTarget().y > 0.1f && last->DisplayTarget().y < 0.1f) firstUpBeforeLast = true;
        if (last->DisplayTarget().y > 0.1f) break;
    }
    EXPECT_TRUE(firstUpBeforeLast);
    EXPECT_GT(last->DisplayTarget().y, 0.1f);
    // A touch cuts the wave short: the current tile sinks and no other rises.
    Press(1, 0);
    Step(2);
    Release();
    EXPECT_EQ(last->DisplayTarget(), last->DefaultDisplay());
}

TEST_F(TileBoardTest, HarmToTheRunnerHappensOnceAndItsDeathAnimationLoses) {
    ASSERT_TRUE(LoadBoard(Column(0)));
    Begin();
    StartBlock* runner = game->startBlock.get();
    runner->TriggerBeingCatched();
    EXPECT_TRUE(runner->IsDead());
    runner->TriggerDead(true);  // already taken: nothing more
    EXPECT_FALSE(game->HasEnd());
    // The death animation's end, relayed by the runner's animation catcher, ends the level as lost.
    ASSERT_TRUE(runner->catcher);
    runner->catcher->OnDeadEndEvent();
    EXPECT_TRUE(game->HasLost());
}

TEST_F(TileBoardTest, ATilePutDownHalfwayStaysAboveItsNeighboursUntilNearlyHome) {
    // Held up and dragged a third of the way toward its neighbour (no trade yet), then let go: on its way
    // home its picture stays lifted while it is more than the settle distance away, then sinks to rest.
    Board b;
    b.rows = {{T | B, L | R}};
    b.goalX = 0, b.goalZ = 1;
    ASSERT_TRUE(LoadBoard(b));
    Begin();
    BlockItem* tile = TileAt(0, 0);
    Press(0, 0);
    Step(40);  // lifted
    const float lifted = tile->display->localPosition().y;
    EXPECT_NEAR(lifted, tile->DefaultDisplay().y + BlockItem::FLOATING_POINT, 0.01f);
    DragTo(0.45f, 0, 6);
    EXPECT_EQ(game->SwapCount(), 0);
    Release();
    bool sankEarly = false, wasAway = false;
    for (int f = 0; f < 60; ++f) {
        Step(1);
        const float away = Engine::Vec3::Distance(tile->transform().position(), tile->DefaultPosition());
        if (away > BlockItem::SETTLE_DISTANCE) {
            wasAway = true;
            if (tile->display->localPosition().y < lifted - 1e-4f) sankEarly = true;
        }
    }
    EXPECT_TRUE(wasAway);
    EXPECT_FALSE(sankEarly);
    EXPECT_EQ(tile->transform().position(), tile->DefaultPosition());
    EXPECT_EQ(tile->display->localPosition(), tile->DefaultDisplay());
}
