#pragma once
// A simulated ad-mediation SDK with a test network. Each unit loads after a configurable delay with a
// configurable fill rate and failure text; interstitials and rewarded videos show as a full-screen overlay
// with a countdown and a close button. Every notification is delivered once per event, on the main thread,
// from Update(). Calls are recorded so tests can see them.

#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace Engine::Sdk {

struct TestUnitConfig {
    float loadDelay = 1.0f;  // seconds from request to loaded/failed
    float fillRate = 1.0f;   // chance that a load fills, 0..1
    std::string failureText = "No fill";
    float expireAfter = 0.0f;  // seconds a loaded ad stays valid; 0 = never expires
    float showSeconds = 5.0f;  // countdown of a full-screen ad before it can be closed
    double revenue = 0.002;    // revenue reported per impression
    std::string network = "TestNetwork";
    bool emptyImpressionData = false;
};

struct ImpressionData {
    std::string adUnitName, adUnitFormat, currency, networkName, networkPlacementId, precision, country;
    std::optional<double> revenue;
    std::optional<int> adGroupPriority;
    bool empty() const {
        return adUnitName.empty() && adUnitFormat.empty() && currency.empty() && networkName.empty() &&
               networkPlacementId.empty() && precision.empty() && country.empty() && !revenue &&
               !adGroupPriority;
    }
};

enum class AdFormat { BANNER, INTERSTITIAL, REWARDED_VIDEO };

class AdMediationSdk {
public:
    static AdMediationSdk& Instance();

    // Test network settings: per unit, or the default for units without their own.
    void SetDefaultUnitConfig(TestUnitConfig config) { defaultConfig_ = std::move(config); }
    void SetUnitConfig(const std::string& unit, TestUnitConfig config) {
        unitConfig_[unit] = std::move(config);
    }
    void SetSeed(unsigned seed) { rng_.seed(seed); }
    // Headless runs close a full-screen ad by themselves once its countdown ends.
    bool autoClose = false;
    // The SDK's lower-case name, reported with impressions.
    std::string name = "testmediation";

    // Starts the SDK; onInitialized fires after `delay` seconds.
    void Initialize(float delay = 0.5f);
    bool isInitialized() const { return initialized_; }
    void LoadPlugins(const std::vector<std::string>& banners, const std::vector<std::string>& interstitials,
                     const std::vector<std::string>& rewarded);

    void RequestBanner(const std::string& unit, const std::string& position, int maxWidth, int maxHeight,
                       const std::string& keywords, const std::string& userDataKeywords);
    void ShowBanner(const std::string& unit, bool show);
    void SetAutoRefresh(const std::string& unit, bool enabled);
    bool isBannerVisible(const std::string& unit) const;
    // Whether any banner is on screen (the screen draws its strip and keeps the strip's room free).
    bool AnyBannerVisible() const;

    void RequestInterstitial(const std::string& unit, const std::string& keywords);
    bool IsInterstitialReady(const std::string& unit) const;
    void ShowInterstitial(const std::string& unit);

    void RequestRewardedVideo(const std::string& unit);
    bool HasRewardedVideo(const std::string& unit) const;
    void ShowRewardedVideo(const std::string& unit, const std::string& customData = "");

    // The full-screen ad on screen, if any.
    struct Overlay {
        AdFormat format;
        std::string unit;
        float countdown = 0;
        bool canClose() const { return countdown <= 0; }
    };
    const std::optional<Overlay>& overlay() const { return overlay_; }
    // The player presses the close button (only once the countdown has ended) or the ad itself.
    bool PressClose();
    void PressAd();

    // Advances load delays, expiry, banner refresh and the overlay countdown; delivers notifications.
    void Update(float dt);

    // Notifications (set by the game).
    std::function<void()> onInitialized;
    std::function<void(const std::string&, float)> onBannerLoaded;
    std::function<void(const std::string&, const std::string&)> onBannerFailed;
    std::function<void(const std::string&)> onBannerClicked;
    std::function<void(const std::string&)> onInterstitialLoaded, onInterstitialDismissed,
        onInterstitialExpired, onInterstitialShown, onInterstitialClicked;
    std::function<void(const std::string&, const std::string&)> onInterstitialFailed;
    std::function<void(const std::string&)> onRewardedVideoLoaded, onRewardedVideoClosed,
        onRewardedVideoExpired, onRewardedVideoClicked;
    std::function<void(const std::string&, const std::string&)> onRewardedVideoFailed,
        onRewardedVideoFailedToPlay;
    std::function<void(const std::string&, const std::string&, float)> onRewardedVideoReceivedReward;
    std::function<void(const std::string&, const ImpressionData&)> onImpressionTracked;
    // The same impressions as raised off the main thread; each impression reaches one of the two only.
    std::function<void(const std::string&, const ImpressionData&)> onImpressionTrackedBackground;
    bool deliverImpressionsInBackground = false;

    // Every call the game made, as "Name(arguments)".
    std::vector<std::string> calls;
    // Forgets every unit, notification and recorded call.
    void Reset();

private:
    struct Unit {
        AdFormat format = AdFormat::BANNER;
        bool loading = false;
        float loadLeft = 0;
        bool loaded = false;
        float loadedFor = 0;
        bool visible = false;
        bool autoRefresh = true;
        float refreshLeft = 0;
    };
    const TestUnitConfig& Config(const std::string& unit) const;
    void StartLoad(const std::string& unit, AdFormat format);
    void FinishLoad(const std::string& unit, Unit& u);
    void Impression(const std::string& unit, AdFormat format);
    void CloseOverlay();

    TestUnitConfig defaultConfig_;
    std::map<std::string, TestUnitConfig> unitConfig_;
    std::map<std::string, Unit> units_;
    std::optional<Overlay> overlay_;
    bool rewardGranted_ = false;
    bool initialized_ = false;
    float initLeft_ = -1;
    std::mt19937 rng_{12345};
    static constexpr float BANNER_REFRESH_SECONDS = 30.0f;
};

}  // namespace Engine::Sdk
