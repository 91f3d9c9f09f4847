// The coin balance and its displays on a real headless engine: the stored balance and its change event, the
// counter that counts to a new balance in five pulses, the flying coin, and the gift bar's progress.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/event_channels.h"
#include "economy/meta_controller.h"
#include "economy/money_animation.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_fixture.h"
#include "platform/storage/prefs.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "ui/result_view.h"

using namespace Engine;

class MetaControllerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Load(R"({"objects": [{"name": "Meta", "components": [{"type": "MetaController"}]},
            {"name": "Canvas", "components": [{"type": "Engine.UI.Canvas"}], "children": [
              {"name": "Counter", "id": "counter", "components": [{"type": "Engine.RectTransform"},
                {"type": "Engine.UI.Label", "fields": {"text": ""}}, {"type": "MoneyUpdate"},
                {"type": "BasicEventListener", "fields": {"Event": "MoneyChangeEvent",
                  "Response": [{"target": {"ref": "counter"}, "method": "OnUpdateMoney"}]}}]}]}]})");
        meta = MetaController::Instance();
        ASSERT_NE(meta, nullptr);
        counter = FindObjectOfType<MoneyUpdate>();
        label = FindObjectOfType<Label>();
        // The controller announces the balance once at start; that first count runs to its end.
        Step(3);
        ASSERT_TRUE(runtime->RunUntil([&] { return !counter->IsCounting(); }, 120));
    }
    // What the counter shows, each time it changes, until its count ends.
    std::vector<std::string> CountTo(int balance) {
        std::vector<std::string> shown;
        meta->SetMoney(balance);
        for (int i = 0; i < 120 && (i < 2 || counter->IsCounting()); ++i) {
            Step();

            if (shown.empty() || shown.back() != label->text()) shown.push_back(label->text());
        }
        return shown;
    }
    MetaController* meta = nullptr;
    MoneyUpdate* counter = nullptr;
    Label* label = nullptr;
};

TEST_F(MetaControllerTest, TheCounterCountsInFivePulsesAndEndsExact) {
    struct Case {
        int from, to;
        std::vector<std::string> shown;
    };
    for (const Case& c :
         {Case{100, 123, {"100", "104", "108", "112", "116", "123"}},
          Case{5000, 3000, {"5000", "4600", "4200", "3800", "3400", "3000"}}, Case{100, 97, {"100", "97"}}}) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        Prefs::SetInt(MetaController::SAVE_MONEY, c.from);
        meta->Money();
        counter->gameObject().SetActive(false);
        counter->gameObject().SetActive(true);  // shown at once when enabled
        EXPECT_EQ(label->text(), std::to_string(c.from));
        EXPECT_EQ(CountTo(c.to), c.shown);
        EXPECT_FLOAT_EQ(label->transform().localScale().x, 1.0f) << "the pulse ends at rest";
    }
}

TEST_F(MetaControllerTest, WritesStoreAndAnnounceOnlyChangesAndNeverANegativeBalance) {
    int raised = 0;
    auto* listener = GameObject::Create("L")->AddComponent<BasicEventListener>();
    listener->Event = meta->MoneyChangeEvent;
    listener->OnEnable();
    listener->AddListener([&] { ++raised; });
    meta->SetMoney(meta->Money() + 0);
    EXPECT_EQ(raised, 0) << "adding nothing stores and raises nothing";
    meta->SetMoney(meta->Money() + 250);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(Prefs::GetInt("SAVE_MONEY"), 250);
    meta->SetMoney(meta->Money() - 400);
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(meta->Money(), 0);
    // A second change while the counter counts does not start a second count, and it ends on the latest.
    meta->SetMoney(meta->Money() + 500);
    Step(2);
    meta->SetMoney(meta->Money() + 50);
    ASSERT_TRUE(runtime->RunUntil([&] { return !counter->IsCounting(); }, 120));
    EXPECT_EQ(label->text(), "550");
}

TEST_F(MetaControllerTest, AFlyingCoinBurstsThenLandsOnItsTargetAndGoesAway) {
    auto* go = Load(R"({"objects": [{"name": "C", "components": [{"type": "Engine.UI.Canvas"}], "children": [
        {"name": "Coin", "components": [{"type": "Engine.RectTransform"}, {"type": "MoneyAnimation"}]}]}]})",
                    "Coins")
                   ->GetRootGameObjects()[0];
    auto* coin = go->GetComponentInChildren<MoneyAnimation>();
    auto* rect = coin->GetComponent<RectTransform>();
    coin->FlyToPos({0, 0}, {400, 800});
    coin->FlyToPos({-900, -900}, {0, 0});  // ignored while it flies
    Ref<MoneyAnimation> alive = coin;
    Step(20);  // one third of the second has passed: the burst is done
    EXPECT_LE(std::abs(rect->anchoredPosition.x), 300.0f + 1e-3f);
    EXPECT_LE(std::abs(rect->anchoredPosition.y), 300.0f + 1e-3f);
    // It lands on the target at the end of its second (a frame of rounding either way) and goes away.
    Vec2 last{};
    int frames = 20;
    for (; alive && frames < 70; ++frames) {
        last = rect->anchoredPosition;
        Step();
    }
    EXPECT_FALSE(alive) << "the coin goes away when it lands";
    EXPECT_NEAR(frames, 61, 2);
    EXPECT_NEAR(last.x, 400, 0.01);
    EXPECT_NEAR(last.y, 800, 0.01);
}

TEST_F(MetaControllerTest, TheGiftBarAddsFifteenPercentAWinAndOpensTheGiftAtTheSeventh) {
    auto* go = GameObject::Create("Gift");
    auto* bar = go->AddComponent<GiftDisplay>();
    std::vector<int> stored;
    std::vector<bool> gifts;
    for (int win = 1; win <= 8; ++win) {
        bool done = false, gift = false;
        bar->StartProgress([&](bool isGift) {
            done = true;
            gift = isGift;
        });
        stored.push_back(Prefs::GetInt(GiftDisplay::CURRENTPERCENT));
        ASSERT_TRUE(runtime->RunUntil([&] { return done; }, 120));
        gifts.push_back(gift);
    }
    EXPECT_EQ(stored, (std::vector<int>{15, 30, 45, 60, 75, 90, 0, 15}));
    EXPECT_EQ(gifts, (std::vector<bool>{false, false, false, false, false, false, true, false}));
}
