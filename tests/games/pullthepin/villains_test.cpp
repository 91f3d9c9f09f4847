// The six villains: what each does on sight and on contact of the human and the hero, the blows their
// animations raise, the grab and slap timers, the fade after death and the dead zone.
#include <gtest/gtest.h>

#include "game/object_pool.h"
#include "games/cast/human_animation_catcher.h"
#include "games/pullthepin/human.h"
#include "games/pullthepin/projectiles.h"
#include "games/pullthepin/villains.h"
#include "games/pullthepin/zombie.h"
#include "pin_level_fixture.h"
#include "platform/engine/log.h"

using namespace PinFixture;
using PullThePinGame::Character;
using PullThePinGame::Villain;
using STATE = Character::STATE;

namespace {

// A villain of `kind`; with `animated` its display carries an animator (an attack is then held for good), a
// catcher and a model whose left hand holds things; "Hold" receives a caught human.
json VillainAt(const std::string& kind, float x, float speed, float dir, bool animated, bool holder = true) {
    // These fields override or extend the ones Person sets, since it copies extra last. References
    // are written against the fixed id "v", so a scene holds one villain made here, and tests find
    // it by that name.
    json extra{{"catcher", Ref("v", "Display")}};
    // Without the holder the field stays unset, which is how a test builds a villain that has
    // nowhere to put a caught human.
    if (holder) extra["dummyParents"] = Ref("v", "Hold");
    if (animated) extra["animator"] = Ref("v", "Display");
    if (kind == "TopHatGuy") extra["heartTemplate"] = "PullThePin/ItemVisuals/Heart";
    json v = Person("v", "PullThePinGame." + kind, x, 0, speed, dir, extra);
    // The model's left hand is the Display node itself, so an item put in the hand becomes a child
    // of Display.
    json comps =
        json::array({Comp("PullThePinGame.HumanAnimationCatcher"),
                     Comp("PullThePinGame.CharacterModel", {{"leftHandPoint", Ref("v", "Display")}})});
    if (animated) comps.push_back(Comp("Engine.Animator"));
    // Index 2 is Display, because Person lists its children as L, R, Display; reordering them
    // there would put the catcher on the wrong node. "Hold" is appended afterwards, so it does not
    // shift that index.
    v["children"][2]["components"] = comps;
    v["children"].push_back(json{{"name", "Hold"}, {"position", {0.5, 0.3, 0}}});
    return v;
}

// The other party, under the fixed id "t": speed 0 and facing left, towards a villain placed on
// its left. A role other than "hero" yields a human. Its feet are at y = 0, level with the
// villain's.
json Target(const std::string& role, float x) {
    return Person("t", role == "hero" ? "PullThePinGame.Zombie" : "PullThePinGame.Human", x, 0, 0, -1,
                  {{"boogerDummy", Ref("t", "Display")}});
}

// Loads a level around one villain "v" and one target "t" and keeps pointers to both. LoadWith has
// to run before villain, target or Catcher() is used, and again after RestartRuntime, because the
// pointers belong to the level loaded last.
class VillainTest : public PinLevelTest {
protected:
    void LoadWith(json characters, json others = json::array()) {
        // Centred at -0.25 and 0.5 tall, the floor has its top at y = 0, where Person puts the
        // feet. It spans x from -8 to 8.
        others.push_back(Block("floor", 0, -0.25f, 16, 0.5f));
        // The pit is a trigger from x = -20 to 20 with its top at -5.5, wider than the floor on
        // both sides, so whatever drops past a floor end meets it.
        others.push_back(Block("pit", 0, -6, 40, 1, "DeadZone", true));
        // Level copies these into the fields of the Game component, so the controller carries the
        // templates, not the villains.
        json templates{{"hitFXTemplate", "PullThePin/Effects/HitFX"},
                       {"explosionFXTemplate", "PullThePin/Effects/ExplosionFX"},
                       {"duckPref", "PullThePin/SubChars/Duck"},
                       {"fatGuyPref", "PullThePin/SubChars/FatGuy"},
                       {"boogerTemplate", "PullThePin/Projectiles/Booger"},
                       {"footballTemplate", "PullThePin/Projectiles/Football"},
                       {"poisonTemplate", "PullThePin/Projectiles/PoisonBottle"},
                       {"sandwichTemplate", "PullThePin/Projectiles/SandWich"}};
        // A failed assertion here returns from LoadWith only and the calling test carries on, with
        // villain and target not set by this call. That is why the parameterised tests check both
        // before using them.
        ASSERT_NE(LoadLevel(Level(std::move(characters), json::array(), std::move(others), templates)),
                  nullptr);
        Begin();
        Step(2);
        // The lookup goes through the base type, so one line serves all the kinds; the name "v"
        // picks the right object.
        villain = Find<Villain>("v");
        target = Find<Character>("t");
    }
    PullThePinGame::HumanAnimationCatcher* Catcher() { return villain->catcher.get(); }

