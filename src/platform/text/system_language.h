#pragma once
// The desktop's language, read from the locale variables the way gettext does: LANGUAGE (its first entry),
// then LC_ALL, LC_MESSAGES and LANG; "C" and "POSIX" say nothing. A locale name such as "zh_TW.UTF-8" or
// "pt_BR@euro" is reduced to its language, with Chinese told apart by region or script.

#include <functional>
#include <string>
#include <string_view>

namespace Engine {

enum class SystemLanguage {
    Unknown,
    Arabic,
    Chinese,
    ChineseSimplified,
    ChineseTraditional,
    Dutch,
    English,
    French,
    German,
    Italian,
    Japanese,
    Korean,
    Polish,
    Portuguese,
    Russian,
    Spanish,
    Thai,
    Turkish,
    Vietnamese,
};

SystemLanguage SystemLanguageFromLocale(std::string_view locale);

// `getEnv` looks a variable up (nullptr or "" when unset); by default the process environment.
SystemLanguage GetSystemLanguage(const std::function<const char*(const char*)>& getEnv = nullptr);

const char* SystemLanguageName(SystemLanguage language);

}  // namespace Engine
