/*
 * Turns pointer events into a tint on the target graphic and a call of onClick. Pointer down and
 * up just change pressed_, which picks the colour, while the separate click event runs onClick
 * through Press. LateUpdate works the tint out again each time, since interactable and the groups
 * above can change without the button being told.
 */
#include "platform/ui/button.h"

#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace Engine {

QUARTET_COMPONENT(Button, "Engine.UI.Button", Engine::Component);
QUARTET_METHOD(Button, "Press", &Button::Press);

void Button::Serialize(Fields& f) {
    f("interactable", interactable);
    f("onClick", onClick);
    f("targetGraphic", targetGraphic);
    f("normalColor", normalColor);
    f("pressedColor", pressedColor);
    f("disabledColor", disabledColor);
}

void Button::Awake() {
    if (!targetGraphic) targetGraphic = Ref<Graphic>(GetComponent<Graphic>());
    ApplyTint();
}

bool Button::IsInteractable() const {
    return interactable && GroupsAllowInteraction(gameObject());
}

void Button::ApplyTint() {
    if (Graphic* g = targetGraphic.get())
        g->tint = !IsInteractable() ? disabledColor : (pressed_ ? pressedColor : normalColor);
}

void Button::LateUpdate() {
    ApplyTint();
}

void Button::OnDisable() {
    // Without this the button would come back with its pressed colour when enabled again after
    // being disabled mid-press.
    pressed_ = false;
    ApplyTint();
}

void Button::OnPointerDown(PointerEventData& d) {
    if (d.button != PointerEventData::InputButton::LEFT || !IsInteractable()) return;
    pressed_ = true;
    ApplyTint();
}

void Button::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    ApplyTint();
}

void Button::OnPointerClick(PointerEventData& d) {
    if (d.button != PointerEventData::InputButton::LEFT) return;
    Press();
}

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace Engine
