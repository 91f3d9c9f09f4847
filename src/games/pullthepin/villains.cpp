/*
 * Turns what a villain sees, what it touches and what its animation reports into chases, grabs,
 * gifts and throws. Sightings enter through SeeCharacter and contacts through
 * TriggerHitOtherCharacter; both pick a state, and the blow itself waits for a key frame event
 * from the catcher. By then the character may be gone, so the handlers here that act on target
 * look it up afresh. The catcher must therefore be known before InitializeCallback runs at begin,
 * and the projectile pools are requested at begin too, ahead of the first throw.
 */
#include "games/pullthepin/villains.h"

#include "audio/sound_system.h"
#include "games/cast/character_model.h"
#include "games/cast/human_animation_catcher.h"
#include "games/pullthepin/game.h"
#include "games/pullthepin/human.h"
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/phone/haptic_feedback.h"

namespace PullThePinGame {

QUARTET_COMPONENT(Brawler, "PullThePinGame.Brawler", Villain);
QUARTET_COMPONENT(Solider, "PullThePinGame.Solider", Brawler);
QUARTET_COMPONENT(Prisoner, "PullThePinGame.Prisoner", Brawler);
QUARTET_COMPONENT(Thrower, "PullThePinGame.Thrower", Villain);
QUARTET_COMPONENT(BullyGuy, "PullThePinGame.BullyGuy", Thrower);
QUARTET_COMPONENT(FootballPlayer, "PullThePinGame.FootballPlayer", Thrower);
QUARTET_COMPONENT(TopHatGuy, "PullThePinGame.TopHatGuy", Villain);
QUARTET_COMPONENT(MadScientist, "PullThePinGame.MadScientist", Villain);

namespace {
bool IsPrey(ROLE r) {
    return r == ROLE::HUMAN || r == ROLE::ZOMBIE;
}

// The single listener of an animation event: whatever was there before is replaced.
template <class V>
void Own(Engine::EventBinding& event, V* self, void (V::*fn)()) {
    // The listener keeps a Ref and looks it up at each event, so an event that arrives after the
    // villain is gone does nothing.
    Engine::Ref<V> ref(self);
    // Clearing first lets InitializeCallback run at every begin without one key frame throwing
    // twice. It also drops listeners added by others, so use this only for events that the villain
    // has to itself.
    event.RemoveAllListeners();
    event.AddListener([ref, fn] {
        if (V* v = ref.get()) (v->*fn)();
    });
}
}  // namespace

// ---- Solider and Prisoner ---------------------------------------------------------------------------------

void Solider::Serialize(Engine::Fields& f) {
    Brawler::Serialize(f);
    f("bulletPoint", bulletPoint);
}

void Brawler::InitializeCallback() {
    if (!catcher) return;
    // Begun again (a spawned villain is also found by the controller's search): listen once.
    RemoveCallback();
    // The ids returned below are kept because Brawler removes just its own two listeners and
    // leaves others on the same events alone, unlike Own.
    Engine::Ref<Brawler> self(this);
    catchedListener = catcher->CatchedEvent.AddListener([self] {
        if (self) self->OnCatchedEvent();
    });
    punchListener = catcher->PunchHitEvent.AddListener([self] {
        if (self) self->OnPunchedHitEvent();
    });
}

// An id of 0 means not listening, so calling this twice, or before the first begin, is harmless.
// The ids belong to the catcher they came from: do not swap the catcher between begin and end.
void Brawler::RemoveCallback() {
    if (catcher) {
        if (catchedListener) catcher->CatchedEvent.RemoveListener(catchedListener);
        if (punchListener) catcher->PunchHitEvent.RemoveListener(punchListener);
    }
    catchedListener = punchListener = 0;
}

// A sighting only starts the run; the grab or the punch waits for contact in
// TriggerHitOtherCharacter.
void Brawler::SeeCharacter(Character& c) {
    if (!IsPrey(c.GetRole())) return;
    target = &c;
    Chase(c);
    Laugh();
}

namespace {
// A villain that has won, attacks, holds someone or is dead takes no notice of whoever else touches it: a
// second contact during a grab would otherwise restart the grab's clock or put the newcomer in its hands.
bool Busy(Character::STATE s) {
    using S = Character::STATE;
    return s == S::WIN || s == S::ATTACK || s == S::DEAD || s == S::GRAB;
}
}  // namespace

void Brawler::TriggerHitOtherCharacter(Character* other) {
    if (!other || Busy(state)) return;
    switch (other->GetRole()) {
        case ROLE::ZOMBIE:
            LookAtPos(other->transform().position());
            SetState(STATE::ATTACK);
            // The attack is timed from this contact. With a ticker left at 0.7 s, the 1.0 s attack
            // would end after 0.3 s, perhaps before the punch's key frame.
            ticker = 0;
            target = other;
            break;
        case ROLE::HUMAN:
            GrabTarget(*other);
            break;
        case ROLE::BAD_BOY:
            return;
    }
    // Reached for the hero and the human only; two villains bumping into each other return above
    // and leave the pins as they are.
    if (game) game->TriggerLockedPins();
}

void Brawler::OnPunchedHitEvent() {
    // The punch loops with the held attack; it lands on someone still standing, while the level runs.
    Character* t = target.get();
    if (!t || t->IsDead() || HasEnd()) return;
    t->TriggerDead();
    // The effect appears at the victim's own point, and a victim without one still gets the sound
    // and the haptic.
    if (game && t->deadFXPoint) game->GenerateHitFXAt(t->deadFXPoint->position());
    if (auto* s = SoundSystem::Instance())
        s->PlayRandomSFX(ExSoundIDs::SFX_IMPACT_HARD_1, ExSoundIDs::SFX_IMPACT_HARD_3);
    Engine::Phone::HapticFeedback::Generate(Engine::Phone::UIFeedbackType::ImpactMedium);
}

// ---- BullyGuy and FootballPlayer --------------------------------------------------------------------------

void Thrower::BeginGame() {
    Villain::BeginGame();
    // Virtual, so each kind asks for the pool of its own projectile.
    RequestPool();
}

void Thrower::InitializeCallback() {
    if (!catcher) return;
    Own(catcher->ThrowEvent, this, &Thrower::OnThrowEvent);
    // OnCatchedEvent is inherited from Villain, so the pointer's class is Villain while `this` is
    // a Thrower. Deduction would find two different types for V, hence the explicit argument.
    Own<Villain>(catcher->CatchedEvent, this, &Thrower::OnCatchedEvent);
}

// The human has to be reached, so she is chased; the hero is attacked from wherever he is seen.
void Thrower::SeeCharacter(Character& c) {
    if (c.GetRole() == ROLE::HUMAN) {
        target = &c;
        Chase(c);
        Laugh();
    } else if (c.GetRole() == ROLE::ZOMBIE) {
        AttackTarget(c);
    }
}

void Thrower::TriggerHitOtherCharacter(Character* other) {
    if (!other || Busy(state)) return;
    if (other->GetRole() == ROLE::ZOMBIE)
        AttackTarget(*other);
    else if (other->GetRole() == ROLE::HUMAN)
        GrabTarget(*other);
}

// One listener serves both kinds; the virtual Throw picks the projectile.
void Thrower::OnThrowEvent() {
    Throw();
}

void BullyGuy::RequestPool() {
    if (game) game->InitializeBoogerPool();
}
void BullyGuy::Throw() {
    // The last argument, resetAttack, is false for both Thrower kinds, which end an attack through
    // Thrower's own AttackTimeUp. TopHatGuy and MadScientist keep the base AttackTimeUp and pass
    // true.
    ThrowProjectile(&Game::ThrowBooger, false);
}

void FootballPlayer::RequestPool() {
    if (game) game->InitializeFootballPool();
}
void FootballPlayer::Throw() {
    ThrowProjectile(&Game::ThrowFootball, false);
}

// ---- TopHatGuy --------------------------------------------------------------------------------------------

void TopHatGuy::Serialize(Engine::Fields& f) {
    Villain::Serialize(f);
    f("heartTemplate", heartTemplate);
    f("handler", handler);
}

void TopHatGuy::Awake() {
    Villain::Awake();
    if (animator) {
        // References set in the data win; the animator's object only fills the gaps. Without a
        // catcher InitializeCallback gives up, and he would neither throw nor finish giving.
        if (!catcher) catcher = animator->GetComponent<HumanAnimationCatcher>();
        if (!handler) handler = animator->GetComponent<CharacterModel>();
    }
}

void TopHatGuy::BeginGame() {
    Villain::BeginGame();
    if (!game) return;
    game->InitializeSandwichPool();
    game->InitializeExplosionPool();
    game->InitializeFatGuyPool();
}

void TopHatGuy::InitializeCallback() {
    if (!catcher) return;
    Own(catcher->ThrowEvent, this, &TopHatGuy::OnThrowEvent);
    Own(catcher->GiveItemEndEvent, this, &TopHatGuy::OnGiveItemEvent);
}

void TopHatGuy::SeeCharacter(Character& c) {
    if (c.GetRole() == ROLE::ZOMBIE) {
        // The hero comes before the human whichever is reported first: seen first, he puts the
        // villain in ATTACK and the human is then ignored; seen second, he turns the chase into an
        // attack.
        AttackTarget(c);
    } else if (c.GetRole() == ROLE::HUMAN && state != STATE::ATTACK) {
        Chase(c);
    }
}

void TopHatGuy::TriggerHitOtherCharacter(Character* other) {
    // Stricter than Busy: GIVE and BEING_SLAP are shut out as well, so touching her again while he
    // courts her does not hand out a second heart.
    if (!other || (state != STATE::WALK && state != STATE::CHASING)) return;
    if (other->GetRole() == ROLE::HUMAN) {
        // slapCallback exists only on Human, so the cast must succeed before any state is changed.
        auto* human = dynamic_cast<Human*>(other);
        if (!human) return;
        LookAtPos(other->transform().position());
        SetState(STATE::GIVE);
        target = other;
        Engine::Ref<TopHatGuy> self(this);
        // Her slap comes back to him through this callback: the end of his giving calls her
        // TriggerSlap, and TriggerGetSlap then starts the wait for the loss. The Ref covers the
        // case that he is gone by then.
        human->slapCallback = [self] {
            if (self) self->TriggerGetSlap();
        };
        AttachedHeartItem();
    } else if (other->GetRole() == ROLE::ZOMBIE) {
        AttackTarget(*other);
    }
}

void TopHatGuy::AttachedHeartItem() {
    // The heart is only for show: without a template or a hand the giving goes on, since the state
    // is already GIVE.
    if (!heartTemplate || !handler) return;
    if (Engine::GameObject* heart = Engine::Instantiate(heartTemplate))
        handler->AttachedToLeftHand(&heart->transform(), false);
}

void TopHatGuy::OnGiveItemEvent() {
    if (Character* t = target.get()) t->TriggerSlap();
}

void TopHatGuy::TriggerGetSlap() {
    SetState(STATE::BEING_SLAP);
    // Starts the slap's own second; time left over from an earlier state would bring the loss
    // forward.
    ticker = 0;
    if (game && deadFXPoint) game->GenerateHitFXAt(deadFXPoint->position());
    Hurt();
    Engine::Phone::HapticFeedback::Generate(Engine::Phone::UIFeedbackType::ImpactMedium);
}

void TopHatGuy::OnThrowEvent() {
    ThrowProjectile(&Game::ThrowSandwich, true);
}

// ---- MadScientist -----------------------------------------------------------------------------------------

void MadScientist::Awake() {
    Villain::Awake();
    if (animator && !catcher) catcher = animator->GetComponent<HumanAnimationCatcher>();
}

void MadScientist::BeginGame() {
    Villain::BeginGame();
    if (!game) return;
    game->InitializePoisonPool();
    game->InitializeExplosionPool();
    game->InitializeDuckPool();
}

void MadScientist::InitializeCallback() {
    if (catcher) Own(catcher->ThrowEvent, this, &MadScientist::OnThrowEvent);
}

void MadScientist::SeeCharacter(Character& c) {
    // He never chases: human and hero alike are attacked from where he is.
    if (IsPrey(c.GetRole())) AttackTarget(c);
}

void MadScientist::TriggerHitOtherCharacter(Character* other) {
    // AttackTarget sets the ticker back to 0, so a contact accepted 1.0 s into the 1.5 s attack
    // would stretch it to 2.5 s.
    if (!other || state == STATE::ATTACK || other->GetRole() == ROLE::BAD_BOY) return;
    SeeCharacter(*other);
}

void MadScientist::OnThrowEvent() {
    ThrowProjectile(&Game::ThrowPoison, true);
}

}  // namespace PullThePinGame
