/*
 * Writes the text of String_ID onto a label, at enabling and again at each language change. Both
 * paths end in UpdateText, which asks the virtual CurrentText and UpperCase for what differs
 * between the components, so a new kind overrides those and leaves the flow alone.
 */
#include "localization/auto_load_localization.h"

#include "base/logger.h"
#include "localization/localization.h"
#include "localization/text_table.h"
#include "platform/engine/fields.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/text/text_label.h"
#include "platform/text/utf8.h"

QUARTET_COMPONENT(Quorbel::AutoLoadLocalization, "AutoLoadLocalization", Engine::Component);
QUARTET_COMPONENT(Quorbel::AutoLoadLocalizationUI, "AutoLoadLocalizationUI", Engine::Component);
QUARTET_COMPONENT(Quorbel::CalculatorQuestionLocalization, "CalculatorQuestionLocalization",
                  Quorbel::AutoLoadLocalization);

namespace Quorbel {

void LocalizedTextBase::Serialize(Engine::Fields& f) {
    f("String_ID", String_ID);
    label_.Serialize(f, "label");
}

void LocalizedTextBase::OnEnable() {
    UpdateText();
}

void LocalizedTextBase::Start() {
    // Subscribing comes first in the condition, so it is tried for both kinds of label; only a
    // canvas label warns when it fails.
    if (!languageChanged_.Subscribe(this, [this] { UpdateText(); }) && IsCanvasLabel())
        WarnNoLanguageChanges(gameObject());
}

void LocalizedTextBase::OnDestroy() {
    // The subscribed callback captures this, so it must not outlive the component.
    languageChanged_.Unsubscribe();
}

std::string LocalizedTextBase::CurrentText() const {
    return Localization::GetTextWithID(String_ID);
}

void LocalizedTextBase::UpdateText() {
    const std::string text = CurrentText();
    if (!label_) {
        Logger::Warning("Missing update text for object: " + gameObject().name());
        Engine::Component* own = nullptr;
        LabelLink::FindOn(gameObject(), &own);
        // Storing the label found spares later refreshes the search and the warning.
        label_.Set(own);
    }
    Engine::Text::TextLabel* label = label_.get();
    if (!label || Engine::Text::IsBlank(text)) return;
    label->SetText(UpperCase() ? Engine::Text::ToUpperUtf8(text) : text);
}

void AutoLoadLocalizationUI::Serialize(Engine::Fields& f) {
    LocalizedTextBase::Serialize(f);
    f("isUpperCase", isUpperCase);
}

void CalculatorQuestionLocalization::Serialize(Engine::Fields& f) {
    AutoLoadLocalization::Serialize(f);
    f("result", result);
    f("steps", steps);
}

std::string CalculatorQuestionLocalization::CurrentText() const {
    // With result 7 and steps 3, a text "{0} in {1}" becomes "7 in 3".
    return FormatText(Localization::GetTextWithID(String_ID),
                      {std::to_string(result), std::to_string(steps)});
}

}  // namespace Quorbel
