/*
 * Checks where rectangles end up, given anchors, pivot, position and size. The first test is pure
 * arithmetic on a static function and needs no engine; the others build a canvas on the engine
 * fixture, set the screen size and read the rectangles back. Screen size is shared state that
 * decides the canvas scale, so the tests set it before measuring and the fixture restores it
 * afterwards. The scroll test moves its content by normalised position and then by velocity, and
 * reads both effects from the content's anchored position.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine_fixture.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"

using namespace Engine;

TEST(RectLayout, AnchorArithmetic) {
    const Rect parent{-540, -960, 1080, 1920};  // a parent centred on its pivot
    struct Case {
        const char* what;
        // Anchors are fractions of the parent, and size is added to the span between them: anchors
        // 0 to 1 with a size of -100 give 1080 - 100 = 980. With equal anchors the span is zero
        // and size is the plain width or height.
        Vec2 amin, amax, pivot, pos, size;
        Rect expected;  // in the parent's units
    };
    // In the corner row the anchor is at (540, 960) and the position moves the pivot to (520,
    // 930). With the pivot at (1, 1) the box extends left and down from there, so it starts at
    // (320, 830).
    const Case cases[] = {
        {"fixed size at the centre",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         {-100, -50, 200, 100}},
        {"top-right corner, pivot in the corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-20, -30},
         {200, 100},
         {540 - 20 - 200, 960 - 30 - 100, 200, 100}},
        {"stretched with a margin",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-100, -200},
         {-490, -860, 980, 1720}},
        {"bottom strip, stretched across",
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {0, 40},
         {0, 150},
         {-540, -920, 1080, 150}},
        {"pivot at the left edge moves the box right",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0.5f},
         {10, 0},
         {300, 60},
         {10, -30, 300, 60}},
        {"anchors spanning the left half",
         {0, 0},
         {0.5f, 1},
         {0, 1},
         {0, 0},
         {0, 0},
         {-540, -960, 540, 1920}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto pl = RectTransform::Place(parent, c.amin, c.amax, c.pivot, c.pos, c.size);
        // localRect is measured from the pivot, so the pivot's position is added to compare in the
        // parent's units.
        Rect r{pl.pivotPosition.x + pl.localRect.x, pl.pivotPosition.y + pl.localRect.y, pl.localRect.width,
               pl.localRect.height};
        EXPECT_NEAR(r.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(r.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(r.width, c.expected.width, 1e-3f);
        EXPECT_NEAR(r.height, c.expected.height, 1e-3f);
    }
}

class CanvasLayoutTest : public EngineTest {
protected:
    // The size would otherwise leak into whichever test runs next in the same process.
    void TearDown() override {
        Screen::SetSize(Screen::DEFAULT_WIDTH, Screen::DEFAULT_HEIGHT);
        EngineTest::TearDown();
    }
};

TEST_F(CanvasLayoutTest, CanvasScalesFromTheReferenceAndNestsRects) {
    // A full stretch with a sizeDelta of -80 and a centred pivot leaves the panel 40 units in from
    // the canvas on each side.
    Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Engine.UI.Canvas"}], "children": [
        {"name": "Panel", "components": [{"type": "Engine.RectTransform", "fields": {
            "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-80, -80]}}],
         "children": [{"name": "Badge", "components": [{"type": "Engine.RectTransform", "fields": {
            "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "anchoredPosition": [-10, -10],
            "sizeDelta": [100, 50]}}]}]}]}]})");
    auto* canvas = FindObjectOfType<Canvas>();
    ASSERT_NE(canvas, nullptr);
    struct Case {
        int w, h;
        float scale;
        Vec2 rootSize;
    };
    // Portrait pictures of the reference shape scale evenly; a landscape window blends width and height.
    const Case cases[] = {{1080, 1920, 1, {1080, 1920}},
                          {540, 960, 0.5f, {1080, 1920}},
                          {1920, 1080, std::sqrt((1920.0f / 1080) * (1080.0f / 1920)), {1920, 1080}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        Screen::SetSize(c.w, c.h);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
        Rect root = canvas->rootRect();
        EXPECT_NEAR(root.width, c.rootSize.x, 0.5f);
        EXPECT_NEAR(root.height, c.rootSize.y, 0.5f);
        auto* badge = canvas->transform().Find("Panel/Badge")->gameObject().GetComponent<RectTransform>();
        Rect b = badge->canvasRect();
        // The badge hangs 10 units inside the panel's top-right corner, which is 40 units inside the canvas.
        EXPECT_NEAR(b.xMax(), root.width - 40 - 10, 1e-2f);
        EXPECT_NEAR(b.yMax(), root.height - 40 - 10, 1e-2f);
        EXPECT_NEAR(b.width, 100, 1e-3f);
        Vec2 centre;
        ASSERT_TRUE(canvas->ScreenCenterOf(badge->gameObject(), centre));
        // Canvas units times the scale give pixels. At 540 x 960 the badge starts at 1080 - 50 -
        // 100 = 930, so its centre is 980 units or 490 pixels.
        EXPECT_NEAR(centre.x, (b.x + 50) * canvas->scaleFactor(), 0.01f);
    }
}

TEST_F(CanvasLayoutTest, SizeAndOffsetsKeepTheAnchors) {
    Screen::SetSize(1080, 1920);
    auto* c = GameObject::Create("Canvas");
    c->AddComponent<Canvas>();
    auto* go = GameObject::Create("Bar", &c->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 0};
    rt->pivot = {0.5f, 0};
    // Axis 0 is horizontal and 1 vertical. The anchors span the 1080 units of the canvas, so a
    // width of 500 is stored as a sizeDelta of 500 - 1080 = -580.
    rt->SetSizeWithCurrentAnchors(0, 500);
    rt->SetSizeWithCurrentAnchors(1, 80);
    EXPECT_NEAR(rt->rect().width, 500, 1e-3f);
    EXPECT_NEAR(rt->sizeDelta.x, 500 - 1080, 1e-3f);
    rt->Stretch();
    // Offsets run from the anchored corners, bottom-left for min and top-right for max, so a
    // negative max moves inward: 1080 - 20 - 20 = 1040 wide.
    rt->SetOffsetMin({20, 30});
    rt->SetOffsetMax({-20, -30});
    Rect r = rt->canvasRect();
    EXPECT_NEAR(r.x, 20, 1e-3f);
    EXPECT_NEAR(r.y, 30, 1e-3f);
    EXPECT_NEAR(r.width, 1040, 1e-3f);
    EXPECT_NEAR(r.height, 1860, 1e-3f);
}

TEST_F(CanvasLayoutTest, ScrollViewNormalisedPosition) {
    Screen::SetSize(1080, 1920);
    auto* c = GameObject::Create("Canvas");
    c->AddComponent<Canvas>();
    auto* view = GameObject::Create("View", &c->transform());
    auto* vrt = view->AddComponent<RectTransform>();
    vrt->sizeDelta = {400, 400};
    auto* content = GameObject::Create("Content", &view->transform());
    auto* crt = content->AddComponent<RectTransform>();
    // Anchor and pivot both sit on the top edge, so a y of 0 shows the top and scrolling down
    // raises y. Position n puts y at (1 - n) * 1000, hence 750 for 0.25.
    crt->anchorMin = crt->anchorMax = {0.5f, 1};
    crt->pivot = {0.5f, 1};
    crt->sizeDelta = {400, 1400};  // 1000 units more than the view shows
    auto* sr = view->AddComponent<ScrollRect>();
    sr->content = Ref<RectTransform>(crt);
    sr->horizontal = false;
    sr->movementType = ScrollRect::MovementType::CLAMPED;
    EXPECT_NEAR(sr->verticalNormalizedPosition(), 1.0f, 1e-4f);  // top-aligned: showing the top
    sr->SetVerticalNormalizedPosition(0);                        // to the bottom
    EXPECT_NEAR(crt->anchoredPosition.y, 1000, 1e-3f);
    sr->SetVerticalNormalizedPosition(0.25f);
    EXPECT_NEAR(crt->anchoredPosition.y, 750, 1e-3f);
    EXPECT_NEAR(sr->verticalNormalizedPosition(), 0.25f, 1e-4f);
    // Velocity carries it on, decelerating, and the clamp stops it at the end.
    sr->velocity = {0, 1000};
    // Two seconds of frames leave ample time for the remaining 250 units. The clamp must also zero
    // the velocity exactly, not just hold the position.
    for (int i = 0; i < 120; ++i) sr->Step(1.0f / 60);
    EXPECT_NEAR(crt->anchoredPosition.y, 1000, 1e-3f);
    EXPECT_EQ(sr->velocity.y, 0.0f);
    sr->velocity = {0, -500};
    // At 500 units a second, 0.1 s moves the content back by at most about 50, so it stays above
    // 940 with or without deceleration.
    sr->Step(0.1f);
    EXPECT_LT(crt->anchoredPosition.y, 1000);
    EXPECT_GT(crt->anchoredPosition.y, 940);
}
