#pragma once
// The six villains:
//   Solider, Prisoner     chase the human or the hero on sight; grab her on contact (loss after 1.0 s),
//                         punch him dead on contact.
//   BullyGuy              chases the human and grabs her; throws boogers at the hero on sight or contact.
//   FootballPlayer        as BullyGuy, throwing footballs.
//   TopHatGuy             chases the human and courts her with a heart; she slaps him (loss after 1.0 s);
//                         throws sandwiches at the hero on sight or contact.
//   MadScientist          throws poison bottles at the human or the hero on sight or contact.
// Animation key frames drive the blows: OnCatchedEvent (grab), OnPunchHitEvent, OnThrowEvent,
// OnGiveItemEndEvent, each reaching the villain through its HumanAnimationCatcher.
#include "games/pullthepin/villain.h"
#include "platform/engine/resources.h"

namespace PullThePinGame {

class CharacterModel;

// Solider and Prisoner: grab the human, punch the hero. Their listeners add themselves at begin and
// remove themselves at end.
class Brawler : public Villain {
public:
    void TriggerHitOtherCharacter(Character* other) override;
    void OnPunchedHitEvent();

protected:
    void SeeCharacter(Character& c) override;
    void InitializeCallback() override;
    void RemoveCallback() override;
    float AttackTimer() const override { return 1.0f; }
    void AttackTimeUp() override { SetState(STATE::WIN); }

private:
    int catchedListener = 0, punchListener = 0;
};

class Solider : public Brawler {
public:
    Engine::Ref<Engine::Transform> bulletPoint;
    void Serialize(Engine::Fields& f) override;
};

class Prisoner : public Brawler {};

// BullyGuy and FootballPlayer: grab the human, throw at the hero.
class Thrower : public Villain {
public:
    void BeginGame() override;
    void TriggerHitOtherCharacter(Character* other) override;
    void OnThrowEvent();

protected:
    void SeeCharacter(Character& c) override;
    void InitializeCallback() override;
    void AttackTimeUp() override { ResumeOrWin(true); }
    virtual void RequestPool() = 0;
    virtual void Throw() = 0;
};

class BullyGuy : public Thrower {
protected:
    float AttackTimer() const override { return 1.5f; }
    void RequestPool() override;
    void Throw() override;
};

class FootballPlayer : public Thrower {
protected:
    float AttackTimer() const override { return 1.0f; }
    void RequestPool() override;
    void Throw() override;
};

class TopHatGuy : public Villain {
public:
    static constexpr float SLAPPED_TIMER = 1.0f;

    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    void BeginGame() override;
    void TriggerHitOtherCharacter(Character* other) override;

    // A new heart in his left hand, offered to the human he courts.
    void AttachedHeartItem();
    // Her slap lands.
    void TriggerGetSlap();
    // His giving ends: she slaps him.
    void OnGiveItemEvent();
    void OnThrowEvent();

    Engine::TemplateRef heartTemplate;
    Engine::Ref<CharacterModel> handler;

protected:
    void SeeCharacter(Character& c) override;
    void InitializeCallback() override;
    float AttackTimer() const override { return 2.0f; }
};

class MadScientist : public Villain {
public:
    void Awake() override;
    void BeginGame() override;
    void TriggerHitOtherCharacter(Character* other) override;
    void OnThrowEvent();

protected:
    void SeeCharacter(Character& c) override;
    void InitializeCallback() override;
    float AttackTimer() const override { return 1.5f; }
};

}  // namespace PullThePinGame
