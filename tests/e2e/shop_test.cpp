// The shop as a player meets it, through the real shop screen over the game view: the free first entries,
// buying with enough and too few coins, choosing, the choice surviving a second launch, the rewarded coins
// with and without a loaded video, and a level begun after a choice wearing the skins.
#include <algorithm>

#include "ads/ad_mediation.h"
#include "base/event_channels.h"
#include "e2e/game_fixture.h"
#include "economy/meta_controller.h"
#include "economy/money_animation.h"
#include "economy/shop_info.h"
#include "economy/shop_items.h"
#include "games/cast/character_model.h"
#include "games/pullthepin/pin_shape.h"
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/render/material.h"
#include "platform/render/sprite_renderer.h"
#include "platform/sdk/ad_mediation_sdk.h"
#include "platform/storage/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "ui/shop_view.h"
#include "ui/ui_manager.h"

using namespace Engine;
using Kind = GameView::LevelNotice::Kind;

class ShopTest : public GameTest {
protected:
    // Boots to the first level and opens the shop from the game view's shop button.
    ShopView* OpenShop() {
        if (notices.empty()) {
            BootGame();
            EXPECT_TRUE(WaitFor(Kind::BEGIN));
        }
        Tap("Shop");
        ShopView* shop = nullptr;
        EXPECT_TRUE(RunUntil([&] { return (shop = UI()->GetActiveView<ShopView>(UILayer::FOREGROUND)); }, 3));
        EXPECT_TRUE(RunUntil([&] { return UI()->IsReady(); }, 3));
        return shop;
    }
    ShopInfo* Info() const { return ShopInfo::Shared(); }
    void SetMoney(int value) { MetaController::Instance()->SetMoney(value); }
};

TEST_F(ShopTest, FirstEntriesAreFreeBuyingNeedsTheFullPriceAndTheChoiceSurvivesARelaunch) {
    ShopView* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->CurrentTab(), ShopType::CHARACTER) << "the character tab opens first";
    for (const char* tab : {"TabBlocks", "TabPins", "TabCharacters"}) {
        SCOPED_TRACE(tab);
        Tap(tab);
        const ShopType t = shop->CurrentTab();
        ASSERT_EQ(shop->Tiles(t).size(), static_cast<size_t>(Info()->Count(t)));
        const ShopData* first = Info()->Entry(t, 0);
        EXPECT_TRUE(first->isUnlock());
        EXPECT_TRUE(first->isActive());
        for (int i = 1; i < Info()->Count(t); ++i) EXPECT_FALSE(Info()->Entry(t, i)->isUnlock());
        EXPECT_EQ(std::count_if(shop->Tiles(t).begin(), shop->Tiles(t).end(),
                                [](const Ref<ItemBlock>& b) { return b->gameObject().activeSelf(); }),
                  Info()->Count(t))
            << "only this tab's tiles show";
    }
    EXPECT_EQ(Money(), 0) << "nothing was spent";

    // Too few coins: the counters are told, nothing changes.
    int refusals = 0;
    auto* out = MetaController::Instance()->OutofMoney;
    auto* listener = GameObject::Create("OutOfMoneyProbe")->AddComponent<BasicEventListener>();
    listener->Event = out;
    listener->OnEnable();
    listener->AddListener([&] { ++refusals; });
    SetMoney(1999);
    Tap("Char_Forest");
    EXPECT_EQ(refusals, 1);
    auto* counter = shop->tfToPosition->GetComponent<Animator>();
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(counter->IsInState("Flash")) << "the shop's coin counter flashes";
    EXPECT_EQ(Money(), 1999);
    EXPECT_FALSE(Info()->Entry(ShopType::CHARACTER, 1)->isUnlock());
    EXPECT_EQ(Prefs::GetInt("currentChar", 0), 0);

    // Exactly the price: bought and chosen, the balance at 0, the old choice no longer active.
    SetMoney(2000);
    Tap("Char_Forest");
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(Money(), 0);
    EXPECT_TRUE(Prefs::GetInt("Char_Forest_Unlock", 0) == 1);
    EXPECT_TRUE(Prefs::GetInt("Char_Forest_Active", 0) == 1);
    EXPECT_EQ(Prefs::GetInt("Char_Classic_Active", 1), 0);
    EXPECT_EQ(Prefs::GetInt("currentChar", -1), 1);

    // A locked entry with no coins left is refused again; an unlocked one is chosen for free.
    Tap("Char_Night");
    EXPECT_EQ(refusals, 2);
    EXPECT_FALSE(Info()->Entry(ShopType::CHARACTER, 2)->isUnlock());
    Tap("Char_Classic");
    EXPECT_EQ(Prefs::GetInt("currentChar", -1), 0);
    EXPECT_EQ(Money(), 0);
    Tap("Char_Forest");
    Tap("Char_Forest");  // the chosen entry tapped again stays the only active one
    for (int i = 0; i < Info()->Count(ShopType::CHARACTER); ++i)
        EXPECT_EQ(Info()->Entry(ShopType::CHARACTER, i)->isActive(), i == 1) << i;

    Relaunch();
    BootGame();
    ASSERT_TRUE(WaitFor(Kind::BEGIN));
    EXPECT_EQ(Info()->currentChar(), 1);
    EXPECT_TRUE(Info()->Entry(ShopType::CHARACTER, 1)->isUnlock());
    EXPECT_EQ(Money(), 0);
}

