/*
 * Carries play from one level to the next. Update watches the running game, and its end moves the
 * state from RUN to SHOW_ICON; when the icon has played, a loss loads the same level again, while
 * a win goes on to RESULT, which advances the list and opens the result view. Both ways run the
 * director's switching with hooks from SwitchStage, and OnLevelBegun sets RUN again once a level
 * controller is there. A replayName that is not empty stands in for the list's current level until
 * the replay is won or skipped.
 */
#include "ui/game_view.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "ads/ad_mediation.h"
#include "audio/sound_system.h"
#include "backend/push_messaging_manager.h"
#include "backend/tracking_manager.h"
#include "base/core_utils.h"
#include "base/event_listener.h"
#include "base/logger.h"
#include "economy/meta_controller.h"
#include "economy/win_coins.h"
#include "flow/game_application.h"
#include "game/base_game.h"
#include "localization/localization.h"
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/input/event_system.h"
#include "platform/phone/haptic_feedback.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "ui/ad_overlay.h"
#include "ui/level_list_view.h"
#include "ui/result_icon.h"
#include "ui/result_view.h"
#include "ui/setting_view.h"
#include "ui/ui_manager.h"

namespace {

// The lambda takes an unsigned char because toupper is undefined for negative values, which a
// plain char can hold for bytes outside ASCII.
std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

// Replaces the first "{0}" alone, three characters long: "LEVEL {0}" with "7" gives "LEVEL 7". A
// text without the mark comes back unchanged.
std::string FormatFirst(std::string text, const std::string& value) {
    if (size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
    return text;
}

void Track(const std::string& name, const std::string& value) {
    if (auto* t = Quorbel::SDK::TrackingManager::Instance()) t->SendEvent(name, value);
}

void SetObjectActive(const Engine::Ref<Engine::GameObject>& go, bool value) {
    if (go) go->SetActive(value);
}

}  // namespace

void GameView::Serialize(Engine::Fields& f) {
    UIView::Serialize(f);
    f("TIMESHOWSKIP", TIMESHOWSKIP);
    f("levelTitle", levelTitle);
    f("dialogContent", dialogContent);
    f("dialogAnimator", dialogAnimator);
    f("_skipAnimator", _skipAnimator);
    f("resultIcon", resultIcon);
    f("hudGroup", hudGroup);
    f("debugButton", debugButton);
    f("objShopButton", objShopButton);
    f("objWarning", objWarning);
    f("objCoinInGame", objCoinInGame);
    f("objSkipButton", objSkipButton);
    f("boardMargin", boardMargin);
    f("SHOP_IDLE_SECONDS", SHOP_IDLE_SECONDS);
    f("shopPlayingAlpha", shopPlayingAlpha);
}

// The player's own toggle (isHUDVisible) bears on the alpha alone; whether the HUD takes taps
// follows the argument.
void GameView::ShowHUD(bool shown) {
    if (!hudGroup) return;
    hudGroup->alpha = shown && isHUDVisible ? 1.0f : 0.0f;
    hudGroup->blocksRaycasts = shown;
}

void GameView::OnLoaded() {
    Engine::Time::SetTargetFrameRate(60);
    if (resultIcon) {
        Engine::Ref<GameView> self = this;
        resultIcon->OnFinishPlaying = [self] {
            if (self) self->OnFinishPlayingResultIcon();
        };
        resultIcon->SetActive(false);
    }
    director.Reset();
    isReady = false;
    // PREPARE lasts until a level controller has begun. It keeps Update from looking for an
    // outcome and the language callback from writing a title too early.
    state = State::PREPARE;
    gameResult = GameResult::UNKNOWN;
    if (auto* ads = Quorbel::AdMediation::Instance()) {
        Engine::Ref<GameView> self = this;
        // A loaded video does not show the button by itself: the call just reads the ads'
        // readiness again, and Update shows the button once the waiting time has also passed.
        ads->RegisterRewardedLoadedCallback(this, [self] {
            if (self) self->SetSkipButton(true);
        });
    }
    auto* app = GameApplication::Instance();
    Engine::Ref<GameView> self = this;
    // The view passes itself as the owner, the key by which OnUnloaded takes the callback off
    // again.
    app->DebugModeEnabled.Add(
        [self] {
            if (self) self->ShowDebugButton();
        },
        this);
    SetObjectActive(debugButton, app->IsDebugMode());
    SetObjectActive(objCoinInGame, false);
    SetObjectActive(objWarning, false);
    if (dialogContent) dialogContent->SetLabelText("");
    HideDialog();
    SetSkipButton(false);
    // Nothing of the HUD shows before the first level has begun.
    ShowHUD(false);
    if (levelTitle) levelTitle->SetLabelText("");
    if (auto* events = EventListener::Instance())
        events->LanguageChangedEvents.Add(
            [self] {
                if (self && self->state != State::PREPARE) self->OnLanguageChanged();
            },
            this);
}

void GameView::OnUnloaded() {
    if (auto* events = EventListener::Instance()) events->LanguageChangedEvents.RemoveOwner(this);
    // The time scale is global and UpdatePause stops running with this view, so a pause still held
    // here would leave the game standing still.
    if (pausedBySettings) Engine::Time::SetTimeScale(1);
    if (auto* ads = Quorbel::AdMediation::Instance()) ads->UnRegisterRewardedLoadedCallback(this);
    if (resultIcon) resultIcon->OnFinishPlaying = nullptr;
    GameApplication::Instance()->DebugModeEnabled.RemoveOwner(this);
}

void GameView::Begin() {
    auto* app = GameApplication::Instance();
    app->BeginLevel();
    LoadLevel(app->GetLevelName());
}

void GameView::LoadLevel(const std::string& name) {
    // A request made while another level is loading is dropped, not queued.
    if (IsLoadingLevel()) return;
    DelayLoadLevel(name);
    // Asked again after the preparation, so the switching starts only if the director now has a
    // load under way. The empty reference means that no result view holds the level back.
    if (IsLoadingLevel()) StartCoroutine(director.Switching(SwitchStage({})));
}

void GameView::DelayLoadLevel(const std::string& name) {
    director.Prepare(name);
}

// Builds the hooks through which the director's switching reports back. Each one tests its
// reference when called, because the switching runs over many frames and a view may be gone by
// then. Without a result view the four hooks that deal with it stay unset.
LevelDirector::Stage GameView::SwitchStage(Engine::Ref<ResultView> resultView) {
    LevelDirector::Stage stage;
    Engine::Ref<GameView> self = this;
    // After a win the next level waits behind the result view until the player moves on.
    if (resultView) {
        stage.loaded = [resultView] {
            if (resultView) resultView->EnableNextButton();
        };
        // Holds the loaded level until the player asks for it. If the result view has gone, this
        // gives false, so the level is not held for a press that can't come.
        stage.holdActivation = [resultView] { return resultView && !resultView->ShouldShowNextLevel(); };
        stage.clear = [resultView] {
            auto* ui = UIManager::Instance();
            // True is returned only when a view was really popped.
            if (!resultView || !ui) return false;
            ui->PopView(resultView.get());
            return true;
        };
        stage.settled = [] {
            auto* ui = UIManager::Instance();
            // Without a UI manager there is no transition to wait for, so this counts as settled.
            return !ui || ui->IsReady();
        };
    }
    stage.ready = [self] { return !self || self->isReady; };
    // From the scene's activation until the new controller has begun the scene is half built: no HUD over it.
    stage.activating = [self] {
        if (self) self->ShowHUD(false);
    };
    // A function rather than a pointer, so the HUD's rectangle is looked up when the director asks
    // for it, not when the stage is built.
    stage.band = [self]() -> const Engine::RectTransform* { return self ? self->HudRect() : nullptr; };
    stage.margin = boardMargin;
    stage.begun = [self](BaseGame::BaseGame* controller, bool isRefresh) {
        if (self) self->OnLevelBegun(controller, isRefresh);
    };
    return stage;
}

// Brings the view back to a level's start. The controller may be null; then the state stays as it
// was and neither the hint nor the BEGIN notice is given.
void GameView::OnLevelBegun(BaseGame::BaseGame* controller, bool isRefresh) {
    if (controller) {
        Engine::Ref<GameView> self = this;
        controller->SetDialogAction([self](const std::string& text) {
            if (self) self->TriggerDialog(text);
        });
        // After a loss the state is still SHOW_ICON, and leaving it here takes the result icon
        // down.
        SetState(State::RUN);
        TriggerDialog();
        if (!isRefresh) StartCoroutine(CheckingUpdate());
    }
    SetSkipButton(false);
    isClick = false;
    // Starting with the idle time already full lets the shop button stand out until the first
    // touch.
    sinceTouch = SHOP_IDLE_SECONDS;
    SetObjectActive(objShopButton, true);
    auto* meta = MetaController::Instance();
    SetObjectActive(objWarning, meta && meta->Money() >= 2000);
    Track("level_attempts_" + std::to_string(ShownLevelIndex()), LevelName());
    UpdateLevelInfo();
    // A scene without a level controller (a sandbox) is shown as it is, without the level's HUD.
    ShowHUD(bool(controller));
    if (controller) Notify(LevelNotice::Kind::BEGIN);
    // Set when the last level of the list was won. The view waits until now so that it comes after
    // the result view, and the flag is cleared first so that it is pushed once.
    if (moreLevelsDue) {
        moreLevelsDue = false;
        auto* ui = UIManager::Instance();
        if (ui && ui->HasView(MoreLevelsView::PATH)) ui->PushView(MoreLevelsView::PATH, UILayer::FOREGROUND);
    }
}

std::string GameView::CurrentLevelName() const {
    return replayName.empty() ? GameApplication::Instance()->GetLevelName() : replayName;
}

// For a replay this is the name's place in the list counted from 1, so the third name gives 3, or
// -1 if the list lacks it. Otherwise the application's own index is used.
int GameView::ShownLevelIndex() const {
    auto* app = GameApplication::Instance();
    if (replayName.empty() || !app->LevelList()) return app->GetLevelIndex();
    const auto& list = *app->LevelList();
    const auto it = std::find(list.begin(), list.end(), replayName);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin()) + 1;
}

