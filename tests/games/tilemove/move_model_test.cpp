// The solver's moves are the drags the board answers: every move of the model, made as a plain 0.3 s drag
// in the real game (corner drags ending off the exact diagonal), leaves the board in the order the model
// predicts, and a drag the model does not list (across a tile toward a corner) is never what it predicts.
#include <gtest/gtest.h>

#include "games/tilemove/board_solver.h"
#include "tile_fixture.h"

using namespace TileFixture;
using TileMoveGame::BoardModel;
using TileMoveGame::Move;

namespace {

enum class Kind { SIDE, CORNER, ROW };

Kind KindOf(const BoardModel& m, const Move& mv) {
    if (mv.via >= 0) return Kind::ROW;
    const auto& a = m.slots[static_cast<size_t>(mv.held)];
    const auto& b = m.slots[static_cast<size_t>(mv.to)];
    return std::abs(a.x - b.x) + std::abs(a.z - b.z) == 1 ? Kind::SIDE : Kind::CORNER;
}

}  // namespace

TEST_F(TileBoardTest, EveryMoveOfTheModelIsWhatADragDoesInTheGame) {
    // A 3 × 3 board of nine tiles; every move the model lists, played one after another from wherever the
    // board stands, held tile first and (for a trade) the other tile too.
    Board b;
    b.rows = {{0, T | B, L | R}, {T | R, T | L, B | R}, {B | L, T | B | L, L | R | B}};
    b.goalX = 5, b.goalZ = 5;
    ASSERT_TRUE(LoadBoard(b));
    Begin();
    BoardModel model;
    std::string error;
    ASSERT_TRUE(BoardModel::FromGame(*game, &model, &error)) << error;
    int seen[3] = {0, 0, 0};
    int offDiagonal = 0;
    for (const Move& listed : model.Moves()) {
        std::vector<Move> plays = {listed};
        if (listed.via < 0) plays.push_back({listed.to, -1, listed.held});  // the other tile held
        for (const Move& mv : plays) {
            const auto& from = model.slots[static_cast<size_t>(mv.held)];
            const auto& to = model.slots[static_cast<size_t>(mv.to)];
            const Kind kind = KindOf(model, mv);
            SCOPED_TRACE(testing::Message()
                         << "drag (" << from.x << "," << from.z << ") to (" << to.x << "," << to.z << ")");
            std::vector<int> expect = game->CurrentOrder();
            BoardModel::Apply(mv, expect);
            // Corner drags end up to a tenth off the exact diagonal, on either side of it.
            float ex = 0, ez = 0;
            if (kind == Kind::CORNER) {
                const float off = 0.1f * ((offDiagonal++ % 3) - 1);
                (offDiagonal % 2 ? ex : ez) = off;
            }
            Press(static_cast<float>(from.x), static_cast<float>(from.z));
            DragTo(static_cast<float>(to.x) + ex, static_cast<float>(to.z) + ez, 18);
            Release();
            Step(60);  // the traded tiles glide home
            EXPECT_EQ(game->CurrentOrder(), expect);
            ++seen[static_cast<int>(kind)];
        }
    }
    EXPECT_EQ(seen[0], 24);  // twelve pairs side by side, each tile held once
    EXPECT_EQ(seen[1], 16);  // eight corner pairs
    EXPECT_EQ(seen[2], 12);  // three rows and three columns, from either end
}

TEST_F(TileBoardTest, ADragBeyondTheModelsMovesIsNoneOfThem) {
    // A drag from a corner to the far corner crosses tiles on its way: whatever it does, it is no single
    // move of the model, so the search never counts it as one.
    Board b;
    b.rows = {{0, T | B, L | R}, {T | R, T | L, B | R}, {B | L, T | B | L, L | R | B}};
    b.goalX = 5, b.goalZ = 5;
    ASSERT_TRUE(LoadBoard(b));
    Begin();
    BoardModel model;
    std::string error;
    ASSERT_TRUE(BoardModel::FromGame(*game, &model, &error)) << error;
    const std::vector<int> before = game->CurrentOrder();
    Press(0, 0);
    DragTo(2, 2, 18);
    Release();
    Step(60);
    const std::vector<int> after = game->CurrentOrder();
    EXPECT_NE(after, before);
    for (const Move& mv : model.Moves()) {
        std::vector<int> o = before;
        BoardModel::Apply(mv, o);
        EXPECT_NE(o, after);
    }
}