TEST_F(ShopTest, TheRewardedVideoPaysSixHundredWithAShowerOnlyWhenOneIsReady) {
    struct Case {
        bool fills;
    };
    for (Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.fills ? "a video loads" : "no video");
        Relaunch();
        SetAdFill(c.fills);
        ShopView* shop = OpenShop();
        ASSERT_NE(shop, nullptr);
        auto* reward = shop->btnRewared.get();
        ASSERT_NE(reward, nullptr);
        RunUntil([&] { return reward->interactable; }, 10);
        EXPECT_EQ(reward->interactable, c.fills);
        EXPECT_EQ(Quorbel::AdMediation::Instance()->IsRewardedVideoReady(), c.fills);
        const int before = Money();
        Tap("Reward");
        if (!c.fills) {
            RunUntil([] { return false; }, 3);
            EXPECT_EQ(Money(), before) << "a disabled button shows nothing and pays nothing";
            continue;
        }
        EXPECT_FALSE(reward->interactable) << "disabled while the video plays";
        ASSERT_TRUE(RunUntil([&] { return shop->IsCoinShower(); }, 5))
            << "the watched video starts the shower";
        EXPECT_EQ(static_cast<int>(FindObjectsOfType<MoneyAnimation>().size()), ShopView::SHOWER_COINS);
        EXPECT_EQ(Money(), before) << "the coins land before they count";
        ASSERT_TRUE(RunUntil([&] { return !shop->IsCoinShower(); }, 3));
        EXPECT_EQ(Money(), before + ShopView::REWARD_COINS);
    }
}

TEST_F(ShopTest, AVideoEndingAfterTheShopClosedStillPaysAndTheBannerComesBack) {
    auto lastBannerCall = [] {
        const auto& calls = Sdk::AdMediationSdk::Instance().calls;
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->rfind("ShowBanner(", 0) == 0 || it->rfind("HideBanner(", 0) == 0) return it->substr(0, 4);
        return std::string();
    };
    BootGame();
    ASSERT_TRUE(WaitFor(Kind::BEGIN));
    auto* ads = Quorbel::AdMediation::Instance();
    ASSERT_TRUE(RunUntil([&] { return ads->IsBannerLoaded() && ads->IsRewardedVideoReady(); }, 20));
    EXPECT_EQ(lastBannerCall(), "Show");
    ShopView* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(lastBannerCall(), "Hide") << "the shop hides the banner";
    ASSERT_TRUE(shop->btnRewared->interactable);
    Tap("Reward");
    shop->OnClose();  // gone before the video ends (the ad covers the close button)
    ASSERT_TRUE(RunUntil([&] { return !UI()->GetActiveView<ShopView>(UILayer::FOREGROUND); }, 3));
    ASSERT_TRUE(RunUntil([&] { return Money() == ShopView::REWARD_COINS; }, 5));
    EXPECT_EQ(lastBannerCall(), "Show") << "and shows it again once it has closed";
    EXPECT_TRUE(FindObjectsOfType<MoneyAnimation>().empty()) << "no shower without the screen";
}

TEST_F(ShopTest, ALevelBegunAfterAChoiceWearsThePinHeadTheCharacterColourAndTheBlockColours) {
    ShopView* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    SetMoney(6000);
    Tap("TabPins");
    Tap("Pin_Rose");
    Tap("TabBlocks");
    Tap("Block_Candy");
    Tap("TabCharacters");
    Tap("Char_Ocean");
    EXPECT_EQ(Money(), 0);
    Tap("Close");
    ASSERT_TRUE(
        RunUntil([&] { return UI()->IsReady() && !UI()->GetActiveView<ShopView>(UILayer::FOREGROUND); }, 3));

    const auto* block = Info()->GetCurrentBlockData();
    ASSERT_EQ(block->name, "Block_Candy");
    // The shared block material takes the colours at once.
    ASSERT_FALSE(Info()->blockMaterial.empty());
    EXPECT_EQ(Info()->blockMaterial[0]->GetColor("_Color"), block->mainColor);
    EXPECT_EQ(Info()->blockMaterial[0]->GetColor("_HColor"), block->highlightColor);

    Tap("Restart");
    ASSERT_TRUE(WaitFor(Kind::BEGIN, 10));
    Step(2);
    auto pins = FindObjectsOfType<PullThePinGame::PinShape>();
    ASSERT_FALSE(pins.empty());
    for (auto* p : pins) {
        ASSERT_NE(p->CurrentPin(), nullptr);
        EXPECT_EQ(p->CurrentPin()->name(), "Rose");
    }
    int skinned = 0;
    for (auto* s : FindObjectsOfType<Engine::SpriteRenderer>()) {
        if (s->sharedMaterial() != Info()->blockMaterial[0]) continue;
        ++skinned;
        EXPECT_EQ(s->tint(), s->materialColor == "_HColor" ? block->highlightColor : block->mainColor);
    }
    EXPECT_GT(skinned, 0);
    const auto* look = Info()->GetCharacterData();
    ASSERT_EQ(look->name, "Char_Ocean");
    int dressed = 0;
    for (auto* m : FindObjectsOfType<PullThePinGame::CharacterModel>()) {
        if (m->type == PullThePinGame::CharType::NONE) continue;
        const Color want = m->type == PullThePinGame::CharType::BOY ? look->boyMaterial : look->girlMaterial;
        for (auto& r : m->bodyRenderers) EXPECT_EQ(r->color, want);
        ++dressed;
    }
    EXPECT_GE(dressed, 2) << "the hero and the girl";
}