// A replayed level that is not in the list has index -1 and is shown as number 1.
int GameView::ShownLevelNumber() const {
    return replayName.empty() ? GameApplication::Instance()->GetLevelNumber()
                              : std::max(1, ShownLevelIndex());
}

// Works only from a running level and returns false if refused. The name is stored before the load
// because the title, hint and notices of the new level are read through it.
bool GameView::ReplayLevel(const std::string& name) {
    if (IsLoadingLevel() || state != State::RUN || name.empty()) return false;
    HideDialog();
    replayName = name;
    LoadLevel(name);
    return true;
}

const Engine::RectTransform* GameView::HudRect() const {
    return hudGroup ? hudGroup->GetComponent<Engine::RectTransform>() : nullptr;
}

void GameView::Notify(LevelNotice::Kind kind) {
    if (levelNotices) levelNotices({kind, ShownLevelNumber(), LevelName()});
}

// After every Update of the frame, so the next frame's taps find the HUD where it is drawn.
void GameView::LateUpdate() {
    UpdateBannerInset();
}

void GameView::Update() {
    // Comes before the early returns below, so a pause begins and ends even while a view is
    // animating.
    UpdatePause();
    if (IsInAnimation()) return;
    auto& input = Engine::EventSystem::Current();
    if (input.primary().wentDown && !isClick) isClick = true;
    // Unscaled time keeps the button fading while settings hold the time scale at 0. The skip
    // button's wait below uses scaled time and so stands still during that pause.
    UpdateShopButton(Engine::Time::unscaledDeltaTime());
    if (!isTimeReadyShowSkip) {
        currentTimeShowSkip += Engine::Time::deltaTime();
        if (currentTimeShowSkip > TIMESHOWSKIP) isTimeReadyShowSkip = true;
    }
    // Three things must meet: a rewarded video is ready, TIMESHOWSKIP seconds have passed since
    // the last reset, and the button is not up yet.
    if (isSkipCanShow && isTimeReadyShowSkip && !isShowSkip) {
        if (_skipAnimator) _skipAnimator->SetTrigger("show");
        SetObjectActive(objSkipButton, true);
        isShowSkip = true;
    }
    if (state != State::RUN) return;
    // While a level is being swapped no controller is current; that is not an outcome.
    if (IsLoadingLevel()) return;
    BaseGame::BaseGame* game = GameApplication::Instance()->GetCurrentGame();
    // Repeated each frame, so the board follows when the banner moves the HUD's lower edge.
    if (game)
        if (const Engine::RectTransform* hud = HudRect()) director.Follow(*game, *hud, boardMargin);
    // A running state with no game and no load under way counts as a loss, without sound or
    // notice, and so leads to the level being loaded again.
    if (!game) {
        gameResult = GameResult::LOSE;
    } else {
        if (!game->HasEnd()) return;
        HideDialog();
        gameResult = game->HasWon() ? GameResult::WIN : GameResult::LOSE;
        if (auto* sound = SoundSystem::Instance())
            sound->PlaySFX(gameResult == GameResult::WIN ? ExSoundIDs::SFX_LEVEL_COMPLETED
                                                         : ExSoundIDs::SFX_LEVEL_FAILED);
        Notify(gameResult == GameResult::WIN ? LevelNotice::Kind::WIN : LevelNotice::Kind::LOSE);
    }
    // gameResult has to be set before this, since SetState reads it to choose the icon's animation
    // and the confetti.
    SetState(State::SHOW_ICON);
}

