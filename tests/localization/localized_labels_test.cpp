/*
 * Checks that the components which put texts and fonts on labels follow the Localization service.
 * A switch alone changes no label: either the EventListener raises its language-changed event, to
 * which the components subscribe, or a component is enabled again and reads the current language.
 * Most tests therefore boot and initialize the service, load a screen, step a frame, switch, and
 * then dispatch or re-enable. Others take away the service, the EventListener or the labels to
 * check what remains.
 */
#include <gtest/gtest.h>

#include "localization/auto_load_font.h"
#include "localization/auto_load_localization.h"
#include "localization_fixture.h"
#include "platform/text/arabic_shaper.h"
#include "platform/text/utf8.h"
#include "platform/ui/label.h"

namespace Quorbel::Testing {
namespace {

// A screen of labels: linked and unlinked, text and font kinds, a formatted question, an empty identifier.
constexpr const char* SCREEN = R"({"objects": [
    {"name": "TitleLabel", "id": "titleLabel", "components": [{"type": "Tests.TestLabel"}]},
    {"name": "Title", "components": [
        {"type": "AutoLoadLocalizationUI", "fields": {"String_ID": "UI_CLOSE", "isUpperCase": true,
                                                      "label": "titleLabel"}},
        {"type": "AutoLoadFontUI", "fields": {"fontSize": "LARGE", "IsOutlineText": true, "label": "titleLabel"}}]},
    {"name": "Sign", "components": [{"type": "Tests.TestLabel"},
        {"type": "AutoLoadLocalization", "fields": {"String_ID": "UI_OK"}},
        {"type": "AutoLoadFont"}]},
    {"name": "Question", "components": [{"type": "Tests.TestLabel"},
        {"type": "CalculatorQuestionLocalization", "fields": {"String_ID": "UI_CALCULATOR_QUESTION",
                                                              "result": 12, "steps": 3}},
        {"type": "AutoLoadFontUI", "fields": {"ShouldUpdateFontSize": false}}]},
    {"name": "Blank", "components": [{"type": "Tests.TestLabel"},
        {"type": "AutoLoadLocalizationUI", "fields": {"String_ID": ""}}]}
]})";

// Adds a lookup by object name to the service fixture. Note that Title in the screen carries no
// label of its own: its components write to the one on TitleLabel.
class LocalizedLabelsTest : public LocalizationTest {
protected:
    Engine::Text::TextLabel& LabelOf(const std::string& object) {
        TestLabel* label = Find<TestLabel>(object);
        EXPECT_NE(label, nullptr) << object;
        return *label;
    }
};

