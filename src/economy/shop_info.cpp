/*
 * Remembers which block, pin and character are chosen and which entries are unlocked. The lists
 * are asset data, while choices and flags live in the preference store, so the getters read the
 * store at each call. Selecting an entry stores its position, unlocks it and marks it as the
 * active one of its list. A block choice also recolours the shared materials, while pin and
 * character choices are announced through their events.
 */
#include "economy/shop_info.h"

#include "base/event_channels.h"
#include "base/offline_data.h"
#include "platform/engine/engine.h"
#include "platform/render/material.h"
#include "platform/render/sprite.h"

QUARTET_DATA_ASSET(ShopInfo, "ShopInfo");

using Quorbel::OfflineData;

void ShopData::Serialize(Engine::Fields& f) {
    f("name", name);
    f("sprire", sprire);
    f("mainColor", mainColor);
}

bool ShopData::isUnlock() const {
    // The entry's name is part of the key: an entry "Red" uses "Red_Unlock" and "Red_Active".
    // Entries with equal names share both flags, even across lists, and a renamed entry loses its
    // saved state.
    return OfflineData::GetBool(name + "_Unlock", false);
}
void ShopData::SetUnlock(bool value) const {
    // The method can be const because the flag goes to the preference store and the entry itself
    // stays unchanged.
    OfflineData::SetBool(name + "_Unlock", value);
}
bool ShopData::isActive() const {
    return OfflineData::GetBool(name + "_Active", false);
}
void ShopData::SetActive(bool value) const {
    OfflineData::SetBool(name + "_Active", value);
}

void ShopBlockData::Serialize(Engine::Fields& f) {
    ShopData::Serialize(f);
    f("highlightColor", highlightColor);
    f("ShadowColor", ShadowColor);
}

void ShopPinData::Serialize(Engine::Fields& f) {
    ShopData::Serialize(f);
    f("pinTemplate", pinTemplate);
}

void ShopCharacterData::Serialize(Engine::Fields& f) {
    ShopData::Serialize(f);
    f("boyMaterial", boyMaterial);
    f("girlMaterial", girlMaterial);
}

void ShopInfo::Serialize(Engine::Fields& f) {
    f("blockMaterial", blockMaterial);
    f("ShopPinList", ShopPinList);
    f("ShopBlockList", ShopBlockList);
    f("ShopCharsList", ShopCharsList);
    f("PinChangeEvent", PinChangeEvent);
    f("CharChangeEvent", CharChangeEvent);
}

// The stored block choice is worn from the start, not only after the player chooses again.
void ShopInfo::OnLoaded() {
    ApplyBlockColours();
}

ShopInfo* ShopInfo::Shared() {
    return Engine::Assets::Load<ShopInfo>("ShopInfo");
}

int ShopInfo::currentPin() const {
    return OfflineData::GetInt(CURRENT_PIN, 0);
}
void ShopInfo::SetCurrentPin(int pos) {
    OfflineData::SetInt(CURRENT_PIN, pos);
}
int ShopInfo::currentBlock() const {
    return OfflineData::GetInt(CURRENT_BLOCK, 0);
}
void ShopInfo::SetCurrentBlock(int pos) {
    OfflineData::SetInt(CURRENT_BLOCK, pos);
}
int ShopInfo::currentChar() const {
    return OfflineData::GetInt(CURRENT_CHAR, 0);
}
void ShopInfo::SetCurrentChar(int pos) {
    OfflineData::SetInt(CURRENT_CHAR, pos);
}

namespace {
template <class T>
const T* Pick(const std::vector<T>& list, int pos) {
    if (list.empty()) return nullptr;
    // A stored position may lie outside the list, for example after entries were removed, so it
    // falls back to the first entry: 5 in a list of 3 reads entry 0.
    if (pos < 0 || pos >= static_cast<int>(list.size())) pos = 0;
    return &list[static_cast<size_t>(pos)];
}

template <class T>
int Clamp(const std::vector<T>& list, int pos) {
    // An outside position becomes 0, not the nearest end: 7 in a list of 3 gives 0, not 2. An
    // empty list gives 0 as well.
    return pos < 0 || pos >= static_cast<int>(list.size()) ? 0 : pos;
}

// Stores the choice and makes `pos` the one active entry of the list.
template <class T>
void Choose(const std::vector<T>& list, int pos) {
    // The callers have passed pos through Clamp, so it is not negative; the test guards the empty
    // list, where 0 is not a valid index. No price is checked here, so choosing an entry unlocks
    // it.
    if (pos < static_cast<int>(list.size())) list[static_cast<size_t>(pos)].SetUnlock(true);
    for (size_t i = 0; i < list.size(); ++i) list[i].SetActive(static_cast<int>(i) == pos);
}
}  // namespace

