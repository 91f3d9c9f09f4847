// The simulated ad-mediation SDK: load delays, fill rate, overlay countdown, and notifications once each.

#include <gtest/gtest.h>

#include "platform/sdk/ad_mediation_sdk.h"
#include "platform/sdk/service_sdks.h"

using Engine::Sdk::AdMediationSdk;
using Engine::Sdk::TestUnitConfig;

namespace {
struct Counts {
    int loaded = 0, failed = 0, shown = 0, dismissed = 0, closed = 0, reward = 0, impressions = 0,
        expired = 0;
    std::string lastFailure;
};

// The counters are static so that the lambdas can use them without a capture and stay valid when
// the SDK, a shared instance, calls them after this function returns. Another call sets them back
// to zero.
Counts& Wire(AdMediationSdk& sdk) {
    static Counts c;
    c = Counts{};
    sdk.onInterstitialLoaded = [](const std::string&) { ++c.loaded; };
    sdk.onRewardedVideoLoaded = [](const std::string&) { ++c.loaded; };
    sdk.onInterstitialFailed = [](const std::string&, const std::string& e) {
        ++c.failed, c.lastFailure = e;
    };
    sdk.onRewardedVideoFailed = [](const std::string&, const std::string& e) {
        ++c.failed, c.lastFailure = e;
    };
    sdk.onInterstitialShown = [](const std::string&) { ++c.shown; };
    sdk.onInterstitialDismissed = [](const std::string&) { ++c.dismissed; };
    sdk.onInterstitialExpired = [](const std::string&) { ++c.expired; };
    sdk.onRewardedVideoClosed = [](const std::string&) { ++c.closed; };
    sdk.onRewardedVideoReceivedReward = [](const std::string&, const std::string&, float) { ++c.reward; };
    sdk.onImpressionTracked = [](const std::string&, const Engine::Sdk::ImpressionData& d) {
        ++c.impressions;
        EXPECT_FALSE(d.empty());
    };
    return c;
}

// Steps in 0.1 s frames, so 0.5 s is five updates. Summing 0.1f rounds, which can add a step on
// longer spans; the tests therefore keep clear of exact delays.
void Advance(AdMediationSdk& sdk, float seconds) {
    for (float t = 0; t < seconds; t += 0.1f) sdk.Update(0.1f);
}
}  // namespace

TEST(AdMediationSdk, UnitLoadsAfterItsDelayAndAnUnfilledUnitFailsWithItsText) {
    auto& sdk = AdMediationSdk::Instance();
    sdk.Reset();
    auto& c = Wire(sdk);
    sdk.SetUnitConfig("int-1", TestUnitConfig{.loadDelay = 2.0f});
    sdk.SetUnitConfig("int-empty",
                      TestUnitConfig{.loadDelay = 0.5f, .fillRate = 0.0f, .failureText = "No fill here"});
    sdk.RequestInterstitial("int-1", "");
    // At 1.5 s the 2 s delay still runs; the next second takes it to 2.5 s.
    Advance(sdk, 1.5f);
    EXPECT_EQ(c.loaded, 0);
    EXPECT_FALSE(sdk.IsInterstitialReady("int-1"));
    Advance(sdk, 1.0f);
    EXPECT_EQ(c.loaded, 1);
    EXPECT_TRUE(sdk.IsInterstitialReady("int-1"));
    // Requested only now, with a fill rate of 0, so the one failure comes from this unit and the
    // loaded count must stay at 1.
    sdk.RequestInterstitial("int-empty", "");
    Advance(sdk, 3.0f);
    EXPECT_EQ(c.failed, 1);
    EXPECT_EQ(c.lastFailure, "No fill here");
    EXPECT_EQ(c.loaded, 1) << "a loaded ad reports its load once";
}

