#pragma once
// Heavy things and the toilet that characters meet. A character finds the ObstacleItem on the collider it
// touched or on its parents and reacts by its type.
#include "games/pullthepin/game_item.h"

namespace Engine {
class Rigidbody2D;
class Animator;
class Collider2D;
}  // namespace Engine

namespace PullThePinGame {

enum class OBSTACLE_TYPE : int { ANVIL = 0, TOILET = 1, ROLLING_ROCK = 2 };

class ObstacleItem : public GameItem {
public:
    void Serialize(Engine::Fields& f) override;

    OBSTACLE_TYPE Type = OBSTACLE_TYPE::ANVIL;
    Engine::Ref<Engine::Rigidbody2D> body;
};

// A rock that rolls under gravity and crushes characters like an anvil; it leaves the level when it rolls
// into a dead zone.
class RollingRock : public ObstacleItem {
public:
    RollingRock() { Type = OBSTACLE_TYPE::ROLLING_ROCK; }
    void Awake() override;
    void OnTriggerEnter2D(Engine::Collider2D& other) override;

private:
    int deadZoneLayer = -1;
};

// Flushes away the first character that walks into it; later characters pass unharmed.
class Toilet : public ObstacleItem {
public:
    Toilet() { Type = OBSTACLE_TYPE::TOILET; }
    void Serialize(Engine::Fields& f) override;

    bool IsOccupied() const { return isOccupied; }
    // Taking the toilet plays the flush.
    void SetOccupied(bool b);
    // Once only: the toilet's hide animation.
    void Hide();

    Engine::Ref<Engine::Animator> animator;
    Engine::Ref<Engine::Transform> flushPoint;
    bool isOccupied = false;
    bool isHidden = false;
};

}  // namespace PullThePinGame
