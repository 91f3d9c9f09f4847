/*
 * Puts the current language's font, material and size on a label. Enabling the component and the
 * language-changed notice both end in UpdateFont, which looks the language up afresh, so no
 * language is remembered here. The base class does the shared work and leaves the size to
 * ApplySize, which does nothing unless a subclass overrides it.
 */
#include "localization/auto_load_font.h"

#include "localization/localization.h"
#include "platform/engine/fields.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/text/text_label.h"

QUARTET_COMPONENT(Quorbel::AutoLoadFont, "AutoLoadFont", Engine::Component);
QUARTET_COMPONENT(Quorbel::AutoLoadFontUI, "AutoLoadFontUI", Engine::Component);

namespace Quorbel {

void LocalizedFontBase::Serialize(Engine::Fields& f) {
    f("IsOutlineText", IsOutlineText);
    label_.Serialize(f, "label");
}

void LocalizedFontBase::OnEnable() {
    UpdateFont();
}

void LocalizedFontBase::Start() {
    if (!languageChanged_.Subscribe(this, [this] { UpdateFont(); }) && IsCanvasLabel())
        WarnNoLanguageChanges(gameObject());
}

void LocalizedFontBase::OnDestroy() {
    languageChanged_.Unsubscribe();
}

void LocalizedFontBase::UpdateFont() {
    Localization* localization = Localization::Instance();
    LanguageInfo* info = localization ? localization->CurrentLanguageInfo() : nullptr;
    if (!info) return;
    // An empty link, or one whose component was destroyed, is filled with the first text label on
    // this object and kept for later calls.
    if (!label_) {
        Engine::Component* own = nullptr;
        LabelLink::FindOn(gameObject(), &own);
        label_.Set(own);
    }
    Engine::Text::TextLabel* label = label_.get();
    if (!label) return;
    // Font and material are tested apart, so a language that has just one of them changes that one
    // and leaves the other.
    if (info->RegularFont) label->SetFont(info->RegularFont);
    const auto& material = IsOutlineText ? info->OutlineMaterial : info->RegularMaterial;
    if (material) label->SetSharedMaterial(material);
    ApplySize(*label, *info);
}

void AutoLoadFontUI::Serialize(Engine::Fields& f) {
    LocalizedFontBase::Serialize(f);
    f.Enum("fontSize", fontSize,
           {{"SUPER_LARGE", FONT_SIZE::SUPER_LARGE},
            {"VERY_LARGE", FONT_SIZE::VERY_LARGE},
            {"LARGE", FONT_SIZE::LARGE},
            {"MEDIUM_LARGE", FONT_SIZE::MEDIUM_LARGE},
            {"MEDIUM", FONT_SIZE::MEDIUM},
            {"MEDIUM_SMALL", FONT_SIZE::MEDIUM_SMALL},
            {"SMALL", FONT_SIZE::SMALL},
            {"VERY_SMALL", FONT_SIZE::VERY_SMALL}});
    f("ShouldUpdateFontSize", ShouldUpdateFontSize);
}

// Runs even when the language brought no font. With the default sizes, MEDIUM sets 50.
void AutoLoadFontUI::ApplySize(Engine::Text::TextLabel& label, const LanguageInfo& info) {
    if (ShouldUpdateFontSize) label.SetFontSize(static_cast<float>(info.GetSize(fontSize)));
}

}  // namespace Quorbel
