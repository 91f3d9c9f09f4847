/*
 * Carries the game from the start-up scene to a playable level in one coroutine whose steps await
 * one another; the virtual hooks OnStartBooting, PushGameView and OnEndBooting are where BootExt
 * adds the game's own work. Awake has to find gameInfo first, because later steps read it without
 * a check of their own; when it is missing, fatal keeps Start from launching the coroutine. User
 * identifiers and configurations arrive through OnQBUIDCallback and OnGameConfigResponse, during
 * loading and again after a later focus, so both must bear being run more than once. isBootLoaded
 * separates the two phases.
 */
#include "app/boot.h"

#include <algorithm>
#include <sstream>

#include "ads/ad_mediation.h"
#include "ads/attribution_tracker.h"
#include "audio/sound_system.h"
#include "backend/cross_promo.h"
#include "backend/device_info.h"
#include "backend/game_config.h"
#include "backend/game_info.h"
#include "backend/push_messaging_manager.h"
#include "backend/quorbel_sdk.h"
#include "backend/remote_config.h"
#include "backend/streaming_assets.h"
#include "backend/tracking_manager.h"
#include "base/logger.h"
#include "base/offline_data.h"
#include "base/save_string.h"
#include "economy/win_coins.h"
#include "flow/game_application.h"
#include "localization/localization.h"
#include "platform/engine/engine.h"
#include "platform/engine/resources.h"
#include "platform/sdk/ad_mediation_sdk.h"
#include "platform/sdk/service_sdks.h"
#include "platform/storage/record_file.h"
#include "ui/game_view.h"
#include "ui/ui_manager.h"

namespace {
constexpr const char* TAG = "[Boot]";
using Quorbel::OfflineData;
using Quorbel::SDK::SaveString;

// Without a tracking manager the event is dropped, so callers need no check.
void Track(const std::string& name, const std::string& value = "") {
    if (auto* t = Quorbel::SDK::TrackingManager::Instance()) t->SendEvent(name, value);
}
double Now() {
    return Engine::Time::unscaledTimeAsDouble();
}
}  // namespace

void Boot::Serialize(Engine::Fields& f) {
    f("gameInfo", gameInfo);
    f("ForceTestOfflineData", ForceTestOfflineData);
}

void Boot::Awake() {
    SingletonPersistent::Awake();
    // A second instance leaves here, before it can start the shared clients again; Start makes the
    // same test.
    if (Instance() != this) return;
    Engine::Time::SetTargetFrameRate(45);
    isInternetConnected = false;
    if (!gameInfo) {
        fatal = true;
        Quorbel::Logger::Error(MISSING_GAME_INFO, TAG);
        return;
    }
    Quorbel::AdAnalyticsWrapper::Initialize(gameInfo->adAnalyticsAppKey);
    Quorbel::AttributionTracker::Instance()->Init();
    Quorbel::SDK::TrackingManager::Instance()->Initialize(gameInfo);
}

void Boot::Start() {
    // runLoadingSequence has to be set before this runs, because nothing looks at it again later.
    if (fatal || Instance() != this || !runLoadingSequence) return;
    StartCoroutine(FirstFrame());
}

Engine::Co Boot::FirstFrame() {
    Quorbel::SDK::TrackingManager::Instance()->SocialAppActive([] { Track("open"); });
    co_await StartLoadingGame("UI/Views/Splash");
}

