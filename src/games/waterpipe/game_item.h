#pragma once
// Base of every item of a water-pipe level: registered with and driven by the level controller.
#include "game/game.h"

namespace WaterPipeGame {

class Game;

class GameItem : public BaseGame::GameItem<Game, GameItem> {
public:
    // The controller this item is registered with, or nullptr.
    Game* GetGame() const;
};

}  // namespace WaterPipeGame
