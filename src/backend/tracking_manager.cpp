/*
 * Queues analytics events and posts them in batches from coroutines. An event passes from
 * SendEvent through MakeEvent into a queue, and CheckLane then either starts SendingEvent at once
 * or lets CountingDown start it later. The main and cross-promotion queues share this code through
 * Lane, a bundle of pointers to the queue, its sending flag, its timer and its in-flight copy.
 * Nothing is posted until both SetGameInfo and SetQBUID have supplied their values; until then
 * events only gather. Update, pause and quit write the main queue to its file.
 */
#include "backend/tracking_manager.h"

#include <chrono>
#include <cstdlib>
#include <exception>
#include <random>

#include "backend/device_info.h"
#include "backend/game_info.h"
#include "backend/kit_log.h"
#include "backend/quorbel_sdk.h"
#include "backend/record_io.h"
#include "base/offline_data.h"
#include "base/save_string.h"
#include "platform/engine/registry.h"
#include "platform/engine/time.h"
#include "platform/net/web_request.h"
#include "platform/sdk/service_sdks.h"

namespace Quorbel::SDK {

QUARTET_COMPONENT(TrackingManager, "Quorbel.SDK.TrackingManager", Engine::Component);

namespace {
double SystemSeconds() {
    using namespace std::chrono;
    return duration_cast<duration<double>>(system_clock::now().time_since_epoch()).count();
}

// A random identifier in the usual 8-4-4-4-12 form, lower-case hexadecimal. Drawn from the system's
// entropy, not the game's seeded source, so that two runs with the same seed still get distinct sessions.
std::string NewGuid() {
    static const char* HEX = "0123456789abcdef";
    static std::mt19937_64 bits{std::random_device{}()};
    std::string out;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) out += '-';
        int nibble = static_cast<int>(bits() & 15u);
        if (i == 12) nibble = 4;                 // version 4
        // Keeps two random bits under a fixed 10: 13 (1101) becomes 8 | 1 = 9, so this digit is
        // one of 8, 9, a or b.
        if (i == 16) nibble = 8 | (nibble & 3);  // variant 10xx
        out += HEX[nibble];
    }
    return out;
}
}  // namespace

double TrackingManager::Now() const {
    return wallClock ? wallClock() : SystemSeconds();
}

// An identifier given through SetCFGID before this runs is kept; the stored one is read only when
// none is set.
void TrackingManager::Awake() {
    SingletonPersistentAutoCreate<TrackingManager>::Awake();
    if (cfgId.empty()) cfgId = OfflineData::GetString(SaveString::CFGID, "localConfig");
    MakeSessionId();
}

// Keeps the session when the time since startPauseTime is at most MAX_SESSION_INTERRUPTED_TIME.
// Paused at 1000 and resumed at 1060, the identifier stays; resumed at 1061, a new one is drawn.
// With no identifier yet, the time is not considered.
void TrackingManager::MakeSessionId() {
    double now = Now();
    if (!id.empty() && now - startPauseTime <= MAX_SESSION_INTERRUPTED_TIME) return;
    id = NewGuid();
    startPauseTime = now;
}

void TrackingManager::Initialize(const GameInfo* info) {
    SetGameInfo(info);
}

// Null clears only gameInfo, which is enough to hold back sending because SendingEvent and
// SendingImpression test it. The target, path and version from an earlier call stay in place. The
// object is not owned here.
void TrackingManager::SetGameInfo(const GameInfo* info) {
    gameInfo = info;
    if (!info) return;
    target = BackendTarget::From(*info);
    trackingApi = info->trackingEventAPI;
    appVersion = info->buildVersion + "-" + info->buildNumber;
}

void TrackingManager::SetCFGID(const std::string& value) {
    cfgId = value;
}

void TrackingManager::SetQBUID(const std::string& uid) {
    qbUID = uid;
    StartCheckSendEvents(true);
    StartCheckSendXPromoEvents(true);
}

// Loads the file on first use. Load clears the queue before filling it, so code that touches the
// main queue must come through here first, or events pushed earlier would be lost. The flag is set
// before loading, so an unreadable file is reported once and the queue simply starts empty.
TrackingQueue& TrackingManager::Queue() {
    if (!queueLoaded) {
        queueLoaded = true;
        std::string error;
        if (!queue.Load(Utils::PersistentPath(SAVED_FILE_NAME), error)) KitLog::Error(error);
    }
    return queue;
}

size_t TrackingManager::QueueSize() {
    return Queue().size();
}

const std::deque<TrackingEvent>& TrackingManager::QueuedEvents() {
    return Queue().events();
}

bool TrackingManager::IsCountingDown() const {
    return waitingCountDown.IsRunning();
}

// The session, configuration and version are copied now, not at sending, so an event that waits
// through a long pause still carries the session it happened in.
TrackingEvent TrackingManager::MakeEvent(const std::string& eventName, const std::string& eventValue,
                                         const std::string& level) const {
    TrackingEvent e;
    e.eventName = eventName;
    e.value = eventValue;
    e.timeInMs = TrackingQueue::NowMs();
    e.id = id;
    e.cfgId = cfgId;
    e.appVersion = appVersion;
    e.level = level;
    return e;
}

