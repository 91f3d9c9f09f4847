#pragma once
// The pipe-turn part of the level checker: loads a pipe-turn level headless, copies its board and solves it
// exactly (fewest taps, share of losing rotations). A level fails when it is decided before the first tap
// or cannot be won.
#include <string>

#include "app/levelcheck_grid.h"
#include "games/pipeturn/pipe_solver.h"

namespace Quartet {

struct PipeTurnCheck {
    std::string error;  // the level could not be loaded or has no pipe-turn controller
    PipeTurnGame::PipeBoard board;
    PipeTurnGame::PipeSolution solution;
    std::vector<std::pair<int, int>> cells;  // each piece's (column, row) on the board, row 0 at the top
    bool ok() const {
        return error.empty() && !solution.decidedAtStart && solution.solvable && solution.exact;
    }
};

bool IsPipeTurnLevel(const std::string& level);
PipeTurnCheck CheckPipeTurn(const std::string& assets, const std::string& level);
// Prints one line about the level's solution (nothing for other kinds); returns the number of problems (0 or
// 1). `stats`, when given, receives the level's figures and layout keys.
int ReportPipeTurn(const std::string& assets, const std::string& level, GridStats* stats = nullptr);
// Keys of a board and of its mirror image (pieces, their start openings and what they are, by place).
void PipeTurnLayoutKeys(const PipeTurnCheck& c, std::string* key, std::string* mirror);

}  // namespace Quartet
