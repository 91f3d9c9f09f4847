// Every shipped grid board stays clear of the HUD's top band (title, coins and the level's dialog box) at
// several picture shapes and moments while its dialog line shows, its backdrop still fills the picture, and a
// level's view never depends on the level played before it.
#include <algorithm>

#include "e2e/game_fixture.h"
#include "flow/game_application.h"
#include "flow/level_framing.h"
#include "game/base_game.h"
#include "games/shipped_levels.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"

using namespace Engine;
using Kind = GameView::LevelNotice::Kind;

namespace {
std::vector<std::string> GridLevels() {
    std::vector<std::string> all;
    for (const char* kind : {"TileMove_", "WaterPipe_", "PipeTurn_"}) {
        auto some = ShippedLevelsOfKind(kind);
        all.insert(all.end(), some.begin(), some.end());
    }
    return all;
}
}  // namespace

class BoardFramingTest : public GameTest {
protected:
    void Boot(int width, int height) {
        BootGame();
        Screen::SetSize(width, height);
        ASSERT_TRUE(WaitFor(Kind::BEGIN));
    }
    // Swaps in a level through the game view, as a replay or a skip does, and waits for its begin.
    void Play(const std::string& name) {
        View()->LoadLevel(name);
        ASSERT_TRUE(WaitFor(Kind::BEGIN, 10)) << name;
        ASSERT_EQ(View()->LevelName(), name);
    }
    // Highest point of the board over the bottom edge of the dialog's box, in viewport fractions (positive:
    // the dialog covers part of the board).
    float Overlap() const {
        const auto* game = GameApplication::Instance()->GetCurrentGame();
        const auto* box = View()->dialogContent->transform().parent()->GetComponent<RectTransform>();
        const auto* hud = View()->hudGroup->GetComponent<RectTransform>();
        // As a fraction of the picture, whose top the HUD shares (its bottom may end above a banner).
        const float dialogBottom = box->canvasRect().y / hud->canvasRect().yMax();
        float top = -1;
        for (const Vec3& p : LevelBoardCorners(*game))
            top = std::max(top, Camera::main()->WorldToViewportPoint(p).y);
        return top - dialogBottom;
    }
    struct Pose {
        Vec3 position;
        float size;
    };
    static Pose CameraPose() {
        return {Camera::main()->transform().position(), Camera::main()->orthographicSize};
    }
};

TEST_F(BoardFramingTest, NoGridBoardIsCoveredByTheDialogAtAnyPictureShape) {
    const auto levels = GridLevels();
    ASSERT_GE(levels.size(), 30u);
    struct Size {
        int width, height;
        bool backdropFills;  // the pipe levels' walls are drawn for portrait phones, not for wider shapes
    };
    for (Size s : {Size{540, 960, true}, Size{1080, 2340, true}, Size{768, 1024, false}}) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        Relaunch();
        Boot(s.width, s.height);
        for (const std::string& name : levels) {
            SCOPED_TRACE(name);
            Play(name);
            ASSERT_TRUE(View()->IsDialogShown());
            EXPECT_LE(Overlap(), 0.0f) << "as the level begins";
            // The wall behind the pipes still fills the whole picture (the tile board stands in open sky).
            if (s.backdropFills && name.rfind("TileMove_", 0) != 0) {
                EXPECT_FALSE(
                    LevelBackdrops(*GameApplication::Instance()->GetCurrentGame(), *Camera::main()).empty());
            }
            Step(90);
            EXPECT_LE(Overlap(), 0.0f) << "1.5 s in";
            Step(150);
            EXPECT_TRUE(View()->IsDialogShown());
            EXPECT_LE(Overlap(), 0.0f) << "4 s in, the dialog still up";
        }
    }
}

TEST_F(BoardFramingTest, ALevelLooksTheSameWhateverWasPlayedBeforeIt) {
    Boot(540, 960);
    // Pin levels frame the shared start-up camera their own way; the grid level after each starts afresh.
    // The water-pipe level picks its end scene at random, and the scenes differ in size: the same pick both
    // times, so that only what was played before differs.
    Play("PullThePin_1");
    Engine::Random::InitState(7);
    Play("WaterPipe_1");
    const Pose first = CameraPose();
    Play("PullThePin_24");
    Play("PipeTurn_1");
    Engine::Random::InitState(7);
    Play("WaterPipe_1");
    const Pose again = CameraPose();
    EXPECT_NEAR(first.size, again.size, 1e-4f);
    EXPECT_NEAR(first.position.x, again.position.x, 1e-4f);
    EXPECT_NEAR(first.position.y, again.position.y, 1e-4f);
}

TEST_F(BoardFramingTest, APictureOfAnotherShapeRefitsTheBoardWhileItPlays) {
    Boot(540, 960);
    Play("PipeTurn_10");
    ASSERT_LE(Overlap(), 0.0f);
    const Pose fitted = CameraPose();
    Screen::SetSize(1080, 1600);  // wider: the HUD's canvas scale and the dialog's share of the height change
    Step(2);
    EXPECT_LE(Overlap(), 0.0f);
    Screen::SetSize(540, 960);
    Step(2);
    EXPECT_LE(Overlap(), 0.0f);
    EXPECT_NEAR(CameraPose().size, fitted.size, 1e-4f) << "back at the first shape, the first fit";
    EXPECT_NEAR(CameraPose().position.y, fitted.position.y, 1e-4f);
}
