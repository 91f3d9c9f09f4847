/*
 * Paints placed glyphs into a transparent RGBA image, or measures which pixels they would cover.
 * RasterizeText makes two passes over the glyphs, outlines and then faces, and sends each bitmap
 * through DrawCoverage, which clips it and blends pixel by pixel with BlendPixel. MeasureInk
 * repeats the same placement without clipping, so a change to glyph positions in one has to be
 * made in the other.
 */
#include "platform/text/text_raster.h"

#include <algorithm>
#include <cmath>

namespace Engine::Text {

namespace {

Rgba8 Multiply(Rgba8 a, Rgba8 b) {
    // Adding 127 rounds to nearest and keeps 255 neutral: 255 times y gives back y, and 128 times
    // 128 gives 64.
    const auto mul = [](uint8_t x, uint8_t y) { return static_cast<uint8_t>((x * y + 127) / 255); };
    return {mul(a.r, b.r), mul(a.g, b.g), mul(a.b, b.b), mul(a.a, b.a)};
}

void DrawCoverage(RgbaImage& image, const GlyphBitmap& glyph, int left, int top, Rgba8 color) {
    for (int y = 0; y < glyph.height; ++y) {
        const int py = top + y;
        // Clipping happens here because BlendPixel does no bounds check of its own.
        if (py < 0 || py >= image.h) continue;
        for (int x = 0; x < glyph.width; ++x) {
            const int px = left + x;
            if (px < 0 || px >= image.w) continue;
            const uint8_t c = glyph.coverage[static_cast<size_t>(y) * glyph.width + x];
            if (c) BlendPixel(image, px, py, color, c);
        }
    }
}

// Grows `box` by the inked pixels of a glyph bitmap placed at (left, top).
void AddInk(InkBox& box, const GlyphBitmap& glyph, int left, int top) {
    // Starts inverted, with x1 at -1, so a bitmap without ink, such as a blank glyph, is
    // recognised and leaves the box alone.
    int x0 = glyph.width, y0 = glyph.height, x1 = -1, y1 = -1;
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
            if (glyph.coverage[static_cast<size_t>(y) * glyph.width + x]) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 < 0) return;
    // The far edges are exclusive, hence + 1: ink in columns 1 to 4 of a bitmap at left 10 spans
    // 11 to 15.
    const InkBox g{left + x0, top + y0, left + x1 + 1, top + y1 + 1};
    // An empty box is replaced, not merged, since its zero corners would pull the result towards
    // the origin.
    if (box.empty()) {
        box = g;
        return;
    }
    box.x0 = std::min(box.x0, g.x0), box.y0 = std::min(box.y0, g.y0);
    box.x1 = std::max(box.x1, g.x1), box.y1 = std::max(box.y1, g.y1);
}

}  // namespace

InkBox MeasureInk(const TextLayout& layout, const TextMaterial* material) {
    InkBox box;
    const int outline =
        material ? static_cast<int>(std::lround(material->outlineWidth * layout.pixelSize)) : 0;
    for (const PlacedGlyph& g : layout.glyphs) {
        FontFace* plain = g.font->Face(layout.pixelSize);
        if (!plain) continue;
        const GlyphBitmap& body = plain->Glyph(g.codePoint);
        // Row 0 of a glyph bitmap lies at the face's ascent above the baseline.
        AddInk(box, body, g.x + body.offsetX, g.baseline - plain->ascent());
        if (outline <= 0) continue;
        if (FontFace* stroked = g.font->Face(layout.pixelSize, outline)) {
            const GlyphBitmap& ring = stroked->Glyph(g.codePoint);
            AddInk(box, ring, g.x + body.offsetX + (body.width - ring.width) / 2,
                   g.baseline - plain->ascent() + (body.height - ring.height) / 2);
        }
    }
    return box;
}

// The caller must pass a pixel inside the image. Colours are stored unmultiplied, so the mix is
// divided by the resulting alpha: white at coverage 128 over a transparent pixel stays white with
// alpha 128, and over opaque black gives grey 128 with alpha 255.
void BlendPixel(RgbaImage& image, int x, int y, Rgba8 color, uint8_t coverage) {
    uint8_t* d = &image.rgba[(static_cast<size_t>(y) * image.w + x) * 4];
    const float sa = (color.a / 255.0f) * (coverage / 255.0f);
    // Besides saving work, this keeps oa above zero for the division below.
    if (sa <= 0.0f) return;
    const float da = d[3] / 255.0f;
    const float oa = sa + da * (1.0f - sa);
    const auto channel = [&](uint8_t s, uint8_t dst) {
        const float v = (s * sa + dst * da * (1.0f - sa)) / oa;
        return static_cast<uint8_t>(std::lround(std::fmin(255.0f, v)));
    };
    d[0] = channel(color.r, d[0]);
    d[1] = channel(color.g, d[1]);
    d[2] = channel(color.b, d[2]);
    d[3] = static_cast<uint8_t>(std::lround(oa * 255.0f));
}

RgbaImage RasterizeText(const TextLayout& layout, const TextStyle& style) {
    RgbaImage image;
    image.w = layout.width;
    image.h = layout.height;
    image.rgba.assign(static_cast<size_t>(image.w) * image.h * 4, 0);
    if (image.w <= 0 || image.h <= 0) return image;

    const Rgba8 face = style.material ? Multiply(style.color, style.material->faceColor) : style.color;
    const int outline =
        style.material ? static_cast<int>(std::lround(style.material->outlineWidth * layout.pixelSize)) : 0;
    if (outline > 0) {
        // The outline keeps its own colour but takes on the label's alpha, so it fades with the
        // label: alphas 200 and 128 give 100.
        const Rgba8 outlineColor{style.material->outlineColor.r, style.material->outlineColor.g,
                                 style.material->outlineColor.b,
                                 static_cast<uint8_t>(style.material->outlineColor.a * style.color.a / 255)};
        // All outlines are drawn before any face, so the outline of one glyph cannot cover the
        // face of its neighbour.
        for (const PlacedGlyph& g : layout.glyphs) {
            FontFace* plain = g.font->Face(layout.pixelSize);
            FontFace* stroked = g.font->Face(layout.pixelSize, outline);
            if (!plain || !stroked) continue;
            const GlyphBitmap& body = plain->Glyph(g.codePoint);
            const GlyphBitmap& ring = stroked->Glyph(g.codePoint);
            // The stroke grows the glyph evenly on every side, so the two bitmaps share a centre.
            const int left = g.x + body.offsetX + (body.width - ring.width) / 2;
            const int top = g.baseline - plain->ascent() + (body.height - ring.height) / 2;
            DrawCoverage(image, ring, left, top, outlineColor);
        }
    }
    for (const PlacedGlyph& g : layout.glyphs) {
        FontFace* plain = g.font->Face(layout.pixelSize);
        if (!plain) continue;
        const GlyphBitmap& body = plain->Glyph(g.codePoint);
        DrawCoverage(image, body, g.x + body.offsetX, g.baseline - plain->ascent(), face);
    }
    return image;
}

}  // namespace Engine::Text
