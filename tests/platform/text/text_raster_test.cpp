/*
 * Draws laid-out text into an RGBA image and checks the result by looking for pixels of a known
 * colour. Layout comes first, then rasterizing with a style that holds the text colour and a
 * material; the bounds of the matching pixels then show where the face or the outline landed. The
 * last test goes through a label, which does both steps itself and keeps its image until something
 * changes.
 */
#include "platform/text/text_raster.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/font_bundle.h"
#include "platform/text/text_label.h"

namespace Engine::Text {
namespace {

const std::string FONTS_DIR = std::string(QUARTET_SOURCE_DIR) + "/assets/StreamingAssets/Fonts/";

// Starts with a minimum above any image and a maximum below it, so the first match sets all four.
// With no match the bounds mean nothing, which is why the tests check the count first.
struct Ink {
    int count = 0, minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};

// Pixels of the image that are (nearly) the given opaque colour.
Ink FindColor(const RgbaImage& image, Rgba8 color, int tolerance = 8) {
    Ink ink;
    for (int y = 0; y < image.h; ++y) {
        for (int x = 0; x < image.w; ++x) {
            const Rgba8 p = image.At(x, y);
            // Demanding nearly full opacity drops the blended edge pixels. The tolerance applies
            // per channel: for a red of 220 it accepts 212 to 228.
            if (p.a > 250 && std::abs(p.r - color.r) <= tolerance && std::abs(p.g - color.g) <= tolerance &&
                std::abs(p.b - color.b) <= tolerance) {
                ++ink.count;
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
            }
        }
    }
    return ink;
}

class TextRasterTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        bundle = FontBundle::LoadFromFile(FONTS_DIR + "latin.json", &error);
        ASSERT_TRUE(bundle) << error;
        font = bundle->LoadFont("DejaVuSans-Bold");
        outline = bundle->LoadMaterial("DejaVuSans-Bold Outline");
        ASSERT_TRUE(font && outline);
    }
    std::shared_ptr<FontBundle> bundle;
    std::shared_ptr<FontAsset> font;
    std::shared_ptr<TextMaterial> outline;
};

TEST_F(TextRasterTest, DrawsTheLabelColourCentredInItsBox) {
    LayoutSettings s;
    s.fontSize = 60;
    s.width = 300;
    s.height = 120;
    const TextLayout layout = LayoutText("H", font, s);
    // No alignment is set, so this also fixes the default as centred both ways: the middle of the
    // ink should be near 150 of 300 and 60 of 120.
    const RgbaImage image = RasterizeText(layout, TextStyle{{220, 30, 40, 255}, font->material});
    ASSERT_EQ(image.w, 300);
    ASSERT_EQ(image.h, 120);
    ASSERT_EQ(image.rgba.size(), 300u * 120u * 4u);
    const Ink red = FindColor(image, {220, 30, 40, 255});
    ASSERT_GT(red.count, 300) << "a 60 px bold H covers a good many pixels";
    EXPECT_NEAR((red.minX + red.maxX) / 2.0, 150.0, 3.0);
    EXPECT_NEAR((red.minY + red.maxY) / 2.0, 60.0, 6.0);
    EXPECT_EQ(image.At(5, 5).a, 0) << "outside the glyph the image stays transparent";
}

TEST_F(TextRasterTest, OutlineMaterialRingsTheFace) {
    LayoutSettings s;
    s.fontSize = 80;
    // The outline has to be given twice: here so that the layout reserves room for it, and in the
    // style below so that it is drawn. With only the latter, the ring could reach outside the box.
    s.outlineWidth = outline->outlineWidth;
    const TextLayout layout = LayoutText("O", font, s);
    const RgbaImage image = RasterizeText(layout, TextStyle{{255, 255, 255, 255}, outline});
    const Ink face = FindColor(image, {255, 255, 255, 255});
    const Ink ring = FindColor(image, outline->outlineColor);
    ASSERT_GT(face.count, 100);
    ASSERT_GT(ring.count, 100);
    // The ring lies outside the face on every side, by about the outline width.
    const int width = static_cast<int>(outline->outlineWidth * layout.pixelSize);
    EXPECT_LT(ring.minX, face.minX);
    EXPECT_GT(ring.maxX, face.maxX);
    EXPECT_LT(ring.minY, face.minY);
    EXPECT_GT(ring.maxY, face.maxY);
    // The material's outline width is a fraction of the font size; a width of 0.1 at 80 px would
    // give a ring of 8 px. Two pixels of slack allow for rounding and soft edges.
    EXPECT_NEAR(face.minX - ring.minX, width, 2);
    EXPECT_NEAR(ring.maxX - face.maxX, width, 2);
    EXPECT_GE(ring.minX, 0) << "the box leaves room for the outline";
}

// Counts the label's change notices through the protected hook that the base class calls.
class CountingLabel : public TextLabel {
public:
    int changes = 0;

protected:
    void OnLabelChanged() override { ++changes; }
};

TEST_F(TextRasterTest, LabelRedrawsOnlyAfterAChange) {
    CountingLabel label;
    EXPECT_EQ(label.Render().w, 0) << "no font, nothing drawn";
    label.SetFont(font);
    label.SetText("Shop");
    label.SetFontSize(40);
    label.SetText("Shop");  // unchanged: no news
    // One notice each for the font, the first text and the size; setting the same text again adds
    // none.
    EXPECT_EQ(label.changes, 3);
    const RgbaImage* first = &label.Render();
    // Copied out because the pointer leads to the label's own image, which a later Render may
    // replace.
    const int width = first->w;
    EXPECT_GT(width, 0);
    // The same address again: without a change, Render hands back the image it already has.
    EXPECT_EQ(&label.Render(), first);
    label.SetText("Shop now");
    EXPECT_GT(label.Render().w, width);
    EXPECT_GT(label.Render(2.0f).w, label.lastLayout().lineWidths[0] / 2)
        << "a larger scale draws more pixels";
    label.SetSharedMaterial(outline);
    // Back to scale 1, the scale at which the width was measured, so the comparison is fair.
    EXPECT_GT(label.Render(1.0f).w, width) << "the outline widens the drawn label";
}

}  // namespace
}  // namespace Engine::Text
