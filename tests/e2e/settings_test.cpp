// The secondary screens through the real views over the game view: the sound switches stored and applied to
// the mixer, the Morse unlock of debug mode, the language grid relabelling the open views, the rating prompt
// shown once, and the update prompt when the local backend reports a newer build.
#include <algorithm>
#include <chrono>
#include <thread>

#include "ads/ad_mediation.h"
#include "audio/sound_system.h"
#include "backend/dev_backend_process.h"
#include "e2e/game_fixture.h"
#include "flow/game_application.h"
#include "localization/localization.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_output.h"
#include "platform/engine/engine.h"
#include "platform/phone/phone_services.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "ui/languages_view.h"
#include "ui/prompt_views.h"
#include "ui/result_view.h"
#include "ui/setting_view.h"
#include "ui/ui_manager.h"

using namespace Engine;
using Kind = GameView::LevelNotice::Kind;

class SettingsTest : public GameTest {
protected:
    // Boots only when no level notice has arrived yet, so a test may call it first or after a
    // relaunch. The expectations do not stop the test, so a view that never opens comes back as
    // null and callers must check for it.
    SettingView* OpenSettings() {
        if (notices.empty()) {
            BootGame();
            EXPECT_TRUE(WaitFor(Kind::BEGIN));
        }
        UI()->PushView("UI/Views/SettingView", UILayer::FOREGROUND);
        SettingView* view = nullptr;
        EXPECT_TRUE(
            RunUntil([&] { return (view = UI()->GetActiveView<SettingView>(UILayer::FOREGROUND)); }, 2));
        // The view can be active while the manager is still busy bringing it in; taps wait until
        // that is over.
        EXPECT_TRUE(RunUntil([&] { return UI()->IsReady(); }, 2));
        return view;
    }
    // Reads the mixer itself rather than the sound settings, so a switch that changes only its
    // stored flag would be noticed.
    float Db(const char* parameter) {
        float db = 1;
        EXPECT_TRUE(AudioOutput::Get().mixer().GetFloat(parameter, db)) << parameter;
        return db;
    }
    // Taps a letter in Morse code ('1' on music, '0' on effects) and pauses for the letter to close.
    void TapLetter(const std::string& code) {
        // These are the real switches, so each signal also flips music or effects. "01" is effects
        // then music: dot, dash, the letter a.
        for (char c : code) Tap(c == '1' ? "MusicSwitch" : "SoundSwitch");
        // A condition that is never true makes RunUntil run its full time, here long enough for
        // the decoder to close the letter.
        RunUntil([] { return false; }, 1.1f);
    }
};

TEST_F(SettingsTest, TheSwitchesSilenceTheMixerAndAreStoredForTheNextLaunch) {
    SettingView* view = OpenSettings();
    ASSERT_NE(view, nullptr);
    // The tests take anything above -1 dB as audible and the mixer's minimum as silent, without
    // fixing the exact playing level.
    ASSERT_GT(Db(SoundSystem::MUSIC_VOLUME), -1.0f) << "music plays at first";
    Tap("MusicSwitch");
    EXPECT_FALSE(SoundSystem::Instance()->IsMusicEnable());
    EXPECT_FLOAT_EQ(Db(SoundSystem::MUSIC_VOLUME), SoundSystem::MIN_MIXER_VALUE);
    EXPECT_FLOAT_EQ(Db(SoundSystem::AMB_VOLUME), SoundSystem::MIN_MIXER_VALUE) << "ambience goes with music";
    EXPECT_GT(Db(SoundSystem::SFX_VOLUME), -1.0f);
    Tap("SoundSwitch");
    EXPECT_FLOAT_EQ(Db(SoundSystem::SFX_VOLUME), SoundSystem::MIN_MIXER_VALUE);
    EXPECT_EQ(view->musicButton->sprite(), view->sprites[SettingView::DEACTIVE]);
    EXPECT_EQ(view->sfxButton->sprite(), view->sprites[SettingView::DEACTIVE]);

    SoundSystem::Instance()->OnApplicationPause(true);  // the desktop's pause or quit stores the settings
    Relaunch();
    // The view from before the relaunch belongs to the ended run, so the pointer is fetched again.
    view = OpenSettings();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(SoundSystem::Instance()->IsMusicEnable());
    EXPECT_FALSE(SoundSystem::Instance()->IsSFXEnable());
    EXPECT_FLOAT_EQ(Db(SoundSystem::MUSIC_VOLUME), SoundSystem::MIN_MIXER_VALUE);
    EXPECT_EQ(view->musicButton->sprite(), view->sprites[SettingView::DEACTIVE]) << "the switch shows it off";
    // One tap is enough to turn music on only if the switch starts from the stored off state
    // instead of a default.
    Tap("MusicSwitch");
    EXPECT_GT(Db(SoundSystem::MUSIC_VOLUME), -1.0f);
    EXPECT_EQ(view->musicButton->sprite(), view->sprites[SettingView::ACTIVE]);
}