// Fades the shop button to shopPlayingAlpha during play and back to full after SHOP_IDLE_SECONDS
// without a touch. Outside a running level, or with settings open, the idle time grows even while
// a finger is down.
void GameView::UpdateShopButton(float dt) {
    if (!objShopButton) return;
    auto& input = Engine::EventSystem::Current();
    // Any finger on the level (not on the HUD's buttons) is play.
    if (state == State::RUN && !pausedBySettings && input.primary().down)
        sinceTouch = 0;
    else
        sinceTouch += dt;
    const float target = sinceTouch >= SHOP_IDLE_SECONDS ? 1.0f : shopPlayingAlpha;
    auto* group = objShopButton->GetComponent<Engine::CanvasGroup>();
    if (!group) group = objShopButton->AddComponent<Engine::CanvasGroup>();
    // A quarter of a second from one end to the other.
    const float step = dt * 4 * (1 - shopPlayingAlpha);
    // The step is a share of the fade's whole range: with a shopPlayingAlpha of 0.2 and a dt of
    // 0.05 it is 0.16, so five such frames cover the 0.8. Min and max stop it exactly on the
    // target.
    group->alpha =
        group->alpha < target ? std::min(target, group->alpha + step) : std::max(target, group->alpha - step);
    if (objWarning) {
        auto* mark = objWarning->GetComponent<Engine::CanvasGroup>();
        if (!mark) mark = objWarning->AddComponent<Engine::CanvasGroup>();
        mark->alpha = group->alpha;
    }
}

