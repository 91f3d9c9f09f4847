#pragma once
// The screen that hosts level play for the whole run (pushed once at start-up on FOREGROUND).
//
// Its level director (flow/level_director.h) switches the levels; the view shows each switch (the result
// view held until the player moves on, the HUD hidden while a new scene is let in) and lets the level begin
// once the start-up sequence has called SetReady. It watches the controller: on the end it plays the win
// or lose icon; a loss replays the level, a win records it, loads the next level behind the result view and
// switches once the player has moved on. The HUD offers restart (after an interstitial), skip (by a rewarded
// video, a few seconds into a level) and the shop, and shows the level title, the opening dialog line and
// the in-level coin pick-ups.
//
// The HUD shows only while a level is begun: hidden from the moment a new scene is activated until its
// controller has begun (never a "Level 0" over a half-built scene), it follows a language switch at once,
// and it keeps the banner's strip along the bottom free (so the board framing does too). Its settings gear
// opens the settings over the level, which is paused (game time stands still) while they are open. The
// shop button is shown while the level has not been touched for 3 s and fades, still tappable, while the
// player plays.
//
// Hosts follow the levels through `levelNotices` (a level began / ended), e.g. the headless output lines.
#include <functional>
#include <string>

#include "flow/level_director.h"
#include "platform/engine/object.h"
#include "ui/ui_view.h"

namespace Engine {
class Animator;
class CanvasGroup;
class GameObject;
class Label;
class RectTransform;
}  // namespace Engine
namespace BaseGame {
class BaseGame;
}
class ResultIcon;
class ResultView;

class GameView : public UIView {
public:
    enum class State { PREPARE = 0, RUN = 1, SHOW_ICON = 2, RESULT = 3 };
    enum class GameResult { UNKNOWN = 1, WIN = 2, LOSE = 3 };
    static constexpr float dialogTimer = 5.0f;
    static constexpr const char* FALLBACK_LEVEL = LevelDirector::FALLBACK_LEVEL;

    struct LevelNotice {
        enum class Kind { BEGIN, WIN, LOSE } kind;
        int number;
        std::string name;
    };
    // Told when a level begins and when it ends (set by the host; may be empty).
    static inline std::function<void(const LevelNotice&)> levelNotices;

    float TIMESHOWSKIP = 3.0f;
    Engine::Ref<Engine::Label> levelTitle, dialogContent;
    Engine::Ref<Engine::Animator> dialogAnimator, _skipAnimator;
    Engine::Ref<ResultIcon> resultIcon;
    Engine::Vec2 resultIconHome;  // where the view's data put the badge, and its scale
    Engine::Vec3 resultIconHomeScale{1, 1, 1};
    bool resultIconHomeKnown = false;
    // Puts the end badge where the level asks for it (beside its board), or back at its own place.
    void PlaceResultIcon();
    Engine::Ref<Engine::CanvasGroup> hudGroup;
    Engine::Ref<Engine::GameObject> debugButton, objShopButton, objWarning, objCoinInGame, objSkipButton;
    // Seconds without a touch after which the shop button shows fully again, and its alpha while playing.
    float SHOP_IDLE_SECONDS = 3.0f;
    float shopPlayingAlpha = 0.35f;
    // Canvas units kept free between the level's board and the HUD's top and bottom bands.
    float boardMargin = 16;

    void Serialize(Engine::Fields& f) override;
    void OnLoaded() override;
    void OnUnloaded() override;
    void Update() override;
    void LateUpdate() override;
    // Escape on the bare game view does nothing.
    void OnBackPressed() override {}

    void Begin();
    void SetReady() { isReady = true; }
    void LoadLevel(const std::string& levelName);
    void DelayLoadLevel(const std::string& levelName);
    void RefreshLevel();
    void NextLevel();
    void OnViewShop();
    void OnSettingPressed();
    // Plays a level already won, as a replay: its win pays as any win but records nothing, and the queued
    // level follows it. Refused (false) while a level switch or an outcome is under way.
    bool ReplayLevel(const std::string& name);
    const std::string& ReplayName() const { return replayName; }
    // Whether the level stands still because the settings are open over it.
    bool IsPausedBySettings() const { return pausedBySettings; }
    void OnAddCoins(int coins);
    bool IsLoadingLevel() const { return director.IsLoading(); }
    void SetSkipButton(bool isActive);
    void ShowDebugButton();
    void ShowDebugView();
    void EnableHUD(bool value);
    void ToggleVisibility();
    void TriggerDialog();
    void TriggerDialog(const std::string& text);
    void HideDialog();
    void UpdateLevelInfo();

    State GetState() const { return state; }
    GameResult GetGameResult() const { return gameResult; }
    const std::string& LevelName() const { return director.LevelName(); }
    bool IsReady() const { return isReady; }
    bool IsSkipShown() const { return isShowSkip; }
    bool IsDialogShown() const { return closeDialogSequence.IsRunning(); }
    bool IsCoinAnimation() const { return isCointAnimation; }
    const std::string& EndContentID() const { return endContentID; }

private:
    void SetState(State newState);
    // The scene the player is on: the replay, or the list's current level.
    std::string CurrentLevelName() const;
    int ShownLevelNumber() const;
    int ShownLevelIndex() const;
    void OnFinishPlayingResultIcon();
    void OnLanguageChanged();
    void OnEndRewardedVideo(bool success);
    void Notify(LevelNotice::Kind kind);
    const Engine::RectTransform* HudRect() const;
    // What this view shows and waits for during one level switch (`resultView` after a win, else null).
    LevelDirector::Stage SwitchStage(Engine::Ref<ResultView> resultView);
    void OnLevelBegun(BaseGame::BaseGame* controller, bool isRefresh);
    Engine::Co CheckingUpdate();
    Engine::Co AddingCoins(int coins);
    void ShowHUD(bool shown);
    void UpdateShopButton(float dt);
    void UpdatePause();
    void UpdateBannerInset();

    State state = State::PREPARE;
    GameResult gameResult = GameResult::UNKNOWN;
    std::string endContentID;
    bool isReady = false;
    Engine::CoroutineHandle closeDialogSequence;
    bool isClick = false;
    float sinceTouch = 0;  // seconds since the level was last touched
    bool pausedBySettings = false;
    std::string replayName;  // the level being replayed, or ""
    bool moreLevelsDue = false;
    std::string dialogKey;  // the text key of the dialog line shown, when it is the level's own  // the "more
                            // levels soon" card follows the coming level switch
    float bannerInset = -1;
    float currentTimeShowSkip = 0;
    bool isTimeReadyShowSkip = false, isSkipCanShow = false, isShowSkip = false;
    bool isHUDVisible = true;
    bool isCointAnimation = false;
    int iconHandler = 0;
    LevelDirector director;
};