// The decoder collects signals into a letter and letters into a word, and the word survives only
// while it matches the start of the code. Each part below leaves the word empty, so the next
// starts afresh.
TEST_F(SettingsTest, TheCodeTappedInMorseUnlocksDebugModeAndAWrongLetterStartsAgain) {
    SettingView* view = OpenSettings();
    ASSERT_NE(view, nullptr);
    auto* app = GameApplication::Instance();
    app->SetDebugCode("ab");  // a: .-   b: -...
    EXPECT_EQ(view->debugInfo->text().rfind("v", 0), 0u) << "the version text";

    TapLetter("01");
    EXPECT_EQ(view->Decoder().Word(), "a");
    // The a already accepted goes too: "ac" is no start of "ab", so the whole word is cleared, not
    // just the last letter.
    TapLetter("1010");  // c: wrong at the second place
    EXPECT_EQ(view->Decoder().Word(), "");
    EXPECT_FALSE(app->IsDebugMode());

    // Six signals without a pause drop everything; a partial word is forgotten after 5 s of silence.
    TapLetter("01");
    // Tapped without TapLetter's pause, so no letter can close in between. The a entered before is
    // lost together with the signals.
    for (int i = 0; i < 6; ++i) Tap("SoundSwitch");
    EXPECT_EQ(view->Decoder().Signal(), "");
    EXPECT_EQ(view->Decoder().Word(), "");
    TapLetter("01");
    // The silence comes on top of the 1.1 s that closed the letter, so the 5 s limit is passed
    // whichever moment it is counted from.
    RunUntil([] { return false; }, 5.1f);
    EXPECT_EQ(view->Decoder().Word(), "");
    EXPECT_FALSE(app->IsDebugMode());

    // The full code still works after the failed tries, which shows that they left nothing behind.
    TapLetter("01");
    TapLetter("1000");
    EXPECT_TRUE(app->IsDebugMode());
    EXPECT_EQ(view->debugInfo->text(), SettingView::CHEAT_ACTIVATED);
    ASSERT_NE(app->GetTerminal(), nullptr);
    // Debug mode brings more than the changed text: a terminal exists and ads are off.
    EXPECT_TRUE(Quorbel::AdMediation::Instance()->IsAdsTurnedOff());
}

TEST_F(SettingsTest, NoCodeFromTheConfigurationMeansNothingUnlocks) {
    SettingView* view = OpenSettings();
    ASSERT_NE(view, nullptr);
    GameApplication::Instance()->SetDebugCode("");
    // The letters are a, b and e. The first two unlock debug mode in the test above, and e is a
    // single dot, the shortest letter there is.
    for (const char* letter : {"01", "1000", "0"}) TapLetter(letter);
    EXPECT_FALSE(GameApplication::Instance()->IsDebugMode());
}

TEST_F(SettingsTest, AnotherLanguageRelabelsTheOpenViewsAndClosesTheGrid) {
    SettingView* settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    Tap("Language");
    LanguagesView* grid = nullptr;
    ASSERT_TRUE(
        RunUntil([&] { return (grid = UI()->GetActiveView<LanguagesView>(UILayer::FOREGROUND)); }, 2));
    ASSERT_TRUE(RunUntil([&] { return UI()->IsReady(); }, 2));
    // Pins the number of languages offered, so adding or removing one means changing this figure.
    EXPECT_EQ(grid->Buttons().size(), 11u);
    // Counted with the grid open, so an unchanged count after tapping EN means that the grid
    // neither closed nor opened anything.
    const size_t shown = UI()->LayerSize(UILayer::FOREGROUND);
    Tap("EN");  // the current language: nothing happens
    RunUntil([] { return false; }, 0.5f);
    EXPECT_EQ(UI()->LayerSize(UILayer::FOREGROUND), shown);

    // Other open views may have a Title as well, so only one below the settings view counts. It is
    // looked up afresh on each call, and a missing label gives an empty string, which fails the
    // comparison.
    auto title = [&] {
        for (auto* l : FindObjectsOfType<Label>())
            if (l->gameObject().name() == "Title" && l->transform().IsChildOf(&settings->transform()))
                return l->text();
        return std::string();
    };
    EXPECT_EQ(title(), "Settings");
    Tap("DE");
    ASSERT_TRUE(RunUntil(
        [&] { return !UI()->GetActiveView<LanguagesView>(UILayer::FOREGROUND) && UI()->IsReady(); }, 5));
    EXPECT_EQ(Quorbel::Localization::Instance()->CurrentLanguage(), "DE");
    // The same pointer as before: the view is relabelled in place, not closed and rebuilt, and the
    // title lookup relies on that.
    EXPECT_EQ(UI()->GetActiveView<SettingView>(UILayer::FOREGROUND), settings) << "the settings stay open";
    Step(2);
    EXPECT_EQ(title(), "Einstellungen");
    EXPECT_EQ(settings->languageName->text(), "Deutsch") << "the badge shows the new language";
}

