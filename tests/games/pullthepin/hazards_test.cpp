// Hazards, portals and the spawner, on the shipped templates: crushing anvils and rocks, the toilet's first
// come, the spring wall's bounce, portal transport both ways, and the spawner's seeded choice.
#include <gtest/gtest.h>

#include <set>

#include "games/cast/human_animation_catcher.h"
#include "games/pullthepin/bad_boy_spawner.h"
#include "games/pullthepin/bouncing_wall.h"
#include "games/pullthepin/obstacle_item.h"
#include "games/pullthepin/portal.h"
#include "games/pullthepin/villains.h"
#include "pin_level_fixture.h"
#include "platform/animation/animator.h"
#include "platform/physics2d/rigidbody2d.h"

using namespace PinFixture;
using PullThePinGame::Character;
using STATE = Character::STATE;

namespace {

json Placed(const std::string& name, const std::string& tpl, float x, float y, float rotZ = 0) {
    json n{{"template", tpl}, {"name", name}, {"position", {x, y, 0}}};
    if (rotZ != 0) n["rotation"] = rotZ;
    return n;
}

class HazardsTest : public PinLevelTest {
protected:
    void LoadWith(json characters, json others, float floorWidth = 16) {
        others.push_back(Block("floor", 0, -0.25f, floorWidth, 0.5f));
        ASSERT_NE(LoadLevel(Level(std::move(characters), json::array(), std::move(others),
                                  {{"hitFXTemplate", "PullThePin/Effects/HitFX"}})),
                  nullptr);
        Begin();
    }
};

TEST_F(HazardsTest, RestingAnvilIsHarmlessAndAFallingOneKills) {
    LoadWith(json::array({Person("walker", "PullThePinGame.Prisoner", -3, 0, 0.5f, 1),
                          Person("under", "PullThePinGame.Prisoner", 3, 0, 0)}),
             json::array({Placed("resting", "PullThePin/Hazards/Anvil", -1, 0.35f),
                          Placed("falling", "PullThePin/Hazards/Anvil", 3, 5)}));
    auto* walker = Find<Character>("walker");
    auto* under = Find<Character>("under");
    ASSERT_TRUE(runtime->RunUntil([&] { return under->GetState() == STATE::DEAD; }, 120));
    StepSeconds(3.0f);
    // The walker met the resting anvil, turned back and lives.
    EXPECT_NE(walker->GetState(), STATE::DEAD);
    EXPECT_EQ(walker->Direction().x, -1);
}

TEST_F(HazardsTest, RollingRockCrushesAndLeavesThroughTheDeadZone) {
    // A ramp sends the rock rolling right onto a villain and off the floor's end into the dead zone.
    LoadWith(
        json::array({Person("victim", "PullThePinGame.Prisoner", 2, 0, 0)}),
        json::array({Placed("rock", "PullThePin/Hazards/RollingRock", -4, 3),
                     json{{"name", "ramp"},
                          {"layer", "Ground"},
                          {"position", {-3.5f, 1.0f, 0}},
                          {"rotation", -30},
                          {"components", json::array({Comp("Engine.BoxCollider2D", {{"size", {4, 0.3}}})})}},
                     Block("pit", 0, -6, 40, 1, "DeadZone", true)}),
        9);
    Engine::Ref<PullThePinGame::RollingRock> rock(Find<PullThePinGame::RollingRock>("rock"));
    ASSERT_TRUE(rock);
    EXPECT_EQ(rock->Type, PullThePinGame::OBSTACLE_TYPE::ROLLING_ROCK);
    auto* victim = Find<Character>("victim");
    ASSERT_TRUE(runtime->RunUntil([&] { return victim->GetState() == STATE::DEAD; }, 600));
    ASSERT_TRUE(runtime->RunUntil([&] { return !rock || rock->IsDeleted(); }, 900));
    EXPECT_FALSE(game->HasEnd());
}

TEST_F(HazardsTest, ToiletFlushesTheFirstComerOnlyAndHides) {
    LoadWith(
        json::array({Person("first", "PullThePinGame.Prisoner", -2, 0, 0.5f, 1),
                     Person("second", "PullThePinGame.Solider", -3.5f, 0, 0.5f, 1)}),
        json::array({Placed("toilet", "PullThePin/Hazards/Toilet", 0, 0.45f), Block("wall", 3, 1, 0.3f, 2)}));
    auto* toilet = Find<PullThePinGame::Toilet>("toilet");
    auto* first = Find<Character>("first");
    auto* second = Find<Character>("second");
    ASSERT_TRUE(runtime->RunUntil([&] { return first->GetState() == STATE::FLUSHING; }, 600));
    EXPECT_TRUE(toilet->IsOccupied());
    const Engine::Ref<Character> flushed(first);
    StepSeconds(0.6f);
    EXPECT_TRUE(!flushed || !flushed->gameObject().activeSelf()) << "the flushed one is hidden or gone";
    EXPECT_TRUE(toilet->isHidden);
    ASSERT_TRUE(toilet->animator);
    EXPECT_EQ(toilet->animator->currentStateName(), "Hide");
    // The second walks past the taken toilet to the wall and back.
    StepSeconds(6.0f);
    EXPECT_TRUE(second->gameObject().activeSelf());
    EXPECT_NE(second->GetState(), STATE::FLUSHING);
    EXPECT_FALSE(game->HasEnd());
}

struct SpringCase {
    float mass;
    float expectOffset;
};

class SpringTest : public HazardsTest, public ::testing::WithParamInterface<SpringCase> {};

TEST_P(SpringTest, BodyBouncesBackAndTheWallGivesWayByItsMassUpToAQuarter) {
    // A wall on the right half turned so that its right axis points right; a box slides into it.
    json box{{"name", "box"},
             {"position", {1.0f, 0.3f, 0}},
             {"components",
              json::array({Comp("Engine.Rigidbody2D", {{"mass", GetParam().mass}, {"gravityScale", 0}}),
                           Comp("Engine.BoxCollider2D", {{"size", {0.5, 0.5}}, {"friction", 0.0}})})}};
    LoadWith(json::array(), json::array({Placed("wall", "PullThePin/Hazards/SpringWall", 3, 1.2f), box}));
    auto* wall = Find<PullThePinGame::BoucingWall>("wall");
    auto* body = Object("box")->GetComponent<Engine::Rigidbody2D>();
    body->SetVelocity({3, 0});
    ASSERT_TRUE(runtime->RunUntil([&] { return !(wall->SpringPos() == wall->DefaultPos()); }, 120));
    // The box is on the right of the origin: pushed left, the wall gives way to the right.
    EXPECT_NEAR(wall->SpringPos().x - wall->DefaultPos().x, GetParam().expectOffset, 1e-4f);
    Step(3);
    EXPECT_LT(body->velocity().x, 0);
    StepSeconds(0.3f);
    EXPECT_NEAR(wall->transform().position().x, wall->DefaultPos().x, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Masses, SpringTest, ::testing::Values(SpringCase{1, 0.1f}, SpringCase{5, 0.25f}));

TEST_F(HazardsTest, PortalsCarryACharacterEachWayAndNeverStraightBack) {
    // A pair at x -2 and +2; walls at both ends turn the walker round.
    json pair = Placed("pair", "PullThePin/Hazards/PortalPairPurple", 0, 0.6f);
    LoadWith(json::array({Person("walker", "PullThePinGame.Prisoner", -3.2f, 0, 0.5f, 1)}),
             json::array({pair, Block("wallL", -4.2f, 1, 0.3f, 2), Block("wallR", 4.2f, 1, 0.3f, 2)}));
    auto* linker = Find<PullThePinGame::PortalLinker>("pair");
    auto* walker = Find<Character>("walker");
    ASSERT_TRUE(linker && linker->portalA && linker->portalB);
    EXPECT_EQ(linker->portalA->Linker(), linker);
    // Into A (at -1.5): out at B (at +1.5), listed as in transit until it is seen arriving.
    ASSERT_TRUE(runtime->RunUntil([&] { return walker->transform().position().x > 1.0f; }, 600));
    EXPECT_NEAR(walker->transform().position().x, linker->portalB->transform().position().x, 0.1f);
    Step(4);
    EXPECT_TRUE(linker->APortalHits().empty());
    EXPECT_GT(walker->transform().position().x, 1.3f);  // not sent back through B
    // On to the right wall, back into B: out at A.
    ASSERT_TRUE(runtime->RunUntil(
        [&] { return walker->Direction().x < 0 && walker->transform().position().x < 0; }, 900));
    EXPECT_NEAR(walker->transform().position().x, linker->portalA->transform().position().x, 0.15f);
}

// Six kinds of villain from small templates, to see the spawner's choice.
class SpawnerTest : public HazardsTest {
protected:
    void SetUp() override {
        HazardsTest::SetUp();
        MakeTemplates();
    }
    static void MakeTemplates() {
        for (const char* kind :
             {"Solider", "Prisoner", "BullyGuy", "FootballPlayer", "TopHatGuy", "MadScientist"})
            Engine::Resources::TemplateFromJson(
                std::string("T/") + kind,
                Person(kind, std::string("PullThePinGame.") + kind, 0, 0, 0).dump());
    }
    json Spawner() {
        json prefs = json::array();
        for (const char* kind :
             {"Solider", "Prisoner", "BullyGuy", "FootballPlayer", "TopHatGuy", "MadScientist"})
            prefs.push_back(std::string("T/") + kind);
        return json{
            {"name", "spawner"},
            {"position", {1, 0, 0}},
            {"components",
             json::array({Comp("PullThePinGame.BadBoySpawner", {{"badBoyPref", prefs}, {"speed", 0.7}})})}};
    }
};

TEST_F(SpawnerTest, TheSeedDecidesTheVillainAndItWalksAtTheSpawnersSpeed) {
    std::set<int> seen;
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        RestartRuntime();
        MakeTemplates();
        Engine::Random::InitState(seed);
        int expect = Engine::Random::Range(0, 6);
        Engine::Random::InitState(seed);
        LoadWith(json::array({Spawner()}), json::array());
        auto* spawner = Find<PullThePinGame::BadBoySpawner>("spawner");
        ASSERT_TRUE(spawner && spawner->BadBoy());
        EXPECT_EQ(spawner->ChosenIndex(), expect) << "seed " << seed;
        seen.insert(spawner->ChosenIndex());
        Character* v = spawner->BadBoy();
        EXPECT_EQ(v->GetRole(), PullThePinGame::ROLE::BAD_BOY);
        EXPECT_FLOAT_EQ(v->Speed(), 0.7f);
        EXPECT_EQ(v->GetState(), STATE::WALK);
        EXPECT_EQ(v->GetGame(), game);
        // Under the characters node it is one of the controller's characters (it gets the pin relay).
        EXPECT_EQ(game->Characters().size(), 1u);
    }
    EXPECT_GT(seen.size(), 2u);
}

TEST_F(SpawnerTest, ASpawnedBrawlerHearsEachPunchOnceThoughBegunTwice) {
    // The spawner registers its villain and the controller's own search finds it again.
    Engine::Resources::TemplateFromJson("T/Boxer", [] {
        json p =
            Person("Boxer", "PullThePinGame.Prisoner", 0, 0, 0, 1, {{"catcher", Ref("Boxer", "Display")}});
        p["children"][2]["components"] = json::array({Comp("PullThePinGame.HumanAnimationCatcher")});
        return p.dump();
    }());
    json spawner = Spawner();
    spawner["components"][0]["fields"]["badBoyPref"] = json::array({"T/Boxer"});
    LoadWith(json::array({spawner, Person("hero", "PullThePinGame.Zombie", 2.5f, 0, 0)}), json::array());
    auto* boxer =
        dynamic_cast<PullThePinGame::Prisoner*>(Find<PullThePinGame::BadBoySpawner>("spawner")->BadBoy());
    ASSERT_NE(boxer, nullptr);
    auto* catcher = boxer->catcher.get();
    ASSERT_NE(catcher, nullptr);
    EXPECT_EQ(catcher->PunchHitEvent.listenerCount(), 1u);
    EXPECT_EQ(catcher->CatchedEvent.listenerCount(), 1u);
    boxer->TriggerHitOtherCharacter(Find<Character>("hero"));
    catcher->OnPunchHitEvent();
    EXPECT_EQ(Find<Character>("hero")->GetState(), STATE::DEAD);
    // The level ended: its listeners leave with it.
    boxer->EndGame();
    EXPECT_EQ(catcher->PunchHitEvent.listenerCount(), 0u);
}

}  // namespace
