/*
 * Runs two backend exchanges as coroutines: registering the push token, and comparing the local
 * build number with the one the backend reports. SDK callbacks only queue closures under a mutex;
 * Update runs them, and that is where the token is stored and the event raised. SetupInfo and
 * OnInitializePushMessenger may come in either order, because StartRegisterPN waits until it has
 * both the setup data and a token.
 */
#include "backend/push_messaging_manager.h"

#include <exception>

#include "backend/backend_records.h"
#include "backend/device_info.h"
#include "backend/game_info.h"
#include "backend/kit_log.h"
#include "backend/record_io.h"
#include "base/event_channels.h"
#include "platform/engine/fields.h"
#include "platform/engine/registry.h"
#include "platform/net/web_request.h"
#include "platform/sdk/service_sdks.h"

namespace Quorbel::SDK {

QUARTET_COMPONENT(PushMessagingManager, "Quorbel.SDK.PushMessagingManager", Engine::Component);
QUARTET_METHOD(PushMessagingManager, "OnInitializePushMessenger",
               &PushMessagingManager::OnInitializePushMessenger);
QUARTET_COMPONENT(NewVersionChecker, "Quorbel.SDK.NewVersionChecker", Engine::Component);

namespace {
// A decimal integer and nothing else.
bool ReadInt(const std::string& text, long long& out) {
    if (text.empty()) return false;
    try {
        size_t used = 0;
        out = std::stoll(text, &used);
        // stoll stops at the first character that does not fit, so the count it used must equal
        // the length: "12a" uses 2 of 3 and is refused.
        return used == text.size();
    } catch (const std::exception&) {
        return false;
    }
}
}  // namespace

void PushMessagingManager::Serialize(Engine::Fields& f) {
    f("MessageNotifyEvent", MessageNotifyEvent);
}

void PushMessagingManager::OnMainThread(std::function<void()> f) {
    std::lock_guard lock(pendingMutex);
    pending.push_back(std::move(f));
}

void PushMessagingManager::Update() {
    std::vector<std::function<void()>> now;
    {
        std::lock_guard lock(pendingMutex);
        // Swapping the queue out releases the lock before the closures run, so one of them may
        // call OnMainThread without deadlock; what it adds waits for the next Update.
        now.swap(pending);
    }
    for (auto& f : now) f();
}

void PushMessagingManager::SetupInfo(const GameInfo* gameInfo, const std::string& id) {
    // A null GameInfo leaves isSetUp false, so a later call with a real one still counts.
    if (isSetUp || !gameInfo) return;
    target = BackendTarget::From(*gameInfo);
    pushPlatform = gameInfo->pushPlatform;
    qbuid = id;
    isSetUp = true;
}

void PushMessagingManager::OnInitializePushMessenger() {
    if (isInitCall) return;
    isInitCall = true;
    // The SDK's answer may come after this component is gone, so the Ref is checked twice: when
    // the SDK calls, and again when the queued closure runs.
    Engine::Ref<PushMessagingManager> self(this);
    Engine::Sdk::PushMessagingSdk::Instance().CheckAndFixDependencies([self](int status) {
        if (auto* p = self.get()) {
            p->OnMainThread([self, status] {
                auto* m = self.get();
                if (!m) return;
                // Any other status leaves the SDK callbacks uninstalled; no token then arrives,
                // and StartRegisterPN goes on waiting.
                if (status == 0) {
                    m->InitPushDelegate();
                } else {
                    KitLog::Error(
                        "Could not resolve all push messaging dependencies: " + std::to_string(status), TAG);
                }
            });
        }
    });
    StartCoroutine(StartRegisterPN());
}

void PushMessagingManager::InitPushDelegate() {
    Engine::Ref<PushMessagingManager> self(this);
    auto& sdk = Engine::Sdk::PushMessagingSdk::Instance();
    sdk.onTokenReceived = [self](const std::string& t) {
        if (auto* p = self.get())
            p->OnMainThread([self, t] {
                if (auto* m = self.get()) m->token = t;
            });
    };
    sdk.onMessageReceived = [self](const std::string&, const std::string&, const std::string& body) {
        if (auto* p = self.get())
            p->OnMainThread([self, body] {
                auto* m = self.get();
                if (!m) return;
                // Caught here so that a throwing listener does not escape into Update and cost the
                // closures queued behind it.
                try {
                    if (m->MessageNotifyEvent) m->MessageNotifyEvent->Raise(body);
                } catch (const std::exception& e) {
                    KitLog::Error(e.what(), "[OnMessageReceived]");
                }
            });
    };
}

Engine::Co PushMessagingManager::StartRegisterPN() {
    co_await Engine::WaitUntil([this] { return isSetUp && !token.empty(); });
    PushRegisterParams body;
    body.token = token;
    body.platform = pushPlatform;
    body.qbUid = qbuid;
    body.bundleId = target.bundleId;
    body.country = DeviceInfo::Instance()->Country();
    auto request = BackendRequest::Post(target, PUSH_REGISTER_API, GetBodyRawFromSerializeClass(body));
    request->Send();
    co_await Engine::WaitUntil([&] { return request->isDone(); });
    // Stored before the failure test: a failed request is logged, not retried, and still sets
    // registrationDone.
    registrationStatus = request->responseCode();
    if (BackendRequest::Failed(*request)) {
        KitLog::Info("Requesting failed: " + request->error(), TAG);
    } else if (request->responseCode() != 200) {
        KitLog::Info("Response code: " + std::to_string(request->responseCode()), TAG);
    }
    registrationDone = true;
}

void NewVersionChecker::StartCheckingNewVersion(const GameInfo* gameInfo) {
    // isNewVersionChecked is set once both numbers parse, so after a failed or unreadable answer a
    // later call can ask again.
    if (!gameInfo || checkingSequence.IsRunning() || isNewVersionChecked) return;
    checkingSequence =
        StartCoroutine(CheckingNewVersion(BackendTarget::From(*gameInfo), gameInfo->buildNumber));
}

// Both arguments are taken by value, since the coroutine goes on after its caller has returned.
Engine::Co NewVersionChecker::CheckingNewVersion(BackendTarget target, std::string buildNumber) {
    VersionData body;
    body.bundleId = target.bundleId;
    body.platform = "android";
    auto request = BackendRequest::Post(target, UPDATER_API, GetBodyRawFromSerializeClass(body));
    request->Send();
    co_await Engine::WaitUntil([&] { return request->isDone(); });
    if (BackendRequest::Failed(*request)) {
        KitLog::Error("Error: " + request->error());
    } else if (request->responseCode() == 200) {
        std::string text = request->text();
        ResponseData reply;
        try {
            reply = Json::FromJsonText<ResponseData>(text);
        } catch (const std::exception& e) {
            KitLog::Error(e.what(), TAG);
        }
        KitLog::Info("Response data: " + text + " vs data: " + reply.message, TAG);
        long long remote = 0, local = 0;
        if (ReadInt(reply.message, remote) && ReadInt(buildNumber, local)) {
            isNewVersionChecked = true;
            // Compared as numbers, so remote 100 beats local 99, which a text comparison would
            // reverse; equal numbers mean no new version.
            hasNewBuildVersion = remote > local;
        }
    }
    checkingSequence = {};
}

}  // namespace Quorbel::SDK