// pausedBySettings is part of its own condition: once begun, the pause holds until the settings
// are gone, even if the state leaves RUN meanwhile.
void GameView::UpdatePause() {
    // Derived each frame: the level stands still exactly while settings opened over a running level are up.
    const bool want =
        (pausedBySettings || state == State::RUN) && Engine::FindObjectOfType<SettingView>() != nullptr;
    // The time scale is written on a change alone, so a scale set elsewhere is not overwritten
    // every frame.
    if (want == pausedBySettings) return;
    pausedBySettings = want;
    Engine::Time::SetTimeScale(want ? 0.0f : 1.0f);
}

void GameView::UpdateBannerInset() {
    const float inset = AdOverlay::BannerInset();
    // The layout is touched only when the banner comes, goes or changes height. With a strip of
    // 150 the HUD's lower edge rises by 150, and it returns to 0 without one.
    if (inset == bannerInset) return;
    bannerInset = inset;
    // The HUD's rectangle ends above the banner: its bottom buttons and the board's free band move up.
    if (hudGroup)
        if (auto* rt = hudGroup->GetComponent<Engine::RectTransform>()) rt->SetOffsetMin({0, inset});
}

void GameView::SetState(State newState) {
    // Setting the same state again does nothing, so the win's coins, tracking and result view come
    // once for each entry.
    if (state == newState) return;
    if (state == State::SHOW_ICON && resultIcon) resultIcon->SetActive(false);
    state = newState;
    if (state == State::SHOW_ICON) {
        if (resultIcon) {
            PlaceResultIcon();
            resultIcon->SetActive(true);
            resultIcon->PlayAnimation(gameResult == GameResult::WIN);
        }
        if (gameResult == GameResult::WIN)
            if (auto* ui = UIManager::Instance()) ui->TriggerConfetti();
    } else if (state == State::RESULT) {
        auto* app = GameApplication::Instance();
        const bool replay = !replayName.empty();
        // Name, index and atEnd are all read before replayName is cleared or NextLevel moves the
        // list; afterwards they would describe the following level.
        std::string name = CurrentLevelName();
        Quorbel::Logger::Important("Completed Level " + name, "[GameView]");
        Track("completed_level_" + std::to_string(ShownLevelIndex()), name);
        const bool atEnd = !replay && app->IsAtEndLevel();
        // The key is built from the level's name in capitals, so a level "river" ends with the
        // text "END_RIVER". The other key also tells the callback below that the list is at its
        // end.
        endContentID = atEnd ? "UI_COMEBACKTOMOROW" : "END_" + Upper(name);
        // The win's coins are held first and reach the disk with the win (see WinCoins).
        if (!name.empty()) WinCoins::Hold(GameApplication::LevelHash::Of(name).Hex(), WinCoins::WIN_MONEY);
        // A replay moves nothing on: the list's current level simply follows it.
        if (replay)
            replayName.clear();
        else
            app->NextLevel();
        moreLevelsDue = atEnd && !app->IsDebugMode();
        // Preparing starts at once, so the next level loads while the result view is up. The
        // switching itself starts in the callback below, because its hooks need that view.
        DelayLoadLevel(app->GetLevelName());
        Engine::Ref<GameView> self = this;
        if (auto* ui = UIManager::Instance())
            ui->PushView("UI/Views/ResultView", UILayer::FOREGROUND, [self](UIView* v) {
                auto* result = dynamic_cast<ResultView*>(v);
                if (!self || !result) return;
                // With no load under way there is nothing to switch to, and the view just shows
                // its text.
                if (self->IsLoadingLevel()) {
                    auto stage = self->SwitchStage(Engine::Ref<ResultView>(result));
                    self->StartCoroutine(self->director.Switching(std::move(stage)));
                }
                result->ShowEndText(self->endContentID);
                result->SetEndLevel(self->endContentID == "UI_COMEBACKTOMOROW");
            });
    }
}

