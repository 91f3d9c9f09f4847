// The ad layer on the simulated mediation SDK, run by a headless engine: retry delay sequences, pacing,
// watchers, callbacks, tracked events and impression records.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <cmath>

#include "ads/ad_mediation.h"
#include "backend/kit_fixture.h"
#include "backend/tracking_manager.h"
#include "base/event_channels.h"
#include "platform/sdk/ad_mediation_sdk.h"

using Engine::Sdk::AdMediationSdk;
using Engine::Sdk::TestUnitConfig;
using Quorbel::AdMediation;
using Quorbel::AdsFrequencyDef;
using FORMAT = Quorbel::AdMediation::FORMAT;

class AdMediationTest : public KitTest {
protected:
    // autoClose stays off so that an ad remains up until a test calls PressClose. The SDK is a
    // shared instance that outlives the fixture, so it is reset both before and after a test.
    void SetUp() override {
        KitTest::SetUp();
        sdk().Reset();
        sdk().autoClose = false;
    }
    void TearDown() override {
        sdk().Reset();
        KitTest::TearDown();
    }
    static AdMediationSdk& sdk() { return AdMediationSdk::Instance(); }

    // An ad layer with the given units (empty lists leave a format alone) and pacing.
    AdMediation* MakeAds(std::vector<std::string> banner, std::vector<std::string> inter,
                         std::vector<std::string> rv, AdsFrequencyDef pacing) {
        // Fills the Android lists, matching the platform these tests run as: the revenue record in
        // the last test carries "android".
        auto* ads = Engine::GameObject::Create("AdMediation")->AddComponent<AdMediation>();
        ads->androidBannerAdUnit = std::move(banner);
        ads->androidInterstitialAdUnit = std::move(inter);
        ads->androidRVAdUnit = std::move(rv);
        return StartAds(ads, pacing);
    }
    static AdMediation* StartAds(AdMediation* ads, AdsFrequencyDef pacing) {
        // The ad layer's clock is tied to engine time, so its delays follow the stepped frames and
        // a test covers minutes of pacing without waiting for them. Clock and pacing are set
        // before Initialize, so the first request already obeys them.
        ads->clock = [] { return Engine::Time::unscaledTimeAsDouble(); };
        ads->SetAdsFrequency(std::make_shared<AdsFrequencyDef>(pacing));
        ads->Initialize();
        return ads;
    }
    // The one delay applies to the first load of the three formats. Pacing(10, 300, 3, 1) means a
    // first load after 1 s, short retries of 10 s, a long wait of 300 s, and 3 as the retry count.
    static AdsFrequencyDef Pacing(int retry, int waiting, int num, int delay = 0, int interstitial = 90) {
        AdsFrequencyDef d;
        d.DelayLoadBanner = d.DelayLoadInt = d.DelayLoadRV = delay;
        d.RetryTime = retry;
        d.WaitingTime = waiting;
        d.NumOfRetry = num;
        d.Interstitial = interstitial;
        return d;
    }
    // Game times at which the SDK was asked for `call` (a prefix such as "RequestBanner("), over `seconds`.
    std::vector<double> RequestTimes(const std::string& call, float seconds) {
        std::vector<double> times;
        size_t seen = sdk().calls.size();  // only requests made from now on
        int frames = static_cast<int>(seconds * 60);
        for (int i = 0; i < frames; ++i) {
            // The log is read before the step, so a request is stamped with the time of the frame
            // that made it. Requests made during the last step fall outside the result.
            for (; seen < sdk().calls.size(); ++seen) {
                // rfind from position 0 matches at the start alone, which makes it a prefix test.
                if (sdk().calls[seen].rfind(call, 0) == 0) times.push_back(Engine::Time::timeAsDouble());
            }
            Step();
        }
        return times;
    }
    static std::vector<int> Gaps(const std::vector<double>& t) {
        std::vector<int> out;
        // Rounds to whole seconds so that the frame a timer lands on does not matter: times 1.0,
        // 11.02 and 21.03 give 10 and 10. With fewer than two times the result is empty.
        for (size_t i = 1; i < t.size(); ++i) out.push_back(static_cast<int>(std::lround(t[i] - t[i - 1])));
        return out;
    }
    std::vector<Quorbel::SDK::TrackingEvent> Tracked(const std::string& name) {
        std::vector<Quorbel::SDK::TrackingEvent> out;
        for (const auto& e : Quorbel::SDK::TrackingManager::Instance()->QueuedEvents()) {
            if (e.eventName == name) out.push_back(e);
        }
        return out;
    }
};

