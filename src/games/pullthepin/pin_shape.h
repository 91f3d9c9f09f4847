#pragma once
// Puts the player's chosen pin skin on a pin and gives access to the pin's direction arrow.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

class ShopInfo;
namespace Engine {
class SpriteRenderer;
}

namespace PullThePinGame {

// On every pin skin template: the direction arrow.
class PinHead : public Engine::Component {
public:
    void Serialize(Engine::Fields& f) override;
    Engine::Ref<Engine::Transform> Arrow;
    Engine::Ref<Engine::SpriteRenderer> arrowSprite;
};

class PinShape : public Engine::Component {
public:
    void Serialize(Engine::Fields& f) override;
    void Awake() override;

    // The pin head's arrow node, or nullptr without a pin head.
    Engine::Transform* Arrow() const;
    void SetArrowColor(Engine::Color c);
    Engine::Color ArrowColor() const { return arrowColor; }
    // Replaces the skin instance with the shop's current pin skin.
    void UpdateShape();

    Engine::GameObject* CurrentPin() const { return currentPin.get(); }
    PinHead* Head() const { return pinHead.get(); }

    ShopInfo* _shop = nullptr;
    Engine::Ref<Engine::Transform> container;
    std::string currentPinName;
    Engine::Color arrowColor{0, 1, 0, 1};

private:
    Engine::Ref<Engine::GameObject> currentPin;
    Engine::Ref<PinHead> pinHead;
};

}  // namespace PullThePinGame
