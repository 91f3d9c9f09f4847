/*
 * Runs the localization service in a headless engine and checks the language, texts and fonts it
 * ends up with. Loading is spread over frames, so after starting a load a test has to pump them
 * through FinishLoading before it checks the result. Lookups are mostly compared with shipped text
 * files that are parsed again here, while the last two tests write small asset folders of their
 * own. The stored language choice is shared state: its value when Initialize is called decides the
 * start language.
 */
#include "localization/localization.h"

#include <gtest/gtest.h>

#include "base/offline_data.h"
#include "localization/language_codes.h"
#include "localization_fixture.h"
#include "platform/engine/log.h"
#include "platform/text/arabic_shaper.h"
#include "platform/text/font_bundle.h"
#include "platform/text/utf8.h"

QUARTET_COMPONENT(Quorbel::Testing::TestLabel, "Tests.TestLabel", Engine::Component);

namespace Quorbel::Testing {
namespace {

using Engine::LogLevel;

// Parses the shipped file anew, so expected values follow the assets. A missing file leaves the
// stream empty and an unknown identifier is not in the table; both give an empty string. A lookup
// falls back to the identifier instead, so such a gap fails the comparison.
std::string ShippedText(const std::string& code, const std::string& id) {
    TextTable table;
    std::ifstream in(std::string(QUARTET_SOURCE_DIR) + "/assets/StreamingAssets/Localizations/" + code +
                     ".txt");
    std::stringstream content;
    content << in.rdbuf();
    ParseTextTable(content.str(), table);
    return table.count(id) ? table.at(id) : "";
}

TEST_F(LocalizationTest, StartsInTheStoredChoiceElseTheDesktopLanguage) {
    struct Case {
        const char* stored;  // nullptr: nothing stored
        const char* locale;
        const char* language;
        bool error;
    };
    // The region is dropped, so zh_TW starts in ZH. An unsupported desktop language such as it_IT
    // falls back to EN without an error, but a stored IT is reported and also ends in EN, not in
    // the German of its desktop locale.
    const Case cases[] = {
        {nullptr, "zh_TW.UTF-8", "ZH", false}, {nullptr, "it_IT.UTF-8", "EN", false},
        {nullptr, "ar_EG.UTF-8", "AR", false}, {nullptr, "pt_BR.UTF-8", "PT", false},
        {"FR", "ja_JP.UTF-8", "FR", false},    {"IT", "de_DE.UTF-8", "EN", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored ? c.stored : "-") + " / " + c.locale);
        RestartRuntime();
        Engine::InstallServiceHooks(*runtime);
        if (c.stored)
            OfflineData::SetString("LANGUAGE", c.stored);
        else
            OfflineData::ClearKey("LANGUAGE");
        SetDesktopLocale(c.locale);
        Localization& localization = Boot();
        Engine::Log::Capture log;
        Initialize(localization);
        EXPECT_EQ(localization.CurrentLanguage(), c.language);
        ASSERT_NE(localization.CurrentLanguageInfo(), nullptr);
        EXPECT_EQ(localization.CurrentLanguageInfo()->Name, c.language);
        EXPECT_EQ(OfflineData::GetString("LANGUAGE"), c.language) << "the start language is stored";
        EXPECT_EQ(log.Count("[Localization]Language IT has not supported yet", LogLevel::ERROR),
                  c.error ? 1 : 0);
        // The expected text is shaped in every case, though only AR needs it: texts without Arabic
        // letters are expected to come through unchanged.
        EXPECT_EQ(Localization::GetTextWithID("UI_CLOSE"),
                  Engine::Text::ShapeArabic(ShippedText(c.language, "UI_CLOSE")));
        EXPECT_EQ(Localization::GetTextWithID("NO_SUCH_TEXT"), "NO_SUCH_TEXT");
    }
}

TEST_F(LocalizationTest, LookupsBeforeTheFirstTableReturnTheIdentifier) {
    Localization& localization = Boot();
    EXPECT_EQ(Localization::GetTextWithID("UI_CLOSE"), "UI_CLOSE");
    localization.Initialize();
    // Initialize has only started the load. No frame has run since, so there is still no table and
    // the lookup echoes its argument.
    EXPECT_EQ(Localization::GetTextWithID("UI_CLOSE"), "UI_CLOSE") << "the file is read without blocking";
    FinishLoading(localization);
    EXPECT_EQ(Localization::GetTextWithID("UI_CLOSE"), "Close");
}

TEST_F(LocalizationTest, SwitchingLoadsBundleFontsAndReleasesThemOnTheNextSwitch) {
    Localization& localization = Boot();
    Initialize(localization);
    LanguageData* data = localization.languageData;
    ASSERT_NE(data, nullptr);
    LanguageInfo* en = data->GetLanguageInfo("EN");
    LanguageInfo* ja = data->GetLanguageInfo("JA");
    LanguageInfo* fr = data->GetLanguageInfo("FR");
    EXPECT_EQ(localization.FontBundle(), nullptr);
    // EN uses a directly named font and needs no bundle, while JA has no font until its bundle is
    // loaded.
    EXPECT_FALSE(ja->RegularFont);

    bool called = false;
    std::string textInCallback;
    localization.LoadLanguage("JA", false, [&] {
        called = true;
        textInCallback = Localization::GetTextWithID("UI_CLOSE");
    });
    EXPECT_FALSE(called);
    FinishLoading(localization);
    EXPECT_TRUE(called);
    EXPECT_EQ(textInCallback, ShippedText("JA", "UI_CLOSE"))
        << "the callback runs with the new texts in place";
    // Compared in lower case, so the font's name and its path may differ in case. The conditional
    // keeps a null font from being dereferenced before the assertion below can stop the test.
    EXPECT_EQ(Engine::Text::ToLowerAscii(ja->RegularFont ? ja->RegularFont->name() : ""),
              Engine::Text::ToLowerAscii(ja->fontPath));
    ASSERT_TRUE(ja->RegularFont && ja->RegularMaterial && ja->OutlineMaterial);
    EXPECT_EQ(ja->RegularMaterial, ja->RegularFont->material);
    EXPECT_GT(ja->OutlineMaterial->outlineWidth, 0.0f);
    ASSERT_EQ(ja->RegularFont->fallbackFonts.size(), 1u);
    EXPECT_EQ(ja->RegularFont->fallbackFonts[0], en->RegularFont)
        << "digits and Latin come from the English font";
    // Holding this pointer keeps the bundle object alive, so its unloading can be seen after the
    // switch. It also makes the later comparison with the reloaded bundle sound, since the old
    // address cannot be reused meanwhile.
    std::shared_ptr<Engine::Text::FontBundle> jaBundle = localization.FontBundle();
    ASSERT_NE(jaBundle, nullptr);
    EXPECT_TRUE(jaBundle->isLoaded());
    EXPECT_EQ(OfflineData::GetString("LANGUAGE"), "JA");

    // A label still drawing with the Japanese font keeps it after the switch.
    std::shared_ptr<Engine::Text::FontAsset> inUse = ja->RegularFont;
    Switch(localization, "FR");
    EXPECT_FALSE(jaBundle->isLoaded());
    EXPECT_EQ(localization.FontBundle(), nullptr);
    EXPECT_FALSE(ja->RegularFont || ja->RegularMaterial || ja->OutlineMaterial);
    EXPECT_TRUE(fr->RegularFont && fr->RegularMaterial && fr->OutlineMaterial)
        << "direct fonts are never released";
    EXPECT_TRUE(inUse->HasGlyph(U'レ'));
    EXPECT_EQ(Localization::GetTextWithID("UI_CLOSE"), "Fermer");

    Switch(localization, "JA");
    ASSERT_TRUE(ja->RegularFont && ja->OutlineMaterial);
    EXPECT_NE(localization.FontBundle(), jaBundle) << "loaded afresh";
    EXPECT_TRUE(localization.FontBundle()->isLoaded());

    // Between two bundle languages the old bundle goes before the new one comes.
    LanguageInfo* ko = data->GetLanguageInfo("KO");
    std::shared_ptr<Engine::Text::FontBundle> second = localization.FontBundle();
    Switch(localization, "KO");
    EXPECT_FALSE(second->isLoaded());
    EXPECT_FALSE(ja->RegularFont);
    EXPECT_TRUE(ko->RegularFont && ko->RegularFont->HasGlyph(U'닫'));
}

TEST_F(LocalizationTest, ChoosingTheCurrentLanguageOnlyRunsTheCallback) {
    Localization& localization = Boot();
    Initialize(localization);
    int calls = 0;
    // No frame runs between this call and the check, so the callback has to run inside
    // LoadLanguage itself.
    localization.LoadLanguage("EN", false, [&] { ++calls; });
    EXPECT_EQ(calls, 1) << "at once";
    EXPECT_FALSE(localization.IsLoading());
    localization.LoadLanguage("EN", false);  // no callback is fine too
    EXPECT_FALSE(localization.IsLoading());
    // Forcing takes the full loading path even for the current language, so frames must be pumped
    // before the count is checked again.
    localization.LoadLanguage("EN", true, [&] { ++calls; });
    EXPECT_TRUE(localization.IsLoading()) << "forced: loaded again";
    FinishLoading(localization);
    EXPECT_EQ(calls, 2);
}

TEST_F(LocalizationTest, ArabicIsShapedOnEveryLookupWhileTheTableStaysLogical) {
    Localization& localization = Boot();
    // Stored after Boot but before Initialize, which is when the choice is read. The fixture's
    // desktop locale alone would give EN.
    OfflineData::SetString("LANGUAGE", "AR");
    Initialize(localization);
    ASSERT_EQ(localization.CurrentLanguage(), "AR");
    // A copy, so the later comparisons would notice if a lookup wrote shaped text back into the
    // table.
    const std::string logical = Localization::Contents().at("UI_LEVEL_COMPLETE");
    EXPECT_EQ(logical, ShippedText("AR", "UI_LEVEL_COMPLETE"));
    const std::string served = Localization::GetTextWithID("UI_LEVEL_COMPLETE");
    EXPECT_EQ(served, Engine::Text::ShapeArabic(logical));
    EXPECT_NE(served, logical);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Localization::GetTextWithID("UI_LEVEL_COMPLETE"), served) << "never shaped twice";
        EXPECT_EQ(Localization::Contents().at("UI_LEVEL_COMPLETE"), logical);
    }
    // Logical Arabic letters live in U+0600..U+06FF, their presentation forms from U+FB50.
    const auto inRange = [](const std::string& text, char32_t from, char32_t to) {
        // Looks at code points, not bytes, since these ranges cannot be told apart bytewise: a
        // logical letter takes two bytes in UTF-8, a presentation form three. One hit is enough,
        // so spaces or digits in the text do not matter.
        for (char32_t c : Engine::Text::DecodeUtf8(text))
            if (c >= from && c <= to) return true;
        return false;
    };
    EXPECT_TRUE(inRange(logical, 0x0621, 0x064A));
    EXPECT_FALSE(inRange(logical, 0xFB50, 0xFEFF));
    EXPECT_TRUE(inRange(served, 0xFB50, 0xFEFF));
    EXPECT_EQ(Localization::GetTextWithID("NO_SUCH_TEXT"), "NO_SUCH_TEXT");

    Switch(localization, "DE");
    EXPECT_EQ(Localization::GetTextWithID("UI_CLOSE"), ShippedText("DE", "UI_CLOSE"))
        << "no shaping outside Arabic";
}