TEST_F(ShopTest, TheHintHandPointsAtTheRewardedButtonWhenCoinsAreShortAndGoesOnceItsPointIsMade) {
    BootGame();
    ASSERT_TRUE(WaitFor(Kind::BEGIN));
    auto* ads = Quorbel::AdMediation::Instance();
    ASSERT_TRUE(RunUntil([&] { return ads->IsRewardedVideoReady(); }, 20));
    ShopView* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    Animator* hand = shop->_handAnimator.get();
    ASSERT_NE(hand, nullptr);
    GameObject& picture = hand->transform().Find("Hand")->gameObject();
    auto shown = [&] { return picture.activeInHierarchy(); };
    Step(2);
    EXPECT_FALSE(shown()) << "no hint on opening";

    // Short of coins: the refusal brings the hand, which keeps tapping until its point is made.
    SetMoney(100);
    Tap("Char_Forest");
    ASSERT_TRUE(RunUntil([&] { return hand->IsInState(ShopView::HAND_TAP); }, 1));
    EXPECT_TRUE(shown());
    EXPECT_TRUE(shop->IsHandShown());
    Canvas* canvas = picture.GetComponentInParent<Canvas>();
    Vec2 handAt, buttonAt;
    ASSERT_TRUE(canvas->ScreenCenterOf(picture, handAt));
    ASSERT_TRUE(canvas->ScreenCenterOf(shop->btnRewared->gameObject(), buttonAt));
    EXPECT_LT(std::abs(handAt.y - buttonAt.y), 80.0f) << "over the rewarded button";
    EXPECT_LT(std::abs(handAt.x - buttonAt.x), 175.0f);
    Step(120);
    EXPECT_TRUE(shown()) << "still pointing 2 s later";

    // Tapping the button it points at sends it away; the next refusal brings it back.
    Tap("Reward");
    ASSERT_TRUE(RunUntil([&] { return !shown(); }, 1));
    EXPECT_FALSE(shop->IsHandShown());
    ASSERT_TRUE(RunUntil([&] { return !shop->IsCoinShower() && shop->btnRewared->interactable; }, 10));
    EXPECT_EQ(Money(), 700);
    Tap("Char_Forest");
    ASSERT_TRUE(RunUntil(shown, 1));

    // A purchase that goes through makes the hint moot.
    SetMoney(2000);
    Tap("Char_Night");
    ASSERT_TRUE(RunUntil([&] { return !shown(); }, 1));
    EXPECT_TRUE(Info()->Entry(ShopType::CHARACTER, 2)->isUnlock());

    // With no video to offer, a refusal shows no hand: there is nothing to tap.
    SetMoney(0);
    ASSERT_TRUE(shop->btnRewared->interactable);
    shop->btnRewared->interactable = false;
    Tap("Char_Ocean");
    Step(30);
    EXPECT_FALSE(shown());
    shop->btnRewared->interactable = true;

    // A hand shown when the shop closes is gone when it opens again.
    Tap("Char_Ocean");
    ASSERT_TRUE(RunUntil(shown, 1));
    Tap("Close");
    ASSERT_TRUE(
        RunUntil([&] { return UI()->IsReady() && !UI()->GetActiveView<ShopView>(UILayer::FOREGROUND); }, 3));
    View()->OnViewShop();  // the level's shop button has hidden itself after the first touch
    ASSERT_TRUE(RunUntil([&] { return (shop = UI()->GetActiveView<ShopView>(UILayer::FOREGROUND)); }, 3));
    Step(2);
    EXPECT_FALSE(shop->_handAnimator->transform().Find("Hand")->gameObject().activeInHierarchy());
}
