#pragma once
// What the level checker gathers about every grid level (fewest moves, winning end states, win share, a key
// of its layout and of its mirror image), and the checks over a whole kind: no two levels with the same
// layout (or one the mirror of the other), and strictly rising difficulty along the configured order (more
// fewest moves, or as many and a smaller share of winning tries).
#include <string>
#include <vector>

namespace Quartet {

struct GridStats {
    std::string level;
    int fewestMoves = -1;
    int winningEndStates = -1;  // -1: not counted
    double winShare = 0;
    std::string layoutKey,
        mirrorKey;  // equal keys: the same layout (a kind without handedness gives both alike)
};

// The configured play order (the shipped configuration's level list); empty when it cannot be read.
std::vector<std::string> ConfiguredOrder(const std::string& assets);

// Prints the table of the grid levels and the repeats and falls in difficulty found; returns the problems.
int CheckGridSet(const std::vector<GridStats>& stats, const std::vector<std::string>& order);

// The kind of a level by its name (the part before the last '_').
std::string LevelKind(const std::string& level);

}  // namespace Quartet
