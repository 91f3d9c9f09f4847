#pragma once
// Small animated banner images for cross-promotion, drawn by code: a sheet of square cells (left to right,
// top row first) in which a ball bounces over a coloured field. `seed` picks the colours.

#include <cstdint>
#include <vector>

namespace DevBackend {

// PNG bytes of a `cols` x `rows` sheet of `cell`-pixel cells; empty on failure.
std::vector<std::uint8_t> DrawPromoSheet(unsigned seed, int cell, int cols, int rows);

}  // namespace DevBackend
