/*
 * Drives the hero: what his look rays find sets his heading and speed, and what he touches decides
 * whether he wins, stops, dances or picks up paper. Reaching a target and losing are reported at
 * different moments: a dance counts at once and a pick-up at its key frame, while death loses when
 * its animation ends, panic after its timer and a dead zone immediately. The key frames arrive
 * through listeners added in BeginGame and removed in EndGame.
 */
#include "games/pullthepin/zombie.h"

#include "audio/sound_system.h"
#include "games/cast/character_model.h"
#include "games/cast/human_animation_catcher.h"
#include "games/pullthepin/game.h"
#include "games/pullthepin/water2d/drop_item.h"
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/phone/haptic_feedback.h"
#include "platform/physics2d/collider2d.h"
#include "platform/physics2d/rigidbody2d.h"

namespace PullThePinGame {

QUARTET_COMPONENT(Zombie, "PullThePinGame.Zombie", Character);
QUARTET_METHOD(Zombie, "OnDeadEndEvent", &Zombie::OnDeadEndEvent);
QUARTET_METHOD(Zombie, "OnPickItemEvent", &Zombie::OnPickItemEvent);

void Zombie::Serialize(Engine::Fields& f) {
    Character::Serialize(f);
    f("boogerDummy", boogerDummy);
    f("catcher", catcher);
    f("characterHandler", characterHandler);
}

void Zombie::BeginGame() {
    Character::BeginGame();
    if (!catcher && animator) catcher = animator->GetComponent<HumanAnimationCatcher>();
    // Unlike the catcher, this is looked up again at every begin and replaces a reference from the
    // data whenever there is an animator.
    if (animator) characterHandler = animator->GetComponent<CharacterModel>();
    if (catcher) {
        Engine::Ref<Zombie> self(this);
        deadEndListener = catcher->DeadEndEvent.AddListener([self] {
            if (self) self->OnDeadEndEvent();
        });
        pickListener = catcher->PickItemEvent.AddListener([self] {
            if (self) self->OnPickItemEvent();
        });
    }
}

void Zombie::EndGame() {
    Character::EndGame();
    if (catcher) {
        // Removal goes by the ids from BeginGame, so the catcher must still be the same one here.
        catcher->DeadEndEvent.RemoveListener(deadEndListener);
        catcher->PickItemEvent.RemoveListener(pickListener);
    }
    deadEndListener = pickListener = 0;
}

int Zombie::GetLayerMask() {
    // -1 means not built yet; the layer names are resolved on the first call only. Ground and pins
    // belong to the mask so that a ray can end on them, and CheckHitTarget then refuses them.
    if (raycastMask == -1)
        raycastMask = Engine::Layers::GetMask({GROUND_LAYER, CHARACTER_LAYER, "PinBody", "EndPoint"});
    return raycastMask;
}

// True means a goal was found and he now heads for it. The part that was hit may be a child of the
// human, hence the search through the parents; villains are no goal.
bool Zombie::CheckHitTarget(Engine::GameObject* obj) {
    if (!obj) return false;
    Engine::Transform* targetNode = nullptr;
    if (obj->layer == safeAreaLayer) {
        targetNode = &obj->transform();
    } else if (Character* c = obj->GetComponentInParent<Character>(); c && c->GetRole() == ROLE::HUMAN) {
        targetNode = &c->transform();
    }
    if (!targetNode) return false;
    LookAtPos(targetNode->position());
    // Based on startSpeed and not on the current speed, so repeated sightings do not add up: a
    // start speed of 2 gives 6 every time, not 18 on the second.
    speed = startSpeed * 3.0f;
    return true;
}

void Zombie::TriggerHitOtherCharacter(Character* other) {
    if (!IsAttacking()) CheckHitCharacter(other);
}

void Zombie::CheckHitCharacter(Character* other) {
    if (!other) return;
    switch (other->GetRole()) {
        case ROLE::HUMAN:
            LookAtPos(other->transform().position());
            SetState(STATE::WIN);
            other->LookAtPos(transform().position());
            // The win is told to her from here, so both sides change together whoever reports the
            // contact.
            other->TriggerWin();
            if (game) game->TriggerLockedPins();
            break;
        case ROLE::BAD_BOY:
            // He only stops and faces the villain; the villain's own contact handler decides on
            // the attack.
            SetState(STATE::IDLE);
            LookAtPos(other->transform().position());
            break;
        case ROLE::ZOMBIE:
            break;
    }
}

void Zombie::TriggerHitEndPoint(Engine::Transform* obj) {
    // He may touch the end point again while dancing or picking up; without this the sound would
    // repeat and a dance could count a second target.
    if (state == STATE::DEAD || state == STATE::PICK_UP || state == STATE::DANCE || !obj) return;
    toiletPaper.reset();
    if (auto* s = SoundSystem::Instance())
        s->PlayRandomSFX(ExSoundIDs::SFX_MAN_WOO, ExSoundIDs::SFX_MAN_WOOHOO);
    // Paper rolls share the end point's layer, so the component tells them apart. Paper is not
    // counted yet: that waits for OnPickItemEvent.
    if (obj->GetComponent<Water2D::DropItem>()) {
        SetState(STATE::PICK_UP);
        toiletPaper = obj;
    } else {
        SetState(STATE::DANCE);
        // A refused state change (he is held for good) must not count a target.
        if (game && state == STATE::DANCE) game->CheckTarget();
    }
}

void Zombie::OnPickItemEvent() {
    // The roll may have burned between the touch and this key frame, in which case there is
    // nothing to attach.
    if (toiletPaper) {
        Engine::GameObject& paper = toiletPaper->gameObject();
        if (auto* rb = paper.GetComponent<Engine::Rigidbody2D>()) {
            // The body is stopped, made kinematic and stripped of its collider before it is put in
            // the hand; otherwise gravity and contacts would go on moving it.
            rb->SetVelocity({0, 0});
            rb->SetBodyType(Engine::RigidbodyType2D::KINEMATIC);
        }
        if (auto* col = paper.GetComponent<Engine::CircleCollider2D>()) col->SetEnabled(false);
        if (characterHandler && characterHandler->rightHandPoint) {
            toiletPaper->SetParent(characterHandler->rightHandPoint.get(), false);
            toiletPaper->SetLocalPosition({});
            toiletPaper->SetLocalRotation({});
        }
    }
    if (game) game->CheckTarget();
}

void Zombie::UpdateGame(float dt) {
    // The second test makes the loss a single report. With steps of 0.25 s the ticker reaches 1.0
    // on the fourth, which loses the level; from the fifth on this returns.
    if (state != STATE::PANIC || ticker >= PANIC_TIMER) return;
    ticker += dt;
    if (ticker >= PANIC_TIMER) SetLose();
}

void Zombie::PlayOuh() {
    if (auto* s = SoundSystem::Instance()) s->PlaySFX(ExSoundIDs::SFX_OUH);
}

void Zombie::TriggerPanic() {
    // Another cause of panic must not set the ticker back to 0, or repeated hits would put off the
    // loss.
    if (state == STATE::PANIC) return;
    Character::TriggerPanic();
    Engine::Phone::HapticFeedback::Generate(Engine::Phone::UIFeedbackType::ImpactHeavy);
    PlayOuh();
    ticker = 0;
}

void Zombie::TriggerDead() {
    Character::TriggerDead();
    Engine::Phone::HapticFeedback::Generate(Engine::Phone::UIFeedbackType::ImpactHeavy);
    PlayOuh();
}

void Zombie::TriggerPain() {
    Character::TriggerPain();
    PlayOuh();
}

// Called by the key frame at the end of the death animation, so the death is seen before the level
// is lost.
void Zombie::OnDeadEndEvent() {
    SetLose();
}

void Zombie::TriggerHitDeadZone() {
    Character::TriggerHitDeadZone();
    if (auto* s = SoundSystem::Instance())
        s->PlayRandomSFX(ExSoundIDs::SFX_MAN_SAD_1, ExSoundIDs::SFX_MAN_SAD_2);
    // No animation is awaited here: the fall itself loses the level.
    SetLose();
}

}  // namespace PullThePinGame