// With a fill rate of 0 and no load delay, a request fails at once, so the gaps between requests
// are the ad layer's own waits. With NumOfRetry 3 a banner goes to the 300 s wait on its third
// failure, while the other two formats make three short retries first. A banner asks at 1, 11, 21,
// 321, 331, 341 and 641 s, which is why the run lasts 680 s.
TEST_F(AdMediationTest, FailedLoadsRetryShortThenWaitLong) {
    TestUnitConfig never;
    never.fillRate = 0;
    never.loadDelay = 0;
    sdk().SetDefaultUnitConfig(never);
    struct Case {
        const char* name;
        FORMAT format;
        const char* call;
        std::vector<int> gaps;
    } cases[] = {
        {"banner", FORMAT::BANNER, "RequestBanner(", {10, 10, 300, 10, 10, 300}},
        {"interstitial", FORMAT::INTERSTITIAL, "RequestInterstitial(", {10, 10, 10, 300, 10, 10}},
        {"rewarded video", FORMAT::REWARDED_VIDEO, "RequestRewardedVideo(", {10, 10, 10, 300, 10, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        sdk().Reset();
        sdk().SetDefaultUnitConfig(never);
        std::vector<std::string> unit = {"unit-a", "unit-b"};
        MakeAds(c.format == FORMAT::BANNER ? unit : std::vector<std::string>{},
                c.format == FORMAT::INTERSTITIAL ? unit : std::vector<std::string>{},
                c.format == FORMAT::REWARDED_VIDEO ? unit : std::vector<std::string>{},
                Pacing(10, 300, 3, 1));
        auto times = RequestTimes(c.call, 680);
        auto gaps = Gaps(times);
        // The run can yield more gaps than are listed, so the surplus is cut. Taking the smaller
        // size means a short result is not padded with zeros and still fails the comparison.
        gaps.resize(std::min(gaps.size(), c.gaps.size()));
        EXPECT_EQ(gaps, c.gaps);
        // Only the first unit of the list is ever requested.
        for (const auto& call : sdk().calls) {
            if (call.rfind(c.call, 0) == 0) {
                EXPECT_NE(call.find("unit-a"), std::string::npos) << call;
            }
        }
    }
}

// Zeros for the three retry values are replaced in the caller's own object, so the addresses are
// compared as well as the values. Interstitial keeps its 0, a valid setting meaning no spacing
// after a close. A null definition leaves the former one in force.
TEST_F(AdMediationTest, RemotePacingReplacesZerosAndTheObjectItselfIsKept) {
    auto ads = Engine::GameObject::Create("Ads")->AddComponent<AdMediation>();
    auto def = std::make_shared<AdsFrequencyDef>();
    def->WaitingTime = 0;
    def->RetryTime = 0;
    def->NumOfRetry = 0;
    def->Interstitial = 0;
    ads->SetAdsFrequency(def);
    EXPECT_EQ(&ads->AdsFrequency(), def.get());
    EXPECT_EQ(def->WaitingTime, 300);
    EXPECT_EQ(def->RetryTime, 10);
    EXPECT_EQ(def->NumOfRetry, 3);
    EXPECT_EQ(def->Interstitial, 0);
    ads->SetAdsFrequency(nullptr);
    EXPECT_EQ(&ads->AdsFrequency(), def.get());
}

TEST_F(AdMediationTest, InterstitialSpacingAfterCloseFollowsThePacing) {
    struct Case {
        int interstitial;
        int expectedGap;
    } cases[] = {{90, 90}, {0, 0}};
    for (const auto& c : cases) {
        Restart();
        // Each case tracks from an empty queue: the one the last case left on disk is not this case's.
        std::filesystem::remove(Quorbel::Utils::PersistentPath("tracking.bin"));
        sdk().Reset();
        TestUnitConfig quick;
        // The ad loads in 1 s, so it is ready after 1.2 s, and its 0.5 s countdown is over after
        // 0.6 s.
        quick.loadDelay = 1;
        quick.showSeconds = 0.5f;
        sdk().SetDefaultUnitConfig(quick);
        auto* ads = MakeAds({}, {"int-1"}, {}, Pacing(10, 300, 3, 0, c.interstitial));
        RunSeconds(1.2f);
        ASSERT_TRUE(ads->IsInterstitialReady());
        int closedCalls = 0;
        ASSERT_TRUE(ads->ShowInterstitial([&] { ++closedCalls; }));
        // A second show while one is on screen is refused and its callback never runs.
        int secondCalls = 0;
        EXPECT_FALSE(ads->ShowInterstitial([&] { ++secondCalls; }));
        RunSeconds(0.6f);
        ASSERT_TRUE(sdk().PressClose());
        double closedAt = Engine::Time::timeAsDouble();
        // Watches 92 s for a spacing of 90 and 2 s for 0. RequestTimes skips what the log already
        // holds, so with 0 the request has to come in a frame after the close.
        auto times = RequestTimes("RequestInterstitial(", c.interstitial + 2.0f);
        ASSERT_FALSE(times.empty());
        EXPECT_NEAR(times[0] - closedAt, c.expectedGap, 0.1) << c.interstitial;
        EXPECT_EQ(closedCalls, 1);
        EXPECT_EQ(secondCalls, 0);
        EXPECT_EQ(Tracked("closed_interstitial").size(), 1u);
    }
}

TEST_F(AdMediationTest, NothingReadyCallsBackAtOnce) {
    // Loads are put off by 30 s, so neither format has an ad during this test.
    auto* ads = MakeAds({}, {"int-1"}, {"rv-1"}, Pacing(10, 300, 3, 30));
    int interClosed = 0;
    EXPECT_FALSE(ads->ShowInterstitial([&] { ++interClosed; }));
    EXPECT_EQ(interClosed, 1);
    int rewarded = 0, closed = 0;
    ads->ShowRewardedVideo([&](bool) { ++rewarded; }, [&] { ++closed; });
    EXPECT_EQ(closed, 1);
    // Four seconds outlast the 3 s wait for a late reward, so an outcome reported after that wait
    // would be counted here.
    RunSeconds(4);
    EXPECT_EQ(rewarded, 0);
    // Turned off: even a ready interstitial is not shown.
    ads->TurnOffAds();
    EXPECT_FALSE(ads->IsInterstitialReady());
    EXPECT_FALSE(ads->ShowInterstitial([&] { ++interClosed; }));
    EXPECT_EQ(interClosed, 2);
}

TEST_F(AdMediationTest, RewardWithinThreeSecondsOfTheCloseIsASuccess) {
    struct Case {
        float rewardAfterClose;  // < 0: never
        bool success;
    } cases[] = {{2.0f, true}, {-1.0f, false}};
    for (const auto& c : cases) {
        Restart();
        sdk().Reset();
        TestUnitConfig cfg;
        cfg.loadDelay = 0.5f;
        cfg.showSeconds = 0;  // closable at once, no reward from the countdown
        sdk().SetDefaultUnitConfig(cfg);
        // The ad layer and a listener meet on the shipped loading channel, both wired by scene data.
        Load(R"({"objects": [
            {"name": "AdMediation", "components": [{"type": "Quorbel.AdMediation",
                "fields": {"androidRVAdUnit": ["rv-1"], "LoadingEvent": "LoadingEvent"}}]},
            {"name": "Spinner", "components": [{"type": "BoolEventListener",
                "fields": {"Event": "LoadingEvent"}}]}]})");
        auto* ads = Engine::FindObjectOfType<AdMediation>();
        auto* spinner = Engine::FindObjectOfType<BoolEventListener>();
        ASSERT_NE(ads, nullptr);
        ASSERT_NE(spinner, nullptr);
        ASSERT_NE(ads->LoadingEvent, nullptr);
        ASSERT_EQ(ads->LoadingEvent, spinner->Event);
        StartAds(ads, Pacing(10, 300, 3));
        std::vector<bool> loading;
        spinner->response.AddListener([&](const bool& b) { loading.push_back(b); });
        int loadedNews = 0;
        ads->RegisterRewardedLoadedCallback(this, [&] { ++loadedNews; });
        // Were this accepted, the first load would leave 100 or 101 instead of 1.
        ads->RegisterRewardedLoadedCallback(this, [&] { loadedNews += 100; });  // same key: ignored
        RunSeconds(1);
        ASSERT_TRUE(ads->IsRewardedVideoReady());
        EXPECT_EQ(loadedNews, 1);
        int outcomes = 0, closed = 0;
        // Starts as the opposite of the expected result, so the final check passes only if the
        // callback set it.
        bool success = !c.success;
        ads->ShowRewardedVideo([&](bool s) { ++outcomes, success = s; }, [&] { ++closed; });
        EXPECT_TRUE(ads->IsRewardedVideoShowing());
        Step();
        ASSERT_TRUE(sdk().PressClose());
        Step(2);
        EXPECT_EQ(closed, 1);
        if (c.rewardAfterClose >= 0) {
            RunSeconds(c.rewardAfterClose);
            // Two seconds after the close the outcome is still open, because the reward may yet
            // arrive; calling the SDK's callback by hand delivers it inside the 3 s.
            EXPECT_EQ(outcomes, 0);
            sdk().onRewardedVideoReceivedReward("rv-1", "coins", 1);
        }
        // Without a reward this runs past the 3 s limit and the outcome becomes false. With one it
        // shows that the end of the wait adds no second outcome.
        RunSeconds(3.5f);
        EXPECT_EQ(outcomes, 1);
        EXPECT_EQ(success, c.success);
        EXPECT_EQ(loading, (std::vector<bool>{true, false}));
        // The next video is requested at once and its load announced again.
        RunSeconds(1);
        EXPECT_EQ(loadedNews, 2);
        ads->UnRegisterRewardedLoadedCallback(this);
        ads->UnRegisterRewardedLoadedCallback(&loadedNews);  // absent: nothing happens
    }
}

