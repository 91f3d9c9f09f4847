#pragma once
// Base of every item of a pipe-turn level, and the board's vocabulary: side flags, piece kinds, agents.
#include "game/game.h"

namespace PipeTurnGame {

class Game;

// Open sides of a piece. The board lies in the x–y plane: LEFT is −x, RIGHT +x, TOP +y, BOTTOM −y.
enum PIPE_DIR : int { LEFT = 1, RIGHT = 2, TOP = 4, BOTTOM = 8 };

enum class PIPE_TYPE : int { START_PIPE = 0, END_PIPE = 1, I_PIPE = 2, L_PIPE = 3, T_PIPE = 4 };

// The agent a source holds; also its material index and (minus one) its spray template index.
enum class HOLDER_TYPE : int { ICE = 1, GAS = 2 };

class GameItem : public BaseGame::GameItem<Game, GameItem> {
public:
    // The controller this item is registered with, or nullptr.
    Game* GetGame() const;
};

}  // namespace PipeTurnGame
