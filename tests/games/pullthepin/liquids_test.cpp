// Liquids: spawning one drop a frame, water putting out lava drop for drop, gas passing through everything,
// paper heaps lost when every roll is gone, and the end counts.
#include <gtest/gtest.h>

#include "games/pullthepin/water2d/drop_item.h"
#include "games/pullthepin/water2d/liquid_spawner.h"
#include "pin_level_fixture.h"

using namespace PinFixture;
using PullThePinGame::Water2D::DropItem;
using PullThePinGame::Water2D::LiquidSpawner;
using DT = PullThePinGame::Water2D::DROP_TYPE;

namespace {

class LiquidTest : public PinLevelTest {
protected:
    void SetUp() override {
        PinLevelTest::SetUp();
        for (auto [name, type, layer, gravity] :
             {std::tuple{"T/Water", "WATER", "Water", 1.0f}, std::tuple{"T/Lava", "LAVA", "Water", 1.0f},
              std::tuple{"T/Gas", "GAS", "Gas", -0.3f}, std::tuple{"T/Paper", "PAPER", "EndPoint", 1.0f}}) {
            json drop{
                {"name", "drop"},
                {"layer", layer},
                {"components", json::array({Comp("Engine.Rigidbody2D", {{"gravityScale", gravity}}),
                                            Comp("Engine.CircleCollider2D", {{"radius", 0.1}}),
                                            Comp("PullThePinGame.Water2D.DropItem", {{"dropType", type}})})}};
            Engine::Resources::TemplateFromJson(name, drop.dump());
        }
    }
    static json Spawner(const std::string& name, const char* tmpl, const char* type, float x, float y,
                        int count) {
        return json{
            {"name", name},
            {"position", {x, y, 0}},
            {"components",
             json::array({Comp("PullThePinGame.Water2D.LiquidSpawner",
                               {{"dropTemplate", tmpl}, {"dropType", type}, {"DropCount", count}})})}};
    }
    // A cup: floor and two walls around x, open at the top.
    static json Cup(const std::string& name, float x, float y, float w) {
        return json::array({Block(name + "F", x, y, w, 0.2f), Block(name + "L", x - w / 2, y + 1, 0.2f, 2),
                            Block(name + "R", x + w / 2, y + 1, 0.2f, 2)});
    }
    int Alive(DT type) {
        int n = 0;
        for (DropItem* d : Engine::FindObjectsOfType<DropItem>())
            if (d->dropType == type && !d->IsDeleted()) ++n;
        return n;
    }
};

TEST_F(LiquidTest, SpawnerWaitsForTheControllerThenMakesOneDropAFrame) {
    json others = Cup("cup", 0, 0, 2);
    others.push_back(Spawner("water", "T/Water", "WATER", 0, 1.5f, 10));
    LoadLevel(Level(json::array(), json::array(), others));
    Step(3);
    auto* s = Find<LiquidSpawner>("water");
    EXPECT_EQ(s->SpawnedCount(), 0);
    Begin();
    Step(4);
    EXPECT_GE(s->SpawnedCount(), 3);
    EXPECT_LE(s->SpawnedCount(), 5);
    Step(20);
    EXPECT_EQ(s->SpawnedCount(), 10);
    EXPECT_EQ(Alive(DT::WATER), 10);
    for (DropItem* d : Engine::FindObjectsOfType<DropItem>()) EXPECT_EQ(d->GetGame(), game);
}

TEST_F(LiquidTest, WaterPutsOutLavaDropForDropAndTheRestStillKills) {
    // 10 water drops fall onto 20 lava drops in one cup.
    json others = Cup("cup", 0, 0, 1.2f);
    others.push_back(Spawner("lava", "T/Lava", "LAVA", 0, 0.5f, 20));
    others.push_back(Spawner("water", "T/Water", "WATER", 0, 3.5f, 10));
    LoadLevel(Level(json::array(), json::array(), others));
    Begin();
    StepSeconds(4.0f);
    int lava = Alive(DT::LAVA), water = Alive(DT::WATER);
    EXPECT_EQ(water, 0);
    EXPECT_EQ(20 - lava, 10 - water);  // drop for drop
    EXPECT_GT(lava, 0);
    auto* ls = Find<LiquidSpawner>("lava");
    auto* ws = Find<LiquidSpawner>("water");
    EXPECT_EQ(ls->ItemDeadCount(), 20 - lava);
    EXPECT_EQ(ws->ItemDeadCount(), 10);
    EXPECT_FALSE(game->HasEnd());
}

TEST_F(LiquidTest, GasBurnsNothingAndNothingBurnsIt) {
    json others = Cup("cup", 0, 0, 1.2f);
    others.push_back(Spawner("lava", "T/Lava", "LAVA", 0, 0.5f, 10));
    others.push_back(Spawner("gas", "T/Gas", "GAS", 0, 0.8f, 10));
    others.push_back(Spawner("paper", "T/Paper", "PAPER", 0, 1.2f, 5));
    others.push_back(Block("lid", 0, 2.2f, 1.4f, 0.2f));
    LoadLevel(Level(json::array(), json::array(), others));
    Begin();
    StepSeconds(3.0f);
    EXPECT_EQ(Alive(DT::GAS), 10);
    // Paper and lava burn each other; gas stays out of it.
    EXPECT_EQ(10 - Alive(DT::LAVA), 5 - Alive(DT::PAPER));
}

TEST_F(LiquidTest, PaperHeapIsLostWhenEveryRollIsGoneAndEachEndCounts) {
    json others = json::array(
        {Spawner("paper", "T/Paper", "PAPER", 0, 1.0f, 3), Block("zone", 0, -2, 6, 1, "DeadZone", true)});
    LoadLevel(Level(json::array(), json::array(), others));
    Begin();
    auto* s = Find<LiquidSpawner>("paper");
    ASSERT_TRUE(runtime->RunUntil([&] { return game->HasEnd(); }, 600));
    EXPECT_TRUE(game->HasLost());
    EXPECT_GE(s->ItemDeadCount(), 3);
    // A drop burned after it touched the dead zone reports its end a second time; both count.
    DropItem d;
    int ends = 0;
    d.itemDeadEvent = [&] { ++ends; };
    d.SelfBurned();
    d.SelfBurned();
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(d.IsDeleted());
}

TEST_F(LiquidTest, DropsFromOnePointPoolAcrossTheCupInsteadOfStackingInAPillar) {
    // 40 drops into a cup 4 wide: two layers of them cover the floor; none stands in a column above the
    // spawn.
    json others = Cup("cup", 0, 0, 4.0f);
    others.push_back(Spawner("water", "PullThePin/Drops/Water", "WATER", 0, 1.0f, 40));  // the shipped drop
    LoadLevel(Level(json::array(), json::array(), others));
    Begin();
    StepSeconds(4.0f);
    float minX = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (DropItem* d : Engine::FindObjectsOfType<DropItem>()) {
        Engine::Vec3 p = d->transform().position();
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    EXPECT_GT(maxX - minX, 2.5f);  // across most of the floor
    EXPECT_LT(maxY, 0.75f);        // at most a few layers above the floor
}

TEST_F(LiquidTest, GasRisesAndCollectsUnderACeiling) {
    // The shipped gas under a ceiling 4 wide with short walls hanging from its ends: it rises, spreads under
    // the ceiling and stays there in a thin layer.
    json others = json::array({Block("ceiling", 0, 3.0f, 4.0f, 0.2f), Block("l", -2.0f, 2.4f, 0.2f, 1.2f),
                               Block("r", 2.0f, 2.4f, 0.2f, 1.2f)});
    others.push_back(Spawner("gas", "PullThePin/Drops/Gas", "GAS", 0, 0.5f, 30));
    LoadLevel(Level(json::array(), json::array(), others));
    Begin();
    StepSeconds(6.0f);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f;
    int drops = 0;
    for (DropItem* d : Engine::FindObjectsOfType<DropItem>()) {
        Engine::Vec3 p = d->transform().position();
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        ++drops;
    }
    ASSERT_EQ(drops, 30);
    EXPECT_GT(minY, 2.2f) << "every drop has risen to the ceiling";
    EXPECT_LT(minY, 2.9f);
    EXPECT_GT(maxX - minX, 2.5f) << "spread under the ceiling";
}

}  // namespace