// The order matters: the splash covers the waiting, the device identity is settled before the user
// identifier is asked for, and the configuration is requested before PushGameView shows a level
// from it.
Engine::Co Boot::StartLoadingGame(std::string splashScreenPath) {
    Track("loading_start");
    const double start = Now();
    OnStartBooting();

    auto* ui = UIManager::Instance();
    ui->PushView(splashScreenPath, UILayer::OVERLAY);
    co_await ui->WaitForReady();

    auto* device = Quorbel::SDK::DeviceInfo::Instance();
    // This local lives in the coroutine's frame, so it outlasts the suspensions below while the
    // callback refers to it. Either signal, the callback or IsInitialized, ends the wait.
    bool deviceLoaded = false;
    device->Init([&deviceLoaded] { deviceLoaded = true; });
    // Sampled once: this value picks the online or offline branch below, and a later focus
    // compares against it to notice that the network came back.
    isInternetConnected = Quorbel::SDK::QuorbelSDK::IsInternetConnected();
    while (!deviceLoaded && !device->IsInitialized()) co_await Engine::NextFrame();

    if (auto* loc = Quorbel::Localization::Instance()) loc->Initialize();
    if (auto* cp = Quorbel::CrossPromo::Instance()) co_await cp->LoadDefaultData();

    // The answers may come after this component is gone, so the callbacks hold a Ref and test it
    // instead of using a bare this.
    Engine::Ref<Boot> self = this;
    auto onConfig = [self](Quorbel::GameConfig config) {
        if (self) self->OnGameConfigResponse(config);
    };
    auto onQBUID = [self](const std::string& id) {
        if (self) self->OnQBUIDCallback(id);
    };
    auto* remote = Quorbel::SDK::RemoteConfig::Instance();
    // True when the last completed loading was by another build, or when none is recorded and the
    // default "" is compared. Both offline loads receive it.
    const bool forceLoadDefault =
        OfflineData::GetString(SaveString::BUILD_NUMBER, "") != gameInfo->buildNumber;
    if (isInternetConnected) {
        // An identifier the device already has is applied at once; otherwise the request is
        // awaited, so it is over before the configuration is loaded.
        if (!device->QBUID().empty())
            OnQBUIDCallback(device->QBUID());
        else
            co_await device->RequestingQBUID(gameInfo, onQBUID, false);
        if (auto* checker = Quorbel::SDK::NewVersionChecker::Instance())
            checker->StartCheckingNewVersion(gameInfo);
        if (ForceTestOfflineData)
            co_await remote->LoadOfflineConfig(onConfig, forceLoadDefault);
        else
            co_await remote->StartLoadingConfig(gameInfo, onConfig);
    } else {
        if (!device->QBUID().empty()) OnQBUIDCallback(device->QBUID());
        co_await remote->LoadOfflineConfig(onConfig, forceLoadDefault);
    }

    // Loading time counts towards the minimum: after 1.2 s of work 1.8 s remain to be waited,
    // after 4.5 s the result is -1.5 and there is no wait.
    const double remain = MIN_SPLASH_SECONDS - (Now() - start);
    Quorbel::Logger::Info("-------------- Remain : " + std::to_string(remain) + " seconds", TAG);
    if (remain > 0) co_await Engine::WaitForSecondsRealtime(static_cast<float>(remain));

    // Done while the splash is still on top, so the player does not see the game view being built.
    co_await PushGameView();

    ui->PopView(UILayer::OVERLAY);
    co_await ui->WaitForReady();

    isBootLoaded = true;
    // Written only once the sequence has come this far: a run that stops earlier leaves the old
    // number, and the next start still counts as a new build.
    OfflineData::SetString(SaveString::BUILD_NUMBER, gameInfo->buildNumber);
    const double t = Now() - start;
    std::ostringstream text;
    text << t;
    Quorbel::Logger::Info("-------------- Loading time : " + text.str() + " seconds", TAG);
    Track("loading_end", text.str());
    OnEndBooting();

    co_await Engine::NextFrame();  // nothing to release between scenes here; one frame for the new view
    auto& sdk = Engine::Sdk::AdMediationSdk::Instance();
    // Set before Initialize so that the callback is in place even if initialization finishes at
    // once.
    sdk.onInitialized = [] {
        if (auto* ads = Quorbel::AdMediation::Instance()) ads->Initialize();
    };
    sdk.Initialize();
    co_await WaitingForAds();
}

// Asks again on each frame until the mediation is ready, without a time limit. It is the last step
// of the sequence, so a slow start of the ads holds nothing else up.
Engine::Co Boot::WaitingForAds() {
    for (;;) {
        auto* ads = Quorbel::AdMediation::Instance();
        if (!ads) co_return;
        if (ads->IsInitialized()) {
            ads->ShowBanner();
            co_return;
        }
        co_await Engine::NextFrame();
    }
}

