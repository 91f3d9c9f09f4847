// Every handle of every pin level can be reached: drawn in the game view at three picture shapes (a 9 : 16
// phone, a tall 9 : 19.5 phone and a 3 : 4 tablet), no pin's handle, slider knob (at either end of its
// track) or rope's cut point lies outside the picture or under the HUD's bands.
#include <algorithm>

#include "e2e/game_fixture.h"
#include "flow/game_application.h"
#include "flow/level_framing.h"
#include "games/pullthepin/game.h"
#include "games/pullthepin/mirror_pin.h"
#include "games/pullthepin/pin.h"
#include "games/pullthepin/rope_item.h"
#include "games/shipped_levels.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

using namespace Engine;
using Kind = GameView::LevelNotice::Kind;

namespace {

// How far a finger needs around a handle's centre, in world units (a pin's ring, a slider's knob).
constexpr float REACH = 0.3f;

// One point to check: `what` names it in failure messages and `at` is its centre in world space,
// without the REACH margin, which the test adds itself.
struct Handle {
    std::string what;
    Vec3 at;
};

// Pins and ropes come from the game's own lists, sliders from a search of the whole scene, so the
// result fits only the level loaded at the time of the call. Null pins, ropes lacking a holder or
// an item and sliders without a display are left out silently.
std::vector<Handle> Handles(const PullThePinGame::Game& game) {
    std::vector<Handle> out;
    for (const auto& p : game.Pins())
        if (p)
            out.push_back(
                {"pin " + p->gameObject().name(), (p->knot ? *p->knot : p->transform()).position()});
    // A rope is cut halfway between its two ends: with the holder at y = 4 and the item at y = 2,
    // the point is y = 3.
    for (const auto& r : game.Ropes())
        if (r && r->holder && r->item)
            out.push_back(
                {"rope " + r->gameObject().name(), (r->holder->position() + r->item->position()) * 0.5f});
    for (PullThePinGame::MirrorPin* m : FindObjectsOfType<PullThePinGame::MirrorPin>()) {
        if (!m->display) continue;
        const Transform* knob = m->display->Find("Knob");
        const Vec3 off = knob ? knob->localPosition() : Vec3{};
        const Vec3 rest = m->display->localPosition();
        // The length counts to each side of the slider's origin. With length 2 and a knob offset
        // of 0.5, the local heights are -1.5 and 2.5; without a knob they are -2 and 2.
        for (float y : {-m->length, m->length})
            out.push_back({"slider " + m->gameObject().name() + (y < 0 ? " low end" : " high end"),
                           m->transform().TransformPoint({rest.x + off.x, y + off.y, 0})});
    }
    return out;
}

class PinHandlesTest : public GameTest {};

TEST_F(PinHandlesTest, EveryHandleIsInThePictureAndClearOfTheHud) {
    const auto levels = ShippedLevelsOfKind("PullThePin_");
    // A short or empty list would let the loops below pass with little or nothing checked.
    ASSERT_GE(levels.size(), 12u);
    struct Size {
        int width, height;
    };
    for (Size s : {Size{540, 960}, Size{1080, 2340}, Size{768, 1024}}) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        Relaunch();
        BootGame();
        // Set after the boot but before any LoadLevel below, so each level under test is loaded at
        // this picture shape.
        Screen::SetSize(s.width, s.height);
        ASSERT_TRUE(WaitFor(Kind::BEGIN));
        for (const std::string& name : levels) {
            SCOPED_TRACE(name);
            View()->LoadLevel(name);
            ASSERT_TRUE(WaitFor(Kind::BEGIN, 10));
            Step(2);
            const auto* game =
                dynamic_cast<PullThePinGame::Game*>(GameApplication::Instance()->GetCurrentGame());
            // The cast gives null for another kind of game, and Handles needs a real one.
            ASSERT_NE(game, nullptr);
            const PlayBand band =
                FreeBandOf(*View()->hudGroup->gameObject().GetComponent<RectTransform>(), 0);
            const Camera& cam = *Camera::main();
            const std::vector<Handle> handles = Handles(*game);
            EXPECT_FALSE(handles.empty());
            for (const Handle& h : handles) {
                // The bounds start inside out so that the first point replaces them. A handle
                // wholly beyond the right edge, at 1.1 to 1.2, leaves left at 1 but sets right to
                // 1.2, which fails.
                float left = 1, right = 0, bottom = 1, top = 0;
                for (Vec3 d :
                     {Vec3{-REACH, 0, 0}, Vec3{REACH, 0, 0}, Vec3{0, -REACH, 0}, Vec3{0, REACH, 0}}) {
                    const Vec3 v = cam.WorldToViewportPoint(h.at + d);
                    left = std::min(left, v.x);
                    right = std::max(right, v.x);
                    bottom = std::min(bottom, v.y);
                    top = std::max(top, v.y);
                }
                EXPECT_GE(left, 0.0f) << h.what << " is cut by the left edge";
                EXPECT_LE(right, 1.0f) << h.what << " is cut by the right edge";
                EXPECT_GE(bottom, band.bottom) << h.what << " is under the bottom band";
                EXPECT_LE(top, band.top) << h.what << " is under the top band";
            }
        }
    }
}

}  // namespace