void TrackingManager::SendEvent(const std::string& eventName, const std::string& eventValue,
                                const std::string& level) {
    SendSocialEvent(eventName, eventValue);
    Queue().Push(MakeEvent(eventName, eventValue, level));
    queueChanged = true;
    StartCheckSendEvents(false);
}

void TrackingManager::SendCrossPromoEvent(const std::string& eventName, const std::string& eventValue,
                                          const std::string& level) {
    SendSocialEvent(eventName, eventValue);
    xPromoQueue.Push(MakeEvent(eventName, eventValue, level));
    StartCheckSendXPromoEvents(false);
}

TrackingManager::Lane TrackingManager::MainLane() {
    // Called for its loading effect, since the lane hands out a raw pointer to the queue.
    Queue();
    return Lane{&queue, &isSendingEvent, &waitingCountDown, &inFlight, trackingApi};
}

TrackingManager::Lane TrackingManager::CrossPromoLane() {
    return Lane{&xPromoQueue, &isSendingXpromoEvent, &xPromoWaitingCountDown, &xPromoInFlight, XPROMO_API};
}

void TrackingManager::StartCheckSendEvents(bool forceSendAll) {
    CheckLane(MainLane(), forceSendAll);
}

void TrackingManager::StartCheckSendXPromoEvents(bool forceSendAll) {
    CheckLane(CrossPromoLane(), forceSendAll);
}

// Sends now when a batch is full or the caller forces it, otherwise makes sure one timer runs.
// With MAX_EVENTS 5, the first event starts the timer, the second to fourth leave it alone, and
// the fifth (5 > 4) sends at once.
void TrackingManager::CheckLane(Lane lane, bool forceSendAll) {
    bool crossPromo = lane.queue == &xPromoQueue;
    if (lane.queue->size() > MAX_EVENTS - 1 || forceSendAll) {
        // The running SendingEvent loop tests the queue again after each batch, so it also picks
        // up what was just pushed. A second loop would share the same in-flight list and overwrite
        // it.
        if (*lane.sending) return;
        // Without the stop, the old timer would still fire and force another send.
        if (lane.countDown->IsRunning()) StopCoroutine(*lane.countDown);
        *lane.countDown = {};
        StartCoroutine(SendingEvent(crossPromo));
    } else if (!lane.queue->empty() && !lane.countDown->IsRunning()) {
        *lane.countDown = StartCoroutine(CountingDown(crossPromo));
    }
}

// The handle is cleared before the forced check; otherwise CheckLane could find this very
// coroutine still running and try to stop it from inside itself.
Engine::Co TrackingManager::CountingDown(bool crossPromo) {
    co_await Engine::WaitForSeconds(WAITING_TIME);
    if (crossPromo) {
        xPromoWaitingCountDown = {};
        StartCheckSendXPromoEvents(true);
    } else {
        waitingCountDown = {};
        StartCheckSendEvents(true);
    }
}

Engine::Co TrackingManager::SendingEvent(bool crossPromo) {
    Lane lane = crossPromo ? CrossPromoLane() : MainLane();
    // Without an identifier (or before Initialize) the events wait; SetQBUID sends them.
    if (qbUID.empty() || !gameInfo) co_return;
    *lane.sending = true;
    // Connectivity is read once per run. When offline, the events stay queued until a later check
    // starts another run.
    bool online = QuorbelSDK::IsInternetConnected();
    if (!online) KitLog::Error("Cannot send event when you're offline");
    // Twelve queued events go out as 5, 5 and 2, with a second between batches. A failed batch
    // returns to the queue, so the loop goes round again and retries it after the same pause.
    while (online && !lane.queue->empty()) {
        co_await SendingBatch(lane);
        if (!lane.queue->empty()) co_await Engine::WaitForSeconds(1.0f);
    }
    *lane.sending = false;
}

Engine::Co TrackingManager::SendingBatch(Lane lane) {
    DeviceInfo* device = DeviceInfo::Instance();
    TrackingMessage message;
    message.bundleId = target.bundleId;
    message.country = device->Country();
    message.device = device->DeviceModel();
    message.platform = device->Platform();
    message.qbUid = device->QBUID();
    message.osVersion = device->OsVersion();
    message.qbSdkVersion = QuorbelSDK::GetVersion();
    // Take removes the events from the queue, so the in-flight copy is what lets
    // SaveTrackingEvents still write them while the request is pending. The message keeps its own
    // list for a requeue.
    message.subMessages = lane.queue->Take(MAX_EVENTS);
    *lane.inFlight = message.subMessages;

    auto body = GetBodyRawFromSerializeClass(message);
    KitLog::Info("[TrackingMgr]Data Send: " + std::string(body.begin(), body.end()));
    auto request = BackendRequest::Post(target, lane.api, body);
    request->Send();
    // Capturing by reference works because the request lives in this coroutine's frame, which
    // lasts across the wait.
    co_await Engine::WaitUntil([&] { return request->isDone(); });

    // Only a request judged failed puts its events back, behind newer ones. One that completes
    // with a code other than 200 is logged and its events are not queued again.
    if (BackendRequest::Failed(*request)) {
        KitLog::Error(std::to_string(request->responseCode()) + " - Send event Error: " + request->error());
        lane.queue->Requeue(std::move(message.subMessages));
    } else if (request->responseCode() != 200) {
        KitLog::Info("Server response with code : " + std::to_string(request->responseCode()));
    }
    lane.inFlight->clear();
    // The file may still list this batch, so it has to be written again. The cross-promotion queue
    // has no file.
    if (lane.queue == &queue) queueChanged = true;
}