void GameView::PlaceResultIcon() {
    auto* rt = resultIcon->GetComponent<Engine::RectTransform>();
    if (!rt) return;
    // The icon's place and scale in the scene are noted once, before the first move. Each later
    // call starts from them, so one level's badge place does not carry over to the next and scales
    // do not multiply.
    if (!resultIconHomeKnown) {
        resultIconHome = rt->anchoredPosition;
        resultIconHomeScale = rt->transform().localScale();
        resultIconHomeKnown = true;
    }
    rt->anchoredPosition = resultIconHome;
    rt->transform().SetLocalScale(resultIconHomeScale);
    // A level whose board fills the middle of the picture names a place beside it for the badge.
    BaseGame::BaseGame* game = GameApplication::Instance()->GetCurrentGame();
    Engine::Camera* cam = Engine::Camera::main();
    float x = 0, y = 0, scale = 1;
    // Without a game, a camera or a place named by the level, the icon stays at its home.
    if (!game || !cam || !game->EndBadgePoint(&x, &y, &scale)) return;
    Engine::Vec3 v = cam->WorldToViewportPoint({x, y, 0});
    Engine::Rect parent = rt->parentRect();
    // The viewport's 0 to 1 is stretched over the parent's rectangle, and the anchor's own point
    // is taken off, as anchoredPosition counts from there. With a parent from -500 and 1000 wide,
    // an anchor of 0.5 lies at 0, so a viewport x of 0.75 gives 250; an anchor of 0 lies at -500
    // and gives 750.
    Engine::Vec2 anchor = {parent.x + parent.width * rt->anchorMin.x,
                           parent.y + parent.height * rt->anchorMin.y};
    rt->anchoredPosition = {parent.x + parent.width * v.x - anchor.x,
                            parent.y + parent.height * v.y - anchor.y};
    rt->transform().SetLocalScale(resultIconHomeScale * scale);
}

