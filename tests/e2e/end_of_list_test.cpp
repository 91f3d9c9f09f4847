// After the list's last level: the result card keeps Next, which leads on (the last level again, as the
// list is used up) to the "more levels soon" card; from there, or from the settings, the player picks a won
// level to replay. A replay pays its win but records nothing and moves nothing on.

#include "e2e/game_fixture.h"
#include "flow/game_application.h"
#include "game/base_game.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "ui/level_list_view.h"
#include "ui/result_view.h"
#include "ui/setting_view.h"
#include "ui/ui_manager.h"

using namespace Engine;
using Kind = GameView::LevelNotice::Kind;

class EndOfListTest : public GameTest {
protected:
    // Wins the level on screen and moves on with Next; the level that follows has begun.
    void WinAndNext() {
        const size_t before = notices.size();
        GameApplication::Instance()->GetCurrentGame()->SetWin();
        ResultView* result = nullptr;
        ASSERT_TRUE(
            RunUntil([&] { return (result = UI()->GetActiveView<ResultView>(UILayer::FOREGROUND)); }, 5));
        ASSERT_TRUE(RunUntil([&] { return result->nextButton->IsInteractable() && UI()->IsReady(); }, 5));
        EXPECT_TRUE(result->nextButton->gameObject().activeInHierarchy()) << "Next is always there";
        Tap("Next");
        ASSERT_TRUE(
            RunUntil([&] { return notices.size() > before + 1 && notices.back().kind == Kind::BEGIN; }, 20));
        seen = notices.size();
    }
    template <class T>
    T* WaitView() {
        T* v = nullptr;
        EXPECT_TRUE(RunUntil(
            [&] { return (v = UI()->GetActiveView<T>(UILayer::FOREGROUND)) && UI()->IsReady(); }, 5));
        return v;
    }
};

TEST_F(EndOfListTest, NextLeadsToMoreLevelsSoonAndAnyWonLevelCanBeReplayedWithoutChangingProgress) {
    std::vector<std::string> list;
    {
        // Every shipped level but the last is done.
        BootGame();
        ASSERT_TRUE(WaitFor(Kind::BEGIN));
        auto* app = GameApplication::Instance();
        list = *app->LevelList();
        for (size_t i = 1; i < list.size(); ++i) ASSERT_TRUE(app->NextLevel());
    }
    Relaunch();
    BootGame();
    ASSERT_TRUE(WaitFor(Kind::BEGIN));
    ASSERT_EQ(notices.back().name, list.back());
    const int money = Money();
    WinAndNext();
    EXPECT_EQ(View()->EndContentID(), "UI_COMEBACKTOMOROW");
    EXPECT_EQ(notices.back().name, list.back()) << "the used-up list replays its last level";
    EXPECT_EQ(Money(), money + 100) << "the win paid as ever";
    EXPECT_EQ(SavedWins(), list.size());

    // The card comes up over it and offers the list of won levels.
    ASSERT_NE(WaitView<MoreLevelsView>(), nullptr);
    Tap("Primary");
    LevelListView* levels = WaitView<LevelListView>();
    ASSERT_NE(levels, nullptr);
    ASSERT_EQ(levels->Levels().size(), list.size()) << "every level is won";
    EXPECT_EQ(levels->Levels().front().second, list.front());
    // A tap on the third tile plays the third level; the screens over the game view close.
    levels->OnLevelPressed(2);
    ASSERT_TRUE(WaitFor(Kind::BEGIN, 10));
    EXPECT_EQ(notices.back().name, list[2]);
    EXPECT_EQ(notices.back().number, 3);
    ASSERT_TRUE(RunUntil([&] { return UI()->IsReady() && UI()->LayerSize(UILayer::FOREGROUND) == 1; }, 5));
    EXPECT_EQ(View()->levelTitle->text(), "Level 3");

    // Its win pays and records nothing new; the list's own level follows.
    WinAndNext();
    EXPECT_EQ(Money(), money + 200);
    EXPECT_EQ(SavedWins(), list.size());
    EXPECT_EQ(notices.back().name, list.back());
    Step(30);
    EXPECT_EQ(UI()->GetActiveView<MoreLevelsView>(UILayer::FOREGROUND), nullptr)
        << "the card came once, after the list's end";
}

TEST_F(EndOfListTest, TheSettingsOpenTheListOfWonLevelsMidway) {
    BootGame();
    ASSERT_TRUE(WaitFor(Kind::BEGIN));
    WinAndNext();
    WinAndNext();  // levels 1 and 2 won; level 3 is on
    ASSERT_EQ(notices.back().number, 3);
    const std::string third = notices.back().name;
    Tap("Settings");
    ASSERT_NE(WaitView<SettingView>(), nullptr);
    Tap("Levels");
    LevelListView* levels = WaitView<LevelListView>();
    ASSERT_NE(levels, nullptr);
    ASSERT_EQ(levels->Levels().size(), 2u) << "only the won levels";
    levels->OnLevelPressed(0);
    ASSERT_TRUE(WaitFor(Kind::BEGIN, 10));
    EXPECT_EQ(notices.back().number, 1);
    ASSERT_TRUE(RunUntil([&] { return UI()->IsReady() && UI()->LayerSize(UILayer::FOREGROUND) == 1; }, 5));
    Step(1);
    EXPECT_FALSE(View()->IsPausedBySettings()) << "the settings closed with the list";
    // Its win goes back to level 3 with nothing recorded.
    WinAndNext();
    EXPECT_EQ(notices.back().name, third);
    EXPECT_EQ(notices.back().number, 3);
    EXPECT_EQ(SavedWins(), 2u);
}
