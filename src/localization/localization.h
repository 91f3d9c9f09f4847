#pragma once
// The texts and fonts of the current language. One Localization lives in the start-up scene and registers
// itself when created. At start it takes the stored choice ("LANGUAGE") or the desktop's language, then
// loads that language: its font bundle for the languages whose glyphs the Latin font lacks (released again
// when another language is chosen) and its text table from "Localizations/XX.txt" in the streaming assets.
//
// The table is shared and kept as written (logical order); Arabic is shaped each time a text is served, so
// callers always get text ready to draw. Lookups before the first table is read return the identifier.
//
// A switch that starts while an earlier one is still loading replaces it: only the newest language's font
// and texts are applied, and the earlier callbacks run once those are in place.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/singleton.h"
#include "localization/language_data.h"
#include "localization/text_table.h"
#include "platform/engine/coroutine.h"
#include "platform/engine/object.h"

namespace Engine::Text {
class FontBundle;
}

namespace Quorbel {

class Localization : public Utilities::SingletonComponent<Localization> {
public:
    static constexpr const char* TAG = "[Localization]";

    // Set in the scene; without it only the text tables are loaded.
    LanguageData* languageData = nullptr;

    void Serialize(Engine::Fields& f) override;
    void OnDestroy() override;

    // Picks the start language and loads it. Called once by the start-up sequence.
    void Initialize();
    // Switches to `language` (an unsupported code becomes "EN"). With the current language and no
    // `forceLoad`, only runs `callbackDone`. Otherwise `callbackDone` runs once the new texts are in place.
    void LoadLanguage(const std::string& language, bool forceLoad, std::function<void()> callbackDone = {});

    // The text of `id` in the current language (shaped for Arabic), or `id` itself when the table lacks it.
    static std::string GetTextWithID(const std::string& id);

    const std::string& CurrentLanguage() const { return curLanguage; }
    LanguageInfo* CurrentLanguageInfo() const { return curLanguageInfo; }
    // The current table, as read from its file.
    static const TextTable& Contents() { return contents; }
    // The loaded font bundle of the current language, or nullptr.
    const std::shared_ptr<Engine::Text::FontBundle>& FontBundle() const { return fontBundle; }
    // Whether a loading sequence is still running.
    bool IsLoading() const;

private:
    void ReleaseBundleFont();
    Engine::Co LoadingLanguage(std::string language);
    Engine::Co LoadingFontBundle(LanguageInfo* info);
    void ApplyTextTable(const std::string& language, const std::string& content);

    static inline TextTable contents;

    std::string curLanguage;
    LanguageInfo* curLanguageInfo = nullptr;
    std::shared_ptr<Engine::Text::FontBundle> fontBundle;
    Engine::CoroutineHandle loading_;
    std::vector<std::function<void()>> pendingCallbacks_;  // of switches still loading, oldest first
};

}  // namespace Quorbel
