// A gift win with Next tapped at any moment: while the result card comes in, while the gift bar fills, in
// the frame the gift view opens and after it. Whatever the moment, the result view leaves with the level
// switch, the gift stays offered until the player answers it, and the next level takes taps.
#include <filesystem>

#include "e2e/game_fixture.h"
#include "flow/game_application.h"
#include "game/base_game.h"
#include "platform/engine/engine.h"
#include "platform/storage/prefs.h"
#include "platform/ui/button.h"
#include "ui/gift_view.h"
#include "ui/result_view.h"
#include "ui/ui_manager.h"

using namespace Engine;
using Kind = GameView::LevelNotice::Kind;

TEST_F(GameTest, NextTappedAtAnyFrameAroundTheGiftKeepsTheGiftAndTheNextLevelPlayable) {
    BootGame();
    ASSERT_TRUE(WaitFor(Kind::BEGIN));
    RunUntil([] { return false; }, 2);  // the first rewarded video loads
    // The gift view opens about 1 s after the result card (the bar's last step) and comes in over 0.25 s.
    constexpr int LAST_FRAME = 100;
    int giftOpenedAt = -1;
    for (int frame = 0; frame <= LAST_FRAME; frame += 1) {
        SCOPED_TRACE("Next tapped " + std::to_string(frame) + " frames after the result card appeared");
        auto* app = GameApplication::Instance();
        if (app->IsAtEndLevel()) {
            // More offsets than levels: start the list again on a fresh save.
            std::filesystem::remove(GameApplication::SaveFilePath());
            Relaunch();
            BootGame();
            ASSERT_TRUE(WaitFor(Kind::BEGIN));
            RunUntil([] { return false; }, 2);
            app = GameApplication::Instance();
        }
        Prefs::SetInt("CURRENTPERCENT", 90);  // this win fills the gift bar
        const int number = app->GetLevelNumber();
        const int before = Money();
        ASSERT_NE(app->GetCurrentGame(), nullptr);
        app->GetCurrentGame()->SetWin();
        ResultView* result = nullptr;
        ASSERT_TRUE(
            RunUntil([&] { return (result = UI()->GetActiveView<ResultView>(UILayer::FOREGROUND)); }, 5));
        bool giftSeen = false;
        for (int i = 0; i < frame; ++i) {
            Step(1);
            if (FindObjectOfType<GiftView>() && !giftSeen) {
                giftSeen = true;
                if (giftOpenedAt < 0) giftOpenedAt = i;
            }
        }
        // A finger on Next's place: Next itself, or whatever has come over it by now.
        // (While it comes in it already takes taps: "No thanks" lies where Next is.)
        const bool declinedByTap = FindObjectOfType<GiftView>() != nullptr;
        Tap("Next");
        // Claim the gift whenever it is up and ready; otherwise tap Next again until the level switches.
        ASSERT_TRUE(RunUntil(
            [&] {
                GiftView* gift = UI()->GetActiveView<GiftView>(UILayer::FOREGROUND);
                if (gift) giftSeen = true;
                if (gift && UI()->IsReady() && gift->btnRewared->IsInteractable() &&
                    gift->objButtons->activeSelf()) {
                    Tap("Open");
                }
                if (!gift && UI()->GetActiveView<ResultView>(UILayer::FOREGROUND) && UI()->IsReady()) {
                    ResultView* r = UI()->GetActiveView<ResultView>(UILayer::FOREGROUND);
                    if (r->nextButton->IsInteractable() && !r->InPayout() && !r->ShouldShowNextLevel())
                        Tap("Next");
                }
                return notices.size() > seen && notices.back().kind == Kind::BEGIN && !gift &&
                       UI()->IsReady() && UI()->GetActiveView<ResultView>(UILayer::FOREGROUND) == nullptr;
            },
            40));
        seen = notices.size();
        EXPECT_TRUE(giftSeen) << "the gift was offered";
        EXPECT_EQ(app->GetLevelNumber(), number + 1);
        EXPECT_EQ(View()->GetState(), GameView::State::RUN);
        EXPECT_EQ(UI()->LayerSize(UILayer::FOREGROUND), 1u) << "only the game view is left over the level";
        if (declinedByTap)
            EXPECT_GE(Money(), before + 100);
        else
            EXPECT_GE(Money(), before + 100 + 1100) << "the gift was paid";
        // The level takes taps: restart reloads it.
        Tap("Restart");
        ASSERT_TRUE(WaitFor(Kind::BEGIN, 10)) << "Restart works on the next level";
        EXPECT_EQ(app->GetLevelNumber(), number + 1);
    }
    EXPECT_GT(giftOpenedAt, 0) << "some taps came before the gift view opened";
    EXPECT_LT(giftOpenedAt, LAST_FRAME - 10) << "and some after";
}
