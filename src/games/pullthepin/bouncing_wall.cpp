/*
 * Pushes a body that hits the wall and displaces the wall briefly. The collision sets `springPos`
 * and `ticker`, and UpdateGame eases the wall back to `defaultPos`.
 */
#include "games/pullthepin/bouncing_wall.h"

#include <algorithm>

#include "audio/sound_system.h"
#include "platform/animation/easing.h"
#include "platform/engine/engine.h"
#include "platform/physics2d/collider2d.h"
#include "platform/physics2d/rigidbody2d.h"

namespace PullThePinGame {

QUARTET_COMPONENT(BoucingWall, "PullThePinGame.BoucingWall", GameItem);

void BoucingWall::Serialize(Engine::Fields& f) {
    f("boucingForce", boucingForce);
}

void BoucingWall::Awake() {
    defaultPos = springPos = transform().position();
}

void BoucingWall::OnCollisionEnter2D(Engine::Collision2D& collision) {
    Engine::Rigidbody2D* other = collision.rigidbody;
    if (!other) return;
    Engine::Vec3 n = other->transform().position().Normalized();
    Engine::Vec3 r = transform().right();
    float m = other->mass();
    // Heavier bodies displace the wall further, up to a cap.
    float o = std::min(m * OFFSET, MAX_OFFSET);
    if (Engine::Vec3::Dot(n, r) < 0) {
        // Scaling the impulse by mass gives bodies of any mass the same change of speed.
        other->AddForce(r.xy() * (boucingForce * m), Engine::ForceMode2D::IMPULSE);
        springPos = defaultPos - r * o;
    } else {
        other->AddForce(-r.xy() * (boucingForce * m), Engine::ForceMode2D::IMPULSE);
        springPos = defaultPos + r * o;
    }
    // A new hit restarts the return, and offsets start from `defaultPos`, so they never add up.
    ticker = SPRING_TIMER;
    transform().SetPosition(springPos);
    if (auto* s = SoundSystem::Instance()) s->PlaySFX(ExSoundIDs::SFX_SPRING_BOUNCE);
}

void BoucingWall::UpdateGame(float dt) {
    if (ticker <= 0) return;
    ticker = std::max(ticker - dt, 0.0f);
    // At 0.1 seconds left, t is 0.4 and the quadratic easing leaves 0.16 of the offset; at 0 the
    // wall is exactly home.
    float t = ticker * 4.0f;
    transform().SetPosition(defaultPos +
                            (springPos - defaultPos) * Engine::Easing::EaseInQuad(0.0f, 1.0f, t));
}

}  // namespace PullThePinGame
