/*
 * Dresses a pin in the shop's current skin and keeps its arrow tinted. Awake picks the shop, then
 * UpdateShape creates the skin instance and finds its PinHead, through which the arrow is reached.
 * The colour is kept here rather than in the skin, so it is applied again to each new instance.
 */
#include "games/pullthepin/pin_shape.h"

#include "economy/shop_info.h"
#include "platform/engine/engine.h"
#include "platform/render/sprite_renderer.h"

namespace PullThePinGame {

QUARTET_COMPONENT(PinHead, "PullThePinGame.PinHead", Engine::Component);
QUARTET_COMPONENT(PinShape, "PullThePinGame.PinShape", Engine::Component);

void PinHead::Serialize(Engine::Fields& f) {
    f("Arrow", Arrow);
    f("arrowSprite", arrowSprite);
}

void PinShape::Serialize(Engine::Fields& f) {
    f("_shop", _shop);
    f("container", container);
    f("arrowColor", arrowColor);
}

void PinShape::Awake() {
    if (!_shop) _shop = ShopInfo::Shared();
    UpdateShape();
}

Engine::Transform* PinShape::Arrow() const {
    return pinHead ? pinHead->Arrow.get() : nullptr;
}

void PinShape::SetArrowColor(Engine::Color c) {
    arrowColor = c;
    if (pinHead && pinHead->arrowSprite) pinHead->arrowSprite->color = c;
}

void PinShape::UpdateShape() {
    const ShopPinData* data = _shop ? _shop->GetCurrentPinData() : nullptr;
    if (!data) return;
    if (currentPin) {
        if (data->name == currentPinName) return;
        Engine::Destroy(currentPin.get());
        currentPin.reset();
        // With both refs empty, a failed instantiation below leaves Arrow() returning nullptr
        // rather than a node of the old skin.
        pinHead.reset();
    }
    Engine::Transform* parent = container ? container.get() : &transform();
    Engine::GameObject* go = Engine::Instantiate(data->pinTemplate, parent);
    if (!go) return;
    go->transform().SetLocalPosition({});
    go->transform().SetLocalRotation({});
    currentPin = go;
    // The search includes inactive children, because the instance may be switched on only at the
    // end.
    pinHead = go->GetComponentInChildren<PinHead>(true);
    SetArrowColor(arrowColor);
    if (!go->activeSelf()) go->SetActive(true);
}

}  // namespace PullThePinGame
