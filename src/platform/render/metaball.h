#pragma once
// Liquids drawn as merged blobs: every drop adds a smooth bump to a half-resolution field, only over its
// own neighbourhood, and one pass turns the field into coverage with a soft one-pixel edge in the
// liquid's colour. Drops closer than about two radii flow into each other.

#include <span>
#include <vector>

#include "platform/render/image.h"
#include "platform/render/pixel.h"

namespace Engine::Gfx {

struct MetaballDrop {
    float x = 0, y = 0;  // target pixels
    float radius = 4;    // a lone drop draws as a disc of about this radius
};

struct MetaballStyle {
    ColorF color{0.2f, 0.55f, 1.0f, 1.0f};
    // A lighter band just inside the edge reads as a liquid's surface; 0 turns it off.
    float rimWidthPixels = 0;
    ColorF rimColor{1, 1, 1, 0.35f};
};

class MetaballPass {
public:
    // Draws one liquid layer over the target. The field buffer is kept between calls, so a pass per
    // liquid per frame allocates nothing once warmed up.
    void Draw(Image& target, std::span<const MetaballDrop> drops, const MetaballStyle& style);
    // The same, limited to target rows [rowFrom, rowTo): the pixels there come out exactly as a whole
    // Draw gives them, so bands drawn apart make the same picture.
    void Draw(Image& target, std::span<const MetaballDrop> drops, const MetaballStyle& style, int rowFrom,
              int rowTo);

    // Sizes the field for a target of this size ahead of its first drops, so that no later frame allocates.
    void Reserve(int targetWidth, int targetHeight);

    // The field value at full-resolution pixel centre (x, y) after the last Splat, for tests.
    float FieldAt(int x, int y) const;

    // The two halves of Draw, separable for tests and benchmarks.
    void Splat(int targetWidth, int targetHeight, std::span<const MetaballDrop> drops, int rowFrom = 0,
               int rowTo = 1 << 30);
    void Resolve(Image& target, const MetaballStyle& style, int rowFrom = 0, int rowTo = 1 << 30);

    // A lone drop's field equals this value at its radius.
    static constexpr float THRESHOLD = 0.5625f;

private:
    void ClearField();

    int fw_ = 0, fh_ = 0;  // field size (half resolution, plus a border)
    int tw_ = 0, th_ = 0;  // target size of the last splat
    float edge_ = 0.05f;   // field change across about one pixel of edge
    std::vector<float> field_;
    std::vector<int> rowMin_, rowMax_;
};

}  // namespace Engine::Gfx
