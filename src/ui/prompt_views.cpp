/*
 * Sends the player from either prompt to the store page. Both buttons go through OpenStore, which
 * plays the accept sound, reports the press and then opens the address; only the event name
 * differs. The update prompt also fills its cross-promotion slot as it loads.
 */
#include "ui/prompt_views.h"

#include "audio/sound_system.h"
#include "backend/cross_promo.h"
#include "backend/game_info.h"
#include "backend/tracking_manager.h"
#include "platform/engine/engine.h"
#include "platform/phone/phone_services.h"
#include "ui/ui_manager.h"

namespace {
// A missing sound system or tracking manager skips only its own step; the page is opened
// regardless.
void OpenStore(const char* event) {
    if (auto* sound = SoundSystem::Instance()) sound->PlaySFX(ExSoundIDs::UI_ACCEPT);
    if (auto* t = Quorbel::SDK::TrackingManager::Instance()) t->SendEvent(event);
    // No desktop handles the store scheme: the phone layer notes the page instead of failing.
    Engine::Phone::OpenURL(StoreAddress());
}
}  // namespace

std::string StoreAddress() {
    return "market://details?id=" + Engine::Phone::PackageIdentifier();
}

void RateView::OnRatingButtonPressed() {
    OpenStore("press_rating");
}

void UpdateView::Serialize(Engine::Fields& f) {
    UIView::Serialize(f);
    f("gameInfo", gameInfo);
    f("crossPromoButton", crossPromoButton);
}

// The slot is updated once, at load, and is told whether the overlay layer is empty at that
// moment.
void UpdateView::OnLoaded() {
    if (crossPromoButton)
        if (auto* cp = Quorbel::CrossPromo::Instance())
            cp->UpdateButton(*crossPromoButton, UIManager::Instance()->IsLayerEmpty(UILayer::OVERLAY));
}

void UpdateView::OnUpdateButtonPressed() {
    OpenStore("press_update_game");
}

QUARTET_COMPONENT(RateView, "RateView", UIView);
QUARTET_METHOD(RateView, "OnRatingButtonPressed", &RateView::OnRatingButtonPressed);
QUARTET_COMPONENT(UpdateView, "UpdateView", UIView);
QUARTET_METHOD(UpdateView, "OnUpdateButtonPressed", &UpdateView::OnUpdateButtonPressed);
