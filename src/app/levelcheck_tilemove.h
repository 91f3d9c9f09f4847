#pragma once
// The exact check of a tile-move level. Its board is searched for the fewest drags that join the runner to
// the goal, with the drags the board really answers (side, corner, and across one tile in a row); its
// winning end states (the path the runner walks, tile kind by tile kind) are counted with the share of all
// arrangements that win. A level fails when it is solved at the start, when it has no or more than one
// winning end state, when nothing within reach solves it, or when its shipped solution (played in the real
// game) does not win, wins on an order the search does not count as solved, or makes a drag that is not
// one of the model's moves. The series checks (rising difficulty, no board repeated up to mirroring) are the
// grid kinds' shared ones, fed with the board's layout key.
#include <string>
#include <vector>

#include "app/levelcheck_grid.h"

namespace Quartet {

struct TileMoveReport {
    std::string level;
    bool applies = false;  // the level is a tile-move level
    bool ok = false;
    int fewest = -1;         // fewest drags
    int solutionMoves = -1;  // drags the shipped solution made
    size_t explored = 0;     // orders searched
    size_t endStates = 0;    // winning end states (paths the runner can walk)
    bool moreEndStates = false;
    double winShare = 0;  // of all arrangements of the movable tiles
    // The board as it loads, the same for a board and its mirror images (left-right, near-far, both).
    std::string layoutKey;
    std::string message;  // the line to print
};

TileMoveReport CheckTileMoveLevel(const std::string& assets, const std::string& level);
// What the series checks read of a report.
GridStats TileMoveStats(const TileMoveReport& report);
// Prints the check's line (nothing for other kinds) and, for a tile-move level, fills `stats`; returns the
// number of problems (0 or 1).
int ReportTileMove(const std::string& assets, const std::string& level, GridStats* stats = nullptr);

}  // namespace Quartet
