/*
 * Recolours the board's four shared materials for the chosen block skin. WearBlockSkin first
 * stores each material's colour in the material, then either puts those colours back or writes the
 * four that PaletteFor derives from the skin. PaletteFor mixes toward white or ink, then lets
 * Apart push a colour further until its Contrast, which rests on Luminance, is high enough.
 */
#include "games/tilemove/tile_skin.h"

#include <algorithm>
#include <cmath>

#include "economy/shop_info.h"
#include "platform/render/material.h"

namespace TileMoveGame {

namespace {

float Linear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

Engine::Color Mix(const Engine::Color& a, const Engine::Color& b, float t) {
    Engine::Color c = Engine::Color::Lerp(a, b, t);
    c.a = 1;
    return c;
}

const Engine::Color WHITE = Engine::Color::Hex(0xFFFFFF), INK = Engine::Color::Hex(0x2B2230);
const char* const OWN_COLOR = "_TileOwnColor";

// Moves `c` toward white (or ink) in small steps until it stands `ratio` against `against`.
Engine::Color Apart(Engine::Color c, const Engine::Color& against, float ratio, bool lighter) {
    // Each step covers 15% of the way that is left, so 20 steps end about 96% of the way to white
    // or ink; the loop stops there even if the ratio is not met.
    for (int i = 0; i < 20 && Contrast(c, against) < ratio; ++i) c = Mix(c, lighter ? WHITE : INK, 0.15f);
    return c;
}

}  // namespace

float Luminance(const Engine::Color& c) {
    return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}

float Contrast(const Engine::Color& a, const Engine::Color& b) {
    float la = Luminance(a), lb = Luminance(b);
    // The 0.05 keeps the divisor above zero: white on black gives 1.05 / 0.05 = 21. The order of a
    // and b does not matter.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

TilePalette PaletteFor(const Engine::Color& main, const Engine::Color& shadow) {
    constexpr float APART = 3.2f;  // a little over 3 : 1, for the shading the renderer adds
    TilePalette p;
    p.floorLit = Mix(main, WHITE, 0.55f);
    p.floorDim = Mix(shadow, INK, 0.6f);
    // The dim floor must be settled before wallDim, which is measured against it.
    p.floorDim = Apart(p.floorDim, p.floorLit, APART, false);
    p.wallLit = Apart(Mix(main, INK, 0.45f), p.floorLit, APART, false);
    p.wallDim = Apart(Mix(shadow, WHITE, 0.55f), p.floorDim, APART, true);
    return p;
}

void WearBlockSkin(const std::vector<Engine::Material*>& lit, const std::vector<Engine::Material*>& dim) {
    if (lit.size() < 2 || dim.size() < 2 || !lit[0] || !lit[1] || !dim[0] || !dim[1]) return;
    // The board's own colours, as each material first came, are kept in the material itself.
    for (Engine::Material* m : {lit[0], lit[1], dim[0], dim[1]})
        if (!m->HasProperty(OWN_COLOR)) m->SetColor(OWN_COLOR, m->color());
    const ShopInfo* shop = ShopInfo::Shared();
    const ShopBlockData* skin = shop ? shop->GetCurrentBlockData() : nullptr;
    // The store above has to come before any recolouring, or a skin's colour would be taken for
    // the board's own.
    if (!skin || !shop || shop->currentBlock() <= 0) {
        for (Engine::Material* m : {lit[0], lit[1], dim[0], dim[1]}) m->SetColor(m->GetColor(OWN_COLOR));
        return;
    }
    const TilePalette p = PaletteFor(skin->mainColor, skin->ShadowColor);
    lit[0]->SetColor(p.floorLit);
    lit[1]->SetColor(p.wallLit);
    dim[0]->SetColor(p.floorDim);
    dim[1]->SetColor(p.wallDim);
}

}  // namespace TileMoveGame
