/*
 * Sets off a bomb once, on contact with a live character or another bomb. Collisions and outside
 * callers both end in Explode, whose `isExplode` flag makes repeated calls harmless.
 */
#include "games/pullthepin/bomb.h"

#include "audio/sound_system.h"
#include "games/pullthepin/character.h"
#include "games/pullthepin/game.h"
#include "platform/engine/engine.h"
#include "platform/phone/haptic_feedback.h"
#include "platform/physics2d/collider2d.h"

namespace PullThePinGame {

QUARTET_COMPONENT(Bomb, "PullThePinGame.Bomb", GameItem);

void Bomb::Serialize(Engine::Fields& f) {
    f("objExp", objExp);
}

void Bomb::Awake() {
    if (objExp) objExp->SetActive(false);
}

void Bomb::OnCollisionEnter2D(Engine::Collision2D& collision) {
    if (isExplode || !game) return;
    Engine::GameObject* other = collision.gameObject();
    if (!other) return;
    // A dead character does not set the bomb off.
    if (Character* c = other->GetComponentInParent<Character>(); c && !c->IsDead()) {
        c->TriggerDead();
        gameObject().SetActive(false);
        Explode();
    }
    if (Bomb* b = other->GetComponentInParent<Bomb>()) {
        if (!isExplode) Explode();
        // Both go off whichever of the two hears of the contact first.
        b->Explode();
    }
}

void Bomb::Explode() {
    if (isExplode) return;
    // Set before anything else, so a call arriving during the explosion returns at once.
    isExplode = true;
    if (Engine::GameObject* e = objExp.get()) {
        // Moved to the bomb's parent first, because an object still under the bomb would be hidden
        // with it.
        e->transform().SetParent(transform().parent(), true);
        e->SetActive(true);
    }
    gameObject().SetActive(false);
    Engine::Phone::HapticFeedback::Generate(Engine::Phone::UIFeedbackType::ImpactHeavy);
    if (auto* s = SoundSystem::Instance()) s->PlaySFX(ExSoundIDs::SFX_ELECTRIC_EXPLOSION);
}

}  // namespace PullThePinGame
