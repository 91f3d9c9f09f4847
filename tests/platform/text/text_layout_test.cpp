#include "platform/text/text_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/arabic_shaper.h"
#include "platform/text/font_bundle.h"
#include "platform/text/text_raster.h"
#include "platform/text/utf8.h"

namespace Engine::Text {
namespace {

const std::string FONTS_DIR = std::string(QUARTET_SOURCE_DIR) + "/assets/StreamingAssets/Fonts/";

// Returns null after recording a failure if the bundle or the font can't be loaded; the fixture
// then stops the test. The bundle is released on return and the font lives on through the shared
// pointer.
std::shared_ptr<FontAsset> LoadFont(const char* bundle, const char* name) {
    std::string error;
    auto b = FontBundle::LoadFromFile(FONTS_DIR + bundle, &error);
    auto font = b ? b->LoadFont(name, &error) : nullptr;
    EXPECT_TRUE(font) << error;
    return font;
}

// The code points of each line, in x order, top line first.
std::vector<std::u32string> Lines(const TextLayout& layout) {
    std::vector<std::u32string> lines;
    // Must differ from the first glyph's baseline, so that the first glyph opens a line before
    // back() is used on the list.
    int baseline = -1;
    for (const auto& g : layout.glyphs) {
        // A new line starts where the baseline changes, which relies on the glyphs of a line
        // standing together in the list. Spaces place no glyph, so they are absent from the
        // result, and an empty line doesn't show up at all; lineCount has to be used to count
        // those.
        if (g.baseline != baseline) {
            lines.emplace_back();
            baseline = g.baseline;
        }
        lines.back().push_back(g.codePoint);
    }
    return lines;
}

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        latin = LoadFont("latin.json", "DejaVuSans-Bold");
        cjk = LoadFont("zh.json", "WenQuanYiMicroHei-ZH");
        arabic = LoadFont("ar.json", "NotoSansArabic-Bold");
        ASSERT_TRUE(latin && cjk && arabic);
    }
    std::shared_ptr<FontAsset> latin, cjk, arabic;
};

// Joining the lines again shows that wrapping neither lost nor repeated a letter, which the width
// check alone would not reveal.
TEST_F(TextLayoutTest, WrapsBetweenWordsInsideTheBox) {
    LayoutSettings s;
    s.fontSize = 40;
    s.width = 300;
    s.height = 400;
    const TextLayout wrapped = LayoutText("Pull the pins and save the princess", latin, s);
    ASSERT_GT(wrapped.lineCount, 1);
    for (int w : wrapped.lineWidths) EXPECT_LE(w, 300);
    std::u32string joined;
    for (const auto& line : Lines(wrapped)) joined += line;
    EXPECT_EQ(joined, U"Pullthepinsandsavetheprincess") << "every letter placed once, spaces dropped";
    EXPECT_FALSE(wrapped.overflows);

    // The width is still 300, so the single line shows that the switch decides, not the box.
    s.wordWrap = false;
    EXPECT_EQ(LayoutText("Pull the pins and save the princess", latin, s).lineCount, 1);
}

// The carriage return and line feed together make one break, and the lone carriage return at the
// end adds no third line.
TEST_F(TextLayoutTest, HardBreaksAndInvisibleCharacters) {
    LayoutSettings s;
    const TextLayout layout = LayoutText("Well done!\r\nNext level\r", latin, s);
    EXPECT_EQ(layout.lineCount, 2);
    EXPECT_TRUE(layout.missingGlyphs.empty()) << "a carriage return is not a glyph";
    EXPECT_EQ(Lines(layout), (std::vector<std::u32string>{U"Welldone!", U"Nextlevel"}));
    EXPECT_EQ(LayoutText("a\n\nb", latin, s).lineCount, 3) << "an empty line keeps its height";
}

