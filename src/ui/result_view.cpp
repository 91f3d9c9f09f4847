/*
 * Shows the coins of a win, moves the gift bar on and pays the player before the next level. Next
 * pays the plain amount; the rewarded video pays three times that, or the plain amount if it
 * fails. Both ways meet in StartPayout, where inNextLevelAnimation admits one payout at a time,
 * and Paying then ends in OnMoveToNextLevel. That raises shouldShowNextLevel, at once or after an
 * interstitial, and from then on both payout buttons are dead.
 */
#include "ui/result_view.h"

#include <algorithm>

#include "ads/ad_mediation.h"
#include "audio/sound_system.h"
#include "backend/cross_promo.h"
#include "backend/tracking_manager.h"
#include "base/event_listener.h"
#include "base/offline_data.h"
#include "economy/meta_controller.h"
#include "economy/money_animation.h"
#include "economy/win_coins.h"
#include "flow/game_application.h"
#include "localization/localization.h"
#include "platform/engine/engine.h"
#include "platform/phone/haptic_feedback.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "ui/ui_manager.h"

namespace {
void Track(const std::string& name) {
    if (auto* t = Quorbel::SDK::TrackingManager::Instance()) t->SendEvent(name);
}
void PlayUI(ExSoundIDs id) {
    if (auto* sound = SoundSystem::Instance()) sound->PlaySFX(id);
}
// Needs a GameApplication to exist; unlike the helpers above, it does not test for one.
bool IsDebug() {
    return GameApplication::Instance()->IsDebugMode();
}
}  // namespace

// --- GiftDisplay ---

void GiftDisplay::Serialize(Engine::Fields& f) {
    f("PERCENTGAP", PERCENTGAP);
    f("MaxMovingX", MaxMovingX);
    f("tfMoving", tfMoving);
    f("tfFill", tfFill);
    f("percentText", percentText);
}

// Saves the new percentage before the animation runs, so closing the view halfway does not lose
// the step. With a gap of 15 the saved values go 15, 30 and so on to 90; the seventh win would
// reach 105, so 0 is saved while the bar still runs from 90 to full.
void GiftDisplay::StartProgress(std::function<void(bool)> callBack) {
    isStart = true;
    OnCompleteAnimation = std::move(callBack);
    currentPer = Quorbel::OfflineData::GetInt(CURRENTPERCENT, 0);
    int gap = PERCENTGAP;
    // The field is changed as well as the local, because Progressing takes its number of steps
    // from the field. A gap of 100 fills the bar in one go.
    if (IsDebug()) PERCENTGAP = gap = 100;
    Quorbel::OfflineData::SetInt(CURRENTPERCENT, currentPer + gap < 100 ? currentPer + gap : 0);
    if (currentPer >= 100) currentPer = 0;
    Show(currentPer);
    StartCoroutine(Progressing());
}

// Adds one percent per step and spreads the steps over about a second: a gap of 20 gives 20 waits
// of 0.05 s. The callback gets true when the count has reached 100, which is what brings the gift.
Engine::Co GiftDisplay::Progressing() {
    const int steps = std::max(1, PERCENTGAP);
    for (int i = 0; i < steps; ++i) {
        currentPer += 1;
        Show(currentPer);
        co_await Engine::WaitForSeconds(1.0f / steps);
    }
    isStart = false;
    if (OnCompleteAnimation) OnCompleteAnimation(currentPer >= 100);
}

// Only the display is capped at 100; the caller's count may run past it. With MaxMovingX at 400,
// 50 percent puts the marker at 200.
void GiftDisplay::Show(int percent) {
    percent = std::min(percent, 100);
    if (tfMoving) tfMoving->anchoredPosition = {percent / 100.0f * MaxMovingX, 0};
    // The filled part of the bar follows the marker.
    if (tfFill) tfFill->SetSizeWithCurrentAnchors(0, percent / 100.0f * MaxMovingX);
    if (percentText) percentText->SetLabelText(std::to_string(percent) + "%");
}

// --- ResultView ---

