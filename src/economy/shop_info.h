#pragma once
// The skin catalogue read by pins and characters: the pin heads and the character looks, with the
// player's choice of each stored in the preference store as a position in its list.
#include <string>
#include <vector>

#include "platform/engine/data_asset.h"
#include "platform/engine/math.h"
#include "platform/engine/resources.h"

namespace Engine {
class Fields;
}

struct ShopData {
    std::string name;
    void Serialize(Engine::Fields& f);
};

struct ShopPinData : ShopData {
    // The pin head put on every pin while this skin is chosen.
    Engine::TemplateRef pinTemplate;
    void Serialize(Engine::Fields& f);
};

// Character looks are body colours here: the boy's and the girl's.
struct ShopCharacterData : ShopData {
    Engine::Color boyMaterial = Engine::Color::Hex(0x3d7bd9);
    Engine::Color girlMaterial = Engine::Color::Hex(0xe85d9c);
    void Serialize(Engine::Fields& f);
};

class ShopInfo : public Engine::DataAsset {
public:
    static constexpr const char* CURRENT_PIN = "currentPin";
    static constexpr const char* CURRENT_CHAR = "currentChar";

    void Serialize(Engine::Fields& f) override;

    // The shipped catalogue (assets/Data/ShopInfo.json), or nullptr when it cannot be read.
    static ShopInfo* Shared();

    int currentPin() const;
    void SetCurrentPin(int pos);
    int currentChar() const;
    void SetCurrentChar(int pos);

    // The chosen entry; the first one when the stored position is outside the list; nullptr when the list
    // is empty.
    const ShopPinData* GetCurrentPinData() const;
    const ShopCharacterData* GetCharacterData() const;

    std::vector<ShopPinData> ShopPinList;
    std::vector<ShopCharacterData> ShopCharsList;
};
