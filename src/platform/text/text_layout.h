#pragma once
// Lays a label's text out in a box: glyphs picked from the label's font or its fallback chain, hard line
// breaks, word wrapping (between words, and between CJK characters while keeping closing punctuation off the
// start of a line), horizontal and vertical alignment, optional shrink-to-fit. Positions are in pixels of the
// raster the label will be drawn into.
//
// Right-to-left text arrives already shaped and in display order; its lines are filled from the right end,
// where such a line begins, so that wrapping keeps the reading order.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/text/font.h"

namespace Engine::Text {

enum class HorizontalAlignment { LEFT, CENTER, RIGHT };
enum class VerticalAlignment { TOP, MIDDLE, BOTTOM };
enum class TextDirection { AUTO, LEFT_TO_RIGHT, RIGHT_TO_LEFT };

struct LayoutSettings {
    float fontSize = 50.0f;      // in label units
    float pixelsPerUnit = 1.0f;  // raster pixels per label unit
    float width = 0.0f;          // box in label units; 0 sizes the box to the text
    float height = 0.0f;
    HorizontalAlignment horizontal = HorizontalAlignment::CENTER;
    VerticalAlignment vertical = VerticalAlignment::MIDDLE;
    bool wordWrap = true;
    float lineSpacing = 1.0f;  // multiple of the font's line height
    // Shrink the font (down to minFontSize) until the text fits the box.
    bool autoSize = false;
    float minFontSize = 18.0f;
    // Room kept around the glyphs for an outline, as a fraction of the font size.
    float outlineWidth = 0.0f;
    TextDirection direction = TextDirection::AUTO;
};

struct PlacedGlyph {
    FontAsset* font = nullptr;
    char32_t codePoint = 0;
    int x = 0;         // pen position
    int baseline = 0;  // baseline of the glyph's line
    bool missing = false;
};

struct TextLayout {
    int width = 0, height = 0;  // the raster box in pixels
    int pixelSize = 0;          // font size used, in pixels
    float fontSize = 0.0f;      // font size used, in label units (smaller than asked after shrink-to-fit)
    int outlinePixels = 0;
    int lineCount = 0;
    std::vector<int> lineWidths;
    std::vector<PlacedGlyph> glyphs;
    // Code points that no font of the chain provides; they are drawn as the font's missing-glyph box.
    std::vector<char32_t> missingGlyphs;
    bool overflows = false;  // the text does not fit the box at the size used
    // Keeps the fonts referenced by `glyphs` alive.
    std::vector<std::shared_ptr<FontAsset>> fonts;
};

TextLayout LayoutText(std::string_view text, const std::shared_ptr<FontAsset>& font,
                      const LayoutSettings& settings);

}  // namespace Engine::Text
