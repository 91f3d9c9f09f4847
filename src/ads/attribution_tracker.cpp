/*
 * Forwards to the attribution and ad-analytics SDK singletons, adding an online check and two
 * flags that let one-time requests through once.
 */
#include "ads/attribution_tracker.h"

#include "backend/quorbel_sdk.h"
#include "platform/engine/fields.h"
#include "platform/engine/registry.h"
#include "platform/sdk/service_sdks.h"

namespace Quorbel {

QUARTET_COMPONENT(AttributionTracker, "Quorbel.AttributionTracker", Engine::Component);

void AttributionTracker::Serialize(Engine::Fields& f) {
    f("attributionAPIKey", attributionAPIKey);
}

void AttributionTracker::Init() {
    // Offline, isSubscribed stays false, so a later call made online still connects and
    // subscribes.
    if (!SDK::QuorbelSDK::IsInternetConnected()) return;
    Connect();
    Listen();
}

void AttributionTracker::OnApplicationPause(bool paused) {
    // A resume only connects again; the request for impression reports is left to Init.
    if (!paused && SDK::QuorbelSDK::IsInternetConnected()) Connect();
}

void AttributionTracker::Connect() {
    auto& sdk = Engine::Sdk::AttributionSdk::Instance();
    sdk.GetInstance(attributionAPIKey);
    sdk.Connect();
}

void AttributionTracker::Listen() {
    if (isSubscribed) return;
    isSubscribed = true;
    Engine::Sdk::AttributionSdk::Instance().ListenToMediationImpressions();
}

void AdAnalyticsWrapper::Initialize(const std::string& AppKey) {
    Engine::Sdk::AdAnalyticsSdk::Instance().Initialize(AppKey);
}

void AdAnalyticsWrapper::AddExtraUserID(const std::string& qbuid) {
    // An empty identifier leaves the flag unset, so the first real one still gets through.
    if (hadInitUserID || qbuid.empty()) return;
    Engine::Sdk::AdAnalyticsSdk::Instance().AddExtraUserId(qbuid);
    hadInitUserID = true;
}

}  // namespace Quorbel
