/*
 * Simulates loading, showing and expiring ads with timers that move only when Update is called. A
 * request creates or reuses the unit's entry in units_ and starts a load; Update counts it down
 * and passes it to FinishLoad, which draws against the fill rate. Showing an interstitial or
 * rewarded video spends the loaded ad and fills the single overlay_ slot, whose countdown Update
 * also runs. Banners stay loaded and are only shown or hidden. Callbacks caused by a show, press
 * or close call run inside that call, the others inside Update.
 */
#include "platform/sdk/ad_mediation_sdk.h"

#include <sstream>

namespace Engine::Sdk {

namespace {
// Calling an empty std::function throws, so a notification the game has not set is skipped here.
template <class F, class... A>
void Raise(const F& f, A&&... args) {
    if (f) f(std::forward<A>(args)...);
}
const char* FormatName(AdFormat f) {
    switch (f) {
        case AdFormat::BANNER:
            return "Banner";
        case AdFormat::INTERSTITIAL:
            return "Interstitial";
        case AdFormat::REWARDED_VIDEO:
            return "Rewarded";
    }
    return "";
}
// {"a", "b"} gives "a,b" and an empty list gives "". Names are not escaped.
std::string Join(const std::vector<std::string>& v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) out += (i ? "," : "") + v[i];
    return out;
}
}  // namespace

AdMediationSdk& AdMediationSdk::Instance() {
    static AdMediationSdk sdk;
    return sdk;
}

// Assigning a fresh object also restores the unit settings, autoClose and the random seed to their
// defaults. The object stays at the same address, so references from Instance() remain valid.
void AdMediationSdk::Reset() {
    *this = AdMediationSdk();
}

// A unit's own settings replace the default as a whole; fields are not merged. The result refers
// to stored settings, not to a copy.
const TestUnitConfig& AdMediationSdk::Config(const std::string& unit) const {
    auto it = unitConfig_.find(unit);
    return it != unitConfig_.end() ? it->second : defaultConfig_;
}

void AdMediationSdk::Initialize(float delay) {
    calls.push_back("Initialize");
    // A repeated call is recorded but does not restart the countdown. A negative initLeft_ means
    // no countdown is running, which is why a negative delay becomes 0 and finishes at the next
    // Update.
    if (initialized_ || initLeft_ >= 0) return;
    initLeft_ = delay < 0 ? 0 : delay;
}

void AdMediationSdk::LoadPlugins(const std::vector<std::string>& banners,
                                 const std::vector<std::string>& interstitials,
                                 const std::vector<std::string>& rewarded) {
    calls.push_back("LoadPlugins(" + Join(banners) + ";" + Join(interstitials) + ";" + Join(rewarded) + ")");
}

// Creates the unit on its first request. An ad that is already loaded stays showable while the new
// load runs. The delay is copied now, but FinishLoad reads the fill rate and failure text when the
// load ends.
void AdMediationSdk::StartLoad(const std::string& unit, AdFormat format) {
    Unit& u = units_[unit];
    u.format = format;
    if (u.loading) return;  // one load at a time per unit, as a real network does
    u.loading = true;
    u.loadLeft = Config(unit).loadDelay;
}

void AdMediationSdk::RequestBanner(const std::string& unit, const std::string& position, int maxWidth,
                                   int maxHeight, const std::string& keywords,
                                   const std::string& userDataKeywords) {
    std::ostringstream c;
    c << "RequestBanner(" << unit << "," << position << "," << maxWidth << "x" << maxHeight << ",'"
      << keywords << "','" << userDataKeywords << "')";
    calls.push_back(c.str());
    // Position, size and keywords go only into the recorded call; the simulated load depends on
    // the unit and format alone.
    StartLoad(unit, AdFormat::BANNER);
}

void AdMediationSdk::ShowBanner(const std::string& unit, bool show) {
    calls.push_back(std::string(show ? "ShowBanner(" : "HideBanner(") + unit + ")");
    auto it = units_.find(unit);
    // Showing a banner that has not loaded is recorded but not remembered, so the caller has to
    // show it again after onBannerLoaded.
    if (it == units_.end() || !it->second.loaded) return;
    bool was = it->second.visible;
    it->second.visible = show;
    // Only the change from hidden to visible counts as an impression; showing a visible banner
    // again adds none.
    if (show && !was) Impression(unit, AdFormat::BANNER);
}

