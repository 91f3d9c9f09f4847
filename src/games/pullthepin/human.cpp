/*
 * Adds a human's reactions on top of Character. At begin it can pick a random look, and it then
 * answers meetings, slaps, wins and deaths with faces, sounds and state changes. Several methods
 * run the Character version first and add their own part after it. Outcomes go to the level: a win
 * reports one target through Game::CheckTarget, while a death or a dead zone hit calls SetLose.
 */
#include "games/pullthepin/human.h"

#include "audio/sound_system.h"
#include "games/cast/character_model.h"
#include "games/cast/human_animation_catcher.h"
#include "games/pullthepin/game.h"
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/physics2d/rigidbody2d.h"

namespace PullThePinGame {

QUARTET_COMPONENT(Human, "PullThePinGame.Human", Character);
QUARTET_METHOD(Human, "OnSlapEnd", &Human::OnSlapEnd);

void Human::Serialize(Engine::Fields& f) {
    Character::Serialize(f);
    f("animatorController", animatorController);
    f("catcher", catcher);
    f("characterHandler", characterHandler);
    f("variantTemplates", variantTemplates);
}

void Human::OnDestroy() {
    Character::OnDestroy();
    variantTemplates.clear();
}

void Human::ChooseVisual() {
    // Without variants, the animator, catcher and model already set on the component stay in use.
    if (variantTemplates.empty() || !display) return;
    variantIndex = Engine::Random::Range(0, static_cast<int>(variantTemplates.size()));
    Engine::GameObject* visual =
        Engine::Instantiate(variantTemplates[static_cast<size_t>(variantIndex)], display.get());
    if (!visual) return;
    if (auto* anim = visual->GetComponentInChildren<Engine::Animator>(true)) {
        animator = anim;
        if (!animatorController.empty()) anim->SetControllerPath(animatorController);
    }
    catcher = visual->GetComponentInChildren<HumanAnimationCatcher>(true);
    if (catcher) {
        // The listener holds a Ref instead of a plain this, so that a slap event arriving after
        // the human has gone is dropped.
        Engine::Ref<Human> self(this);
        // Earlier listeners are removed so that one hit leads to one OnSlapEnd call.
        catcher->SlapHitEvent.RemoveAllListeners();
        catcher->SlapHitEvent.AddListener([self] {
            if (self) self->OnSlapEnd();
        });
    }
    characterHandler = visual->GetComponentInChildren<CharacterModel>(true);
}

void Human::BeginGame() {
    // Comes first, so that the animator and model of the chosen variant are in place when
    // Character begins.
    ChooseVisual();
    Character::BeginGame();
}

void Human::PlayNo() {
    if (auto* s = SoundSystem::Instance())
        s->PlayRandomSFX(ExSoundIDs::SFX_GIRL_NO_1, ExSoundIDs::SFX_GIRL_NO_2);
}

void Human::SetState(STATE s) {
    Character::SetState(s);
    // A static body is not moved by gravity or collisions, so a detected human stays where it is.
    if (s == STATE::DETECTED && body) body->SetBodyType(Engine::RigidbodyType2D::STATIC);
}

void Human::TriggerDetected() {
    Character::TriggerDetected();
    PlayNo();
    SetLayerOfObject(GHOST_LAYER);
}

void Human::TriggerWin() {
    Character::TriggerWin();
    if (auto* s = SoundSystem::Instance())
        s->PlayRandomSFX(ExSoundIDs::SFX_GIRL_HAPPY_AH_1, ExSoundIDs::SFX_GIRL_HAPPY_OOH_4);
    if (_characterModel) _characterModel->SetFace(FaceID::HAPPY);
    // One human is one target, however many contacts the meeting produced.
    if (game && !targetCounted) {
        targetCounted = true;
        game->CheckTarget();
    }
    SetLayerOfObject(GHOST_LAYER);
}

void Human::TriggerDead() {
    Character::TriggerDead();
    SetLose();
}

void Human::TriggerHitDeadZone() {
    Character::TriggerHitDeadZone();
    PlayNo();
    SetLose();
}

// Meetings count only while neither side is falling. Humans are filtered out early, so the sad
// face below is for a BAD_BOY and the happy one for a ZOMBIE.
void Human::TriggerHitOtherCharacter(Character* other) {
    if (!other || IsFalling() || other->IsFalling()) return;
    if (other->GetRole() == ROLE::HUMAN) return;
    LookAtPos(other->transform().position());
    SetState(STATE::IDLE);
    if (_characterModel)
        _characterModel->SetFace(other->GetRole() == ROLE::ZOMBIE ? FaceID::HAPPY : FaceID::SAD);
}

// Returns true only when obj belongs to a zombie, and then hurries toward it.
bool Human::CheckHitTarget(Engine::GameObject* obj) {
    if (!obj) return false;
    Character* c = obj->GetComponentInParent<Character>();
    if (!c || c->GetRole() != ROLE::ZOMBIE) return false;
    LookAtPos(c->transform().position());
    if (speed == 0) SetState(STATE::WALK);
    // Computed from startSpeed, not from the current speed, so repeated sightings do not add up: a
    // startSpeed of 2 gives 6 each time. It is set after SetState so that this value is the one
    // that stays.
    speed = startSpeed * 3.0f;
    return true;
}

void Human::TriggerSlap() {
    // A slap already playing is not started again, which would also repeat the cry.
    if (state == STATE::SLAP) return;
    Character::TriggerSlap();
    if (_characterModel) _characterModel->SetFace(FaceID::ANGRY);
    PlayNo();
}

// Reached from the catcher's SlapHitEvent; a human without a callback simply ignores the end of
// the slap.
void Human::OnSlapEnd() {
    if (slapCallback) slapCallback();
}

}  // namespace PullThePinGame
