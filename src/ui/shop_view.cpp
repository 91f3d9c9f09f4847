/*
 * Builds the shop's tile grids, passes a chosen tile on to the rest of the game, and pays coins
 * for a watched video. A tab change runs through OnTabsUpdate to UpdateDisplay, and a tile's
 * callback through OnTileChosen. The reward path is OnDoubleMoney, OnRewardedOutcome, then the
 * Showering coroutine, with SetRewardButton keeping the button, its two icons and the hint hand in
 * step. The ad callback and hidden banner set up in OnLoaded are undone in OnUnloaded.
 */
#include "ui/shop_view.h"

#include "ads/ad_mediation.h"
#include "audio/sound_system.h"
#include "backend/tracking_manager.h"
#include "base/event_channels.h"
#include "economy/meta_controller.h"
#include "economy/money_animation.h"
#include "economy/shop_items.h"
#include "flow/game_application.h"
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"

namespace {
void Track(const std::string& name) {
    if (auto* t = Quorbel::SDK::TrackingManager::Instance()) t->SendEvent(name);
}
void SetObjectActive(const Engine::Ref<Engine::GameObject>& o, bool value) {
    if (auto* g = o.get()) g->SetActive(value);
}
// Drives the loops that clear, build and hide tiles. A new kind belongs here and in TilesOf and
// TemplateOf, which treat a kind they do not name as the character one.
constexpr ShopType KINDS[] = {ShopType::BLOCK, ShopType::PIN, ShopType::CHARACTER};
}  // namespace

void ShopView::Serialize(Engine::Fields& f) {
    UIView::Serialize(f);
    f("_shopInfo", _shopInfo);
    f("tfContent", tfContent);
    f("pinTileTemplate", pinTileTemplate);
    f("blockTileTemplate", blockTileTemplate);
    f("characterTileTemplate", characterTileTemplate);
    f("objLoading", objLoading);
    f("objVideo", objVideo);
    f("btnRewared", btnRewared);
    f("objClose", objClose);
    f("BlockChangeEvent", BlockChangeEvent);
    f("PinChangeEvent", PinChangeEvent);
    f("CharacterChangeEvent", CharacterChangeEvent);
    f("TabsChangeEvent", TabsChangeEvent);
    f("_handAnimator", _handAnimator);
    f("moneyFlyTemplate", moneyFlyTemplate);
    f("tfToPosition", tfToPosition);
    f("tfStartPosition", tfStartPosition);
    f("tfContainMoney", tfContainMoney);
    f("columns", columns);
    f("cellSize", cellSize);
    f("spacing", spacing);
}

std::vector<Engine::Ref<ItemBlock>>& ShopView::TilesOf(ShopType type) {
    switch (type) {
        case ShopType::BLOCK:
            return itemBlocks;
        case ShopType::PIN:
            return itemPins;
        case ShopType::CHARACTER:
            break;
    }
    return itemCharacters;
}

const std::vector<Engine::Ref<ItemBlock>>& ShopView::Tiles(ShopType type) const {
    // TilesOf merely picks a member and changes nothing, so dropping const here writes to nothing.
    return const_cast<ShopView*>(this)->TilesOf(type);
}

const Engine::TemplateRef& ShopView::TemplateOf(ShopType type) const {
    switch (type) {
        case ShopType::BLOCK:
            return blockTileTemplate;
        case ShopType::PIN:
            return pinTileTemplate;
        case ShopType::CHARACTER:
            break;
    }
    return characterTileTemplate;
}

void ShopView::OnLoaded() {
    if (!_shopInfo) _shopInfo = ShopInfo::Shared();
    isClose = true;  // closing is allowed once the show animation has ended
    SetObjectActive(objClose, false);
    if (auto* content = tfContent.get()) {
        Engine::Transform& t = content->transform();
        for (size_t i = 0; i < t.childCount(); ++i) Engine::Destroy(&t.GetChild(i)->gameObject());
    }
    // The lists must be emptied along with the objects, because UpdateDisplay builds a kind only
    // while its list is empty.
    for (ShopType t : KINDS) TilesOf(t).clear();
    auto* ads = Quorbel::AdMediation::Instance();
    if (ads) {
        ads->HideBanner();
        Engine::Ref<ShopView> self = this;
        ads->RegisterRewardedLoadedCallback(this, [self] {
            if (self) self->SetRewardButton(true);
        });
    }
    // A video may have been ready before the callback was registered, so the state is also read
    // once here; the callback covers later loads.
    SetRewardButton(ads && ads->IsRewardedVideoReady());
    // With a channel set, the view does not call OnTabsUpdate itself: the first tiles appear only
    // if the channel leads back to that method.
    if (TabsChangeEvent)
        TabsChangeEvent->Raise(static_cast<int>(ShopType::CHARACTER));
    else
        OnTabsUpdate(static_cast<int>(ShopType::CHARACTER));
}

