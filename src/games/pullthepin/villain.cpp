/*
 * Runs a villain's timed behaviour on top of Character. AttackTarget, GrabTarget and TriggerDead
 * enter a state and restart the shared ticker, and UpdateGame counts it up to that state's limit:
 * an attack then resumes or wins, a grab loses the level, a death fades out and deletes. The
 * reaction to seeing someone is left to SeeCharacter, reached through CheckHitTarget.
 */
#include "games/pullthepin/villain.h"

#include "audio/sound_system.h"
#include "base/logger.h"
#include "games/cast/human_animation_catcher.h"
#include "games/pullthepin/game.h"
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/render/sprite_renderer.h"

namespace PullThePinGame {

QUARTET_COMPONENT(Villain, "PullThePinGame.Villain", Character);

void Villain::Serialize(Engine::Fields& f) {
    Character::Serialize(f);
    f("meshRenderer", meshRenderer);
    f("dummyParents", dummyParents);
    f("catcher", catcher);
}

void Villain::BeginGame() {
    Character::BeginGame();
    // A catcher that is already set is kept; otherwise it is looked for beside the animator.
    if (!catcher && animator) catcher = animator->GetComponent<HumanAnimationCatcher>();
    SetupMaterials();
    InitializeCallback();
}

void Villain::EndGame() {
    Character::EndGame();
    RemoveCallback();
}

void Villain::SetupMaterials() {
    dissolve.Setup(meshRenderer, display ? display.get() : &transform());
    dissolve.SetAmount(0);
}

void Villain::UpdateGame(float dt) {
    switch (state) {
        case STATE::DEAD:
            if (ticker < DISAPPEAR_TIMER) {
                ticker = std::min(ticker + dt, DISAPPEAR_TIMER);
                // The first second shows the body unchanged; from there a ticker of 1.25 gives a
                // dissolve of 0.25.
                if (ticker > 1.0f) SetDissolveAmount(ticker - 1.0f);
                if (ticker >= DISAPPEAR_TIMER) {
                    SetDissolveAmount(1);
                    Delete();
                }
            }
            break;
        case STATE::GRAB:
        case STATE::BEING_SLAP:
            if (ticker < FINISH_TIMER) {
                ticker += dt;
                // The ticker then stays at or past FINISH_TIMER, so SetLose is not called again
                // unless the ticker is reset.
                if (ticker >= FINISH_TIMER) SetLose();
            }
            break;
        case STATE::ATTACK:
            if (ticker < AttackTimer()) {
                ticker += dt;
                if (ticker >= AttackTimer()) AttackTimeUp();
            }
            break;
        default:
            break;
    }
}

void Villain::AttackTimeUp() {
    // A target that is dead but not yet gone still counts here, so the villain walks on or idles
    // instead of winning.
    ResumeOrWin(false);
}

void Villain::ResumeOrWin(bool targetMustBeAlive) {
    Character* t = target.get();
    if (t && !TargetGone() && !(targetMustBeAlive && t->IsDead())) {
        SetState(speed != 0 ? STATE::WALK : STATE::IDLE);
    } else {
        SetState(STATE::WIN);
        target.reset();
    }
}

bool Villain::TargetGone() const {
    Character* t = target.get();
    return !t || t->IsDeleted() || t->gameObject().IsPendingDestroy();
}

void Villain::TriggerDead() {
    if (state == STATE::DEAD) return;
    Character::TriggerDead();
    // The fade counts from the death, whatever the timer held before.
    if (state == STATE::DEAD) ticker = 0;
    Hurt();
}

void Villain::TriggerHitDeadZone() {
    Character::TriggerHitDeadZone();
    Hurt();
    Delete();
}

bool Villain::CheckHitTarget(Engine::GameObject* obj) {
    // The villain's own colliders resolve to itself and are ignored. The result is false whether
    // or not someone was seen.
    if (Character* c = obj ? obj->GetComponentInParent<Character>() : nullptr; c && c != this)
        SeeCharacter(*c);
    return false;
}

void Villain::Laugh() {
    if (auto* s = SoundSystem::Instance())
        s->PlayRandomSFX(ExSoundIDs::SFX_THIEF_LAUGH_1, ExSoundIDs::SFX_THIEF_LAUGH_2);
}

void Villain::Hurt() {
    if (auto* s = SoundSystem::Instance())
        s->PlayRandomSFX(ExSoundIDs::SFX_THIEF_HURT_1, ExSoundIDs::SFX_THIEF_HURT_2);
}

void Villain::AimAt(const Character& c) {
    Engine::Vec3 from = display ? display->position() : transform().position();
    // The direction is fixed at this moment, so a target that moves later is not followed. An
    // offset of (3, 4, 0) becomes (0.6, 0.8, 0).
    throwDirection = (c.transform().position() - from).Normalized();
}

void Villain::AttackTarget(Character& c) {
    LookAtPos(c.transform().position());
    SetState(STATE::ATTACK);
    ticker = 0;
    Laugh();
    AimAt(c);
    target = &c;
}

void Villain::GrabTarget(Character& c) {
    LookAtPos(c.transform().position());
    // Stored before the state changes, as OnCatchedEvent does nothing without a target.
    target = &c;
    SetState(STATE::GRAB);
    Laugh();
    ticker = 0;
}

void Villain::Chase(Character& c) {
    // Taken from startSpeed, not speed, so repeated calls do not add up: with a startSpeed of 2
    // each call gives 8.
    speed = startSpeed * 4.0f;
    LookAtPos(c.transform().position());
    SetState(STATE::CHASING);
}

void Villain::OnCatchedEvent() {
    Character* t = target.get();
    if (!t) return;
    Engine::Transform* shown = t->Display();
    if (!shown || !dummyParents) {
        // Nothing to hold: the catch cannot be shown, and the level must not wait for it.
        Quorbel::Logger::Error(gameObject().name() + " cannot hold " + t->gameObject().name() +
                               ": a display or a holding point is missing");
        if (!HasEnd()) SetLose();
        return;
    }
    // Passing false does not preserve the world pose, so the display takes its place relative to
    // the holding point.
    shown->SetParent(dummyParents.get(), false);
    t->TriggerDetected();
}

// The caller picks the projectile by passing the Game method that throws it; the aim is the one
// AimAt stored earlier.
void Villain::ThrowProjectile(void (Game::*throwFn)(Engine::Vec3, Engine::Vec3, Engine::GameObject*),
                              bool resetAttack) {
    // A looping attack keeps throwing; once the level has ended nothing would fly any more.
    if (!game || HasEnd()) return;
    if (resetAttack) ResetAnimTrigger("attack");
    Engine::Vec3 from = deadFXPoint ? deadFXPoint->position() : transform().position();
    (game.get()->*throwFn)(from, throwDirection, &gameObject());
    if (auto* s = SoundSystem::Instance()) s->PlaySFX(ExSoundIDs::SFX_THIEF_THROW);
}

}  // namespace PullThePinGame
