#pragma once
// The common base of thrown projectiles: launched by the level controller (position, direction, owner, then
// StartFlying), it flies straight by moving its node (no physics in flight) until its trigger meets ground,
// a pin or a character other than its thrower, and then does its kind's effect (Explode).
#include <functional>

#include "games/pullthepin/game_item.h"
#include "platform/engine/math.h"

namespace Engine {
class Collider2D;
}

namespace PullThePinGame {

class Bullet : public GameItem {
public:
    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    void UpdateGame(float dt) override;
    void OnTriggerEnter2D(Engine::Collider2D& other) override;

    // The flight velocity per second: `d` scaled by the projectile's own speed.
    void SetDirection(Engine::Vec3 d) { direction = d * speed; }
    void SetOwner(Engine::GameObject* o) { owner = o; }
    void StartFlying() { isExplode = false; }
    virtual void Explode(Engine::GameObject* /*hit*/) { isExplode = true; }

    bool IsExplode() const { return isExplode; }
    Engine::Vec3 Direction() const { return direction; }

    Engine::Ref<Engine::Transform> display;
    float speed = 1.0f;
    // Set by the controller: hands the projectile back to its pool.
    std::function<void(Engine::GameObject*)> deactiveObj;
    Engine::Ref<Engine::GameObject> owner;
    Engine::Vec3 direction{};

protected:
    // Hands the projectile back to its pool, or hides it when it has none.
    void Deactivate();

    int groundLayer = -1, pinLayer = -1, characterLayer = -1;
    bool isExplode = true;
};

}  // namespace PullThePinGame
