#pragma once
// A head-up counter shown as "current/maximum" (targets reached in a level): it comes up with its "show"
// trigger when the count or the maximum changes and goes away with "hide" two seconds after the last change.
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace Engine {
class Animator;
class Label;
}  // namespace Engine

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
