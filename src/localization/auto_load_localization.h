#pragma once
// Components that keep a label showing the current language's text of an identifier. They refresh when
// enabled and whenever EventListener's LanguageChangedEvents is raised; a text that comes out empty or
// blank leaves the label as it was. Without a linked label they warn and use the label on their own object.
//   AutoLoadLocalization            a label in the scene ("String_ID", "label")
//   AutoLoadLocalizationUI          a label on the canvas; "isUpperCase" shows the text in upper case
//   CalculatorQuestionLocalization  the text used as a format: {0} = "result" (1), {1} = "steps" (2)

#include <string>

#include "localization/label_link.h"
#include "localization/language_changed_hook.h"
#include "platform/engine/component.h"

namespace Quorbel {

class LocalizedTextBase : public Engine::Component {
public:
    std::string String_ID;

    void Serialize(Engine::Fields& f) override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

    // Shows the current text of String_ID.
    void UpdateText();
    Engine::Text::TextLabel* label() const { return label_.get(); }

protected:
    // The text to show, before upper-casing.
    virtual std::string CurrentText() const;
    virtual bool IsCanvasLabel() const = 0;
    virtual bool UpperCase() const { return false; }

private:
    LabelLink label_;
    LanguageChangedHook languageChanged_;
};

class AutoLoadLocalization : public LocalizedTextBase {
protected:
    bool IsCanvasLabel() const override { return false; }
};

class AutoLoadLocalizationUI : public LocalizedTextBase {
public:
    bool isUpperCase = false;
    void Serialize(Engine::Fields& f) override;

protected:
    bool IsCanvasLabel() const override { return true; }
    bool UpperCase() const override { return isUpperCase; }
};

class CalculatorQuestionLocalization : public AutoLoadLocalization {
public:
    int result = 1;
    int steps = 2;
    void Serialize(Engine::Fields& f) override;

protected:
    std::string CurrentText() const override;
};

}  // namespace Quorbel