// Goes through the languages on one loaded screen, so each row also proves that nothing of the
// previous language stays behind on the labels.
TEST_F(LocalizedLabelsTest, LabelsShowTheCurrentLanguageAndRefreshWhenItChanges) {
    Localization& localization = Boot();
    Initialize(localization);
    // The service is up before the screen comes, as at start-up.
    Load(SCREEN, "Screen");
    // Gives the label with the empty identifier a text of its own, so that overwriting it with
    // nothing would be noticed.
    LabelOf("Blank").SetText("kept");
    Step();

    LanguageData& data = *localization.languageData;
    struct Case {
        const char* language;
        const char* title;  // upper-cased
        const char* sign;
        const char* question;
    };
    // A null column has no literal to compare with; the text is then checked just against the
    // loaded table. The literals guard against an error shared by the table and the label, such as
    // upper-casing that handles ASCII alone: the Russian title must come out as "ЗАКРЫТЬ".
    const Case cases[] = {
        {"EN", "CLOSE", "OK", "Make 12 in 3 steps!"},
        {"RU", "ЗАКРЫТЬ", "ОК", nullptr},
        {"VI", nullptr, nullptr, nullptr},
        {"AR", nullptr, nullptr, nullptr},
        {"JA", nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // English is already current in the first row, so that row checks the texts set when the
        // screen started. The later rows check the refresh through the event.
        if (localization.CurrentLanguage() != c.language) {
            Switch(localization, c.language);
            DispatchLanguageChanged();
        }
        LanguageInfo& info = *data.GetLanguageInfo(c.language);
        // Contents holds the unshaped text while labels receive it from a lookup, so the shaping
        // is applied here. An identifier absent from the table throws and fails the test.
        const auto expected = [&](const char* id) {
            return Engine::Text::ShapeArabic(Localization::Contents().at(id));
        };
        Engine::Text::TextLabel& title = LabelOf("TitleLabel");
        // Upper-casing comes after shaping, the same order in which the label gets its text.
        EXPECT_EQ(title.text(), Engine::Text::ToUpperUtf8(expected("UI_CLOSE")));
        if (c.title) {
            EXPECT_EQ(title.text(), c.title);
        }
        EXPECT_EQ(title.font(), info.RegularFont);
        // IsOutlineText is set on Title and not on Sign, so the two share a font but differ in
        // material.
        EXPECT_EQ(title.sharedMaterial(), info.OutlineMaterial);
        EXPECT_EQ(title.fontSize(), info.GetSize(FONT_SIZE::LARGE));

        Engine::Text::TextLabel& sign = LabelOf("Sign");  // not linked: the label on the same object
        EXPECT_EQ(sign.text(), expected("UI_OK"));
        if (c.sign) {
            EXPECT_EQ(sign.text(), c.sign);
        }
        EXPECT_EQ(sign.font(), info.RegularFont);
        EXPECT_EQ(sign.sharedMaterial(), info.RegularMaterial);

        Engine::Text::TextLabel& question = LabelOf("Question");
        const std::string format = expected("UI_CALCULATOR_QUESTION");
        // The format takes result first and steps second: 12 and 3 give "Make 12 in 3 steps!" in
        // English. The two find checks make sure that the number arrived and that no placeholder
        // is left.
        EXPECT_EQ(question.text(), FormatText(format, {"12", "3"}));
        EXPECT_NE(question.text().find("12"), std::string::npos);
        EXPECT_EQ(question.text().find("{"), std::string::npos);
        if (c.question) {
            EXPECT_EQ(question.text(), c.question);
        }
        EXPECT_EQ(question.font(), info.RegularFont);
        // A fresh label supplies the default size, which must survive because ShouldUpdateFontSize
        // is false.
        EXPECT_EQ(question.fontSize(), Engine::Text::TextLabel().fontSize()) << "size left alone when asked";

        EXPECT_EQ(LabelOf("Blank").text(), "kept") << "an empty text leaves the label as it was";
    }
}

TEST_F(LocalizedLabelsTest, EnablingRefreshesAndDestroyedLabelsStopListening) {
    Localization& localization = Boot();
    Initialize(localization);
    Load(SCREEN, "Screen");
    Step();
    ASSERT_EQ(LabelOf("Sign").text(), "OK");

    // A switch without the language-changed notice leaves labels alone until they are enabled again.
    Switch(localization, "DE");
    auto* signText = Find<AutoLoadLocalization>("Sign");
    auto* signFont = Find<AutoLoadFont>("Sign");
    ASSERT_TRUE(signText && signFont);
    const auto oldFont = LabelOf("Sign").font();
    EXPECT_EQ(LabelOf("TitleLabel").text(), "CLOSE");
    signText->SetEnabled(false);
    signText->SetEnabled(true);
    EXPECT_EQ(LabelOf("Sign").text(), Localization::Contents().at("UI_OK"));
    // The font component has not been refreshed since English. Korean brings a font from its own
    // bundle, so a refresh is certain to show as a different font.
    Switch(localization, "KO");
    signFont->SetEnabled(false);
    signFont->SetEnabled(true);
    EXPECT_NE(LabelOf("Sign").font(), oldFont);
    EXPECT_EQ(LabelOf("Sign").font(), localization.CurrentLanguageInfo()->RegularFont);

    // Destroying TitleLabel leaves the components on Title alive with a link to a label that is
    // gone. Destroying Question removes label and components together. Both must survive the next
    // event.
    Engine::Destroy(&Find<TestLabel>("TitleLabel")->gameObject());
    Engine::Destroy(&Find<TestLabel>("Question")->gameObject());
    Step();
    DispatchLanguageChanged();  // the linked label is gone: nothing to update, no crash
    EXPECT_EQ(LabelOf("Sign").text(), Localization::Contents().at("UI_OK")) << "the others still refresh";
}

TEST_F(LocalizedLabelsTest, EachLabelHoldsOneHandlerOnTheEventListenerUntilEitherIsGone) {
    Localization& localization = Boot();
    Initialize(localization);
    // This refers to a member of the EventListener, so it must not be read once that object is
    // destroyed further down.
    Multicast& changed = EventListener::Instance()->LanguageChangedEvents;
    // Counting from here keeps the test independent of handlers that were there before the screen.
    const size_t before = changed.size();
    Load(SCREEN, "Screen");
    Step();
    // Title (text and font), Sign (text and font), Question (text and font), Blank (text).
    EXPECT_EQ(changed.size(), before + 7);
    auto* signText = Find<AutoLoadLocalization>("Sign");
    ASSERT_NE(signText, nullptr);
    signText->SetEnabled(false);
    signText->SetEnabled(true);
    Step();
    EXPECT_EQ(changed.size(), before + 7) << "enabling again does not subscribe twice";

    // Sign and Title hold two handlers each, so 7 falls to 3: two for Question and one for Blank.
    // Title is found through its text component because it has no TestLabel.
    Engine::Destroy(&Find<TestLabel>("Sign")->gameObject());
    Engine::Destroy(&Find<AutoLoadLocalizationUI>("Title")->gameObject());
    Step();
    EXPECT_EQ(changed.size(), before + 3) << "destroyed labels give their handlers back";

    // The handlers that remain must still work after others were removed from the same event.
    Switch(localization, "FR");
    DispatchLanguageChanged();
    EXPECT_EQ(LabelOf("Question").text(),
              FormatText(Localization::GetTextWithID("UI_CALCULATOR_QUESTION"), {"12", "3"}));

    // The EventListener goes first; the labels destroyed after it have nothing to give back and no crash.
    Engine::Destroy(&EventListener::Instance()->gameObject());
    Step();
    EXPECT_EQ(EventListener::Instance(), nullptr);
    Engine::Destroy(&Find<TestLabel>("Question")->gameObject());
    Engine::Destroy(&Find<TestLabel>("Blank")->gameObject());
    Step();
}

// Without an EventListener the components still fill their labels at the start and on enabling;
// what they lose is the refresh by event.
TEST_F(LocalizedLabelsTest, LabelsStartedWithoutAnEventListenerStillRefreshWhenEnabled) {
    Localization& localization = Boot("", /*withEventListener=*/false);
    Initialize(localization);
    Load(SCREEN, "Screen");
    Step();
    EXPECT_EQ(LabelOf("TitleLabel").text(), "CLOSE");

    Switch(localization, "ES");
    auto* signText = Find<AutoLoadLocalization>("Sign");
    ASSERT_NE(signText, nullptr);
    signText->SetEnabled(false);
    signText->SetEnabled(true);
    EXPECT_EQ(LabelOf("Sign").text(), Localization::Contents().at("UI_OK"));

    // One that comes later was never subscribed to: raising it reaches none of these labels.
    Load(R"({"objects": [{"name": "EventListener", "components": [{"type": "EventListener"}]}]})", "Late");
    Step();
    ASSERT_NE(EventListener::Instance(), nullptr);
    EXPECT_EQ(EventListener::Instance()->LanguageChangedEvents.size(), 0u);
    DispatchLanguageChanged();
    // The service is in Spanish by now, but the title was neither enabled again nor subscribed, so
    // it keeps its English text.
    EXPECT_EQ(LabelOf("TitleLabel").text(), "CLOSE");
}

// Boot is not called, so there is no service at all. Lookups then give the identifier, and the
// font components leave the label's font null. UI_CLOSE is already in capitals, so upper-casing
// does not change it.
TEST_F(LocalizedLabelsTest, WithoutTheServiceSceneLabelsKeepTheirFontAndShowIdentifiers) {
    Load(SCREEN, "Screen");
    Step();
    EXPECT_EQ(LabelOf("Sign").text(), "UI_OK");
    EXPECT_EQ(LabelOf("Sign").font(), nullptr);
    EXPECT_EQ(LabelOf("TitleLabel").text(), "UI_CLOSE");
}

TEST_F(LocalizedLabelsTest, ACanvasLabelDrawsEveryLanguageWithoutMissingGlyphs) {
    Localization& localization = Boot();
    Initialize(localization);
    // Uses the real canvas label in place of the bare TestLabel, because this test needs actual
    // layout and drawing.
    Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Engine.UI.Canvas"}], "children": [
        {"name": "Title", "components": [{"type": "Engine.RectTransform", "fields": {"sizeDelta": [900, 300]}},
            {"type": "Engine.UI.Label"},
            {"type": "AutoLoadLocalizationUI", "fields": {"String_ID": "UI_COMEBACKTOMOROW"}},
            {"type": "AutoLoadFontUI", "fields": {"fontSize": "MEDIUM", "IsOutlineText": true}}]}]}]})",
         "Screen");
    Step();
    Engine::Label* label = Find<Engine::Label>("Title");
    ASSERT_NE(label, nullptr);
    for (const LanguageInfo& info : localization.languageData->infos) {
        SCOPED_TRACE(info.Name);
        Switch(localization, info.Name);
        DispatchLanguageChanged();
        EXPECT_EQ(label->text(), Localization::GetTextWithID("UI_COMEBACKTOMOROW"));
        EXPECT_EQ(label->font(), info.RegularFont);
        // The layout is read after Render, so the missing glyphs belong to the text and font just
        // set.
        const Engine::Text::RgbaImage& image = label->Render(1.0f);
        EXPECT_GT(image.w, 0);
        EXPECT_TRUE(label->lastLayout().missingGlyphs.empty())
            << label->lastLayout().missingGlyphs.size() << " glyphs missing, first U+" << std::hex
            << (label->lastLayout().missingGlyphs.empty() ? 0u
                                                          : unsigned(label->lastLayout().missingGlyphs[0]));
    }
}

}  // namespace
}  // namespace Quorbel::Testing