void ResultView::Serialize(Engine::Fields& f) {
    UIView::Serialize(f);
    f("endContent", endContent);
    f("congrateContent", congrateContent);
    f("txtMoney", txtMoney);
    f("txtWinMoney", txtWinMoney);
    f("nextButton", nextButton);
    f("btnRewared", btnRewared);
    f("objLoading", objLoading);
    f("objVideo", objVideo);
    f("objRvDoubleOffer", objRvDoubleOffer);
    f("objSettingButton", objSettingButton);
    f("crossPromoButton", crossPromoButton);
    f("_giftDisplay", _giftDisplay);
    f("moneyFlyTemplate", moneyFlyTemplate);
    f("tfToPosition", tfToPosition);
    f("tfStartPosition", tfStartPosition);
    f("tfStartPositionNormal", tfStartPositionNormal);
    f("tfContainMoney", tfContainMoney);
}

void ResultView::OnLoaded() {
    if (auto* ui = UIManager::Instance()) ui->TriggerConfetti();
    PlayUI(ExSoundIDs::SFX_CHEER);
    Engine::Phone::HapticFeedback::Generate(Engine::Phone::UIFeedbackType::Success);
    // Three is the video's multiplier and stays in force unless Next or a failed video sets it to
    // 1. With a win of 50, the labels would read 150 for the video and 50 for Next.
    multipleMoney = 3;
    winMoney = WinCoins::WIN_MONEY;
    if (txtMoney) txtMoney->SetLabelText(std::to_string(multipleMoney * winMoney));
    if (txtWinMoney) txtWinMoney->SetLabelText(std::to_string(winMoney));
    // Next waits until the next level has loaded behind this view.
    if (nextButton) nextButton->interactable = false;
    Engine::Ref<ResultView> self = this;
    if (_giftDisplay)
        _giftDisplay->StartProgress([self](bool isGift) {
            if (self) self->OnProgressBack(isGift);
        });
    // Hidden until the gift bar has finished; OnProgressBack decides then whether to show it.
    if (objRvDoubleOffer) objRvDoubleOffer->SetActive(false);
    if (objSettingButton)
        objSettingButton->SetActive(UIManager::Instance() && UIManager::Instance()->HasView(SETTING_VIEW));
}

void ResultView::OnActivated() {
    if (crossPromoButton)
        if (auto* cp = Quorbel::CrossPromo::Instance())
            cp->UpdateButton(*crossPromoButton, UIManager::Instance()->IsLayerEmpty(UILayer::OVERLAY));
    UpdateLanguageText();
    Engine::Ref<ResultView> self = this;
    if (auto* events = EventListener::Instance()) {
        // Removing the old handler first keeps a repeated activation from adding a second one.
        events->LanguageChangedEvents.RemoveOwner(this);
        events->LanguageChangedEvents.Add(
            [self] {
                if (self) self->UpdateLanguageText();
            },
            this);
    }
    if (auto* ads = Quorbel::AdMediation::Instance())
        ads->RegisterRewardedLoadedCallback(this, [self] {
            if (!self) return;
            if (self->btnRewared) self->btnRewared->interactable = true;
            if (self->objLoading) self->objLoading->SetActive(false);
            if (self->objVideo) self->objVideo->SetActive(true);
        });
    UpdateNextButton();
    // The callback tells only of videos loaded from now on, so the present state is read here too.
    RefreshRewardButton();
}

// Undoes both registrations of OnActivated, so a view that is not active no longer reacts to
// languages or ads.
void ResultView::OnDeactivated() {
    if (auto* events = EventListener::Instance()) events->LanguageChangedEvents.RemoveOwner(this);
    if (auto* ads = Quorbel::AdMediation::Instance()) ads->UnRegisterRewardedLoadedCallback(this);
}

// Debug mode counts as ready without any ad, since OnDoubleMoney skips the video there.
void ResultView::RefreshRewardButton() {
    auto* ads = Quorbel::AdMediation::Instance();
    const bool ready = IsDebug() || (ads && ads->IsRewardedVideoReady());
    if (btnRewared) btnRewared->interactable = ready;
    if (objLoading) objLoading->SetActive(!ready);
    if (objVideo) objVideo->SetActive(ready);
}

