// The controller's own jobs: rope cutting by swipe, pooled effects, and sub-characters with the loss they
// carry.
#include <gtest/gtest.h>

#include "game/object_pool.h"
#include "games/pullthepin/rope_item.h"
#include "games/pullthepin/sub_char.h"
#include "pin_level_fixture.h"
#include "platform/input/pointer_event.h"
#include "platform/physics2d/distance_joint2d.h"
#include "platform/render/trail_renderer.h"

using namespace PinFixture;
using PullThePinGame::Character;
using PullThePinGame::RopeItem;
using PullThePinGame::SubChar;

namespace {

// Each test loads its own small level and calls the game's handlers directly. Begin has to come
// before any Find or any check on the game, since the tests read what was collected there.
class ControllerTest : public PinLevelTest {
protected:
    void SetUp() override {
        PinLevelTest::SetUp();
        // The levels below name these templates by path, T/Cutter through cutterObj and T/Duck
        // through duckPref, so they are registered before any test body loads a level.
        Engine::Resources::TemplateFromJson(
            "T/Cutter",
            json{{"name", "Cutter"}, {"components", json::array({Comp("Engine.TrailRenderer")})}}.dump());
        Engine::Resources::TemplateFromJson(
            "T/Duck", json{{"name", "Duck"},
                           {"components",
                            json::array({Comp("PullThePinGame.SubChar", {{"display", Ref("d", "Look")}})})},
                           {"id", "d"},
                           {"children", json::array({json{{"name", "Look"}}})}}
                          .dump());
    }
    // The press point stays fixed while the current point moves, so one event describes a whole
    // swipe. The default id of -1 is the pointer the cutting tests expect to be obeyed; id 1
    // stands for another finger.
    static Engine::PointerEventData Pointer(Engine::Vec3 press, Engine::Vec3 now, int id = -1) {
        Engine::PointerEventData d;
        d.pointerId = id;
        d.pointerPressRaycast.worldPosition = press;
        d.pointerCurrentRaycast.worldPosition = now;
        return d;
    }
    // A character hanging from a rope whose holder is at (0, 4).
    static json RopeScene() {
        // Speed 0 keeps the character under the holder at x = 0, so the rope spans roughly y 1.5
        // to 4 and a swipe along y = 3 must cross it.
        json tied = Person("tied", "PullThePinGame.Human", 0, 1.5f, 0, 1, {{"tieState", "HANGING_TIED"}});
        // The joint sits on the character's own object, which is why the rope's item and
        // distanceJoint both refer to "tied". With maxDistanceOnly it limits how far the character
        // can get from the anchor but never pushes it away.
        tied["components"].push_back(
            Comp("Engine.DistanceJoint2D", {{"connectedAnchor", {0, 4}}, {"maxDistanceOnly", true}}));
        // The cut reaches the character through this event entry, which calls TriggerUnTie on it;
        // without the entry nothing in the scene data would link the cut to its state.
        json rope{
            {"name", "rope"},
            {"components",
             json::array({Comp("PullThePinGame.RopeItem",
                               {{"holder", Ref("holder")},
                                {"item", Ref("tied")},
                                {"distanceJoint", Ref("tied")},
                                {"RopeCutEvent", json::array({json{{"target", Ref("tied")},
                                                                   {"component", "PullThePinGame.Character"},
                                                                   {"method", "TriggerUnTie"}}})}})})}};
        json holder{{"name", "holder"}, {"id", "holder"}, {"position", {0, 4, 0}}};
        return Level(json::array({tied}), json::array(),
                     json::array({rope, holder, Block("floor", 0, -0.25f, 8, 0.5f)}),
                     {{"cutterObj", "T/Cutter"}});
    }
};

TEST_F(ControllerTest, FastSwipeCutsTheRopeOnceAndFreesTheTiedCharacter) {
    LoadLevel(RopeScene());
    Begin();
    auto* rope = Find<RopeItem>("rope");
    auto* tied = Find<Character>("tied");
    ASSERT_TRUE(rope && tied && game->Cutter());
    EXPECT_EQ(game->Ropes().size(), 1u);
    // One drag event from far left to far right: the whole segment since the press is tested.
    auto down = Pointer({-3, 3, 0}, {-3, 3, 0});
    game->OnPointerDown(&down);
    auto across = Pointer({-3, 3, 0}, {3, 3, 0});
    game->OnDrag(&across);
    EXPECT_TRUE(rope->IsRopeCut());
    EXPECT_EQ(rope->CutEventsRaised(), 1);
    EXPECT_EQ(tied->GetState(), Character::STATE::FALL);
    // This drag ends on the far left again, back across x = 0 where the rope hung, so a second
    // crossing must not raise the event again.
    auto back = Pointer({-3, 3, 0}, {-3, 3.2f, 0});
    game->OnDrag(&back);
    EXPECT_EQ(rope->CutEventsRaised(), 1);
    EXPECT_FALSE(tied->IsTiedUp());
    // The floor's top is at y = 0 and the character started at 1.5, so ending below 1.0 shows that
    // the joint no longer holds it.
    StepSeconds(1.0f);
    EXPECT_LT(tied->transform().position().y, 1.0f);  // it fell to the floor
}

TEST_F(ControllerTest, SecondFingerAndADragWithoutAPressCutNothing) {
    LoadLevel(RopeScene());
    Begin();
    auto* rope = Find<RopeItem>("rope");
    auto across = Pointer({-3, 3, 0}, {3, 3, 0});
    game->OnDrag(&across);  // no press on the surface yet
    EXPECT_FALSE(rope->IsRopeCut());
    // Press and drag both carry id 1, so the refusal here comes from the finger and not from a
    // missing press as above.
    auto down = Pointer({-3, 3, 0}, {-3, 3, 0}, 1);
    game->OnPointerDown(&down);
    auto drag = Pointer({-3, 3, 0}, {3, 3, 0}, 1);
    game->OnDrag(&drag);
    EXPECT_FALSE(rope->IsRopeCut());
    // A plain BaseEventData carries no pointer fields, so both handlers have to check the event's
    // type before reading any.
    Engine::BaseEventData notPointer;
    game->OnPointerDown(&notPointer);
    game->OnDrag(&notPointer);
    EXPECT_FALSE(rope->IsRopeCut());
}

TEST_F(ControllerTest, SubCharacterReplacingTheHeroEndsTheLevelWhenTheNextDisplayEnds) {
    LoadLevel(Level(json::array({Person("hero", "PullThePinGame.Zombie", 0, 0, 0)}), json::array(),
                    json::array({Block("floor", 0, -0.25f, 8, 0.5f)}), {{"duckPref", "T/Duck"}}));
    Begin();
    game->InitializeDuckPool();
    ASSERT_NE(game->DuckPool(), nullptr);
    EXPECT_EQ(game->DuckPool()->IdleCount(), 1u);
    // A villain turned first: no loss at its end.
    game->SpawnDuckAt({2, 0, 0}, Engine::Quat::Identity(), false);
    // 1.6 s is just past the 1.5 s display, so the duck is back in the pool and the idle count is
    // 1 again.
    StepSeconds(1.6f);
    EXPECT_FALSE(game->HasEnd());
    EXPECT_EQ(game->DuckPool()->IdleCount(), 1u);
    // The hero turned: the next display's end loses, 1.5 s after it appeared (the pooled duck is reused).
    auto* hero = Find<Character>("hero");
    // The hero's position is read right after the turn, before any step runs; once time advances
    // the object is destroyed and this pointer must not be used.
    hero->TurnIntoOtherThing();
    // Passing true records the loss at once, but HasEnd stays false until the display is over.
    game->SpawnDuckAt(hero->transform().position(), Engine::Quat::Identity(), true);
    EXPECT_TRUE(game->ShouldLose());
    // 1.4 s and then 0.2 s more bracket the 1.5 s display: no end at 1.4, lost by 1.6.
    StepSeconds(1.4f);
    EXPECT_FALSE(game->HasEnd());
    StepSeconds(0.2f);
    EXPECT_TRUE(game->HasLost());
    EXPECT_EQ(game->DuckPool()->IdleCount(), 1u);
    // The turned hero was deleted and destroyed by the sweep; its entry reads as gone.
    EXPECT_FALSE(game->Characters()[0]);
}

TEST_F(ControllerTest, CharactersAndPinsInactiveAtBeginAreNotCollected) {
    json off = Person("off", "PullThePinGame.Human", 2, 0, 0);
    // Set in the level data, so the character is already inactive when Begin collects.
    off["active"] = false;
    LoadLevel(Level(json::array({Person("on", "PullThePinGame.Human", -2, 0, 0), off}), json::array(),
                    json::array({Block("floor", 0, -0.25f, 8, 0.5f)})));
    Begin();
    EXPECT_EQ(game->MaxTarget(), 1);
    EXPECT_EQ(game->Characters().size(), 1u);
    // With a target of 1, a single call is enough to win. The SetLose that follows must not
    // overturn it: the first result stands.
    game->CheckTarget();
    EXPECT_TRUE(game->HasWon());
    game->SetLose();
    EXPECT_TRUE(game->HasWon());
}

}  // namespace
