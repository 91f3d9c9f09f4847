#pragma once
// Pipe-turn levels from a seed: a board with one way from the source to the villain, laid out at random,
// kept only when the exact solver proves that its fewest taps are the asked number and that it has exactly
// one winning end state, and proven again on the written scene.
#include "app/levelgen.h"
#include "app/pipeturn_layout.h"

namespace Quartet {

LevelGenResult GeneratePipeTurn(const LevelGenRequest& request);

// Writes and proves a given layout (a designer's tweak of a generated board); `moves` <= 0 takes whatever
// the solver finds as the fewest taps.
LevelGenResult WritePipeTurn(const LevelGenRequest& request, const PipeTurnLayout& layout);

// The layout's own draw for a seed and a move count (no solving): exposed for the tests.
PipeTurnLayout DrawPipeTurnLayout(uint64_t seed, int moves, int attempt);

}  // namespace Quartet