    Villain* villain = nullptr;
    Character* target = nullptr;
};

// ---- sight
// ----------------------------------------------------------------------------------------------------

struct SightCase {
    const char* kind;
    const char* role;
    STATE expect;
};

// Each case places the villain four units from its target with speed 0, so the two cannot touch
// and the resulting state comes from the look alone.
class SightTest : public VillainTest, public ::testing::WithParamInterface<SightCase> {};

TEST_P(SightTest, ReactsToWhatItsLookFinds) {
    const SightCase& c = GetParam();
    LoadWith(json::array({VillainAt(c.kind, -2, 0, 1, false), Target(c.role, 2)}));
    ASSERT_TRUE(villain && target);
    // No step follows before the checks, so the look and the reaction to it must both be complete
    // when this call returns.
    game->TriggerPinAction();
    EXPECT_EQ(villain->GetState(), c.expect);
    if (c.expect == STATE::CHASING) {
        // The villain was placed with speed 0, so the 2.0 can only have been set by the start of
        // the chase.
        EXPECT_FLOAT_EQ(villain->Speed(), 2.0f);
    }
    if (c.expect == STATE::ATTACK) {
        EXPECT_EQ(villain->Target(), target);
        EXPECT_GT(villain->ThrowDirection().x, 0.95f);  // aimed at the target
    }
    EXPECT_EQ(villain->Direction().x, 1);
    // The hero adds nothing to the count either: a level with a villain and a hero gives 0, one
    // with a villain and a human gives 1.
    EXPECT_EQ(game->MaxTarget(), std::string(c.role) == "human" ? 1 : 0);  // villains never count
}

// The kinds differ mainly in how they take the hero: Solider and Prisoner run at him, the others
// attack from where they stand. MadScientist attacks the human from afar as well.
INSTANTIATE_TEST_SUITE_P(Kinds, SightTest,
                         ::testing::Values(SightCase{"Solider", "human", STATE::CHASING},
                                           SightCase{"Solider", "hero", STATE::CHASING},
                                           SightCase{"Prisoner", "human", STATE::CHASING},
                                           SightCase{"Prisoner", "hero", STATE::CHASING},
                                           SightCase{"BullyGuy", "human", STATE::CHASING},
                                           SightCase{"BullyGuy", "hero", STATE::ATTACK},
                                           SightCase{"FootballPlayer", "human", STATE::CHASING},
                                           SightCase{"FootballPlayer", "hero", STATE::ATTACK},
                                           SightCase{"TopHatGuy", "human", STATE::CHASING},
                                           SightCase{"TopHatGuy", "hero", STATE::ATTACK},
                                           SightCase{"MadScientist", "human", STATE::ATTACK},
                                           SightCase{"MadScientist", "hero", STATE::ATTACK}));

TEST_F(VillainTest, SeeingTheHumanOnTheRightAndTheHeroOnTheLeftItGoesForTheHero) {
    // Both stand 2.5 away, so distance cannot decide, and the villain starts out facing the human.
    // Choosing the hero therefore also means turning round, which the direction of -1 confirms.
    // Here "t" is the human, so the hero is looked up by his own name.
    LoadWith(
        json::array({VillainAt("BullyGuy", 0, 0, 1, false), Person("t", "PullThePinGame.Human", 2.5f, 0, 0),
                     Person("hero", "PullThePinGame.Zombie", -2.5f, 0, 0)}));
    game->TriggerPinAction();
    EXPECT_EQ(villain->GetState(), STATE::ATTACK);
    EXPECT_EQ(villain->Target(), Find<Character>("hero"));
    EXPECT_EQ(villain->Direction().x, -1);
}

// ---- contact
// --------------------------------------------------------------------------------------------------

struct ContactCase {
    const char* kind;
    const char* role;
    STATE expect;
};

class ContactTest : public VillainTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(ContactTest, WalksUpAndReactsOnContact) {
    const ContactCase& c = GetParam();
    // The centres start 1.0 apart and the triggers are 0.8 wide, which leaves a gap of 0.2 between
    // them. At 0.5 units a second the villain closes it in about 0.4 s, so contact comes from real
    // movement and not from the starting overlap.
    LoadWith(json::array({VillainAt(c.kind, -0.4f, 0.5f, 1, true), Target(c.role, 0.6f)}));
    ASSERT_TRUE(villain && target);
    // The limit of 180 makes a villain that never reacts fail the test instead of hanging it.
    ASSERT_TRUE(runtime->RunUntil([&] { return villain->GetState() == c.expect; }, 180))
        << c.kind << " " << c.role;
    EXPECT_EQ(villain->Target(), target);
    switch (c.expect) {
        case STATE::GRAB:
            // A grab loses the level after 1.0 s, not before.
            StepSeconds(0.9f);
            // The two steps bracket the deadline: 0.9 s must still be undecided, and 0.9 + 0.15 =
            // 1.05 s must be lost.
            EXPECT_FALSE(game->HasEnd());
            StepSeconds(0.15f);
            EXPECT_TRUE(game->HasLost());
            break;
        case STATE::ATTACK:
            // With an animator the attack is held: its blows come from the animation, not from a timer.
            StepSeconds(2.5f);
            EXPECT_EQ(villain->GetState(), STATE::ATTACK);
            EXPECT_FALSE(game->HasEnd());
            break;
        case STATE::GIVE:
            // GIVE is expected only in a case whose target is a human, so the cast yields a valid
            // pointer. The callback is how her slap will get back to the villain.
            EXPECT_TRUE(dynamic_cast<PullThePinGame::Human*>(target)->slapCallback != nullptr);
            break;
        default:
            break;
    }
}

// Contact separates the kinds differently from sight: the four that grab the human do so whatever
// they did to the hero, TopHatGuy courts her with GIVE, and the hero is met with ATTACK by every
// kind.
INSTANTIATE_TEST_SUITE_P(Kinds, ContactTest,
                         ::testing::Values(ContactCase{"Solider", "human", STATE::GRAB},
                                           ContactCase{"Solider", "hero", STATE::ATTACK},
                                           ContactCase{"Prisoner", "human", STATE::GRAB},
                                           ContactCase{"Prisoner", "hero", STATE::ATTACK},
                                           ContactCase{"BullyGuy", "human", STATE::GRAB},
                                           ContactCase{"BullyGuy", "hero", STATE::ATTACK},
                                           ContactCase{"FootballPlayer", "human", STATE::GRAB},
                                           ContactCase{"FootballPlayer", "hero", STATE::ATTACK},
                                           ContactCase{"TopHatGuy", "human", STATE::GIVE},
                                           ContactCase{"TopHatGuy", "hero", STATE::ATTACK},
                                           ContactCase{"MadScientist", "human", STATE::ATTACK},
                                           ContactCase{"MadScientist", "hero", STATE::ATTACK}));

// The speed of 0 is what matters: the same kind and role with speed 0.5 reach GIVE in ContactTest.
// The contact is reported by a direct call, so the two units between them play no part.
TEST_F(VillainTest, TopHatGuyStandingStillIgnoresTheHuman) {
    LoadWith(json::array({VillainAt("TopHatGuy", 0, 0, 1, true), Target("human", 2)}));
    villain->TriggerHitOtherCharacter(target);
    EXPECT_EQ(villain->GetState(), STATE::IDLE);
}

// ---- animation events
// ---------------------------------------------------------------------------------------

TEST_F(VillainTest, ThePunchLandsOnTheHeroAndTheGrabTakesTheHuman) {
    LoadWith(json::array({VillainAt("Solider", 0, 0, 1, true), Target("hero", 2)}));
    villain->TriggerHitOtherCharacter(target);
    ASSERT_EQ(villain->GetState(), STATE::ATTACK);
    // The attack only sets the state; the blow is a separate event, raised by hand here, and the
    // target dies within that call.
    Catcher()->OnPunchHitEvent();
    EXPECT_EQ(target->GetState(), STATE::DEAD);

    // A new runtime gives the second half a fresh level; LoadWith then points villain and target
    // at the new objects.
    RestartRuntime();
    LoadWith(json::array({VillainAt("FootballPlayer", 0, 0, 1, true), Target("human", 2)}));
    villain->TriggerHitOtherCharacter(target);
    ASSERT_EQ(villain->GetState(), STATE::GRAB);
    Catcher()->OnCatchedEvent();
    EXPECT_EQ(target->GetState(), STATE::DETECTED);
    // What moves to the holder is the human's Display node, so her picture follows the villain's
    // hold.
    EXPECT_EQ(target->Display()->parent(), &Object("Hold")->transform());
}

TEST_F(VillainTest, WhileHoldingTheHumanTheHerosTouchChangesNothing) {
    LoadWith(json::array({VillainAt("Prisoner", 0, 0, 1, true), Target("human", 2),
                          Person("hero", "PullThePinGame.Zombie", -2, 0, 0)}));
    villain->TriggerHitOtherCharacter(target);
    ASSERT_EQ(villain->GetState(), STATE::GRAB);
    // This 0.6 s and the 0.5 s at the end add up to 1.1 s since the grab but only 0.5 s since the
    // hero's touch. Had the touch restarted the clock, the loss would not come until 1.6 s and the
    // last check would fail.
    StepSeconds(0.6f);
    villain->TriggerHitOtherCharacter(Find<Character>("hero"));
    EXPECT_EQ(villain->Target(), target);
    Catcher()->OnCatchedEvent();
    EXPECT_EQ(target->GetState(), STATE::DETECTED);
    // The hero's display still hangs under his own root, so the catch took the original target and
    // not the one who touched last.
    EXPECT_EQ(Find<Character>("hero")->Display()->parent(), &Find<Character>("hero")->transform());
    // The grab's clock ran on: lost 1.0 s after the grab, not after the touch.
    StepSeconds(0.5f);
    EXPECT_TRUE(game->HasLost());
}

TEST_F(VillainTest, AGrabThatCannotHoldLosesAtOnceWithAnError) {
    LoadWith(json::array({VillainAt("Prisoner", 0, 0, 1, true, false), Target("human", 2)}));
    villain->TriggerHitOtherCharacter(target);
    // Capturing starts after the contact, so the count covers only what the catch event logs. No
    // time is stepped either, so the loss must come from the event itself and not from the 1.0 s
    // grab timer.
    Engine::Log::Capture capture;
    Catcher()->OnCatchedEvent();
    EXPECT_TRUE(game->HasLost());
    EXPECT_EQ(capture.Count("[Quorbel]"), 1);
}

struct ThrowCase {
    const char* kind;
    const char* role;
};

class ThrowTest : public VillainTest, public ::testing::WithParamInterface<ThrowCase> {};

// The sight of the target puts the villain into ATTACK, a single throw event launches one
// projectile, and the level then runs until that projectile has had its effect.
TEST_P(ThrowTest, EachThrowEventLaunchesTheKindsProjectileAtTheTargetAndItCostsTheLevel) {
    const ThrowCase& c = GetParam();
    LoadWith(json::array({VillainAt(c.kind, -2, 0, 1, true), Target(c.role, 2)}));
    game->TriggerPinAction();
    ASSERT_EQ(villain->GetState(), STATE::ATTACK);
    Catcher()->OnThrowEvent();
    PullThePinGame::Bullet* flying = nullptr;
    // Bullets that have already exploded are passed over, so the pointer ends on one still in
    // flight, or stays null if nothing was launched.
    for (auto* b : Engine::FindObjectsOfType<PullThePinGame::Bullet>())
        if (!b->IsExplode()) flying = b;
    ASSERT_NE(flying, nullptr);
    EXPECT_EQ(flying->owner.get(), &villain->gameObject());
    EXPECT_GT(flying->Direction().x, 0);
    // Booger: panic, lost 1 s later; poison and sandwich: turned, lost when the stand-in ends.
    ASSERT_TRUE(runtime->RunUntil([&] { return game->HasEnd(); }, 400));
    // The wait stops at any ending, won or lost, so the loss has to be checked separately.
    EXPECT_TRUE(game->HasLost());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ThrowTest,
                         ::testing::Values(ThrowCase{"BullyGuy", "hero"}, ThrowCase{"TopHatGuy", "hero"},
                                           ThrowCase{"MadScientist", "hero"},
                                           ThrowCase{"MadScientist", "human"}));

TEST_F(VillainTest, TopHatGuyCourtsTheHumanSheSlapsHimAndTheLevelIsLostASecondLater) {
    LoadWith(json::array({VillainAt("TopHatGuy", -0.4f, 0.5f, 1, true), Target("human", 0.6f)}));
    ASSERT_TRUE(runtime->RunUntil([&] { return villain->GetState() == STATE::GIVE; }, 180));
    // The heart sits in his hand.
    Engine::GameObject* heart = Object("Heart");
    ASSERT_NE(heart, nullptr);
    // VillainAt names Display as the model's left hand, hence Display is the expected parent of
    // the heart.
    EXPECT_EQ(heart->transform().parent(), villain->Display());
    Catcher()->OnGiveItemEndEvent();
    EXPECT_EQ(target->GetState(), STATE::SLAP);
    // The steps depend on each other: GIVE hands her the callback, the end of the giving puts her
    // into SLAP, and the end of the slap reaches him through that callback. The one-second clock
    // checked below starts here, not at the gift.
    dynamic_cast<PullThePinGame::Human*>(target)->OnSlapEnd();  // her slap lands
    EXPECT_EQ(villain->GetState(), STATE::BEING_SLAP);
    StepSeconds(0.9f);
    EXPECT_FALSE(game->HasEnd());
    StepSeconds(0.15f);
    EXPECT_TRUE(game->HasLost());
}

// ---- death and the dead zone
// ----------------------------------------------------------------------------------

TEST_F(VillainTest, DeadVillainFadesFromOneSecondAndIsGoneAtTwoWithoutAnyLoss) {
    LoadWith(json::array({VillainAt("MadScientist", 0, 0, 1, false), Target("hero", 4)}));
    // The reference turns false once the villain is destroyed, which the raw pointer cannot show;
    // after the last step below, villain must not be dereferenced.
    Engine::Ref<Villain> ref(villain);
    villain->TriggerDead();
    ASSERT_EQ(villain->GetState(), STATE::DEAD);
    StepSeconds(0.95f);
    EXPECT_FLOAT_EQ(villain->DissolveAmount(), 0.0f);
    StepSeconds(0.55f);
    // The times add up: 0.95 s is before the fade, 0.95 + 0.55 = 1.5 s is half way through the
    // second it lasts, hence 0.5, and a further 0.6 s makes 2.1 s, past the end.
    EXPECT_NEAR(villain->DissolveAmount(), 0.5f, 0.05f);
    StepSeconds(0.6f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(game->HasEnd());
}

TEST_F(VillainTest, VillainKilledWhileGrabbingKeepsHoldAndTheLossStillComes) {
    LoadWith(json::array({VillainAt("Solider", 0, 0, 1, true), Target("human", 2)}));
    villain->TriggerHitOtherCharacter(target);
    ASSERT_EQ(villain->GetState(), STATE::GRAB);
    villain->TriggerDead();
    // Death is refused during a grab: the state does not change, so the grab's timer goes on to
    // lose the level.
    EXPECT_EQ(villain->GetState(), STATE::GRAB);
    StepSeconds(1.05f);
    EXPECT_TRUE(game->HasLost());
    // At 1.05 s a dead villain would already have begun to fade, so an amount of exactly 0 shows
    // that no death was started in the background.
    EXPECT_FLOAT_EQ(villain->DissolveAmount(), 0.0f);
}

TEST_F(VillainTest, VillainFallingIntoADeadZoneIsDeletedWithNoLoss) {
    LoadWith(json::array({VillainAt("BullyGuy", 0, 0, 1, false), Target("hero", 4)}), json::array());
    Engine::Ref<Villain> ref(villain);
    // The floor ends at x = -8, so at -10 nothing holds him up and he drops from -3 into the pit,
    // whose top is at -5.5. The position is set directly because his speed is 0.
    villain->transform().SetPosition({-10, -3, 0});  // off the floor's end
    // The wait watches the reference, since the villain is deleted during it and the raw pointer
    // is then no longer usable.
    ASSERT_TRUE(runtime->RunUntil([&] { return !ref; }, 300));
    EXPECT_FALSE(game->HasEnd());
}

}  // namespace
