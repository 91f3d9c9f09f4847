#include "platform/ui/raw_image.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/fields.h"
#include "platform/engine/registry.h"
#include "platform/render/painter.h"

namespace Engine {

QUARTET_COMPONENT(RawImage, "Engine.UI.RawImage", Engine::Graphic);

namespace {
// Texture coordinates this close to the border still count as inside (float noise of cell arithmetic).
constexpr float UV_EPSILON = 1e-4f;

bool Inside01(float a, float b) {
    return std::min(a, b) >= -UV_EPSILON && std::max(a, b) <= 1.0f + UV_EPSILON;
}

// The texel border nearest to a coordinate 0..1 along `size` texels (cells of a sheet whose size is not a
// whole number of texels are off by half a texel at most).
int TexelEdge(float t, int size) {
    return std::clamp(static_cast<int>(std::lround(t * static_cast<float>(size))), 0, size);
}

// The texel that holds a coordinate 0..1.
int TexelUnder(float t, int size) {
    return std::clamp(static_cast<int>(std::floor(t * static_cast<float>(size))), 0, size - 1);
}
}  // namespace

void RawImage::Serialize(Fields& f) {
    Graphic::Serialize(f);
    if (!f.Loading()) texturePath_ = texture.path();
    f("texture", texturePath_);
    f("uvRect", uvRect);
    f("material", material_);
    if (f.Loading() && texturePath_ != texture.path())
        texture = texturePath_.empty() ? Texture() : Texture::Load(texturePath_);
}

void RawImage::SetSharedMaterial(Material* m) {
    material_ = m;
}

Material* RawImage::material() {
    if (!material_) return nullptr;
    if (owned_.get() != material_) {
        owned_ = material_->Clone();
        material_ = owned_.get();
    }
    return material_;
}

Texture RawImage::DrawnTexture() const {
    if (texture || !material_) return texture;
    if (Texture t = material_->GetTexture("_Texture")) return t;
    return material_->mainTexture();
}

Color RawImage::DrawnColor() const {
    return material_ ? color * material_->color() : color;
}

Vector4 RawImage::TextureST() const {
    if (material_) {
        if (material_->HasProperty("_Texture_ST")) return material_->GetVector("_Texture_ST");
        if (material_->HasProperty("_MainTex_ST")) return material_->GetVector("_MainTex_ST");
    }
    return {1, 1, 0, 0};
}

const Gfx::Image& RawImage::CutOut(const Texture& tex, int x0, int y0, int x1, int y1) {
    if (crop_.source == tex && crop_.x0 == x0 && crop_.y0 == y0 && crop_.x1 == x1 && crop_.y1 == y1)
        return crop_.image;
    const Gfx::Image& src = *tex.image();
    crop_.source = tex;
    crop_.x0 = x0, crop_.y0 = y0, crop_.x1 = x1, crop_.y1 = y1;
    crop_.image.Resize(x1 - x0, y1 - y0);
    for (int y = y0; y < y1; ++y) std::copy(src.row(y) + x0, src.row(y) + x1, crop_.image.row(y - y0));
    return crop_.image;
}

void RawImage::DrawGraphic(Gfx::Painter& painter, const Gfx::Affine& toPixels, const Rect& r, float alpha,
                           float) {
    Color c = DrawnColor() * tint;
    c.a *= alpha;
    const Texture tex = DrawnTexture();
    if (c.a <= 0 || !tex || r.width <= 0 || r.height <= 0) return;
    const Gfx::ColorF tintF{c.r, c.g, c.b, c.a};

    // Texture coordinates at the rectangle's left, right, bottom and top edges.
    const Vector4 st = TextureST();
    const float u0 = uvRect.x * st.x + st.z, u1 = uvRect.xMax() * st.x + st.z;
    const float v0 = uvRect.y * st.y + st.w, v1 = uvRect.yMax() * st.y + st.w;

    if (Inside01(u0, u1) && Inside01(v0, v1)) {
        // A window into the texture: cut it out (rows counted from the top) and stretch it over the
        // rectangle.
        const int w = tex.width(), h = tex.height();
        int x0 = TexelEdge(std::min(u0, u1), w), x1 = TexelEdge(std::max(u0, u1), w);
        int y0 = TexelEdge(1.0f - std::max(v0, v1), h), y1 = TexelEdge(1.0f - std::min(v0, v1), h);
        // A window narrower than a texel shows the texel under its middle.
        if (x1 == x0) x0 = TexelUnder(0.5f * (u0 + u1), w), x1 = x0 + 1;
        if (y1 == y0) y0 = TexelUnder(1.0f - 0.5f * (v0 + v1), h), y1 = y0 + 1;
        const bool whole = x0 == 0 && y0 == 0 && x1 == w && y1 == h;
        const Gfx::Image& image = whole ? *tex.image() : CutOut(tex, x0, y0, x1, y1);
        // Image pixels (y down) to the element's units (y up); a reversed window mirrors the picture.
        const float sx = r.width / static_cast<float>(image.width());
        const float sy = r.height / static_cast<float>(image.height());
        const bool mirrorX = u1 < u0, mirrorY = v1 < v0;
        Gfx::Affine imageToLocal{mirrorX ? -sx : sx,      0, 0, mirrorY ? sy : -sy, mirrorX ? r.xMax() : r.x,
                                 mirrorY ? r.y : r.yMax()};
        painter.DrawImage(image, toPixels * imageToLocal, tintF);
        return;
    }

    // A window that leaves the texture: the texture repeats across it.
    auto corner = [&](float x, float y, float u, float v) {
        Gfx::PointF p = toPixels.Apply({x, y});
        return Gfx::Vertex{p.x, p.y, u, v, tintF};
    };
    Gfx::Vertex v[4] = {corner(r.x, r.y, uvRect.x, uvRect.y), corner(r.xMax(), r.y, uvRect.xMax(), uvRect.y),
                        corner(r.xMax(), r.yMax(), uvRect.xMax(), uvRect.yMax()),
                        corner(r.x, r.yMax(), uvRect.x, uvRect.yMax())};
    int idx[6] = {0, 1, 2, 0, 2, 3};
    Gfx::TriangleStyle style;
    style.texture = tex.image();
    style.uvScaleX = st.x, style.uvScaleY = st.y, style.uvOffsetX = st.z, style.uvOffsetY = st.w;
    painter.DrawTriangles(v, idx, style);
}

}  // namespace Engine
