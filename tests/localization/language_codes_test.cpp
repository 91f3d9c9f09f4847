/*
 * Checks how the locale variables of a desktop become one of the game's language codes, and which
 * codes take their font from a bundle. The variables come from a map through a lookup function, so
 * the result does not depend on the machine that runs the test.
 */
#include "localization/language_codes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace Quorbel {
namespace {

// The start language for a desktop whose locale variables are set as given.
std::string StartLanguageFor(const std::map<std::string, std::string>& env) {
    return LanguageCodes::FromSystemLanguage(Engine::GetSystemLanguage([&](const char* name) -> const char* {
        auto it = env.find(name);
        // An unset variable gives null and one set to nothing gives an empty string; the table has
        // both. The pointer stays valid because the map outlives the call.
        return it == env.end() ? nullptr : it->second.c_str();
    }));
}

TEST(LanguageCodes, DesktopLocaleGivesTheStartLanguage) {
    // A language without a translation falls back to EN, as does an empty environment. An empty
    // value or "C" does not end the search while a later variable names a language: LC_ALL "C"
    // with LANG "es_ES" gives ES.
    struct Case {
        std::map<std::string, std::string> env;
        const char* code;
    } cases[] = {
        {{{"LANG", "zh_TW.UTF-8"}}, "ZH"},
        {{{"LANG", "zh_CN.UTF-8"}}, "ZH"},
        {{{"LANG", "zh_Hant_HK"}}, "ZH"},
        {{{"LANG", "it_IT.UTF-8"}}, "EN"},
        {{{"LANG", "ar_EG.UTF-8"}}, "AR"},
        {{{"LANG", "fr_CA"}}, "FR"},
        {{{"LANG", "de_AT.UTF-8@euro"}}, "DE"},
        {{{"LANG", "ja_JP.eucJP"}}, "JA"},
        {{{"LANG", "ko_KR.UTF-8"}}, "KO"},
        {{{"LANG", "pt_BR.UTF-8"}}, "PT"},
        {{{"LANG", "ru_RU.KOI8-R"}}, "RU"},
        {{{"LANG", "es_MX"}}, "ES"},
        {{{"LANG", "vi_VN"}}, "VI"},
        {{{"LANG", "nl_NL"}}, "EN"},
        {{}, "EN"},
        {{{"LANG", "C.UTF-8"}}, "EN"},
        // LANGUAGE wins and its first entry counts; then LC_ALL, LC_MESSAGES, LANG.
        {{{"LANGUAGE", "ja:en"}, {"LC_ALL", "fr_FR"}, {"LANG", "de_DE"}}, "JA"},
        {{{"LANGUAGE", ""}, {"LC_ALL", "fr_FR"}, {"LANG", "de_DE"}}, "FR"},
        {{{"LC_MESSAGES", "ko_KR"}, {"LANG", "de_DE"}}, "KO"},
        {{{"LC_ALL", "C"}, {"LANG", "es_ES"}}, "ES"},
    };
    for (const auto& c : cases) {
        std::string described;
        for (const auto& [k, v] : c.env) described += k + "=" + v + " ";
        EXPECT_EQ(StartLanguageFor(c.env), c.code) << described;
    }
}

TEST(LanguageCodes, BundleFontLanguages) {
    for (const char* code : {"JA", "ZH", "KO", "RU", "AR"}) EXPECT_TRUE(LanguageCodes::UsesBundleFont(code));
    // The lower-case "ja" is there because codes are matched with their case.
    for (const char* code : {"EN", "FR", "DE", "PT", "ES", "VI", "ja"}) {
        EXPECT_FALSE(LanguageCodes::UsesBundleFont(code));
    }
}

}  // namespace
}  // namespace Quorbel
