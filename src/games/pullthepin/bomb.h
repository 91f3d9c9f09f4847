#pragma once
// A bomb that kills the live character it falls on and explodes; a bomb it meets explodes too. A gun
// that finds it in its line sets it off. Resting on the ground it is harmless: only the collision kills.
#include "games/pullthepin/game_item.h"

namespace PullThePinGame {

class Bomb : public GameItem {
public:
    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    void OnCollisionEnter2D(Engine::Collision2D& collision) override;

    // Once: the explosion object stays in the level, the bomb hides.
    void Explode();
    bool IsExplode() const { return isExplode; }

    Engine::Ref<Engine::GameObject> objExp;

private:
    bool isExplode = false;
};

}  // namespace PullThePinGame