Engine::Co Boot::PushGameView() {
    co_await Engine::NextFrame();
}

void Boot::OnStartBooting() {
    Quorbel::Logger::Info("Start Booting!", TAG);
}

void Boot::OnEndBooting() {
    Quorbel::Logger::Info("End Booting!", TAG);
}

// The configuration id is saved as well as handed to tracking. BootExt's override calls this first
// and then builds the level list.
void Boot::OnGameConfigResponse(const Quorbel::GameConfig& config) {
    Quorbel::Logger::Info("[GameConfig]: " + Quorbel::GameConfigToJson(config), TAG);
    Quorbel::SDK::TrackingManager::Instance()->SetCFGID(config.cfgId);
    OfflineData::SetString(SaveString::CFGID, config.cfgId);
    if (auto* cp = Quorbel::CrossPromo::Instance()) cp->IsEnableCP = config.showCrossPromote;
    if (auto* ads = Quorbel::AdMediation::Instance()) ads->SetAdsFrequency(config.adsFrequencyDef);
}

// Reached with an identifier the device already had or with one just requested, online or offline.
void Boot::OnQBUIDCallback(const std::string& qbuid) {
    Quorbel::SDK::TrackingManager::Instance()->SetQBUID(qbuid);
    if (auto* push = Quorbel::SDK::PushMessagingManager::Instance()) push->SetupInfo(gameInfo, qbuid);
    if (auto* cp = Quorbel::CrossPromo::Instance()) cp->CheckCrossPromoLink(gameInfo);
    Quorbel::AdAnalyticsWrapper::AddExtraUserID(qbuid);
}

void Boot::OnApplicationPause(bool paused) {
    Quorbel::Logger::Info(std::string("ApplicationPause: ") + (paused ? "true" : "false"), TAG);
}

void Boot::OnApplicationFocus(bool focused) {
    Quorbel::Logger::Info(std::string("ApplicationFocus: ") + (focused ? "true" : "false"), TAG);
    // Focus changes during loading are ignored, since the sequence makes the same requests itself
    // and they would otherwise run twice.
    if (focused && isBootLoaded && !fatal)
        OnInternetConnectionResponse(Quorbel::SDK::QuorbelSDK::IsInternetConnected());
}

void Boot::OnInternetConnectionResponse(bool isConnected) {
    Quorbel::Logger::Info(std::string("OnInternetConnectionResponse: ") + (isConnected ? "true" : "false"),
                          TAG);
    // Taken before the flag is overwritten: attribution is started again only on the change from
    // offline to online, not on each focus with network.
    const bool wasOffline = !isInternetConnected;
    isInternetConnected = isConnected;
    if (!isConnected) return;
    if (wasOffline) Quorbel::AttributionTracker::Instance()->Init();
    Engine::Ref<Boot> self = this;
    auto* device = Quorbel::SDK::DeviceInfo::Instance();
    if (device->QBUID().empty())
        StartCoroutine(device->RequestingQBUID(
            gameInfo,
            [self](const std::string& id) {
                if (self) self->OnQBUIDCallback(id);
            },
            false));
    if (auto* checker = Quorbel::SDK::NewVersionChecker::Instance())
        checker->StartCheckingNewVersion(gameInfo);
    // With ForceTestOfflineData on, no online configuration is fetched here, so the offline one
    // stays in force.
    if (!ForceTestOfflineData)
        StartCoroutine(Quorbel::SDK::RemoteConfig::Instance()->StartCheckingNewConfig(
            gameInfo, [self](Quorbel::GameConfig config) {
                if (self) self->OnGameConfigResponse(config);
            }));
}

// --- BootExt ---

namespace {
// The level list of the shipped configuration, for a configuration that arrives without one.
std::vector<std::string> ShippedLevels() {
    // Gives an empty list both when the record is missing and when it cannot be decoded;
    // OnGameConfigResponse then falls back to a single built-in level.
    const std::string path = Quorbel::StreamingAssets::FullPath(Quorbel::SDK::RemoteConfig::SHIPPED_CONFIG);
    auto bytes = Engine::RecordFile::ReadRecord(path);
    if (!bytes) return {};
    try {
        return Quorbel::DecodeGameConfigRecord(*bytes).levelsData;
    } catch (const std::exception& e) {
        Quorbel::Logger::Error(std::string("The shipped configuration cannot be read: ") + e.what(), TAG);
        return {};
    }
}
}  // namespace

