// The game as a player meets it, headless and offline: the start-up sequence, a level played by its recorded
// solution inside the game view, the result view paying coins, the next level, and a second launch on the
// same data folder that resumes where the first one stopped.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "ads/ad_mediation.h"
#include "backend/game_config.h"

#include "app/boot.h"
#include "base/event_channels.h"
#include "base/offline_data.h"
#include "e2e/game_fixture.h"
#include "economy/money_animation.h"
#include "flow/game_application.h"
#include "games/pullthepin/coin_item_3d.h"
#include "platform/engine/engine.h"
#include "platform/storage/prefs.h"
#include "platform/ui/button.h"
#include "ui/gift_view.h"
#include "ui/result_view.h"
#include "ui/splash_screen.h"
#include "ui/ui_manager.h"

using namespace Engine;
using Kind = GameView::LevelNotice::Kind;

TEST_F(GameTest, BootSplashLevelResultNextLevelAndASecondLaunchResumes) {
    BootGame();
    // The splash comes first, on the overlay, and stays at least 3 s; the level begins only after it.
    Step(2);
    ASSERT_NE(FindObjectOfType<SplashScreen>(), nullptr);
    const double start = Time::unscaledTimeAsDouble();
    ASSERT_TRUE(RunUntil([&] { return UI()->GetActiveView<SplashScreen>(UILayer::OVERLAY) != nullptr; }, 2))
        << "the splash is on the overlay once it has faded in";
    ASSERT_TRUE(RunUntil([&] { return View() != nullptr; }, 10));
    EXPECT_GE(Time::unscaledTimeAsDouble() - start, 3.0 - 0.05);
    EXPECT_TRUE(notices.empty()) << "no level runs under the splash";
    ASSERT_TRUE(WaitFor(Kind::BEGIN));
    EXPECT_TRUE(Boot()->IsBootLoaded());
    EXPECT_TRUE(UI()->IsLayerEmpty(UILayer::OVERLAY));
    EXPECT_EQ(notices.back().name, "PullThePin_1");
    EXPECT_EQ(notices.back().number, 1);
    EXPECT_EQ(Quorbel::OfflineData::GetString("BUILD_NUMBER"), "1");

    PlayScript("PullThePin_1.solution.json");
    ASSERT_TRUE(WaitFor(Kind::WIN));
    EXPECT_EQ(SavedWins(), 0u) << "the win is recorded once the icon has played";
    ResultView* result = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (result = UI()->GetActiveView<ResultView>(UILayer::FOREGROUND)); }, 5));
    EXPECT_EQ(SavedWins(), 1u);
    EXPECT_EQ(View()->GetState(), GameView::State::RESULT);
    // Next is enabled once the next level has loaded behind the view.
    ASSERT_TRUE(RunUntil([&] { return result->nextButton && result->nextButton->interactable; }, 5));
    Tap("Next");
    EXPECT_EQ(FindObjectsOfType<MoneyAnimation>().size(), 5u) << "a normal payout flies five coins";
    ASSERT_TRUE(WaitFor(Kind::BEGIN, 20));
    EXPECT_EQ(notices.back().name, "PullThePin_2");
    EXPECT_EQ(notices.back().number, 2);
    EXPECT_EQ(Money(), 100);
    EXPECT_EQ(UI()->GetActiveView<ResultView>(UILayer::FOREGROUND), nullptr);
    EXPECT_EQ(SceneManager::GetSceneByName("PullThePin_1"), nullptr) << "the old level is unloaded";
    EXPECT_EQ(SceneManager::sceneCount(), 2);

    // A second launch on the same data: level 2 with the coins kept; the save keeps its entry.
    Prefs::Save();
    Relaunch();
    BootGame();
    ASSERT_TRUE(WaitFor(Kind::BEGIN));
    EXPECT_EQ(notices.back().name, "PullThePin_2");
    EXPECT_EQ(notices.back().number, 2);
    EXPECT_EQ(Money(), 100);
    EXPECT_EQ(SavedWins(), 1u);
}

TEST_F(GameTest, ALossShowsTheIconAndReplaysTheSameLevel) {
    BootGame();
    ASSERT_TRUE(WaitFor(Kind::BEGIN));
    PlayScript("PullThePin_1.fail.json");
    ASSERT_TRUE(WaitFor(Kind::LOSE));
    EXPECT_EQ(View()->GetState(), GameView::State::SHOW_ICON);
    ASSERT_TRUE(WaitFor(Kind::BEGIN, 10));
    EXPECT_EQ(notices.back().name, "PullThePin_1");
    EXPECT_EQ(View()->GetState(), GameView::State::RUN);
    EXPECT_EQ(SavedWins(), 0u);
    EXPECT_EQ(Money(), 0);
    EXPECT_EQ(UI()->LayerSize(UILayer::FOREGROUND), 1u) << "no result view after a loss";
}