TEST_F(SettingsTest, TheRatingPromptComesOnceAndOpensTheStorePage) {
    BootGame();
    ASSERT_TRUE(WaitFor(Kind::BEGIN));
    // Lowered before the win so that level 1 already qualifies for the prompt.
    GameApplication::Instance()->RatingMinLevel = 1;
    PlayScript("PullThePin_1.solution.json");
    ASSERT_TRUE(WaitFor(Kind::WIN));
    RateView* rate = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (rate = UI()->GetActiveView<RateView>(UILayer::OVERLAY)); }, 5));
    ASSERT_TRUE(RunUntil([&] { return UI()->IsReady(); }, 2));
    Tap("Primary");
    const auto& urls = Phone::OpenedUrls();
    ASSERT_FALSE(urls.empty());
    EXPECT_EQ(urls.back(), "market://details?id=" + Phone::PackageIdentifier());
    // Opening the store page leaves the prompt up, so it has to be dismissed separately.
    Tap("Later");
    ASSERT_TRUE(RunUntil([&] { return !UI()->GetActiveView<RateView>(UILayer::OVERLAY); }, 2));

    EXPECT_TRUE(GameApplication::Instance()->HasShownRating());

    // The next wins show it no more, in this run or the next.
    ASSERT_TRUE(RunUntil([&] { return UI()->IsReady(); }, 5));
    // The result view can be up before its Next button takes taps, and a tap made too early would
    // not lead to the next level.
    ASSERT_TRUE(RunUntil(
        [&] {
            auto* result = UI()->GetActiveView<ResultView>(UILayer::FOREGROUND);
            return result && result->nextButton && result->nextButton->interactable;
        },
        5));
    Tap("Next");
    for (int launch = 0; launch < 2; ++launch) {
        SCOPED_TRACE(launch == 0 ? "same run" : "next launch");
        if (launch == 1) {
            Relaunch();
            // Set between relaunch and boot, so the new run has videos to load; the skip button
            // awaited below depends on one.
            SetAdFill(true);
            BootGame();
        }
        ASSERT_TRUE(WaitFor(Kind::BEGIN, 20));
        // Set again in each pass, so a missing prompt is due to its having been shown before and
        // not to a level still too low.
        GameApplication::Instance()->RatingMinLevel = 1;
        ASSERT_TRUE(RunUntil([&] { return View()->IsSkipShown(); }, 15));
        View()->NextLevel();  // a watched skip video wins
        ASSERT_TRUE(WaitFor(Kind::WIN, 10));
        ASSERT_TRUE(RunUntil([&] { return UI()->GetActiveView<ResultView>(UILayer::FOREGROUND); }, 5));
        // The prompt comes some time after the win, so a second passes before its absence is
        // checked.
        RunUntil([] { return false; }, 1);
        EXPECT_EQ(UI()->GetActiveView<RateView>(UILayer::OVERLAY), nullptr);
    }
}

TEST_F(SettingsTest, TheUpdatePromptShowsWhenTheBackendHasANewerBuild) {
    // Reports build 99 as the newest, a number chosen to lie above the game's own.
    TestSupport::DevBackendProcess backend({"--newest-build", "99"});
    ASSERT_GT(backend.port(), 0);
    BootGame(backend.baseUrl());
    // The server answers in wall-clock time: frames are paced while waiting for it.
    UpdateView* update = nullptr;
    // The assignment in the condition ends the loop as soon as the view appears. At 10 ms a pass,
    // 1500 passes wait at least 15 s, after which the pointer is still null and the assertion
    // below fails.
    for (int i = 0; i < 1500 && !(update = UI()->GetActiveView<UpdateView>(UILayer::FOREGROUND)); ++i) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_NE(update, nullptr);
    ASSERT_TRUE(RunUntil([&] { return UI()->IsReady(); }, 2));
    Tap("Primary");
    EXPECT_EQ(Phone::OpenedUrls().back(), StoreAddress());
    Tap("Later");
    EXPECT_TRUE(RunUntil([&] { return !UI()->GetActiveView<UpdateView>(UILayer::FOREGROUND); }, 2));
}
