#pragma once
// The win / lose icon of the game view: plays its "Win" or "Lose" animation, whose last frame calls
// FinishPlayAnimation, which tells the game view (OnFinishPlaying).
#include <functional>

#include "platform/engine/component.h"

namespace Engine {
class Animator;
}

class ResultIcon : public Engine::Component {
public:
    std::function<void()> OnFinishPlaying;
    // Seconds before the icon counts as played when it has no animator (or its clip raises no event).
    float fallbackSeconds = 1.2f;

    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    void SetActive(bool value);
    void PlayAnimation(bool isWin);
    void FinishPlayAnimation();

private:
    Engine::Co Finishing(unsigned generation);
    Engine::Ref<Engine::Animator> animator;
    unsigned generation = 0;
    bool finished = false;
};
