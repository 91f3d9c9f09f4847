// The head-up view as scene data uses it: the target counter shown for two seconds at each change, the hint
// line, the visibility switch and the win icon that hides itself when played.
#include "ui/general_hud.h"
#include "e2e/game_fixture.h"
#include "platform/engine/engine.h"
#include "platform/ui/label.h"
#include "ui/result_icon.h"
#include "ui/ui_manager.h"

using namespace Engine;
using Kind = GameView::LevelNotice::Kind;

// One view instance serves the whole test, so each block starts from the state the one before it
// left: the counter's steps add up until Reset, and the win icon comes last.
TEST_F(GameTest, TheHeadUpViewCountsTargetsShowsHintsAndPlaysTheResultIcon) {
    BootGame();
    ASSERT_TRUE(WaitFor(Kind::BEGIN));
    UI()->PushView("UI/Views/GeneralHUD", UILayer::FOREGROUND);
    GeneralHUD* hud = nullptr;
    // The pushed view is not assumed to be there at once: the condition stores the pointer it
    // polls for, so a null result keeps the frames running, for 2 seconds at most.
    ASSERT_TRUE(RunUntil([&] { return (hud = UI()->GetActiveView<GeneralHUD>(UILayer::FOREGROUND)); }, 2));
    ASSERT_NE(hud->target.get(), nullptr);
    Label* counter = hud->target->content.get();

    hud->SetTarget(3);
    EXPECT_EQ(counter->text(), "0/3");
    hud->NextTarget();
    hud->NextTarget();
    EXPECT_EQ(counter->text(), "2/3");
    EXPECT_TRUE(hud->target->IsShowing());
    // The condition never holds, so this simply lets 2.2 seconds pass: the counter's two seconds
    // and a small margin.
    RunUntil([] { return false; }, 2.2f);
    EXPECT_FALSE(hud->target->IsShowing()) << "it goes away two seconds after the last change";
    // From 2 of 3, two more steps would make 4; the text must stop at 3/3.
    hud->NextTarget();
    hud->NextTarget();
    EXPECT_EQ(counter->text(), "3/3") << "the count stops at the maximum";
    hud->Reset();
    EXPECT_EQ(hud->target->CurrentTarget(), 0);

    hud->SetText("Cut the rope!");
    EXPECT_TRUE(hud->hintText->gameObject().activeInHierarchy());
    EXPECT_EQ(hud->hintText->text(), "Cut the rope!");
    hud->HideText();
    EXPECT_FALSE(hud->hintText->gameObject().activeInHierarchy());

    hud->SetVisibility(false);
    EXPECT_FALSE(hud->Content->activeSelf());
    hud->SetVisibility(true);
    EXPECT_TRUE(hud->Content->activeSelf());

    hud->ShowResult(true);
    EXPECT_TRUE(hud->resultIcon->gameObject().activeSelf());
    ASSERT_TRUE(RunUntil([&] { return !hud->resultIcon->gameObject().activeSelf(); }, 3))
        << "the icon hides once played";
}