void AdMediationSdk::SetAutoRefresh(const std::string& unit, bool enabled) {
    calls.push_back(std::string("SetAutoRefresh(") + unit + "," + (enabled ? "true" : "false") + ")");
    // Creates the entry if needed, so the setting can precede the first request; StartLoad leaves
    // it alone.
    units_[unit].autoRefresh = enabled;
}

bool AdMediationSdk::isBannerVisible(const std::string& unit) const {
    auto it = units_.find(unit);
    return it != units_.end() && it->second.visible;
}

bool AdMediationSdk::AnyBannerVisible() const {
    for (const auto& [name, u] : units_)
        if (u.format == AdFormat::BANNER && u.loaded && u.visible) return true;
    return false;
}

void AdMediationSdk::RequestInterstitial(const std::string& unit, const std::string& keywords) {
    calls.push_back("RequestInterstitial(" + unit + ",'" + keywords + "')");
    StartLoad(unit, AdFormat::INTERSTITIAL);
}

// Looks only at the loaded flag and not at the format, which lets HasRewardedVideo share it.
bool AdMediationSdk::IsInterstitialReady(const std::string& unit) const {
    auto it = units_.find(unit);
    return it != units_.end() && it->second.loaded;
}

void AdMediationSdk::ShowInterstitial(const std::string& unit) {
    calls.push_back("ShowInterstitial(" + unit + ")");
    auto it = units_.find(unit);
    // Only one full-screen ad can be up at a time. A unit refused because another ad is showing
    // keeps its loaded ad for a later try.
    if (overlay_ || it == units_.end() || !it->second.loaded) {
        Raise(onInterstitialFailed, unit, std::string("No ad ready"));
        return;
    }
    // One load serves one showing; the unit must be requested again before the next.
    it->second.loaded = false;
    overlay_ = Overlay{AdFormat::INTERSTITIAL, unit, Config(unit).showSeconds};
    Raise(onInterstitialShown, unit);
    Impression(unit, AdFormat::INTERSTITIAL);
}

void AdMediationSdk::RequestRewardedVideo(const std::string& unit) {
    calls.push_back("RequestRewardedVideo(" + unit + ")");
    StartLoad(unit, AdFormat::REWARDED_VIDEO);
}

bool AdMediationSdk::HasRewardedVideo(const std::string& unit) const {
    return IsInterstitialReady(unit);
}

void AdMediationSdk::ShowRewardedVideo(const std::string& unit, const std::string& customData) {
    calls.push_back("ShowRewardedVideo(" + unit + ",'" + customData + "')");
    auto it = units_.find(unit);
    if (overlay_ || it == units_.end() || !it->second.loaded) {
        Raise(onRewardedVideoFailedToPlay, unit, std::string("No ad ready"));
        return;
    }
    it->second.loaded = false;
    overlay_ = Overlay{AdFormat::REWARDED_VIDEO, unit, Config(unit).showSeconds};
    // Cleared for each showing so that Update can pay the reward once, when this countdown ends.
    rewardGranted_ = false;
    Impression(unit, AdFormat::REWARDED_VIDEO);
}

bool AdMediationSdk::PressClose() {
    if (!overlay_ || !overlay_->canClose()) return false;
    CloseOverlay();
    return true;
}

// A press reports the click but leaves the overlay open; closing goes through PressClose or
// autoClose.
void AdMediationSdk::PressAd() {
    if (!overlay_) return;
    if (overlay_->format == AdFormat::INTERSTITIAL) Raise(onInterstitialClicked, overlay_->unit);
    if (overlay_->format == AdFormat::REWARDED_VIDEO) Raise(onRewardedVideoClicked, overlay_->unit);
}

// The caller must have checked that an overlay exists. The slot is emptied before the callback
// runs, so the callback can already show the next ad.
void AdMediationSdk::CloseOverlay() {
    Overlay o = *overlay_;
    overlay_.reset();
    if (o.format == AdFormat::INTERSTITIAL) Raise(onInterstitialDismissed, o.unit);
    if (o.format == AdFormat::REWARDED_VIDEO) Raise(onRewardedVideoClosed, o.unit);
}

