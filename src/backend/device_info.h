#pragma once
// The device's identity towards the backend: model, operating system, country and advertising identifier,
// collected once at start, and the backend-issued user identifier QBUID, kept in the preference store.

#include <functional>
#include <string>

#include "platform/engine/coroutine.h"

namespace Quorbel {
class GameInfo;
}

namespace Quorbel::SDK {

class DeviceInfo {
public:
    static constexpr const char* QBUID_KEY = "QBUID";

    // The process-wide instance, made on first access.
    static DeviceInfo* Instance();

    // Collects the identity once; `callback` runs when the advertising identifier has arrived or is known
    // to be unavailable. A second call does nothing.
    void Init(std::function<void()> callback);

    // Timed sequence: asks the backend for the user identifier; `callback` gets the identifier known when
    // the request ends. Without `force` it ends at once (no callback) while another request runs.
    Engine::Co RequestingQBUID(const GameInfo* gameInfo, std::function<void(const std::string&)> callback,
                               bool force = false);

    const std::string& Platform() const { return platform; }
    const std::string& AdvertisingID() const { return advertisingID; }
    const std::string& DeveloperDeviceID() const { return developerDeviceID; }
    int LimitedAdTrackingInteger() const { return limitedAdTrackingInteger; }
    const std::string& DeviceModel() const { return deviceModel; }
    const std::string& OsVersion() const { return osVersion; }
    const std::string& QBUID() const { return qbUID; }
    // The cached country; asks the phone again while it is empty.
    const std::string& Country();
    bool IsInitialized() const { return isInitialized; }
    bool IsRequestingQBUID() const { return isRequestingQBUID; }

    // Reads a user-identifier reply: {"qbUid":"..."} (key in any letter case). Returns "" for any other
    // form; throws std::runtime_error when the key is there without a value.
    static std::string ParseQBUIDReply(const std::string& text);

private:
    std::string platform;
    std::string advertisingID = "UNKNOW";
    std::string developerDeviceID;
    int limitedAdTrackingInteger = 1;
    std::string country;
    std::string deviceModel;
    std::string osVersion;
    std::string qbUID;
    bool isInitialized = false;
    bool isRequestingQBUID = false;
};

}  // namespace Quorbel::SDK
