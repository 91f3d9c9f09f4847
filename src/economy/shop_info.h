#pragma once
// The skin catalogue (assets/Data/ShopInfo.json): block colours, pin heads and character looks, each kind an
// ordered list. An entry's unlocked and chosen state lives in the preference store under its name
// ("<name>_Unlock", "<name>_Active"); the chosen entry of each kind is stored as its position
// ("currentBlock", "currentPin", "currentChar"). The first entry of every list is free.
//
// How level items wear the chosen skins:
// - pins build their head from GetCurrentPinData()->pinTemplate, characters take GetCharacterData()'s colour
//   for their CharType (both read when the item is made, so a level begun after a choice wears it);
// - blocks share the materials of `blockMaterial` (assets/Data/Blocks/*.json). Choosing a block entry writes
//   its mainColor into every one of them as "_Color", its highlightColor as "_HColor" and its ShadowColor as
//   "_SColor"; the stored choice is written once when the catalogue loads, so a restart keeps it.
//   A level item joins by naming one of these materials: a MeshRenderer lists it in its `materials` (the
//   tile and pipe boards: their tops take "_Color"), and a sprite-drawn block's SpriteRenderer names it as
//   its `material` with the colour it takes as `materialColor` ("_Color", "_HColor" or "_SColor"), drawn
//   over a white sprite colour.
#include <string>
#include <vector>

#include "platform/engine/data_asset.h"
#include "platform/engine/math.h"
#include "platform/engine/resources.h"

namespace Engine {
class Fields;
class Material;
class Sprite;
}  // namespace Engine
class IntEvent;

enum class ShopType : int { BLOCK = 0, PIN = 1, CHARACTER = 2 };

// The pin shapes of the catalogue, in its order; nothing reads it.
enum class SHOP_PIN_SHAPE : int {
    CIRCLE = 0,
    HEART = 1,
    ROSE = 2,
    STAR = 3,
    EMOJI = 4,
    FLOWER = 5,
    RAINBOW = 6
};

struct ShopData {
    std::string name;
    Engine::Sprite* sprire = nullptr;  // the tile picture
    Engine::Color mainColor = Engine::Color::White();

    virtual ~ShopData() = default;
    void Serialize(Engine::Fields& f);
    bool isUnlock() const;
    void SetUnlock(bool value) const;
    bool isActive() const;
    void SetActive(bool value) const;
};

struct ShopBlockData : ShopData {
    Engine::Color highlightColor = Engine::Color::White();
    Engine::Color ShadowColor = Engine::Color::White();
    void Serialize(Engine::Fields& f);
};

struct ShopPinData : ShopData {
    // The pin head put on every pin while this skin is chosen.
    Engine::TemplateRef pinTemplate;
    void Serialize(Engine::Fields& f);
};

// Character looks are body colours: the boy's and the girl's.
struct ShopCharacterData : ShopData {
    Engine::Color boyMaterial = Engine::Color::Hex(0x3d7bd9);
    Engine::Color girlMaterial = Engine::Color::Hex(0xe85d9c);
    void Serialize(Engine::Fields& f);
};

class ShopInfo : public Engine::DataAsset {
public:
    static constexpr const char* CURRENT_PIN = "currentPin";
    static constexpr const char* CURRENT_BLOCK = "currentBlock";
    static constexpr const char* CURRENT_CHAR = "currentChar";

    void Serialize(Engine::Fields& f) override;
    void OnLoaded() override;

    // The shipped catalogue (assets/Data/ShopInfo.json), or nullptr when it cannot be read.
    static ShopInfo* Shared();

    int currentPin() const;
    void SetCurrentPin(int pos);
    int currentBlock() const;
    void SetCurrentBlock(int pos);
    int currentChar() const;
    void SetCurrentChar(int pos);

    // Choose an entry: a position outside the list becomes 0; pins and characters raise their change
    // channel; the position is stored, the entry unlocked and made the only active one of its list; a block
    // entry is written into the shared block materials.
    void SellectBlock(int pos);
    void SellectPin(int pos);
    void SellectChar(int pos);

    // The chosen entry; the first one when the stored position is outside the list; nullptr when the list
    // is empty.
    const ShopPinData* GetCurrentPinData() const;
    const ShopCharacterData* GetCharacterData() const;
    const ShopBlockData* GetCurrentBlockData() const;

    // The lists by kind, for the shop screen.
    int Count(ShopType type) const;
    const ShopData* Entry(ShopType type, int pos) const;
    int Current(ShopType type) const;
    void Sellect(ShopType type, int pos);

    // Writes the chosen block entry into every shared block material.
    void ApplyBlockColours() const;

    std::vector<Engine::Material*> blockMaterial;
    std::vector<ShopPinData> ShopPinList;
    std::vector<ShopBlockData> ShopBlockList;
    std::vector<ShopCharacterData> ShopCharsList;
    IntEvent* PinChangeEvent = nullptr;
    IntEvent* CharChangeEvent = nullptr;
};
