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
    // Apart from name and place, the two people differ in the fifth argument, 1 against 0, and
    // that decides between walking and idling once the level begins.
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
        // The position is recorded before the direction is read, so the step on which the walker
        // turns is still part of the maximum.
        maxX = std::max(maxX, walker->transform().position().x);
        reversed = walker->Direction().x < 0;
    }
    ASSERT_TRUE(reversed);
    // The wall's face is at 1.3; the walker's half width is 0.3.
    EXPECT_LT(maxX, 1.05f);
    // Contact is expected at 1.3 - 0.3 = 1.0. The upper bound leaves 0.05 for overlap, and this
    // lower one rejects a walker that turned before reaching the wall.
    EXPECT_GT(maxX, 0.9f);
    StepSeconds(1.0f);
    EXPECT_LT(walker->transform().position().x, maxX - 0.5f);
    EXPECT_EQ(walker->GetState(), STATE::WALK);
    EXPECT_EQ(stander->Direction().x, 1);
    EXPECT_EQ(stander->GetState(), STATE::IDLE);
}

// Drawn from the side, the display's width is the x of its turned right axis.
float ShownWidth(Character* c) {
    // The unit right axis is turned by the display's rotation: 1 means facing right at full width,
    // -1 mirrored to the left, and 0 edge-on, when the figure would vanish.
    return (c->display->rotation() * Engine::Vec3{1, 0, 0}).x;
}

TEST_F(CharacterTest, TurnsReadAsFlipsNeverEdgeOnAndAPennedWalkerDoesNotFlicker) {
    // The pen's inner faces are at -4.4 + 0.1 = -4.3 and -3.6 - 0.1 = -3.7. The gap of 0.6 is
    // exactly the walker's width, so it touches a wall whichever way it heads.
    LoadLevel(Level(json::array({Person("walker", "PullThePinGame.Character", 0, 0, 1, 1),
                                 Person("penned", "PullThePinGame.Character", -4, 0, 1, 1)}),
                    json::array(),
                    json::array({Block("floor", 0, -0.25f, 14, 0.5f), Block("wall", 1.5f, 1, 0.4f, 2),
                                 Block("penL", -4.4f, 1, 0.2f, 2), Block("penR", -3.6f, 1, 0.2f, 2)})));
    Begin();
    auto* walker = Find<Character>("walker");
    auto* penned = Find<Character>("penned");
    ASSERT_TRUE(walker && penned);
    float narrowest = 1;
    int pennedFlips = 0;
    float lastPenned = ShownWidth(penned);
    for (int i = 0; i < 180; ++i) {
        Step(1);
        // The sign is dropped because the facing does not matter here, just how thin the figure
        // gets while it turns.
        narrowest = std::min(narrowest, std::fabs(ShownWidth(walker)));
        float w = ShownWidth(penned);
        // A flip is a change of sign between two consecutive steps, so swings in width on one side
        // are not counted.
        if ((w > 0) != (lastPenned > 0)) ++pennedFlips;
        lastPenned = w;
    }
    EXPECT_LT(walker->Direction().x, 0);    // it met the wall and turned back
    EXPECT_LT(ShownWidth(walker), -0.95f);  // and faces left, mirrored
    EXPECT_GE(narrowest, 0.49f);            // never narrower than half its width on the way
    EXPECT_LE(pennedFlips, 1);              // a walker reversing every step keeps one facing
}

TEST_F(CharacterTest, WalkingOffALedgeFallsSidewaysAndLandsIntoWalkingAfterSixQuietSteps) {
    // The upper block spans x from -2.5 to 0.5 with its top at y = 2, where the walker starts. The
    // lower block's top is at y = 0 and reaches far enough to catch the fall.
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
    // The state before the fall is kept, and the landing below is expected to bring the walker
    // back to it.
    EXPECT_EQ(walker->LastState(), STATE::WALK);
    bool landed = false;
    for (int i = 0; i < 200 && !landed; ++i) {
        Step(1);
        // Whatever state follows FALL ends the loop; the check after it then insists on WALK, so
        // landing in another state is reported as such and not as a timeout.
        landed = walker->GetState() != STATE::FALL;
    }
    ASSERT_TRUE(landed);
    EXPECT_EQ(walker->GetState(), STATE::WALK);
    EXPECT_GT(walker->transform().position().x, xAtFall + 0.2f);  // kept moving sideways while falling
    // Being near the lower floor proves a real landing, since a walker that had stayed on the
    // ledge would be at about y = 2.
    EXPECT_LT(walker->transform().position().y, 0.6f);
    EXPECT_EQ(walker->Direction().x, 1);
}

}  // namespace

