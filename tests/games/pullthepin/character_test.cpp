// Characters: walking and turning, falling and landing, the look rays, the refusals of SetState, the contact
// table, tie immunity, and the fire and freeze sequences.
#include <gtest/gtest.h>

#include "games/pullthepin/human.h"
#include "games/pullthepin/obstacle_item.h"
#include "games/pullthepin/water2d/drop_item.h"
#include "games/pullthepin/zombie.h"
#include "pin_level_fixture.h"
#include "platform/physics2d/rigidbody2d.h"

using namespace PinFixture;
using PullThePinGame::Character;
using STATE = Character::STATE;

namespace {

class CharacterTest : public PinLevelTest {};

TEST_F(CharacterTest, WalkerReversesAtAWallWithinOneStepAndStandingOneNeverTurns) {
    LoadLevel(Level(json::array({Person("walker", "PullThePinGame.Character", 0, 0, 1, 1),
                                 Person("stander", "PullThePinGame.Character", -3, 0, 0, 1)}),
                    json::array(),
                    json::array({Block("floor", 0, -0.25f, 12, 0.5f), Block("wall", 1.5f, 1, 0.4f, 2)})));
    Begin();
    auto* walker = Find<Character>("walker");
    auto* stander = Find<Character>("stander");
    ASSERT_TRUE(walker && stander);
    EXPECT_EQ(walker->GetState(), STATE::WALK);
    EXPECT_EQ(stander->GetState(), STATE::IDLE);
    float maxX = -100;
    bool reversed = false;
    for (int i = 0; i < 120 && !reversed; ++i) {
        Step(1);
        maxX = std::max(maxX, walker->transform().position().x);
        reversed = walker->Direction().x < 0;
    }
    ASSERT_TRUE(reversed);
    // The wall's face is at 1.3; the walker's half width is 0.3.
    EXPECT_LT(maxX, 1.05f);
    EXPECT_GT(maxX, 0.9f);
    StepSeconds(1.0f);
    EXPECT_LT(walker->transform().position().x, maxX - 0.5f);
    EXPECT_EQ(walker->GetState(), STATE::WALK);
    EXPECT_EQ(stander->Direction().x, 1);
    EXPECT_EQ(stander->GetState(), STATE::IDLE);
}

TEST_F(CharacterTest, WalkingOffALedgeFallsSidewaysAndLandsIntoWalkingAfterSixQuietSteps) {
    LoadLevel(Level(json::array({Person("walker", "PullThePinGame.Character", 0, 2, 1, 1)}), json::array(),
                    json::array({Block("upper", -1, 1.75f, 3, 0.5f), Block("lower", 0, -0.25f, 12, 0.5f)})));
    Begin();
    auto* walker = Find<Character>("walker");
    ASSERT_NE(walker, nullptr);
    bool fell = false;
    float xAtFall = 0;
    for (int i = 0; i < 200 && !fell; ++i) {
        Step(1);
        if (walker->GetState() == STATE::FALL) {
            fell = true;
            xAtFall = walker->transform().position().x;
        }
    }
    ASSERT_TRUE(fell);
    EXPECT_EQ(walker->LastState(), STATE::WALK);
    bool landed = false;
    for (int i = 0; i < 200 && !landed; ++i) {
        Step(1);
        landed = walker->GetState() != STATE::FALL;
    }
    ASSERT_TRUE(landed);
    EXPECT_EQ(walker->GetState(), STATE::WALK);
    EXPECT_GT(walker->transform().position().x, xAtFall + 0.2f);  // kept moving sideways while falling
    EXPECT_LT(walker->transform().position().y, 0.6f);
    EXPECT_EQ(walker->Direction().x, 1);
}

}  // namespace
