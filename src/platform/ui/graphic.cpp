/*
 * Draws an Image either as a generated shape filling its rectangle or as a sprite scaled into it.
 * Both paths multiply the stored colour by the tint and the inherited alpha at draw time, so
 * button states and group fades leave the saved colour alone.
 */
#include "platform/ui/graphic.h"

#include <algorithm>

#include "platform/engine/fields.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/render/painter.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/rect_transform.h"

namespace Engine {

QUARTET_COMPONENT(Graphic, "Engine.UI.Graphic", Engine::Component);
QUARTET_COMPONENT(Image, "Engine.UI.Image", Engine::Graphic);

namespace {
// Canvas units per sprite world unit, so that a 1-unit sprite shape reads as 100 canvas units natively.
constexpr float UI_UNITS_PER_SPRITE_UNIT = 100.0f;
}  // namespace

void Graphic::Serialize(Fields& f) {
    f("color", color);
    f("raycastTarget", raycastTarget);
}

void Image::Serialize(Fields& f) {
    Graphic::Serialize(f);
    f("sprite", sprite_);
    Sprite::ParseShapeKind(f, "shape", shape.kind);
    f("cornerRadius", shape.cornerRadius);
    f("outline", shape.outline);
    f("sides", shape.sides);
    f("innerRatio", shape.innerRatio);
    f("preserveAspect", preserveAspect);
}

// Without a sprite the size is 100 × 100. A texture gives its pixel size, and otherwise a sprite
// 1.5 units wide gives 150.
Vec2 Image::NativeSize() const {
    if (!sprite_) return {100, 100};
    if (sprite_->texture)
        return {static_cast<float>(sprite_->texture.width()), static_cast<float>(sprite_->texture.height())};
    Vec2 s = sprite_->size();
    return s * UI_UNITS_PER_SPRITE_UNIT;
}

void Image::SetNativeSize() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt || !sprite_) return;
    Vec2 n = NativeSize();
    // Axis 0 is the width and axis 1 the height.
    rt->SetSizeWithCurrentAnchors(0, n.x);
    rt->SetSizeWithCurrentAnchors(1, n.y);
}

void Image::DrawGraphic(Gfx::Painter& painter, const Gfx::Affine& toPixels, const Rect& r, float alpha,
                        float) {
    Color c = color * tint;
    c.a *= alpha;
    if (c.a <= 0 || r.width <= 0 || r.height <= 0) return;
    if (!sprite_) {
        // Works on a copy, so fitting the shape to this rectangle does not change the serialized
        // one.
        SpriteShape s = shape;
        s.size = {r.width, r.height};
        s.offset = r.center();
        s.color = Color::White();
        DrawSpriteShape(painter, s, toPixels, c);
        return;
    }
    Rect b = sprite_->bounds();
    if (b.width <= 0 || b.height <= 0) return;
    float sx = r.width / b.width, sy = r.height / b.height;
    // The smaller factor fits the whole sprite: 2 × 1 bounds in a 400 × 100 rectangle give factors
    // 200 and 100, so it is drawn 200 × 100, centred.
    if (preserveAspect) sx = sy = std::min(sx, sy);
    Vec2 mid = r.center();
    // Read from right to left: the sprite's centre goes to the origin, is scaled there, then moves
    // to the rectangle's centre. Bounds that are off-centre in the sprite therefore do not shift
    // the picture.
    Gfx::Affine spriteToLocal = Gfx::Affine::Translate(mid.x, mid.y) * Gfx::Affine::Scale(sx, sy) *
                                Gfx::Affine::Translate(-b.center().x, -b.center().y);
    DrawSprite(painter, *sprite_, toPixels * spriteToLocal, c);
}

}  // namespace Engine