// A late call in another state is ignored. After a loss the state stays SHOW_ICON while the level
// loads again, which keeps Update from judging it and blocks the refresh and skip buttons.
void GameView::OnFinishPlayingResultIcon() {
    if (state != State::SHOW_ICON) return;
    if (gameResult == GameResult::WIN) {
        SetState(State::RESULT);
    } else {
        HideDialog();
        LoadLevel(CurrentLevelName());
    }
}

void GameView::RefreshLevel() {
    if (IsLoadingLevel() || state == State::SHOW_ICON) return;
    HideDialog();
    if (auto* sound = SoundSystem::Instance()) sound->PlaySFX(ExSoundIDs::UI_ACCEPT);
    Engine::Phone::HapticFeedback::Generate(Engine::Phone::UIFeedbackType::ImpactLight);
    Engine::Ref<GameView> self = this;
    // The level's name is read when this runs, not when the button is pressed, as an advert may
    // come between.
    auto reload = [self] {
        if (self) self->LoadLevel(self->CurrentLevelName());
    };
    if (auto* ads = Quorbel::AdMediation::Instance())
        ads->ShowInterstitial(reload);
    else
        reload();
}

void GameView::NextLevel() {
    if (IsLoadingLevel() || state == State::SHOW_ICON) return;
    HideDialog();
    // Without a ready video there is no skip, in debug mode either; the press has then just put
    // the hint away.
    if (!isSkipCanShow) return;
    SetSkipButton(false);
    if (auto* sound = SoundSystem::Instance()) sound->PlaySFX(ExSoundIDs::UI_ACCEPT);
    Engine::Phone::HapticFeedback::Generate(Engine::Phone::UIFeedbackType::ImpactLight);
    auto* app = GameApplication::Instance();
    // Debug mode changes the level directly, without a video, a win or a result view.
    if (app->IsDebugMode()) {
        // A skipped replay goes back to the list; a skipped level of the list counts as played.
        if (replayName.empty()) app->NextLevel();
        replayName.clear();
        LoadLevel(app->GetLevelName());
        return;
    }
    Engine::Ref<GameView> self = this;
    if (auto* ads = Quorbel::AdMediation::Instance())
        ads->ShowRewardedVideo(
            [self](bool success) {
                if (self) self->OnEndRewardedVideo(success);
            },
            nullptr);
}

