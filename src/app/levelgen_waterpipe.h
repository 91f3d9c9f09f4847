#pragma once
// Water-pipe levels from a seed: a cascade of pipes down the wall (the source's hose, inlets below it, pipes
// with their own hoses leading on to the next row, decoys, forbidden inlets that a spare hose must close
// first), kept only when every try (each hose on each inlet it reaches, in every order) gives exactly the
// asked fewest moves and a win share below the move count's cap, and proven again by the level checker's
// exhaustive play of the written scene.
#include "app/levelgen.h"
#include "app/waterpipe_layout.h"

namespace Quartet {

LevelGenResult GenerateWaterPipe(const LevelGenRequest& request);

// The largest win share a level of that many fewest moves may have: it falls as the moves grow.
double WaterPipeShareCap(int moves);
// The draw for one attempt (no proof): exposed for the tests.
WaterPipeLayout DrawWaterPipeLayout(uint64_t seed, int moves, int attempt);

}  // namespace Quartet