// Back acts as Next only when Next could be tapped, so it cannot skip the wait for the next level.
void ResultView::OnBackPressed() {
    if (nextButton && nextButton->gameObject().activeInHierarchy() && nextButton->IsInteractable())
        OnNextClicked();
}

// Lifts the lock set in OnLoaded. The video button is brought up to date at the same time.
void ResultView::EnableNextButton() {
    if (nextButton) nextButton->interactable = true;
    RefreshRewardButton();
}

// The ID is kept, not just the text, so UpdateLanguageText can look it up again in another
// language.
void ResultView::ShowEndText(const std::string& contentID) {
    endContentID = contentID;
    if (endContent) endContent->SetLabelText(Quorbel::Localization::GetTextWithID(contentID));
}

void ResultView::SetEndLevel(bool isEnd) {
    isEndLevel = isEnd;
    UpdateNextButton();
}

void ResultView::UpdateNextButton() {
    // Also after the list's last level: Next then leads on to the "more levels soon" card, so the player is
    // never left on this card with nothing to tap.
    if (nextButton) nextButton->gameObject().SetActive(true);
}

// Draws the congratulation anew at each call, so a language switch may change the phrase as well
// as its language. The end text keeps its ID and is only translated again.
void ResultView::UpdateLanguageText() {
    if (congrateContent) {
        int n = Engine::Random::Range(1, MAX_PHRASE + 1);
        congrateContent->SetLabelText(
            Quorbel::Localization::GetTextWithID("ENDING_PHRASE_" + std::to_string(n)));
    }
    if (!endContentID.empty() && endContent)
        endContent->SetLabelText(Quorbel::Localization::GetTextWithID(endContentID));
}

// Setting the multiplier to 1 gives up the triple amount. The offer is hidden first, so it cannot
// be taken during the payout.
void ResultView::OnNextClicked() {
    if (inNextLevelAnimation || shouldShowNextLevel) return;
    PlayUI(ExSoundIDs::UI_ACCEPT);
    Engine::Phone::HapticFeedback::Generate(Engine::Phone::UIFeedbackType::ImpactLight);
    if (objRvDoubleOffer) objRvDoubleOffer->SetActive(false);
    multipleMoney = 1;
    StartPayout();
}

void ResultView::OnDoubleMoney() {
    if (isClick || inNextLevelAnimation || shouldShowNextLevel) return;
    PlayUI(ExSoundIDs::UI_ACCEPT);
    Engine::Phone::HapticFeedback::Generate(Engine::Phone::UIFeedbackType::ImpactLight);
    // Set before the video and not cleared afterwards, so the offer can be taken once per view.
    isClick = true;
    if (objRvDoubleOffer) objRvDoubleOffer->SetActive(false);
    Track("RV_MULTIPLEMONEY_CLICK");
    if (IsDebug()) {
        OnEndRewardedVideo(true);
        return;
    }
    Engine::Ref<ResultView> self = this;
    if (auto* ads = Quorbel::AdMediation::Instance()) {
        // The callback may come after this view is gone: the coins are then paid directly.
        int money = winMoney;
        ads->ShowRewardedVideo(
            [self, money](bool success) {
                if (self) {
                    self->OnEndRewardedVideo(success);
                } else {
                    Track(success ? "RV_MULTIPLEMONEY_SUCCESS" : "RV_MULTIPLEMONEY_FAIL");
                    // A failed video still pays the plain win: with 50 coins, 150 on success and
                    // 50 otherwise. The amount was copied earlier because the view's fields are
                    // gone here.
                    WinCoins::Pay((success ? 3 : 1) * money, !GameApplication::Instance()->IsSavePending());
                }
            },
            nullptr);
    }
}