void ShopView::OnUnloaded() {
    if (auto* ads = Quorbel::AdMediation::Instance()) {
        ads->ShowBanner();
        ads->UnRegisterRewardedLoadedCallback(this);
    }
}

void ShopView::OnEndPlayingAnimShow() {
    UIView::OnEndPlayingAnimShow();
    SetObjectActive(objClose, true);
    isClose = false;
}

void ShopView::OnClose() {
    // A view without a show animation never hears its end: it may close at once.
    if (isClose && animator) return;
    // Set again so that a second press during the closing animation is turned away by the test
    // above.
    isClose = true;
    if (auto* sound = SoundSystem::Instance()) sound->PlaySFX(ExSoundIDs::UI_BACK);
    UIView::OnClose();
}

void ShopView::OnTabsUpdate(int pos) {
    // The channel carries a plain int, so it is checked before the cast. The upper bound relies on
    // CHARACTER being the last value of ShopType.
    if (pos < 0 || pos > static_cast<int>(ShopType::CHARACTER)) return;
    shopType = static_cast<ShopType>(pos);
    UpdateDisplay();
}

// Works in two passes: it first builds the kinds that have no tiles yet, then hides the tiles of
// all kinds and shows and refreshes those of the current tab. Later tab changes reuse the built
// tiles.
void ShopView::UpdateDisplay() {
    if (!_shopInfo) return;
    for (ShopType t : KINDS) {
        auto& tiles = TilesOf(t);
        if (!tiles.empty() || !TemplateOf(t)) continue;
        for (int i = 0; i < _shopInfo->Count(t); ++i) {
            Engine::GameObject* o =
                Engine::Instantiate(TemplateOf(t), tfContent ? &tfContent->transform() : nullptr);
            ItemBlock* tile = o ? o->GetComponent<ItemBlock>() : nullptr;
            if (!tile) {
                // An instance without an ItemBlock could not be tracked or hidden later, so it is
                // not left under tfContent.
                if (o) Engine::Destroy(o);
                continue;
            }
            o->SetActive(false);
            // Named after its entry, so scripts and tests can tap it.
            if (const ShopData* entry = _shopInfo->Entry(t, i)) o->SetName(entry->name);
            if (auto* rt = o->GetComponent<Engine::RectTransform>())
                PlaceInGrid(*rt, i, columns, cellSize, spacing);
            tiles.emplace_back(tile);
        }
    }
    for (ShopType t : KINDS)
        for (auto& tile : TilesOf(t))
            if (tile) tile->gameObject().SetActive(false);
    const int current = _shopInfo->Current(shopType);
    auto& tiles = TilesOf(shopType);
    Engine::Ref<ShopView> self = this;
    const ShopType kind = shopType;
    for (int i = 0; i < static_cast<int>(tiles.size()); ++i) {
        ItemBlock* tile = tiles[static_cast<size_t>(i)].get();
        const ShopData* data = _shopInfo->Entry(shopType, i);
        if (!tile || !data) continue;
        tile->gameObject().SetActive(true);
        // The first entry of a kind is unlocked without a purchase. This and the active mark are
        // set before SetData, so the tile receives an entry that is already up to date.
        if (i == 0) data->SetUnlock(true);
        if (i == current) data->SetActive(true);
        // The kind is captured by value, so a tap reports the tile's own kind and not whatever tab
        // shopType names by then.
        tile->SetData(data, i, [self, kind](int p) {
            if (self) self->OnTileChosen(kind, p);
        });
    }
}

void ShopView::OnTileChosen(ShopType type, int pos) {
    if (!_shopInfo) return;
    // The choice goes into ShopInfo before the channel is raised, so a listener that reads
    // ShopInfo finds the new choice there.
    _shopInfo->Sellect(type, pos);
    IntEvent* channel = type == ShopType::BLOCK ? BlockChangeEvent
                        : type == ShopType::PIN ? PinChangeEvent
                                                : CharacterChangeEvent;
    if (channel) channel->Raise(pos);
    HideHandAnimation();
    // Goes to all tiles of the kind, not just the tapped one, so the tile chosen before can update
    // too.
    for (auto& tile : TilesOf(type))
        if (tile) tile->OnUpdateStoreItem(pos);
}

