// Pixel facts about the software rasterizer: colours at known points and covered areas.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "platform/render/painter.h"

namespace Engine::Gfx {
namespace {

constexpr float PI = std::numbers::pi_v<float>;
const ColorF WHITE{1, 1, 1, 1};

// Covered area in pixels: the sum of alpha over the image, in units of one opaque pixel.
double CoveredArea(const Image& img) {
    double sum = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) sum += ChannelA(img.At(x, y));
    return sum / 255.0;
}

struct AreaCase {
    const char* name;
    ShapeDesc shape;
    double expectedArea;  // in shape units squared; drawn at 1 unit = 1 pixel
};

TEST(PainterShapes, FilledShapesCoverTheirExactArea) {
    const float r = 30;
    ShapeDesc star{ShapeKind::STAR, 2 * r, 2 * r};
    star.sides = 5;
    star.innerRatio = 0.5f;
    ShapeDesc rounded{ShapeKind::ROUNDED_RECT, 80, 40};
    rounded.cornerRadius = 10;
    ShapeDesc hexagon{ShapeKind::POLYGON, 2 * r, 2 * r};
    hexagon.sides = 6;
    ShapeDesc ring{ShapeKind::RING, 2 * r, 2 * r};
    ring.innerRatio = 0.5f;
    ShapeDesc arrow{ShapeKind::ARROW, 80, 40};
    arrow.innerRatio = 0.5f;
    arrow.headRatio = 0.25f;
    const AreaCase cases[] = {
        {"rect", {ShapeKind::RECT, 50, 20}, 1000.0},
        {"circle", {ShapeKind::CIRCLE, 2 * r, 2 * r}, PI * r * r},
        {"ellipse", {ShapeKind::CIRCLE, 80, 40}, PI * 40 * 20},
        {"rounded rect", rounded, 80.0 * 40 - (4 - PI) * 100},
        {"capsule", {ShapeKind::CAPSULE, 100, 40}, 60.0 * 40 + PI * 400},
        // A star with outer radius R and inner radius k·R has area n·R·kR·sin(π/n).
        {"star", star, 5.0 * r * (0.5 * r) * std::sin(PI / 5)},
        {"hexagon", hexagon, 0.5 * 6 * r * r * std::sin(2 * PI / 6)},
        {"ring", ring, PI * (r * r - 0.25 * r * r)},
        {"triangle", {ShapeKind::TRIANGLE, 60, 40}, 1200.0},
        {"diamond", {ShapeKind::DIAMOND, 60, 40}, 1200.0},
        // Shaft 60 long and 20 thick, head 20 long and 40 wide.
        {"arrow", arrow, 60.0 * 20 + 0.5 * 20 * 40},
    };
    for (const AreaCase& c : cases) {
        Image img(160, 160);
        Painter p(img);
        p.FillShape(c.shape, Affine::Translate(80.3f, 79.6f), WHITE);
        EXPECT_NEAR(CoveredArea(img), c.expectedArea, c.expectedArea * 0.01) << c.name;
        if (c.shape.kind != ShapeKind::RING) {
            EXPECT_EQ(img.At(80, 79), 0xFFFFFFFFu) << c.name << ": the centre is fully covered";
        }
        EXPECT_EQ(img.At(0, 0), 0u) << c.name << ": the corner stays empty";
    }
}

TEST(PainterShapes, CirclesUnderAnyTransformCoverTheirArea) {
    // Turned and mirrored circles stay round (drawn as discs); stretched ones become ellipses (paths).
    struct Case {
        const char* name;
        Affine toPixels;
        double expectedArea;
    };
    const Case cases[] = {
        {"turned and mirrored",
         Affine::Translate(80.4f, 79.7f) * Affine::Scale(30, -30) * Affine::Rotate(0.7f), PI * 15 * 15},
        {"stretched", Affine::Translate(80.4f, 79.7f) * Affine::Scale(60, 20), PI * 30 * 10},
        {"stretched and turned",
         Affine::Translate(80.4f, 79.7f) * Affine::Rotate(0.5f) * Affine::Scale(60, 20), PI * 30 * 10},
        {"small", Affine::Translate(80.5f, 79.5f) * Affine::Scale(3, 3), PI * 1.5 * 1.5},
    };
    for (const Case& c : cases) {
        Image img(160, 160);
        Painter(img).FillShape({ShapeKind::CIRCLE, 1, 1}, c.toPixels, WHITE);
        EXPECT_NEAR(CoveredArea(img), c.expectedArea, c.expectedArea * 0.02 + 0.3) << c.name;
    }
    // A disc's edge follows the exact coverage of a finely cut polygon to within a few per cent of a pixel.
    Image disc(100, 100), polygon(100, 100);
    Painter(disc).FillDisc({50.3f, 49.8f}, 31.7f, WHITE);
    Path ring;
    std::vector<PointF> pts;
    for (int i = 0; i < 2048; ++i) {
        const float a = 2 * PI * static_cast<float>(i) / 2048;
        pts.push_back({50.3f + 31.7f * std::cos(a), 49.8f + 31.7f * std::sin(a)});
    }
    ring.AddContour(std::move(pts));
    Painter(polygon).FillPath(ring, WHITE);
    int worst = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            worst = std::max(worst, std::abs(static_cast<int>(ChannelA(disc.At(x, y))) -
                                             static_cast<int>(ChannelA(polygon.At(x, y)))));
    EXPECT_LE(worst, 20);
}

TEST(PainterShapes, RingHoleAndOutlineLeaveTheMiddleEmpty) {
    Image img(100, 100);
    Painter p(img);
    ShapeDesc ring{ShapeKind::RING, 60, 60};
    ring.innerRatio = 0.5f;
    p.FillShape(ring, Affine::Translate(50, 50), WHITE);
    EXPECT_EQ(img.At(50, 50), 0u);
    EXPECT_EQ(ChannelA(img.At(50 + 22, 50)), 255u);  // between radii 15 and 30

    Image out(100, 100);
    Painter q(out);
    q.StrokeShape({ShapeKind::CIRCLE, 60, 60}, Affine::Translate(50, 50), 4, WHITE);
    EXPECT_EQ(out.At(50, 50), 0u);
    EXPECT_EQ(ChannelA(out.At(79, 50)), 255u);  // pixel centre 79.5 lies on the radius 30 circle's stroke
    // A 4 px band around a circle of radius 30 covers 2π·30·4.
    EXPECT_NEAR(CoveredArea(out), 2 * PI * 30 * 4, 2 * PI * 30 * 4 * 0.02);
}

TEST(PainterShapes, HeartPointsDownInYUpCoordinates) {
    Image img(100, 100);
    Painter p(img);
    // y-up shape units to y-down pixels.
    Affine toPixels = Affine::Translate(50, 50) * Affine::Scale(1, -1);
    p.FillShape({ShapeKind::HEART, 60, 60}, toPixels, WHITE);
    EXPECT_EQ(ChannelA(img.At(50, 50)), 255u);
    EXPECT_EQ(ChannelA(img.At(35, 35)), 255u) << "upper lobes";
    EXPECT_EQ(ChannelA(img.At(50, 24)), 0u) << "the notch between the lobes";
    EXPECT_EQ(ChannelA(img.At(35, 75)), 0u) << "beside the lower point";
    EXPECT_EQ(ChannelA(img.At(50, 75)), 255u) << "above the lower point";
}

TEST(PainterEdges, PartialCoverageIsProportional) {
    Image img(20, 20);
    Painter p(img);
    // A rectangle whose left edge sits at x = 5.25 and right at x = 10.5.
    Path rect;
    rect.AddContour({{5.25f, 2}, {10.5f, 2}, {10.5f, 12}, {5.25f, 12}});
    p.FillPath(rect, WHITE);
    EXPECT_NEAR(ChannelA(img.At(5, 6)), 191, 2);
    EXPECT_EQ(ChannelA(img.At(7, 6)), 255u);
    EXPECT_NEAR(ChannelA(img.At(10, 6)), 128, 2);
    EXPECT_EQ(ChannelA(img.At(11, 6)), 0u);
    EXPECT_EQ(ChannelA(img.At(7, 12)), 0u);
}

TEST(PainterEdges, ClippedShapesKeepTheirVisiblePart) {
    struct Case {
        const char* name;
        float cx, cy;
        double fraction;
    };
    const Case cases[] = {
        {"centred on the top-left corner", 0, 0, 0.25},
        {"centred on the right edge", 100, 50, 0.5},
        {"centred below the bottom", 50, 100, 0.5},
        {"far outside", 5000, -3000, 0.0},
    };
    for (const Case& c : cases) {
        Image img(100, 100);
        Painter p(img);
        p.FillShape({ShapeKind::CIRCLE, 40, 40}, Affine::Translate(c.cx, c.cy), WHITE);
        EXPECT_NEAR(CoveredArea(img), PI * 400 * c.fraction, PI * 400 * 0.01 + 0.5) << c.name;
    }
    // A clip rectangle limits drawing the same way.
    Image img(100, 100);
    Painter p(img);
    p.SetClip({0, 0, 50, 100});
    p.FillShape({ShapeKind::CIRCLE, 40, 40}, Affine::Translate(50, 50), WHITE);
    EXPECT_NEAR(CoveredArea(img), PI * 200, PI * 200 * 0.01);
}

TEST(PainterEdges, NonFiniteGeometryDrawsNothing) {
    Image img(50, 50);
    Painter p(img);
    Path bad;
    bad.AddContour({{10, 10}, {NAN, 20}, {30, 30}});
    p.FillPath(bad, WHITE);
    p.FillShape({ShapeKind::CIRCLE, 10, 10}, Affine::Translate(INFINITY, 5), WHITE);
    p.FillShape({ShapeKind::CIRCLE, 0, 10}, Affine::Translate(25, 25), WHITE);
    EXPECT_EQ(CoveredArea(img), 0.0);
}

TEST(PainterBlend, PremultipliedSourceOver) {
    Image img(4, 4);
    Painter p(img);
    p.Clear({0, 0, 1, 1});
    p.FillRect({0, 0, 4, 4}, {1, 0, 0, 0.5f});
    uint32_t px = img.At(1, 1);
    EXPECT_NEAR(ChannelR(px), 128, 1);
    EXPECT_EQ(ChannelG(px), 0u);
    EXPECT_NEAR(ChannelB(px), 127, 1);
    EXPECT_EQ(ChannelA(px), 255u);
}

// An opaque picture scaled up stays opaque between its texels: filtering never lets a channel spill over.
TEST(PainterBlend, ScaledOpaqueImageHasNoHoles) {
    Image tex(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            tex.Set(x, y, (x + y) % 2 ? PackRgba(255, 255, 255, 255) : PackRgba(43, 34, 48, 255));
    // Scaled up, and moved by half a pixel, where every sample falls halfway between two texels.
    for (const Affine& place : {Affine::Scale(64.0f / 3.0f, 64.0f / 3.0f),
                                Affine::Scale(20.0f, 20.0f) * Affine::Translate(0.025f, 0.025f)}) {
        Image img(64, 64);
        Painter p(img);
        p.DrawImage(tex, place);
        for (int y = 2; y < 58; ++y)
            for (int x = 2; x < 58; ++x) ASSERT_EQ(ChannelA(img.At(x, y)), 255u) << x << "," << y;
    }
}

TEST(PainterLines, StrokedAreaFollowsWidthAndCaps) {
    struct Case {
        LineCap cap;
        double area;
    };
    const float w = 10, len = 60;
    const Case cases[] = {
        {LineCap::BUTT, w * len},
        {LineCap::SQUARE, w * (len + w)},
        {LineCap::ROUND, w * len + PI * (w / 2) * (w / 2)},
    };
    for (const Case& c : cases) {
        Image img(100, 100);
        Painter p(img);
        PointF pts[] = {{20, 50}, {50, 50}, {80, 50}};
        p.StrokePolyline(pts, w, false, c.cap, WHITE);
        EXPECT_NEAR(CoveredArea(img), c.area, c.area * 0.01) << static_cast<int>(c.cap);
    }
}

TEST(PainterLines, TranslucentJoinsAreNotDoubled) {
    Image img(100, 100);
    Painter p(img);
    PointF pts[] = {{10, 80}, {50, 20}, {90, 80}};
    p.StrokePolyline(pts, 12, false, LineCap::ROUND, {1, 1, 1, 0.5f});
    // At the sharp turn the segments, their join disc and each other overlap; one layer of alpha shows.
    EXPECT_NEAR(ChannelA(img.At(50, 22)), 128, 1);
    EXPECT_NEAR(ChannelA(img.At(30, 50)), 128, 1);
}

TEST(PainterLines, VaryingLineFadesAlongItsLength) {
    Image img(120, 40);
    Painter p(img);
    PointF pts[] = {{10, 20.25f}, {60, 20.25f}, {110, 20.25f}};
    float widths[] = {8, 8, 8};
    ColorF colors[] = {{1, 0, 0, 1}, {1, 0, 0, 0.5f}, {1, 0, 0, 0}};
    p.StrokeVarying(pts, widths, colors);
    EXPECT_NEAR(ChannelA(img.At(10, 20)), 255, 3);
    EXPECT_NEAR(ChannelA(img.At(60, 20)), 128, 3);
    EXPECT_LE(ChannelA(img.At(108, 20)), 12u);
    EXPECT_EQ(ChannelA(img.At(60, 27)), 0u) << "outside the width and its fringe";
    EXPECT_GT(ChannelA(img.At(60, 24)), 0u) << "soft edge";
    EXPECT_LT(ChannelA(img.At(60, 24)), 128u) << "soft edge";
}

TEST(PainterTriangles, VertexColoursInterpolateAndSharedEdgesHaveNoSeam) {
    Image img(64, 64);
    Painter p(img);
    ColorF half{0, 0, 1, 0.5f};
    Vertex quad[] = {{8, 8, 0, 0, half}, {56, 8, 1, 0, half}, {56, 56, 1, 1, half}, {8, 56, 0, 1, half}};
    int idx[] = {0, 1, 2, 0, 2, 3};
    p.DrawTriangles(quad, idx, {});
    for (int y = 8; y < 56; ++y)
        for (int x = 8; x < 56; ++x) ASSERT_NEAR(ChannelA(img.At(x, y)), 128, 1) << x << "," << y;
    EXPECT_EQ(img.At(7, 30), 0u);
    EXPECT_EQ(img.At(56, 30), 0u);

    Image grad(64, 64);
    Painter g(grad);
    Vertex tri[] = {{0, 0, 0, 0, {1, 0, 0, 1}}, {64, 0, 0, 0, {0, 1, 0, 1}}, {0, 64, 0, 0, {0, 0, 1, 1}}};
    int t[] = {0, 1, 2};
    g.DrawTriangles(tri, t, {});
    EXPECT_GT(ChannelR(grad.At(1, 1)), 240u);
    EXPECT_GT(ChannelG(grad.At(60, 1)), 225u);
    EXPECT_GT(ChannelB(grad.At(1, 60)), 225u);
    uint32_t mid = grad.At(21, 21);  // near the centroid: a third of each
    EXPECT_NEAR(ChannelR(mid), 85, 8);
    EXPECT_NEAR(ChannelG(mid), 85, 8);
    EXPECT_NEAR(ChannelB(mid), 85, 8);
    // Out-of-range indices are skipped, not read.
    int bad[] = {0, 1, 7};
    g.DrawTriangles(tri, bad, {});
}

Image Checker() {
    // 2 × 2: red, green / blue, half-transparent white.
    Image img(2, 2);
    img.Set(0, 0, Premultiply({1, 0, 0, 1}));
    img.Set(1, 0, Premultiply({0, 1, 0, 1}));
    img.Set(0, 1, Premultiply({0, 0, 1, 1}));
    img.Set(1, 1, Premultiply({1, 1, 1, 0.5f}));
    return img;
}

TEST(PainterImages, BlitsPlaceTexelsWhereTheTransformSays) {
    Image src = Checker();
    Image img(40, 40);
    Painter p(img);
    p.DrawImage(src, Affine::Translate(3, 4));
    EXPECT_EQ(img.At(3, 4), src.At(0, 0));
    EXPECT_EQ(img.At(4, 5), src.At(1, 1));
    EXPECT_EQ(img.At(2, 4), 0u);

    // Scaled ×10 and turned a quarter: image x runs down the target, image y runs left.
    Image big(40, 40);
    Painter q(big);
    Affine m = Affine::Translate(30, 5) * Affine::Rotate(PI / 2) * Affine::Scale(10, 10);
    q.DrawImage(src, m);
    EXPECT_EQ(big.StraightAt(27, 7), 0xFF0000FFu) << "red texel (0,0)";
    EXPECT_EQ(big.StraightAt(27, 22), 0xFF00FF00u) << "green texel (1,0)";
    EXPECT_EQ(big.StraightAt(12, 7), 0xFFFF0000u) << "blue texel (0,1)";
    EXPECT_EQ(big.At(35, 10), 0u);

    // A tint multiplies.
    Image tinted(4, 4);
    Painter t(tinted);
    t.DrawImage(src, Affine::Translate(0, 0), {0.5f, 1, 1, 1});
    EXPECT_NEAR(ChannelR(tinted.At(0, 0)), 128, 1);
    EXPECT_EQ(ChannelA(tinted.At(0, 0)), 255u);
}

TEST(PainterImages, DissolveRemovesTexelsBelowTheAmount) {
    // Noise: left half 0.25, right half 0.75.
    Image noise(2, 1);
    noise.Set(0, 0, PackRgba(64, 64, 64, 255));
    noise.Set(1, 0, PackRgba(191, 191, 191, 255));
    Image src(40, 10, 0xFFFFFFFFu);
    struct Case {
        float amount;
        bool leftVisible, rightVisible;
    };
    const Case cases[] = {
        {0.0f, true, true}, {0.5f, false, true}, {0.9f, false, false}, {1.0f, false, false}};
    for (const Case& c : cases) {
        Image img(40, 10);
        Painter p(img);
        Dissolve d;
        d.noise = &noise;
        d.amount = c.amount;
        p.DrawImage(src, Affine::Translate(0, 0), WHITE, &d);
        EXPECT_EQ(ChannelA(img.At(5, 5)) == 255, c.leftVisible) << c.amount;
        EXPECT_EQ(ChannelA(img.At(34, 5)) == 255, c.rightVisible) << c.amount;
        if (!c.leftVisible) {
            EXPECT_EQ(ChannelA(img.At(5, 5)), 0u) << c.amount;
        }
    }
    // The built-in noise dissolves about the asked share of a surface.
    for (float amount : {0.25f, 0.5f, 0.75f}) {
        Image img(128, 128);
        Image white(128, 128, 0xFFFFFFFFu);
        Painter p(img);
        Dissolve d;
        d.amount = amount;
        p.DrawImage(white, Affine::Scale(1.0001f, 1.0001f), WHITE, &d);
        double visible = CoveredArea(img) / (128.0 * 128.0);
        EXPECT_NEAR(visible, 1.0 - amount, 0.06) << amount;
    }
}

}  // namespace
}  // namespace Engine::Gfx

