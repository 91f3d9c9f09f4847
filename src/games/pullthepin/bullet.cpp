#include "games/pullthepin/bullet.h"

#include "platform/engine/engine.h"
#include "platform/physics2d/collider2d.h"
#include "platform/physics2d/physics2d.h"

namespace PullThePinGame {

QUARTET_COMPONENT(Bullet, "PullThePinGame.Bullet", GameItem);

void Bullet::Serialize(Engine::Fields& f) {
    f("display", display);
    f("speed", speed);
}

void Bullet::Awake() {
    groundLayer = Engine::Layers::NameToLayer("Ground");
    pinLayer = Engine::Layers::NameToLayer("PinBody");
    characterLayer = Engine::Layers::NameToLayer("Character");
}

void Bullet::UpdateGame(float dt) {
    // The game view halts physics while it switches level scenes; projectiles halt with it.
    if (!Engine::Physics2D::autoSimulation() || isExplode || !gameObject().activeInHierarchy()) return;
    transform().Translate(direction * dt);
}

void Bullet::OnTriggerEnter2D(Engine::Collider2D& other) {
    if (isExplode) return;
    Engine::GameObject& go = other.gameObject();
    // The thrower's colliders sit on its object and its children (feet, lying body).
    if (Engine::GameObject* o = owner.get(); o && go.transform().IsChildOf(&o->transform())) return;
    if (go.layer == groundLayer || go.layer == pinLayer || go.layer == characterLayer) Explode(&go);
}

void Bullet::Deactivate() {
    if (deactiveObj)
        deactiveObj(&gameObject());
    else
        gameObject().SetActive(false);
}

}  // namespace PullThePinGame