// A success leaves the 3 from OnLoaded in place. A failure drops to 1 but still pays, so the
// player moves on either way.
void ResultView::OnEndRewardedVideo(bool success) {
    if (!success) multipleMoney = 1;
    Track(success ? "RV_MULTIPLEMONEY_SUCCESS" : "RV_MULTIPLEMONEY_FAIL");
    StartPayout();
}

// The flag is raised before the coroutine starts, so a second request during the payout is
// dropped.
void ResultView::StartPayout() {
    if (inNextLevelAnimation) return;
    inNextLevelAnimation = true;
    StartCoroutine(Paying());
}

// The plain win sends 5 coins from its own start point and pays after 0.5 s; the triple sends 25
// and pays after 1 s. One more second passes before the view moves on, so the whole takes about
// 1.5 or 2 s.
Engine::Co ResultView::Paying() {
    if (tfToPosition && tfContainMoney) {
        Engine::Vec2 target = MoneyAnimation::TargetIn(*tfToPosition, *tfContainMoney);
        Engine::RectTransform* start =
            multipleMoney == 1 ? tfStartPositionNormal.get() : tfStartPosition.get();
        Engine::Vec2 from = start ? start->anchoredPosition : Engine::Vec2{};
        MoneyAnimation::MakeFlight(moneyFlyTemplate, tfContainMoney.get(), multipleMoney < 2 ? 5 : 25, from,
                                   target);
    }
    co_await Engine::WaitForSeconds(multipleMoney == 1 ? 0.5f : 1.0f);
    // Must come before OnMoveToNextLevel, which sets both factors to 0.
    WinCoins::Pay(multipleMoney * winMoney, !GameApplication::Instance()->IsSavePending());
    co_await Engine::WaitForSeconds(1.0f);
    OnMoveToNextLevel();
    inNextLevelAnimation = false;
}

// An interstitial comes only after a plain payout, so a player who has just earned the triple by a
// video does not get a second ad. It is also left out at the end of the list, except in debug
// mode. This reads multipleMoney, so the reset has to stay below it.
void ResultView::OnMoveToNextLevel() {
    auto* app = GameApplication::Instance();
    if ((app->IsAtEndLevel() && !app->IsDebugMode()) || multipleMoney != 1) {
        shouldShowNextLevel = true;
    } else {
        Engine::Ref<ResultView> self = this;
        // With an interstitial, the flag is raised only when the ad calls back, which keeps the
        // next level waiting behind it.
        auto closed = [self] {
            if (self) self->shouldShowNextLevel = true;
        };
        if (auto* ads = Quorbel::AdMediation::Instance())
            ads->ShowInterstitial(closed);
        else
            closed();
    }
    multipleMoney = 0;
    // With the win at 0, another pass through Paying would ask for 0 coins, even after Next has
    // set the multiplier back to 1.
    winMoney = 0;
}

// The player may have tapped Next while the bar was still moving; the offer then stays hidden. A
// full bar opens the gift either way.
void ResultView::OnProgressBack(bool isGift) {
    if (objRvDoubleOffer) objRvDoubleOffer->SetActive(!inNextLevelAnimation && !shouldShowNextLevel);
    if (isGift)
        if (auto* ui = UIManager::Instance()) ui->PushView("UI/Views/GiftView", UILayer::FOREGROUND);
}

void ResultView::OnSettingPressed() {
    PlayUI(ExSoundIDs::UI_ACCEPT);
    if (auto* ui = UIManager::Instance(); ui && ui->HasView(SETTING_VIEW))
        ui->PushView(SETTING_VIEW, UILayer::FOREGROUND);
}

QUARTET_COMPONENT(GiftDisplay, "GiftDisplay", Engine::Component);
QUARTET_COMPONENT(ResultView, "ResultView", UIView);
QUARTET_METHOD(ResultView, "OnNextClicked", &ResultView::OnNextClicked);
QUARTET_METHOD(ResultView, "OnDoubleMoney", &ResultView::OnDoubleMoney);
QUARTET_METHOD(ResultView, "OnSettingPressed", &ResultView::OnSettingPressed);
