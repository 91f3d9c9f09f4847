#pragma once
// The screen that hosts level play for the whole run (pushed once at start-up on FOREGROUND).
//
// It loads each level scene additively next to the start-up scene (one load at a time, activation held at
// 0.9), swaps it for the running one while physics is paused, finds the scene's level controller and begins
// it once the start-up sequence has called SetReady. It watches the controller: on the end it plays the win or
// lose icon; a loss replays the level, a win records it, loads the next level behind the result view and
// switches once the player has moved on. The HUD offers restart (after an interstitial), skip (by a rewarded
// video, a few seconds into a level) and the shop, and shows the level title, the opening dialog line and
// the in-level coin pick-ups.
//
// Hosts follow the levels through `levelNotices` (a level began / ended), e.g. the headless output lines.
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/object.h"
#include "ui/level_framing.h"
#include "ui/ui_view.h"

namespace Engine {
class Animator;
class AsyncOperation;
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
    static constexpr const char* FALLBACK_LEVEL = "PullThePin_1";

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
    Engine::Vec2 resultIconHome;  // where the view's data put the badge
    bool resultIconHomeKnown = false;
    // Puts the end badge where the level asks for it (beside its board), or back at its own place.
    void PlaceResultIcon();
    Engine::Ref<Engine::CanvasGroup> hudGroup;
    Engine::Ref<Engine::GameObject> debugButton, objShopButton, objWarning, objCoinInGame, objSkipButton;
    // Canvas units kept free between the level's board and the HUD's top and bottom bands.
    float boardMargin = 16;

    void Serialize(Engine::Fields& f) override;
    void OnLoaded() override;
    void OnUnloaded() override;
    void Update() override;
    // Escape on the bare game view does nothing.
    void OnBackPressed() override {}

    void Begin();
    void SetReady() { isReady = true; }
    void LoadLevel(const std::string& levelName);
    void DelayLoadLevel(const std::string& levelName);
    void RefreshLevel();
    void NextLevel();
    void OnViewShop();
    void OnAddCoins(int coins);
    bool IsLoadingLevel() const { return !loadingLevelName.empty(); }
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
    const std::string& LevelName() const { return levelName; }
    bool IsReady() const { return isReady; }
    bool IsSkipShown() const { return isShowSkip; }
    bool IsDialogShown() const { return closeDialogSequence.IsRunning(); }
    bool IsCoinAnimation() const { return isCointAnimation; }
    const std::string& EndContentID() const { return endContentID; }

private:
    void SetState(State newState);
    void OnFinishPlayingResultIcon();
    void OnEndRewardedVideo(bool success);
    void Notify(LevelNotice::Kind kind);
    const Engine::RectTransform* HudRect() const;
    Engine::Co SwitchingLevel(Engine::Ref<ResultView> resultView);
    Engine::Co CheckingUpdate();
    Engine::Co AddingCoins(int coins);
    Engine::Co HidingShopButton();

    State state = State::PREPARE;
    GameResult gameResult = GameResult::UNKNOWN;
    std::string levelName, loadingLevelName, endContentID;
    std::shared_ptr<Engine::AsyncOperation> delayLevelLoadOperation;
    bool isReady = false;
    Engine::CoroutineHandle closeDialogSequence;
    bool isClick = false;
    float currentTimeShowSkip = 0;
    bool isTimeReadyShowSkip = false, isSkipCanShow = false, isShowSkip = false;
    bool isHUDVisible = true;
    bool isCointAnimation = false;
    int iconHandler = 0;
    LevelFraming framing;
};
