/*
 * Stands in for five service SDKs, each a single shared instance that logs its calls as text. Some
 * calls take effect at once, while the social and push SDKs queue callbacks and messages that
 * their Update delivers later. UpdateAll drives everything that depends on time, so nothing queued
 * arrives unless it is called. Before queued work is delivered its queue is moved into a local
 * list, which lets a handler queue more without disturbing the loop.
 */
#include "platform/sdk/service_sdks.h"

#include "platform/sdk/ad_mediation_sdk.h"

namespace Engine::Sdk {

namespace {
std::string Join(const std::vector<std::string>& v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) out += (i ? "," : "") + v[i];
    return out;
}
}  // namespace

SecondaryAdNetworkSdk& SecondaryAdNetworkSdk::Instance() {
    static SecondaryAdNetworkSdk sdk;
    return sdk;
}

void SecondaryAdNetworkSdk::Initialize(const std::string& appId, const std::vector<std::string>& formats,
                                       bool testMode) {
    // The application identifier is configuration, not a secret; it is fine to record.
    calls.push_back("Initialize(" + appId + "," + Join(formats) + "," + (testMode ? "test" : "live") + ")");
    initialized_ = true;
}

AttributionSdk& AttributionSdk::Instance() {
    static AttributionSdk sdk;
    return sdk;
}

void AttributionSdk::GetInstance(const std::string& apiKey) {
    // The key is a credential: recorded as present or absent only.
    calls.push_back(apiKey.empty() ? "GetInstance(no key)" : "GetInstance(key)");
    key_ = apiKey;
}

void AttributionSdk::Connect() {
    calls.push_back("Connect");
    // Every call counts, so the total covers resumes as well as the first start.
    ++connects_;
}

void AttributionSdk::ListenToMediationImpressions() {
    calls.push_back("ListenToMediationImpressions");
    listening_ = true;
}

SocialSdk& SocialSdk::Instance() {
    static SocialSdk sdk;
    return sdk;
}

void SocialSdk::Init(std::function<void()> onReady) {
    calls.push_back("Init");
    if (onReady) onReady_.push_back(std::move(onReady));
    // A negative startLeft_ means no countdown is running. A second Init during the countdown adds
    // its callback without restarting the delay.
    if (!started_ && startLeft_ < 0) startLeft_ = startDelay;
}

void SocialSdk::ActivateApp() {
    calls.push_back("ActivateApp");
}

void SocialSdk::LogAppEvent(const std::string& name, std::optional<double> value) {
    // Events go into their own list and not into `calls`; an event without a value keeps an empty
    // optional.
    events_.push_back({name, value});
}

void SocialSdk::Update(float dt) {
    if (startLeft_ < 0) return;
    startLeft_ -= dt;
    if (startLeft_ > 0) return;
    startLeft_ = -1;
    started_ = true;
    // The callbacks run in the order of their Init calls, with IsInitialized() already true.
    auto ready = std::move(onReady_);
    onReady_.clear();
    for (auto& f : ready) f();
}

PushMessagingSdk& PushMessagingSdk::Instance() {
    static PushMessagingSdk sdk;
    return sdk;
}

void PushMessagingSdk::CheckAndFixDependencies(std::function<void(int)> done) {
    calls.push_back("CheckAndFixDependencies");
    // Nothing is answered here, even when the status is already known; the callback runs at the
    // next Update.
    pendingChecks_.push_back(std::move(done));
}

void PushMessagingSdk::DeliverMessage(const std::string& sender, const std::string& title,
                                      const std::string& body) {
    pendingMessages_.push_back({sender, title, body});
}

void PushMessagingSdk::Update(float dt) {
    if (!pendingChecks_.empty()) {
        auto checks = std::move(pendingChecks_);
        pendingChecks_.clear();
        for (auto& c : checks) {
            if (c) c(dependencyStatus);
        }
        // Tested after the callbacks, so a status they change counts. Only status 0 starts the
        // token countdown, and one already running is not restarted.
        if (dependencyStatus == 0 && tokenLeft_ < 0) tokenLeft_ = tokenDelay;
    }
    if (tokenLeft_ >= 0) {
        // The Update that starts the countdown also takes its dt off: a delay of 1.0 with steps of
        // 0.5 delivers the token in the following Update.
        tokenLeft_ -= dt;
        if (tokenLeft_ <= 0) {
            tokenLeft_ = -1;
            if (onTokenReceived) onTokenReceived(token);
        }
    }
    // Messages wait in the queue until a handler is set, then arrive together in the order they
    // came.
    if (!pendingMessages_.empty() && onMessageReceived) {
        auto messages = std::move(pendingMessages_);
        pendingMessages_.clear();
        for (auto& m : messages) onMessageReceived(m.sender, m.title, m.body);
    }
}

AdAnalyticsSdk& AdAnalyticsSdk::Instance() {
    static AdAnalyticsSdk sdk;
    return sdk;
}

void AdAnalyticsSdk::Initialize(const std::string& appKey) {
    // Only the presence of the key is recorded, so its text stays out of the call log.
    calls.push_back(appKey.empty() ? "Initialize(no key)" : "Initialize(key)");
    initialized_ = true;
}

void AdAnalyticsSdk::AddExtraUserId(const std::string& userId) {
    calls.push_back("AddExtraUserId(" + userId + ")");
    userIds_.push_back(userId);
}

// The other three SDKs do their work inside the call itself and have nothing to advance.
void UpdateAll(float dt) {
    AdMediationSdk::Instance().Update(dt);
    SocialSdk::Instance().Update(dt);
    PushMessagingSdk::Instance().Update(dt);
}

}  // namespace Engine::Sdk
