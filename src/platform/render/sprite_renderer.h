#pragma once
// Draws a sprite (procedural shapes and/or an image) at its transform, tinted by `color`, optionally
// mirrored. Without a sprite asset it draws its own single shape, set in data ("shape", "size", ...) or
// by code (SetShape). An optional shared material ("material": a Material data asset) tints it further by
// one of its colours ("materialColor", "_Color" unless named; a colour the material does not hold leaves the
// sprite as it is), so that changing the one asset recolours every sprite that names it.

#include "platform/render/renderer.h"
#include "platform/render/sprite.h"

namespace Engine {

class Material;

class SpriteRenderer : public Renderer {
public:
    void Serialize(Fields& f) override;
    void Render(const RenderContext& ctx) override;
    bool AppendWorldCorners(std::vector<Vec3>& out) const override;

    Sprite* sprite() const { return sprite_; }
    void SetSprite(Sprite* s) { sprite_ = s; }
    // The shape drawn when no sprite is set.
    const SpriteShape& shape() const { return shape_; }
    void SetShape(const SpriteShape& s) { shape_ = s; }

    // The shared material whose colour `materialColor` multiplies `color`, or none.
    Material* sharedMaterial() const { return material_; }
    void SetSharedMaterial(Material* m) { material_ = m; }
    std::string materialColor = "_Color";
    // `color` times the shared material's colour.
    Color tint() const;

    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;

    // Drawn size in local units (the sprite's native size, or the own shape's).
    Vec2 size() const;

private:
    Sprite* sprite_ = nullptr;
    Material* material_ = nullptr;
    SpriteShape shape_;
};

// Draws a sprite's layers through `toPixels` (sprite units to target pixels), tinted.
void DrawSprite(Gfx::Painter& painter, const Sprite& sprite, const Gfx::Affine& toPixels, const Color& tint);
void DrawSpriteShape(Gfx::Painter& painter, const SpriteShape& shape, const Gfx::Affine& toPixels,
                     const Color& tint);

}  // namespace Engine