namespace Engine::Gfx {
namespace {

// Two squares of two triangles each, the whole 8 × 8 picture, at depth z.
void DepthSquare(Painter& p, float z0, float z1, ColorF color, DepthMode mode) {
    Vertex v[4] = {
        {0, 0, 0, 0, color, z0}, {8, 0, 0, 0, color, z1}, {8, 8, 0, 0, color, z1}, {0, 8, 0, 0, color, z0}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    TriangleStyle style;
    style.depth = mode;
    p.DrawTriangles(v, idx, style);
}

TEST(PainterDepth, NearerSolidsWinWhateverTheOrder) {
    const ColorF red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    Image img(8, 8);
    Painter p(img);
    p.EnableDepth(true);
    // A slanted red plane (depth 0 at the left, 8 at the right), then a flat blue one at depth 4 drawn
    // after it: blue shows only where it is nearer, on the right half.
    DepthSquare(p, 0, 8, red, DepthMode::TEST_WRITE);
    DepthSquare(p, 4, 4, blue, DepthMode::TEST_WRITE);
    EXPECT_EQ(ChannelR(img.At(1, 4)), 255u);
    EXPECT_EQ(ChannelB(img.At(6, 4)), 255u);
    EXPECT_NEAR(p.DepthAt(1, 4), 1.5f, 1e-3f);
    EXPECT_FLOAT_EQ(p.DepthAt(6, 4), 4.0f);
    // Shaded (not flat) triangles take the same test: a square blending blue to white at depth 4 still
    // loses on the left half.
    {
        Vertex v[4] = {{0, 0, 0, 0, blue, 4},
                       {8, 0, 0, 0, {1, 1, 1, 1}, 4},
                       {8, 8, 0, 0, {1, 1, 1, 1}, 4},
                       {0, 8, 0, 0, blue, 4}};
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        TriangleStyle style;
        style.depth = DepthMode::TEST_WRITE;
        p.DrawTriangles(v, idx, style);
        EXPECT_EQ(ChannelR(img.At(1, 4)), 255u);
        EXPECT_EQ(ChannelG(img.At(1, 4)), 0u);
        EXPECT_GT(ChannelG(img.At(6, 4)), 100u);
    }
    // A test-only triangle draws where it is nearer but leaves the buffer as it was.
    DepthSquare(p, 3, 3, {0, 1, 0, 1}, DepthMode::TEST);
    EXPECT_EQ(ChannelG(img.At(6, 4)), 255u);
    EXPECT_EQ(ChannelR(img.At(1, 4)), 255u);
    EXPECT_FLOAT_EQ(p.DepthAt(6, 4), 4.0f);
}

TEST(PainterDepth, FlatDrawingsHideBehindNearerSolids) {
    Image img(8, 8);
    Painter p(img);
    p.EnableDepth(true);
    DepthSquare(p, 0, 8, {1, 0, 0, 1}, DepthMode::TEST_WRITE);
    // A shape and an image standing at depth 4: visible only where the solid is farther.
    p.SetDepthTest(4);
    Path square;
    square.AddContour({{0, 0}, {8, 0}, {8, 4}, {0, 4}});
    p.FillPath(square, {0, 1, 0, 1});
    Image dot(8, 8);
    dot.Fill(PackRgba(0, 0, 255, 255));
    p.DrawImage(dot, Affine::Translate(0, 4));
    EXPECT_EQ(ChannelR(img.At(1, 2)), 255u);  // behind the near left of the solid
    EXPECT_EQ(ChannelG(img.At(6, 2)), 255u);
    EXPECT_EQ(ChannelR(img.At(1, 6)), 255u);
    EXPECT_EQ(ChannelB(img.At(6, 6)), 255u);
    // Without a test value, and with depth off, everything draws as before.
    p.ClearDepthTest();
    p.FillPath(square, {1, 1, 1, 1});
    EXPECT_EQ(img.At(1, 2), PackRgba(255, 255, 255, 255));
    p.EnableDepth(false);
    p.SetDepthTest(-1);
    DepthSquare(p, 9, 9, {0, 0, 0, 1}, DepthMode::TEST_WRITE);
    EXPECT_EQ(img.At(1, 6), PackRgba(0, 0, 0, 255));
}

}  // namespace
}  // namespace Engine::Gfx
