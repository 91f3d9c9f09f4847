// The hero and the humans: look rays that stop at the first thing, winning a human, two humans, the end
// point with and without paper, panic, and the first outcome deciding the level.
#include <gtest/gtest.h>

#include "games/cast/human_animation_catcher.h"
#include "games/pullthepin/human.h"
#include "games/pullthepin/water2d/drop_item.h"
#include "games/pullthepin/zombie.h"
#include "pin_level_fixture.h"

using namespace PinFixture;
using PullThePinGame::Character;
using PullThePinGame::Human;
using PullThePinGame::Zombie;
using STATE = Character::STATE;

namespace {

// Each test loads its own level and calls Begin() to start it before it steps the runtime and
// reads the outcome from game.
class HeroTest : public PinLevelTest {
protected:
    // The block is centred at y -0.25 and is 0.5 high, so its top lies at -0.25 + 0.25 = 0, the
    // height at which the people are placed. It reaches from x -7 to 7.
    static json Floor() { return Block("floor", 0, -0.25f, 14, 0.5f); }
};

TEST_F(HeroTest, HeroSeesTheHumanOnlyWhenNothingStandsBetweenAndWinsHerOnTouch) {
    // A pin stands upright between them: it blocks the look until it is pulled up and out.
    LoadLevel(Level(json::array({Person("hero", "PullThePinGame.Zombie", -3, 0, 0.5f, -1),
                                 Person("girl", "PullThePinGame.Human", 3, 0, 0)}),
                    json::array({PinNodes("gate", 0, 1.2f, 1.4f, 0, false)}), json::array({Floor()})));
    // Turn the gate upright: pulled up by 3.
    Engine::GameObject* gate = Object("gate");
    Engine::GameObject* gateT = Object("gateT");
    ASSERT_TRUE(gate && gateT);
    // All three moves come before Begin(), so the level starts with the gate already in the way.
    // The target node gateT goes to 4.45, which is the gate's 1.45 plus the pull of 3.
    gate->transform().SetEulerAngles({0, 0, 90});
    gate->transform().SetPosition({0, 1.45f, 0});
    gateT->transform().SetPosition({0, 4.45f, 0});
    Begin();
    auto* hero = Find<Zombie>("hero");
    auto* girl = Find<Human>("girl");
    auto* pin = Find<PullThePinGame::Pin>("gate");
    ASSERT_TRUE(hero && girl && pin);
    // The maximum follows the number of Human characters: 1 here, 2 in the next test, 0 where the
    // hero is alone.
    EXPECT_EQ(game->MaxTarget(), 1);
    EXPECT_EQ(pin->GetState(), PullThePinGame::Pin::STATE::ACTIVE);
    Step(2);
    game->TriggerPinAction();  // a look while the gate stands between them sees the gate
    // Direction -1 and speed 0.5 are the values given to Person(), so the look changed nothing.
    // Because he starts facing away from her, the later turn to 1 can be told apart from his first
    // walk.
    EXPECT_EQ(hero->Direction().x, -1);
    EXPECT_FLOAT_EQ(hero->Speed(), 0.5f);
    // The click only starts the pull. The 0.7 seconds must be enough for the pin to reach DONE,
    // because the checks below depend on the look that its arrival sets off.
    pin->OnClick();
    StepSeconds(0.7f);
    EXPECT_EQ(pin->GetState(), PullThePinGame::Pin::STATE::DONE);
    // The arrival made everyone look: the hero turned toward her at 1.5, she walks toward him.
    EXPECT_EQ(hero->Direction().x, 1);
    EXPECT_FLOAT_EQ(hero->Speed(), 1.5f);
    // She was placed with speed 0, so her walking comes from having seen the hero.
    EXPECT_EQ(girl->GetState(), STATE::WALK);
    EXPECT_EQ(girl->Direction().x, -1);
    ASSERT_TRUE(runtime->RunUntil([&] { return game->HasEnd(); }, 600));
    EXPECT_TRUE(game->HasWon());
    EXPECT_EQ(hero->GetState(), STATE::WIN);
    EXPECT_EQ(girl->GetState(), STATE::WIN);
    // Both characters end in WIN, yet their one meeting adds a single target.
    EXPECT_EQ(game->Target(), 1);
}

// The hero walks right from x 0 to the first human at x 2, while the second starts behind him at x
// -4. This spacing keeps the meetings apart in time, so the count can be read between them.
TEST_F(HeroTest, TwoHumansNeedTwoTargetsAndEachCountsOnce) {
    LoadLevel(Level(json::array({Person("hero", "PullThePinGame.Zombie", 0, 0, 1, 1),
                                 Person("first", "PullThePinGame.Human", 2, 0, 0),
                                 Person("second", "PullThePinGame.Human", -4, 0, 0.6f, 1)}),
                    json::array(), json::array({Floor()})));
    Begin();
    EXPECT_EQ(game->MaxTarget(), 2);
    auto* hero = Find<Zombie>("hero");
    auto* first = Find<Human>("first");
    ASSERT_TRUE(runtime->RunUntil([&] { return first->GetState() == STATE::WIN; }, 300));
    // The extra time gives a lasting touch the chance to count again. The target must still be 1
    // of 2, and the level goes on.
    StepSeconds(0.3f);
    EXPECT_EQ(game->Target(), 1);
    EXPECT_FALSE(game->HasEnd());
    // The second one walks up to the hero, who stays won; meeting her counts the second target.
    auto* second = Find<Human>("second");
    ASSERT_TRUE(runtime->RunUntil([&] { return game->HasEnd(); }, 600));
    EXPECT_TRUE(game->HasWon());
    EXPECT_EQ(game->Target(), 2);
    EXPECT_EQ(second->GetState(), STATE::WIN);
    EXPECT_EQ(hero->GetState(), STATE::WIN);
}

TEST_F(HeroTest, EndPointWithoutPaperCountsAtTheTouchAndDancingCountsNothingMore) {
    json endPoint = Block("exit", 3, 0.5f, 0.6f, 1, "EndPoint", true);
    LoadLevel(Level(json::array({Person("hero", "PullThePinGame.Zombie", 0, 0, 1, 1)}), json::array(),
                    json::array({Floor(), endPoint})));
    Begin();
    EXPECT_EQ(game->MaxTarget(), 0);
    auto* hero = Find<Zombie>("hero");
    ASSERT_TRUE(runtime->RunUntil([&] { return game->HasEnd(); }, 300));
    EXPECT_TRUE(game->HasWon());
    EXPECT_EQ(hero->GetState(), STATE::DANCE);
    // The hit is reported again by hand while the hero dances; the target count has to stay at 1.
    hero->TriggerHitEndPoint(&Object("exit")->transform());
    EXPECT_EQ(game->Target(), 1);
}

TEST_F(HeroTest, PaperOnTheEndPointCountsOnlyAtThePickUpGrab) {
    // The roll is on the same EndPoint layer as the exit in the test above. The difference is its
    // DropItem of type PAPER, and here the touch leads to PICK_UP, not DANCE.
    json paper =
        json{{"name", "paper"},
             {"layer", "EndPoint"},
             {"position", {3, 0.3f, 0}},
             {"components",
              json::array({Comp("Engine.Rigidbody2D"), Comp("Engine.CircleCollider2D", {{"radius", 0.2}}),
                           Comp("PullThePinGame.Water2D.DropItem", {{"dropType", "PAPER"}})})}};
    json hero = Person("hero", "PullThePinGame.Zombie", 0, 0, 1, 1, {{"animator", Ref("hero", "Display")}});
    // Index 2 has to be the Display child built by Person(): the animator reference names Display,
    // and the catcher is fetched from it below. Another order of children would put these
    // components on the wrong node.
    hero["children"][2]["components"] =
        json::array({Comp("Engine.Animator"), Comp("PullThePinGame.HumanAnimationCatcher")});
    LoadLevel(Level(json::array({hero}), json::array(), json::array({Floor(), paper})));
    Begin();
    auto* z = Find<Zombie>("hero");
    ASSERT_TRUE(runtime->RunUntil([&] { return z->GetState() == STATE::PICK_UP; }, 300));
    StepSeconds(0.5f);
    EXPECT_FALSE(game->HasEnd());
    EXPECT_EQ(z->ToiletPaper(), &Object("paper")->transform());
    // The pick-up animation reaches its grab.
    Engine::GameObject* display = Object("Display");
    ASSERT_NE(display, nullptr);
    // The Animator was given no controller, so no clip raises the grab and the test calls the
    // event itself. The win is checked without a step in between, so it has to follow within this
    // call.
    display->GetComponent<PullThePinGame::HumanAnimationCatcher>()->OnPickItemEvent();
    EXPECT_TRUE(game->HasWon());
}

TEST_F(HeroTest, PanickedHeroLosesExactlyOneSecondLaterAndTheFirstOutcomeStands) {
    LoadLevel(Level(json::array({Person("hero", "PullThePinGame.Zombie", 0, 0, 0.5f, 1)}), json::array(),
                    json::array({Floor()})));
    Begin();
    auto* z = Find<Zombie>("hero");
    z->TriggerPanic();
    EXPECT_FLOAT_EQ(z->Speed(), 2.0f);
    // 0.95 seconds is just short of the limit and 0.95 + 0.1 = 1.05 just past it, which brackets
    // the one second. At speed 2.0 the hero covers about 2.1 units from x 0, well within the
    // floor's end at 7, so the loss is not due to a fall.
    StepSeconds(0.95f);
    EXPECT_FALSE(game->HasEnd());
    StepSeconds(0.1f);
    EXPECT_TRUE(game->HasLost());
    game->CheckTarget();  // a target after the loss changes nothing
    EXPECT_TRUE(game->HasLost());
}

TEST_F(HeroTest, HumansLookOnlyAtTheHero) {
    LoadLevel(Level(json::array({Person("girl", "PullThePinGame.Human", 0, 0, 0),
                                 Person("other", "PullThePinGame.Human", 2, 0, 0)}),
                    json::array(), json::array({Floor()})));
    Begin();
    Step(2);
    // With no hero in the level, the other human is the only character the girl could see, and
    // that must not set her walking.
    game->TriggerPinAction();
    auto* girl = Find<Human>("girl");
    EXPECT_EQ(girl->GetState(), STATE::IDLE);
    EXPECT_FLOAT_EQ(girl->Speed(), 0.0f);
}

}  // namespace