TEST(AdMediationSdk, InterstitialOverlayClosesOnlyAfterItsCountdownAndReportsEachEventOnce) {
    auto& sdk = AdMediationSdk::Instance();
    sdk.Reset();
    auto& c = Wire(sdk);
    sdk.SetDefaultUnitConfig(TestUnitConfig{.loadDelay = 0.1f, .showSeconds = 3.0f});
    sdk.RequestInterstitial("int", "");
    Advance(sdk, 0.5f);
    sdk.ShowInterstitial("int");
    ASSERT_TRUE(sdk.overlay().has_value());
    // The 3 s countdown has just begun, so closing is refused; after 3.5 s it succeeds once, and
    // the second press finds no overlay left.
    EXPECT_FALSE(sdk.PressClose());
    Advance(sdk, 3.5f);
    EXPECT_TRUE(sdk.PressClose());
    EXPECT_FALSE(sdk.PressClose());
    // Gives a repeated event time to show up before the counts are checked.
    Advance(sdk, 1.0f);
    EXPECT_EQ(c.shown, 1);
    EXPECT_EQ(c.impressions, 1);
    EXPECT_EQ(c.dismissed, 1);
    EXPECT_FALSE(sdk.IsInterstitialReady("int")) << "a shown ad is used up";
}

TEST(AdMediationSdk, RewardedVideoRewardsOnceWhenWatchedAndNotWhenUnloaded) {
    auto& sdk = AdMediationSdk::Instance();
    sdk.Reset();
    auto& c = Wire(sdk);
    int failedToPlay = 0;
    sdk.onRewardedVideoFailedToPlay = [&](const std::string&, const std::string&) { ++failedToPlay; };
    // This test does not press close, so the closed count of 1 depends on autoClose.
    sdk.autoClose = true;
    sdk.SetDefaultUnitConfig(TestUnitConfig{.loadDelay = 0.1f, .showSeconds = 2.0f});
    // Nothing was requested yet: the show must report a failure to play, and the reward count of 1
    // below shows that it earned nothing.
    sdk.ShowRewardedVideo("rv");
    EXPECT_EQ(failedToPlay, 1);
    sdk.RequestRewardedVideo("rv");
    Advance(sdk, 0.5f);
    sdk.ShowRewardedVideo("rv");
    Advance(sdk, 5.0f);
    EXPECT_EQ(c.reward, 1);
    EXPECT_EQ(c.closed, 1);
    EXPECT_FALSE(sdk.overlay().has_value());
}

TEST(AdMediationSdk, LoadedAdExpiresOnce) {
    auto& sdk = AdMediationSdk::Instance();
    sdk.Reset();
    auto& c = Wire(sdk);
    sdk.SetDefaultUnitConfig(TestUnitConfig{.loadDelay = 0.1f, .expireAfter = 1.0f});
    sdk.RequestInterstitial("int", "");
    // The ad loads at about 0.1 s and expires about 1 s later, leaving nearly four seconds in
    // which a second expiry would be counted.
    Advance(sdk, 5.0f);
    EXPECT_EQ(c.expired, 1);
    EXPECT_FALSE(sdk.IsInterstitialReady("int"));
}

TEST(ServiceSdks, PushTokenArrivesAfterTheDependencyCheckAndSocialStartsOnce) {
    auto& push = Engine::Sdk::PushMessagingSdk::Instance();
    push.Reset();
    push.tokenDelay = 1.0f;
    int status = -1;
    std::string token;
    push.onTokenReceived = [&](const std::string& t) { token = t; };
    push.CheckAndFixDependencies([&](int s) { status = s; });
    // One 0.1 s step is enough for the dependency check to answer but not for the 1 s token delay;
    // twelve more bring the total to 1.3 s.
    push.Update(0.1f);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(token, "");
    for (int i = 0; i < 12; ++i) push.Update(0.1f);
    EXPECT_EQ(token, "push-token-local");

    auto& social = Engine::Sdk::SocialSdk::Instance();
    social.Reset();
    int ready = 0;
    social.Init([&] { ++ready; });
    // The second Init comes while the first is still pending; both callbacks must run, which is
    // why ready ends at 2.
    social.Init([&] { ++ready; });
    EXPECT_FALSE(social.IsInitialized());
    for (int i = 0; i < 5; ++i) social.Update(0.1f);
    EXPECT_TRUE(social.IsInitialized());
    EXPECT_EQ(ready, 2);
}
