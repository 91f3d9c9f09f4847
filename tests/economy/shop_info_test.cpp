// The skin catalogue on a real headless engine: choosing stores the position and the marks, clamps a
// position past the list to the first entry, tells the change channels, and writes block colours into the
// shared materials; a stored block choice is worn as soon as the catalogue loads.
#include <gtest/gtest.h>

#include "base/event_channels.h"
#include "economy/shop_info.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_fixture.h"
#include "platform/render/material.h"
#include "platform/render/sprite_renderer.h"
#include "platform/storage/prefs.h"

using namespace Engine;

TEST_F(EngineTest, TheStoredBlockChoiceIsWornWhenTheCatalogueLoads) {
    Prefs::SetInt(ShopInfo::CURRENT_BLOCK, 4);
    ShopInfo* shop = ShopInfo::Shared();
    ASSERT_NE(shop, nullptr);
    ASSERT_FALSE(shop->blockMaterial.empty());
    const ShopBlockData& chosen = shop->ShopBlockList.at(4);
    EXPECT_EQ(shop->blockMaterial[0]->GetColor("_Color"), chosen.mainColor);
    EXPECT_EQ(shop->blockMaterial[0]->GetColor("_HColor"), chosen.highlightColor);
    EXPECT_EQ(shop->blockMaterial[0]->GetColor("_SColor"), chosen.ShadowColor);

    // A sprite block wearing the material follows a later choice in the same frame.
    Load(R"({"objects": [{"name": "Block", "components": [
        {"type": "Engine.SpriteRenderer", "fields": {"shape": "RECT", "material": "Blocks/BlockMaterial"}}],
      "children": [{"name": "Top", "components": [{"type": "Engine.SpriteRenderer",
        "fields": {"material": "Blocks/BlockMaterial", "materialColor": "_HColor"}}]}]}]})");
    SpriteRenderer *body = nullptr, *top = nullptr;
    for (auto* r : FindObjectsOfType<SpriteRenderer>()) (r->gameObject().name() == "Top" ? top : body) = r;
    ASSERT_TRUE(body && top);
    EXPECT_EQ(body->tint(), chosen.mainColor) << "dressed when made";
    shop->SellectBlock(2);
    Step();
    EXPECT_EQ(body->tint(), shop->ShopBlockList[2].mainColor);
    EXPECT_EQ(top->tint(), shop->ShopBlockList[2].highlightColor);
}

TEST_F(EngineTest, ChoosingStoresTheOnlyActiveEntryClampsAndTellsTheChannels) {
    ShopInfo* shop = ShopInfo::Shared();
    ASSERT_NE(shop, nullptr);
    std::vector<int> pins, chars;
    auto* pinProbe = GameObject::Create("P")->AddComponent<IntEventListener>();
    pinProbe->Event = shop->PinChangeEvent;
    pinProbe->OnEnable();
    pinProbe->response.AddListener([&](const int& p) { pins.push_back(p); });
    auto* charProbe = GameObject::Create("C")->AddComponent<IntEventListener>();
    charProbe->Event = shop->CharChangeEvent;
    charProbe->OnEnable();
    charProbe->response.AddListener([&](const int& p) { chars.push_back(p); });

    struct Case {
        ShopType type;
        int pos, stored;
        const char* key;
    };
    for (const Case& c :
         {Case{ShopType::PIN, 3, 3, "currentPin"}, Case{ShopType::PIN, 99, 0, "currentPin"},
          Case{ShopType::CHARACTER, 5, 5, "currentChar"}, Case{ShopType::BLOCK, 8, 8, "currentBlock"},
          Case{ShopType::BLOCK, -1, 0, "currentBlock"}}) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.pos));
        shop->Sellect(c.type, c.pos);
        EXPECT_EQ(Prefs::GetInt(c.key, -7), c.stored);
        EXPECT_EQ(shop->Current(c.type), c.stored);
        for (int i = 0; i < shop->Count(c.type); ++i)
            EXPECT_EQ(shop->Entry(c.type, i)->isActive(), i == c.stored) << i;
        EXPECT_TRUE(shop->Entry(c.type, c.stored)->isUnlock());
        EXPECT_EQ(Prefs::GetInt(shop->Entry(c.type, c.stored)->name + "_Active", 0), 1);
    }
    EXPECT_EQ(pins, (std::vector<int>{3, 0}));
    EXPECT_EQ(chars, (std::vector<int>{5}));

    // A stored position past the list reads as the first entry.
    Prefs::SetInt("currentPin", 42);
    EXPECT_EQ(shop->GetCurrentPinData(), &shop->ShopPinList[0]);
    // Entries of the same name share their state.
    ShopData twin;
    twin.name = shop->ShopPinList[3].name;
    EXPECT_TRUE(twin.isUnlock());
}