// With emptyImpressionData the callback still fires, but with data whose empty() is true. The
// background flag only selects which callback is raised; both run on the calling thread.
void AdMediationSdk::Impression(const std::string& unit, AdFormat format) {
    const TestUnitConfig& c = Config(unit);
    ImpressionData d;
    if (!c.emptyImpressionData) {
        d.adUnitName = unit + " (test)";
        d.adUnitFormat = FormatName(format);
        d.currency = "USD";
        d.networkName = c.network;
        d.networkPlacementId = "placement-" + unit;
        d.precision = "estimated";
        d.country = "US";
        d.revenue = c.revenue;
        d.adGroupPriority = 1;
    }
    if (deliverImpressionsInBackground) {
        Raise(onImpressionTrackedBackground, unit, d);
    } else {
        Raise(onImpressionTracked, unit, d);
    }
}

void AdMediationSdk::FinishLoad(const std::string& unit, Unit& u) {
    u.loading = false;
    const TestUnitConfig& c = Config(unit);
    // The draw is at least 0 and below 1, so a rate of 1 always fills, 0 never does, and 0.25
    // fills about one load in four.
    bool filled = std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_) < c.fillRate;
    if (!filled) {
        switch (u.format) {
            case AdFormat::BANNER:
                return Raise(onBannerFailed, unit, c.failureText);
            case AdFormat::INTERSTITIAL:
                return Raise(onInterstitialFailed, unit, c.failureText);
            case AdFormat::REWARDED_VIDEO:
                return Raise(onRewardedVideoFailed, unit, c.failureText);
        }
    }
    // The state is complete before the callback runs, so a loaded callback can show the ad at
    // once.
    u.loaded = true;
    u.loadedFor = 0;
    u.refreshLeft = BANNER_REFRESH_SECONDS;
    switch (u.format) {
        case AdFormat::BANNER:
            return Raise(onBannerLoaded, unit, 50.0f);
        case AdFormat::INTERSTITIAL:
            return Raise(onInterstitialLoaded, unit);
        case AdFormat::REWARDED_VIDEO:
            return Raise(onRewardedVideoLoaded, unit);
    }
}

void AdMediationSdk::Update(float dt) {
    if (initLeft_ >= 0) {
        initLeft_ -= dt;
        if (initLeft_ <= 0) {
            // Back to the idle value, so onInitialized fires once.
            initLeft_ = -1;
            initialized_ = true;
            Raise(onInitialized);
        }
    }
    // Work on a list of names: a notification may request another load, which changes the map.
    std::vector<std::string> names;
    for (auto& [name, u] : units_) names.push_back(name);
    for (const std::string& name : names) {
        // References into a std::map survive insertions, so u stays valid when a callback requests
        // a new unit.
        Unit& u = units_[name];
        if (u.loading) {
            u.loadLeft -= dt;
            if (u.loadLeft <= 0) FinishLoad(name, u);
            // Expiry and refresh clocks stand still during a load, and a unit that has just loaded
            // starts ageing at the next Update.
            continue;
        }
        if (!u.loaded) continue;
        u.loadedFor += dt;
        const TestUnitConfig& c = Config(name);
        if (u.format == AdFormat::BANNER) {
            // With auto-refresh off the right side is not evaluated, so the refresh clock pauses
            // instead of running out.
            if (u.autoRefresh && (u.refreshLeft -= dt) <= 0) {
                // Restarts at the full interval and drops any overshoot, so one long step causes
                // one refresh at most. Hidden banners refresh too, but without an impression.
                u.refreshLeft = BANNER_REFRESH_SECONDS;
                Raise(onBannerLoaded, name, 50.0f);
                if (u.visible) Impression(name, AdFormat::BANNER);
            }
        } else if (c.expireAfter > 0 && u.loadedFor >= c.expireAfter) {
            u.loaded = false;
            if (u.format == AdFormat::INTERSTITIAL) Raise(onInterstitialExpired, name);
            if (u.format == AdFormat::REWARDED_VIDEO) Raise(onRewardedVideoExpired, name);
        }
    }
    // With 5 seconds and steps of 2 the countdown goes 3, 1, -1, so the reward comes on the third
    // step. An automatic close follows in that same step, after the reward.
    if (overlay_ && overlay_->countdown > 0) {
        overlay_->countdown -= dt;
        if (overlay_->countdown <= 0 && overlay_->format == AdFormat::REWARDED_VIDEO && !rewardGranted_) {
            rewardGranted_ = true;
            Raise(onRewardedVideoReceivedReward, overlay_->unit, std::string("coins"), 1.0f);
        }
    }
    // The overlay is tested again because a callback above may have closed it.
    if (overlay_ && overlay_->canClose() && autoClose) CloseOverlay();
}

}  // namespace Engine::Sdk
