// Weapons and projectiles, on the shipped templates: each projectile's stop and effect, guns firing once at
// the first live thing in line, the laser's kills and reflections, and bombs.
#include <gtest/gtest.h>

#include "game/object_pool.h"
#include "games/pullthepin/bomb.h"
#include "games/pullthepin/guns.h"
#include "games/pullthepin/human.h"
#include "games/pullthepin/laser_duck.h"
#include "games/pullthepin/mirror_pin.h"
#include "games/pullthepin/projectiles.h"
#include "games/pullthepin/villains.h"
#include "games/pullthepin/zombie.h"
#include "pin_level_fixture.h"
#include "platform/physics2d/rigidbody2d.h"
#include "platform/render/line_renderer.h"
#include "platform/render/sprite_renderer.h"

using namespace PinFixture;
using PullThePinGame::Character;
using STATE = Character::STATE;

namespace {

json GameTemplates() {
    return json{{"hitFXTemplate", "PullThePin/Effects/HitFX"},
                {"smokeFXTemplate", "PullThePin/Effects/SmokeFX"},
                {"explosionFXTemplate", "PullThePin/Effects/ExplosionFX"},
                {"duckPref", "PullThePin/SubChars/Duck"},
                {"fatGuyPref", "PullThePin/SubChars/FatGuy"},
                {"boogerTemplate", "PullThePin/Projectiles/Booger"},
                {"footballTemplate", "PullThePin/Projectiles/Football"},
                {"poisonTemplate", "PullThePin/Projectiles/PoisonBottle"},
                {"sandwichTemplate", "PullThePin/Projectiles/SandWich"}};
}

// A template placed at (x, y), with extra fields for its first component of `type`.
json Placed(const std::string& name, const std::string& tpl, float x, float y, float rotZ = 0) {
    json n{{"template", tpl}, {"name", name}, {"position", {x, y, 0}}};
    if (rotZ != 0) n["rotation"] = rotZ;
    return n;
}

class WeaponsTest : public PinLevelTest {
protected:
    static json Floor() { return Block("floor", 0, -0.25f, 16, 0.5f); }
    void LoadWith(json characters, json others) {
        others.push_back(Floor());
        ASSERT_NE(LoadLevel(Level(std::move(characters), json::array(), std::move(others), GameTemplates())),
                  nullptr);
        Begin();
    }
};

// ---- projectiles
// --------------------------------------------------------------------------------------------

struct ThrowCase {
    const char* kind;        // which Throw
    const char* targetType;  // what stands in the way
    STATE expectState;       // the target's state after the hit (NONE: it was turned and is gone)
    bool lose;               // a human or the hero was turned
};

class ProjectileTest : public WeaponsTest, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(ProjectileTest, FliesThroughItsThrowerAndOtherLayersAndStopsAtTheFirstCharacter) {
    const ThrowCase& tc = GetParam();
    // The thrower stands where the projectile starts; a crate on the "Obstacle" layer stands in the way.
    LoadWith(json::array(
                 {Person("thrower", "PullThePinGame.Prisoner", -3, 0, 0),
                  Person("target", tc.targetType, 2, 0, 0, 1, {{"boogerDummy", Ref("target", "Display")}})}),
             json::array({Block("crate", -0.5f, 0.6f, 0.5f, 0.5f, "Obstacle")}));
    auto* thrower = Find<Character>("thrower");
    auto* target = Find<Character>("target");
    ASSERT_TRUE(thrower && target);
    const Engine::Ref<Character> targetRef(target);
    game->InitializeBoogerPool();
    game->InitializeFootballPool();
    game->InitializePoisonPool();
    game->InitializeSandwichPool();
    game->InitializeExplosionPool();
    game->InitializeDuckPool();
    game->InitializeFatGuyPool();
    Engine::Vec3 from{-3, 0.6f, 0}, dir{1, 0, 0};
    std::string kind = tc.kind;
    if (kind == "Booger") game->ThrowBooger(from, dir, &thrower->gameObject());
    if (kind == "Football") game->ThrowFootball(from, dir, &thrower->gameObject());
    if (kind == "Poison") game->ThrowPoison(from, dir, &thrower->gameObject());
    if (kind == "Sandwich") game->ThrowSandwich(from, dir, &thrower->gameObject());
    PullThePinGame::Bullet* bullet = nullptr;
    for (auto* b : Engine::FindObjectsOfType<PullThePinGame::Bullet>())
        if (b->gameObject().activeInHierarchy()) bullet = b;
    ASSERT_NE(bullet, nullptr);
    EXPECT_FALSE(bullet->IsExplode());
    EXPECT_GT(bullet->Direction().x, 1.0f);  // scaled by the template's speed
    ASSERT_TRUE(runtime->RunUntil([&] { return bullet->IsExplode(); }, 300));
    // It stopped at the target, not at the thrower or the crate.
    EXPECT_GT(bullet->transform().position().x, 1.0f);
    EXPECT_EQ(thrower->GetState(), STATE::IDLE);
    if (tc.expectState == STATE::NONE) {
        // Swapped for its stand-in: marked deleted and hidden, or already destroyed at the frame's end.
        EXPECT_TRUE(!targetRef || targetRef->IsDeleted());
        EXPECT_TRUE(!targetRef || !targetRef->gameObject().activeSelf());
        EXPECT_TRUE(game->ShouldLose() == tc.lose);
        // The stand-in shows 1 s, fades 0.5 s; a turned human or hero then loses the level.
        StepSeconds(1.7f);
        EXPECT_EQ(game->HasLost(), tc.lose);
    } else {
        EXPECT_EQ(target->GetState(), tc.expectState);
    }
    // Booger and football fade and go back to their pool within 1 s of the hit, unless stuck to the hero.
    StepSeconds(1.1f);
    auto* stuck = dynamic_cast<PullThePinGame::Booger*>(bullet);
    if (stuck && stuck->IsHitCharacter()) {
        EXPECT_TRUE(bullet->gameObject().activeInHierarchy());
        EXPECT_EQ(bullet->transform().parent(), Find<PullThePinGame::Zombie>("target")->boogerDummy.get());
    } else {
        EXPECT_FALSE(bullet->gameObject().activeSelf());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ProjectileTest,
    ::testing::Values(ThrowCase{"Booger", "PullThePinGame.Zombie", STATE::PANIC, false},
                      ThrowCase{"Booger", "PullThePinGame.Human", STATE::IDLE, false},
                      ThrowCase{"Booger", "PullThePinGame.Solider", STATE::IDLE, false},
                      ThrowCase{"Football", "PullThePinGame.Human", STATE::IN_PAIN, false},
                      ThrowCase{"Poison", "PullThePinGame.Human", STATE::NONE, true},
                      ThrowCase{"Poison", "PullThePinGame.Solider", STATE::NONE, false},
                      ThrowCase{"Sandwich", "PullThePinGame.Zombie", STATE::NONE, true}));

TEST_F(WeaponsTest, FootballBouncesBackOffWhatItHit) {
    LoadWith(json::array({Person("target", "PullThePinGame.Human", 2, 0, 0)}), json::array());
    game->InitializeFootballPool();
    game->ThrowFootball({-1, 0.6f, 0}, {1, 0, 0}, nullptr);
    auto* ball = Engine::FindObjectOfType<PullThePinGame::Football>();
    ASSERT_NE(ball, nullptr);
    ASSERT_TRUE(runtime->RunUntil([&] { return ball->IsExplode(); }, 300));
    ASSERT_TRUE(ball->body);
    Step(3);
    EXPECT_EQ(ball->body->bodyType(), Engine::RigidbodyType2D::DYNAMIC);
    EXPECT_LT(ball->body->velocity().x, -0.5f);
    StepSeconds(0.7f);
    EXPECT_GT(ball->DissolveAmount(), 0.2f);
}

struct PoisonCase {
    bool pinBetween;
};

class PoisonTest : public WeaponsTest, public ::testing::WithParamInterface<PoisonCase> {};

TEST_P(PoisonTest, BottleLandingBetweenTwoTurnsBothUnlessAPinShieldsOne) {
    json others = json::array();
    if (GetParam().pinBetween) others.push_back(Block("pin", 0.45f, 0.7f, 0.12f, 1.4f, "PinBody"));
    LoadWith(json::array({Person("left", "PullThePinGame.Solider", -0.75f, 0, 0),
                          Person("right", "PullThePinGame.Solider", 0.75f, 0, 0)}),
             others);
    game->InitializePoisonPool();
    game->InitializeDuckPool();
    game->InitializeExplosionPool();
    Engine::Ref<Character> left(Find<Character>("left")), right(Find<Character>("right"));
    auto gone = [](const Engine::Ref<Character>& c) { return !c || c->IsDeleted(); };
    game->ThrowPoison({0, 2.5f, 0}, {0, -1, 0}, nullptr);
    ASSERT_TRUE(runtime->RunUntil([&] { return gone(left); }, 300));
    EXPECT_EQ(gone(right), !GetParam().pinBetween);
    EXPECT_EQ(game->DuckPool()->ActiveCount(), GetParam().pinBetween ? 1u : 2u);
    // Villains turned into ducks lose nothing.
    StepSeconds(2.0f);
    EXPECT_FALSE(game->HasEnd());
}

INSTANTIATE_TEST_SUITE_P(Shield, PoisonTest, ::testing::Values(PoisonCase{false}, PoisonCase{true}));

// ---- guns
// ---------------------------------------------------------------------------------------------------

TEST_F(WeaponsTest, FireGunWaitsBehindAWallAndFiresOnceTheWayIsClear) {
    LoadWith(json::array({Person("villain", "PullThePinGame.Prisoner", 3, 0, 0),
                          Person("second", "PullThePinGame.Prisoner", 4.2f, 0, 0)}),
             json::array({Placed("gun", "PullThePin/Weapons/FireGun", -3, 0.6f),
                          Block("wall", 0, 0.75f, 0.3f, 1.5f, "PinBody")}));
    auto* gun = Find<PullThePinGame::FireGun>("gun");
    auto* villain = Find<Character>("villain");
    ASSERT_TRUE(gun && villain);
    StepSeconds(1.0f);
    EXPECT_FALSE(gun->IsHitSomeThing());
    EXPECT_FALSE(villain->IsOnFire());
    Object("wall")->SetActive(false);
    Step(2);
    EXPECT_TRUE(gun->IsHitSomeThing());
    EXPECT_TRUE(villain->IsOnFire());
    Engine::GameObject* fire = Object("Fire");
    ASSERT_NE(fire, nullptr);
    EXPECT_TRUE(fire->activeInHierarchy());
    // Burning for 0.5 s, then dead; the gun is gone after 0.6 s and its flame fades out after it.
    StepSeconds(0.7f);
    EXPECT_EQ(villain->GetState(), STATE::DEAD);
    EXPECT_EQ(Find<PullThePinGame::FireGun>("gun"), nullptr);
    ASSERT_NE(Object("Fire"), nullptr);
    auto* flame = Object("Fire")->GetComponent<Engine::SpriteRenderer>();
    ASSERT_NE(flame, nullptr);
    const float full = flame->color.a;
    StepSeconds(PullThePinGame::Gun::BLAST_FADE * 0.5f);
    ASSERT_NE(Object("Fire"), nullptr);
    EXPECT_LT(Object("Fire")->GetComponent<Engine::SpriteRenderer>()->color.a, full * 0.8f) << "fading";
    StepSeconds(PullThePinGame::Gun::BLAST_FADE);
    EXPECT_EQ(Object("Fire"), nullptr) << "the flame outlives its gun by no more than its fade";
    // It fired once: the second villain behind never burns.
    EXPECT_FALSE(Find<Character>("second")->IsOnFire());
    for (auto& item : game->Items()) EXPECT_NE(item.get(), static_cast<PullThePinGame::GameItem*>(gun));
}

TEST_F(WeaponsTest, FreezeGunFreezesTheFirstLiveCharacterAndNeverADeadOne) {
    LoadWith(json::array({Person("dead", "PullThePinGame.Prisoner", 0, 0, 0),
                          Person("live", "PullThePinGame.Human", 2.5f, 0, 0)}),
             json::array({Placed("gun", "PullThePin/Weapons/FreezeGun", -3, 0.6f)}));
    auto* gun = Find<PullThePinGame::FreezeGun>("gun");
    auto* dead = Find<Character>("dead");
    auto* live = Find<Character>("live");
    // A dead character still standing in line (its colliders kept on "Character") stops the gun's look.
    dead->TriggerDead();
    dead->gameObject().layer = Engine::Layers::NameToLayer("Character");
    StepSeconds(0.5f);
    EXPECT_FALSE(gun->IsHitSomeThing());
    // Once it is out of the way the gun freezes the live one behind.
    dead->gameObject().SetActive(false);
    Step(2);
    ASSERT_TRUE(gun->IsHitSomeThing());
    EXPECT_EQ(live->GetState(), STATE::FREEZE);
    Engine::GameObject* frost = Object("FreezeFX");
    ASSERT_NE(frost, nullptr);
    EXPECT_EQ(frost->transform().parent(), &live->transform());
    StepSeconds(0.9f);
    EXPECT_EQ(live->GetState(), STATE::DEAD);
    EXPECT_TRUE(game->HasLost());
    StepSeconds(0.3f);
    EXPECT_EQ(Object("FreezeFX"), nullptr);
}

TEST_F(WeaponsTest, GunSetsOffABombInItsLine) {
    LoadWith(json::array({Person("villain", "PullThePinGame.Prisoner", 3, 0, 0)}),
             json::array({Placed("gun", "PullThePin/Weapons/FireGun", -3, 0.3f),
                          Placed("bomb", "PullThePin/Weapons/Bomb", 0, 0.3f)}));
    auto* bomb = Find<PullThePinGame::Bomb>("bomb");
    ASSERT_NE(bomb, nullptr);
    Step(3);
    EXPECT_TRUE(bomb->IsExplode());
    EXPECT_TRUE(Find<PullThePinGame::FireGun>("gun")->IsHitSomeThing());
    EXPECT_FALSE(Find<Character>("villain")->IsOnFire());
    EXPECT_TRUE(Object("Explosion")->activeInHierarchy());
}

// ---- laser
// --------------------------------------------------------------------------------------------------

// A mirror as the sliders carry it: a thin solid on "Obstacle" under a MirrorPin, turned by `angle`.
json Mirror(const std::string& name, float x, float y, float angle, float width = 1.6f) {
    return json{
        {"name", name},
        {"position", {x, y, 0}},
        {"components", json::array({Comp("PullThePinGame.MirrorPin")})},
        {"children",
         json::array(
             {json{{"name", "Glass"},
                   {"layer", "Obstacle"},
                   {"rotation", angle},
                   {"components", json::array({Comp("Engine.BoxCollider2D", {{"size", {width, 0.1}}})})}}})}};
}

TEST_F(WeaponsTest, LaserKillsEveryoneInLineAndEndsOnTheWallBehind) {
    LoadWith(json::array({Person("a", "PullThePinGame.Prisoner", -1, 0, 0),
                          Person("b", "PullThePinGame.Solider", 1, 0, 0)}),
             json::array({Placed("duck", "PullThePin/Weapons/LaserDuck", -3.5f, 0.45f),
                          Block("wall", 3.15f, 1.5f, 0.3f, 3)}));
    auto* duck = Find<PullThePinGame::LaserDuck>("duck");
    ASSERT_NE(duck, nullptr);
    Step(2);
    EXPECT_EQ(Find<Character>("a")->GetState(), STATE::DEAD);
    EXPECT_EQ(Find<Character>("b")->GetState(), STATE::DEAD);
    ASSERT_EQ(duck->Points().size(), 2u);
    EXPECT_NEAR(duck->Points()[1].x, 3.0f, 0.02f);
    EXPECT_EQ(duck->rayLine->positionCount(), 2);
    EXPECT_NEAR(duck->rayLine->GetPosition(1).x, 3.0f, 0.02f);
}

TEST_F(WeaponsTest, MirrorsTurnTheRayAndTheChainKillsAlongEveryLeg) {
    // The ray runs right, a mirror at 45 degrees sends it up, a second one sends it left onto a villain on a
    // shelf; another duck on the way dies, and the drawn line follows every turn.
    LoadWith(json::array({Person("top", "PullThePinGame.Prisoner", -1.5f, 4.0f, 0)}),
             json::array({Placed("duck", "PullThePin/Weapons/LaserDuck", -3.5f, 0.45f),
                          Mirror("m1", 2.5f, 0.6f, 45), Mirror("m2", 2.5f, 4.6f, -45),
                          Placed("other", "PullThePin/Weapons/LaserDuck", 2.5f, 2.5f, 90),
                          Block("shelf", -1.5f, 3.75f, 3, 0.5f), Block("left", -4.5f, 4.6f, 0.3f, 3)}));
    auto* duck = Find<PullThePinGame::LaserDuck>("duck");
    Step(2);
    EXPECT_EQ(duck->ContactMirrorCount(), 2);
    ASSERT_EQ(duck->Points().size(), 4u);
    EXPECT_NEAR(duck->Points()[1].x, 2.5f, 0.1f);
    EXPECT_NEAR(duck->Points()[2].y, 4.6f, 0.1f);
    EXPECT_NEAR(duck->Points()[3].x, -4.35f, 0.05f);
    EXPECT_EQ(duck->rayLine->positionCount(), 4);
    EXPECT_EQ(Find<Character>("top")->GetState(), STATE::DEAD);
    auto* other = Find<PullThePinGame::LaserDuck>("other");
    EXPECT_TRUE(!other || other->IsDeleted());
    // Taking the first mirror away shortens the ray again.
    Object("m1")->SetActive(false);
    Step(1);
    EXPECT_EQ(duck->Points().size(), 2u);
    EXPECT_EQ(duck->rayLine->positionCount(), 2);
}

TEST_F(WeaponsTest, FacingMirrorsDoNotBounceTheRayWithoutEnd) {
    // A long channel of two mirrors: the ray zigzags along it, a frame follows a bounded number of turns.
    LoadWith(json::array(), json::array({Placed("duck", "PullThePin/Weapons/LaserDuck", 0, 3, 45),
                                         Mirror("m1", 19, 2, 0, 40), Mirror("m2", 19, 4, 0, 40)}));
    auto* duck = Find<PullThePinGame::LaserDuck>("duck");
    Step(2);
    EXPECT_FALSE(duck->IsDeleted());
    EXPECT_EQ(duck->ContactMirrorCount(), PullThePinGame::LaserDuck::MAX_REFLECTIONS + 1);
    EXPECT_EQ(duck->Points().size(), static_cast<size_t>(duck->ContactMirrorCount()) + 2);
}

// ---- bombs
// --------------------------------------------------------------------------------------------------

TEST_F(WeaponsTest, BombKillsTheLiveCharacterItFallsOnOnly) {
    LoadWith(json::array({Person("live", "PullThePinGame.Prisoner", -2, 0, 0),
                          Person("dead", "PullThePinGame.Prisoner", 2, 0, 0)}),
             json::array({Placed("resting", "PullThePin/Weapons/Bomb", 0, 0.3f),
                          Placed("onLive", "PullThePin/Weapons/Bomb", -2, 3),
                          Placed("onDead", "PullThePin/Weapons/Bomb", 2, 3)}));
    Find<Character>("dead")->TriggerDead();
    StepSeconds(1.5f);
    EXPECT_FALSE(Find<PullThePinGame::Bomb>("resting")->IsExplode());
    EXPECT_TRUE(Find<PullThePinGame::Bomb>("onLive")->IsExplode());
    EXPECT_EQ(Find<Character>("live")->GetState(), STATE::DEAD);
    EXPECT_FALSE(Find<PullThePinGame::Bomb>("onDead")->IsExplode());
}

TEST_F(WeaponsTest, TwoBombsThatMeetBothExplode) {
    LoadWith(json::array(), json::array({Placed("low", "PullThePin/Weapons/Bomb", 0, 0.3f),
                                         Placed("high", "PullThePin/Weapons/Bomb", 0, 2.5f)}));
    StepSeconds(1.5f);
    EXPECT_TRUE(Find<PullThePinGame::Bomb>("low")->IsExplode());
    EXPECT_TRUE(Find<PullThePinGame::Bomb>("high")->IsExplode());
}

}  // namespace