TEST_F(LocalizationTest, ASwitchDuringAnotherReplacesItAndEveryCallbackRunsAfterTheLastTexts) {
    Localization& localization = Boot();
    Initialize(localization);
    std::vector<std::string> seen;
    // The prefix tells whose callback ran, the text which table was in place by then. "JA:Fermer"
    // thus means that the replaced request kept its callback, and that it ran first but only after
    // the French texts had arrived.
    localization.LoadLanguage("JA", false,
                              [&] { seen.push_back("JA:" + Localization::GetTextWithID("UI_CLOSE")); });
    localization.LoadLanguage("FR", false,
                              [&] { seen.push_back("FR:" + Localization::GetTextWithID("UI_CLOSE")); });
    FinishLoading(localization);
    // Extra frames give any remains of the Japanese load time to show up, as a third callback, a
    // changed language or a bundle.
    runtime->StepFrames(5);
    EXPECT_EQ(seen, (std::vector<std::string>{"JA:Fermer", "FR:Fermer"}));
    EXPECT_EQ(localization.CurrentLanguage(), "FR");
    EXPECT_EQ(localization.FontBundle(), nullptr) << "no Japanese bundle is left behind";
    EXPECT_FALSE(localization.languageData->GetLanguageInfo("JA")->RegularFont);
}