TEST_F(TextLayoutTest, BreaksChineseBetweenCharactersButNotBeforeClosingPunctuation) {
    LayoutSettings s;
    s.fontSize = 40;
    s.width = 130;  // three characters a line
    // With three characters a line, plain cutting would give 拔出销, 钉，救, 出公主, 。真棒, ！ and so start
    // the fourth and fifth lines with punctuation. The text therefore fails unless the rule moves
    // those breaks.
    const std::u32string text = U"拔出销钉，救出公主。真棒！";
    const TextLayout layout = LayoutText(EncodeUtf8(text), cjk, s);
    const auto lines = Lines(layout);
    ASSERT_GT(lines.size(), 2u);
    std::u32string joined;
    for (const auto& line : lines) {
        EXPECT_EQ(std::u32string_view(U"，。！").find(line.front()), std::u32string_view::npos)
            << "a line starts with closing punctuation";
        joined += line;
    }
    EXPECT_EQ(joined, text);
}

// The three escaped bytes are the UTF-8 form of U+E000, a code point that none of these fonts
// maps.
TEST_F(TextLayoutTest, PicksGlyphsFromTheFallbackChainAndReportsMissingOnes) {
    latin->fallbackFonts = {cjk};
    const TextLayout layout = LayoutText("Level 关卡 \xEE\x80\x80", latin, LayoutSettings{});
    // Cleared before the checks, since a failed ASSERT leaves the test at once. The glyphs' font
    // pointers stay valid because the fixture still owns both fonts.
    latin->fallbackFonts.clear();
    // Five letters, two Chinese characters and the unmapped code point make eight; the two spaces
    // place nothing. A missing character is thus still placed, and flagged, instead of being
    // skipped.
    ASSERT_EQ(layout.glyphs.size(), 8u);
    for (const auto& g : layout.glyphs) {
        if (g.codePoint < 0x80) {
            EXPECT_EQ(g.font, latin.get());
        }
        if (g.codePoint == U'关' || g.codePoint == U'卡') {
            EXPECT_EQ(g.font, cjk.get());
        }
    }
    EXPECT_EQ(layout.missingGlyphs, std::vector<char32_t>{0xE000});
    EXPECT_TRUE(layout.glyphs.back().missing);
}

// The shaped string runs left to right on screen, so its right end is read first. Cutting lines
// from the left, as for Latin, would put the end of the sentence on top.
TEST_F(TextLayoutTest, WrapsRightToLeftLinesFromTheirRightEnd) {
    const std::string display = ShapeArabic("اسحب الدبوس لتنقذ الفتاة من الوحش الكبير");
    LayoutSettings s;
    s.fontSize = 40;
    s.width = 260;
    const TextLayout layout = LayoutText(display, arabic, s);
    const auto lines = Lines(layout);
    ASSERT_GT(lines.size(), 2u);
    // Read bottom line to top line, each in display order: that is the display string again, so the top
    // line holds the words read first.
    std::u32string rebuilt;
    // Walks from the bottom line up, because the bottom line holds the leftmost part of the
    // display string.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) rebuilt += *it;
    std::u32string expected;
    // Spaces are left out here because the layout places no glyph for them.
    for (char32_t cp : DecodeUtf8(display)) {
        if (cp != U' ') expected.push_back(cp);
    }
    EXPECT_EQ(rebuilt, expected);
    EXPECT_TRUE(layout.missingGlyphs.empty());
}

TEST_F(TextLayoutTest, AlignsLinesInTheBox) {
    struct Case {
        HorizontalAlignment h;
        VerticalAlignment v;
    } cases[] = {{HorizontalAlignment::LEFT, VerticalAlignment::TOP},
                 {HorizontalAlignment::CENTER, VerticalAlignment::MIDDLE},
                 {HorizontalAlignment::RIGHT, VerticalAlignment::BOTTOM}};
    for (const auto& c : cases) {
        LayoutSettings s;
        s.width = 500;
        s.height = 200;
        s.horizontal = c.h;
        s.vertical = c.v;
        const TextLayout layout = LayoutText("Shop", latin, s);
        // The layout reports the size of the box it was given, not that of the word, so the
        // offsets below can be measured against 500 and 200.
        ASSERT_EQ(layout.width, 500);
        ASSERT_EQ(layout.height, 200);
        const int left = layout.glyphs.front().x;
        const int right = left + layout.lineWidths[0];
        // The free width of the line: none of it is on the left when aligned left, half when
        // centred and all of it when aligned right.
        const int slack = 500 - layout.lineWidths[0];
        if (c.h == HorizontalAlignment::LEFT) {
            EXPECT_EQ(left, 0);
        }
        if (c.h == HorizontalAlignment::CENTER) {
            EXPECT_NEAR(left, slack / 2, 1);
        }
        if (c.h == HorizontalAlignment::RIGHT) {
            EXPECT_EQ(right, 500);
        }
        // Baselines grow downwards: below 100 is the upper half of the 200 px box, and above 150
        // is its last quarter. The bounds are loose because the exact place depends on the font's
        // metrics.
        const int baseline = layout.glyphs.front().baseline;
        if (c.v == VerticalAlignment::TOP) {
            EXPECT_LT(baseline, 100);
        }
        if (c.v == VerticalAlignment::MIDDLE) {
            EXPECT_NEAR(baseline, 100, 30);
        }
        if (c.v == VerticalAlignment::BOTTOM) {
            EXPECT_GT(baseline, 150);
        }
    }
}