TEST_F(AdMediationTest, DelayedReloadDueDuringAPauseRunsThreeSecondsAfterTheResume) {
    TestUnitConfig never;
    never.fillRate = 0;
    never.loadDelay = 0;
    sdk().SetDefaultUnitConfig(never);
    MakeAds({"ban-1"}, {}, {}, Pacing(10, 300, 3));
    RunSeconds(5);  // first request failed at once; the retry is due at 10 s
    // The retry falls due at 10 s, but the pause starts at 5 s and the run goes on for 15 s more,
    // so the count of 1 shows that it was held back.
    runtime->SetPaused(true);
    RunSeconds(15);
    size_t before = std::count_if(sdk().calls.begin(), sdk().calls.end(),
                                  [](const std::string& s) { return s.rfind("RequestBanner(", 0) == 0; });
    EXPECT_EQ(before, 1u);
    runtime->SetPaused(false);
    double resumedAt = Engine::Time::timeAsDouble();
    auto times = RequestTimes("RequestBanner(", 4);
    ASSERT_FALSE(times.empty());
    EXPECT_NEAR(times[0] - resumedAt, 3.0, 0.1);
}

TEST_F(AdMediationTest, LoadEventCarriesTheSecondsPartOfTheLoadTime) {
    TestUnitConfig slow;
    // The event carries 75 mod 60 = 15, with the full minute left out; 76 s of running gets past
    // the load.
    slow.loadDelay = 75;
    sdk().SetDefaultUnitConfig(slow);
    auto* ads = MakeAds({"ban-1"}, {}, {}, Pacing(10, 300, 3));
    // Asked for before the banner has loaded, so it must appear by itself once the load ends.
    ads->ShowBanner();
    RunSeconds(76);
    auto loaded = Tracked("loaded_banner");
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].value, "15");
    EXPECT_EQ(loaded[0].level, "0");
    EXPECT_TRUE(sdk().isBannerVisible("ban-1"));
    // The banner's impression is counted and tracked.
    EXPECT_EQ(ads->ImpressionCount(FORMAT::BANNER), 1);
    EXPECT_EQ(Tracked("impression_banner").size(), 1u);
    // Pausing hides it, resuming shows it again.
    runtime->SetPaused(true);
    EXPECT_FALSE(sdk().isBannerVisible("ban-1"));
    runtime->SetPaused(false);
    EXPECT_TRUE(sdk().isBannerVisible("ban-1"));
}

