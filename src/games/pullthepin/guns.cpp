/*
 * Makes a fixed gun watch a line and fire once. UpdateGame casts a ray on each update until the
 * gun has fired; a live character goes to the kind's HitCharacter, which calls Fire, while a bomb
 * makes the base class fire without a blast. Fire sets the flag that ends the watch and starts
 * Leaving, which later hands the detached blast to a BlastFade and removes the gun. BlastFade then
 * works alone on the blast object.
 */
#include "games/pullthepin/guns.h"

#include <algorithm>

#include "audio/sound_system.h"
#include "games/pullthepin/bomb.h"
#include "games/pullthepin/character.h"
#include "games/pullthepin/game.h"
#include "games/pullthepin/ray_hits.h"
#include "platform/engine/engine.h"
#include "platform/phone/haptic_feedback.h"
#include "platform/physics2d/collider2d.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/particle_system.h"

namespace PullThePinGame {

QUARTET_COMPONENT(Gun, "PullThePinGame.Gun", GameItem);
QUARTET_COMPONENT(FireGun, "PullThePinGame.FireGun", Gun);
QUARTET_COMPONENT(FreezeGun, "PullThePinGame.FreezeGun", Gun);
QUARTET_COMPONENT(BlastFade, "PullThePinGame.BlastFade", Engine::Component);

void Gun::Serialize(Engine::Fields& f) {
    f("tfCheckingPoint", tfCheckingPoint);
    f("tfIcon", tfIcon);
}

void Gun::Awake() {
    // The icon reads upright however the gun was turned.
    if (tfIcon) tfIcon->SetRotation(Engine::Quat::Identity());
}

void Gun::BeginGame() {
    GameItem::BeginGame();
    // The pool must exist before the first shot, since GenerateExplosionFXAt does nothing without
    // it.
    if (game) game->InitializeExplosionPool();
    // Obstacles, ground and pins are in the mask so that they stop the ray and shield what lies
    // behind them.
    raycastMask = Engine::Layers::GetMask({"Character", "Obstacle", "Ground", "PinBody"});
}

void Gun::UpdateGame(float) {
    if (!game || isHitSomeThing || !tfCheckingPoint) return;
    Engine::Vec2 from = tfCheckingPoint->position().xy();
    // A gun at (0, 0) with its checking point at (2, 0) looks along (1, 0), so turning the gun
    // turns its aim.
    Engine::Vec2 dir = (from - transform().position().xy()).Normalized();
    Engine::RaycastHit2D hit = RaycastNow(from, dir, CHECK_DISTANCE, raycastMask);
    if (!hit || !hit.collider) return;
    Engine::GameObject& go = hit.collider->gameObject();
    if (go.scene() != gameObject().scene()) return;
    if (Character* c = go.GetComponentInParent<Character>(); c && !c->IsDead()) HitCharacter(*c);
    // HitCharacter may just have fired, so the flag is read again to keep one look from firing
    // twice.
    if (Bomb* bomb = go.GetComponentInParent<Bomb>(); bomb && !isHitSomeThing) {
        Fire(nullptr, ExSoundIDs::EMPTY, false);
        bomb->Explode();
    }
}

void Gun::Fire(Engine::GameObject* blast, ExSoundIDs sound, bool explodeAtGun) {
    if (isHitSomeThing) return;
    isHitSomeThing = true;
    if (blast) {
        // The blast outlives the gun.
        blast->transform().SetParent(transform().parent(), true);
        blast->SetActive(true);
        // Kept for Leaving, which starts the fade once the waits are over.
        firedBlast = blast;
    }
    if (sound != ExSoundIDs::EMPTY)
        if (auto* s = SoundSystem::Instance()) s->PlaySFX(sound);
    Engine::Phone::HapticFeedback::Generate(Engine::Phone::UIFeedbackType::ImpactHeavy);
    if (explodeAtGun && game) game->GenerateExplosionFXAt(transform().position());
    StartCoroutine(Leaving());
}

// Counted from the shot, the gun explodes at 0.5 s and is removed at 0.6 s, when the blast starts
// to fade. The references are tested after the waits because their objects may have gone
// meanwhile.
Engine::Co Gun::Leaving() {
    co_await Engine::WaitForSeconds(0.5f);
    if (game) game->GenerateExplosionFXAt(transform().position());
    co_await Engine::WaitForSeconds(0.1f);
    if (Engine::GameObject* blast = firedBlast.get()) blast->AddComponent<BlastFade>()->Begin(BLAST_FADE);
    // Taken out of the controller's list before it goes, so that no update reaches it; the sweep does it
    // while the level runs, and once it has ended the gun goes at once.
    if (game && !HasEnd()) {
        Delete();
    } else {
        if (game) game->RemoveObject(this);
        Engine::Destroy(&gameObject());
    }
}

void BlastFade::Begin(float seconds) {
    // The lower limit keeps Update from dividing by zero.
    duration = std::max(seconds, 1e-3f);
    elapsed = 0;
    // The empty list makes Dissolve take every sprite under the blast, inactive ones included.
    fade.Setup({}, &transform());
    for (Engine::ParticleSystem* p : gameObject().GetComponentsInChildren<Engine::ParticleSystem>(true))
        p->Stop();
}

void BlastFade::Update() {
    elapsed += Engine::Time::deltaTime();
    // At 0.125 s of a 0.5 s fade the amount is 0.25. The cap at 1 keeps the alpha from turning
    // negative on the last frame.
    fade.SetAmount(std::min(elapsed / duration, 1.0f));
    if (elapsed >= duration) Engine::Destroy(&gameObject());
}

// ---- fire gun ---------------------------------------------------------------------------------------------

void FireGun::Serialize(Engine::Fields& f) {
    Gun::Serialize(f);
    f("objFire", objFire);
}

void FireGun::BeginGame() {
    Gun::BeginGame();
    // After a shot the flame is left alone, as hiding it would cut the blast short.
    if (objFire && !isHitSomeThing) objFire->SetActive(false);
}

void FireGun::HitCharacter(Character& c) {
    c.TriggerOnFire();
    if (game) game->GenerateExplosionFXAt(c.transform().position());
    Fire(objFire.get(), ExSoundIDs::SFX_FLAME_THROWER, true);
}

// ---- freeze gun -------------------------------------------------------------------------------------------

void FreezeGun::Serialize(Engine::Fields& f) {
    Gun::Serialize(f);
    f("objFreeze", objFreeze);
    f("objFreezeFX", objFreezeFX);
}

void FreezeGun::BeginGame() {
    Gun::BeginGame();
    if (isHitSomeThing) return;
    if (objFreeze) objFreeze->SetActive(false);
    if (objFreezeFX) objFreezeFX->SetActive(false);
}

void FreezeGun::HitCharacter(Character& c) {
    // No explosion at the gun here: it appears at the victim now, and at the gun only when Leaving
    // runs.
    Fire(objFreeze.get(), ExSoundIDs::SFX_ICE_BLOW, false);
    if (game) game->GenerateExplosionFXAt(c.transform().position());
    c.TriggerOnFreeze();
    if (Engine::GameObject* fx = objFreezeFX.get()) {
        fx->transform().SetPosition(c.transform().position() + Engine::Vec3{0, FROST_HEIGHT, 0});
        // Upright on the victim, however the gun was turned.
        fx->transform().SetRotation(Engine::Quat::Identity());
        // Attached to the victim so that the frost moves along with it.
        fx->transform().SetParent(&c.transform(), true);
        fx->SetActive(true);
        Engine::Destroy(fx, FROST_LIFE);
        // The effect now has its own end after FROST_LIFE, so the gun lets go of it.
        objFreezeFX.reset();
    }
}

}  // namespace PullThePinGame