// Automatic sizing picks the largest size between the minimum and the requested one that fits the
// box. If even the minimum is too big, it stays at the minimum and reports overflow.
TEST_F(TextLayoutTest, ShrinksToFitWhenAskedAndFlagsWhatCannotFit) {
    LayoutSettings s;
    s.fontSize = 80;
    s.width = 400;
    s.height = 120;
    s.autoSize = true;
    s.minFontSize = 20;
    const std::string text = "Watch a video to triple your coins";
    const TextLayout fitted = LayoutText(text, latin, s);
    EXPECT_LT(fitted.pixelSize, 80);
    EXPECT_GE(fitted.pixelSize, 20);
    EXPECT_FALSE(fitted.overflows);
    // Starts from the size that was chosen and turns automatic sizing off, so this exact size is
    // laid out and must fail; a search that stopped too early would leave it fitting.
    s.fontSize = fitted.fontSize + 1;
    s.autoSize = false;
    EXPECT_TRUE(LayoutText(text, latin, s).overflows)
        << "one pixel larger no longer fits: the largest size won";

    // A box 10 px high can't take text at the minimum of 20, so the search has no size that fits.
    s.height = 10;
    s.autoSize = true;
    const TextLayout squeezed = LayoutText(text, latin, s);
    EXPECT_EQ(squeezed.pixelSize, 20);
    EXPECT_TRUE(squeezed.overflows);
}

}  // namespace
}  // namespace Engine::Text
namespace Engine::Text {
namespace {

// The columns where a glyph's bitmap has ink, in layout pixels.
std::pair<int, int> InkColumns(FontFace& face, const PlacedGlyph& g) {
    const GlyphBitmap& b = face.Glyph(g.codePoint);
    // The bounds start the wrong way round so that the first inked pixel sets both. A bitmap
    // without ink returns them unchanged, with the low end above the high one; they are small
    // enough to be added without overflow.
    int lo = 1 << 20, hi = -(1 << 20);
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if (b.coverage[static_cast<size_t>(y) * b.width + x] > 64) {
                // Glyph position plus bitmap offset plus column gives the place in the layout. The
                // coverage threshold leaves out faint edge pixels, which would widen the range.
                lo = std::min(lo, g.x + b.offsetX + x);
                hi = std::max(hi, g.x + b.offsetX + x);
            }
    return {lo, hi};
}

// "Thank you" carries a double fatha on its third letter and "OK" is Latin; a vowel mark must sit over its
// own letter, not over the next one in display order.
TEST_F(TextLayoutTest, VowelMarksSitOverTheirOwnLetter) {
    struct Case {
        const char* text;
        char32_t mark, base;
        bool arabicFont;
    };
    const Case cases[] = {
        {"شكرًا", U'\u064B', U'\uFEAE', true},        // double fatha over the final reh
        {"لَا", U'\u064E', U'\uFEDF', true},          // fatha over the initial lam (no ligature past a mark)
        {"حسنًا", U'\u064B', U'\uFEE8', true},        // the OK button: double fatha over the medial noon
        {"e\u0301t\u0301", U'\u0301', U'e', false},  // acute accents, left to right
    };
    for (const Case& c : cases) {
        LayoutSettings s;
        s.fontSize = 100;
        const auto& font = c.arabicFont ? arabic : latin;
        const TextLayout l = LayoutText(ShapeArabic(c.text), font, s);
        FontFace* face = font->Face(l.pixelSize);
        ASSERT_TRUE(face);
        const PlacedGlyph* mark = nullptr;
        const PlacedGlyph* base = nullptr;
        for (size_t i = 0; i < l.glyphs.size(); ++i) {
            if (l.glyphs[i].codePoint == c.base && !base) base = &l.glyphs[i];
            if (l.glyphs[i].codePoint == c.mark && !mark) mark = &l.glyphs[i];
        }
        ASSERT_TRUE(mark && base) << c.text;
        const auto [markLo, markHi] = InkColumns(*face, *mark);
        const int centre = (markLo + markHi) / 2;
        const int baseLo = base->x, baseHi = base->x + face->Advance(c.base);
        EXPECT_GE(centre, baseLo) << c.text;
        EXPECT_LE(centre, baseHi) << c.text;
        // The letter after the mark follows its base as if the mark were not there (kerning aside).
        const size_t next = static_cast<size_t>(mark - l.glyphs.data()) + 1;
        if (next < l.glyphs.size()) {
            EXPECT_NEAR(l.glyphs[next].x, base->x + face->Advance(c.base), 2)
                << c.text << ": marks take no room";
        }
    }
}

// An Arabic line is as tall as its letters, not as the face's reserve for stacked marks: at one font size
// its line box is at most a third taller than a Latin one.
TEST_F(TextLayoutTest, ArabicLinesAreAsTallAsTheirLetters) {
    // Both texts have two lines at the same font size, so the heights compare directly.
    LayoutSettings s;
    s.fontSize = 100;
    const TextLayout ar = LayoutText(ShapeArabic("حسنًا\nلا شكرًا"), arabic, s);
    const TextLayout en = LayoutText("OK\nNo thanks", latin, s);
    ASSERT_EQ(ar.lineCount, 2);
    ASSERT_EQ(en.lineCount, 2);
    // Multiplying before dividing keeps the integer limit exact to the pixel: an English height of
    // 200 allows 266, where dividing first would allow only 264.
    EXPECT_LE(ar.height, en.height * 4 / 3);
    EXPECT_GE(ar.height, 2 * 140) << "two lines keep room for the letters' full height";
}

}  // namespace
}  // namespace Engine::Text

