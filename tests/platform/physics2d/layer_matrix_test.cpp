/*
 * Checks two independent helpers of the 2D physics: the layer table, and the splitting of outlines
 * into polygons Box2D accepts. A layer table is loaded from JSON, turns names into numbers and
 * back, and says which pairs of layers collide; a load that fails must leave the earlier table in
 * force. The splitter is judged by its pieces alone: each must be small enough and
 * counter-clockwise, and together they must cover the area of the outline.
 */
#include "platform/physics2d/layer_matrix.h"

#include <gtest/gtest.h>

#include "platform/physics2d/polygon_split.h"

using namespace Engine;

TEST(LayerMatrix, ShippedTableNamesEveryLayerAndKeepsGhostsApart) {
    LayerMatrix m;
    std::string error;
    ASSERT_TRUE(m.LoadFile(std::string(QUARTET_SOURCE_DIR) + "/assets/Data/Layers.json", &error)) << error;
    const char* names[] = {"Default", "Ground", "Character", "PinBody", "DeadZone", "Item",       "EndPoint",
                           "Water",   "Gas",    "Obstacle",  "Ghost",   "Collider", "InputPoint", "UI"};
    for (const char* n : names) {
        int l = m.NameToLayer(n);
        // Fatal, because -1 stands for an unknown name and is no layer to look up.
        ASSERT_GE(l, 0) << n;
        EXPECT_EQ(m.LayerToName(l), n);
    }
    auto collides = [&](const char* a, const char* b) {
        return m.Collides(m.NameToLayer(a), m.NameToLayer(b));
    };
    EXPECT_TRUE(collides("Character", "Ground"));
    EXPECT_TRUE(collides("Water", "PinBody"));
    EXPECT_TRUE(collides("Ghost", "Ground"));
    // Asked in both orders, since an ignored pair must hold whichever layer comes first.
    EXPECT_FALSE(collides("Ghost", "Character"));
    EXPECT_FALSE(collides("Character", "Ghost"));
    EXPECT_FALSE(collides("UI", "Default"));
    // An unknown name adds no bit to the mask and does not spoil the others.
    EXPECT_EQ(m.GetMask({"Ground", "Character", "Nope"}),
              (1u << m.NameToLayer("Ground")) | (1u << m.NameToLayer("Character")));
    EXPECT_EQ(m.NameToLayer("Nope"), -1);
    EXPECT_EQ(m.LayerToName(40), "");
}

TEST(LayerMatrix, BadTablesAreRefusedAndTheOldOneKept) {
    // The last table has 33 names, three tens and three more, one too many for a 32-bit mask.
    const std::pair<const char*, const char*> bad[] = {
        {"not json", "{"},
        {"no list", R"({"ignore": []})"},
        {"duplicate", R"({"layers": ["A", "A"]})"},
        {"unknown in ignore", R"({"layers": ["A"], "ignore": [["A", "B"]]})"},
        {"not a pair", R"({"layers": ["A"], "ignore": [["A"]]})"},
        {"too many",
         R"({"layers": ["a0","a1","a2","a3","a4","a5","a6","a7","a8","a9","b0","b1","b2","b3","b4","b5",
          "b6","b7","b8","b9","c0","c1","c2","c3","c4","c5","c6","c7","c8","c9","d0","d1","d2"]})"},
    };
    for (auto [name, text] : bad) {
        SCOPED_TRACE(name);
        LayerMatrix m;
        // A good table goes in first. After the refused load, "Keep" must still be layer 0 and the
        // pair 0 and 1 still ignored, which an emptied or half-replaced table would not give.
        ASSERT_TRUE(m.LoadJson(R"({"layers": ["Keep", "Other"], "ignore": [["Keep", "Other"]]})"));
        std::string error;
        EXPECT_FALSE(m.LoadJson(text, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(m.NameToLayer("Keep"), 0);
        EXPECT_FALSE(m.Collides(0, 1));
    }
}

TEST(PolygonSplit, ConcaveOutlinesKeepTheirArea) {
    using Engine::Phys2D::SignedArea2;
    using Engine::Phys2D::SplitPolygon;
    struct Case {
        const char* name;
        std::vector<b2Vec2> outline;
        float area;
    };
    const std::vector<Case> cases = {
        {"square clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1.0f},
        {"L shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 3.0f},
        {"ten-sided convex", {}, 0.0f},
        {"collinear points only", {{0, 0}, {1, 0}, {2, 0}}, 0.0f},
        {"repeated point", {{0, 0}, {1, 0}, {1, 0}, {1, 1}}, 0.5f},
    };
    // Taken by value because the ten-sided case fills in its outline and area here.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        if (c.outline.empty() && std::string(c.name) == "ten-sided convex") {
            // Ten points on the unit circle, 36 degrees apart. The shape is convex but has more
            // corners than Box2D's usual limit of eight, so it must be split all the same.
            for (int i = 0; i < 10; ++i)
                c.outline.push_back({std::cos(i * 0.6283185f), std::sin(i * 0.6283185f)});
            c.area = SignedArea2(c.outline) * 0.5f;
        }
        // SignedArea2 gives twice the area, hence the halving. The L shape must add up to 2 * 1 +
        // 1 * 1 = 3, and points on one line to 0.
        float total = 0;
        for (auto& piece : SplitPolygon(c.outline)) {
            EXPECT_LE(piece.size(), static_cast<size_t>(b2_maxPolygonVertices));
            EXPECT_GT(SignedArea2(piece), 0.0f);  // counter-clockwise, as Box2D wants
            total += SignedArea2(piece) * 0.5f;
        }
        EXPECT_NEAR(total, c.area, 1e-4f);
    }
}