void ShopInfo::SellectBlock(int pos) {
    pos = Clamp(ShopBlockList, pos);
    // The position is stored before the colours are applied, because ApplyBlockColours looks up
    // the entry through the stored position.
    SetCurrentBlock(pos);
    ApplyBlockColours();
    Choose(ShopBlockList, pos);
}

void ShopInfo::SellectPin(int pos) {
    pos = Clamp(ShopPinList, pos);
    // The event is raised before the choice is stored, so a listener should use the position it
    // receives and not currentPin().
    if (PinChangeEvent) PinChangeEvent->Raise(pos);
    SetCurrentPin(pos);
    Choose(ShopPinList, pos);
}

void ShopInfo::SellectChar(int pos) {
    pos = Clamp(ShopCharsList, pos);
    // As with pins, the position travels with the event and is stored after it.
    if (CharChangeEvent) CharChangeEvent->Raise(pos);
    SetCurrentChar(pos);
    Choose(ShopCharsList, pos);
}

const ShopPinData* ShopInfo::GetCurrentPinData() const {
    return Pick(ShopPinList, currentPin());
}
const ShopCharacterData* ShopInfo::GetCharacterData() const {
    return Pick(ShopCharsList, currentChar());
}
const ShopBlockData* ShopInfo::GetCurrentBlockData() const {
    return Pick(ShopBlockList, currentBlock());
}

int ShopInfo::Count(ShopType type) const {
    switch (type) {
        case ShopType::BLOCK:
            return static_cast<int>(ShopBlockList.size());
        case ShopType::PIN:
            return static_cast<int>(ShopPinList.size());
        case ShopType::CHARACTER:
            return static_cast<int>(ShopCharsList.size());
    }
    return 0;
}

const ShopData* ShopInfo::Entry(ShopType type, int pos) const {
    // Unlike the getters of the current entry, this gives null for an outside position instead of
    // the first entry. The pointer refers into the list, so it holds only while that list is
    // unchanged.
    if (pos < 0 || pos >= Count(type)) return nullptr;
    const auto i = static_cast<size_t>(pos);
    switch (type) {
        case ShopType::BLOCK:
            return &ShopBlockList[i];
        case ShopType::PIN:
            return &ShopPinList[i];
        case ShopType::CHARACTER:
            return &ShopCharsList[i];
    }
    return nullptr;
}

int ShopInfo::Current(ShopType type) const {
    // The stored position is returned unchecked, so passing it to Entry can give null where the
    // getters of the current entry fall back to the first one.
    switch (type) {
        case ShopType::BLOCK:
            return currentBlock();
        case ShopType::PIN:
            return currentPin();
        case ShopType::CHARACTER:
            return currentChar();
    }
    return 0;
}

void ShopInfo::Sellect(ShopType type, int pos) {
    switch (type) {
        case ShopType::BLOCK:
            SellectBlock(pos);
            break;
        case ShopType::PIN:
            SellectPin(pos);
            break;
        case ShopType::CHARACTER:
            SellectChar(pos);
            break;
    }
}

void ShopInfo::ApplyBlockColours() const {
    const ShopBlockData* data = GetCurrentBlockData();
    // With an empty block list the materials keep the colours they have.
    if (!data) return;
    for (Engine::Material* m : blockMaterial) {
        if (!m) continue;
        // These three property names must match the ones BlockSkin reads, or the sprite-drawn
        // blocks would not follow the choice.
        m->SetColor("_Color", data->mainColor);
        m->SetColor("_HColor", data->highlightColor);
        m->SetColor("_SColor", data->ShadowColor);
    }
}
