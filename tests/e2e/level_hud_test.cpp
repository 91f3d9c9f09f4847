// The level's HUD as a player meets it: it shows only over a begun level (never during the splash, never
// "Level 0", never while the next scene is being put together), follows a language switch at once, keeps
// clear of the banner; its settings gear pauses the level while the settings are open; the shop button
// stays while the level is left alone and fades, still there, while the player plays; full-screen ads are
// opaque and darken the window's borders.
#include <cctype>

#include "base/event_listener.h"
#include "e2e/game_fixture.h"
#include "flow/game_application.h"
#include "game/base_game.h"
#include "localization/localization.h"
#include "platform/engine/engine.h"
#include "platform/input/event_system.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/sdk/ad_mediation_sdk.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "ui/ad_overlay.h"
#include "ui/result_view.h"
#include "ui/setting_view.h"
#include "ui/splash_screen.h"
#include "ui/ui_manager.h"

using namespace Engine;
using Kind = GameView::LevelNotice::Kind;

namespace {
bool HudShown(GameView* v) {
    return v && v->hudGroup && v->hudGroup->alpha > 0;
}
std::string Title(GameView* v) {
    return v->levelTitle->text();
}
}  // namespace

TEST_F(GameTest, TheHudShowsOnlyOverABegunLevelAndTakesALanguageSwitchAtOnce) {
    BootGame();
    // Every frame from the start to the second level's begin: a shown HUD means a begun level and its
    // real number.
    int framesShown = 0;
    std::string broken;
    auto watch = [&] {
        GameView* v = View();
        if (!HudShown(v)) return;
        ++framesShown;
        // The level on screen: the one played, or, behind the result card, the one just won.
        const int number = GameApplication::Instance()->GetLevelNumber();
        const std::string t = Title(v);
        if (FindObjectOfType<SplashScreen>()) broken = "the HUD shows under the splash";
        if (!GameApplication::Instance()->GetCurrentGame()) broken = "the HUD shows with no level begun";
        if (t != "Level " + std::to_string(number) &&
            !(v->GetState() == GameView::State::RESULT && t == "Level " + std::to_string(number - 1)))
            broken = "the HUD reads \"" + t + "\" on level " + std::to_string(number);
    };
    ASSERT_TRUE(RunUntil(
        [&] {
            watch();
            return !broken.empty() || (!notices.empty() && notices.back().kind == Kind::BEGIN);
        },
        20));
    EXPECT_EQ(broken, "");
    seen = notices.size();
    EXPECT_EQ(Title(View()), "Level 1");
    GameApplication::Instance()->GetCurrentGame()->SetWin();
    ResultView* result = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (result = UI()->GetActiveView<ResultView>(UILayer::FOREGROUND)); }, 5));
    ASSERT_TRUE(RunUntil([&] { return result->nextButton->IsInteractable() && UI()->IsReady(); }, 5));
    Tap("Next");
    ASSERT_TRUE(RunUntil(
        [&] {
            watch();
            return !broken.empty() || (notices.size() > seen && notices.back().kind == Kind::BEGIN);
        },
        20));
    EXPECT_EQ(broken, "");
    EXPECT_GT(framesShown, 60);
    EXPECT_EQ(Title(View()), "Level 2");

    // A language switch reaches the title without waiting for the next level.
    bool loaded = false;
    Quorbel::Localization::Instance()->LoadLanguage("FR", false, [&] { loaded = true; });
    ASSERT_TRUE(RunUntil([&] { return loaded; }, 5));
    EventListener::Instance()->DispatchLanguageChanged();
    EXPECT_EQ(Title(View()), "Niveau 2");
    std::string key = notices.back().name;
    for (auto& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_TRUE(View()->IsDialogShown());
    EXPECT_EQ(View()->dialogContent->text(), Quorbel::Localization::GetTextWithID(key))
        << "and so does the level's hint line";
    EXPECT_NE(View()->dialogContent->text(), key) << "a French line exists for it";
}

