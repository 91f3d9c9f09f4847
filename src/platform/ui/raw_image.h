#pragma once
// A UI element that shows a texture as it is, through a uv rectangle and an optional material.
//
// The texture is the element's own `texture`, or else the material's "_Texture" (then "_MainTex"). The
// colour is the element's colour times the material's "_Color". The material's "_Texture_ST" (else
// "_MainTex_ST") scales and offsets the texture coordinates: uv' = uv * (x, y) + (z, w), from the bottom-left
// corner. A window that stays inside the texture (one cell of a sprite sheet, a crop) is cut out and drawn
// clamped at its own border, so neighbouring cells never bleed into it; a window that leaves the texture
// repeats it (tiling).
//
// Materials follow the renderers' rule: the shared material is the data asset itself; material() gives
// this element its own copy (made once, then kept), so that changes to it touch no other element.
#include <memory>
#include <string>

#include "platform/engine/math.h"
#include "platform/render/image.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"

namespace Engine {

class RawImage : public Graphic {
public:
    void Serialize(Fields& f) override;
    void DrawGraphic(Gfx::Painter& painter, const Gfx::Affine& toPixels, const Rect& localRect, float alpha,
                     float pixelsPerUnit) override;

    Texture texture;
    // The part of the texture shown, in 0..1 texture coordinates from the bottom-left.
    Rect uvRect{0, 0, 1, 1};

    Material* sharedMaterial() const { return material_; }
    void SetSharedMaterial(Material* m);
    // This element's own copy of its material (nullptr without one).
    Material* material();

    // What a draw uses: the texture, the colour before tints, and the scale and offset of the coordinates.
    Texture DrawnTexture() const;
    Color DrawnColor() const;
    Vector4 TextureST() const;

private:
    struct Crop {
        Texture source;  // held, so the cut stays valid and the comparison cannot match a reused address
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        Gfx::Image image;
    };
    // The texels [x0, x1) × [y0, y1) of `tex` (rows from the top), cut once and reused while unchanged.
    const Gfx::Image& CutOut(const Texture& tex, int x0, int y0, int x1, int y1);

    std::string texturePath_;
    Material* material_ = nullptr;
    std::unique_ptr<Material> owned_;
    Crop crop_;
};

}  // namespace Engine
