#pragma once
// The rules an explored pin-pulling level is judged by, beside the tree of plays: doing nothing, the solution
// and its decoys, and the verdict over all of it.
#include <string>
#include <vector>

#include "app/level_explore.h"

namespace Quartet {

struct PinMove;

class ExploreRules {
public:
    // Reads the decoys the solution file names into the report's moves; false (with the report's error)
    // when it names a move the level does not have.
    static bool ReadDecoys(const std::string& assets, ExploreReport& report);
    // Doing nothing for IDLE_SECONDS.
    static void PlayIdle(const std::string& assets, ExploreReport& report);
    // The solution, and how long after its last action it wins.
    static void PlaySolution(const std::string& assets, ExploreReport& report);
    // Each decoy made at each point of the solution (before each of its moves) must lose.
    static void PlayDecoys(const std::string& assets, const std::vector<PinMove>& moves,
                           ExploreReport& report);
    // Fills the report's problems from everything above.
    static void Judge(ExploreReport& report);
};

}  // namespace Quartet
