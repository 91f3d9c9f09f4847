#pragma once
// Language codes: two upper-case letters naming a language, its text file and the stored choice.

#include <string>

#include "platform/text/system_language.h"

namespace Quorbel::LanguageCodes {

inline constexpr const char* FALLBACK = "EN";

// The start language for a device language: one of the eleven codes, "EN" for any other language.
std::string FromSystemLanguage(Engine::SystemLanguage language);

// Languages whose font comes from a font bundle loaded on a switch and released on the next.
bool UsesBundleFont(const std::string& code);

}  // namespace Quorbel::LanguageCodes