// Restart asks for an interstitial and reloads the level whether or not one was shown; skip appears only
// with a rewarded video ready, and a video watched to the end wins the level.
TEST_F(GameTest, RestartAndSkipWithAndWithoutAds) {
    struct Case {
        bool fills;
    };
    for (Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.fills ? "ads load" : "no ads");
        Relaunch();
        SetAdFill(c.fills);
        BootGame();
        ASSERT_TRUE(WaitFor(Kind::BEGIN));
        const std::string level = notices.back().name;
        auto& sdk = Sdk::AdMediationSdk::Instance();
        // Long enough for the ad layer to have loaded what it can (the first interstitial loads 30 s in).
        auto* ads = Quorbel::AdMediation::Instance();
        RunUntil([&] { return ads->IsInterstitialReady() && View()->IsSkipShown(); }, 45);
        EXPECT_EQ(ads->IsInterstitialReady(), c.fills);
        EXPECT_EQ(View()->IsSkipShown(), c.fills);

        Tap("Restart");
        ASSERT_TRUE(WaitFor(Kind::BEGIN, 10)) << "restart reloads the level";
        EXPECT_EQ(notices.back().name, level);
        const size_t shown = std::count_if(sdk.calls.begin(), sdk.calls.end(), [](const std::string& s) {
            return s.rfind("ShowInterstitial", 0) == 0;
        });
        EXPECT_EQ(shown, c.fills ? 1u : 0u);

        RunUntil([&] { return View()->IsSkipShown(); }, 10);
        View()->NextLevel();
        if (c.fills) {
            ASSERT_TRUE(WaitFor(Kind::WIN, 10)) << "the watched video wins the level";
            ASSERT_TRUE(RunUntil([&] { return UI()->GetActiveView<ResultView>(UILayer::FOREGROUND); }, 5));
        } else {
            EXPECT_FALSE(WaitFor(Kind::WIN, 5));
            EXPECT_EQ(View()->GetState(), GameView::State::RUN);
        }
    }
}

// Tripled by a watched video: 25 coins fly, 300 are paid and no interstitial follows; a video that fails
// falls back to the normal payout, which then asks for an interstitial.
TEST_F(GameTest, TriplingTheCoinsPaysThreeHundredWithoutAnInterstitial) {
    struct Case {
        bool fills;
        int coins;
        size_t icons;
    };
    for (Case c : {Case{true, 300, 25}, Case{false, 100, 5}}) {
        SCOPED_TRACE(c.fills ? "video watched" : "no video");
        Relaunch();
        std::filesystem::remove_all(dataDir);  // a fresh install each time
        Prefs::DeleteAll();
        SetAdFill(true);
        BootGame();
        ASSERT_TRUE(WaitFor(Kind::BEGIN));
        auto* ads = Quorbel::AdMediation::Instance();
        // Both kinds of ad are ready before the win (the first interstitial loads 30 s in).
        ASSERT_TRUE(RunUntil([&] { return ads->IsRewardedVideoReady() && ads->IsInterstitialReady(); }, 45));
        PlayScript("PullThePin_1.solution.json");
        ASSERT_TRUE(WaitFor(Kind::WIN));
        ResultView* result = nullptr;
        ASSERT_TRUE(
            RunUntil([&] { return (result = UI()->GetActiveView<ResultView>(UILayer::FOREGROUND)); }, 5));
        // The offer comes up once the gift bar has moved.
        ASSERT_TRUE(RunUntil(
            [&] { return result->objRvDoubleOffer->activeSelf() && result->btnRewared->IsInteractable(); },
            5));
        auto& sdk = Sdk::AdMediationSdk::Instance();
        if (!c.fills) {
            // The ad layer reports that the video did not play to its end.
            result->OnEndRewardedVideo(false);
        } else {
            Tap("Triple");
        }
        ASSERT_TRUE(RunUntil([] { return !FindObjectsOfType<MoneyAnimation>().empty(); }, 10));
        EXPECT_EQ(FindObjectsOfType<MoneyAnimation>().size(), c.icons);
        const size_t before = std::count_if(sdk.calls.begin(), sdk.calls.end(), [](const std::string& s) {
            return s.rfind("ShowInterstitial", 0) == 0;
        });
        ASSERT_TRUE(RunUntil([&] { return Money() == c.coins; }, 10));
        ASSERT_TRUE(WaitFor(Kind::BEGIN, 20));
        const size_t after = std::count_if(sdk.calls.begin(), sdk.calls.end(), [](const std::string& s) {
            return s.rfind("ShowInterstitial", 0) == 0;
        });
        EXPECT_EQ(Money(), c.coins);
        EXPECT_EQ(after - before, c.fills ? 0u : 1u) << "an interstitial follows a normal payout only";
    }
}

