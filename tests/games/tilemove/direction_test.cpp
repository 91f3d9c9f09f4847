// The board's one rule, the exit side of a tile for each entry, and the sides' vectors.
#include <gtest/gtest.h>

#include "games/tilemove/block_item.h"
#include "games/tilemove/direction.h"
#include "games/tilemove/game.h"
#include "games/tilemove/motion.h"

using namespace TileMoveGame;

namespace {
// One bit a side, so openings combine with | and 15 is a tile open on all four sides.
constexpr int T = 1, B = 2, L = 4, R = 8;
}

TEST(TileExit, EachEntryTriesItsSidesInOrder) {
    struct Case {
        const char* what;
        int openings;
        // The heading of the path, not the side it enters by: travel TOP comes in through the
        // bottom, so B must be open. With B | R the path enters by B and leaves by R.
        DIRECTION travel;
        // NONE ends the path: the entry side is closed, no other side is open, or the travel is
        // not exactly one side.
        DIRECTION exit;
    };
    // The expected exits fit one order, left, right, top, bottom, with the entry side passed over.
    // A cross entered from below therefore turns left although its top is open.
    const Case cases[] = {
        {"straight up meets an open bottom", T | B, DIRECTION::TOP, DIRECTION::TOP},
        {"straight across meets an open left", L | R, DIRECTION::RIGHT, DIRECTION::RIGHT},
        {"entered through a closed side", L | R, DIRECTION::TOP, DIRECTION::NONE},
        {"open only on the entry side", B, DIRECTION::TOP, DIRECTION::NONE},
        {"no opening at all", 0, DIRECTION::LEFT, DIRECTION::NONE},
        {"a bend from below turns right", B | R, DIRECTION::TOP, DIRECTION::RIGHT},
        {"a bend from the right turns up", R | T, DIRECTION::LEFT, DIRECTION::TOP},
        {"a T entered from the left goes on right", T | L | R, DIRECTION::RIGHT, DIRECTION::RIGHT},
        {"a T entered from below turns left", L | R | B, DIRECTION::TOP, DIRECTION::LEFT},
        {"a T entered from above turns left", L | R | T, DIRECTION::BOTTOM, DIRECTION::LEFT},
        {"a side T entered from the right goes up", T | B | R, DIRECTION::LEFT, DIRECTION::TOP},
        {"a cross entered from below turns left", 15, DIRECTION::TOP, DIRECTION::LEFT},
        {"a cross entered from the right goes on left", 15, DIRECTION::LEFT, DIRECTION::LEFT},
        {"no travel", 15, DIRECTION::NONE, DIRECTION::NONE},
        {"two sides at once are no travel", 15, static_cast<DIRECTION>(T | R), DIRECTION::NONE},
    };
    for (const Case& c : cases) {
        // Names the failing row, since every row fails on the same line; EXPECT lets the remaining
        // rows run.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ExitDir(c.openings, c.travel), c.exit);
    }
}

TEST(TileExit, SidesVectorsAndOpposites) {
    EXPECT_EQ(Game::GetDirection(DIRECTION::TOP), Engine::Vec3(0, 0, 1));
    EXPECT_EQ(Game::GetDirection(DIRECTION::BOTTOM), Engine::Vec3(0, 0, -1));
    EXPECT_EQ(Game::GetDirection(DIRECTION::LEFT), Engine::Vec3(-1, 0, 0));
    EXPECT_EQ(Game::GetDirection(DIRECTION::RIGHT), Engine::Vec3(1, 0, 0));
    EXPECT_EQ(Game::GetDirection(DIRECTION::NONE), Engine::Vec3(0, 0, 0));
    EXPECT_EQ(Game::GetDirection(static_cast<DIRECTION>(3)), Engine::Vec3(0, 0, 0));
    EXPECT_EQ(BlockItem::GetOppositeDir(DIRECTION::TOP), DIRECTION::BOTTOM);
    EXPECT_EQ(BlockItem::GetOppositeDir(DIRECTION::LEFT), DIRECTION::RIGHT);
    EXPECT_EQ(BlockItem::GetOppositeDir(DIRECTION::RIGHT), DIRECTION::LEFT);
    EXPECT_EQ(BlockItem::GetOppositeDir(DIRECTION::NONE), DIRECTION::NONE);
    // 12 is L | R, two sides at once, which has no single opposite.
    EXPECT_EQ(BlockItem::GetOppositeDir(static_cast<DIRECTION>(12)), DIRECTION::NONE);
}

TEST(TileMotion, SlerpKeepsTheArcAndApproachLands) {
    // Between two unit vectors a quarter turn apart, halfway is on the unit circle at 45°.
    Engine::Vec3 h = SlerpVector({1, 0, 0}, {0, 0, 1}, 0.5f);
    // A straight blend would give (0.5, 0, 0.5), about 0.707 long, so the length tells the arc
    // from the chord.
    EXPECT_NEAR(h.Length(), 1.0f, 1e-5f);
    EXPECT_NEAR(h.x, h.z, 1e-5f);
    // From or to zero it is a straight line.
    EXPECT_EQ(SlerpVector({0, 0, 0}, {0, 0.5f, 0}, 0.5f), Engine::Vec3(0, 0.25f, 0));
    // Repeated steps arrive exactly.
    Engine::Vec3 p{3, 0, 1};
    // The loop waits for exact equality; the cap turns a step that stalls just short into a
    // failure instead of a hang.
    int steps = 0;
    while (p != Engine::Vec3(2, 0, 1) && steps < 1000) p = ApproachVector(p, {2, 0, 1}, 10.0f / 60), ++steps;
    EXPECT_EQ(p, Engine::Vec3(2, 0, 1));
    EXPECT_LT(steps, 100);
    // A heading along +x turns a quarter about up.
    Engine::Vec3 f = LookRotation({1, 0, 0}) * Engine::Vec3{0, 0, 1};
    // The sign matters: a turn the wrong way would give x = -1 with z still 0.
    EXPECT_NEAR(f.x, 1, 1e-5f);
    EXPECT_NEAR(f.z, 0, 1e-5f);
}
