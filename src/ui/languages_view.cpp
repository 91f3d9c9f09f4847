/*
 * Builds a grid of language buttons and switches the language when one is tapped. The name given
 * to each button object is the language itself, and OnButtonPressed hands it to Localization. Once
 * the load calls back, the change is announced first and the view is popped after that.
 */
#include "ui/languages_view.h"

#include "audio/sound_system.h"
#include "base/event_listener.h"
#include "economy/shop_items.h"
#include "localization/localization.h"
#include "platform/engine/engine.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "ui/setting_view.h"
#include "ui/ui_manager.h"

void LanguagesView::Serialize(Engine::Fields& f) {
    UIView::Serialize(f);
    f("languageData", languageData);
    f("btnTemplate", btnTemplate);
    f("Content", Content);
    f("columns", columns);
    f("cellSize", cellSize);
    f("spacing", spacing);
}

// Language data set on the view comes first; Localization's own is the fallback. With neither, or
// with no button template, the screen stays without buttons.
void LanguagesView::OnLoaded() {
    auto* loc = Quorbel::Localization::Instance();
    if (!languageData && loc) languageData = loc->languageData;
    if (!languageData || !btnTemplate) return;
    const std::string current = loc ? loc->CurrentLanguage() : "";
    Engine::Ref<LanguagesView> self = this;
    // Counts only the buttons that were built, so an entry that fails leaves no gap in the grid.
    int index = 0;
    for (const auto& info : languageData->infos) {
        Engine::GameObject* o = Engine::Instantiate(btnTemplate, Content ? &Content->transform() : nullptr);
        auto* button = o ? o->GetComponent<CustomizeButton>() : nullptr;
        if (!button) {
            if (o) Engine::Destroy(o);
            continue;
        }
        o->SetName(info.Name);
        if (auto* rt = o->GetComponent<Engine::RectTransform>())
            PlaceInGrid(*rt, index++, columns, cellSize, spacing);
        ShowLanguageBadge(info.Name, button->ButtonIcon.get(),
                          o->GetComponentInChildren<Engine::Label>(true));
        button->pressedAction = [self](CustomizeButton* b) {
            if (self) self->OnButtonPressed(b);
        };
        // The enabled state marks the current language, and OnButtonPressed ignores a button that
        // has it.
        button->SetEnable(info.Name == current);
        buttons.emplace_back(button);
    }
}

void LanguagesView::OnButtonPressed(CustomizeButton* button) {
    if (!button || button->Enabled() || isSwitching) return;
    auto* loc = Quorbel::Localization::Instance();
    if (!loc) return;
    if (auto* sound = SoundSystem::Instance()) sound->PlaySFX(ExSoundIDs::UI_ACCEPT);
    // Set before the load starts and not cleared afterwards, so a second tap cannot start another
    // load.
    isSwitching = true;
    // The fonts of the language left behind are released by Localization as the new one becomes current.
    Engine::Ref<LanguagesView> self = this;
    loc->LoadLanguage(button->gameObject().name(), false, [self] {
        // Outside the check on `self`, so the other screens are told even if this one has closed
        // during the load.
        if (auto* events = EventListener::Instance()) events->DispatchLanguageChanged();
        // Closed meanwhile: the top of the layer is another screen now, which stays.
        if (auto* ui = UIManager::Instance(); ui && self) ui->PopView(self.get());
    });
}

QUARTET_COMPONENT(LanguagesView, "LanguagesView", UIView);
