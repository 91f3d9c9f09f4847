#pragma once
// Shows the ad network's full-screen ad while one is up: a panel over every view with the ad's kind, its
// countdown and, once the countdown has run, a close button (Escape closes it too). The simulated network
// draws nothing itself; on a phone the network's own screen takes this place.
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace Engine {
class Label;
}

class AdOverlay : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> panel, closeButton;
    Engine::Ref<Engine::Label> title, countdown;

    void Serialize(Engine::Fields& f) override;
    void LateUpdate() override;
    // Close button: ends the ad once its countdown has run.
    void OnClosePressed();
};
