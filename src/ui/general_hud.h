#pragma once
// The head-up view for level hints and counters, used from scene data (nothing pushes it by code):
// a counter shown as "current/max" for a few seconds at each change (TargetUpdater), a hint line, and the
// win / lose icon.
#include <string>

#include "ui/target_updater.h"
#include "ui/ui_view.h"

namespace Engine {
class Animator;
class GameObject;
class Label;
}  // namespace Engine
class ResultIcon;

class GeneralHUD : public UIView {
public:
    Engine::Ref<Engine::GameObject> Content;
    Engine::Ref<TargetUpdater> target;
    Engine::Ref<ResultIcon> resultIcon;
    Engine::Ref<Engine::Label> hintText;

    void Serialize(Engine::Fields& f) override;
    void OnLoaded() override;
    void SetVisibility(bool visibility);
    void ShowResult(bool isWin);
    void SetTarget(int value);
    void NextTarget();
    void Reset();
    void SetText(const std::string& text);
    void HideText();
};
