// Debug mode in the running game: the unlock's effects, every console command with good and bad arguments,
// and the debug view's console where a typed line runs.
#include <algorithm>

#include "ads/ad_mediation.h"
#include "e2e/game_fixture.h"
#include "flow/game_application.h"
#include "platform/console/console.h"
#include "platform/engine/engine.h"
#include "platform/input/event_system.h"
#include "platform/render/backend.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/input_field.h"
#include "platform/ui/label.h"
#include "ui/debug_view.h"
#include "ui/gift_view.h"
#include "ui/result_view.h"
#include "ui/ui_manager.h"

using namespace Engine;
using Kind = GameView::LevelNotice::Kind;
using LogKind = Console::LogKind;

// Each test starts in the booted game with its first level begun and debug mode on. The helpers
// run a console line and, when that line ends the level, tap through to the next one.
class DebugTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        BootGame();
        ASSERT_TRUE(WaitFor(Kind::BEGIN));
        app = GameApplication::Instance();
        app->EnableDebugMode();
        // The console is fetched after the unlock because the unlock is what creates it. The tests
        // use this pointer unchecked, so a null has to stop the setup here.
        terminal = app->GetTerminal();
        ASSERT_NE(terminal, nullptr);
    }
    // Runs a line; true when it ran. Then lets a level switch it caused finish.
    bool Run(const std::string& line) {
        // The result is kept before the frames run, so the caller learns whether the line itself
        // was accepted, whatever the following two frames do.
        const bool ran = terminal->RunCommandLine(line);
        Step(2);
        return ran;
    }
    // The level that begins after the current one ended: the result view's Next is tapped, and the gift that
    // debug mode opens at every win is declined.
    Notice NextBegin() {
        // A level switch from the console first ends the current level as a win, so the wait
        // starts there. Calling this after a command that switches nothing fails at this line.
        EXPECT_TRUE(WaitFor(Kind::WIN, 5));
        // Taken after the win, so that a begin already in the list cannot be mistaken for the one
        // awaited.
        const size_t before = notices.size();
        bool began = RunUntil(
            [&] {
                if (notices.size() > before && notices.back().kind == Kind::BEGIN) return true;
                // Taps wait until the view manager is ready, so that none lands while a view is
                // still changing.
                if (!UI()->IsReady()) return false;
                // The gift is looked for before the result view, because it has to be declined
                // before Next is of use. Next itself is tapped once it is interactable and the
                // payout is over.
                if (UI()->GetActiveView<GiftView>(UILayer::FOREGROUND)) {
                    Tap("NoThanks");
                } else if (auto* r = UI()->GetActiveView<ResultView>(UILayer::FOREGROUND);
                           r && r->nextButton && r->nextButton->interactable && !r->InPayout()) {
                    Tap("Next");
                }
                // A tap does not end the wait. The loop goes on until the new level's begin
                // arrives, with 20 as its limit.
                return false;
            },
            20);
        EXPECT_TRUE(began);
        // The wait above reads the notices without moving this mark, so it is set to the end by
        // hand; later waits then start after the begin found here.
        seen = notices.size();
        return notices.back();
    }
    GameApplication* app = nullptr;
    Console* terminal = nullptr;
};

TEST_F(DebugTest, TheUnlockTurnsAdsOffAndShowsTheDebugButton) {
    EXPECT_TRUE(Quorbel::AdMediation::Instance()->IsAdsTurnedOff());
    EXPECT_TRUE(View()->debugButton->activeSelf());
    EXPECT_EQ(terminal->gameObject().name(), "Terminal");
    // As a child of the application object, the console shares that object's lifetime across
    // levels.
    EXPECT_EQ(terminal->transform().parent(), &app->transform());
    app->EnableDebugMode();
    EXPECT_EQ(app->GetTerminal(), terminal) << "a second switch makes no second console";
    for (const char* name : {"goto", "next", "prev", "reset", "clear_save", "whoami", "set_res", "reset_res",
                             "hide_hud", "show_hud"})
        EXPECT_NE(terminal->FindCommand(name), nullptr) << name;
    EXPECT_EQ(terminal->FindCommand("goto")->help, "Go to level");
    EXPECT_EQ(terminal->FindCommand("set_res")->minArgs, 2);
}

