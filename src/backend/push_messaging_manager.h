#pragma once
// Registers the device's push token with the backend once the player has reached the configured level,
// and turns incoming push messages into an event. The SDK may answer on another thread; its answers are
// handed to the main thread (Update) before they act.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "backend/backend_request.h"
#include "base/singleton.h"
#include "platform/engine/coroutine.h"

class StringEvent;

namespace Quorbel {
class GameInfo;
}

namespace Quorbel::SDK {

class PushMessagingManager : public Utilities::SingletonPersistent<PushMessagingManager> {
public:
    static constexpr const char* PUSH_REGISTER_API = "player/push/registration";
    static constexpr const char* TAG = "[PUSH]";

    // Raised with the body of each received message (scene field; the shared channel is
    // assets/Data/MessageNotifyEvent.json).
    StringEvent* MessageNotifyEvent = nullptr;

    void Serialize(Engine::Fields& f) override;
    void Update() override;

    // Remembers where to register and for whom; only the first call counts.
    void SetupInfo(const GameInfo* gameInfo, const std::string& qbuid);
    // Starts push messaging; only the first call counts.
    void OnInitializePushMessenger();

    const std::string& Token() const { return token; }
    bool IsSetUp() const { return isSetUp; }
    bool IsStarted() const { return isInitCall; }
    // Whether the registration request has been answered (whatever the answer).
    bool RegistrationDone() const { return registrationDone; }
    long RegistrationStatus() const { return registrationStatus; }

private:
    void InitPushDelegate();
    Engine::Co StartRegisterPN();
    void OnMainThread(std::function<void()> f);

    BackendTarget target;
    std::string pushPlatform;
    std::string token;
    std::string qbuid;
    bool isSetUp = false;
    bool isInitCall = false;
    bool registrationDone = false;
    long registrationStatus = 0;
    std::mutex pendingMutex;
    std::vector<std::function<void()>> pending;
};

class NewVersionChecker : public Utilities::SingletonComponent<NewVersionChecker> {
public:
    static constexpr const char* UPDATER_API = "rc/build";
    static constexpr const char* TAG = "[NewVersionChecker]";

    // Starts a check unless one runs or a valid answer was already received.
    void StartCheckingNewVersion(const GameInfo* gameInfo);
    bool IsChecking() const { return checkingSequence.IsRunning(); }
    bool HasNewVersionOnStore() const { return hasNewBuildVersion; }
    bool IsNewVersionChecked() const { return isNewVersionChecked; }
    void ResetChecker() { hasNewBuildVersion = false; }

private:
    Engine::Co CheckingNewVersion(BackendTarget target, std::string buildNumber);
    bool isNewVersionChecked = false;
    Engine::CoroutineHandle checkingSequence;
    bool hasNewBuildVersion = false;
};

}  // namespace Quorbel::SDK
