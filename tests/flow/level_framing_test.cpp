// Fitting a board below the HUD's top band: left alone inside the band, slid down while there is room above
// the bottom band, zoomed about the band's bottom line when there is none, for flat and tilted cameras.
#include <gtest/gtest.h>

#include <algorithm>

#include "flow/level_framing.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_fixture.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

using namespace Engine;

namespace {

class FramingTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(540, 960);
        cam = GameObject::Create("Camera")->AddComponent<Camera>();
        cam->orthographicSize = 8;
    }
    float ViewportY(const Vec3& p) const { return cam->WorldToViewportPoint(p).y; }
    float Top(const std::vector<Vec3>& pts) const {
        float t = -1e9f;
        for (const Vec3& p : pts) t = std::max(t, ViewportY(p));
        return t;
    }
    Camera* cam = nullptr;
};

TEST_F(FramingTest, ABoardIsSlidOrZoomedJustBelowTheBandTopAndLeftAloneInsideIt) {
    const PlayBand band{0.15f, 0.8f};
    struct Case {
        const char* what;
        float boardBottom, boardTop;  // world y of a 4-unit-wide board, camera at 0 with size 8
        bool moves, zooms;
    };
    const Case cases[] = {
        {"inside the band", -4, 4, false, false},
        {"too high with room below: slides", -2, 6, true, false},
        {"too high, no room below: zooms", -6.5f, 7, true, true},
        {"too high, some room below: slides then zooms", -5, 7.5f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cam->transform().SetPosition({0, 0, -10});
        cam->transform().SetRotation(Quat::Identity());
        cam->orthographicSize = 8;
        const std::vector<Vec3> board = {{-2, c.boardBottom, 0}, {2, c.boardTop, 0}};
        const float bottomBefore = ViewportY(board[0]);
        const bool changed = FitTopInBand(*cam, board, band);
        EXPECT_EQ(changed, c.moves);
        EXPECT_EQ(cam->orthographicSize > 8.0001f, c.zooms);
        if (!c.moves) continue;
        EXPECT_NEAR(Top(board), band.top, 1e-4f) << "the board's top lands on the band's top";
        EXPECT_GE(ViewportY(board[0]), std::min(bottomBefore, band.bottom) - 1e-4f)
            << "nothing above the bottom band is pushed into it";
    }
}

TEST_F(FramingTest, ATiltedBoardCameraIsFittedAlongItsOwnUpAndAPerspectiveOneIsLeftAlone) {
    cam->transform().SetPosition({0, 23.6f, -18.4f});
    cam->transform().SetEulerAngles({52, 0, 0});
    cam->orthographicSize = 4;
    // A board lying in the x–z plane whose far edge reaches the top of the picture.
    std::vector<Vec3> board;
    for (float x : {-2.0f, 2.0f})
        for (float z : {-3.0f, 5.5f}) board.push_back({x, 0, z});
    const PlayBand band{0.14f, 0.82f};
    ASSERT_GT(Top(board), band.top);
    ASSERT_TRUE(FitTopInBand(*cam, board, band));
    EXPECT_NEAR(Top(board), band.top, 1e-4f);

    // Lowered so the board pokes out again: a perspective view is not the fit's to change.
    cam->transform().SetPosition(cam->transform().position() + Vec3{0, -3, 0});
    cam->orthographic = false;
    const Vec3 before = cam->transform().position();
    EXPECT_FALSE(FitTopInBand(*cam, board, band));
    EXPECT_EQ(cam->transform().position().y, before.y);
}

TEST_F(FramingTest, TheFreeBandLiesBetweenWhatTheHudPinsToItsTopAndBottomEdges) {
    Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Engine.UI.Canvas"}], "children": [
        {"name": "HUD", "id": "hud", "components": [{"type": "Engine.RectTransform", "fields": {
            "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}], "children": [
          {"name": "Title", "components": [{"type": "Engine.RectTransform", "fields": {
              "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "anchoredPosition": [0, -90], "sizeDelta": [400, 120]}}]},
          {"name": "Dialog", "active": false, "components": [{"type": "Engine.RectTransform", "fields": {
              "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "anchoredPosition": [0, -250], "sizeDelta": [900, 150]}}]},
          {"name": "Middle", "components": [{"type": "Engine.RectTransform", "fields": {
              "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [900, 1500]}}]},
          {"name": "Button", "components": [{"type": "Engine.RectTransform", "fields": {
              "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [130, 150], "sizeDelta": [180, 180]}}]}]}]}]})");
    Step(1);
    auto* hud = FindObjectOfType<Canvas>()->transform().Find("HUD")->GetComponent<RectTransform>();
    ASSERT_NE(hud, nullptr);
    const float h = hud->canvasRect().height;
    const PlayBand band = FreeBandOf(*hud, 10);
    // The hidden dialog still reserves its box; a centred element reserves nothing.
    EXPECT_NEAR(band.top, (h - 325 - 10) / h, 1e-4f);
    EXPECT_NEAR(band.bottom, (240 + 10) / h, 1e-4f);
}

}  // namespace