TEST_F(GameTest, TheSettingsGearPausesTheLevelTheShopButtonFadesWhilePlayingAndTheBannerKeepsItsStrip) {
    BootGame();
    ASSERT_TRUE(WaitFor(Kind::BEGIN));
    GameView* view = View();
    auto* shopGroup = view->objShopButton->GetComponent<CanvasGroup>();
    ASSERT_NE(shopGroup, nullptr);

    // Left alone, the shop button stays fully shown; a finger on the level fades it, and 3 s after the
    // last touch it is back.
    RunUntil([] { return false; }, 4);
    EXPECT_FLOAT_EQ(shopGroup->alpha, 1.0f);
    auto& input = EventSystem::Current();
    const Vec2 board{Screen::width() * 0.5f, Screen::height() * 0.5f};
    input.PointerDown(0, board);
    Step(30);
    EXPECT_LT(shopGroup->alpha, 0.5f) << "faded while the player plays";
    EXPECT_GT(shopGroup->alpha, 0.0f);
    EXPECT_TRUE(view->objShopButton->activeInHierarchy()) << "still there to tap";
    input.PointerUp(0, board);
    RunUntil([] { return false; }, 2.5f);
    EXPECT_LT(shopGroup->alpha, 1.0f) << "not yet: 3 s after the last touch";
    RunUntil([] { return false; }, 1.0f);
    EXPECT_FLOAT_EQ(shopGroup->alpha, 1.0f);

    // The gear opens the settings over the level; game time stands still until they close.
    Tap("Settings");
    SettingView* settings = nullptr;
    ASSERT_TRUE(
        RunUntil([&] { return (settings = UI()->GetActiveView<SettingView>(UILayer::FOREGROUND)); }, 3));
    ASSERT_TRUE(RunUntil([&] { return UI()->IsReady(); }, 3))
        << "the settings come in while the level stands";
    EXPECT_TRUE(view->IsPausedBySettings());
    const double gameTime = Time::timeAsDouble();
    Step(120);
    EXPECT_DOUBLE_EQ(Time::timeAsDouble(), gameTime) << "the level does not move while the settings are open";
    settings->OnClose();
    ASSERT_TRUE(RunUntil([&] { return !FindObjectOfType<SettingView>(); }, 3));
    Step(2);
    EXPECT_FALSE(view->IsPausedBySettings());
    EXPECT_GT(Time::timeAsDouble(), gameTime);
    EXPECT_EQ(view->GetState(), GameView::State::RUN);

    // Once the banner shows, the HUD's bottom buttons sit above its strip.
    ASSERT_TRUE(RunUntil([] { return Sdk::AdMediationSdk::Instance().AnyBannerVisible(); }, 30));
    Step(2);
    auto* overlay = FindObjectOfType<AdOverlay>();
    ASSERT_NE(overlay, nullptr);
    GameObject* banner = overlay->banner.get();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->activeInHierarchy());
    const float stripTop = banner->GetComponent<RectTransform>()->canvasRect().yMax();
    for (const char* name : {"Restart", "Shop"}) {
        SCOPED_TRACE(name);
        Transform* button = view->transform().Find(std::string("HUD/") + name);
        ASSERT_NE(button, nullptr);
        EXPECT_GE(button->GetComponent<RectTransform>()->canvasRect().y, stripTop);
    }

    // A full-screen ad (the skip video) is opaque, and the window's borders darken with it.
    ASSERT_TRUE(RunUntil([&] { return view->IsSkipShown(); }, 10));
    view->NextLevel();
    ASSERT_TRUE(RunUntil([] { return Sdk::AdMediationSdk::Instance().overlay().has_value(); }, 2));
    Step(1);
    ASSERT_TRUE(overlay->panel && overlay->panel->activeInHierarchy());
    EXPECT_FLOAT_EQ(overlay->panel->GetComponent<Image>()->color.a, 1.0f);
    ASSERT_NE(RenderSystem::Current(), nullptr);
    EXPECT_GT(RenderSystem::Current()->letterboxShade(), 0.5f);
    ASSERT_TRUE(RunUntil([] { return !Sdk::AdMediationSdk::Instance().overlay().has_value(); }, 5));
    Step(1);
    EXPECT_EQ(RenderSystem::Current()->letterboxShade(), 0.0f);
}
