/*
 * Switches the game's language in two stages. LoadLanguage changes the current code, its entry and
 * the stored choice at once; a coroutine then loads the font bundle, if the language needs one,
 * and after it the text table. Callbacks wait in pendingCallbacks_ and run at the end of that
 * coroutine, after one more wait for the end of the frame. Until the new table is parsed,
 * GetTextWithID goes on answering from the previous one.
 */
#include "localization/localization.h"

#include <utility>

#include "backend/streaming_assets.h"
#include "base/logger.h"
#include "base/offline_data.h"
#include "base/save_string.h"
#include "localization/language_codes.h"
#include "platform/engine/application.h"
#include "platform/engine/fields.h"
#include "platform/engine/registry.h"
#include "platform/text/arabic_shaper.h"
#include "platform/text/font_bundle.h"
#include "platform/text/system_language.h"
#include "platform/text/utf8.h"

namespace Quorbel {

QUARTET_COMPONENT(Quorbel::Localization, "Localization", Engine::Component);

void Localization::Serialize(Engine::Fields& f) {
    f("languageData", languageData);
}

// Only the current instance clears the static table, so destroying another one leaves the shared
// texts alone.
void Localization::OnDestroy() {
    // The table belongs to the running game: a later start-up begins without texts.
    if (Instance() == this) contents.clear();
}

void Localization::Initialize() {
    std::string language;
    if (OfflineData::ContainsKey(SDK::SaveString::LANGUAGE)) {
        language = OfflineData::GetString(SDK::SaveString::LANGUAGE);
    } else {
        language = LanguageCodes::FromSystemLanguage(Engine::GetSystemLanguage());
    }
    curLanguage = language;
    // The load is forced because curLanguage already equals the language here, and LoadLanguage
    // would otherwise return early without loading anything.
    LoadLanguage(language, true);
}

void Localization::LoadLanguage(const std::string& language, bool forceLoad,
                                std::function<void()> callbackDone) {
    if (language == curLanguage && !forceLoad) {
        if (callbackDone) callbackDone();
        return;
    }
    // This must come before curLanguage and curLanguageInfo change, since it reads both to decide
    // whose font to release.
    ReleaseBundleFont();

    std::string code = language;
    LanguageInfo* info = nullptr;
    if (languageData) {
        std::string error;
        info = languageData->GetLanguageInfo(code, &error);
        if (!info) {
            Logger::Error(error, TAG);
            code = LanguageCodes::FALLBACK;
            // The result can still be null when the list has no fallback entry; the coroutine then
            // skips the font and loads only the texts.
            info = languageData->GetLanguageInfo(code);
        }
    } else {
        Logger::Error("No LanguageData set: texts are loaded without fonts", TAG);
    }
    curLanguage = code;
    curLanguageInfo = info;
    // Only a language the game offers is remembered; without the list the stored choice is kept as it is.
    if (info) OfflineData::SetString(SDK::SaveString::LANGUAGE, code);

    // A switch still loading is replaced by this one; its callback waits for this one's texts.
    if (loading_.IsRunning()) StopCoroutine(loading_);
    // Queued before the coroutine starts, so the callback is in the list whenever the new sequence
    // reaches its end.
    if (callbackDone) pendingCallbacks_.push_back(std::move(callbackDone));
    loading_ = StartCoroutine(LoadingLanguage(code));
}

void Localization::ReleaseBundleFont() {
    if (!LanguageCodes::UsesBundleFont(curLanguage)) return;
    if (fontBundle) fontBundle->Unload();  // labels keep the font they already draw with
    fontBundle.reset();
    if (curLanguageInfo) {
        curLanguageInfo->RegularFont.reset();
        curLanguageInfo->OutlineMaterial.reset();
        curLanguageInfo->RegularMaterial.reset();
    }
}

bool Localization::IsLoading() const {
    return loading_.IsRunning();
}

// The code is taken by value because the coroutine goes on after LoadLanguage has returned and its
// local string is gone.
Engine::Co Localization::LoadingLanguage(std::string language) {
    if (curLanguageInfo && LanguageCodes::UsesBundleFont(language))
        co_await LoadingFontBundle(curLanguageInfo);

    std::string content;
    co_await StreamingAssets::GetStreamingAssetText("Localizations/" + language + ".txt",
                                                    [&](const std::string& text) { content = text; });
    ApplyTextTable(language, content);

    co_await Engine::WaitForEndOfFrame();
    // The list is moved out before the first callback runs, so a callback that switches language
    // again queues into an empty list instead of growing the one being walked.
    auto callbacks = std::move(pendingCallbacks_);
    pendingCallbacks_.clear();
    for (auto& callback : callbacks) callback();
}

Engine::Co Localization::LoadingFontBundle(LanguageInfo* info) {
    std::string manifest;
    co_await StreamingAssets::GetStreamingAssetText(info->bundlePath,
                                                    [&](const std::string& text) { manifest = text; });
    std::string error = "no font bundle at " + info->bundlePath;
    // An empty manifest is not parsed, so the message prepared above is the one that gets logged.
    auto bundle = manifest.empty() ? nullptr : Engine::Text::FontBundle::LoadFromString(manifest, &error);
    if (!bundle) {
        Logger::Error(info->Name + ": " + error, TAG);
        co_return;
    }
    // Kept from here on even if the font lookup below fails, so that ReleaseBundleFont can unload
    // it at the next switch.
    fontBundle = bundle;
    auto font = bundle->LoadFont(Engine::Text::ToLowerAscii(info->fontPath), &error);
    if (!font) {
        Logger::Error(info->Name + ": " + error, TAG);
        co_return;
    }
    // Glyphs the language's font lacks (digits, Latin brand names) come from the English font.
    font->fallbackFonts.clear();
    LanguageInfo* english = languageData ? languageData->GetLanguageInfo(LanguageCodes::FALLBACK) : nullptr;
    // The comparison keeps a font from becoming its own fallback.
    if (english && english->RegularFont && english->RegularFont != font) {
        font->fallbackFonts.push_back(english->RegularFont);
    }
    info->RegularFont = font;
    info->RegularMaterial = font->material;
    info->OutlineMaterial = bundle->LoadMaterial(Engine::Text::ToLowerAscii(info->outlineMaterialPath));
}

void Localization::ApplyTextTable(const std::string& language, const std::string& content) {
    // Only a missing or empty file keeps the previous table; a file of blanks is a table without entries.
    if (content.empty()) {
        Logger::Warning("Cannot find language " + language, TAG);
        return;
    }
    std::vector<TextTableError> errors;
    // Parsing goes straight into the shared table. Lines with problems are only logged, and the
    // entries that could be read stay usable.
    ParseTextTable(content, contents, &errors);
    for (const auto& e : errors) Logger::Error(e.identifier + "-" + e.message, TAG);
    Logger::Info("Init language done", TAG);
}

std::string Localization::GetTextWithID(const std::string& id) {
    const auto it = contents.find(id);
    if (it == contents.end()) return id;
    const Localization* self = Instance();
    if (self && self->curLanguage == "AR") return Engine::Text::ShapeArabic(it->second);
    return it->second;
}

}  // namespace Quorbel
