/*
 * Implements what thrown projectiles do on impact. Explode marks the bullet as spent and applies
 * the effect, and the parts that need the level are skipped when game is null. Booger and Football
 * then stay in the scene while FadingBullet::UpdateGame runs the fade clock that StartFade
 * started, except for a booger stuck to a zombie. PoisonBottle and SandWich deactivate at once and
 * have the game spawn a duck or a fat guy in place of a character they turn.
 */
#include "games/pullthepin/projectiles.h"

#include "audio/sound_system.h"
#include "games/pullthepin/character.h"
#include "games/pullthepin/game.h"
#include "games/pullthepin/ray_hits.h"
#include "games/pullthepin/zombie.h"
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/phone/haptic_feedback.h"
#include "platform/physics2d/collider2d.h"
#include "platform/physics2d/rigidbody2d.h"
#include "platform/render/sprite_renderer.h"

namespace PullThePinGame {

QUARTET_COMPONENT(FadingBullet, "PullThePinGame.FadingBullet", Bullet);
QUARTET_COMPONENT(Booger, "PullThePinGame.Booger", FadingBullet);
QUARTET_COMPONENT(Football, "PullThePinGame.Football", FadingBullet);
QUARTET_COMPONENT(PoisonBottle, "PullThePinGame.PoisonBottle", Bullet);
QUARTET_COMPONENT(SandWich, "PullThePinGame.SandWich", Bullet);

namespace {
void ImpactFeedback() {
    Engine::Phone::HapticFeedback::Generate(Engine::Phone::UIFeedbackType::ImpactMedium);
    if (auto* s = SoundSystem::Instance())
        s->PlayRandomSFX(ExSoundIDs::SFX_IMPACT_HARD_1, ExSoundIDs::SFX_IMPACT_HARD_3);
}
// The answer is handed to the spawn calls, so the game knows whether the turned character costs
// the player the level.
bool LosesTheLevel(const Character& c) {
    return c.GetRole() == ROLE::HUMAN || c.GetRole() == ROLE::ZOMBIE;
}
Engine::Quat DisplayRotation(const Character& c) {
    return c.Display() ? c.Display()->rotation() : c.transform().rotation();
}
}  // namespace

// ---- fading projectiles ----------------------------------------------------------------------------------

void FadingBullet::Serialize(Engine::Fields& f) {
    Bullet::Serialize(f);
    f("rotationAnimatior", rotationAnimatior);
    f("meshRenderer", meshRenderer);
}

void FadingBullet::BeginGame() {
    Bullet::BeginGame();
    dissolve.Setup(meshRenderer, display ? display.get() : &transform());
    // A reused bullet may still be dissolved with its spin stopped, so both are put back along
    // with the clock.
    dissolve.SetAmount(0);
    ticker = 0;
    if (rotationAnimatior) rotationAnimatior->SetSpeed(1);
}

void FadingBullet::StartFade() {
    isExplode = true;
    ticker = 0;
    if (rotationAnimatior) rotationAnimatior->SetSpeed(0);
}

void FadingBullet::UpdateGame(float dt) {
    Bullet::UpdateGame(dt);
    // Once the clock has reached DISAPPEAR_TIMER this returns early, so Deactivate is called once
    // per fade.
    if (!isExplode || !Fades() || ticker >= DISAPPEAR_TIMER || !gameObject().activeInHierarchy()) return;
    // The clamp keeps the dissolve within 1: at 0.9 with a dt of 0.3 the ticker becomes 1.0 and
    // the amount (1.0 - 0.5) * 2 = 1.0, where 1.2 would give 1.4.
    ticker = std::min(ticker + dt, DISAPPEAR_TIMER);
    if (ticker > 0.5f) dissolve.SetAmount((ticker - 0.5f) * 2.0f);
    if (ticker >= DISAPPEAR_TIMER) Deactivate();
}

// ---- booger -----------------------------------------------------------------------------------------------

void Booger::Explode(Engine::GameObject* hit) {
    if (isExplode) return;
    StartFade();
    // Cleared first so that the early returns below leave a booger that fades. Only a zombie hit
    // sets it at the end, which makes Fades() false and holds the clock at 0.
    isHitCharacter = false;
    if (!game) return;
    ImpactFeedback();
    Zombie* zombie = hit ? hit->GetComponentInParent<Zombie>() : nullptr;
    if (!zombie) return;
    if (zombie->deadFXPoint) game->GenerateHitFXAt(zombie->deadFXPoint->position());
    // It sticks to him where it hit.
    if (zombie->boogerDummy) transform().SetParent(zombie->boogerDummy.get(), true);
    zombie->TriggerPanic();
    isHitCharacter = true;
}

// ---- football ---------------------------------------------------------------------------------------------

void Football::Serialize(Engine::Fields& f) {
    FadingBullet::Serialize(f);
    f("body", body);
    f("hitCollider", hitCollider);
    f("groundCollider", groundCollider);
}

void Football::BeginGame() {
    FadingBullet::BeginGame();
    // A ball taken back from its pool flies upright again, whatever its last bounce left it at.
    transform().SetRotation(Engine::Quat::Identity());
    // The last bounce left the body dynamic and perhaps moving; in flight it is kinematic again.
    if (body && body->bodyType() != Engine::RigidbodyType2D::KINEMATIC) {
        body->SetBodyType(Engine::RigidbodyType2D::KINEMATIC);
        body->SetVelocity({0, 0});
    }
    // In flight hitCollider is on and groundCollider off; Explode swaps them.
    if (hitCollider) hitCollider->SetEnabled(true);
    if (groundCollider) groundCollider->SetEnabled(false);
}

void Football::Explode(Engine::GameObject* hit) {
    if (isExplode) return;
    if (hitCollider) hitCollider->SetEnabled(false);
    if (groundCollider) groundCollider->SetEnabled(true);
    StartFade();
    if (body) {
        // It bounces back off what it hit and falls.
        body->SetBodyType(Engine::RigidbodyType2D::DYNAMIC);
        // Zeroing first makes the bounce depend on the flight direction alone: for direction (1,
        // 0) the force is (-500, 0). The body has to be dynamic by now, as a kinematic one does
        // not respond to forces.
        body->SetVelocity({0, 0});
        body->AddForce(-direction.xy().Normalized() * bounceBackForce);
    }
    if (!game) return;
    ImpactFeedback();
    if (Character* c = hit ? hit->GetComponentInParent<Character>() : nullptr) {
        if (c->deadFXPoint) game->GenerateHitFXAt(c->deadFXPoint->position());
        c->TriggerPain();
    }
}

// ---- poison bottle ----------------------------------------------------------------------------------------

void PoisonBottle::Serialize(Engine::Fields& f) {
    Bullet::Serialize(f);
    f("explodeRadius", explodeRadius);
}

void PoisonBottle::Explode(Engine::GameObject*) {
    isExplode = true;
    if (game) {
        Engine::Vec3 at = transform().position();
        game->GenerateExplosionFXAt(at);
        ImpactFeedback();
        int mask = Engine::Layers::GetMask({"Character", "Ground", "PinBody"});
        // Two horizontal casts cover the blast, so a bottle at x = 2 with radius 0.5 reaches from
        // 1.5 to 2.5 at its own height. A wall on one side does not shorten the other.
        CheckHitsObj(RaycastAllNow(at.xy(), {-1, 0}, explodeRadius, mask));
        CheckHitsObj(RaycastAllNow(at.xy(), {1, 0}, explodeRadius, mask));
    }
    Deactivate();
}

void PoisonBottle::CheckHitsObj(const std::vector<Engine::RaycastHit2D>& hits) {
    // Layers as the cast found them (a turned character's colliders change on the way).
    std::vector<int> layers;
    // A hit without a collider gets -1, which keeps layers and hits aligned by index.
    for (const auto& hit : hits) layers.push_back(hit.collider ? hit.collider->gameObject().layer : -1);
    for (size_t i = 0; i < hits.size(); ++i) {
        if (!hits[i].collider) continue;
        if (layers[i] == groundLayer || layers[i] == pinLayer) return;
        HitCharacter(hits[i].collider->gameObject().GetComponentInParent<Character>());
    }
}

void PoisonBottle::HitCharacter(Character* c) {
    // A character already turned this blast (met by both casts or by two colliders) turns once.
    if (!c || !game || c->IsDeleted()) return;
    c->TurnIntoOtherThing();
    if (c->deadFXPoint) game->GenerateExplosionFXAt(c->deadFXPoint->position());
    game->SpawnDuckAt(c->transform().position(), DisplayRotation(*c), LosesTheLevel(*c));
}

// ---- sandwich ---------------------------------------------------------------------------------------------

void SandWich::Explode(Engine::GameObject* hit) {
    isExplode = true;
    if (game) {
        game->GenerateExplosionFXAt(transform().position());
        ImpactFeedback();
        // A sandwich that hits no character, or one already deleted, still shows its explosion and
        // is used up.
        if (Character* c = hit ? hit->GetComponentInParent<Character>() : nullptr; c && !c->IsDeleted()) {
            c->TurnIntoOtherThing();
            game->SpawnFatGuyAt(c->transform().position(), DisplayRotation(*c), LosesTheLevel(*c));
        }
    }
    Deactivate();
}

}  // namespace PullThePinGame
