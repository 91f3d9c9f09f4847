#pragma once
// The game's one gateway to advertising: a banner, interstitials and rewarded videos through the
// ad-mediation SDK. Each format is loaded ahead of need and reloaded after a delay when a load fails
// (short retries, then a long wait) or an ad has been used; interstitials are spaced by the pacing's
// Interstitial seconds. Loads, clicks, closes and impressions are tracked, and impression revenue is
// forwarded to the backend. Everything runs on the main thread; SDK reports from other threads are handed
// over first.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "backend/ads_frequency_def.h"
#include "base/singleton.h"
#include "platform/engine/coroutine.h"

class BoolEvent;

namespace Engine::Sdk {
struct ImpressionData;
}

namespace Quorbel {

class AdMediation : public Utilities::SingletonPersistent<AdMediation> {
public:
    enum class FORMAT { BANNER = 0, INTERSTITIAL = 1, REWARDED_VIDEO = 2 };
    static constexpr float DELAY_AFTER_INTERRUPT_TIMER = 3.0f;
    static constexpr float REWARD_GRACE_SECONDS = 3.0f;

    // Ad units per format, set in the scene; the first of each list is the one requested.
    std::vector<std::string> androidBannerAdUnit, androidInterstitialAdUnit, androidRVAdUnit;
    std::vector<std::string> iOSBannerAdUnit, iOSInterstitialAdUnit, iOSRVAdUnit;
    // Raised true when a rewarded video starts and false when its outcome is known (scene field, optional;
    // the shared channel is assets/Data/LoadingEvent.json).
    BoolEvent* LoadingEvent = nullptr;

    void Serialize(Engine::Fields& f) override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    // Called once the SDK reports its own initialization: sets every format up and starts the loads.
    void Initialize();
    bool IsInitialized() const { return isInitialized; }

    // Installs remote pacing (kept as given, not copied); none is ignored.
    void SetAdsFrequency(std::shared_ptr<AdsFrequencyDef> def);
    const AdsFrequencyDef& AdsFrequency() const { return *adsFrequency; }

    void ShowBanner();
    void HideBanner();
    void DisableBannerRefresh(bool isDisable);
    void TurnOffAds();
    void TurnOnAds();
    bool IsAdsTurnedOff() const { return isAdsTurnedOff; }

    bool IsInterstitialReady() const;
    // Shows an interstitial when one is ready; `callbackClosed` runs once the player is back (at once when
    // none is shown, unless one is already showing: then it never runs and false is returned).
    bool ShowInterstitial(std::function<void()> callbackClosed);

    bool IsRewardedVideoReady() const;
    // Shows a rewarded video; `closedCallback` runs when it closes, `rewardedCallback(success)` when the
    // outcome is known. With nothing ready only `closedCallback` runs, at once.
    void ShowRewardedVideo(std::function<void(bool)> rewardedCallback, std::function<void()> closedCallback);

    // Screens subscribe to the news that a rewarded video has loaded, keyed by their own address; a key
    // registered twice or removed when absent changes nothing.
    void RegisterRewardedLoadedCallback(const void* key, std::function<void()> callback);
    void UnRegisterRewardedLoadedCallback(const void* key);

    // Impressions counted per format since initialization.
    int ImpressionCount(FORMAT format) const { return State(format).cycle.count; }
    bool IsBannerLoaded() const { return banner.isReady; }
    bool IsShowingInterstitial() const { return interstitial.isShowing; }
    bool IsRewardedVideoShowing() const { return rewarded.isShowing; }

    // Wall clock in seconds for the load-cycle timers; replaceable for tests.
    std::function<double()> clock;

private:
    struct CycleState {
        double timer = 0;    // start of the current load cycle
        int count = 0;       // impressions
        int lastCount = -1;  // count when the timer last started
    };
    // One ad format's state: its units, its load cycle and failed loads, the unit the last load reported,
    // whether an ad is ready or showing, and the watcher of the one shown.
    struct FormatState {
        std::vector<std::string> units;
        std::string loadedUnit;
        CycleState cycle;
        int retryCount = 0;  // consecutive failed loads
        bool isSetup = false;
        bool isReady = false;    // loaded and not used yet; a banner stays loaded once it is
        bool isShowing = false;  // interstitials and rewarded videos
        Engine::CoroutineHandle watcher;
        const std::string& FirstUnit() const;
    };
    FormatState& State(FORMAT f);
    const FormatState& State(FORMAT f) const;
    double Now() const;
    // Seconds part (0..59) of the time since the format's cycle timer, as text.
    std::string SecondsSinceCycle(FORMAT f) const;
    void StartCycleIfNeeded(FORMAT f);
    // Counts a failed load of the format and schedules the next one after the pacing's delay.
    void RetryAfterFailure(FORMAT f);

    void SetupBanner();
    void SetupInterstitial();
    void SetupRewardedVideo();
    void FirstLoad(FORMAT f, int delay);
    void Load(FORMAT f);
    void LoadBanner();
    void LoadInterstitial();
    void LoadRewardedVideo();
    Engine::Co DelayedLoading(FORMAT f, float seconds);
    Engine::Co WaitingInterstitial();
    Engine::Co WaitingRewardedVideo();
    void EndShowingInterstitial();

    void OnBannerLoaded(const std::string& unit, float height);
    void OnBannerFailed(const std::string& unit, const std::string& error);
    void OnBannerClicked(const std::string& unit);
    void OnInterstitialLoaded(const std::string& unit);
    void OnInterstitialFailed(const std::string& unit, const std::string& error);
    void OnInterstitialDismissed(const std::string& unit);
    void OnInterstitialExpired(const std::string& unit);
    void OnInterstitialShown(const std::string& unit);
    void OnInterstitialClicked(const std::string& unit);
    void OnRewardedLoaded(const std::string& unit);
    void OnRewardedFailed(const std::string& unit, const std::string& error);
    void OnRewardedFailedToPlay(const std::string& unit, const std::string& error);
    void OnRewardedClosed(const std::string& unit);
    void OnRewardedExpired(const std::string& unit);
    void OnRewardedReceived(const std::string& unit, const std::string& label, float amount);
    void OnRewardedClicked(const std::string& unit);
    void OnImpression(const std::string& unit, const Engine::Sdk::ImpressionData& data);
    void DeliverBackgroundImpressions();

    std::shared_ptr<AdsFrequencyDef> adsFrequency = std::make_shared<AdsFrequencyDef>();
    bool isAdsTurnedOff = false;
    bool isInitialized = false;
    FormatState banner, interstitial, rewarded;
    bool isAppPaused = false;
    bool shouldShowBanner = false;
    std::function<void()> InterstitialClosedCallback;
    bool isRewardedCallbackReturn = false;
    bool isRewardedFailedToDisplay = false;
    std::vector<std::pair<const void*, std::function<void()>>> rewardedVideoLoadedCallback;
    std::function<void(bool)> rewardedVideoCallback;
    std::function<void()> rewardedVideoClosedCallback;

    // Impressions reported off the main thread wait here for the next Update.
    std::mutex backgroundMutex;
    std::vector<std::pair<std::string, std::shared_ptr<Engine::Sdk::ImpressionData>>> backgroundImpressions;
};

}  // namespace Quorbel
