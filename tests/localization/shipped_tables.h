#pragma once
// The shipped language list and text tables, read straight from the assets for checks over every language.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "localization/text_table.h"
#include "platform/text/font_bundle.h"

namespace Quorbel::Testing {

std::string AssetsPath();

struct ShippedLanguage {
    std::string code;
    std::string nativeName;
    std::string bundlePath;  // empty for languages whose font is named directly
    std::string fontPath;
    std::string regularFont;  // "bundle#font" for those languages
    std::string outlineMaterial;
};

std::vector<ShippedLanguage> ShippedLanguages();

// The table of a language and the problems its parser reported.
TextTable ShippedTable(const std::string& code, std::vector<TextTableError>* errors = nullptr);

// The level list of the shipped configuration source, or the default list when there is none.
std::vector<std::string> ShippedLevelNames();

// Every "String_ID" that a template under assets/Resources names.
std::vector<std::string> TemplateStringIds();

// The language's font as the game sets it up: its own font, falling back to the English one.
struct LanguageFont {
    std::shared_ptr<Engine::Text::FontBundle> bundle, englishBundle;
    std::shared_ptr<Engine::Text::FontAsset> font;
    std::shared_ptr<Engine::Text::TextMaterial> outline;
};
LanguageFont LoadLanguageFont(const ShippedLanguage& language, std::string* error);

}  // namespace Quorbel::Testing
