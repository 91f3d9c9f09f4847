#pragma once
// A one-line text entry: a click focuses it (it becomes the selected object), typed text is appended,
// Backspace deletes the last character, Enter ends the edit (onSubmit, then onEndEdit with the text); a
// click elsewhere also ends it (onEndEdit). The text shows in textComponent; the placeholder shows while
// the text is empty.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/input/pointer_event.h"

namespace Engine {

class Label;
class Graphic;

class InputField : public Component, public IPointerClickHandler, public IDeselectHandler {
public:
    Ref<Label> textComponent;
    Ref<GameObject> placeholder;
    int characterLimit = 0;  // 0: no limit (counted in characters, not bytes)
    bool interactable = true;
    EventBinding onValueChanged;  // called with the text
    EventBinding onEndEdit;       // called with the text
    EventBinding onSubmit;        // called with the text

    void Serialize(Fields& f) override;
    void Start() override;
    void Update() override;

    const std::string& text() const { return text_; }
    // Sets the text (cut to characterLimit); onValueChanged runs when it changed.
    void SetText(const std::string& t);
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(PointerEventData& d) override;
    void OnDeselect(BaseEventData& d) override;

private:
    void Refresh();
    std::string text_;
    bool focused_ = false;
};

}  // namespace Engine
