/*
 * Checks text whose font file arrives after the text is first laid out. A fixture points the font
 * search at an empty temporary folder, registers one file there as expected, and records each
 * fetch request in a list instead of performing it. Tests open fonts on that absent path, render
 * labels or load a bundle, and compare the list and the reported missing glyphs before and after
 * the fetch is reported as done or failed. Where the file does arrive for a label, its pixels are
 * compared with those of a label opened straight from the system's copy of the font.
 */
#include "platform/text/late_fonts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/text/font.h"
#include "platform/text/font_bundle.h"
#include "platform/text/text_label.h"

namespace Engine::Text {
namespace {

namespace fs = std::filesystem;

const char* const CJK_FILE = "wqy/wqy-microhei.ttc";
const char* const TEXT = "Go 中文";

// A font folder in which the CJK font is still to arrive: the fetcher only notes what it was asked for;
// Deliver() puts the file in place and reports it, as the page's fetch does.
class LateFontsTest : public ::testing::Test {
protected:
    // The process id in the folder name keeps test processes that run at the same time apart. The
    // path is set before Expect() because Expect() registers it.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("quartet-late-fonts-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        const char* old = std::getenv("QUARTET_FONT_DIRS");
        // Copied into a string at once, since the pointer from getenv may not outlive the setenv
        // below.
        savedDirs = old ? old : "";
        // Kept apart from the value so that TearDown can tell a variable that was unset from one
        // that was empty.
        hadDirs = old != nullptr;
        ::setenv("QUARTET_FONT_DIRS", dir.c_str(), 1);
        path = (dir / CJK_FILE).string();
        Expect();
    }
    void Expect(LateFonts::Coverage coverage = {}, std::string standIn = {}) {
        LateFonts::Expect(
            path, [this](const std::string& p) { asked.push_back(p); }, std::move(coverage),
            std::move(standIn));
    }
    void TearDown() override {
        LateFonts::Reset();
        if (hadDirs) {
            ::setenv("QUARTET_FONT_DIRS", savedDirs.c_str(), 1);
        } else {
            ::unsetenv("QUARTET_FONT_DIRS");
        }
        fs::remove_all(dir);
    }
    // The order matters: the path is resolved while the file is still absent, then the file is
    // copied, and only then is its arrival reported. Call it once per test, because copy_file
    // throws when the target already exists. A failed ASSERT leaves this helper only, not the test
    // that called it.
    void Deliver() {
        std::string error;
        const std::string installed = ResolveFontFile(CJK_FILE, &error);
        ASSERT_EQ(installed, path) << "the late file resolves to where it will lie";
        fs::create_directories(fs::path(path).parent_path());
        fs::copy_file("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", path);
        LateFonts::Arrived(path, true);
    }
    // A Latin font with the CJK one as its fallback, as the game's labels name theirs.
    static std::shared_ptr<FontAsset> Chain(const std::string& fallbackPath) {
        std::string error;
        auto latin = FontAsset::Open("latin", ResolveFontFile("dejavu/DejaVuSans.ttf", &error), 0, &error);
        // The path may name a file that is not there yet; opening it must still give a font, or
        // the chain has no fallback.
        auto cjk = FontAsset::Open("cjk", fallbackPath, 0, &error);
        // EXPECT rather than ASSERT, because ASSERT needs a function that returns void; the next
        // line therefore guards against null itself.
        EXPECT_TRUE(latin && cjk) << error;
        if (latin && cjk) latin->fallbackFonts.push_back(cjk);
        return latin;
    }
    static TextLabel Label(std::shared_ptr<FontAsset> font) {
        TextLabel label;
        label.SetFont(std::move(font));
        label.SetText(TEXT);
        label.SetFontSize(32);
        return label;
    }