TEST_F(AdMediationTest, ImpressionRevenueReachesTheBackendForAnyUnit) {
    TestSupport::DevBackendProcess backend;
    auto* tracker = Quorbel::SDK::TrackingManager::Instance();
    tracker->Initialize(MakeGameInfo(backend.baseUrl()));
    auto* ads = MakeAds({"ban-1"}, {"int-1"}, {"rv-1"}, Pacing(10, 300, 3, 30));
    Engine::Sdk::ImpressionData data;
    data.adUnitName = "Other";
    data.adUnitFormat = "BANNER";
    data.currency = "USD";
    data.country = "DE";
    data.revenue = 0.004;
    // An id from none of the lists: its revenue is still sent, but no impression_banner event is
    // tracked, although the data names the banner format.
    sdk().onImpressionTracked("not-a-first-unit", data);
    // Reported off the main thread: handed over at the next frame, counted for its format.
    sdk().onImpressionTrackedBackground("int-1", data);
    EXPECT_EQ(ads->ImpressionCount(FORMAT::INTERSTITIAL), 0);
    Step();
    EXPECT_EQ(ads->ImpressionCount(FORMAT::INTERSTITIAL), 1);
    EXPECT_EQ(Tracked("impression_interstitial").size(), 1u);
    EXPECT_TRUE(Tracked("impression_banner").empty());
    // Empty impression data: counted, but no revenue record.
    sdk().onImpressionTracked("rv-1", Engine::Sdk::ImpressionData{});
    EXPECT_EQ(ads->ImpressionCount(FORMAT::REWARDED_VIDEO), 1);

    // The backend answers in wall-clock time while the game clock runs free: wait on both.
    nlohmann::json rows;
    // Stops at two records, since the empty impression sends none, and gives up after 20 s of real
    // time so that a silent backend fails the test instead of hanging it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (rows.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        RunSeconds(0.1f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        rows = Dump(backend)["impressions"];
    }
    ASSERT_EQ(rows.size(), 2u);
    // The two records travel side by side, so either may be stored first.
    nlohmann::json first;
    for (auto& row : rows) {
        // The record is stored as text inside the row, so it is parsed a second time.
        auto body = nlohmann::json::parse(row["body"].get<std::string>());
        if (body["adUnitId"] == "not-a-first-unit") first = body;
    }
    ASSERT_FALSE(first.is_null());
    EXPECT_EQ(first["adUnitId"], "not-a-first-unit");
    // Sent as "DE" and expected in lower case.
    EXPECT_EQ(first["country"], "de");
    EXPECT_EQ(first["revenue"], 0.004);
    // The test data leaves this field unset, and -1 is what arrives then.
    EXPECT_EQ(first["adgroupPriority"], -1);
    EXPECT_EQ(first["impressions"], 1);
    EXPECT_EQ(first["platform"], "android");
    EXPECT_EQ(first["mediation"], "testmediation");
    EXPECT_EQ(first["bundleId"], "com.quorbel.puzzlequartet");
}
