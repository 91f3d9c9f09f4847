#pragma once
// The base of the villains (role BAD_BOY). They never count as targets; they threaten the human and the
// hero. What every kind shares lives here: the fade after death (from 1.0 s, gone at 2.0 s), deletion
// without loss in a dead zone, the timed states (a grab or a slap loses the level after 1.0 s, an attack
// asks for a new state after the kind's time), the look rays that always look both ways, laughing and
// aiming. The kinds (villains.h) decide how they react to what they see and touch.
#include <vector>

#include "games/pullthepin/character.h"
#include "games/pullthepin/dissolve.h"

namespace Engine {
class SpriteRenderer;
}

namespace PullThePinGame {

class HumanAnimationCatcher;

class Villain : public Character {
public:
    static constexpr float DISAPPEAR_TIMER = 2.0f;
    static constexpr float FINISH_TIMER = 1.0f;  // a grab or a slap, until the loss

    void Serialize(Engine::Fields& f) override;
    void BeginGame() override;
    void EndGame() override;
    void UpdateGame(float dt) override;

    ROLE GetRole() const override { return ROLE::BAD_BOY; }
    void TriggerHitDeadZone() override;
    void TriggerDead() override;
    // The look rays never stop at the first side, so a villain that sees someone on both sides reacts to
    // the one on its left last.
    bool CheckHitTarget(Engine::GameObject* obj) override;

    void SetupMaterials();
    void SetDissolveAmount(float amount) { dissolve.SetAmount(amount); }
    float DissolveAmount() const { return dissolve.Amount(); }
    Character* Target() const { return target.get(); }
    Engine::Vec3 ThrowDirection() const { return throwDirection; }
    float Ticker() const { return ticker; }

    // The parts that fade; empty: every sprite under the display.
    std::vector<Engine::Ref<Engine::SpriteRenderer>> meshRenderer;
    Engine::Ref<Engine::Transform> dummyParents;
    Engine::Ref<HumanAnimationCatcher> catcher;

protected:
    // Reacts to a character its look rays found.
    virtual void SeeCharacter(Character& c) = 0;
    // The kind's animation listeners; called at every begin, so a kind must not add a listener twice.
    virtual void InitializeCallback() {}
    virtual void RemoveCallback() {}
    // Seconds in ATTACK before AttackTimeUp.
    virtual float AttackTimer() const = 0;
    virtual void AttackTimeUp();
    // After an attack: back to walking (or standing) while the target still stands, else done.
    void ResumeOrWin(bool targetMustBeAlive);

    void Laugh();
    void Hurt();
    void AimAt(const Character& c);
    // Looks at `c`, attacks it (ticker from 0), laughs and aims.
    void AttackTarget(Character& c);
    // Looks at `c`, takes hold of her, laughs.
    void GrabTarget(Character& c);
    // Runs at `c` at twice the walking pace.
    void Chase(Character& c);
    // The grab closes: the caught character's visual goes to the villain's hands and she is taken.
    void OnCatchedEvent();
    // A throw leaves the hand: the controller launches the kind's projectile along throwDirection.
    void ThrowProjectile(void (Game::*throwFn)(Engine::Vec3, Engine::Vec3, Engine::GameObject*),
                         bool resetAttack);
    // True for a target that is gone (deleted, or destroyed by the framework).
    bool TargetGone() const;

    Dissolve dissolve;
    Engine::Ref<Character> target;
    Engine::Vec3 throwDirection{};
};

}  // namespace PullThePinGame
