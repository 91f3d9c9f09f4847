/*
 * Loads the language list that ships with the game and checks its sizes, fonts and badges. Both
 * tests parse the file afresh through one loader, so neither sees what the other has changed in
 * the list.
 */
#include "localization/language_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/application.h"

namespace Quorbel {
namespace {

// Returns null if the parsed asset is not a LanguageData, so callers assert on the result before
// using it. The asset path points into the source tree, and saved data goes to a temporary
// directory.
LanguageData* LoadShipped() {
    Engine::Application::SetPaths(
        std::string(QUARTET_SOURCE_DIR) + "/assets",
        (std::filesystem::temp_directory_path() / "quartet-language-data").string());
    std::ifstream in(std::string(QUARTET_SOURCE_DIR) + "/assets/Data/LanguageData.json");
    std::stringstream json;
    json << in.rdbuf();
    return dynamic_cast<LanguageData*>(Engine::Assets::LoadFromJson("LanguageDataUnderTest", json.str()));
}

TEST(LanguageData, ShippedListLoadsWithSizesAndDirectFonts) {
    LanguageData* data = LoadShipped();
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->infos.size(), 11u);
    EXPECT_EQ(data->infos.front().Name, "EN");

    LanguageInfo* en = data->GetLanguageInfo("EN");
    ASSERT_NE(en, nullptr);
    // The value 42 is none of the eight sizes named before it. GetSize must still answer, and
    // gives 50, the same as MEDIUM.
    const std::pair<FONT_SIZE, int> defaults[] = {
        {FONT_SIZE::SUPER_LARGE, 105}, {FONT_SIZE::VERY_LARGE, 85}, {FONT_SIZE::LARGE, 70},
        {FONT_SIZE::MEDIUM_LARGE, 60}, {FONT_SIZE::MEDIUM, 50},     {FONT_SIZE::MEDIUM_SMALL, 45},
        {FONT_SIZE::SMALL, 40},        {FONT_SIZE::VERY_SMALL, 35}, {static_cast<FONT_SIZE>(42), 50},
    };
    for (const auto& [size, value] : defaults) EXPECT_EQ(en->GetSize(size), value) << static_cast<int>(size);
    // Sizes belong to the language: Arabic has 95 where English has 105.
    EXPECT_EQ(data->GetLanguageInfo("AR")->GetSize(FONT_SIZE::SUPER_LARGE), 95);

    // Latin-script languages carry their font from the start; bundle-font languages get theirs on a switch.
    for (const char* code : {"EN", "FR", "DE", "PT", "ES", "VI"}) {
        LanguageInfo* info = data->GetLanguageInfo(code);
        ASSERT_NE(info, nullptr) << code;
        EXPECT_TRUE(info->RegularFont && info->RegularMaterial && info->OutlineMaterial) << code;
    }
    // These five and the six above make up the 11 entries. Here the font must be missing and the
    // bundle path present, since the path is what a later switch needs to find the font.
    for (const char* code : {"JA", "ZH", "KO", "RU", "AR"}) {
        LanguageInfo* info = data->GetLanguageInfo(code);
        ASSERT_NE(info, nullptr) << code;
        EXPECT_FALSE(info->RegularFont) << code;
        EXPECT_FALSE(info->bundlePath.empty()) << code;
    }

    std::string error;
    // The error text is optional; the lookups above leave it out and rely on null alone.
    EXPECT_EQ(data->GetLanguageInfo("IT", &error), nullptr);
    EXPECT_EQ(error, "Language IT has not supported yet");
}

TEST(LanguageData, EveryLanguageHasABadgeWithItsName) {
    LanguageData* data = LoadShipped();
    ASSERT_NE(data, nullptr);
    for (auto& info : data->infos) {
        const auto& badge = info.languageSprite();
        ASSERT_GT(badge.w, 0) << info.Name;
        Engine::Text::Rgba8 color;
        ASSERT_TRUE(Engine::Text::ParseHexColor(info.badgeColor, color)) << info.Name;
        // Background pixels must equal the badge colour exactly, while white has some tolerance
        // for softened letter edges. A badge of 120 by 60 would need more than 2400 background
        // pixels.
        int background = 0, white = 0;
        for (int y = 0; y < badge.h; ++y) {
            for (int x = 0; x < badge.w; ++x) {
                const auto p = badge.At(x, y);
                if (p == color) ++background;
                if (p.a == 255 && p.r > 245 && p.g > 245 && p.b > 245) ++white;
            }
        }
        EXPECT_GT(background, badge.w * badge.h / 3) << info.Name;
        EXPECT_GT(white, 300) << info.Name << ": the name is drawn in white";
        // A fully transparent corner pixel shows that the background does not fill the whole
        // rectangle.
        EXPECT_EQ(badge.At(0, 0).a, 0) << info.Name << ": corners are rounded off";
        // This comes after languageSprite() has run, because the drawing itself needs a font. A
        // language with a bundle path must still have no RegularFont afterwards.
        EXPECT_FALSE(info.RegularFont && !info.bundlePath.empty())
            << "drawing a badge does not make a font current";
    }
}

}  // namespace
}  // namespace Quorbel
