/*
 * Draws a sprite asset, or the component's own shape when none is set, and reports the box it
 * covers. Render combines tint, transform and mirroring into one colour and one matrix and hands
 * them to DrawSprite or DrawSpriteShape; DrawSprite itself passes each layer to DrawSpriteShape.
 * AppendWorldCorners makes the same choice between asset and own shape and mirrors in the same
 * way, so the two must change together.
 */
#include "platform/render/sprite_renderer.h"

#include <cmath>

#include "platform/engine/fields.h"
#include "platform/engine/registry.h"
#include "platform/engine/transform.h"
#include "platform/render/material.h"
#include "platform/render/painter.h"

namespace Engine {

namespace {
Gfx::ColorF ToColorF(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}
}  // namespace

void DrawSpriteShape(Gfx::Painter& painter, const SpriteShape& s, const Gfx::Affine& toPixels,
                     const Color& tint) {
    Color c = s.color * tint;
    if (c.a <= 0) return;
    // Read right to left: the shape turns about its own centre, then moves to its offset, then
    // goes to pixels. With the first two swapped, the rotation would swing the offset around the
    // pivot.
    Gfx::Affine m = toPixels * Gfx::Affine::Translate(s.offset.x, s.offset.y) *
                    Gfx::Affine::Rotate(s.rotation * Mathf::DEG2RAD);
    if (s.outline > 0) {
        // The outline is in sprite units, so it is scaled by the matrix to become a pixel width.
        painter.StrokeShape(s.Desc(), m, s.outline * m.MaxScale(), ToColorF(c));
    } else {
        painter.FillShape(s.Desc(), m, ToColorF(c));
    }
}

void DrawSprite(Gfx::Painter& painter, const Sprite& sprite, const Gfx::Affine& toPixels, const Color& tint) {
    if (tint.a <= 0) return;
    if (const Gfx::Image* img = sprite.texture.image()) {
        // Image pixels (y down from the top-left) to sprite units (y up from the pivot).
        float ppu = sprite.pixelsPerUnit;
        float w = static_cast<float>(img->width()), h = static_cast<float>(img->height());
        // For a 200x100 image at 100 pixels per unit with a centred pivot, pixel (0, 0) lands on
        // (-1, 0.5) and pixel (200, 100) on (1, -0.5), the same box that Sprite::bounds gives.
        Gfx::Affine imageToUnits =
            Gfx::Affine::Translate(-sprite.pivot.x * w / ppu, (1 - sprite.pivot.y) * h / ppu) *
            Gfx::Affine::Scale(1 / ppu, -1 / ppu);
        painter.DrawImage(*img, toPixels * imageToUnits, ToColorF(tint));
    }
    // List order is paint order: later layers cover earlier ones.
    for (const SpriteShape& s : sprite.shapes) DrawSpriteShape(painter, s, toPixels, tint);
}

void SpriteRenderer::Serialize(Fields& f) {
    Renderer::Serialize(f);
    f("sprite", sprite_);
    // The own shape's fields sit directly among the component's. Its colour is not among them:
    // "color" is the component's tint, which multiplies shape_.color when drawing.
    Sprite::ParseShapeKind(f, "shape", shape_.kind);
    f("size", shape_.size);
    f("offset", shape_.offset);
    f("rotation", shape_.rotation);
    f("outline", shape_.outline);
    f("cornerRadius", shape_.cornerRadius);
    f("sides", shape_.sides);
    f("innerRatio", shape_.innerRatio);
    f("headRatio", shape_.headRatio);
    f("color", color);
    f("flipX", flipX);
    f("flipY", flipY);
    f("material", material_);
    f("materialColor", materialColor);
}

Color SpriteRenderer::tint() const {
    // The material is asked on each call, so a changed colour shows at the next Render.
    return material_ ? color * material_->GetColor(materialColor) : color;
}

Vec2 SpriteRenderer::size() const {
    return sprite_ ? sprite_->size() : shape_.size;
}

void SpriteRenderer::Render(const RenderContext& ctx) {
    Color color = tint();
    if (color.a <= 0) return;
    // Mirroring is the rightmost factor, so it happens about the pivot before the object's own
    // transform applies.
    Gfx::Affine m =
        ctx.LocalToPixels(transform()) * Gfx::Affine::Scale(flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f);
    if (sprite_) {
        DrawSprite(ctx.painter(), *sprite_, m, color);
    } else {
        DrawSpriteShape(ctx.painter(), shape_, m, color);
    }
}

bool SpriteRenderer::AppendWorldCorners(std::vector<Vec3>& out) const {
    Rect r;
    if (sprite_) {
        r = sprite_->bounds();
    } else {
        // The own shape turned by its rotation: the box around its turned corners.
        float a = shape_.rotation * Mathf::DEG2RAD, c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
        // A 2x1 shape turned by 90 degrees has c near 0 and s = 1, giving hw 0.5 and hh 1.
        float hw =
            0.5f * (std::fabs(shape_.size.x) * c + std::fabs(shape_.size.y) * s) + shape_.outline * 0.5f;
        float hh =
            0.5f * (std::fabs(shape_.size.x) * s + std::fabs(shape_.size.y) * c) + shape_.outline * 0.5f;
        r = {shape_.offset.x - hw, shape_.offset.y - hh, 2 * hw, 2 * hh};
    }
    // A box flat in only one direction still counts; only when both sides are zero is nothing
    // appended.
    if (r.width <= 0 && r.height <= 0) return false;
    // Mirroring flips the box about the pivot.
    float x0 = flipX ? -r.xMax() : r.x, x1 = flipX ? -r.x : r.xMax();
    // Negating swaps the ends, so they trade places to keep low before high: 1 to 3 becomes -3 to
    // -1.
    float y0 = flipY ? -r.yMax() : r.y, y1 = flipY ? -r.y : r.yMax();
    AppendBoxCorners(transform(), {x0, y0, 0}, {x1, y1, 0}, out);
    return true;
}

QUARTET_COMPONENT(Renderer, "Engine.Renderer", Component);
QUARTET_COMPONENT(SpriteRenderer, "Engine.SpriteRenderer", Renderer);

}  // namespace Engine
