// Deferred drawing in bands on several threads must give exactly the picture of drawing at once.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/render/painter.h"
#include "platform/render/raster_threads.h"

namespace Engine::Gfx {
namespace {

// Every kind of drawing the painter offers, at fractional places that straddle band edges, some under a
// clip, some translucent, over a cleared background.
void DrawBusyPicture(Painter& p, const Image& texture, const Image& label) {
    p.Clear({0.55f, 0.8f, 0.95f, 1});
    p.FillRect({-10, 700, 400, 1000}, {0.45f, 0.3f, 0.2f, 1});
    p.FillRect({20, 40, 200, 90}, {1, 0, 0, 0.4f});
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(0, 1);
    for (int i = 0; i < 60; ++i) {
        ShapeDesc shape{i % 3 == 0   ? ShapeKind::CIRCLE
                        : i % 3 == 1 ? ShapeKind::ROUNDED_RECT
                                     : ShapeKind::STAR,
                        10 + 90 * u(rng), 10 + 90 * u(rng)};
        shape.cornerRadius = 6;
        shape.sides = 5;
        shape.innerRatio = 0.5f;
        const Affine at = Affine::Translate(u(rng) * 320, u(rng) * 620) * Affine::Rotate(u(rng) * 6);
        const ColorF c{u(rng), u(rng), u(rng), 0.3f + 0.7f * u(rng)};
        if (i % 4 == 0)
            p.StrokeShape(shape, at, 1 + 6 * u(rng), c);
        else
            p.FillShape(shape, at, c);
    }
    p.SetClip({40, 130, 260, 377});
    p.FillShape({ShapeKind::CIRCLE, 300, 300}, Affine::Translate(150.3f, 250.7f), {0.1f, 0.6f, 0.2f, 0.8f});
    p.DrawImage(label, Affine::Translate(37, 301));
    p.ResetClip();
    std::vector<PointF> line, trail;
    std::vector<float> widths;
    std::vector<ColorF> colors;
    for (int i = 0; i < 30; ++i) {
        line.push_back({10 + i * 10.3f, 400 + 40 * std::sin(i * 0.5f)});
        trail.push_back({300 - i * 9.1f, 100 + i * 17.7f});
        widths.push_back(0.5f + 0.4f * static_cast<float>(i));
        colors.push_back({1, 1 - i / 30.0f, 0.2f, 1 - i / 40.0f});
    }
    p.StrokePolyline(line, 5.5f, false, LineCap::ROUND, {0.2f, 0.2f, 0.25f, 1});
    p.StrokeVarying(trail, widths, colors);
    const Vertex tri[4] = {{30.2f, 480.6f, 0, 0, {1, 1, 1, 1}},
                           {290.7f, 470.1f, 2, 0, {1, 0.5f, 0.5f, 1}},
                           {280.4f, 610.9f, 2, 2, {0.5f, 1, 0.5f, 0.7f}},
                           {40.5f, 600.3f, 0, 2, {0.5f, 0.5f, 1, 1}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    Dissolve dissolve;
    dissolve.amount = 0.4f;
    TriangleStyle style;
    style.texture = &texture;
    style.dissolve = &dissolve;
    p.DrawTriangles(tri, idx, style);
    p.DrawImage(texture,
                Affine::Translate(200.5f, 300.25f) * Affine::Rotate(0.3f) * Affine::Scale(2.3f, 1.7f),
                {1, 1, 1, 0.8f}, &dissolve);
    p.DrawImage(label, Affine::Translate(12, 633));
    for (int liquid = 0; liquid < 2; ++liquid) {
        std::vector<MetaballDrop> drops;
        for (int i = 0; i < 150; ++i)
            drops.push_back({60 + liquid * 80 + u(rng) * 180, 520 + u(rng) * 150, 5 + 4 * u(rng)});
        MetaballStyle look;
        look.color = liquid ? ColorF{1, 0.4f, 0.1f, 1} : ColorF{0.2f, 0.5f, 1, 0.85f};
        look.rimWidthPixels = 2;
        p.DrawMetaballs(drops, look);
    }
}

Image Checker(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.Set(x, y, ((x / 4 + y / 4) & 1) ? 0xFF2060C0u : 0x80FFFFFFu);
    return img;
}

TEST(PainterBands, DeferredBandsOnAnyThreadCountMatchDrawingAtOnce) {
    const Image texture = Checker(16, 16), label = Checker(90, 23);
    // 701 rows do not divide evenly by 2, 3, 4 or 7, so equal bands would leave rows over.
    Image direct(333, 701);
    {
        Painter p(direct);
        DrawBusyPicture(p, texture, label);
    }
    for (int threads : {1, 2, 3, 4, 7}) {
        SCOPED_TRACE(threads);
        RasterThreads::Set(threads);
        // The bright green start would show through wherever a band left a row undrawn.
        Image banded(333, 701, 0xFF00FF00u);
        Painter p(banded);
        for (int frame = 0; frame < 2; ++frame) {  // the second frame reuses the bands' scratch buffers
            p.Defer();
            DrawBusyPicture(p, texture, label);
            EXPECT_TRUE(p.deferred());
            p.Flush();
            EXPECT_FALSE(p.deferred());
            size_t off = 0;
            // Differences are counted and reported once per frame, as a check for each of the
            // 233,433 pixels could flood the output.
            for (int y = 0; y < banded.height(); ++y)
                for (int x = 0; x < banded.width(); ++x) off += banded.At(x, y) != direct.At(x, y) ? 1 : 0;
            EXPECT_EQ(off, 0u) << "frame " << frame;
        }
    }
    // The thread count is a global setting, so it must not stay at 7 for the tests that follow.
    RasterThreads::Set(1);
}

// A painter keeps the shapes it has built; far more distinct shapes than it keeps (its room fills and is
// emptied again and again), with earlier ones coming back, must each draw exactly as a painter that has never
// built a shape draws it.
TEST(PainterBands, KeptShapesDrawAsFreshlyBuiltOnesThroughEveryRefill) {
    const ShapeKind kinds[] = {ShapeKind::STAR, ShapeKind::RING, ShapeKind::HEART, ShapeKind::ROUNDED_RECT,
                               ShapeKind::CIRCLE};
    Image kept(72, 72), fresh(72, 72);
    Painter keeper(kept);
    size_t off = 0;
    for (int i = 0; i < 2600; ++i) {
        // Some come back: the one just drawn (now at the other scale), or one drawn long before, perhaps
        // since emptied out.
        const int n = i % 7 == 6 ? i - 1 : i % 11 == 10 ? i / 3 : i;
        ShapeDesc shape{kinds[n % 5], 20 + 0.013f * static_cast<float>(n),
                        30 + 0.007f * static_cast<float>(n)};
        shape.cornerRadius = 4;
        shape.sides = 5 + n % 4;
        // A shape comes back at another scale, which may take another curve detail.
        const float k = i % 2 ? 1.6f : 2.3f;
        const Affine at =
            Affine::Translate(36.2f, 35.7f) * Affine::Scale(k, 1.1f) * Affine::Rotate(0.01f * n);
        keeper.Clear({0, 0, 0, 1});
        if (n % 3 == 0)
            keeper.StrokeShape(shape, at, 2.5f, {1, 0.8f, 0.2f, 1});
        else
            keeper.FillShape(shape, at, {1, 0.8f, 0.2f, 1});
        Painter once(fresh);
        once.Clear({0, 0, 0, 1});
        if (n % 3 == 0)
            once.StrokeShape(shape, at, 2.5f, {1, 0.8f, 0.2f, 1});
        else
            once.FillShape(shape, at, {1, 0.8f, 0.2f, 1});
        for (int y = 0; y < 72; ++y)
            for (int x = 0; x < 72; ++x) off += kept.At(x, y) != fresh.At(x, y) ? 1 : 0;
    }
    EXPECT_EQ(off, 0u);
}

TEST(PainterBands, ClippedCoverageOfARowDoesNotDependOnWhereTheClipStarts) {
    // A slanted shape filled whole and in strips of every height from 1 to 9 rows gives the same pixels.
    const ShapeDesc shape{ShapeKind::STAR, 140, 170};
    const Affine at = Affine::Translate(80.37f, 91.71f) * Affine::Rotate(0.37f);
    Image whole(160, 190);
    Painter(whole).FillShape(shape, at, {0.9f, 0.3f, 0.1f, 0.9f});
    for (int strip = 1; strip <= 9; ++strip) {
        SCOPED_TRACE(strip);
        Image pieces(160, 190);
        Painter p(pieces);
        for (int y = 0; y < pieces.height(); y += strip) {
            // The lower bound is exclusive, being the next strip's first row. At alpha 0.9 a row
            // drawn by two strips would blend twice and differ from the whole picture. With strips
            // of 9 the last one starts at row 189 and reaches past the image, which the clip has
            // to accept.
            p.SetClip({0, y, pieces.width(), y + strip});
            p.FillShape(shape, at, {0.9f, 0.3f, 0.1f, 0.9f});
        }
        size_t off = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x) off += pieces.At(x, y) != whole.At(x, y) ? 1 : 0;
        EXPECT_EQ(off, 0u);
    }
}

}  // namespace
}  // namespace Engine::Gfx