// The win is set on the game, not on this view, so Update finds it by asking the game and the
// sound, notice and result follow as for a played win. A video that did not succeed changes
// nothing.
void GameView::OnEndRewardedVideo(bool success) {
    if (!success) return;
    if (BaseGame::BaseGame* game = GameApplication::Instance()->GetCurrentGame()) game->SetWin();
}

// False hides the button and starts its waiting time anew. True shows nothing: either way the ads'
// readiness is read again, and Update does the showing.
void GameView::SetSkipButton(bool isActive) {
    if (!isActive) {
        if (_skipAnimator) _skipAnimator->SetTrigger("hide");
        SetObjectActive(objSkipButton, false);
        currentTimeShowSkip = 0;
        isTimeReadyShowSkip = false;
        isShowSkip = false;
    }
    auto* ads = Quorbel::AdMediation::Instance();
    isSkipCanShow = ads && ads->IsRewardedVideoReady();
}

void GameView::OnViewShop() {
    if (auto* sound = SoundSystem::Instance()) sound->PlaySFX(ExSoundIDs::UI_ACCEPT);
    Engine::Phone::HapticFeedback::Generate(Engine::Phone::UIFeedbackType::Selection);
    if (auto* ui = UIManager::Instance()) ui->PushView("UI/Views/ShopView", UILayer::FOREGROUND);
}

void GameView::OnSettingPressed() {
    if (auto* sound = SoundSystem::Instance()) sound->PlaySFX(ExSoundIDs::UI_ACCEPT);
    Engine::Phone::HapticFeedback::Generate(Engine::Phone::UIFeedbackType::Selection);
    // The search for an open SettingView keeps a second press from stacking another one on top.
    if (auto* ui = UIManager::Instance();
        ui && ui->HasView(ResultView::SETTING_VIEW) && !Engine::FindObjectOfType<SettingView>())
        ui->PushView(ResultView::SETTING_VIEW, UILayer::FOREGROUND);
}

void GameView::OnAddCoins(int coins) {
    // One count runs at a time: a call during the animation is dropped and adds no coins.
    if (isCointAnimation) return;
    isCointAnimation = true;
    StartCoroutine(AddingCoins(coins));
}

Engine::Co GameView::AddingCoins(int coins) {
    SetObjectActive(objCoinInGame, true);
    if (auto* sound = SoundSystem::Instance())
        sound->PlayRandomSFX(ExSoundIDs::SFX_COLLECT_ITEM_1, ExSoundIDs::SFX_COLLECT_ITEM_4);
    co_await Engine::WaitForSeconds(0.5f);
    // The money is read after the wait, so a change made in that half second is kept. The coin
    // display stays 1.2 seconds longer to show the new sum.
    if (auto* meta = MetaController::Instance()) meta->SetMoney(meta->Money() + coins);
    co_await Engine::WaitForSeconds(1.2f);
    SetObjectActive(objCoinInGame, false);
    isCointAnimation = false;
}

void GameView::ShowDebugButton() {
    SetObjectActive(debugButton, true);
}

void GameView::ShowDebugView() {
    if (auto* ui = UIManager::Instance(); ui && ui->HasView("UI/Views/Debug"))
        ui->PushView("UI/Views/Debug", UILayer::FOREGROUND);
}

// Unlike ShowHUD, this leaves blocksRaycasts alone. The title is emptied as well as made
// transparent, and is written anew when the HUD returns.
void GameView::EnableHUD(bool value) {
    if (value)
        UpdateLevelInfo();
    else if (levelTitle)
        levelTitle->SetLabelText("");
    if (hudGroup) hudGroup->alpha = value ? 1.0f : 0.0f;
}

void GameView::ToggleVisibility() {
    // The choice is remembered, so ShowHUD keeps a HUD that was toggled off transparent when the
    // next level begins.
    isHUDVisible = !isHUDVisible;
    EnableHUD(isHUDVisible);
}