namespace Engine::Text {
namespace {

// Glyphs may reach past their advances (a "j" left of its pen, an "f" or a "Ŷ" to the right): the layout
// fits and places lines by their ink, so whatever the alignment the ink stays inside the box, outline too.
TEST_F(TextLayoutTest, TheInkOfEveryLineStaysInsideItsBoxWhateverTheAlignment) {
    const std::vector<std::pair<std::string, std::shared_ptr<FontAsset>>> cases = {
        {"jaj fff", latin},
        {"Ŷ Žj Ĵ", latin},
        {"プレゼントを開ける", cjk},
        {ShapeArabic("احصل على ×3"), arabic}};
    TextMaterial outline;
    outline.outlineWidth = 0.09f;
    for (const auto& [text, font] : cases) {
        for (HorizontalAlignment h :
             {HorizontalAlignment::LEFT, HorizontalAlignment::CENTER, HorizontalAlignment::RIGHT}) {
            SCOPED_TRACE(text + " alignment " + std::to_string(static_cast<int>(h)));
            LayoutSettings s;
            s.fontSize = 60;
            s.outlineWidth = outline.outlineWidth;
            s.horizontal = h;
            s.wordWrap = false;
            // The narrowest box the text fits at this size, found by laying it out for real.
            LayoutSettings free = s;
            const int natural = LayoutText(text, font, free).width;
            s.width = static_cast<float>(natural);
            s.height = 120;
            const TextLayout layout = LayoutText(text, font, s);
            ASSERT_FALSE(layout.overflows);
            const InkBox ink = MeasureInk(layout, &outline);
            ASSERT_FALSE(ink.empty());
            EXPECT_GE(ink.x0, 0);
            EXPECT_LE(ink.x1, layout.width);
            EXPECT_GE(ink.y0, 0);
            EXPECT_LE(ink.y1, layout.height);
        }
    }
}

}  // namespace
}  // namespace Engine::Text
