/*
 * Runs the gift screen from the offer to the payout. Loading sets the amount and keeps the video
 * button in step with the ads. Accepting shows a rewarded video whose outcome reaches
 * OnEndRewardedVideo: a success starts Paying, which adds the coins and closes, while a failure
 * closes at once. Two flags tie the steps together: inNextLevelAnimation blocks both buttons once
 * a payout or a decline has begun, and hasOutcome tells RestoringButtons that the video has
 * already reported.
 */
#include "ui/gift_view.h"

#include "ads/ad_mediation.h"
#include "audio/sound_system.h"
#include "backend/tracking_manager.h"
#include "base/offline_data.h"
#include "economy/meta_controller.h"
#include "economy/money_animation.h"
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/phone/haptic_feedback.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"

namespace {
void Track(const std::string& name) {
    if (auto* t = Quorbel::SDK::TrackingManager::Instance()) t->SendEvent(name);
}
void PlayUI(ExSoundIDs id) {
    if (auto* sound = SoundSystem::Instance()) sound->PlaySFX(id);
}
}  // namespace

void GiftView::Serialize(Engine::Fields& f) {
    UIView::Serialize(f);
    f("CURRENTMONEY", CURRENTMONEY);
    f("lbMoney", lbMoney);
    f("btnRewared", btnRewared);
    f("objLoading", objLoading);
    f("objVideo", objVideo);
    f("objButtons", objButtons);
    f("_boxAnimator", _boxAnimator);
    f("moneyFlyTemplate", moneyFlyTemplate);
    f("tfToPosition", tfToPosition);
    f("tfStartPosition", tfStartPosition);
    f("tfContainMoney", tfContainMoney);
}

// Exactly one of the loading mark and the video mark is shown. With no ad mediation the video
// counts as not ready, so the button stays locked.
void GiftView::RefreshRewardButton() {
    auto* ads = Quorbel::AdMediation::Instance();
    const bool ready = ads && ads->IsRewardedVideoReady();
    if (btnRewared) btnRewared->interactable = ready;
    if (objLoading) objLoading->SetActive(!ready);
    if (objVideo) objVideo->SetActive(ready);
}

void GiftView::OnLoaded() {
    RefreshRewardButton();
    multiple = Quorbel::OfflineData::GetInt(TIMEOPENGIFT, 1);
    Track("GIFT_SHOWING");
    // The stored count defaults to 1, so a base of 1000 becomes 1000 + 1 * 100 = 1100. The label
    // and the later payment both read this sum.
    CURRENTMONEY += multiple * 100;
    if (lbMoney) lbMoney->SetLabelText(std::to_string(CURRENTMONEY));
    Engine::Ref<GiftView> self = this;
    if (auto* ads = Quorbel::AdMediation::Instance())
        ads->RegisterRewardedLoadedCallback(this, [self] {
            if (!self) return;
            if (self->btnRewared) self->btnRewared->interactable = true;
            if (self->objLoading) self->objLoading->SetActive(false);
            if (self->objVideo) self->objVideo->SetActive(true);
        });
}

// Pairs with the registration in OnLoaded; `this` is the key for both.
void GiftView::OnUnloaded() {
    if (auto* ads = Quorbel::AdMediation::Instance()) ads->UnRegisterRewardedLoadedCallback(this);
}

void GiftView::OnDoubleMoney() {
    if (inNextLevelAnimation || (btnRewared && !btnRewared->IsInteractable())) return;
    // Does not multiply the coins: Paying adds CURRENTMONEY as it is. It only picks the larger
    // flight there, 25 coins instead of 10.
    multiple = 3;
    Track("GIFT_ACCEPT");
    PlayUI(ExSoundIDs::UI_ACCEPT);
    Engine::Phone::HapticFeedback::Generate(Engine::Phone::UIFeedbackType::ImpactLight);
    if (objButtons) objButtons->SetActive(false);
    if (btnRewared) btnRewared->interactable = false;
    if (objLoading) objLoading->SetActive(true);
    // Must be cleared before the video starts, since RestoringButtons reads it to tell whether
    // this video has reported.
    hasOutcome = false;
    Engine::Ref<GiftView> self = this;
    // Copied because the video can outlast the view. The callback then has no members to read and
    // pays this amount directly, without the animation.
    const int money = CURRENTMONEY;
    auto* ads = Quorbel::AdMediation::Instance();
    if (!ads) return;
    ads->ShowRewardedVideo(
        [self, money](bool success) {
            if (self) {
                self->OnEndRewardedVideo(success);
            } else if (success) {
                Track("RV_REWARED_GIFT_SUCCESS");
                if (auto* meta = MetaController::Instance()) meta->SetMoney(meta->Money() + money);
            } else {
                Track("RV_REWARED_GIFT_FAIL");
            }
        },
        [self] {
            // No video after all (or one closed with no outcome): offer the choice again.
            if (self) self->StartCoroutine(self->RestoringButtons());
        });
}

// Waits half a second beyond the mediation's grace time, so a late outcome is seen first. If one
// has come, the buttons stay as they are, as the view is already paying or closing.
Engine::Co GiftView::RestoringButtons() {
    co_await Engine::WaitForSeconds(Quorbel::AdMediation::REWARD_GRACE_SECONDS + 0.5f);
    if (hasOutcome) co_return;
    if (objButtons) objButtons->SetActive(true);
    RefreshRewardButton();
}

void GiftView::OnNormalMoney() {
    if (inNextLevelAnimation) return;
    Track("GIFT_CANCEL");
    PlayUI(ExSoundIDs::UI_BACK);
    inNextLevelAnimation = true;  // one close only
    OnClose();
}

void GiftView::OnEndRewardedVideo(bool success) {
    hasOutcome = true;
    if (success) {
        Track("RV_REWARED_GIFT_SUCCESS");
        inNextLevelAnimation = true;
        StartCoroutine(Paying());
    } else {
        Track("RV_REWARED_GIFT_FAIL");
        OnClose();
    }
}

// The coins are added about two seconds after the video succeeds: one second for the box to open,
// one for the flight. A missing target or container skips only the flight, not the payment.
Engine::Co GiftView::Paying() {
    if (_boxAnimator) _boxAnimator->SetTrigger("open");
    co_await Engine::WaitForSeconds(1.0f);
    if (tfToPosition && tfContainMoney) {
        Engine::Vec2 target = MoneyAnimation::TargetIn(*tfToPosition, *tfContainMoney);
        Engine::Vec2 from = tfStartPosition ? tfStartPosition->anchoredPosition : Engine::Vec2{};
        MoneyAnimation::MakeFlight(moneyFlyTemplate, tfContainMoney.get(), multiple < 2 ? 10 : 25, from,
                                   target);
    }
    co_await Engine::WaitForSeconds(1.0f);
    // The balance is read here, after the waits, so money gained or spent meanwhile is kept.
    if (auto* meta = MetaController::Instance()) meta->SetMoney(meta->Money() + CURRENTMONEY);
    inNextLevelAnimation = false;
    OnClose();
}

QUARTET_COMPONENT(GiftView, "GiftView", UIView);
QUARTET_METHOD(GiftView, "OnDoubleMoney", &GiftView::OnDoubleMoney);
QUARTET_METHOD(GiftView, "OnNormalMoney", &GiftView::OnNormalMoney);
