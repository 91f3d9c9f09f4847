#pragma once
// An exact solver for pipe-turn levels. A level is copied into a compact board (each piece's kind, its
// quarter-turn step, and what lies on each of its sides, found once by the pieces' own rays), on which the
// same flow trace as in play runs over any choice of rotations.
//
// The search walks a decision tree over rotations: a trace with the undecided pieces at their start
// rotation reads the openings of some pieces; the first undecided one among them is branched on (every
// step of it), and a node whose trace read only decided pieces has an outcome that holds for every choice
// of the rest. Taken cheapest first (a piece turned k steps costs k taps), the first winning leaf whose
// taps can be ordered so that no earlier tap already decides the level gives the fewest taps; the same
// tree, walked whole and weighted, counts the share of all rotations that win, lose or decide nothing (a
// sample estimates it for boards too large to count).
#include <cstdint>
#include <string>
#include <vector>

#include "games/pipeturn/game_item.h"

namespace PipeTurnGame {

class Game;

struct PipeBoard {
    // What lies along one side of a piece: a piece (its index), or nothing to flow into.
    static constexpr int NOTHING = -1, OPEN_END = -2;
    struct Piece {
        PIPE_TYPE type = PIPE_TYPE::I_PIPE;
        int turn = 0;      // start step (turnable kinds)
        int fixedDir = 0;  // openings of the kinds that never turn
        bool turnable = false;
        int holder = 0;  // sources: the agent
        bool goodEnd = false;
        int side[4] = {NOTHING, NOTHING, NOTHING, NOTHING};  // by SideIndex
        std::string name;
    };
    std::vector<Piece> pieces;
    std::vector<int> starts, ends;

    static int SideIndex(int dir);
    // A copy of a loaded level's board (its pieces must have had their creation step).
    static PipeBoard FromGame(const Game& game);
    // The openings of piece `i` at step `turn`.
    int Openings(int i, int turn) const;
    int MaxRotate(int i) const;
};

struct PipeOutcome {
    enum Kind { UNDECIDED, WIN, LOSE } kind = UNDECIDED;
    int goal = -1;  // the deciding goal's piece index
};

// The trace over rotations `turns` (one per piece; ignored for pieces that never turn). `looked`, when
// given, marks each piece whose openings the trace read; `filled` receives each piece's agent (0: empty).
PipeOutcome Evaluate(const PipeBoard& board, const std::vector<int>& turns,
                     std::vector<uint8_t>* looked = nullptr, std::vector<int>* filled = nullptr);

struct PipeSolution {
    bool decidedAtStart = false;
    bool solvable = false;
    bool exact = false;  // fewestTaps is proven the fewest
    int fewestTaps = -1;
    std::vector<int> taps;  // piece indices, in an order that never decides early
    // The quickest way to lose (an innocent reached), for the failing scripts; -1 when none.
    int fewestLosingTaps = -1;
    std::vector<int> losingTaps;
    // Shares of all rotations of the turnable pieces that win, lose or decide nothing: counted exactly, or
    // (boards with too many) estimated from a fixed sample of random rotations.
    double winShare = 0, loseShare = 0, openShare = 0;
    bool sharesSampled = false;
    // The distinct winning end states: the pieces the flow fills and their steps, over every winning
    // rotation (pieces it leaves dry do not tell two apart). Counted with the shares; -1 when they were
    // sampled.
    int winningEndStates = -1;
    long nodes = 0;  // search effort
};

// Solves a board. `nodeLimit` bounds the cheapest-first search.
PipeSolution SolvePipeBoard(const PipeBoard& board, long nodeLimit = 5000000);

}  // namespace PipeTurnGame
