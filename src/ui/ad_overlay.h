#pragma once
// Shows the ad network's full-screen ad while one is up: an opaque panel over every view with the ad's kind,
// its countdown and, once the countdown has run, a close button (Escape closes it too); the window's borders
// around the picture darken with it. While a banner is shown it draws the banner's strip along the bottom,
// whose height the game view keeps free of its buttons and of the level's board (BannerInset). The simulated
// network draws nothing itself; on a phone the network's own screen and banner take these places.
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace Engine {
class Label;
}

class AdOverlay : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> panel, closeButton, banner;
    Engine::Ref<Engine::Label> title, countdown, bannerText;
    // The banner strip's height in canvas units.
    float bannerHeight = 150;
    // The letterbox's shade while a full-screen ad is up.
    float letterboxShade = 0.75f;

    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;
    // Canvas units along the bottom that the banner takes now (0 without one), asked of the ad network.
    static float BannerInset();
    // Close button: ends the ad once its countdown has run.
    void OnClosePressed();

private:
    static inline float shownHeight = 150;  // the strip's height, from the overlay in the scene
};
