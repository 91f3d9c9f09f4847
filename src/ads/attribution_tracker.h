#pragma once
// Connects the game to the install-attribution SDK: connects when online at start, when connectivity first
// arrives and on every resume while online, and asks once per run to listen to the ad-mediation SDK's
// impression reports. Beside it, AdAnalyticsWrapper starts the ad-analytics SDK and gives it the backend
// user identifier once.

#include <string>

#include "base/singleton.h"

namespace Quorbel {

class AttributionTracker : public Utilities::SingletonPersistentAutoCreate<AttributionTracker> {
public:
    // The SDK's key: 32 capital letters and digits, a setting of the build (GameInfo).
    std::string attributionAPIKey;

    void Serialize(Engine::Fields& f) override;
    void OnApplicationPause(bool paused) override;

    // Connects and asks for impression reports when the device is online.
    void Init();
    bool IsSubscribed() const { return isSubscribed; }

private:
    void Connect();
    void Listen();
    bool isSubscribed = false;
};

class AdAnalyticsWrapper {
public:
    static void Initialize(const std::string& AppKey);
    // Only the first call with a non-empty identifier reaches the SDK.
    static void AddExtraUserID(const std::string& qbuid);
    static bool HadInitUserID() { return hadInitUserID; }

private:
    static inline bool hadInitUserID = false;
};

}  // namespace Quorbel
