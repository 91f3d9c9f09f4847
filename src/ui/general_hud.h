#pragma once
// The head-up view for level hints and counters, used from scene data (nothing pushes it by code):
// a counter shown as "current/max" for a few seconds at each change (TargetUpdater), a hint line, and the
// win / lose icon.
#include <string>

#include "platform/engine/coroutine.h"
#include "ui/ui_view.h"

namespace Engine {
class Animator;
class GameObject;
class Label;
}  // namespace Engine
class ResultIcon;

class TargetUpdater : public Engine::Component {
public:
    static constexpr float displayTime = 2.0f;
    Engine::Ref<Engine::Label> content;
    Engine::Ref<Engine::Animator> animator;
    int maxTarget = 4;

    void Serialize(Engine::Fields& f) override;
    void OnDisable() override;
    void SetTarget(int target);
    void NextTarget();
    void Reset();
    int CurrentTarget() const { return currentTarget; }
    bool IsShowing() const { return showingSequence.IsRunning(); }

private:
    void Refresh();
    void StartShowing();
    Engine::Co Showing();
    int currentTarget = 0;
    float ticker = 0;
    Engine::CoroutineHandle showingSequence;
};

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
