#pragma once
// The hero. He walks toward the human or the level's end point once he sees it; reaching the human wins
// her, reaching the end point makes him dance or pick up the paper lying there. He is lost when he dies,
// panics for a second, or falls into a dead zone.
#include "games/pullthepin/character.h"

namespace PullThePinGame {

class HumanAnimationCatcher;

class Zombie : public Character {
public:
    static constexpr float PANIC_TIMER = 1.0f;

    void Serialize(Engine::Fields& f) override;
    void BeginGame() override;
    void EndGame() override;
    void UpdateGame(float dt) override;

    ROLE GetRole() const override { return ROLE::ZOMBIE; }
    int GetLayerMask() override;
    void TriggerHitDeadZone() override;
    void TriggerHitOtherCharacter(Character* other) override;
    void TriggerHitEndPoint(Engine::Transform* obj) override;
    void TriggerDead() override;
    void TriggerPanic() override;
    void TriggerPain() override;
    bool CheckHitTarget(Engine::GameObject* obj) override;

    void CheckHitCharacter(Character* other);
    void OnDeadEndEvent();
    void OnPickItemEvent();

    Engine::Transform* ToiletPaper() const { return toiletPaper.get(); }

    Engine::Ref<Engine::Transform> boogerDummy;
    Engine::Ref<HumanAnimationCatcher> catcher;
    Engine::Ref<CharacterModel> characterHandler;
    Engine::Ref<Engine::Transform> toiletPaper;

private:
    void PlayOuh();
    int deadEndListener = 0;
    int pickListener = 0;
};

}  // namespace PullThePinGame
