// The coin lying in a pin-pulling level: only the hero picks it up, once, announcing 5 coins; the pickup
// effect outlives the coin.
#include <gtest/gtest.h>

#include "base/event_channels.h"
#include "games/pullthepin/coin_item_3d.h"
#include "games/pullthepin/pin_level_fixture.h"

using namespace PinFixture;

namespace {

class CoinTest : public PinLevelTest {};

TEST_F(CoinTest, OnlyTheHeroCollectsItAndItPaysFiveOnce) {
    Engine::Assets::LoadFromJson("TestCoinChannel", R"({"type": "IntEvent"})");
    json coin{
        {"name", "Coin"},
        {"id", "coin"},
        {"position", {0, 0.5f, 0}},
        {"components", json::array({Comp("Engine.CircleCollider2D", {{"radius", 0.25}, {"isTrigger", true}}),
                                    Comp("CoinItem3D", {{"objEffect", Ref("coin", "Sparkle")},
                                                        {"objDisplay", Ref("coin", "Face")},
                                                        {"InGameCoinEvent", "TestCoinChannel"}})})},
        {"children", json::array({json{{"name", "Face"}}, json{{"name", "Sparkle"}, {"active", false}}})}};
    json listener{{"name", "Counter"},
                  {"components", json::array({Comp("IntEventListener", {{"Event", "TestCoinChannel"}})})}};
    // The girl walks over the coin first; the hero comes after her.
    LoadLevel(Level(
        json::array({Person("girl", "PullThePinGame.Human", -1.5f, 0, 0.6f, 1),
                     Person("hero", "PullThePinGame.Zombie", -3.5f, 0, 0.5f, 1)}),
        json::array(),
        json::array({Block("floor", 0, -0.25f, 12, 0.5f), Block("wall", 3, 1, 0.4f, 2), coin, listener})));
    auto* counter = Engine::FindObjectOfType<IntEventListener>();
    ASSERT_NE(counter, nullptr);
    std::vector<int> paid;
    counter->response.AddListener([&](const int& v) { paid.push_back(v); });
    Begin();
    auto* item = Find<CoinItem3D>("Coin");
    ASSERT_NE(item, nullptr);
    Engine::GameObject* sparkle = Object("Sparkle");
    // She passes it without taking it.
    auto* girl = Find<PullThePinGame::Character>("girl");
    ASSERT_TRUE(runtime->RunUntil([&] { return girl->transform().position().x > 0.8f; }, 300));
    EXPECT_FALSE(item->IsCollected());
    EXPECT_TRUE(paid.empty());
    girl->gameObject().SetActive(false);  // out of the hero's way
    ASSERT_TRUE(runtime->RunUntil([&] { return item->IsCollected(); }, 600));
    EXPECT_EQ(paid, std::vector<int>{5});
    Step(12);  // 0.1 s later the coin is gone; its effect stays in the level
    EXPECT_EQ(Find<CoinItem3D>("Coin"), nullptr);
    ASSERT_NE(sparkle, nullptr);
    EXPECT_TRUE(sparkle->activeSelf());
    EXPECT_EQ(paid.size(), 1u);
}

}  // namespace