    fs::path dir;
    std::string path, savedDirs;
    bool hadDirs = false;
    // Requested paths in order, never cleared during a test, so its size is the number of fetches
    // so far. Each test starts with an empty one, as gtest builds a new fixture for each.
    std::vector<std::string> asked;
};

TEST_F(LateFontsTest, TextWaitsWithoutBoxesAndIsDrawnWhenTheFontArrives) {
    TextLabel label = Label(Chain(path));
    EXPECT_TRUE(asked.empty()) << "opening a late font fetches nothing: only a glyph asked of it does";
    label.Render();
    EXPECT_EQ(asked, std::vector<std::string>{path}) << "the first glyph it lacks starts the fetch";
    EXPECT_TRUE(label.lastLayout().missingGlyphs.empty())
        << "no missing-glyph box while the font is on its way";
    // A third CJK character changes the text, so the label needs another glyph from the font that
    // is already on its way.
    label.SetText(std::string(TEXT) + "字");
    label.Render();
    EXPECT_EQ(asked.size(), 1u) << "a font on its way is asked for once";
    // Waiting alone does not make the picture stale; only the arrival below does.
    EXPECT_FALSE(label.RenderStale(1.0f));

    Deliver();
    EXPECT_TRUE(label.RenderStale(1.0f)) << "the arrival redraws what was laid out before it";
    // Back to the text that the reference label draws, so that the two images can be compared.
    label.SetText(TEXT);
    const RgbaImage& arrived = label.Render();

    TextLabel installed = Label(Chain("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"));
    const RgbaImage& reference = installed.Render();
    EXPECT_TRUE(label.lastLayout().missingGlyphs.empty());
    ASSERT_EQ(arrived.w, reference.w);
    ASSERT_EQ(arrived.h, reference.h);
    EXPECT_EQ(arrived.rgba, reference.rgba) << "once arrived, the text is drawn as with the font installed";
}

TEST_F(LateFontsTest, AFailedFetchShowsTheMissingGlyphsAndIsTriedAgainOnlyLater) {
    TextLabel label = Label(Chain(path));
    label.Render();
    ASSERT_EQ(asked.size(), 1u);
    // Reports failure with no file in place. That also makes the label stale, since the gaps it
    // left must now become missing glyphs.
    LateFonts::Arrived(path, false);
    EXPECT_TRUE(label.RenderStale(1.0f));
    label.Render();
    // "G" and "o" come from the Latin font, so only the two CJK characters are listed, in text
    // order.
    EXPECT_EQ(label.lastLayout().missingGlyphs, (std::vector<char32_t>{U'中', U'文'}))
        << "a font that cannot come is not waited for: its glyphs are reported missing";
    // New text forces a fresh look for a glyph the font lacks, straight after the failure and so
    // still inside the delay.
    label.SetText("中");
    label.Render();
    EXPECT_EQ(asked.size(), 1u) << "no second fetch within the retry delay";
}

TEST_F(LateFontsTest, ALanguagesBundleFetchesItsFontAsSoonAsTheFontIsAskedFor) {
    std::string error;
    auto bundle =
        FontBundle::LoadFromString(R"({"fonts": [{"name": "cjk", "file": "wqy/wqy-microhei.ttc"}]})", &error);
    ASSERT_TRUE(bundle) << error << ": a late file counts as installed";
    // Reading the bundle's list fetches nothing; the LoadFont call below does, before any glyph is
    // asked for.
    EXPECT_TRUE(asked.empty());
    auto font = bundle->LoadFont("cjk", &error);
    ASSERT_TRUE(font) << error;
    EXPECT_EQ(asked, std::vector<std::string>{path}) << "a language's own font is fetched before its text";
    // Late and HasGlyph swap their answers across Deliver() on this same font object, so a holder
    // of the font need not open it again.
    EXPECT_TRUE(font->Late(U'中'));
    EXPECT_FALSE(font->HasGlyph(U'中'));
    Deliver();
    EXPECT_FALSE(font->Late(U'中'));
    EXPECT_TRUE(font->HasGlyph(U'中'));
    EXPECT_EQ(asked.size(), 1u);
}

// The CJK font's coverage as the page's list gives it (here: ASCII and the CJK ideographs), and a stand-in
// at hand with some of its glyphs (here the Latin font, whose ASCII letters play the part).
const LateFonts::Coverage COVERAGE = {{0x20, 0x7E}, {0x4E00, 0x9FFF}};

TEST_F(LateFontsTest, AGlyphTheFontDoesNotCoverFetchesNothing) {
    Expect(COVERAGE);
    TextLabel label = Label(Chain(path));
    // The Hangul syllable is U+D55C, outside both 0x20 to 0x7E and 0x4E00 to 0x9FFF, so it is
    // reported missing at once instead of being waited for.
    label.SetText("Go 한");
    label.Render();
    EXPECT_TRUE(asked.empty()) << "the font does not cover Hangul: fetching it would not help";
    EXPECT_EQ(label.lastLayout().missingGlyphs, std::vector<char32_t>{U'한'});
}

TEST_F(LateFontsTest, TheStandInDrawsItsGlyphsUntilTheFontArrivesThenTheFontDrawsThemAll) {
    std::string error;
    Expect(COVERAGE, ResolveFontFile("dejavu/DejaVuSans.ttf", &error));
    const auto late = [&] {
        auto font = FontAsset::Open("cjk", path, 0, &error);
        EXPECT_TRUE(font) << error;
        return font;
    };
    TextLabel label = Label(late());
    label.SetText("Go");
    // A copy, not a reference, because the same label renders again before this image is compared.
    const RgbaImage standIn = label.Render();
    EXPECT_TRUE(asked.empty()) << "the stand-in has the glyphs: nothing to fetch";
    EXPECT_TRUE(std::any_of(standIn.rgba.begin(), standIn.rgba.end(), [](uint8_t v) { return v != 0; }));

    label.SetText("中Go");
    const RgbaImage waiting = label.Render();
    EXPECT_EQ(asked, std::vector<std::string>{path}) << "a glyph the stand-in lacks fetches the font";
    EXPECT_TRUE(label.lastLayout().missingGlyphs.empty());
    // Equal pixels for "中Go" and "Go" mean the waiting glyph has no advance: the letters have not
    // moved right.
    EXPECT_EQ(waiting.rgba, standIn.rgba) << "the glyph on its way takes no room and draws no box";

    Deliver();
    // The text has not been set again since the last render, so the arrival alone must bring the
    // new picture.
    const RgbaImage& arrived = label.Render();
    TextLabel installed =
        Label(FontAsset::Open("cjk", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0, &error));
    installed.SetText("中Go");
    const RgbaImage& reference = installed.Render();
    ASSERT_EQ(arrived.w, reference.w);
    EXPECT_EQ(arrived.rgba, reference.rgba)
        << "once it is there, the font draws every glyph, its stand-in none";
}

}  // namespace
}  // namespace Engine::Text
