/*
 * Edits a string from keyboard input while focused and mirrors it into the label and placeholder.
 * Typing and Backspace both go through SetText, which cuts to the limit, refreshes the display and
 * then reports the change. Focus is shared with the event system: activating selects this object,
 * and being deselected ends the edit.
 */
#include "platform/ui/input_field.h"

#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/input/event_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"

namespace Engine {

QUARTET_COMPONENT(InputField, "Engine.UI.InputField", Engine::Component);

namespace {
// Byte length of the first `chars` UTF-8 characters of s.
size_t Utf8Prefix(const std::string& s, size_t chars) {
    size_t i = 0, n = 0;
    while (i < s.size() && n < chars) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte tells the character's length: "aé" is 1 + 2 bytes, so two characters give
        // 3. The final min covers a last character that is cut short.
        i += c < 0x80 ? 1 : (c < 0xE0 ? 2 : (c < 0xF0 ? 3 : 4));
        ++n;
    }
    return std::min(i, s.size());
}
size_t Utf8Length(const std::string& s) {
    size_t n = 0;
    // Counts each byte except continuation bytes (binary 10xxxxxx), so the two bytes of "é" count
    // once.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}
}  // namespace

void InputField::Serialize(Fields& f) {
    f("text", text_);
    f("textComponent", textComponent);
    f("placeholder", placeholder);
    f("characterLimit", characterLimit);
    f("interactable", interactable);
    f("onValueChanged", onValueChanged);
    f("onEndEdit", onEndEdit);
    f("onSubmit", onSubmit);
}

void InputField::Start() {
    // Loading writes text_ directly, so the label and placeholder are first brought in line here.
    Refresh();
}

void InputField::SetText(const std::string& t) {
    std::string v = characterLimit > 0 ? t.substr(0, Utf8Prefix(t, characterLimit)) : t;
    // Typing at the character limit ends here, as the cut text equals the old one, and no change
    // is reported.
    if (v == text_) return;
    text_ = std::move(v);
    Refresh();
    onValueChanged.Invoke(text_);
}

void InputField::Refresh() {
    if (Label* l = textComponent.get()) l->SetLabelText(text_);
    if (GameObject* p = placeholder.get()) p->SetActive(text_.empty());
}

void InputField::ActivateInputField() {
    if (!interactable || !GroupsAllowInteraction(gameObject())) return;
    focused_ = true;
    EventSystem::Current().SetSelected(&gameObject());
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the selection changes, because deselecting can lead back here through
    // OnDeselect; the check above then stops a second onEndEdit.
    focused_ = false;
    if (EventSystem* es = EventSystem::IfExists(); es && es->currentSelected() == &gameObject())
        es->SetSelected(nullptr);
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) {
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData&) {
    DeactivateInputField();
}

void InputField::Update() {
    if (!focused_) return;
    std::string typed = Input::inputString();
    if (!typed.empty()) {
        std::string t = text_ + typed;
        if (characterLimit > 0 && Utf8Length(t) > static_cast<size_t>(characterLimit))
            t = t.substr(0, Utf8Prefix(t, characterLimit));
        SetText(t);
    }
    if (Input::GetKeyDown(Key::BACKSPACE) && !text_.empty()) {
        size_t n = Utf8Length(text_);
        SetText(text_.substr(0, Utf8Prefix(text_, n - 1)));
    }
    if (Input::GetKeyDown(Key::ENTER)) {
        // A submit handler may destroy this field, so the reference is tested before any member is
        // used again.
        Ref<InputField> self(this);
        onSubmit.Invoke(text_);
        if (self) DeactivateInputField();
    }
}

}  // namespace Engine