// Without the shipped assets: a language list without fonts and text files written here.
TEST_F(LocalizationTest, TableFilesAreReadAsWrittenAndAMissingFileKeepsTheOldTable) {
    // The EN lines cover a backslash-n, a third field, a line without a bar, blank lines, a
    // repeated identifier and carriage returns. FR is listed but has no file, and DE's file is
    // empty: both keep the old table. ES holds nothing but blanks and still replaces it.
    UseOwnAssets({
        {"Data/LanguageData.json",
         R"({"type": "LanguageData", "fields": {"infos": [{"Name": "EN"}, {"Name": "FR"}, {"Name": "DE"}, {"Name": "ES"}]}})"},
        {"StreamingAssets/Localizations/EN.txt",
         "HELLO|Hello\\nthere|ignored\r\nBROKEN LINE\r\n\r\n   \r\nHELLO|second\r\nBYE|Bye\r\n"},
        {"StreamingAssets/Localizations/DE.txt", ""},
        {"StreamingAssets/Localizations/ES.txt", " \t\r\n  \n"},
    });
    Localization& localization = Boot();
    Engine::Log::Capture log;
    Initialize(localization);
    EXPECT_EQ(Localization::GetTextWithID("HELLO"), "Hello\nthere")
        << "first line wins; text ends at the second bar";
    EXPECT_EQ(Localization::GetTextWithID("BYE"), "Bye\r") << "a carriage return stays";
    // Without a bar the whole line counts as the identifier, so its carriage return appears before
    // the dash.
    EXPECT_EQ(log.Count("[Localization]BROKEN LINE\r-", LogLevel::ERROR), 1);
    EXPECT_EQ(log.Count("[Localization]HELLO-given again", LogLevel::ERROR), 1);
    EXPECT_EQ(log.Count("", LogLevel::ERROR), 2);

    // The switch still completes: the language changes and the callback runs. BYE remains the EN
    // text through both rounds, as neither brings a table.
    for (const char* code : {"FR", "DE"}) {  // missing, and empty
        bool called = false;
        localization.LoadLanguage(code, false, [&] { called = true; });
        FinishLoading(localization);
        EXPECT_TRUE(called) << code;
        EXPECT_EQ(localization.CurrentLanguage(), code);
        EXPECT_EQ(Localization::GetTextWithID("BYE"), "Bye\r") << code << ": the previous table stays";
    }
    // A table of blanks is read as a table: it has no entries, so lookups give the identifier back.
    localization.LoadLanguage("ES", false, [] {});
    FinishLoading(localization);
    EXPECT_EQ(localization.CurrentLanguage(), "ES");
    EXPECT_EQ(Localization::GetTextWithID("BYE"), "BYE");
    EXPECT_EQ(log.Count("Cannot find language ES", LogLevel::WARNING), 0);
}

TEST_F(LocalizationTest, AMissingLanguageListStillLoadsTextsAndKeepsTheStoredChoice) {
    UseOwnAssets({{"StreamingAssets/Localizations/FR.txt", "BYE|Salut\n"}});
    // Written out instead of using Boot, which would set the languageData field. With no list
    // there is no entry to return for FR, yet its text file is loaded and the stored choice is not
    // overwritten with a fallback.
    Load(R"({"objects": [{"name": "Localization", "components": [{"type": "Localization"}]}]})", "Boot");
    Localization& localization = *Localization::Instance();
    OfflineData::SetString("LANGUAGE", "FR");
    Engine::Log::Capture log;
    Initialize(localization);
    EXPECT_EQ(Localization::GetTextWithID("BYE"), "Salut");
    EXPECT_EQ(localization.CurrentLanguageInfo(), nullptr);
    EXPECT_EQ(OfflineData::GetString("LANGUAGE"), "FR");
    EXPECT_EQ(log.Count("[Localization]No LanguageData set", LogLevel::ERROR), 1);
}

}  // namespace
}  // namespace Quorbel::Testing
