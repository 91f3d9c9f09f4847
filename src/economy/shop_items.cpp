/*
 * Fills the shop's tiles, tabs and picture buttons and answers their taps. A tile gets its entry
 * and callback through SetData; ClickedMe then checks the stored lock state, takes the price where
 * one is due and hands the position to the callback. Refresh rereads the entry's flags instead of
 * caching them, so a tile needs OnUpdateStoreItem after a choice made elsewhere to lose its check
 * mark. Tabs pass the shop type as a number through an IntEvent.
 */
#include "economy/shop_items.h"

#include "audio/sound_system.h"
#include "base/core_utils.h"
#include "base/event_channels.h"
#include "economy/meta_controller.h"
#include "platform/engine/engine.h"
#include "platform/phone/haptic_feedback.h"
#include "platform/render/sprite.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace {
void SetObjectActive(const Engine::Ref<Engine::GameObject>& o, bool value) {
    if (auto* g = o.get()) g->SetActive(value);
}
}  // namespace

void PlaceInGrid(Engine::RectTransform& cell, int index, int columns, Engine::Vec2 cellSize,
                 Engine::Vec2 spacing) {
    // A column count below 1 would make the next line divide by zero.
    const int cols = columns < 1 ? 1 : columns;
    const int col = index % cols, row = index / cols;
    cell.anchorMin = cell.anchorMax = {0.5f, 1.0f};
    cell.pivot = {0.5f, 0.5f};
    // x is counted from the middle of the row, y from the parent's top edge to the cell's centre.
    // With 3 columns, 100 by 100 cells and spacing 20, index 3 is column 0, row 1: x = (0 - 1) *
    // 120 = -120, y = -50 - 120 = -170.
    cell.anchoredPosition = {(col - (cols - 1) * 0.5f) * (cellSize.x + spacing.x),
                             -cellSize.y * 0.5f - row * (cellSize.y + spacing.y)};
    cell.sizeDelta = cellSize;
}

// --- ItemBlock ---

void ItemBlock::Serialize(Engine::Fields& f) {
    f("img", img);
    f("imgBG", imgBG);
    f("imgHighlight", imgHighlight);
    f("objPrice", objPrice);
    f("objCheck", objCheck);
    f("activeColor", activeColor);
    f("inActiveColor", inActiveColor);
    f.Enum("type", type,
           {{"BLOCK", ShopType::BLOCK}, {"PIN", ShopType::PIN}, {"CHARACTER", ShopType::CHARACTER}});
    f("UNLOCKPRICE", UNLOCKPRICE);
}

void ItemBlock::SetData(const ShopData* data, int pos, std::function<void(int)> action) {
    _data = data;
    if (pos != 0) _pos = pos;
    // An empty action keeps the earlier callback, so a caller can swap the entry alone.
    if (action) onClickedMe = std::move(action);
    if (!_data) return;
    if (auto* i = img.get()) {
        i->color = _data->mainColor;
        if (_data->sprire) {
            i->SetSprite(_data->sprire);
            i->preserveAspect = true;
        }
    }
    // Only block entries carry a highlight; for pins and characters the cast gives null and the
    // strip keeps its colour.
    if (auto* top = imgHighlight.get())
        if (const auto* block = dynamic_cast<const ShopBlockData*>(_data)) top->color = block->highlightColor;
    Refresh();
}

void ItemBlock::Refresh() {
    if (!_data) return;
    const bool active = _data->isActive();
    SetObjectActive(objPrice, !_data->isUnlock());
    SetObjectActive(objCheck, active);
    if (auto* bg = imgBG.get()) bg->color = active ? activeColor : inActiveColor;
}

void ItemBlock::OnUpdateStoreItem(int) {
    Refresh();
}

void ItemBlock::ClickedMe() {
    if (!_data) return;
    if (auto* sound = SoundSystem::Instance()) sound->PlaySFX(ExSoundIDs::UI_ACCEPT);
    if (!_data->isUnlock()) {
        auto* meta = MetaController::Instance();
        // Without a controller there is no balance to charge, so the tap is refused like one with
        // too little money. A balance equal to the price is enough to buy.
        const int money = meta ? meta->Money() : 0;
        if (!meta || money < UNLOCKPRICE) {
            if (meta) meta->NotEnoughMoney();
            Engine::Phone::HapticFeedback::Generate(Engine::Phone::UIFeedbackType::Error);
            // One shake at a time: a second one would take the shaken spot for the badge's place.
            if (auto* price = objPrice.get(); price && !priceShake.IsRunning())
                priceShake = StartCoroutine(
                    Quorbel::CoreUtils::StartShaking(&price->transform(), 0.3f, 12.0f, nullptr));
            return;
        }
        meta->SetMoney(money - UNLOCKPRICE);
        if (onClickedMe) onClickedMe(_pos);
        SetObjectActive(objPrice, false);
        // Set here as well, so the purchase is recorded even when no callback is attached.
        _data->SetUnlock(true);
        _data->SetActive(true);
        Engine::Phone::HapticFeedback::Generate(Engine::Phone::UIFeedbackType::Success);
    } else if (onClickedMe) {
        SetObjectActive(objPrice, false);
        onClickedMe(_pos);
        _data->SetUnlock(true);
    }
    Refresh();
}