void TrackingManager::SendImpressionData(const TrackingImpressionEvent& eventData) {
    StartCoroutine(SendingImpression(eventData));
}

// The event is taken by value because the coroutine outlives the caller's reference. A failure or
// a code other than 200 uses up one attempt, the next follows without a delay, and after the last
// the impression is dropped.
Engine::Co TrackingManager::SendingImpression(TrackingImpressionEvent eventData) {
    if (!gameInfo) {
        KitLog::Error("No GameInfo: impression not sent");
        co_return;
    }
    auto body = GetBodyRawFromSerializeClass(eventData);
    for (int attempt = 0; attempt < IMPRESSION_ATTEMPTS; ++attempt) {
        auto request = BackendRequest::Post(target, IMPRESSION_API, body, IMPRESSION_TIMEOUT);
        request->Send();
        co_await Engine::WaitUntil([&] { return request->isDone(); });
        if (BackendRequest::Failed(*request)) {
            KitLog::Error(std::to_string(request->responseCode()) +
                          " - Send event Error: " + request->error());
        } else if (request->responseCode() != 200) {
            KitLog::Info("Server response with code : " + std::to_string(request->responseCode()));
        } else {
            co_return;
        }
    }
}

void TrackingManager::SocialAppActive(std::function<void()> callback) {
    auto& social = Engine::Sdk::SocialSdk::Instance();
    if (!social.IsInitialized()) {
        social.Init([callback] {
            Engine::Sdk::SocialSdk::Instance().ActivateApp();
            if (callback) callback();
        });
    } else {
        social.ActivateApp();
        if (callback) callback();
    }
}

void TrackingManager::SendSocialEvent(const std::string& eventName, const std::string& eventValue) {
    auto& social = Engine::Sdk::SocialSdk::Instance();
    if (!social.IsInitialized()) return;
    std::optional<double> value;
    if (!eventValue.empty()) {
        char* end = nullptr;
        double v = std::strtod(eventValue.c_str(), &end);
        // The number counts only if the whole text was consumed: "12.5" gives 12.5, while "12abc"
        // is logged without a value.
        if (end && *end == '\0' && end != eventValue.c_str()) value = v;
    }
    social.LogAppEvent(eventName, value);
}

void TrackingManager::SaveTrackingEvents() {
    TrackingQueue& q = Queue();
    std::string path = Utils::PersistentPath(SAVED_FILE_NAME);
    std::string error;
    bool ok;
    if (inFlight.empty()) {
        ok = q.Save(path, error);
    } else {
        // A batch still on its way is kept too: if its send fails after the process ends, it is not lost.
        TrackingQueue all(MAX_QUEUE);
        // In-flight events go first because they were taken from the head. If both parts exceed
        // the cap, Push drops from the front: 5 in flight and 2998 queued make 3003, so the 3
        // oldest are left out.
        for (const auto& e : inFlight) all.Push(e);
        for (const auto& e : q.events()) all.Push(e);
        ok = all.Save(path, error);
    }
    const double now = Engine::Time::unscaledTimeAsDouble();
    // Set after a failure too, so a failed write also waits out SAVE_INTERVAL.
    lastSaveAt = now;
    if (ok) {
        queueChanged = false;
        if (saveBackoff.Succeeded()) KitLog::Important("[TrackingEvents]: the queue is saved again");
    } else if (saveBackoff.Failed(now)) {
        KitLog::Error("[TrackingEvents]: " + error);
    }
}

void TrackingManager::Update() {
    if (!queueChanged) return;
    const double now = Engine::Time::unscaledTimeAsDouble();
    // lastSaveAt starts at -SAVE_INTERVAL, so the first change can be written even at time 0. A
    // burst of events within one interval costs a single write.
    if (now - lastSaveAt >= SAVE_INTERVAL && saveBackoff.Due(now)) SaveTrackingEvents();
}

// The pause time must be stored here because MakeSessionId measures from it on return. The session
// is settled before anything else on resume, so events made from then on carry the right
// identifier.
void TrackingManager::OnApplicationPause(bool paused) {
    if (paused) {
        startPauseTime = Now();
        SaveTrackingEvents();
        return;
    }
    MakeSessionId();
    SocialAppActive(nullptr);
    StartCheckSendEvents(true);
    StartCheckSendXPromoEvents(true);
}

void TrackingManager::OnApplicationQuit() {
    SaveTrackingEvents();
}

}  // namespace Quorbel::SDK