TEST_F(GameTest, TheSeventhWinOpensTheGiftAndAWatchedVideoPaysIt) {
    Prefs::SetInt("CURRENTPERCENT", 90);  // six wins so far
    BootGame();
    ASSERT_TRUE(WaitFor(Kind::BEGIN));
    RunUntil([] { return false; }, 8);  // the rewarded video loads
    PlayScript("PullThePin_1.solution.json");
    ASSERT_TRUE(WaitFor(Kind::WIN));
    GiftView* gift = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (gift = UI()->GetActiveView<GiftView>(UILayer::FOREGROUND)); }, 6));
    EXPECT_EQ(Prefs::GetInt("CURRENTPERCENT"), 0) << "the bar starts again";
    EXPECT_EQ(gift->GiftMoney(), 1100);
    ASSERT_TRUE(RunUntil([&] { return UI()->IsReady(); }, 2));
    Tap("Open");
    ASSERT_TRUE(RunUntil([&] { return !UI()->GetActiveView<GiftView>(UILayer::FOREGROUND); }, 10));
    EXPECT_EQ(Money(), 1100);
    // Then the level's own coins.
    ResultView* result = UI()->GetActiveView<ResultView>(UILayer::FOREGROUND);
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(RunUntil([&] { return result->nextButton->interactable && UI()->IsReady(); }, 5));
    Tap("Next");
    ASSERT_TRUE(WaitFor(Kind::BEGIN, 20));
    EXPECT_EQ(Money(), 1200);
}

TEST_F(GameTest, LevelNamesTheBuildLacksPlayTheFallbackWithOneErrorLine) {
    BootGame();
    ASSERT_TRUE(WaitFor(Kind::BEGIN));
    Log::Capture cap;
    auto* app = GameApplication::Instance();
    app->GenerateLevelList({"PullThePin_404", "PullThePin_3"});
    app->BeginLevel();
    View()->LoadLevel(app->GetLevelName());
    ASSERT_TRUE(WaitFor(Kind::BEGIN, 10));
    EXPECT_EQ(notices.back().name, "PullThePin_1");
    EXPECT_EQ(cap.Count("PullThePin_404", LogLevel::ERROR), 1);

    // A configuration without levels plays the shipped list.
    Quorbel::GameConfig empty;
    empty.cfgId = "empty";
    Boot()->OnGameConfigResponse(empty);
    ASSERT_TRUE(app->LevelList().has_value());
    std::ifstream shipped(Application::assetsPath() + "/StreamingAssets/Config/data.json");
    auto json = nlohmann::json::parse(shipped, nullptr, false);
    ASSERT_TRUE(json.is_object());
    EXPECT_EQ(*app->LevelList(), json["levelsData"].get<std::vector<std::string>>());
}

// A coin picked up inside a level reaches the game view through the shared channel and raises the balance
// half a second later; a second pick-up while the first one shows is ignored.
TEST_F(GameTest, CoinsPickedUpInALevelReachTheBalance) {
    BootGame();
    ASSERT_TRUE(WaitFor(Kind::BEGIN));
    auto* channel = Assets::Load<IntEvent>("InGameCoinEvent");
    ASSERT_NE(channel, nullptr);
    channel->Raise(5);
    EXPECT_TRUE(View()->IsCoinAnimation());
    RunUntil([] { return false; }, 1.0f);
    channel->Raise(5);
    EXPECT_EQ(Money(), 5);
    RunUntil([&] { return !View()->IsCoinAnimation(); }, 3);
    EXPECT_EQ(Money(), 5);

    // A level's coin announces itself on that same channel unless the level names another.
    GameObject* coin = Instantiate(Resources::LoadTemplate("PullThePin/Coin"));
    ASSERT_NE(coin, nullptr);
    ASSERT_NE(coin->GetComponentInChildren<CoinItem3D>(), nullptr);
    EXPECT_EQ(coin->GetComponentInChildren<CoinItem3D>()->InGameCoinEvent, channel);
}
