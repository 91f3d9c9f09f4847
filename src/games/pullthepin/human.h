#pragma once
// The character to be won over (a girl). Every human is one target: reached by the hero she wins; she is
// lost when she dies or falls into a dead zone. Her look reacts only to the hero.
#include <functional>
#include <string>
#include <vector>

#include "games/pullthepin/character.h"
#include "platform/engine/resources.h"

namespace PullThePinGame {

class HumanAnimationCatcher;

class Human : public Character {
public:
    void Serialize(Engine::Fields& f) override;
    void OnDestroy() override;
    void BeginGame() override;

    ROLE GetRole() const override { return ROLE::HUMAN; }
    void SetState(STATE s) override;
    void TriggerDetected() override;
    void TriggerDead() override;
    void TriggerWin() override;
    void TriggerHitOtherCharacter(Character* other) override;
    bool CheckHitTarget(Engine::GameObject* obj) override;
    void TriggerHitDeadZone() override;
    void TriggerSlap() override;
    void OnSlapEnd();

    // Which visual was chosen at begin (-1 before).
    int VariantIndex() const { return variantIndex; }

    std::string animatorController;
    Engine::Ref<HumanAnimationCatcher> catcher;
    Engine::Ref<CharacterModel> characterHandler;
    std::function<void()> slapCallback;
    std::vector<Engine::TemplateRef> variantTemplates;

private:
    void ChooseVisual();
    void PlayNo();
    int variantIndex = -1;
    bool targetCounted = false;
};

}  // namespace PullThePinGame
