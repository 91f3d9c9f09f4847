#pragma once
// A sprite: procedural art made of shape layers (circle, rounded rectangle, capsule, polygon, star,
// heart, arrow, ...; filled or outlined), or a decoded image, or both (the image under the layers).
// Sizes are in world units; the sprite's origin is its pivot. Sprites in data are data assets
// (type "Sprite"); code may build its own.

#include <string>
#include <vector>

#include "platform/engine/data_asset.h"
#include "platform/engine/math.h"
#include "platform/render/path.h"
#include "platform/render/texture.h"

namespace Engine {

class Fields;

struct SpriteShape {
    Gfx::ShapeKind kind = Gfx::ShapeKind::RECT;
    Vec2 offset;  // centre, relative to the pivot
    Vec2 size{1, 1};
    float rotation = 0;  // degrees, counter-clockwise
    Color color = Color::White();
    float outline = 0;  // 0: filled; otherwise the outline's width in world units
    float cornerRadius = 0.15f;
    int sides = 5;
    float innerRatio = 0.45f;
    float headRatio = 0.4f;

    void Serialize(Fields& f);
    Gfx::ShapeDesc Desc() const;
};

class Sprite : public DataAsset {
public:
    void Serialize(Fields& f) override;

    std::vector<SpriteShape> shapes;
    Texture texture;
    float pixelsPerUnit = 100;
    Vec2 pivot{0.5f, 0.5f};  // of the image, 0..1 from the bottom-left

    // The sprite's extent in world units (the image's, or the union of the shapes').
    Rect bounds() const;
    // Native size: the image's size in world units, else the shapes' bounds.
    Vec2 size() const { return {bounds().width, bounds().height}; }

    static void ParseShapeKind(Fields& f, const char* name, Gfx::ShapeKind& kind);

private:
    std::string imagePath_;
};

}  // namespace Engine
