#pragma once
// Drawn UI elements. A Graphic has a colour and may take pointer rays (raycastTarget); Image draws a
// sprite (procedural shapes or a picture, stretched to the element's rectangle, or kept in proportion).
// RawImage (raw_image.h) draws a texture through a uv rectangle and a material.
#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/render/path.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"

namespace Engine {

namespace Gfx {
class Painter;
}
struct CanvasNode;

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    void Serialize(Fields& f) override;
    // Draws the element: `toPixels` maps its local units (origin at the pivot) to picture pixels,
    // `pixelsPerUnit` is the canvas scale times the element's own scale.
    virtual void DrawGraphic(Gfx::Painter& painter, const Gfx::Affine& toPixels, const Rect& localRect,
                             float alpha, float pixelsPerUnit) = 0;
    // Multiplies the colour while drawing (a button's pressed or disabled tint).
    Color tint = Color::White();
};

class Image : public Graphic {
public:
    void Serialize(Fields& f) override;
    void DrawGraphic(Gfx::Painter& painter, const Gfx::Affine& toPixels, const Rect& localRect, float alpha,
                     float pixelsPerUnit) override;

    Sprite* sprite() const { return sprite_; }
    void SetSprite(Sprite* s) { sprite_ = s; }
    // Drawn when there is no sprite: a shape filling the rectangle (a plain rectangle by default).
    SpriteShape shape;
    bool preserveAspect = false;
    // The sprite's size in canvas units (its pixels, or its shapes' bounds at 100 units per world unit).
    Vec2 NativeSize() const;
    // Sizes the element's RectTransform to the sprite's native size.
    void SetNativeSize();

private:
    Sprite* sprite_ = nullptr;
};

}  // namespace Engine
