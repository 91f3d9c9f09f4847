#pragma once
// The exact check of a tile-move level: its board is searched breadth first for the fewest swaps that join
// the runner to the goal. A level fails when it is solved at the start, when no order within reach solves
// it, or when its shipped solution (played in the real game) ends on an order that the search does not
// count as solved or cannot reach in the swaps the solution made.
#include <string>

namespace Quartet {

struct TileMoveReport {
    bool applies = false;  // the level is a tile-move level
    bool ok = false;
    int fewest = -1;          // fewest swaps
    int solutionSwaps = -1;   // swaps the shipped solution made
    size_t explored = 0;      // orders searched
    std::string message;      // the line to print
};

TileMoveReport CheckTileMoveLevel(const std::string& assets, const std::string& level);
// Prints the check's line (nothing for other kinds); returns the number of problems (0 or 1).
int ReportTileMove(const std::string& assets, const std::string& level);

}  // namespace Quartet
