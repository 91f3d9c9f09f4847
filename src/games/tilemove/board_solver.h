#pragma once
// The board as the level tools see it: home slots on a grid, the tiles' openings, which tiles a finger can
// pick and which slots the drag bounds reach, and the runner's and the goal's cells. It traces the path of a
// board order by the same exit rule as the game.
//
// A move is one plain drag, as the board answers it: the held tile trades homes with every tile whose trigger
// it enters. A drag to a side or corner neighbour is one trade (a drag toward a corner passes the corner of
// the side tiles' triggers without touching them); a drag straight across the next tile to the one beyond is
// two trades in a row, so the three tiles turn one place. The fewest moves are searched best first over
// board orders; tiles of the same kind are interchangeable, so orders that differ only by them count once.
//
// A winning end state is what the runner walks: the slots of the path and the kind of tile in each. Tiles off
// the path do not count. The win share is the chance that an arrangement of the movable tiles, drawn at
// random, wins.
#include <cstdint>
#include <string>
#include <vector>

#include "games/tilemove/direction.h"

namespace TileMoveGame {

class Game;

struct Cell {
    int x = 0, z = 0;
    bool operator==(const Cell&) const = default;
};

// One drag: the tile in `held` goes to `to`; `via` is the slot it crosses on the way (−1: none).
struct Move {
    int held = -1, via = -1, to = -1;
    bool operator==(const Move&) const = default;
};

class BoardModel {
public:
    struct Tile {
        int openings = 0;
        bool pickable = true;  // has a "Ground" collider a finger can pick
    };

    // The board of a live level controller (after its creation); false with a reason when it is not a grid.
    static bool FromGame(const Game& game, BoardModel* out, std::string* error);

    std::vector<Tile> tiles;    // by tile ID
    std::vector<Cell> slots;    // slot i: the home tile i had at creation
    std::vector<bool> movable;  // the drag bounds reach the slot
    Cell start, goal;
    DIRECTION startDir = DIRECTION::NONE;

    // Whether the path of an order (slot → tile ID) runs from the runner to the goal.
    bool Solved(const std::vector<int>& order) const;
    // The slots the path passes, in order; −1 last when it reaches the goal.
    std::vector<int> PathSlots(const std::vector<int>& order) const;
    // Every drag a player can make on some order: side and corner trades (listed once per pair, either tile
    // may be held) and drags across one tile (listed from each end). Whether the held tile can be picked is
    // checked against the order (CanMake).
    const std::vector<Move>& Moves() const { return moves_; }
    bool CanMake(const Move& m, const std::vector<int>& order) const;
    static void Apply(const Move& m, std::vector<int>& order);
    void Prepare();  // derives the slot grid and the moves once the fields are set
    int SlotAt(Cell c) const;

private:
    std::vector<Move> moves_;
    int minX_ = 0, minZ_ = 0, width_ = 0, depth_ = 0;
    std::vector<int> grid_;  // slot per grid cell, −1 for none
};

// A winning end state: the path's slots in order and the openings of the tile each must hold.
struct EndState {
    std::vector<int> slots;
    std::vector<int> openings;
};

struct EndStates {
    std::vector<EndState> states;  // at most the limit asked for
    bool more = false;             // there were more than that
    double winShare = 0;           // over every arrangement of the movable tiles
};

// The winning end states of the board's tiles (the order only tells where the fixed tiles are).
EndStates FindEndStates(const BoardModel& board, const std::vector<int>& order, size_t limit = 4096);

struct SolveResult {
    bool found = false;
    bool tooLarge = false;  // the state limit was reached first
    int moves = -1;
    std::vector<Move> path;  // the drags, in order
    size_t explored = 0;
};

// Fewest drags from `order` to any winning end state, up to `maxDepth` drags and `maxStates` distinct orders.
SolveResult Solve(const BoardModel& board, const std::vector<int>& order, int maxDepth = 64,
                  size_t maxStates = 20'000'000);

// Board orders equal up to interchangeable tiles.
bool SameArrangement(const BoardModel& board, const std::vector<int>& a, const std::vector<int>& b);

}  // namespace TileMoveGame
