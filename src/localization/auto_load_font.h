#pragma once
// Components that give a label the current language's font and material, when enabled and whenever
// EventListener's LanguageChangedEvents is raised. "IsOutlineText" picks the outlined material. A language
// without a font (its bundle failed to load) leaves the label's font as it was, so the label never goes
// blank.
//   AutoLoadFont    a label in the scene; works only while the localization service exists
//   AutoLoadFontUI  a label on the canvas; also sets the size for "fontSize" when "ShouldUpdateFontSize"

#include "localization/label_link.h"
#include "localization/language_changed_hook.h"
#include "localization/language_data.h"
#include "platform/engine/component.h"

namespace Quorbel {

class LocalizedFontBase : public Engine::Component {
public:
    bool IsOutlineText = false;

    void Serialize(Engine::Fields& f) override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

    // Applies the current language's font, material and (canvas labels) size.
    void UpdateFont();
    Engine::Text::TextLabel* label() const { return label_.get(); }

protected:
    virtual bool IsCanvasLabel() const = 0;
    virtual void ApplySize(Engine::Text::TextLabel&, const LanguageInfo&) {}

private:
    LabelLink label_;
    LanguageChangedHook languageChanged_;
};

class AutoLoadFont : public LocalizedFontBase {
protected:
    bool IsCanvasLabel() const override { return false; }
};

class AutoLoadFontUI : public LocalizedFontBase {
public:
    FONT_SIZE fontSize = FONT_SIZE::MEDIUM;
    bool ShouldUpdateFontSize = true;
    void Serialize(Engine::Fields& f) override;

protected:
    bool IsCanvasLabel() const override { return true; }
    void ApplySize(Engine::Text::TextLabel& label, const LanguageInfo& info) override;
};

}  // namespace Quorbel
