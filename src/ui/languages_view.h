#pragma once
// The language screen ("UI/Views/LanguagesView", from the settings): one badge button per language of
// LanguageData, in its order, the current one marked. Another language loads, is announced to every open
// view, and the screen closes.
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/resources.h"
#include "ui/ui_view.h"

namespace Engine {
class RectTransform;
}  // namespace Engine
namespace Quorbel {
class LanguageData;
}
class CustomizeButton;

class LanguagesView : public UIView {
public:
    Quorbel::LanguageData* languageData = nullptr;
    Engine::TemplateRef btnTemplate;
    Engine::Ref<Engine::RectTransform> Content;
    int columns = 3;
    Engine::Vec2 cellSize{290, 130};
    Engine::Vec2 spacing{30, 36};

    void Serialize(Engine::Fields& f) override;
    void OnLoaded() override;
    void OnButtonPressed(CustomizeButton* button);
    const std::vector<Engine::Ref<CustomizeButton>>& Buttons() const { return buttons; }

private:
    std::vector<Engine::Ref<CustomizeButton>> buttons;
    bool isSwitching = false;
};
