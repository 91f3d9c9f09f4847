#pragma once
// A spring wall: a body that hits it is pushed back along the wall's right axis by an impulse of
// boucingForce × its mass (every body leaves with the same kick of boucingForce units a second),
// while the wall gives way by up to 0.25 and springs back to rest within 0.25 s. Which way is
// decided by the side of the scene origin the body is on (the levels centre their play area on it).
#include "games/pullthepin/game_item.h"
#include "platform/engine/math.h"

namespace PullThePinGame {

class BoucingWall : public GameItem {
public:
    static constexpr float SPRING_TIMER = 0.25f;
    static constexpr float OFFSET = 0.1f;
    static constexpr float MAX_OFFSET = 0.25f;

    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    void UpdateGame(float dt) override;
    void OnCollisionEnter2D(Engine::Collision2D& collision) override;

    Engine::Vec3 DefaultPos() const { return defaultPos; }
    Engine::Vec3 SpringPos() const { return springPos; }

    float boucingForce = 0.5f;

private:
    Engine::Vec3 defaultPos{};
    Engine::Vec3 springPos{};
    float ticker = 0;
};

}  // namespace PullThePinGame
