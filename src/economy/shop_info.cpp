#include "economy/shop_info.h"

#include "platform/engine/engine.h"
#include "platform/storage/prefs.h"

QUARTET_DATA_ASSET(ShopInfo, "ShopInfo");

void ShopData::Serialize(Engine::Fields& f) { f("name", name); }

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
    f("ShopPinList", ShopPinList);
    f("ShopCharsList", ShopCharsList);
}

ShopInfo* ShopInfo::Shared() { return Engine::Assets::Load<ShopInfo>("ShopInfo"); }

int ShopInfo::currentPin() const { return Engine::Prefs::GetInt(CURRENT_PIN, 0); }
void ShopInfo::SetCurrentPin(int pos) { Engine::Prefs::SetInt(CURRENT_PIN, pos); }
int ShopInfo::currentChar() const { return Engine::Prefs::GetInt(CURRENT_CHAR, 0); }
void ShopInfo::SetCurrentChar(int pos) { Engine::Prefs::SetInt(CURRENT_CHAR, pos); }

namespace {
template <class T>
const T* Pick(const std::vector<T>& list, int pos) {
    if (list.empty()) return nullptr;
    if (pos < 0 || pos >= static_cast<int>(list.size())) pos = 0;
    return &list[static_cast<size_t>(pos)];
}
}  // namespace

const ShopPinData* ShopInfo::GetCurrentPinData() const { return Pick(ShopPinList, currentPin()); }
const ShopCharacterData* ShopInfo::GetCharacterData() const { return Pick(ShopCharsList, currentChar()); }
