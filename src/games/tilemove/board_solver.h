#pragma once
// The board as the level checker sees it: home slots on a grid, the tiles' openings, which tiles a finger
// can pick and which slots the drag bounds reach, and the runner's and the goal's cells. It traces the path
// of a board order by the same exit rule as the game, and searches orders breadth first, one swap at a time
// (a held tile trades homes with a tile beside its own), for the fewest swaps that join the runner to the
// goal. A drag toward a corner meets a tile beside it first, so corner-to-corner trades are two swaps, as
// a player makes them; only a flick fast enough to skip a physics step could cut the corner. Tiles of the same kind are interchangeable, so orders that differ only
// by them count once.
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

class BoardModel {
public:
    struct Tile {
        int openings = 0;
        bool pickable = true;  // has a "Ground" collider a finger can pick
    };

    // The board of a live level controller (after its creation); false with a reason when it is not a grid.
    static bool FromGame(const Game& game, BoardModel* out, std::string* error);

    std::vector<Tile> tiles;   // by tile ID
    std::vector<Cell> slots;   // slot i: the home tile i had at creation
    std::vector<bool> movable; // the drag bounds reach the slot
    Cell start, goal;
    DIRECTION startDir = DIRECTION::NONE;

    // Whether the path of an order (slot → tile ID) runs from the runner to the goal.
    bool Solved(const std::vector<int>& order) const;
    // The slots the path passes, in order (for messages and tests).
    std::vector<int> PathSlots(const std::vector<int>& order) const;
    // The swaps a player can make: pairs of slots side by side, both in reach, at least one of them holding a
    // tile that can be picked (checked against the order when searching).
    const std::vector<std::pair<int, int>>& Neighbours() const { return neighbours_; }
    void Prepare();  // derives the slot grid and neighbours once the fields are set
    int SlotAt(Cell c) const;

private:
    std::vector<std::pair<int, int>> neighbours_;
    int minX_ = 0, minZ_ = 0, width_ = 0, depth_ = 0;
    std::vector<int> grid_;  // slot per grid cell, −1 for none
};

struct SolveResult {
    bool found = false;
    bool tooLarge = false;  // the state limit was reached first
    int swaps = -1;
    std::vector<std::pair<int, int>> moves;  // slot pairs, in order
    size_t explored = 0;
};

// Fewest swaps from `order` to an order the predicate accepts (by default a solved one), up to `maxDepth`
// swaps and `maxStates` distinct orders.
SolveResult Solve(const BoardModel& board, const std::vector<int>& order, int maxDepth = 64,
                  size_t maxStates = 20'000'000);
// Fewest swaps from `from` to an order equal to `to` up to interchangeable tiles, searched from both ends
// (the count only: `moves` stays empty).
SolveResult Reach(const BoardModel& board, const std::vector<int>& from, const std::vector<int>& to, int maxDepth,
                  size_t maxStates = 20'000'000);

}  // namespace TileMoveGame
