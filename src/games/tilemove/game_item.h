#pragma once
// Base of every item of a tile-move level (the tiles, the runner's tile and the goal's tile): registered with
// and driven by the level controller.
#include "game/game.h"

namespace TileMoveGame {

class Game;

class GameItem : public BaseGame::GameItem<Game, GameItem> {
public:
    // The controller this item is registered with, or nullptr.
    Game* GetGame() const;
};

}  // namespace TileMoveGame
