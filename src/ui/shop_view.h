#pragma once
// The shop screen ("UI/Views/ShopView", pushed on FOREGROUND by the game view's shop button).
//
// One kind of skin at a time, as a grid of tiles behind three tabs (the character tab opens first). The
// tiles of each kind are made once per opening from the kind's tile template and laid out `columns` to a row
// under tfContent; a tap buys or chooses (ItemBlock), which stores the choice in ShopInfo. The rewarded
// button pays REWARD_COINS with a shower of flying coins; it is enabled only while a video is ready. The
// banner is hidden while the shop is open.
//
// The hint hand (_handAnimator, triggers "show" and "hide") points at the rewarded button. The screen binds
// OnShowHandAnimation to the failed purchase (OutofMoney): short of coins, the player is shown where to get
// more. It shows only while that button can be tapped, and hides again when the button is tapped or
// disabled, when a tile is bought or chosen, and with the screen.
#include <vector>

#include "economy/shop_info.h"
#include "platform/engine/math.h"
#include "platform/engine/resources.h"
#include "ui/ui_view.h"

namespace Engine {
class Animator;
class Button;
class GameObject;
class RectTransform;
}  // namespace Engine
class IntEvent;
class ItemBlock;

class ShopView : public UIView {
public:
    static constexpr int REWARD_COINS = 600;
    static constexpr int SHOWER_COINS = 25;
    // The hint hand's states that show it (its controller's names).
    static constexpr const char* HAND_SHOW = "Show";
    static constexpr const char* HAND_TAP = "Tap";

    ShopInfo* _shopInfo = nullptr;
    Engine::Ref<Engine::RectTransform> tfContent;
    Engine::TemplateRef pinTileTemplate, blockTileTemplate, characterTileTemplate;
    Engine::Ref<Engine::GameObject> objLoading, objVideo, objClose;
    Engine::Ref<Engine::Button> btnRewared;
    IntEvent* BlockChangeEvent = nullptr;
    IntEvent* PinChangeEvent = nullptr;
    IntEvent* CharacterChangeEvent = nullptr;
    IntEvent* TabsChangeEvent = nullptr;
    Engine::Ref<Engine::Animator> _handAnimator;
    Engine::TemplateRef moneyFlyTemplate;
    Engine::Ref<Engine::RectTransform> tfToPosition, tfStartPosition, tfContainMoney;
    // The grid: tiles a row, a tile's size and the gap between tiles (canvas units).
    int columns = 3;
    Engine::Vec2 cellSize{280, 280};
    Engine::Vec2 spacing{40, 40};

    void Serialize(Engine::Fields& f) override;
    void OnLoaded() override;
    void OnUnloaded() override;
    void OnEndPlayingAnimShow() override;
    void OnClose() override;

    void OnTabsUpdate(int pos);
    void OnDoubleMoney();
    void OnShowHandAnimation();
    void HideHandAnimation();
    bool IsHandShown() const;

    ShopType CurrentTab() const { return shopType; }
    const std::vector<Engine::Ref<ItemBlock>>& Tiles(ShopType type) const;
    bool IsCoinShower() const { return inNextLevelAnimation; }

private:
    std::vector<Engine::Ref<ItemBlock>>& TilesOf(ShopType type);
    const Engine::TemplateRef& TemplateOf(ShopType type) const;
    void UpdateDisplay();
    void OnTileChosen(ShopType type, int pos);
    void SetRewardButton(bool ready);
    void OnRewardedOutcome(bool success);
    Engine::Co Showering();

    ShopType shopType = ShopType::PIN;
    std::vector<Engine::Ref<ItemBlock>> itemBlocks, itemPins, itemCharacters;
    bool isClose = false;
    bool inNextLevelAnimation = false;
};