void BootExt::Serialize(Engine::Fields& f) {
    // The base goes first so that gameInfo and ForceTestOfflineData are handled for this component
    // too.
    Boot::Serialize(f);
    f("playOnlyLevel", playOnlyLevel);
}

void BootExt::OnStartBooting() {
    Boot::OnStartBooting();
    Engine::Sdk::SecondaryAdNetworkSdk::Instance().Initialize(
        gameInfo->secondaryAdAppId, {"INTERSTITIAL", "REWARDED_VIDEO", "BANNER"}, false);
    auto* app = GameApplication::Instance();
    app->LoadData();
    // What a run killed between a win and its payout left is settled against the save just read.
    WinCoins::Settle([app](const std::string& win) { return app->IsSavedKey(win); });
    // The rating prompt and other overlay prompts of the level progression.
    app->pushOverlayView = [](const std::string& path) {
        auto* ui = UIManager::Instance();
        if (!ui) return;
        // A view this build lacks is logged and skipped, so the level progression can ask for
        // prompts without knowing which ones exist.
        if (!Engine::Resources::Exists(path)) {
            Quorbel::Logger::Info("No view " + path + " in this build", TAG);
            return;
        }
        ui->PushView(path, UILayer::OVERLAY);
    };
}

void BootExt::OnGameConfigResponse(const Quorbel::GameConfig& config) {
    Boot::OnGameConfigResponse(config);
    auto* app = GameApplication::Instance();
    std::vector<std::string> levels = config.levelsData;
    if (!playOnlyLevel.empty()) {
        // The level keeps its place in the configured list: with levels A, B, C and playOnlyLevel
        // C the offset is 2 before the list shrinks to C alone. A name not in the list gets offset
        // 0 and is played all the same.
        auto at = std::find(levels.begin(), levels.end(), playOnlyLevel);
        app->levelNumberOffset = at == levels.end() ? 0 : static_cast<int>(at - levels.begin());
        levels = {playOnlyLevel};
        app->saveProgress = false;
    } else if (levels.empty()) {
        Quorbel::Logger::Error(
            "The configuration " + config.cfgId + " lists no levels; playing the shipped list", TAG);
        // Two fallbacks in turn, so that GenerateLevelList is not given an empty list: the shipped
        // configuration's levels, then FALLBACK_LEVEL.
        levels = ShippedLevels();
        if (levels.empty()) levels = {GameView::FALLBACK_LEVEL};
    }
    app->GenerateLevelList(levels);
    app->PushNotificationMinLevel = config.pushNotificationMinLevel;
    app->RatingMinLevel = config.reviewLevel;
    app->SetDebugCode(config.debugCode);
    isConfigLoaded = true;
}

Engine::Co BootExt::PushGameView() {
    auto* ui = UIManager::Instance();
    Engine::Ref<BootExt> self = this;
    ui->PushView("UI/Views/GameView", UILayer::FOREGROUND, [self](UIView* v) {
        // The callback gets a plain UIView. If the cast fails or this component is gone, gameView
        // stays unset and Begin is not called, which is why OnEndBooting tests gameView.
        auto* view = dynamic_cast<GameView*>(v);
        if (!self || !view) return;
        self->gameView = view;
        view->Begin();
    });
    co_await ui->WaitForReady();
}

void BootExt::OnEndBooting() {
    Boot::OnEndBooting();
    // Begin ran while the splash was still up; SetReady waits until the splash has been popped, so
    // the level does not start behind it.
    if (gameView) gameView->SetReady();
    if (auto* sound = SoundSystem::Instance()) sound->PlayBGM(ExSoundIDs::BGM);
}

GameView* BootExt::GetGameView() const {
    return gameView.get();
}

QUARTET_COMPONENT(Boot, "Boot", Engine::Component);
QUARTET_COMPONENT(BootExt, "BootExt", Boot);
