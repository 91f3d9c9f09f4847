/*
 * Finds the user's language from the POSIX locale variables and gives languages printable names.
 * GetSystemLanguage takes the first variable with a usable value and passes it to
 * SystemLanguageFromLocale, which cuts it down to a language code and looks that up in a table.
 * SystemLanguageName searches the same table by enum value. Chinese is handled apart in both
 * directions, because its one code stands for three enum values.
 */
#include "platform/text/system_language.h"

#include <cstdlib>

#include "platform/text/font_bundle.h"

namespace Engine {

namespace {

struct Entry {
    const char* code;
    SystemLanguage language;
    const char* name;
};

// Codes must be lower case, as they are compared with a lowered locale. One row serves both
// lookups.
constexpr Entry LANGUAGES[] = {
    {"ar", SystemLanguage::Arabic, "Arabic"},
    {"nl", SystemLanguage::Dutch, "Dutch"},
    {"en", SystemLanguage::English, "English"},
    {"fr", SystemLanguage::French, "French"},
    {"de", SystemLanguage::German, "German"},
    {"it", SystemLanguage::Italian, "Italian"},
    {"ja", SystemLanguage::Japanese, "Japanese"},
    {"ko", SystemLanguage::Korean, "Korean"},
    {"pl", SystemLanguage::Polish, "Polish"},
    {"pt", SystemLanguage::Portuguese, "Portuguese"},
    {"ru", SystemLanguage::Russian, "Russian"},
    {"es", SystemLanguage::Spanish, "Spanish"},
    {"th", SystemLanguage::Thai, "Thai"},
    {"tr", SystemLanguage::Turkish, "Turkish"},
    {"vi", SystemLanguage::Vietnamese, "Vietnamese"},
};

}  // namespace

SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
    // Drop the encoding and modifier: "zh_TW.UTF-8@radical" -> "zh_TW".
    locale = locale.substr(0, locale.find_first_of(".@"));
    const std::string lower = Text::ToLowerAscii(locale);
    const std::string_view name(lower);
    // The encoding has to be gone by now: in "zh.UTF-8" the hyphen would count as the separator
    // and the language would read "zh.utf".
    const size_t sep = name.find_first_of("_-");
    const std::string_view language = name.substr(0, sep);
    const std::string_view rest = sep == std::string_view::npos ? std::string_view() : name.substr(sep + 1);
    if (language == "zh") {
        if (rest.empty()) return SystemLanguage::Chinese;
        // A script or a region can decide: "zh-Hant-HK" and "zh_TW" are traditional, "zh_CN" falls
        // through to simplified, and a bare "zh" was answered above.
        if (rest.starts_with("hant") || rest == "tw" || rest == "hk" || rest == "mo") {
            return SystemLanguage::ChineseTraditional;
        }
        return SystemLanguage::ChineseSimplified;
    }
    for (const Entry& e : LANGUAGES) {
        if (language == e.code) return e.language;
    }
    return SystemLanguage::Unknown;
}

SystemLanguage GetSystemLanguage(const std::function<const char*(const char*)>& getEnv) {
    // A given `getEnv` replaces the process environment. An unset variable becomes an empty view,
    // which the loop skips.
    const auto get = [&](const char* variable) -> std::string_view {
        const char* value = getEnv ? getEnv(variable) : std::getenv(variable);
        return value ? std::string_view(value) : std::string_view();
    };
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string_view value = get(variable);
        // LANGUAGE may list several choices; only the first counts, so "fr:en" becomes "fr".
        if (std::string_view(variable) == "LANGUAGE") value = value.substr(0, value.find(':'));
        if (value.empty() || value == "C" || value == "POSIX" || value.starts_with("C.")) continue;
        // The first usable value decides, even when its language is not in the table and the
        // result is Unknown.
        return SystemLanguageFromLocale(value);
    }
    return SystemLanguage::Unknown;
}

const char* SystemLanguageName(SystemLanguage language) {
    // These four values have no row in LANGUAGES, so they are named here before the table is
    // searched.
    switch (language) {
        case SystemLanguage::Chinese:
            return "Chinese";
        case SystemLanguage::ChineseSimplified:
            return "ChineseSimplified";
        case SystemLanguage::ChineseTraditional:
            return "ChineseTraditional";
        case SystemLanguage::Unknown:
            return "Unknown";
        default:
            break;
    }
    for (const Entry& e : LANGUAGES) {
        if (e.language == language) return e.name;
    }
    return "Unknown";
}

}  // namespace Engine
