/*
 * Each frame the ad network's state is read afresh and copied onto the scene's objects, so nothing
 * here remembers whether an ad or a banner is up. What is kept is the strip's height, which Awake
 * copies into a static so that BannerInset can answer callers that hold no overlay. A close press
 * goes the other way, to the network, and the panel goes down when LateUpdate next finds no ad.
 */
#include "ui/ad_overlay.h"

#include <cmath>

#include "localization/localization.h"
#include "platform/engine/engine.h"
#include "platform/input/event_system.h"
#include "platform/render/render_system.h"
#include "platform/sdk/ad_mediation_sdk.h"
#include "platform/ui/label.h"

void AdOverlay::Serialize(Engine::Fields& f) {
    f("panel", panel);
    f("closeButton", closeButton);
    f("title", title);
    f("countdown", countdown);
    f("banner", banner);
    f("bannerText", bannerText);
    f("bannerHeight", bannerHeight);
    f("letterboxShade", letterboxShade);
}

void AdOverlay::Awake() {
    shownHeight = bannerHeight;
}

float AdOverlay::BannerInset() {
    return Engine::Sdk::AdMediationSdk::Instance().AnyBannerVisible() ? shownHeight : 0;
}

// The shade is kept by the render system, so it is cleared here: LateUpdate no longer runs to do
// it.
void AdOverlay::OnDisable() {
    if (auto* render = Engine::RenderSystem::Current()) render->SetLetterboxShade(0);
}

void AdOverlay::LateUpdate() {
    auto& sdk = Engine::Sdk::AdMediationSdk::Instance();
    const auto& ad = sdk.overlay();
    if (panel && panel->activeSelf() != ad.has_value()) panel->SetActive(ad.has_value());
    if (auto* render = Engine::RenderSystem::Current()) render->SetLetterboxShade(ad ? letterboxShade : 0);
    const bool showBanner = sdk.AnyBannerVisible();
    if (banner && banner->activeSelf() != showBanner) banner->SetActive(showBanner);
    if (showBanner && bannerText)
        bannerText->SetLabelText(Quorbel::Localization::GetTextWithID("UI_AD_BANNER"));
    if (!ad) return;
    if (title)
        title->SetLabelText(Quorbel::Localization::GetTextWithID(
            ad->format == Engine::Sdk::AdFormat::REWARDED_VIDEO ? "UI_AD_VIDEO" : "UI_AD"));
    // Rounded up, so 4.2 seconds left shows "5" and the last part of a second still shows "1", not
    // "0".
    if (countdown)
        countdown->SetLabelText(ad->canClose() ? ""
                                               : std::to_string(static_cast<int>(std::ceil(ad->countdown))));
    if (closeButton && closeButton->activeSelf() != ad->canClose()) closeButton->SetActive(ad->canClose());
    auto& input = Engine::EventSystem::Current();
    if (ad->canClose() && (input.KeyWentDown(Engine::Key::ESCAPE) || input.KeyWentDown(Engine::Key::BACK)))
        OnClosePressed();
}

void AdOverlay::OnClosePressed() {
    Engine::Sdk::AdMediationSdk::Instance().PressClose();
}

QUARTET_COMPONENT(AdOverlay, "AdOverlay", Engine::Component);
QUARTET_METHOD(AdOverlay, "OnClosePressed", &AdOverlay::OnClosePressed);
