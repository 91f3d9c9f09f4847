#pragma once
// A pipe-turn level as rows of cell tokens, the form in which the generator lays boards out and a designer
// tweaks them, and the scene, the solver's board and the tap scripts made from it.
//
//   .            empty                    #            a wall block (stops the flow without a spray)
//   I0 I1        straight                 L0..L3       elbow          T0..T3   tee   (the digit: turn step)
//   ...*         the same, bolted (it refuses taps)
//   SiU SgR ...  a source of ice (i) or gas (g), opening up/down/left/right (U D L R)
//   VU GD ...    a goal opening that way: V the villain, G, H girls, B, K boys (innocents); a trailing g
//                makes it a gas goal (the character turns green), else an ice goal (the character freezes)
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "games/pipeturn/pipe_solver.h"
#include "games/pipeturn/pipe_trace.h"

namespace Quartet {

struct PipeTurnLayout {
    std::vector<std::vector<std::string>> cells;  // [row][column], row 0 at the top

    static PipeTurnLayout FromRows(const std::vector<std::string>& rows);
    std::vector<std::string> Rows() const;
    int Height() const { return static_cast<int>(cells.size()); }
    int Width() const;
    const std::string& At(int row, int col) const;

    // Where the board sits in the world: cell (row, col) is at (ox + col * s, oy - row * s).
    struct Frame {
        double ox = 0, oy = 0, s = 1;
    };
    Frame Fit() const;
    // The solver's copy of the board, in the scene's hierarchy order (row by row); `cellOf` receives each
    // piece's (row, column).
    PipeTurnGame::PipeBoard Board(std::vector<std::pair<int, int>>* cellOf = nullptr) const;
    // The level scene, as the game loads it.
    nlohmann::json Scene() const;
    // Timed taps on the given cells.
    nlohmann::json TapScript(const std::string& level, const std::vector<std::pair<int, int>>& taps) const;
};

}  // namespace Quartet
