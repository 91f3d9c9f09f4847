#pragma once
// The languages the game offers (the "LanguageData" data asset, in its order) and what each one draws with.
// Languages with a bundle font get their font and materials when they become current and lose them when
// another language does; the others name theirs directly as "bundle path#asset name", loaded with the asset.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/data_asset.h"
#include "platform/text/font.h"
#include "platform/text/text_raster.h"

namespace Engine::Text {
class FontBundle;
}

namespace Quorbel {

enum class FONT_SIZE {
    SUPER_LARGE = 0,
    VERY_LARGE = 1,
    LARGE = 2,
    MEDIUM_LARGE = 3,
    MEDIUM = 4,
    MEDIUM_SMALL = 5,
    SMALL = 6,
    VERY_SMALL = 7,
};

struct LanguageInfo {
    std::string Name;        // the language code
    std::string nativeName;  // the language's own name, drawn on its badge
    std::string badgeColor = "#2F80ED";
    std::string bundlePath;           // bundle-font languages: the font bundle, relative to streaming assets
    std::string fontPath;             // its font asset, looked up in lower case
    std::string outlineMaterialPath;  // its outline material, looked up in lower case
    // Other languages: "bundle path#asset name" of the font and materials.
    std::string regularFontAsset, regularMaterialAsset, outlineMaterialAsset;

    std::shared_ptr<Engine::Text::FontAsset> RegularFont;
    std::shared_ptr<Engine::Text::TextMaterial> RegularMaterial;
    std::shared_ptr<Engine::Text::TextMaterial> OutlineMaterial;

    int SuperLargeFontSize = 105;
    int VeryLargeFontSize = 85;
    int LargeFontSize = 70;
    int LargeMediumFontSize = 60;
    int MediumFontSize = 50;
    int MediumSmallFontSize = 45;
    int SmallFontSize = 40;
    int VerySmallFontSize = 35;

    int GetSize(FONT_SIZE size) const;
    void Serialize(Engine::Fields& f);

    // The picture of the language on the language screen: a rounded badge with its own name, drawn on first
    // use with the language's font (its bundle is opened for the drawing if the language is not current).
    const Engine::Text::RgbaImage& languageSprite();

private:
    Engine::Text::RgbaImage badge_;
};

class LanguageData : public Engine::DataAsset {
public:
    std::vector<LanguageInfo> infos;

    void Serialize(Engine::Fields& f) override;
    void OnLoaded() override;

    // The entry named `language`; nullptr and "Language {0} has not supported yet" when there is none.
    LanguageInfo* GetLanguageInfo(const std::string& language, std::string* error = nullptr);

    // Loads the fonts and materials that entries name directly; problems are logged.
    void ResolveDirectFonts(const std::string& streamingAssetsPath);

private:
    std::map<std::string, std::shared_ptr<Engine::Text::FontBundle>> directBundles_;
};

// Draws a language badge: the name in white with a dark outline on a rounded rectangle of the given colour.
Engine::Text::RgbaImage RenderLanguageBadge(const std::string& name, Engine::Text::Rgba8 color,
                                            const std::shared_ptr<Engine::Text::FontAsset>& font,
                                            const std::shared_ptr<const Engine::Text::TextMaterial>& outline);

}  // namespace Quorbel
