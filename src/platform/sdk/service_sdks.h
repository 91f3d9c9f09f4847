#pragma once
// Simulated service SDKs beside the ad mediation: the secondary ad network, install attribution, the social
// SDK, push messaging and ad analytics. Each does the least the game uses, delivers its answers on the main
// thread from Update(), and records the calls it gets ("Name(arguments)") so tests can see them.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Engine::Sdk {

class SecondaryAdNetworkSdk {
public:
    static SecondaryAdNetworkSdk& Instance();
    void Initialize(const std::string& appId, const std::vector<std::string>& formats, bool testMode);
    bool isInitialized() const { return initialized_; }
    std::vector<std::string> calls;
    void Reset() { *this = SecondaryAdNetworkSdk(); }

private:
    bool initialized_ = false;
};

class AttributionSdk {
public:
    static AttributionSdk& Instance();
    // Selects the instance for an API key (the last key given is the one in use).
    void GetInstance(const std::string& apiKey);
    // Reports an app start or resume.
    void Connect();
    // Listens to the mediation SDK's impression reports; a second request is ignored.
    void ListenToMediationImpressions();
    int connectCount() const { return connects_; }
    bool isListening() const { return listening_; }
    std::vector<std::string> calls;
    void Reset() { *this = AttributionSdk(); }

private:
    std::string key_;
    int connects_ = 0;
    bool listening_ = false;
};

class SocialSdk {
public:
    static SocialSdk& Instance();
    bool IsInitialized() const { return started_; }
    // Starts the SDK; `onReady` runs at a later Update() once it is ready.
    void Init(std::function<void()> onReady);
    void ActivateApp();
    void LogAppEvent(const std::string& name, std::optional<double> value);
    struct AppEvent {
        std::string name;
        std::optional<double> value;
    };
    const std::vector<AppEvent>& events() const { return events_; }
    std::vector<std::string> calls;
    void Update(float dt);
    void Reset() { *this = SocialSdk(); }
    float startDelay = 0.1f;

private:
    bool started_ = false;
    float startLeft_ = -1;
    std::vector<std::function<void()>> onReady_;
    std::vector<AppEvent> events_;
};

class PushMessagingSdk {
public:
    static PushMessagingSdk& Instance();
    // Checks and fixes the SDK's dependencies; `done(status)` runs later (0 = available).
    void CheckAndFixDependencies(std::function<void(int status)> done);
    // Settings of the simulation.
    int dependencyStatus = 0;
    float tokenDelay = 1.0f;                 // seconds from the dependency check to the token
    std::string token = "push-token-local";  // the token delivered
    // Notifications, set by the game once the dependencies are available.
    std::function<void(const std::string& token)> onTokenReceived;
    std::function<void(const std::string& sender, const std::string& title, const std::string& body)>
        onMessageReceived;
    // A message arrives (the desktop has no push service; tools and tests deliver them).
    void DeliverMessage(const std::string& sender, const std::string& title, const std::string& body);
    std::vector<std::string> calls;
    void Update(float dt);
    void Reset() { *this = PushMessagingSdk(); }

private:
    std::vector<std::function<void(int)>> pendingChecks_;
    float tokenLeft_ = -1;
    struct Message {
        std::string sender, title, body;
    };
    std::vector<Message> pendingMessages_;
};

class AdAnalyticsSdk {
public:
    static AdAnalyticsSdk& Instance();
    void Initialize(const std::string& appKey);
    void AddExtraUserId(const std::string& userId);
    bool isInitialized() const { return initialized_; }
    const std::vector<std::string>& extraUserIds() const { return userIds_; }
    std::vector<std::string> calls;
    void Reset() { *this = AdAnalyticsSdk(); }

private:
    bool initialized_ = false;
    std::vector<std::string> userIds_;
};

// Advances every simulated SDK (ad mediation included); called once a frame.
void UpdateAll(float dt);

}  // namespace Engine::Sdk
