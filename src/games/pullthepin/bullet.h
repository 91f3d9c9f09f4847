#pragma once
// The common base of thrown projectiles: what the level controller needs to launch one and take it back.
// The projectile kinds and their flight come with the weapons.
#include <functional>

#include "games/pullthepin/game_item.h"
#include "platform/engine/math.h"

namespace PullThePinGame {

class Bullet : public GameItem {
public:
    void Serialize(Engine::Fields& f) override;

    // The flight velocity: `d` scaled by the projectile's own speed.
    void SetDirection(Engine::Vec3 d) { direction = d * speed; }
    void SetOwner(Engine::GameObject* o) { owner = o; }
    void StartFlying() { isExplode = false; }
    virtual void Explode(Engine::GameObject* /*hit*/) { isExplode = true; }

    float speed = 5.0f;
    Engine::Vec3 direction{};
    Engine::Ref<Engine::GameObject> owner;
    bool isExplode = false;
    // Set by the controller: hands the projectile back to its pool.
    std::function<void(Engine::GameObject*)> deactiveCallback;
};

}  // namespace PullThePinGame
