// Raw images drawn by pixel facts: a 2 × 2 texture (red, green / blue, white) over a 40 × 40 picture,
// windowed by the uv rectangle and the material's "_Texture_ST", coloured by element and material.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/engine/engine_fixture.h"
#include "platform/render/painter.h"
#include "platform/ui/raw_image.h"

using namespace Engine;

namespace {

// Across 40 pixels a texel of the 2 × 2 texture covers 20, so pixels 10 and 30 sit next to texel
// centres and make good probes.
constexpr int SIZE = 40;
// Red is in the low byte and alpha in the high one: 0xFF0000FF is opaque red.
constexpr uint32_t RED = 0xFF0000FFu, GREEN = 0xFF00FF00u, BLUE = 0xFFFF0000u, WHITE = 0xFFFFFFFFu;

// Row 0 is the top of the picture while v grows upward, so texel (1, 0), green, is the cell with u
// and v both from 0.5 to 1.
Texture Quadrants() {
    Gfx::Image img(2, 2);
    img.Set(0, 0, RED);
    img.Set(1, 0, GREEN);
    img.Set(0, 1, BLUE);
    img.Set(1, 1, WHITE);
    return Texture::FromImage(std::move(img));
}

// A single texel gives the same colour at whatever uv it is sampled, so a probe tells which
// texture was used and nothing about windowing.
Texture Solid(uint32_t px) {
    return Texture::FromImage(Gfx::Image(1, 1, px));
}

// Draws the element over the whole picture: its local rectangle is centred, y up.
Gfx::Image Draw(RawImage& image) {
    Gfx::Image target(SIZE, SIZE);
    Gfx::Painter painter(target);
    // Turns local units into pixels as x + 20 and 20 - y: the local top-left corner (-20, 20)
    // lands on pixel (0, 0).
    const Gfx::Affine toPixels{1, 0, 0, -1, SIZE / 2.0f, SIZE / 2.0f};
    image.DrawGraphic(painter, toPixels, Rect(-SIZE / 2.0f, -SIZE / 2.0f, SIZE, SIZE), 1.0f, 1.0f);
    return target;
}

// Bilinear filtering leaves a few levels off the pure colour between texel centres; a neighbour bleeding
// in, or the wrong texel, is off by over a hundred.
struct PixelFact {
    // Counted from the top-left corner of the picture, y downward.
    int x, y;
    uint32_t straight;  // 0xAABBGGRR
};

void ExpectPixels(const Gfx::Image& picture, const std::vector<PixelFact>& facts) {
    for (const PixelFact& f : facts) {
        const uint32_t got = picture.StraightAt(f.x, f.y);
        // The channels are cast to int first, because an unsigned difference would wrap around
        // when a is below b.
        const auto near = [](uint32_t a, uint32_t b) { return std::abs(int(a) - int(b)) <= 32; };
        EXPECT_TRUE(near(Gfx::ChannelR(got), Gfx::ChannelR(f.straight)) &&
                    near(Gfx::ChannelG(got), Gfx::ChannelG(f.straight)) &&
                    near(Gfx::ChannelB(got), Gfx::ChannelB(f.straight)) &&
                    near(Gfx::ChannelA(got), Gfx::ChannelA(f.straight)))
            << "pixel (" << f.x << ", " << f.y << ") is " << std::hex << got << ", expected " << f.straight;
    }
}

// Images are created on new game objects, so no texture, colour or material carries over from one
// table row to the next.
class RawImageTest : public EngineTest {
protected:
    RawImage& NewImage() { return *GameObject::Create("Raw")->AddComponent<RawImage>(); }
    Material& NewMaterial() {
        materials_.push_back(std::make_unique<Material>());
        return *materials_.back();
    }

private:
    // Held by pointer so that a Material keeps its address while the vector grows: tests keep
    // references to them and images are given raw pointers. They live until the fixture is
    // destroyed, which is after TearDown.
    std::vector<std::unique_ptr<Material>> materials_;
};

TEST_F(RawImageTest, MaterialWindowsTheTextureAndColoursIt) {
    struct Case {
        const char* name;
        std::optional<Vector4> st;  // the material's "_Texture_ST"; none: no material
        Rect uvRect;
        Color materialColor, elementColor;
        std::vector<PixelFact> facts;
    };
    const Rect whole{0, 0, 1, 1};
    const Color white = Color::White();
    // The material's vector is scale x, scale y, offset x, offset y, applied after the uv
    // rectangle. In the last row u runs from 0.5 to 1, and halving gives 0.25 to 0.5; v runs from
    // 0 to 1, and halving plus 0.5 gives 0.5 to 1. That is the right half of the red cell. In the
    // tiling row, pixel 25 has u = 25.5 / 40 * 2 = 1.275, which wraps to 0.275 and is red again.
    const std::vector<Case> cases = {
        {"no material: the whole texture",
         std::nullopt,
         whole,
         white,
         white,
         {{10, 10, RED}, {30, 10, GREEN}, {10, 30, BLUE}, {30, 30, WHITE}}},
        {"the top-right cell of a 2 x 2 sheet, with nothing of its neighbours up to its edges",
         Vector4{0.5f, 0.5f, 0.5f, 0.5f},
         whole,
         white,
         white,
         {{1, 1, GREEN}, {20, 20, GREEN}, {38, 38, GREEN}, {1, 38, GREEN}, {38, 1, GREEN}}},
        {"the bottom-left cell",
         Vector4{0.5f, 0.5f, 0, 0},
         whole,
         white,
         white,
         {{1, 1, BLUE}, {20, 20, BLUE}, {38, 38, BLUE}}},
        {"material and element colours multiply",
         Vector4{0.5f, 0.5f, 0.5f, 0},
         whole,
         Color(1, 0, 0, 1),
         Color(1, 1, 1, 0.5f),
         {{20, 20, 0x800000FFu}, {2, 37, 0x800000FFu}}},
        {"tiling twice repeats the picture",
         Vector4{2, 2, 0, 0},
         whole,
         white,
         white,
         {{5, 5, RED}, {15, 5, GREEN}, {25, 5, RED}, {35, 15, WHITE}, {5, 35, BLUE}, {35, 35, WHITE}}},
        {"an offset alone wraps around",
         Vector4{1, 1, 0.5f, 0},
         whole,
         white,
         white,
         {{10, 10, GREEN}, {30, 10, RED}, {10, 30, WHITE}, {30, 30, BLUE}}},
        {"a reversed uv rectangle mirrors",
         std::nullopt,
         Rect(1, 0, -1, 1),
         white,
         white,
         {{10, 10, GREEN}, {30, 10, RED}, {10, 30, WHITE}, {30, 30, BLUE}}},
        {"the uv rectangle and the material combine: the right half of the top-left cell",
         Vector4{0.5f, 0.5f, 0, 0.5f},
         Rect(0.5f, 0, 0.5f, 1),
         white,
         white,
         {{1, 1, RED}, {38, 38, RED}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawImage& image = NewImage();
        image.texture = Quadrants();
        image.uvRect = c.uvRect;
        image.color = c.elementColor;
        // A row without a vector gets no material at all, so its materialColor is not used.
        if (c.st) {
            Material& m = NewMaterial();
            m.SetVector("_Texture_ST", *c.st);
            m.SetColor(c.materialColor);
            image.SetSharedMaterial(&m);
        }
        ExpectPixels(Draw(image), c.facts);
    }
}

// The three possible sources have different colours, so the centre pixel tells which one won. Rows
// drop the sources in order of precedence, leaving the next one to show.
TEST_F(RawImageTest, TextureComesFromTheElementThenTheMaterial) {
    struct Case {
        const char* name;
        bool own, textureProperty, mainTex;
        uint32_t expected;  // at the centre; 0 = nothing drawn
    };
    const Case cases[] = {
        {"the element's own texture wins", true, true, true, RED},
        {"then the material's \"_Texture\"", false, true, true, GREEN},
        {"then its \"_MainTex\"", false, false, true, BLUE},
        {"no texture anywhere draws nothing", false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawImage& image = NewImage();
        Material& m = NewMaterial();
        if (c.own) image.texture = Solid(RED);
        if (c.textureProperty) m.SetTexture("_Texture", Solid(GREEN));
        if (c.mainTex) m.SetMainTexture(Solid(BLUE));
        image.SetSharedMaterial(&m);
        // An untouched picture reads 0 with zero alpha, so the last row would fail on an opaque
        // pixel of whatever colour.
        ExpectPixels(Draw(image), {{20, 20, c.expected}});
    }
}

TEST_F(RawImageTest, OwnMaterialCopyAnimatesOneElementOnly) {
    Material& shared = NewMaterial();
    RawImage& first = NewImage();
    RawImage& second = NewImage();
    for (RawImage* image : {&first, &second}) {
        image->texture = Quadrants();
        image->SetSharedMaterial(&shared);
    }
    // The first call to material() replaces the shared material with a copy for this image, and
    // later calls return that copy. Changes made through it therefore stay with this element.
    Material* own = first.material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, &shared);
    EXPECT_EQ(first.material(), own) << "the copy is made once";

    // Stepping through the cells of a sprite sheet, as an animated promotion does.
    own->SetVector("_Texture_ST", {0.5f, 0.5f, 0.5f, 0.5f});
    // The probe near the corner proves the cell fills the picture: with the whole texture drawn,
    // (2, 2) would be red.
    ExpectPixels(Draw(first), {{20, 20, GREEN}, {2, 2, GREEN}});
    own->SetVector("_Texture_ST", {0.5f, 0.5f, 0, 0});
    ExpectPixels(Draw(first), {{20, 20, BLUE}, {37, 37, BLUE}});

    EXPECT_FALSE(shared.HasProperty("_Texture_ST"));
    // The second image still uses the shared material, which got no window, so it shows the whole
    // texture with red and white in opposite corners.
    ExpectPixels(Draw(second), {{10, 10, RED}, {30, 30, WHITE}});
}

}  // namespace