TEST_F(DebugTest, WrongCommandsAndArgumentsPrintAMessageAndChangeNothing) {
    const int pos = app->LevelIndexPos();
    // The lines cover too few and too many arguments, text where a number belongs, a zero side for
    // the ratio and an unknown command.
    for (const char* line : {"goto", "goto a b c", "goto PullThePin_3 three", "next 1", "set_res 9",
                             "set_res 9 x", "set_res 0 16", "jump", "whoami now"}) {
        SCOPED_TRACE(line);
        // Two outcomes pass: the line is refused outright, or the command runs and ends by
        // printing an error. It fails when a line runs and its last output is something else.
        EXPECT_FALSE(Run(line) && terminal->Buffer().back().kind != LogKind::ERROR);
        EXPECT_EQ(terminal->Buffer().back().kind, LogKind::ERROR);
        EXPECT_EQ(View()->GetState(), GameView::State::RUN);
    }
    EXPECT_EQ(app->LevelIndexPos(), pos);
    // The value -1 means that no debug ratio is in force.
    EXPECT_EQ(app->debugScreenRatio, -1);
}

TEST_F(DebugTest, GotoNextPrevAndWhoamiMoveThroughTheLevels) {
    ASSERT_TRUE(Run("whoami"));
    EXPECT_EQ(terminal->Buffer().back().text, "PullThePin_1");
    ASSERT_TRUE(Run("prev"));
    EXPECT_EQ(View()->GetState(), GameView::State::RUN) << "prev at the first level does nothing";

    // The second argument is the number to show and is separate from the name, so PullThePin_3 is
    // announced as level 7.
    ASSERT_TRUE(Run("goto PullThePin_3 7"));
    Notice n = NextBegin();
    EXPECT_EQ(n.name, "PullThePin_3");
    EXPECT_EQ(n.number, 7);
    ASSERT_TRUE(Run("whoami"));
    EXPECT_EQ(terminal->Buffer().back().text, "PullThePin_3");

    // A name the build lacks plays the fallback level, shown with a random number below the list's length.
    ASSERT_TRUE(Run("goto NoSuchLevel"));
    n = NextBegin();
    EXPECT_EQ(View()->LevelName(), GameView::FALLBACK_LEVEL);
    EXPECT_GE(n.number, 1);
    // The random number stays below the list's size: with 50 levels it would lie between 1 and 49.
    EXPECT_LT(n.number, static_cast<int>(app->LevelList()->size()));

    // Back on the list: next moves on, prev goes back one.
    ASSERT_TRUE(Run("next"));
    NextBegin();
    // The position is read after the first next, once play has left the fallback level and is back
    // on the list. One more next must then add 1, and prev must return to this value.
    const int pos = app->LevelIndexPos();
    ASSERT_TRUE(Run("next"));
    NextBegin();
    EXPECT_EQ(app->LevelIndexPos(), pos + 1);
    ASSERT_TRUE(Run("prev"));
    NextBegin();
    EXPECT_EQ(app->LevelIndexPos(), pos);
}

TEST_F(DebugTest, ClearSaveKeepsTheLevelAndResetStartsOver) {
    // Two levels are finished first, so that there is saved progress for clear_save to remove; the
    // assertion after the loop makes sure of it.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(Run("next"));
        NextBegin();
    }
    ASSERT_FALSE(app->SavedLevelHashes().empty());
    // Copied before the command, so the later comparison does not depend on anything clear_save
    // rewrites.
    const std::string playing = app->GetLevelName();
    ASSERT_TRUE(Run("clear_save"));
    EXPECT_TRUE(app->SavedLevelHashes().empty());
    EXPECT_EQ(app->LevelIndices().size(), app->LevelList()->size()) << "every level is queued again";
    EXPECT_EQ(app->GetLevelName(), playing) << "play goes on at the same level";

    ASSERT_TRUE(Run("reset"));
    EXPECT_EQ(NextBegin().name, "PullThePin_1");
}

