/*
 * Reads the shipped language list, text tables, level names and templates directly from the source
 * tree, so that tests can check the data without starting an engine. Paths are built on
 * AssetsPath, and files are read whole before they are parsed. LoadLanguageFont takes an entry
 * from ShippedLanguages and opens its font, outline material and the English font that backs it.
 */
#include "shipped_tables.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "localization/text_keys.h"

namespace Quorbel::Testing {

namespace fs = std::filesystem;

std::string AssetsPath() {
    return std::string(QUARTET_SOURCE_DIR) + "/assets";
}

namespace {

// Binary mode keeps carriage returns as they are in the file. A file that cannot be opened gives
// an empty string, not an error.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Walks the tree depth first and keeps duplicates. A String_ID that is not a string is searched
// like any other value.
void CollectStringIds(const nlohmann::json& node, std::vector<std::string>& out) {
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            if (it.key() == "String_ID" && it.value().is_string()) {
                out.push_back(it.value().get<std::string>());
            } else {
                CollectStringIds(it.value(), out);
            }
        }
    } else if (node.is_array()) {
        for (const auto& element : node) CollectStringIds(element, out);
    }
}

// "Fonts/latin.json#DejaVuSans-Bold" -> bundle path and asset name.
std::pair<std::string, std::string> SplitAssetPath(const std::string& path) {
    // Splits at the first '#'; without one the whole text is the bundle path and the asset name is
    // empty.
    const size_t hash = path.find('#');
    if (hash == std::string::npos) return {path, ""};
    return {path.substr(0, hash), path.substr(hash + 1)};
}

}  // namespace

std::vector<ShippedLanguage> ShippedLanguages() {
    const auto doc = nlohmann::json::parse(ReadFile(AssetsPath() + "/Data/LanguageData.json"));
    std::vector<ShippedLanguage> languages;
    for (const auto& info : doc.at("fields").at("infos")) {
        ShippedLanguage l;
        l.code = info.at("Name").get<std::string>();
        l.nativeName = info.value("nativeName", "");
        l.bundlePath = info.value("bundlePath", "");
        l.fontPath = info.value("fontPath", "");
        l.regularFont = info.value("RegularFont", "");
        // Bundle languages name the material relative to their bundle. Joining the two with '#'
        // gives both kinds the same form, which SplitAssetPath can take apart.
        l.outlineMaterial = l.bundlePath.empty() ? info.value("OutlineMaterial", "")
                                                 : l.bundlePath + "#" + info.value("outlineMaterialPath", "");
        languages.push_back(std::move(l));
    }
    return languages;
}

TextTable ShippedTable(const std::string& code, std::vector<TextTableError>* errors) {
    TextTable table;
    ParseTextTable(ReadFile(AssetsPath() + "/StreamingAssets/Localizations/" + code + ".txt"), table, errors);
    return table;
}

std::vector<std::string> ShippedLevelNames() {
    const fs::path source = AssetsPath() + "/StreamingAssets/Config/data.json";
    // Without the file, or without levelsData in it, the built-in names are used.
    if (fs::exists(source)) {
        const auto doc = nlohmann::json::parse(ReadFile(source));
        if (doc.contains("levelsData")) return doc.at("levelsData").get<std::vector<std::string>>();
    }
    return TextKeys::DefaultLevelNames();
}

std::vector<std::string> TemplateStringIds() {
    std::vector<std::string> ids;
    const fs::path root = AssetsPath() + "/Resources";
    if (!fs::exists(root)) return ids;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            // With exceptions turned off, invalid JSON yields a discarded value that is neither
            // object nor array, so it adds no identifiers.
            CollectStringIds(nlohmann::json::parse(ReadFile(entry.path()), nullptr, false), ids);
        }
    }
    return ids;
}

// Stops at the first bundle that fails to load and returns what it has so far, so callers must
// check the members for null.
LanguageFont LoadLanguageFont(const ShippedLanguage& language, std::string* error) {
    using Engine::Text::FontBundle;
    const std::string streaming = AssetsPath() + "/StreamingAssets/";
    LanguageFont out;
    // Relies on English being the first entry of a list that is not empty.
    const auto english = ShippedLanguages().front();
    const auto [englishBundle, englishFont] = SplitAssetPath(english.regularFont);
    out.englishBundle = FontBundle::LoadFromFile(streaming + englishBundle, error);
    if (!out.englishBundle) return out;
    auto englishAsset = out.englishBundle->LoadFont(englishFont, error);
    if (language.bundlePath.empty()) {
        const auto [bundle, font] = SplitAssetPath(language.regularFont);
        out.bundle = FontBundle::LoadFromFile(streaming + bundle, error);
        if (!out.bundle) return out;
        out.font = out.bundle->LoadFont(font, error);
    } else {
        out.bundle = FontBundle::LoadFromFile(streaming + language.bundlePath, error);
        if (!out.bundle) return out;
        out.font = out.bundle->LoadFont(language.fontPath, error);
        // Fonts from a language bundle take digits and Latin letters from the English font, as the
        // service sets them up.
        if (out.font) out.font->fallbackFonts = {englishAsset};
    }
    const auto [outlineBundle, outlineName] = SplitAssetPath(language.outlineMaterial);
    if (out.bundle) out.outline = out.bundle->LoadMaterial(outlineName);
    return out;
}

}  // namespace Quorbel::Testing
