/*
 * Moves sprites and their shape layers to and from data through Fields, and measures a sprite in
 * world units. On loading, the stored image path is turned into a Texture, which drawing and
 * bounds() then use. bounds() joins the image's box with one box per layer, and size() takes its
 * result from there.
 */
#include "platform/render/sprite.h"

#include <algorithm>

#include "platform/engine/fields.h"
#include "platform/engine/registry.h"

namespace Engine {

void Sprite::ParseShapeKind(Fields& f, const char* name, Gfx::ShapeKind& kind) {
    using K = Gfx::ShapeKind;
    f.Enum(name, kind,
           {{"RECT", K::RECT},
            {"CIRCLE", K::CIRCLE},
            {"ROUNDED_RECT", K::ROUNDED_RECT},
            {"CAPSULE", K::CAPSULE},
            {"POLYGON", K::POLYGON},
            {"STAR", K::STAR},
            {"HEART", K::HEART},
            {"ARROW", K::ARROW},
            {"TRIANGLE", K::TRIANGLE},
            {"DIAMOND", K::DIAMOND},
            {"RING", K::RING}});
}

void SpriteShape::Serialize(Fields& f) {
    Sprite::ParseShapeKind(f, "shape", kind);
    f("offset", offset);
    f("size", size);
    f("rotation", rotation);
    f("color", color);
    f("outline", outline);
    f("cornerRadius", cornerRadius);
    f("sides", sides);
    f("innerRatio", innerRatio);
    f("headRatio", headRatio);
}

Gfx::ShapeDesc SpriteShape::Desc() const {
    Gfx::ShapeDesc s;
    s.kind = kind;
    s.width = size.x;
    s.height = size.y;
    s.cornerRadius = cornerRadius;
    s.sides = sides;
    s.innerRatio = innerRatio;
    s.headRatio = headRatio;
    return s;
}

void Sprite::Serialize(Fields& f) {
    f("shapes", shapes);
    // Refreshed from the texture first, so a texture assigned in code is saved under its own path.
    imagePath_ = texture.path();
    f("image", imagePath_);
    f("pixelsPerUnit", pixelsPerUnit);
    f("pivot", pivot);
    if (f.Loading()) {
        texture = Texture::Load(imagePath_);
        // Written as a negated test so that NaN is replaced as well; bounds() divides by this
        // value.
        if (!(pixelsPerUnit > 0)) pixelsPerUnit = 100;
    }
}

Rect Sprite::bounds() const {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    auto add = [&](float a, float b, float c, float d) {
        // The first box replaces the zeros instead of joining them, so the origin is not pulled
        // in: a lone 1x1 shape at offset (3, 0) spans x 2.5 to 3.5, not 0 to 3.5.
        if (!any) x0 = a, y0 = b, x1 = c, y1 = d, any = true;
        x0 = std::min(x0, a), y0 = std::min(y0, b), x1 = std::max(x1, c), y1 = std::max(y1, d);
    };
    if (texture) {
        float w = static_cast<float>(texture.width()) / pixelsPerUnit,
              h = static_cast<float>(texture.height()) / pixelsPerUnit;
        add(-pivot.x * w, -pivot.y * h, (1 - pivot.x) * w, (1 - pivot.y) * h);
    }
    for (const SpriteShape& s : shapes) {
        // Half the outline is added on each side: width 1 with outline 0.2 gives a half-width of
        // 0.6.
        float hw = std::fabs(s.size.x) * 0.5f + s.outline * 0.5f,
              hh = std::fabs(s.size.y) * 0.5f + s.outline * 0.5f;
        add(s.offset.x - hw, s.offset.y - hh, s.offset.x + hw, s.offset.y + hh);
    }
    // With neither image nor shapes this is an empty rectangle at the pivot.
    return {x0, y0, x1 - x0, y1 - y0};
}

QUARTET_DATA_ASSET(Sprite, "Sprite");

}  // namespace Engine
