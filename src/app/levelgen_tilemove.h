#pragma once
// Tile-move levels made from a seed and proven by the exact search: a path is laid from the runner to the
// goal, the rest of the board filled with tiles that lead nowhere until there is one way to win, and the
// solved board scrambled by random drags until the fewest drags back are exactly the number asked for.
// Written out, a level is a scene, its solution script and its unsolved script (the solution's first drag,
// or a drag that does not win), data like any hand-made level.
#include <cstdint>
#include <string>
#include <vector>

#include "app/levelgen.h"
#include "games/tilemove/board_solver.h"

namespace Quartet {

struct TileLevelPlan {
    enum Side { LEFT, RIGHT, TOP, BOTTOM };
    int cols = 0, rows = 0;
    // By cell, row by row from the nearest (z = 0), as the board is solved; tile i starts in slot i's cell
    // when `order` is the identity.
    std::vector<int> openings;
    std::vector<bool> fixed;
    Side startSide = LEFT, goalSide = RIGHT;
    int startIndex = 0, goalIndex = 0;
    std::vector<int> order;                    // the board as the player meets it (slot → tile)
    std::vector<TileMoveGame::Move> solution;  // fewest drags, in order
    TileMoveGame::Move wrong;                  // the unsolved script's drag
    int endStates = 0;
    double winShare = 0;

    TileMoveGame::BoardModel Model() const;
};

// The level for a seed and a number of drags (1 to 12), trying up to `attempts` paths; false with a reason
// when none was found.
bool PlanTileLevel(uint64_t seed, int moves, int attempts, TileLevelPlan* out, std::string* error);

struct TileLevelFiles {
    std::string scene, solution, unsolved;  // JSON texts
};
TileLevelFiles WriteTileLevel(const TileLevelPlan& plan, const std::string& name);

// `quartet-levelgen tilemove`: plans the level, writes Scenes/NAME.json, Levels/NAME.solution.json and
// Levels/NAME.unsolved.json, and proves the written level with the level checker (its solution wins in the
// real game in the fewest drags, its unsolved script does not, one winning end state); removes it again
// when the proof fails.
LevelGenResult GenerateTileMove(const LevelGenRequest& request);

}  // namespace Quartet
