#pragma once
// One drop of a liquid (or one roll of paper): a small physics body registered with the level controller.
// Water and lava destroy each other and paper; gas touches nothing.
#include <functional>

#include "games/pullthepin/game_item.h"

namespace Engine {
class Collider2D;
struct Collision2D;
}  // namespace Engine

namespace PullThePinGame::Water2D {

enum class DROP_TYPE : int { WATER = 0, LAVA = 1, PAPER = 2, GAS = 3 };

class DropItem : public GameItem {
public:
    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    void OnCollisionEnter2D(Engine::Collision2D& collision) override;
    void OnTriggerEnter2D(Engine::Collider2D& other) override;

    // Once only: a puff of smoke, and the drop is gone (its end is reported).
    void SelfBurned();
    bool IsBurned() const { return isBurned; }

    DROP_TYPE dropType = DROP_TYPE::WATER;
    int paperLayer = -1, waterLayer = -1, deadZoneLayer = -1;
    bool isBurned = false;
    // Raised at every end of the drop (burned, or fallen into a dead zone).
    std::function<void()> itemDeadEvent;
};

}  // namespace PullThePinGame::Water2D