TEST_F(DebugTest, SetResKeepsTheRatioWithinTheScreenAndResetResRestoresIt) {
    Screen::SetSize(1080, 2340);
    ASSERT_TRUE(Run("reset_res"));
    EXPECT_EQ(Screen::width(), 1080) << "nothing to restore before a set_res";
    // 9:16 is 0.5625, wider than the screen's 1080/2340 of about 0.46, so the width stays and the
    // height becomes 1080 * 16 / 9 = 1920.
    ASSERT_TRUE(Run("set_res 9 16"));
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
    EXPECT_FLOAT_EQ(app->debugScreenRatio, 9.0f / 16.0f);
    // The fit starts from the real screen and not from the 1080 x 1920 set above: 2340 / 4 gives
    // 585, while 1920 / 4 would give 480.
    ASSERT_TRUE(Run("set_res 1 4"));  // narrower than the screen: the height stays
    EXPECT_EQ(Screen::width(), 585);
    EXPECT_EQ(Screen::height(), 2340);
    ASSERT_TRUE(Run("set_res 1080 2340"));  // the screen's own ratio restores it
    EXPECT_EQ(Screen::height(), 2340);
    EXPECT_EQ(app->debugScreenRatio, -1);
    ASSERT_TRUE(Run("set_res 9 16"));
    ASSERT_TRUE(Run("reset_res"));
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 2340);
}

TEST_F(DebugTest, SetResRedrawsThePictureAtTheNewShapeAndResetResAtTheOldOne) {
    // Drawn pictures, as in a headless run with a screenshot: the picture itself takes the size.
    render = std::make_unique<RenderSystem>(Gfx::CreateOffscreenBackend(540, 960));
    Step(1);
    // 3:4 is wider than 540 x 960, so the width stays and the height becomes 540 * 4 / 3 = 720.
    ASSERT_TRUE(Run("set_res 3 4"));
    // The last frame is a picture already drawn, so a frame is run before its size is read.
    Step(1);
    EXPECT_EQ(render->backend().lastFrame().width(), 540);
    EXPECT_EQ(render->backend().lastFrame().height(), 720);
    EXPECT_EQ(Screen::height(), 720);
    ASSERT_TRUE(Run("reset_res"));
    Step(1);
    EXPECT_EQ(render->backend().lastFrame().width(), 540);
    EXPECT_EQ(render->backend().lastFrame().height(), 960);
}

TEST_F(DebugTest, TheDebugViewRunsTypedCommandsAndTogglesTheHud) {
    ASSERT_TRUE(Run("hide_hud"));
    EXPECT_EQ(View()->hudGroup->alpha, 0.0f);
    // Besides checking the command, this leaves the HUD visible, which the two Hud taps at the end
    // rely on.
    ASSERT_TRUE(Run("show_hud"));
    EXPECT_EQ(View()->hudGroup->alpha, 1.0f);

    Tap("Debug");
    DebugView* debug = nullptr;
    // The condition assigns the pointer as it tests it, so debug is set when the wait succeeds.
    // The view can be found before it has finished opening, hence the second wait before the tap.
    ASSERT_TRUE(RunUntil([&] { return (debug = UI()->GetActiveView<DebugView>(UILayer::FOREGROUND)); }, 2));
    ASSERT_TRUE(RunUntil([&] { return UI()->IsReady(); }, 2));
    EXPECT_FALSE(debug->consolePanel->activeSelf());
    Tap("Console");
    ASSERT_TRUE(debug->consolePanel->activeSelf());
    // Typed on the keyboard into the focused field, then Enter.
    EXPECT_TRUE(debug->commandInput->isFocused());
    EventSystem::Current().TextInput("whoami");
    EventSystem::Current().KeyDown(Key::ENTER);
    Step(2);
    EXPECT_EQ(terminal->Buffer().back().text, "PullThePin_1");
    // The log shows the typed line after "> " and then its output, each on a line of its own.
    EXPECT_NE(debug->logText->text().find("> whoami\nPullThePin_1\n"), std::string::npos);
    EXPECT_EQ(debug->commandInput->text(), "") << "the field is cleared for the next command";
    // Typed without another tap on the field, so Enter must have left it focused as well as empty.
    EventSystem::Current().TextInput("fly me");
    EventSystem::Current().KeyDown(Key::ENTER);
    Step(2);
    EXPECT_EQ(terminal->Buffer().back().kind, LogKind::ERROR);
    // The button is a toggle: from the visible state set earlier, the first tap hides the HUD and
    // the second brings it back.
    Tap("Hud");
    EXPECT_EQ(View()->hudGroup->alpha, 0.0f);
    Tap("Hud");
    EXPECT_EQ(View()->hudGroup->alpha, 1.0f);
}
