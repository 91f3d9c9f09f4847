#pragma once
// A button: a click on it (press and release over it) invokes onClick while it is interactable, and the
// canvas groups above it allow interaction. Its target graphic (the Graphic on the same object unless set)
// is tinted with the normal, pressed or disabled colour.
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/input/pointer_event.h"

namespace Engine {

class Graphic;

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
public:
    bool interactable = true;
    EventBinding onClick;
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::White();
    Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1.0f);
    Color disabledColor = Color(0.78f, 0.78f, 0.78f, 0.5f);

    void Serialize(Fields& f) override;
    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

    // Interactable itself and allowed by its canvas groups.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }

    void OnPointerDown(PointerEventData& d) override;
    void OnPointerUp(PointerEventData& d) override;
    void OnPointerClick(PointerEventData& d) override;
    // Invokes onClick as a click would (when interactable).
    void Press();

private:
    void ApplyTint();
    bool pressed_ = false;
};

}  // namespace Engine
