#pragma once
// The game's analytics client. SendEvent stamps an event (time, session, configuration, app version),
// queues it (at most MAX_QUEUE, kept in "tracking.bin" across restarts) and sends the queue in batches of
// MAX_EVENTS once the backend user identifier is known and the device is online: at once when a batch is
// full, else WAITING_TIME seconds (game time) after the first queued event. The queue is written to its file
// whenever it changed, at most once every SAVE_INTERVAL seconds and at once at pause and quit, so a kill
// loses at most the last second of events; events sent before a kill may be sent again after it (the backend
// keeps each event once). Cross-promotion events use a second, memory-only queue; ad impressions with
// revenue are sent one by one (three attempts).

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "backend/backend_records.h"
#include "backend/backend_request.h"
#include "backend/tracking_queue.h"
#include "base/singleton.h"
#include "platform/engine/coroutine.h"
#include "platform/storage/save_backoff.h"

namespace Quorbel {
class GameInfo;
}

namespace Quorbel::SDK {

class TrackingManager : public Utilities::SingletonPersistentAutoCreate<TrackingManager> {
public:
    static constexpr size_t MAX_EVENTS = 5;
    static constexpr float WAITING_TIME = 10.0f;
    static constexpr size_t MAX_QUEUE = TrackingQueue::MAX_QUEUE;
    static constexpr double MAX_SESSION_INTERRUPTED_TIME = 60.0;
    static constexpr const char* SAVED_FILE_NAME = "tracking.bin";
    static constexpr const char* IMPRESSION_API = "tracking/impression";
    static constexpr const char* XPROMO_API = "tracking/xpromo";
    static constexpr int IMPRESSION_TIMEOUT = 30;
    static constexpr int IMPRESSION_ATTEMPTS = 3;
    static constexpr double SAVE_INTERVAL = 1.0;

    void Awake() override;
    // Writes the queue when it changed and the last write is SAVE_INTERVAL old.
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    void Initialize(const GameInfo* gameInfo);
    void SetGameInfo(const GameInfo* info);
    void SetCFGID(const std::string& cfgId);
    // Sets the user identifier and sends both queues.
    void SetQBUID(const std::string& uid);

    void SendEvent(const std::string& eventName, const std::string& eventValue = "",
                   const std::string& level = "");
    void SendCrossPromoEvent(const std::string& eventName, const std::string& eventValue = "",
                             const std::string& level = "");
    void SendImpressionData(const TrackingImpressionEvent& eventData);
    // Starts the social SDK when needed, tells it the app is active, then calls `callback`.
    void SocialAppActive(std::function<void()> callback);
    void SendSocialEvent(const std::string& eventName, const std::string& eventValue);
    // Writes the main queue (with any batch still in flight) to "tracking.bin", or deletes it when empty.
    // A failed write is retried later (SaveBackoff) and reported once.
    void SaveTrackingEvents();

    const std::string& SessionId() const { return id; }
    const std::string& CfgId() const { return cfgId; }
    const std::string& QBUID() const { return qbUID; }
    size_t QueueSize();
    // The main queue, oldest first (loaded first if needed).
    const std::deque<TrackingEvent>& QueuedEvents();
    size_t CrossPromoQueueSize() const { return xPromoQueue.size(); }
    bool IsSendingEvent() const { return isSendingEvent; }
    bool IsCountingDown() const;

    // Wall clock in seconds, used for the session's pause length; replaceable for tests.
    std::function<double()> wallClock;

private:
    struct Lane {
        TrackingQueue* queue;
        bool* sending;
        Engine::CoroutineHandle* countDown;
        std::vector<TrackingEvent>* inFlight;
        std::string api;
    };
    Lane MainLane();
    Lane CrossPromoLane();
    TrackingQueue& Queue();
    void MakeSessionId();
    TrackingEvent MakeEvent(const std::string& eventName, const std::string& eventValue,
                            const std::string& level) const;
    void StartCheckSendEvents(bool forceSendAll);
    void StartCheckSendXPromoEvents(bool forceSendAll);
    void CheckLane(Lane lane, bool forceSendAll);
    Engine::Co CountingDown(bool crossPromo);
    Engine::Co SendingEvent(bool crossPromo);
    Engine::Co SendingBatch(Lane lane);
    Engine::Co SendingImpression(TrackingImpressionEvent eventData);
    double Now() const;

    TrackingQueue queue{MAX_QUEUE};
    bool queueLoaded = false;
    bool queueChanged = false;  // since the last write of the file
    double lastSaveAt = -SAVE_INTERVAL;
    Engine::SaveBackoff saveBackoff;
    TrackingQueue xPromoQueue{static_cast<size_t>(-1)};
    bool isSendingEvent = false, isSendingXpromoEvent = false;
    std::vector<TrackingEvent> inFlight, xPromoInFlight;
    std::string qbUID;
    std::string id;
    std::string cfgId;
    const GameInfo* gameInfo = nullptr;
    std::string appVersion;
    BackendTarget target;
    std::string trackingApi;
    double startPauseTime = -1;  // wall-clock seconds; before any session
    Engine::CoroutineHandle waitingCountDown, xPromoWaitingCountDown;
};

}  // namespace Quorbel::SDK