void ShopView::SetRewardButton(bool ready) {
    // The hand points at this button, so it must go when the button stops taking taps.
    if (!ready) HideHandAnimation();
    if (auto* b = btnRewared.get()) b->interactable = ready;
    SetObjectActive(objLoading, !ready);
    SetObjectActive(objVideo, ready);
}

void ShopView::OnDoubleMoney() {
    // This method is also registered by name, so it can be reached without a tap; the button's own
    // state decides.
    if (auto* b = btnRewared.get(); b && !b->interactable) return;
    if (auto* sound = SoundSystem::Instance()) sound->PlaySFX(ExSoundIDs::UI_ACCEPT);
    // Disabled before the video is requested, so a second tap cannot ask for another one. The
    // button comes back when a new video is reported loaded, or after the shower in debug mode.
    SetRewardButton(false);
    auto* ads = Quorbel::AdMediation::Instance();
    if (!ads) return;
    Engine::Ref<ShopView> self = this;
    ads->ShowRewardedVideo(
        [self](bool success) {
            if (self) {
                self->OnRewardedOutcome(success);
                return;
            }
            // The video ended after the shop closed: the coins are paid without the shower.
            Track(success ? "RV_SHOP_MOREMONEY_SUCCESS" : "RV_SHOP_MOREMONEY_FAIL");
            if (auto* meta = MetaController::Instance(); meta && success)
                meta->SetMoney(meta->Money() + REWARD_COINS);
        },
        nullptr);
}

void ShopView::OnRewardedOutcome(bool success) {
    if (!success) {
        Track("RV_SHOP_MOREMONEY_FAIL");
        return;
    }
    Track("RV_SHOP_MOREMONEY_SUCCESS");
    if (inNextLevelAnimation) return;
    inNextLevelAnimation = true;
    StartCoroutine(Showering());
}

// The flying coins are for show: without their transforms the flight is skipped and the payment
// still follows after the same wait.
Engine::Co ShopView::Showering() {
    if (tfToPosition && tfContainMoney) {
        const Engine::Vec2 target = MoneyAnimation::TargetIn(*tfToPosition, *tfContainMoney);
        // The start is used as it stands, while the target is computed relative to tfContainMoney.
        // Without a start object the coins leave from (0, 0).
        const Engine::Vec2 from = tfStartPosition ? tfStartPosition->anchoredPosition : Engine::Vec2{};
        MoneyAnimation::MakeFlight(moneyFlyTemplate, tfContainMoney.get(), SHOWER_COINS, from, target);
    }
    co_await Engine::WaitForSeconds(1.0f);
    // The balance is read after the wait, so coins spent meanwhile stay spent: 250 at the start,
    // less 100 during the flight, ends at 150 + 600 = 750.
    if (auto* meta = MetaController::Instance()) meta->SetMoney(meta->Money() + REWARD_COINS);
    inNextLevelAnimation = false;
    // In debug mode the button is enabled again without asking whether a video is ready.
    if (GameApplication::Instance()->IsDebugMode()) SetRewardButton(true);
}

void ShopView::OnShowHandAnimation() {
    auto* a = _handAnimator.get();
    if (!a) return;
    // Nothing to point at while the rewarded button waits for a video.
    if (auto* b = btnRewared.get(); b && !b->interactable) return;
    // A "hide" still waiting would take the hand away as soon as it appeared, so it is dropped
    // first.
    a->ResetTrigger("hide");
    a->SetTrigger("show");
}

void ShopView::HideHandAnimation() {
    auto* a = _handAnimator.get();
    if (!a) return;
    // Cancels a "show" that no state has taken yet. After this IsHandShown can be true only
    // through the Show or Tap state.
    a->ResetTrigger("show");
    // A trigger waits until a state takes it: set "hide" only where one does, so a later "show" is not
    // undone by a stale one.
    if (IsHandShown()) a->SetTrigger("hide");
}

// A pending "show" counts as shown, which covers the time between setting the trigger and the
// animator entering the state.
bool ShopView::IsHandShown() const {
    const auto* a = _handAnimator.get();
    return a && (a->GetTrigger("show") || a->IsInState(HAND_SHOW) || a->IsInState(HAND_TAP));
}

QUARTET_COMPONENT(ShopView, "ShopView", UIView);
QUARTET_METHOD(ShopView, "OnTabsUpdate", &ShopView::OnTabsUpdate);
QUARTET_METHOD(ShopView, "OnDoubleMoney", &ShopView::OnDoubleMoney);
QUARTET_METHOD(ShopView, "OnShowHandAnimation", &ShopView::OnShowHandAnimation);
QUARTET_METHOD(ShopView, "HideHandAnimation", &ShopView::HideHandAnimation);
