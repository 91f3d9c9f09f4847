#pragma once
// The pipe-turn part of the level checker: loads a pipe-turn level headless, copies its board and solves it
// exactly (fewest taps, share of losing rotations). A level fails when it is decided before the first tap
// or cannot be won.
#include <string>

#include "games/pipeturn/pipe_solver.h"

namespace Quartet {

struct PipeTurnCheck {
    std::string error;  // the level could not be loaded or has no pipe-turn controller
    PipeTurnGame::PipeBoard board;
    PipeTurnGame::PipeSolution solution;
    bool ok() const { return error.empty() && !solution.decidedAtStart && solution.solvable && solution.exact; }
};

bool IsPipeTurnLevel(const std::string& level);
PipeTurnCheck CheckPipeTurn(const std::string& assets, const std::string& level);
// Prints one line about the level's solution (nothing for other kinds); returns the number of problems (0 or 1).
int ReportPipeTurn(const std::string& assets, const std::string& level);

}  // namespace Quartet
