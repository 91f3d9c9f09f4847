#pragma once
// Plays every order of a pin-pulling level's moves (pin pulls, rope cuts, slider drags) headless, at a short
// and a long spacing between moves, and counts how many orders win, lose or never end. A level is a puzzle
// when a random order wins at most one time in three; a level that teaches the gesture with the tutorial hand
// is exempt. A level's solution file may name moves that are not part of its puzzle (a decorative slider):
//   {"level": ..., "actions": [...], "explore": {"ignore": ["SliderName"]}}
#include <string>
#include <vector>

namespace Quartet {

struct ExploreTally {
    float spacing = 0;  // seconds between the starts of two moves
    int won = 0, lost = 0, unfinished = 0;
    int orders() const { return won + lost + unfinished; }
    // At most one winning order in three.
    bool IsPuzzle() const { return orders() > 0 && won * 3 <= orders(); }
};

struct ExploreReport {
    std::string level;
    std::string error;                 // the level could not be explored
    std::vector<std::string> moves;    // the moves that were played, by object name
    std::vector<std::string> ignored;  // moves the solution file leaves out
    bool exempt = false;               // the level shows the tutorial hand
    std::vector<ExploreTally> tallies; // short spacing, then long
    int runs = 0;                      // games actually played (orders that share an ended prefix share a run)
    bool ok() const;
};

class LevelExplore {
public:
    static constexpr float SHORT_SPACING = 0.6f;   // a pin's pull takes 0.5 s
    static constexpr float LONG_SPACING = 3.0f;    // the scene settles between moves
    static constexpr float FIRST_MOVE_AT = 1.0f;   // seconds after the level began
    static constexpr float SETTLE_SECONDS = 25.0f; // after the last move, before an order counts as unfinished
    static constexpr size_t MAX_MOVES = 7;         // 5040 orders

    static ExploreReport Explore(const std::string& assets, const std::string& level);
};

// `quartet-levelcheck --explore`: explores every level of the build that has a solution (or only `level`),
// prints a line per level and returns the process exit code (1 when a level is no puzzle).
int ExploreMain(const std::string& assets, const std::string& level);

}  // namespace Quartet
