#pragma once
// Base of every item of a pin-pulling level: registered with and driven by the level controller.
#include "game/game.h"

namespace PullThePinGame {

class Game;

// The role of a character in a level.
enum class ROLE : int { HUMAN = 0, BAD_BOY = 1, ZOMBIE = 2 };

class GameItem : public BaseGame::GameItem<Game, GameItem> {
public:
    // The controller this item is registered with, or nullptr.
    Game* GetGame() const;
};

}  // namespace PullThePinGame
