#pragma once
// The pieces of the shop screen and of the other picture-button screens.
//
// ItemBlock is one tile of the shop grid (ItemPin is the same for pin heads): the entry's picture tinted
// with its colour, a price badge with a lock while the entry is locked, a check while it is the chosen one,
// and a background coloured by that state. A tap on a locked tile buys it for UNLOCKPRICE coins when the
// balance allows (the coin counters hint otherwise and nothing changes); a tap on an unlocked tile chooses
// it. TabButton is one tab of the shop; CustomizeButton a two-state picture button (the language badges).
#include <functional>
#include <vector>

#include "economy/shop_info.h"
#include "platform/engine/component.h"
#include "platform/engine/coroutine.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace Engine {
class GameObject;
class Image;
class Sprite;
}  // namespace Engine
class IntEvent;
namespace Engine {
class RectTransform;
}

// Places the index-th cell of a grid of `columns` cells a row, rows downward from the top centre of its
// parent.
void PlaceInGrid(Engine::RectTransform& cell, int index, int columns, Engine::Vec2 cellSize,
                 Engine::Vec2 spacing);

class ItemBlock : public Engine::Component {
public:
    const ShopData* _data = nullptr;
    std::function<void(int)> onClickedMe;
    Engine::Ref<Engine::Image> img, imgBG;
    // Block tiles: the top strip, tinted with the entry's highlight colour.
    Engine::Ref<Engine::Image> imgHighlight;
    Engine::Ref<Engine::GameObject> objPrice, objCheck;
    Engine::Color activeColor = Engine::Color::Hex(0x9BE07A);
    Engine::Color inActiveColor = Engine::Color::Hex(0xFFFFFF);
    ShopType type = ShopType::BLOCK;
    int UNLOCKPRICE = 2000;

    void Serialize(Engine::Fields& f) override;
    // Shows `data` at `pos` (0 keeps the stored position); `action` runs on a successful tap.
    void SetData(const ShopData* data, int pos, std::function<void(int)> action);
    void ClickedMe();
    // Recolours the background and the marks from the entry's stored state (after any choice).
    void OnUpdateStoreItem(int pos);
    int Position() const { return _pos; }

private:
    void Refresh();
    int _pos = 0;
    Engine::CoroutineHandle priceShake;
};

class ItemPin : public ItemBlock {};

class TabButton : public Engine::Component {
public:
    ShopType type = ShopType::BLOCK;
    Engine::Sprite* activeColor = nullptr;
    Engine::Sprite* inActiveColor = nullptr;
    Engine::Ref<Engine::Image> imgBg;
    IntEvent* TabsEvent = nullptr;

    void Serialize(Engine::Fields& f) override;
    void OnClick();
    void OnClickListener(int pos);
};

class ShopButton : public Engine::Component {
public:
    void OnHaptic();
};

class CustomizeButton : public Engine::Component {
public:
    enum class BUTTON_STATUS { ACTIVE = 0, INACTIVE = 1 };
    Engine::Ref<Engine::Image> CustomButton, ButtonIcon;
    std::vector<Engine::Sprite*> statusColor, statusIcon;
    std::function<void(CustomizeButton*)> pressedAction;

    void Serialize(Engine::Fields& f) override;
    void LateUpdate() override;
    bool Enabled() const { return enable; }
    void SetEnable(bool value);
    void OnButtonPressed();

private:
    bool enable = false;
    bool isDirty = false;
};