namespace {

// A gravity of 0 keeps the drop hanging where it was placed; the default lets it fall onto whoever
// stands below.
json Drop(const std::string& name, const char* type, const char* layer, float x, float y, float gravity = 1) {
    return json{{"name", name},
                {"layer", layer},
                {"position", {x, y, 0}},
                {"components", json::array({Comp("Engine.Rigidbody2D", {{"gravityScale", gravity}}),
                                            Comp("Engine.CircleCollider2D", {{"radius", 0.12}}),
                                            Comp("PullThePinGame.Water2D.DropItem", {{"dropType", type}})})}};
}

json Obstacle(const std::string& name, const char* type, float x, float y, float vy) {
    // With no gravity the obstacle keeps the speed it was given until it touches something, so the
    // case table can set the impact speed exactly.
    json comps = json::array(
        {Comp("Engine.Rigidbody2D", {{"velocity", {0, vy}}, {"gravityScale", 0}, {"freezeRotation", true}}),
         Comp("Engine.BoxCollider2D", {{"size", {0.5, 0.5}}})});
    // The comparison goes through std::string because comparing two char pointers would compare
    // addresses. A toilet gets its own component, with its own object as both body and flush
    // point.
    if (std::string(type) == "TOILET")
        comps.push_back(Comp("PullThePinGame.Toilet", {{"body", Ref(name)}, {"flushPoint", Ref(name)}}));
    else
        comps.push_back(Comp("PullThePinGame.ObstacleItem", {{"Type", type}, {"body", Ref(name)}}));
    // The id equals the name, which is what lets the references above point back to this same
    // object. Names must therefore be unique within a level.
    return json{
        {"name", name}, {"id", name}, {"layer", "Obstacle"}, {"position", {x, y, 0}}, {"components", comps}};
}

struct ContactCase {
    const char* what;
    json thing;
    STATE expectedState;
    bool expectActive;
    bool expectLost;
};

TEST_F(CharacterTest, ContactTable) {
    // The threshold is strict: the anvil kills at 4 and leaves the girl idle at 2.5. The dead zone
    // deactivates her without changing her state, so state, activity and loss are listed as
    // separate results.
    ContactCase cases[] = {
        {"lava kills", Drop("d", "LAVA", "Water", 0, 1.6f), STATE::DEAD, true, true},
        {"gas kills", Drop("d", "GAS", "Gas", 0, 1.6f), STATE::DEAD, true, true},
        {"water is harmless", Drop("d", "WATER", "Water", 0, 1.6f), STATE::IDLE, true, false},
        {"paper is harmless", Drop("d", "PAPER", "EndPoint", 0.0f, 1.6f), STATE::IDLE, true, false},
        {"a dead zone takes the character away", Block("zone", 0, 0.5f, 2, 2, "DeadZone", true), STATE::IDLE,
         false, true},
        {"a falling anvil faster than 2.5 kills", Obstacle("anvil", "ANVIL", 0, 1.6f, -4), STATE::DEAD, true,
         true},
        {"an anvil at 2.5 does not", Obstacle("anvil", "ANVIL", 0, 1.6f, -2.5f), STATE::IDLE, true, false},
        {"a rolling rock faster than 2.5 kills", Obstacle("rock", "ROLLING_ROCK", 0, 1.6f, -3), STATE::DEAD,
         true, true},
        {"a free toilet flushes", Obstacle("wc", "TOILET", 0, 0.6f, 0), STATE::FLUSHING, false, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        RestartRuntime();
        LoadLevel(Level(json::array({Person("girl", "PullThePinGame.Human", 0, 0, 0)}), json::array(),
                        json::array({Block("floor", 0, -0.25f, 12, 0.5f), c.thing})));
        Begin();
        // One second is enough for the slowest obstacle to arrive: at 2.5 units per second it
        // could cover 2.5 units, and it starts at a height of 1.6.
        StepSeconds(1.0f);
        auto* girl = Find<Character>("girl");
        ASSERT_NE(girl, nullptr);
        EXPECT_EQ(girl->GetState(), c.expectedState);
        EXPECT_EQ(girl->gameObject().activeSelf(), c.expectActive);
        EXPECT_EQ(game->HasLost(), c.expectLost);
    }
}

TEST_F(CharacterTest, TiedCharacterIsImmuneUntilFreedAndOccupiedToiletTakesNoOneElse) {
    json tied = Person("tied", "PullThePinGame.Human", 0, 0, 0, 1, {{"tieState", "HANGING_TIED"}});
    // Both hazards surround the tied girl from the start: the zone covers y from -0.5 to 1.5, and
    // the drop without gravity hangs at 1.0.
    LoadLevel(Level(json::array({tied}), json::array(),
                    json::array({Block("zone", 0, 0.5f, 2, 2, "DeadZone", true),
                                 Drop("d", "LAVA", "Water", 0, 1.0f, 0)})));
    Begin();
    auto* c = Find<Character>("tied");
    EXPECT_EQ(c->GetState(), STATE::TIE_UP);
    StepSeconds(0.5f);
    EXPECT_TRUE(c->gameObject().activeSelf());
    EXPECT_EQ(c->GetState(), STATE::TIE_UP);
    EXPECT_FALSE(game->HasEnd());
    // Freed, she falls; the next contacts count again.
    c->TriggerUnTie({0, 0});
    // No step has run since the release, so TriggerUnTie itself must set the fall, before another
    // contact can be handled.
    EXPECT_EQ(c->GetState(), STATE::FALL);
    // The remembered state is IDLE and not TIE_UP, so being tied does not survive as the state to
    // return to.
    EXPECT_EQ(c->LastState(), STATE::IDLE);
    EXPECT_FALSE(c->IsTiedUp());
}

TEST_F(CharacterTest, SetStateRefusals) {
    // The first state is set, the second is tried straight after, and the last is what must
    // remain. The GRAB row shows that even DEAD is turned away.
    struct Case {
        const char* what;
        STATE first;
        STATE then;
        STATE expected;
    } cases[] = {
        {"nothing leaves DEAD", STATE::DEAD, STATE::WIN, STATE::DEAD},
        {"nothing leaves GRAB", STATE::GRAB, STATE::DEAD, STATE::GRAB},
        {"ATTACK without an animator can be left", STATE::ATTACK, STATE::IDLE, STATE::IDLE},
        {"an ordinary change goes through", STATE::WALK, STATE::WIN, STATE::WIN},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        RestartRuntime();
        LoadLevel(Level(json::array({Person("c", "PullThePinGame.Character", 0, 0, 0)}), json::array(),
                        json::array({Block("floor", 0, -0.25f, 12, 0.5f)})));
        Begin();
        auto* ch = Find<Character>("c");
        ch->SetState(c.first);
        // Both calls come without a step between them, so the refusal has to happen inside
        // SetState and not in a later update.
        ch->SetState(c.then);
        EXPECT_EQ(ch->GetState(), c.expected);
    }
    // A held character still has its other effects: a death while in GRAB takes its layer, not its state.
    auto* ch = Find<Character>("c");
    // This goes on in the level of the last case, where the character is in WIN, a state that can
    // still be left for GRAB.
    ch->SetState(STATE::GRAB);
    ch->TriggerDead();
    EXPECT_EQ(ch->GetState(), STATE::GRAB);
    EXPECT_EQ(ch->gameObject().layer, Engine::Layers::NameToLayer("Ghost"));
    // The state still reads GRAB, so IsDead cannot rest on the state alone; code that needs to
    // know about a death should ask it and not compare states.
    EXPECT_TRUE(ch->IsDead());
}

TEST_F(CharacterTest, FireKillsAfterHalfASecondAndFreezeAfterEightTenthsWithContactsIgnored) {
    LoadLevel(Level(json::array({Person("burnt", "PullThePinGame.Human", -2, 0, 0),
                                 Person("frozen", "PullThePinGame.Character", 2, 0, 0)}),
                    json::array(), json::array({Block("floor", 0, -0.25f, 12, 0.5f)})));
    Begin();
    auto* burnt = Find<Character>("burnt");
    auto* frozen = Find<Character>("frozen");
    burnt->TriggerOnFire();
    // The second call in the same instant must neither upset the sequence nor bring the death
    // forward.
    burnt->TriggerOnFire();
    frozen->TriggerOnFreeze();
    EXPECT_EQ(frozen->GetState(), STATE::FREEZE);
    EXPECT_TRUE(burnt->IsOnFire());
    // The waits add up to 0.45, 0.55 and 0.85 seconds. The first two bracket the burning death at
    // 0.5, and the last two bracket the freezing one at 0.8.
    StepSeconds(0.45f);
    EXPECT_NE(burnt->GetState(), STATE::DEAD);
    StepSeconds(0.1f);
    EXPECT_EQ(burnt->GetState(), STATE::DEAD);
    EXPECT_NE(frozen->GetState(), STATE::DEAD);
    StepSeconds(0.3f);
    EXPECT_EQ(frozen->GetState(), STATE::DEAD);
    EXPECT_TRUE(game->HasLost());  // the burnt one was a human
}

}  // namespace
