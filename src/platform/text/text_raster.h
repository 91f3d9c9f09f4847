#pragma once
// Draws a laid-out label into an RGBA8 image (straight alpha, rows top to bottom) for the renderer to blit:
// the outline of the material first, then the glyph faces in the label colour times the material's face
// colour.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/text/font.h"
#include "platform/text/text_layout.h"

namespace Engine::Text {

struct RgbaImage {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;  // w * h * 4 bytes

    Rgba8 At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * w + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

struct TextStyle {
    Rgba8 color;                                   // the label's colour
    std::shared_ptr<const TextMaterial> material;  // nullptr: plain face colour, no outline
};

RgbaImage RasterizeText(const TextLayout& layout, const TextStyle& style);

// The pixels the glyphs (and their outline) cover, in the raster's coordinates, whether or not they fall
// inside the raster's box: where a text that does not fit its box would spill. Empty when nothing is inked.
struct InkBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};
InkBox MeasureInk(const TextLayout& layout, const TextMaterial* material);

// Source-over blend of a colour with the given coverage into one pixel of the image.
void BlendPixel(RgbaImage& image, int x, int y, Rgba8 color, uint8_t coverage);

}  // namespace Engine::Text
