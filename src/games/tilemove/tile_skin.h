#pragma once
// The tile board wears the block skin chosen in the shop. The first (free) skin is the board's own warm
// look; any other recolours the four shared tile materials from the skin's colours, keeping lit and dim tiles
// apart: a lit floor is a light tint of the skin's main colour with rails in a deep shade of it, a dim floor
// a dark shade of its shadow colour with pale rails. Each rail stands at least 3 : 1 against its floor, and a
// lit floor at least 3 : 1 against a dim one, in luminance, so the two read apart in greyscale too.
#include <vector>

#include "platform/engine/math.h"

namespace Engine {
class Material;
}

namespace TileMoveGame {

struct TilePalette {
    Engine::Color floorLit, wallLit, floorDim, wallDim;
};

// Relative luminance (sRGB) and the contrast ratio of two colours, 1 to 21.
float Luminance(const Engine::Color& c);
float Contrast(const Engine::Color& a, const Engine::Color& b);
// The board's colours for a skin's main and shadow colours.
TilePalette PaletteFor(const Engine::Color& main, const Engine::Color& shadow);

// Recolours the shared tile materials ([0] floor, [1] walls and rails) for the chosen block skin; the first
// skin gives back the colours the materials had when first seen.
void WearBlockSkin(const std::vector<Engine::Material*>& lit, const std::vector<Engine::Material*>& dim);

}  // namespace TileMoveGame
