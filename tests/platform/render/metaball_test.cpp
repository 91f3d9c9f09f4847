// The liquid pass: lone drops are discs of their radius, near drops merge, layers do not leak.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/render/metaball.h"

namespace Engine::Gfx {
namespace {

// Each test draws drops through MetaballPass::Draw into an image of its own, then reads back
// single pixels, the covered area or the field the pass keeps. The area is the sum of alpha over
// 255, so an edge pixel at half alpha counts as half a pixel. That sum measures shape only while
// the image starts out transparent and the liquid is opaque.
double CoveredArea(const Image& img) {
    double sum = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) sum += ChannelA(img.At(x, y));
    return sum / 255.0;
}

const MetaballStyle RED{{1, 0, 0, 1}};

TEST(Metaballs, LoneDropIsADiscOfItsRadius) {
    for (float r : {4.0f, 10.0f, 25.0f}) {
        Image img(200, 200);
        MetaballPass pass;
        MetaballDrop drop{100.3f, 99.6f, r};
        pass.Draw(img, {&drop, 1}, RED);
        double expected = std::numbers::pi * r * r;
        EXPECT_NEAR(CoveredArea(img), expected, expected * 0.08 + 4) << r;
        EXPECT_EQ(img.StraightAt(100, 99), 0xFF0000FFu) << r;
        // For r = 4 this is row 106, whose centre lies 6.9 below the drop's, so 2.9 pixels outside
        // the disc.
        EXPECT_EQ(img.At(100, static_cast<int>(99.6f + r + 3)), 0u) << r;
    }
}

TEST(Metaballs, NearDropsMergeAndFarDropsStayApart) {
    struct Case {
        float gap;  // centre distance in radii
        bool bridged;
    };
    // With r = 10, a gap of 2.4 leaves 4 bare pixels between the discs, which only a merged field
    // can fill; 4.5 leaves 25.
    const Case cases[] = {{1.5f, true}, {2.4f, true}, {4.5f, false}};
    const float r = 10;
    for (const Case& c : cases) {
        Image img(200, 100);
        MetaballPass pass;
        MetaballDrop drops[] = {{100 - c.gap * r / 2, 50, r}, {100 + c.gap * r / 2, 50, r}};
        pass.Draw(img, drops, RED);
        // Two separate discs leave the midpoint bare once their gap exceeds two radii.
        EXPECT_EQ(ChannelA(img.At(100, 50)) > 128, c.bridged) << c.gap;
    }
}

TEST(Metaballs, EachLayerStartsFromAnEmptyField) {
    Image img(100, 100);
    // One pass serves both draws, since a field left over from the first could only show in the
    // second.
    MetaballPass pass;
    MetaballDrop water{25, 50, 8}, lava{75, 50, 8};
    pass.Draw(img, {&water, 1}, {{0, 0, 1, 1}});
    pass.Draw(img, {&lava, 1}, {{1, 0.4f, 0, 1}});
    EXPECT_EQ(img.StraightAt(25, 50), 0xFFFF0000u) << "water stays blue";
    EXPECT_EQ(ChannelR(img.At(75, 50)), 255u);
    EXPECT_EQ(pass.FieldAt(25, 50), 0.0f) << "the second splat cleared the first";
    EXPECT_GT(pass.FieldAt(75, 50), MetaballPass::THRESHOLD);
}

TEST(Metaballs, DropsAtAndBeyondTheBorderAndBadDrops) {
    Image img(64, 64);
    MetaballPass pass;
    // Only the first two drops may leave paint, about a quarter disc each; the others lie far
    // outside or have a NaN centre or a radius of zero or less.
    std::vector<MetaballDrop> drops = {
        {0, 0, 10},  {63.9f, 63.9f, 10}, {-500, 30, 10}, {30, 1e9f, 10},
        {NAN, 3, 5}, {20, 20, 0},        {20, 20, -3},
    };
    pass.Draw(img, drops, RED);
    double quarter = std::numbers::pi * 100 / 4;
    EXPECT_NEAR(CoveredArea(img), 2 * quarter, 2 * quarter * 0.15);
    EXPECT_EQ(img.At(32, 32), 0u);
}

TEST(Metaballs, TranslucentLiquidBlendsAndRimLightens) {
    // Over opaque black, half-transparent blue gives about 128 in blue while alpha stays 255.
    Image img(100, 100, Premultiply({0, 0, 0, 1}));
    MetaballPass pass;
    MetaballDrop drop{50, 50, 20};
    MetaballStyle style{{0, 0, 1, 0.5f}};
    pass.Draw(img, {&drop, 1}, style);
    EXPECT_NEAR(ChannelB(img.At(50, 50)), 128, 1);
    EXPECT_EQ(ChannelA(img.At(50, 50)), 255u);

    Image rimmed(100, 100, Premultiply({0, 0, 0, 1}));
    MetaballStyle rim{{0, 0, 1, 1}, 4, {1, 1, 1, 1}};
    pass.Draw(rimmed, {&drop, 1}, rim);
    EXPECT_EQ(rimmed.StraightAt(50, 50), 0xFFFF0000u) << "the middle is the body colour";
    // Row 31 is 1.5 pixels inside the edge; body and background have no red, so any red here comes
    // from the rim.
    EXPECT_GT(ChannelR(rimmed.At(50, 31)), 60u) << "just inside the edge is lighter";
}

}  // namespace
}  // namespace Engine::Gfx
