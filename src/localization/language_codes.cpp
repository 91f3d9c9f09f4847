/*
 * Maps the device language to a start code and tells which codes need a bundle font.
 */
#include "localization/language_codes.h"

namespace Quorbel::LanguageCodes {

std::string FromSystemLanguage(Engine::SystemLanguage language) {
    using Engine::SystemLanguage;
    switch (language) {
        case SystemLanguage::Arabic:
            return "AR";
        // The three Chinese values share one code, so simplified and traditional script are not
        // told apart here.
        case SystemLanguage::Chinese:
        case SystemLanguage::ChineseSimplified:
        case SystemLanguage::ChineseTraditional:
            return "ZH";
        case SystemLanguage::French:
            return "FR";
        case SystemLanguage::German:
            return "DE";
        case SystemLanguage::Japanese:
            return "JA";
        case SystemLanguage::Korean:
            return "KO";
        case SystemLanguage::Portuguese:
            return "PT";
        case SystemLanguage::Russian:
            return "RU";
        case SystemLanguage::Spanish:
            return "ES";
        case SystemLanguage::Vietnamese:
            return "VI";
        default:
            return FALLBACK;
    }
}

// The match is exact and case-sensitive: "JA" gives true, "ja" false. Of the codes returned above,
// EN, FR, DE, PT, ES and VI give false.
bool UsesBundleFont(const std::string& code) {
    return code == "JA" || code == "ZH" || code == "KO" || code == "RU" || code == "AR";
}

}  // namespace Quorbel::LanguageCodes
