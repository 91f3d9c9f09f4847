#pragma once
// Plays every play of a pin-pulling level headless and judges the level as a puzzle.
//
// A play is an order of the level's moves (pin pulls, rope cuts, slider drags) in which every move is used
// once, and a move that can be undone (an elevator pin, a slider) once or twice; its moves start a fixed
// spacing apart, and it runs until the level ends or 60 s after its last move. A play that ends the level
// before all its moves were made leaves the rest out, and stands for every order that begins the same way.
// Plays are explored as a tree of shared beginnings: the engine is deterministic, so each branch is a forked
// copy of the process at the moment the moves part, and nothing is played twice.
//
// A level's solution file may name decoys, moves that lose whenever they are made during the solution:
//   {"level": ..., "actions": [...], "explore": {"decoys": ["BombPin"]}}
// A winning play may leave out a decoy, and no other move.
#include <cstdint>
#include <string>
#include <vector>

namespace Quartet {

struct ExploreTally {
    float spacing = 0;  // seconds between the starts of two moves
    uint64_t won = 0, lost = 0, unfinished = 0;
    uint64_t plays() const { return won + lost + unfinished; }
    uint64_t runs = 0;             // branches actually played
    bool capped = false;           // the work cap was reached: the counts are incomplete
    std::vector<int> shortestWin;  // the winning play with the fewest moves (move indices)
    // Winning plays that left out a move that is no decoy (at most MAX_LISTED), and how many there were.
    std::vector<std::vector<int>> leaveOuts;
    uint64_t leaveOutCount = 0;
    // Winning plays that left out decoys only (at most MAX_LISTED), and how many there were.
    std::vector<std::vector<int>> decoyLeaveOuts;
    uint64_t decoyLeaveOutCount = 0;
    double WinShare() const { return plays() ? static_cast<double>(won) / static_cast<double>(plays()) : 0; }
};

struct ExploreMoveInfo {
    std::string name;
    bool undoable = false;
    bool decoy = false;
};

enum class PlayEnd { WON, LOST, UNFINISHED };

struct ExploreReport {
    std::string level;
    std::string error;  // the level could not be explored
    std::vector<ExploreMoveInfo> moves;
    bool tutorial = false;  // the level teaches the gesture with the tutorial hand: the puzzle rules are off
    std::vector<ExploreTally> tallies;   // short spacing, then long
    PlayEnd idle = PlayEnd::UNFINISHED;  // doing nothing for IDLE_SECONDS
    double idleSeconds = 0;
    bool solutionWon = false;
    double solutionSettle = 0;             // seconds from the solution's last action to its win
    std::vector<std::string> decoyFaults;  // "BombPin before move 2 does not lose"
    std::vector<std::string> problems;     // every rule the level breaks; empty when it passes
    bool ok() const { return error.empty() && problems.empty(); }
    std::string MoveNames(const std::vector<int>& play) const;
};

struct ExploreOptions {
    int jobs = 1;              // processes that play at the same time
    uint64_t maxRuns = 40000;  // branches per spacing before the exploration gives up
    // Only the tree of plays: no idle play, no solution or decoy checks, and no verdict (for what only
    // compares levels by their plays).
    bool playsOnly = false;
};

class LevelExplore {
public:
    static constexpr float SHORT_SPACING = 0.6f;    // a pin's pull takes 0.5 s
    static constexpr float LONG_SPACING = 3.0f;     // the scene settles between moves
    static constexpr float FIRST_MOVE_AT = 1.0f;    // seconds after the level began
    static constexpr float SETTLE_SECONDS = 60.0f;  // after the last move, before a play counts as unfinished
    static constexpr float IDLE_SECONDS = 120.0f;   // doing nothing must neither win nor lose in this long
    static constexpr float SOLUTION_SETTLE =
        20.0f;  // the solution wins within this long after its last action
    static constexpr size_t MAX_MOVES = 9;
    static constexpr size_t MAX_LISTED = 12;       // winning plays that leave a move out, listed per spacing
    static constexpr double MAX_WIN_SHARE = 0.25;  // a random play wins at most one time in four
    static constexpr double MAX_UNFINISHED_SHARE = 0.1;  // at most one play in ten never ends

    // Explores the level and judges it by the rules above (problems() says what it breaks).
    static ExploreReport Explore(const std::string& assets, const std::string& level,
                                 ExploreOptions options = {});
};

// Whether the report is of a level of another puzzle kind (which has its own checks).
bool IsNotAPinLevel(const ExploreReport& r);

}  // namespace Quartet
