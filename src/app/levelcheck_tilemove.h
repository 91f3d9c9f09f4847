#pragma once
// The exact check of a tile-move level. Its board is searched for the fewest drags that join the runner to
// the goal, with the drags the board really answers (side, corner, and across one tile in a row); its
// winning end states (the path the runner walks, tile kind by tile kind) are counted with the share of all
// arrangements that win. A level fails when it is solved at the start, when it has no or more than one
// winning end state, when nothing within reach solves it, or when its shipped solution (played in the real
// game) does not win, wins on an order the search does not count as solved, or makes a drag that is not
// one of the model's moves. Over the whole series, the levels must rise in difficulty (fewest drags, then a
// smaller win share) and no two boards may be the same up to mirroring.
#include <string>
#include <vector>

namespace Quartet {

struct TileMoveReport {
    std::string level;
    bool applies = false;  // the level is a tile-move level
    bool ok = false;
    int fewest = -1;          // fewest drags
    int solutionMoves = -1;   // drags the shipped solution made
    size_t explored = 0;      // orders searched
    size_t endStates = 0;     // winning end states (paths the runner can walk)
    bool moreEndStates = false;
    double winShare = 0;     // of all arrangements of the movable tiles
    std::vector<int> board;  // the board as it loads, for the comparison up to mirroring
    std::vector<int> mirrors[3];
    std::string message;      // the line to print
};

TileMoveReport CheckTileMoveLevel(const std::string& assets, const std::string& level);
// Prints the check's line (nothing for other kinds) and keeps the report in `series` for the series check;
// returns the number of problems (0 or 1).
int ReportTileMove(const std::string& assets, const std::string& level, std::vector<TileMoveReport>* series);
// The series check over the tile-move levels seen, by level number: the difficulty rises and no board
// repeats another up to mirroring. Prints a table and each problem; returns the number of problems.
int ReportTileMoveSeries(const std::vector<TileMoveReport>& series);
// The problems of a series, one line each (empty when it rises and nothing repeats).
std::vector<std::string> TileMoveSeriesProblems(const std::vector<TileMoveReport>& series);

}  // namespace Quartet