// --- TabButton ---

void TabButton::Serialize(Engine::Fields& f) {
    f.Enum("type", type,
           {{"BLOCK", ShopType::BLOCK}, {"PIN", ShopType::PIN}, {"CHARACTER", ShopType::CHARACTER}});
    f("activeColor", activeColor);
    f("inActiveColor", inActiveColor);
    f("imgBg", imgBg);
    f("TabsEvent", TabsEvent);
}

void TabButton::OnClick() {
    if (auto* sound = SoundSystem::Instance()) sound->PlaySFX(ExSoundIDs::UI_ACCEPT);
    if (TabsEvent) TabsEvent->Raise(static_cast<int>(type));
}

// Compares the number OnClick raises with this tab's own type: for 1 the PIN tab takes its active
// sprite and the others their inactive one. A missing sprite leaves the old picture and size.
void TabButton::OnClickListener(int pos) {
    auto* bg = imgBg.get();
    if (!bg) return;
    Engine::Sprite* s = pos == static_cast<int>(type) ? activeColor : inActiveColor;
    if (!s) return;
    bg->SetSprite(s);
    bg->SetNativeSize();
}

// --- ShopButton ---

void ShopButton::OnHaptic() {
    Engine::Phone::HapticFeedback::Generate(Engine::Phone::UIFeedbackType::ImpactLight);
}

// --- CustomizeButton ---

void CustomizeButton::Serialize(Engine::Fields& f) {
    f("CustomButton", CustomButton);
    f("ButtonIcon", ButtonIcon);
    f("statusColor", statusColor);
    f("statusIcon", statusIcon);
}

void CustomizeButton::SetEnable(bool value) {
    enable = value;
    // Index 0 is the enabled picture and 1 the disabled one, as in BUTTON_STATUS. A short list or
    // a null sprite leaves that picture unchanged.
    const size_t index = value ? 0 : 1;
    if (auto* b = CustomButton.get(); b && index < statusColor.size() && statusColor[index])
        b->SetSprite(statusColor[index]);
    if (auto* icon = ButtonIcon.get(); icon && index < statusIcon.size() && statusIcon[index])
        icon->SetSprite(statusIcon[index]);
    isDirty = true;
}

// Sizes the icon once after SetEnable, however many calls came before it. The flag drops first, so
// a missing icon or sprite is not retried every frame.
void CustomizeButton::LateUpdate() {
    if (!isDirty) return;
    isDirty = false;
    if (auto* icon = ButtonIcon.get(); icon && icon->sprite()) icon->SetNativeSize();
}

void CustomizeButton::OnButtonPressed() {
    if (pressedAction) pressedAction(this);
}

QUARTET_COMPONENT(ItemBlock, "ItemBlock", Engine::Component);
QUARTET_COMPONENT(ItemPin, "ItemPin", ItemBlock);
QUARTET_METHOD(ItemBlock, "ClickedMe", &ItemBlock::ClickedMe);
QUARTET_METHOD(ItemBlock, "OnUpdateStoreItem", &ItemBlock::OnUpdateStoreItem);
QUARTET_COMPONENT(TabButton, "TabButton", Engine::Component);
QUARTET_METHOD(TabButton, "OnClick", &TabButton::OnClick);
QUARTET_METHOD(TabButton, "OnClickListener", &TabButton::OnClickListener);
QUARTET_COMPONENT(ShopButton, "ShopButton", Engine::Component);
QUARTET_METHOD(ShopButton, "OnHaptic", &ShopButton::OnHaptic);
QUARTET_COMPONENT(CustomizeButton, "CustomizeButton", Engine::Component);
QUARTET_METHOD(CustomizeButton, "OnButtonPressed", &CustomizeButton::OnButtonPressed);
