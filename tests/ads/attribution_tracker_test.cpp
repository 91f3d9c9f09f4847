// Install attribution connects when online and on resumes; impression reports are asked for once per run.

#include <gtest/gtest.h>

#include "ads/attribution_tracker.h"
#include "platform/engine/engine_fixture.h"
#include "platform/phone/phone_services.h"
#include "platform/sdk/service_sdks.h"

using Engine::Sdk::AttributionSdk;

class AttributionTrackerTest : public EngineTest {
protected:
    void TearDown() override {
        // The override applies outside this fixture too, so it is lifted here to keep it from
        // reaching later tests.
        Engine::Phone::ClearReachabilityOverride();
        AttributionSdk::Instance().Reset();
        EngineTest::TearDown();
    }
};

TEST_F(AttributionTrackerTest, ConnectsWhenOnlineAndListensOnce) {
    auto& sdk = AttributionSdk::Instance();
    sdk.Reset();
    auto* tracker = Quorbel::AttributionTracker::Instance();
    tracker->attributionAPIKey = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";

    Engine::Phone::OverrideReachability(false);
    tracker->Init();
    // A resume while offline must not connect either, so the count below covers both Init and the
    // resume.
    runtime->SetPaused(true);
    runtime->SetPaused(false);
    EXPECT_EQ(sdk.connectCount(), 0);
    EXPECT_FALSE(sdk.isListening());

    Engine::Phone::OverrideReachability(true);
    tracker->Init();
    EXPECT_EQ(sdk.connectCount(), 1);
    EXPECT_TRUE(tracker->IsSubscribed());
    runtime->SetPaused(true);
    runtime->SetPaused(false);
    tracker->Init();
    // One connect from the first online Init, one from the resume and one from the last Init. The
    // request to listen for impressions is still made once.
    EXPECT_EQ(sdk.connectCount(), 3);
    EXPECT_EQ(std::count(sdk.calls.begin(), sdk.calls.end(), "ListenToMediationImpressions"), 1);
}

TEST(AdAnalyticsWrapperTest, OnlyTheFirstNonEmptyIdentifierIsGiven) {
    auto& sdk = Engine::Sdk::AdAnalyticsSdk::Instance();
    sdk.Reset();
    Quorbel::AdAnalyticsWrapper::Initialize("key-1");
    // An empty id is skipped without using up the single place, so u-1 is taken and u-2 is
    // dropped.
    Quorbel::AdAnalyticsWrapper::AddExtraUserID("");
    Quorbel::AdAnalyticsWrapper::AddExtraUserID("u-1");
    Quorbel::AdAnalyticsWrapper::AddExtraUserID("u-2");
    EXPECT_TRUE(sdk.isInitialized());
    EXPECT_EQ(sdk.extraUserIds(), (std::vector<std::string>{"u-1"}));
    EXPECT_TRUE(Quorbel::AdAnalyticsWrapper::HadInitUserID());
}
