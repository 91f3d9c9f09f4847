/*
 * Runs three ad formats through one SDK object, each with its own FormatState picked by State().
 * Initialize copies the ad units, hooks the SDK's callbacks and starts the first loads; after that
 * the callbacks mostly just set flags such as isReady and isShowing, and coroutines act on them. A
 * failed load goes through RetryAfterFailure and DelayedLoading back to Load. A shown interstitial
 * or rewarded video has a watcher coroutine that waits for isShowing to drop, runs the caller's
 * callbacks and brings on the next load. Impressions advance the per-format counts that restart
 * the load-cycle timers, and those reported in the background are queued under a mutex until
 * Update.
 */
#include "ads/ad_mediation.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <exception>

#include "backend/backend_records.h"
#include "backend/device_info.h"
#include "backend/events_def.h"
#include "backend/quorbel_sdk.h"
#include "backend/tracking_manager.h"
#include "base/event_channels.h"
#include "base/logger.h"
#include "platform/engine/fields.h"
#include "platform/engine/registry.h"
#include "platform/engine/time.h"
#include "platform/sdk/ad_mediation_sdk.h"

namespace Quorbel {

QUARTET_COMPONENT(AdMediation, "Quorbel.AdMediation", Engine::Component);
QUARTET_METHOD(AdMediation, "Initialize", &AdMediation::Initialize);

namespace {
using Engine::Sdk::AdMediationSdk;
constexpr const char* TAG_MEDIATION = "[Ad Mediation]";
constexpr const char* TAG_BANNER = "[Ad Mediation Banner]";
constexpr const char* TAG_INTERSTITIAL = "[Ad Mediation Interstitial]";
constexpr const char* TAG_REWARDED = "[Ad Mediation Rewarded Video]";

// The handlers pass a detail as value, such as the seconds a load took or the ad unit, and the
// impression count as level; events without details leave both empty.
void Track(const std::string& name, const std::string& value = "", const std::string& level = "") {
    SDK::TrackingManager::Instance()->SendEvent(name, value, level);
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}
}  // namespace

// The quoted names are the keys of the stored values, so a member can be renamed only if its
// string stays. isAdsTurnedOff is among them and can therefore already be true when Initialize
// runs, which the banner and interstitial set-up take into account.
void AdMediation::Serialize(Engine::Fields& f) {
    f("androidBannerAdUnit", androidBannerAdUnit);
    f("androidInterstitialAdUnit", androidInterstitialAdUnit);
    f("androidRVAdUnit", androidRVAdUnit);
    f("iOSBannerAdUnit", iOSBannerAdUnit);
    f("iOSInterstitialAdUnit", iOSInterstitialAdUnit);
    f("iOSRVAdUnit", iOSRVAdUnit);
    f("isAdsTurnedOff", isAdsTurnedOff);
    f("LoadingEvent", LoadingEvent);
}

// An installed clock wins over the system clock. The system clock is wall time and can be set back
// between two readings, which SecondsSinceCycle allows for.
double AdMediation::Now() const {
    if (clock) return clock();
    using namespace std::chrono;
    return duration_cast<duration<double>>(system_clock::now().time_since_epoch()).count();
}

std::string AdMediation::SecondsSinceCycle(FORMAT f) const {
    // Clamped at zero, since a clock set back after the timer started would otherwise give a
    // negative text.
    double elapsed = std::max(0.0, Now() - State(f).cycle.timer);
    // Whole minutes are dropped: 75.4 seconds elapsed gives "15".
    return std::to_string(static_cast<long long>(std::floor(elapsed)) % 60);
}

// The first load finds lastCount -1 below count 0 and starts the timer. Retries then compare 0
// with 0 and leave it running, so the measured time includes the failed attempts. After an
// impression count is 1, and the next load starts a new cycle.
void AdMediation::StartCycleIfNeeded(FORMAT f) {
    CycleState& c = State(f).cycle;
    if (c.lastCount < c.count) {
        c.lastCount = c.count;
        c.timer = Now();
    }
}

const std::string& AdMediation::FormatState::FirstUnit() const {
    // Static because a reference is returned; a local empty string would be gone by the time the
    // caller read it.
    static const std::string NONE;
    return units.empty() ? NONE : units.front();
}

AdMediation::FormatState& AdMediation::State(FORMAT f) {
    return f == FORMAT::BANNER ? banner : f == FORMAT::INTERSTITIAL ? interstitial : rewarded;
}

// Must map formats exactly as the non-const overload does, or readers and writers would see
// different state.
const AdMediation::FormatState& AdMediation::State(FORMAT f) const {
    return f == FORMAT::BANNER ? banner : f == FORMAT::INTERSTITIAL ? interstitial : rewarded;
}

// ---- set-up ----

void AdMediation::Initialize() {
    // A second call would copy the units again and reset the impression counts.
    if (isInitialized) return;
    // The loads work from these copies, so changing the public unit lists after this point has no
    // effect on requests.
    banner.units = androidBannerAdUnit;
    interstitial.units = androidInterstitialAdUnit;
    rewarded.units = androidRVAdUnit;
    auto& sdk = AdMediationSdk::Instance();
    // Comes before the Setup calls, because those can request an ad at once when the pacing's
    // first delay is 0.
    sdk.LoadPlugins(banner.units, interstitial.units, rewarded.units);
    // Also has to precede the Setup calls: a load started there sets the cycle timer, which a
    // later reset would wipe.
    for (FormatState* s : {&banner, &interstitial, &rewarded}) s->cycle = CycleState{};
    SetupBanner();
    SetupInterstitial();
    SetupRewardedVideo();

    // The SDK object keeps these callbacks and may outlive this component, so they hold a Ref and
    // act only while get() returns non-null.
    Engine::Ref<AdMediation> self(this);
    sdk.onImpressionTracked = [self](const std::string& unit, const Engine::Sdk::ImpressionData& data) {
        if (auto* a = self.get()) a->OnImpression(unit, data);
    };
    sdk.onImpressionTrackedBackground = [self](const std::string& unit,
                                               const Engine::Sdk::ImpressionData& data) {
        // May run on another thread: only queue it; Update hands it over.
        if (auto* a = self.get()) {
            std::lock_guard lock(a->backgroundMutex);
            // The report is copied because the reference belongs to the SDK's call, while the
            // queue is read later.
            a->backgroundImpressions.emplace_back(unit, std::make_shared<Engine::Sdk::ImpressionData>(data));
        }
    };
    isInitialized = true;
}

// With delay 0 the request goes out before this returns; with 5 it goes through DelayedLoading,
// which also waits out an app pause.
void AdMediation::FirstLoad(FORMAT f, int delay) {
    if (delay == 0) {
        Load(f);
    } else {
        StartCoroutine(DelayedLoading(f, static_cast<float>(delay)));
    }
}

// The callbacks are installed before the first load, so that an answer arriving during the request
// itself is not lost. The other two set-ups keep the same order.
void AdMediation::SetupBanner() {
    if (banner.isSetup) return;
    banner.isSetup = true;
    Engine::Ref<AdMediation> self(this);
    auto& sdk = AdMediationSdk::Instance();
    sdk.onBannerLoaded = [self](const std::string& u, float h) {
        if (auto* a = self.get()) a->OnBannerLoaded(u, h);
    };
    sdk.onBannerFailed = [self](const std::string& u, const std::string& e) {
        if (auto* a = self.get()) a->OnBannerFailed(u, e);
    };
    sdk.onBannerClicked = [self](const std::string& u) {
        if (auto* a = self.get()) a->OnBannerClicked(u);
    };
    // With ads turned off nothing is requested here; TurnOnAds makes up for it by calling
    // LoadBanner.
    if (!isAdsTurnedOff) FirstLoad(FORMAT::BANNER, adsFrequency->DelayLoadBanner);
}

void AdMediation::SetupInterstitial() {
    if (interstitial.isSetup) return;
    interstitial.isSetup = true;
    Engine::Ref<AdMediation> self(this);
    auto& sdk = AdMediationSdk::Instance();
    sdk.onInterstitialLoaded = [self](const std::string& u) {
        if (auto* a = self.get()) a->OnInterstitialLoaded(u);
    };
    sdk.onInterstitialFailed = [self](const std::string& u, const std::string& e) {
        if (auto* a = self.get()) a->OnInterstitialFailed(u, e);
    };
    sdk.onInterstitialDismissed = [self](const std::string& u) {
        if (auto* a = self.get()) a->OnInterstitialDismissed(u);
    };
    sdk.onInterstitialExpired = [self](const std::string& u) {
        if (auto* a = self.get()) a->OnInterstitialExpired(u);
    };
    sdk.onInterstitialShown = [self](const std::string& u) {
        if (auto* a = self.get()) a->OnInterstitialShown(u);
    };
    sdk.onInterstitialClicked = [self](const std::string& u) {
        if (auto* a = self.get()) a->OnInterstitialClicked(u);
    };
    if (!isAdsTurnedOff) FirstLoad(FORMAT::INTERSTITIAL, adsFrequency->DelayLoadInt);
}

void AdMediation::SetupRewardedVideo() {
    if (rewarded.isSetup) return;
    rewarded.isSetup = true;
    Engine::Ref<AdMediation> self(this);
    auto& sdk = AdMediationSdk::Instance();
    sdk.onRewardedVideoLoaded = [self](const std::string& u) {
        if (auto* a = self.get()) a->OnRewardedLoaded(u);
    };
    sdk.onRewardedVideoFailed = [self](const std::string& u, const std::string& e) {
        if (auto* a = self.get()) a->OnRewardedFailed(u, e);
    };
    sdk.onRewardedVideoFailedToPlay = [self](const std::string& u, const std::string& e) {
        if (auto* a = self.get()) a->OnRewardedFailedToPlay(u, e);
    };
    sdk.onRewardedVideoClosed = [self](const std::string& u) {
        if (auto* a = self.get()) a->OnRewardedClosed(u);
    };
    sdk.onRewardedVideoExpired = [self](const std::string& u) {
        if (auto* a = self.get()) a->OnRewardedExpired(u);
    };
    sdk.onRewardedVideoReceivedReward = [self](const std::string& u, const std::string& l, float n) {
        if (auto* a = self.get()) a->OnRewardedReceived(u, l, n);
    };
    sdk.onRewardedVideoClicked = [self](const std::string& u) {
        if (auto* a = self.get()) a->OnRewardedClicked(u);
    };
    // Not tied to isAdsTurnedOff, unlike the other two formats: rewarded videos are loaded and
    // shown even with ads turned off.
    FirstLoad(FORMAT::REWARDED_VIDEO, adsFrequency->DelayLoadRV);
}

// ---- loading ----

void AdMediation::Load(FORMAT f) {
    switch (f) {
        case FORMAT::BANNER:
            return LoadBanner();
        case FORMAT::INTERSTITIAL:
            return LoadInterstitial();
        case FORMAT::REWARDED_VIDEO:
            return LoadRewardedVideo();
    }
}

void AdMediation::LoadBanner() {
    // Without a unit no retry is scheduled either, so the format stays idle until something else
    // asks for a load. The other two loaders behave the same way.
    if (banner.FirstUnit().empty()) {
        Logger::Error("No banner ad unit set", TAG_BANNER);
        return;
    }
    // Started before the request so that the time sent with the loaded event covers the whole
    // wait.
    StartCycleIfNeeded(FORMAT::BANNER);
    AdMediationSdk::Instance().RequestBanner(banner.FirstUnit(), "BottomCenter", 320, 50, "", "");
}

void AdMediation::LoadInterstitial() {
    Logger::Important("[Ad Mediation]Request Load Interstitial");
    // Delayed loads are not cancelled when an ad arrives, so a late one finds isReady set and ends
    // here.
    if (interstitial.isReady) return;
    if (interstitial.FirstUnit().empty()) {
        Logger::Error("No interstitial ad unit set", TAG_INTERSTITIAL);
        return;
    }
    StartCycleIfNeeded(FORMAT::INTERSTITIAL);
    AdMediationSdk::Instance().RequestInterstitial(interstitial.FirstUnit(), "");
}

void AdMediation::LoadRewardedVideo() {
    if (rewarded.FirstUnit().empty()) {
        Logger::Error("No rewarded video ad unit set", TAG_REWARDED);
        return;
    }
    StartCycleIfNeeded(FORMAT::REWARDED_VIDEO);
    AdMediationSdk::Instance().RequestRewardedVideo(rewarded.FirstUnit());
}

// The banner's round of retries ends on its NumOfRetry-th failure, the other formats' after NumOfRetry
// short retries: with 3, a banner that never loads is asked again after 10, 10, 300 s, an interstitial
// after 10, 10, 10, 300 s.
void AdMediation::RetryAfterFailure(FORMAT f) {
    FormatState& s = State(f);
    // Counted before the comparison, so the first failure is compared as 1.
    ++s.retryCount;
    const bool shortRetry = f == FORMAT::BANNER ? s.retryCount < adsFrequency->NumOfRetry
                                                : s.retryCount <= adsFrequency->NumOfRetry;
    float delay;
    if (shortRetry) {
        delay = static_cast<float>(adsFrequency->RetryTime);
    } else {
        // Starts a new round after the long wait; the retries never give up for good.
        s.retryCount = 0;
        delay = static_cast<float>(adsFrequency->WaitingTime);
    }
    // The delay is fixed when the failure arrives; pacing installed later applies from the next
    // failure on.
    StartCoroutine(DelayedLoading(f, delay));
}

// Format and seconds are taken by value because the coroutine outlives the call that started it.
Engine::Co AdMediation::DelayedLoading(FORMAT f, float seconds) {
    co_await Engine::WaitForSeconds(seconds);
    // Has to be read before the wait below, after which isAppPaused is false either way. Only a
    // pause in force when the first wait ends adds the extra seconds: a 10 second retry that runs
    // out while paused loads 3 seconds after the resume, while a pause that began and ended within
    // the 10 seconds adds nothing.
    bool wasPaused = isAppPaused;
    co_await Engine::WaitWhile([this] { return isAppPaused; });
    if (wasPaused) co_await Engine::WaitForSeconds(DELAY_AFTER_INTERRUPT_TIMER);
    Load(f);
}

// ---- pacing and switches ----

void AdMediation::SetAdsFrequency(std::shared_ptr<AdsFrequencyDef> def) {
    // Ignoring null keeps adsFrequency always set, and the rest of the class dereferences it
    // without a check.
    if (!def) return;
    // Zero counts as not given and is replaced here, in the caller's own object since it is
    // shared. The first-load delays and Interstitial are left as they come, so 0 there means no
    // delay.
    if (def->NumOfRetry == 0) def->NumOfRetry = 3;
    if (def->WaitingTime == 0) def->WaitingTime = 300;
    if (def->RetryTime == 0) def->RetryTime = 10;
    adsFrequency = std::move(def);
}

void AdMediation::TurnOffAds() {
    // Also clears shouldShowBanner, so a banner whose load finishes later stays hidden. Pending
    // loads are not cancelled.
    HideBanner();
    isAdsTurnedOff = true;
}

void AdMediation::TurnOnAds() {
    // Cleared first, because ShowBanner does nothing while the flag is set.
    isAdsTurnedOff = false;
    if (banner.isReady) {
        ShowBanner();
    } else {
        LoadBanner();
    }
}

void AdMediation::OnApplicationPause(bool paused) {
    // Set before the branches, because ShowBanner reads it: on resume it must already be false for
    // the banner to come back.
    isAppPaused = paused;
    if (paused) {
        if (shouldShowBanner && banner.isReady && !banner.loadedUnit.empty()) {
            // Hides the banner through the SDK and not through HideBanner, which would clear
            // shouldShowBanner and so lose the wish to bring it back on resume.
            AdMediationSdk::Instance().ShowBanner(banner.loadedUnit, false);
        }
    } else if (shouldShowBanner) {
        ShowBanner();
    }
}

void AdMediation::Update() {
    DeliverBackgroundImpressions();
}

// ---- banner ----

void AdMediation::ShowBanner() {
    // With ads turned off the wish is not even recorded, so turning them on again does not recall
    // this request.
    if (isAdsTurnedOff) return;
    // When no banner is loaded yet or the app is paused, only the wish is kept; OnBannerLoaded or
    // the resume acts on it.
    if (banner.isReady && !isAppPaused) {
        try {
            AdMediationSdk::Instance().ShowBanner(banner.loadedUnit, true);
        } catch (const std::exception& e) {
            Logger::Important(e.what());
        }
    }
    // Reached even when the SDK call threw, so a later load or resume tries again.
    shouldShowBanner = true;
}

void AdMediation::HideBanner() {
    // Cleared whether or not a banner is loaded, so one still loading will not appear when it
    // arrives.
    shouldShowBanner = false;
    if (banner.isReady && !banner.loadedUnit.empty()) {
        try {
            AdMediationSdk::Instance().ShowBanner(banner.loadedUnit, false);
        } catch (const std::exception& e) {
            Logger::Important(e.what());
        }
    }
}

void AdMediation::DisableBannerRefresh(bool isDisable) {
    // Before Initialize there is no unit to address; such a call is dropped and not remembered.
    if (!isInitialized || banner.FirstUnit().empty()) return;
    AdMediationSdk::Instance().SetAutoRefresh(banner.FirstUnit(), !isDisable);
}

void AdMediation::OnBannerLoaded(const std::string& unit, float height) {
    Logger::Important("Banner Load with height: " + std::to_string(static_cast<int>(height)), TAG_MEDIATION);
    Track(SDK::EventsDef::LOADED_BANNER, SecondsSinceCycle(FORMAT::BANNER),
          std::to_string(banner.cycle.count));
    banner.isReady = true;
    // An empty name from the SDK falls back to the requested unit, so the later show and hide
    // calls have one to address.
    banner.loadedUnit = unit.empty() ? banner.FirstUnit() : unit;
    // Visibility is set at each load, to false as well, so a banner arriving while unwanted or
    // during a pause is told to stay hidden.
    AdMediationSdk::Instance().ShowBanner(banner.loadedUnit, shouldShowBanner && !isAppPaused);
}

void AdMediation::OnBannerFailed(const std::string&, const std::string& error) {
    Logger::Error(error, TAG_BANNER);
    // isReady and loadedUnit are left alone, so a banner loaded earlier can still be shown and
    // hidden while the retry waits.
    RetryAfterFailure(FORMAT::BANNER);
}

void AdMediation::OnBannerClicked(const std::string& unit) {
    Logger::Important("Banner Clicked", TAG_MEDIATION);
    Track(SDK::EventsDef::CLICKED_BANNER, unit);
}

// ---- interstitial ----

bool AdMediation::IsInterstitialReady() const {
    // Goes by this class's own flags only. ShowInterstitial also asks the SDK, so it can still
    // return false after this returned true.
    return interstitial.isReady && !isAdsTurnedOff && !interstitial.isShowing;
}

bool AdMediation::ShowInterstitial(std::function<void()> callbackClosed) {
    // The single callback slot belongs to the ad on screen, so the new callback cannot be stored.
    if (interstitial.isShowing) return false;
    if (!isAdsTurnedOff) {
        auto& sdk = AdMediationSdk::Instance();
        bool sdkReady = sdk.IsInterstitialReady(interstitial.loadedUnit);
        Logger::Important("Show Interstitial at " + interstitial.loadedUnit +
                              " with status: " + (sdkReady ? "True" : "False"),
                          TAG_INTERSTITIAL);
        if (interstitial.isReady && sdkReady) {
            // The ad is used up; left set, this flag would make LoadInterstitial skip the next
            // request.
            interstitial.isReady = false;
            interstitial.retryCount = 0;
            InterstitialClosedCallback = std::move(callbackClosed);
            // Set before the watcher starts, whose wait ends as soon as this is false, and before
            // the SDK call, so that a failure reported from within it finds a show to end.
            interstitial.isShowing = true;
            // Two watchers would both wait on isShowing and compete for the one callback slot.
            if (interstitial.watcher.IsRunning()) StopCoroutine(interstitial.watcher);
            interstitial.watcher = StartCoroutine(WaitingInterstitial());
            sdk.ShowInterstitial(interstitial.loadedUnit);
            return true;
        }
    }
    // Reached with ads turned off or nothing ready; the caller's flow goes on as if an ad had been
    // closed.
    if (callbackClosed) callbackClosed();
    return false;
}

// Handles the normal end of a show, after the SDK's dismissed or expired report has lowered
// isShowing. The callback thus runs from this coroutine and not inside the SDK's call.
Engine::Co AdMediation::WaitingInterstitial() {
    co_await Engine::WaitWhile([this] { return interstitial.isShowing; });
    auto callback = std::move(InterstitialClosedCallback);
    // A moved-from std::function has an unspecified value, so the slot is emptied explicitly, and
    // before the call, so that the callback cannot run twice.
    InterstitialClosedCallback = nullptr;
    if (callback) callback();
    // This is the spacing between interstitials: with Interstitial at 60, the next ad is not
    // requested until 60 seconds after this one closed.
    StartCoroutine(DelayedLoading(FORMAT::INTERSTITIAL, static_cast<float>(adsFrequency->Interstitial)));
    interstitial.watcher = {};
}

// Ends a show that failed. The watcher is stopped because it would schedule a load on top of the
// one RetryAfterFailure has already arranged; the callback is run here instead, so the caller is
// not left waiting.
void AdMediation::EndShowingInterstitial() {
    interstitial.isShowing = false;
    if (interstitial.watcher.IsRunning()) StopCoroutine(interstitial.watcher);
    interstitial.watcher = {};
    auto callback = std::move(InterstitialClosedCallback);
    InterstitialClosedCallback = nullptr;
    if (callback) callback();
}

void AdMediation::OnInterstitialLoaded(const std::string& unit) {
    Track(SDK::EventsDef::LOADED_INTERSTITAL, SecondsSinceCycle(FORMAT::INTERSTITIAL),
          std::to_string(interstitial.cycle.count));
    Logger::Important("Ad loaded at " + unit, TAG_INTERSTITIAL);
    interstitial.isReady = true;
    interstitial.loadedUnit = unit.empty() ? interstitial.FirstUnit() : unit;
}

void AdMediation::OnInterstitialFailed(const std::string& unit, const std::string& error) {
    Logger::Error(unit + " - " + error, TAG_INTERSTITIAL);
    RetryAfterFailure(FORMAT::INTERSTITIAL);
    // A failure can arrive with no ad on screen, in which case there is only the retry and no
    // callback to run.
    if (interstitial.isShowing) EndShowingInterstitial();
}

void AdMediation::OnInterstitialDismissed(const std::string&) {
    Track(SDK::EventsDef::CLOSED_INTERSTITIAL);
    Logger::Important("[Ad Mediation]InterstitialAdClosed");
    // Lowering the flag is enough: WaitingInterstitial sees it, runs the callback and schedules
    // the next load.
    interstitial.isShowing = false;
}

void AdMediation::OnInterstitialExpired(const std::string& unit) {
    Logger::Error(unit + " is expired", TAG_INTERSTITIAL);
    interstitial.isShowing = false;
    // Must be cleared, or the load scheduled below would be skipped as unnecessary. An expiry does
    // not count as a failed load, so the retry round is untouched.
    interstitial.isReady = false;
    StartCoroutine(DelayedLoading(FORMAT::INTERSTITIAL, static_cast<float>(adsFrequency->Interstitial)));
}

void AdMediation::OnInterstitialShown(const std::string&) {
    Logger::Important("Interstitial Ad Showed", TAG_INTERSTITIAL);
}

void AdMediation::OnInterstitialClicked(const std::string& unit) {
    Track(SDK::EventsDef::CLICKED_INTERSTITAL, unit);
}

// ---- rewarded video ----

bool AdMediation::IsRewardedVideoReady() const {
    return rewarded.isReady;
}

void AdMediation::ShowRewardedVideo(std::function<void(bool)> rewardedCallback,
                                    std::function<void()> closedCallback) {
    // A call made while a video is showing is dropped, and neither of its callbacks runs.
    if (rewarded.isShowing) return;
    if (!rewarded.isReady) {
        if (closedCallback) closedCallback();
        return;
    }
    if (LoadingEvent) LoadingEvent->Raise(true);
    rewarded.isReady = false;
    rewarded.isShowing = true;
    rewardedVideoCallback = std::move(rewardedCallback);
    rewardedVideoClosedCallback = std::move(closedCallback);
    // Clears the previous video's reward, which would otherwise count for this one.
    isRewardedCallbackReturn = false;
    if (rewarded.watcher.IsRunning()) StopCoroutine(rewarded.watcher);
    rewarded.watcher = StartCoroutine(WaitingRewardedVideo());
    AdMediationSdk::Instance().ShowRewardedVideo(rewarded.FirstUnit(), "");
}

// Works in two stages, because the reward report can come after the close: first it waits for the
// close and runs the closed callback, then it waits for the outcome. A reward reported before the
// close or 1 second after it gives true; none within 3 seconds gives false.
Engine::Co AdMediation::WaitingRewardedVideo() {
    co_await Engine::WaitWhile([this] { return rewarded.isShowing; });
    auto closed = std::move(rewardedVideoClosedCallback);
    rewardedVideoClosedCallback = nullptr;
    if (closed) closed();
    float waited = 0;
    bool failed = false;
    // The flags are tested before the time, so a reward that arrives in the very frame that uses
    // up the grace period still counts.
    while (!isRewardedCallbackReturn && !isRewardedFailedToDisplay) {
        if (waited >= REWARD_GRACE_SECONDS) {
            failed = true;
            break;
        }
        // Yields to the game each round; a loop without it would block the main thread and the
        // report it waits for could not be handled there.
        co_await Engine::NextFrame();
        waited += Engine::Time::deltaTime();
    }
    // A failure to display outweighs a reward: with both flags set the outcome is false.
    if (isRewardedFailedToDisplay) failed = true;
    if (LoadingEvent) LoadingEvent->Raise(false);
    auto outcome = std::move(rewardedVideoCallback);
    rewardedVideoCallback = nullptr;
    if (outcome) outcome(!failed);
    isRewardedFailedToDisplay = false;
    rewarded.watcher = {};
    // Unlike interstitials, the next video is requested at once, with no pacing delay.
    LoadRewardedVideo();
}

void AdMediation::RegisterRewardedLoadedCallback(const void* key, std::function<void()> callback) {
    for (const auto& [k, f] : rewardedVideoLoadedCallback) {
        // The first registration stays; the key is only compared and never dereferenced.
        if (k == key) return;
    }
    // Callbacks run in the order they were registered. A video that is already loaded is not
    // announced to a new subscriber, who has to ask IsRewardedVideoReady.
    rewardedVideoLoadedCallback.emplace_back(key, std::move(callback));
}

void AdMediation::UnRegisterRewardedLoadedCallback(const void* key) {
    std::erase_if(rewardedVideoLoadedCallback, [key](const auto& e) { return e.first == key; });
}

void AdMediation::OnRewardedLoaded(const std::string& unit) {
    rewarded.loadedUnit = unit.empty() ? rewarded.FirstUnit() : unit;
    // Set before the callbacks run, so that one of them can show the video straight away.
    rewarded.isReady = true;
    Track(SDK::EventsDef::REWARDED_AVAILABILITY, unit);
    Track(SDK::EventsDef::LOADED_REWARDED_VIDEO, SecondsSinceCycle(FORMAT::REWARDED_VIDEO),
          std::to_string(rewarded.cycle.count));
    // A callback may unregister itself (or others) while the list is walked.
    auto callbacks = rewardedVideoLoadedCallback;
    // As the walk uses the copy, a callback removed during it still runs this time, and one added
    // waits for the next load.
    for (auto& [key, f] : callbacks) {
        if (f) f();
    }
}

void AdMediation::OnRewardedFailed(const std::string& unit, const std::string& error) {
    Logger::Error(unit + " - " + error, TAG_REWARDED);
    RetryAfterFailure(FORMAT::REWARDED_VIDEO);
}

void AdMediation::OnRewardedFailedToPlay(const std::string& unit, const std::string& error) {
    Logger::Error(unit + " - " + error, TAG_REWARDED);
    // No retry is scheduled here: the watcher wakes, runs the closed callback, reports false and
    // then loads the next video.
    rewarded.isShowing = false;
    isRewardedFailedToDisplay = true;
}

void AdMediation::OnRewardedClosed(const std::string& unit) {
    Track(SDK::EventsDef::CLOSED_REWARDED_VIDEO, unit);
    rewarded.isShowing = false;
}

void AdMediation::OnRewardedExpired(const std::string&) {
    rewarded.isShowing = false;
    isRewardedFailedToDisplay = true;
}

void AdMediation::OnRewardedReceived(const std::string&, const std::string&, float) {
    Track(SDK::EventsDef::REWARD_RECEIVED);
    // Label and amount are ignored; the mark is read by WaitingRewardedVideo, which hands out the
    // outcome once the video has closed.
    isRewardedCallbackReturn = true;
}

void AdMediation::OnRewardedClicked(const std::string& unit) {
    Track(SDK::EventsDef::CLICKED_REWARDED_VIDEO, unit);
}

// ---- impressions ----

void AdMediation::DeliverBackgroundImpressions() {
    // The queue is swapped out under the lock and worked through after it is released, so a
    // reporting thread never waits for the tracking calls.
    decltype(backgroundImpressions) pending;
    {
        std::lock_guard lock(backgroundMutex);
        pending.swap(backgroundImpressions);
    }
    for (auto& [unit, data] : pending) OnImpression(unit, *data);
}

void AdMediation::OnImpression(const std::string& unit, const Engine::Sdk::ImpressionData& data) {
    struct Match {
        FORMAT format;
        const char* event;
    } matches[] = {{FORMAT::BANNER, SDK::EventsDef::IMPRESSION_BANNER},
                   {FORMAT::INTERSTITIAL, SDK::EventsDef::IMPRESSION_INTERSTITIAL},
                   {FORMAT::REWARDED_VIDEO, SDK::EventsDef::IMPRESSION_REWARDED}};
    // A format without units has an empty FirstUnit, so an empty name would match it and be
    // counted there.
    if (!unit.empty()) {
        for (const auto& m : matches) {
            if (unit != State(m.format).FirstUnit()) continue;
            CycleState& c = State(m.format).cycle;
            // Sent before the count goes up, so the first impression reports 0 and the third
            // reports 2.
            Track(m.event, SecondsSinceCycle(m.format), std::to_string(c.count));
            // The higher count is what makes the format's next load start a new cycle timer.
            ++c.count;
            // Should two formats share a unit, only the first in the table's order counts the
            // impression.
            break;
        }
    }
    // A report without data has still been counted above. One with data is forwarded even if its
    // unit matched no format.
    if (data.empty()) return;
    auto* device = SDK::DeviceInfo::Instance();
    SDK::TrackingImpressionEvent e;
    e.adUnitId = unit;
    e.adUnitName = data.adUnitName;
    e.adUnit = data.adUnitFormat;
    e.currency = data.currency;
    e.revenue = data.revenue.value_or(0.0);
    e.adNetwork = data.networkName;
    e.placement = data.networkPlacementId;
    // The value -1 marks a missing priority and keeps it apart from a reported 0.
    e.adgroupPriority = data.adGroupPriority.value_or(-1);
    e.country = Lower(data.country);
    e.precision = data.precision;
    e.impressions = 1;
    e.date = "";
    using namespace std::chrono;
    // Milliseconds of real time, independent of the replaceable clock. For a queued impression
    // this is when Update delivered it, not when the SDK reported it.
    e.timestamp =
        static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
    e.advertisingId = device->AdvertisingID();
    e.advertisingIdType = "";
    e.userId = device->QBUID();
    e.mediation = Lower(AdMediationSdk::Instance().name);
    e.platform = "android";
    e.bundleId = SDK::QuorbelSDK::PackageIdentifier();
    SDK::TrackingManager::Instance()->SendImpressionData(e);
}

}  // namespace Quorbel