void GameView::TriggerDialog() {
    std::string key = Upper(LevelName());
    Quorbel::Logger::Important("Start Level " + key, "[GameView]");
    if (dialogContent) TriggerDialog(Quorbel::Localization::GetTextWithID(key));
    // Set last, because the overload that takes a text clears dialogKey. An empty key marks a line
    // that came from elsewhere and can't be read again in a new language.
    dialogKey = key;
}

void GameView::OnLanguageChanged() {
    UpdateLevelInfo();
    // The level's own hint line, while it shows, is read again in the new language; a line a level
    // controller wrote stays as it came.
    if (dialogContent && IsDialogShown() && !dialogKey.empty())
        dialogContent->SetLabelText(Quorbel::Localization::GetTextWithID(dialogKey));
}

void GameView::TriggerDialog(const std::string& text) {
    dialogKey.clear();
    if (dialogContent) {
        dialogContent->SetLabelText(text);
        if (auto* box = dialogContent->transform().parent()) box->gameObject().SetActive(true);
    }
    if (dialogAnimator) dialogAnimator->SetTrigger("show");
    // The previous line's timer must be stopped, or it would hide this line before its own time is
    // up.
    if (closeDialogSequence) StopCoroutine(closeDialogSequence);
    Engine::Ref<GameView> self = this;
    closeDialogSequence = StartCoroutine(Quorbel::CoreUtils::DelayRun(dialogTimer, [self] {
        if (self) self->HideDialog();
    }));
}

void GameView::HideDialog() {
    if (dialogContent)
        if (auto* box = dialogContent->transform().parent()) box->gameObject().SetActive(false);
    // The box is hidden in any case, but the animator's trigger needs a pending timer, so repeated
    // calls don't fire "hide" again.
    if (!closeDialogSequence) return;
    if (dialogAnimator) dialogAnimator->SetTrigger("hide");
    StopCoroutine(closeDialogSequence);
    closeDialogSequence = {};
}

void GameView::UpdateLevelInfo() {
    if (!levelTitle) return;
    const std::string number = std::to_string(ShownLevelNumber());
    std::string title = Quorbel::Localization::GetTextWithID("UI_LEVEL");
    // A text equal to its own key is taken as missing, and the English pattern steps in: level 7
    // reads "LEVEL 7".
    if (title == "UI_LEVEL") title = "LEVEL {0}";
    levelTitle->SetLabelText(FormatFirst(title, number));
}

Engine::Co GameView::CheckingUpdate() {
    auto* checker = Quorbel::SDK::NewVersionChecker::Instance();
    while (checker && checker->IsChecking()) {
        co_await Engine::NextFrame();
        // The checker is fetched anew after each wait, since a pointer from an earlier frame may
        // no longer be valid.
        checker = Quorbel::SDK::NewVersionChecker::Instance();
    }
    if (!checker || !checker->HasNewVersionOnStore()) co_return;
    checker->ResetChecker();
    auto* ui = UIManager::Instance();
    if (!ui) co_return;
    // A build without the prompt's view just logs that a newer one exists, and play goes on.
    if (ui->HasView("UI/Views/UpdateView"))
        ui->PushView("UI/Views/UpdateView", UILayer::FOREGROUND);
    else
        Quorbel::Logger::Info("A newer build exists; this build has no update prompt", "[GameView]");
}

QUARTET_COMPONENT(GameView, "GameView", UIView);
QUARTET_METHOD(GameView, "RefreshLevel", &GameView::RefreshLevel);
QUARTET_METHOD(GameView, "NextLevel", &GameView::NextLevel);
QUARTET_METHOD(GameView, "OnViewShop", &GameView::OnViewShop);
QUARTET_METHOD(GameView, "OnSettingPressed", &GameView::OnSettingPressed);
QUARTET_METHOD(GameView, "OnAddCoins", &GameView::OnAddCoins);
QUARTET_METHOD(GameView, "ShowDebugView", &GameView::ShowDebugView);
QUARTET_METHOD(GameView, "ToggleVisibility", &GameView::ToggleVisibility);
