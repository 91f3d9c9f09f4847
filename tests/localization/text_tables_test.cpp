// Checks over the shipped text tables: every language holds every identifier the game looks up, with the
// same placeholders as English, and every text can be drawn with that language's fonts.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include "localization/text_keys.h"
#include "platform/text/arabic_shaper.h"
#include "platform/text/text_raster.h"
#include "shipped_tables.h"

namespace Quorbel {
namespace {

using namespace Testing;

// Turns a list such as 0, 1 into "{0}{1}" for failure messages; an empty list reads "none" so that
// the message does not end in a blank.
std::string Describe(const std::vector<int>& placeholders) {
    std::string out;
    for (int p : placeholders) out += std::string("{").append(std::to_string(p)).append("}");
    return out.empty() ? "none" : out;
}

TEST(ShippedTexts, EveryLanguageHasEveryKeyWithEnglishPlaceholders) {
    const auto languages = ShippedLanguages();
    // The count and the set check work together: a set swallows duplicates, so only eleven entries
    // that also give these eleven codes prove that no language is listed twice.
    ASSERT_EQ(languages.size(), 11u);
    std::set<std::string> codes;
    for (const auto& l : languages) codes.insert(l.code);
    EXPECT_EQ(codes,
              (std::set<std::string>{"EN", "AR", "ZH", "FR", "DE", "JA", "KO", "PT", "RU", "ES", "VI"}));

    // The required identifiers come from two sources, those the code looks up for the shipped
    // levels and those the templates name. An identifier in both is simply checked twice.
    std::vector<std::string> keys = TextKeys::RequiredKeys(ShippedLevelNames());
    for (const auto& id : TemplateStringIds()) keys.push_back(id);
    const TextTable english = ShippedTable("EN");
    for (const auto& l : languages) {
        std::vector<TextTableError> errors;
        const TextTable table = ShippedTable(l.code, &errors);
        for (const auto& e : errors)
            ADD_FAILURE() << l.code << ".txt line " << e.lineNumber << ": " << e.message;
        for (const auto& key : keys) {
            const auto it = table.find(key);
            // The parser accepts an empty text as a valid entry, but here it counts as missing,
            // since the player would see nothing.
            if (it == table.end() || it->second.empty()) {
                ADD_FAILURE() << l.code << " lacks " << key;
                continue;
            }
            const auto en = english.find(key);
            if (en == english.end()) continue;  // reported for EN already
            // PlaceholdersOf returns sorted, distinct numbers, so a translation may reorder or
            // repeat placeholders to suit its grammar. Only a different set of numbers fails.
            const auto mine = PlaceholdersOf(it->second), theirs = PlaceholdersOf(en->second);
            if (mine != theirs) {
                ADD_FAILURE() << l.code << " " << key << " uses " << Describe(mine) << " where English uses "
                              << Describe(theirs);
            }
        }
        // English is the source: a key only a translation has would never be shown in English.
        for (const auto& [key, text] : table) {
            if (!english.count(key)) ADD_FAILURE() << l.code << " has " << key << ", which English lacks";
        }
    }
}

// The missing-glyph box a font draws for a code point it lacks.
const Engine::Text::GlyphBitmap& MissingBox(Engine::Text::FontAsset& font, int pixelSize) {
    // The highest private-use code point, which ordinary fonts leave empty. The expectation below
    // checks that assumption for each font, because a font that did have it would make the box
    // comparison meaningless.
    constexpr char32_t SURELY_ABSENT = 0x10FFFD;
    EXPECT_FALSE(font.HasGlyph(SURELY_ABSENT));
    return font.Face(pixelSize)->Glyph(SURELY_ABSENT);
}

void SavePng(const Engine::Text::RgbaImage& image, const std::string& path) {
    // The surface borrows the image's pixels instead of copying them, so the image must outlive
    // it; freeing the surface leaves the pixels alone. The cast is needed because SDL takes a
    // non-const pointer, and a row is w * 4 bytes with no padding.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(image.rgba.data()), image.w, image.h, 32, image.w * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface) {
        IMG_SavePNG(surface, path.c_str());
        SDL_FreeSurface(surface);
    }
}

TEST(ShippedTexts, EveryLanguageDrawsWithoutMissingGlyphs) {
    namespace T = Engine::Text;
    const std::string outDir = std::string(QUARTET_BINARY_DIR) + "/text_samples";
    std::filesystem::create_directories(outDir);
    for (const auto& language : ShippedLanguages()) {
        std::string error;
        const LanguageFont font = LoadLanguageFont(language, &error);
        // A fatal assertion leaves the whole test, so languages after the failing one are not
        // checked in that run.
        ASSERT_TRUE(font.font && font.outline) << language.code << ": " << error;
        const bool arabic = language.code == "AR";
        // Arabic letters change form with their neighbours, so the text is shaped before layout.
        // The glyph checks then cover the joined forms that are really drawn, not the plain
        // letters in the table.
        const auto shown = [&](const std::string& text) { return arabic ? T::ShapeArabic(text) : text; };

        // Every text of the table, and the language's own name on its badge, has a glyph in the chain.
        TextTable table = ShippedTable(language.code);
        // The parentheses make a key that stands out in failure messages; the native name then
        // goes through the same loop as the table's own texts.
        table["(native name)"] = language.nativeName;
        for (const auto& [key, text] : table) {
            T::LayoutSettings s;
            s.fontSize = 40;
            s.width = 900;
            const T::TextLayout layout = T::LayoutText(shown(text), font.font, s);
            for (char32_t cp : layout.missingGlyphs) {
                ADD_FAILURE() << language.code << " " << key << ": no font has U+" << std::hex
                              << static_cast<uint32_t>(cp);
            }
        }

        // One label drawn offscreen: no glyph in it is the font's missing-glyph box.
        const std::string& format = table.at("UI_LEVEL");
        const size_t at = format.find("{0}");
        // The splice below needs a real position: with npos, at + 3 would wrap round to 2 and
        // build a scrambled label. With "第{0}关", at is the byte offset of the brace and the result
        // is "第7关".
        ASSERT_NE(at, std::string::npos) << language.code;
        const std::string level = format.substr(0, at) + "7" + format.substr(at + 3);
        const std::string label =
            shown(level + "\n" + table.at("UI_NEXT") + " " + table.at("ENDING_PHRASE_1"));
        T::LayoutSettings s;
        s.fontSize = 60;
        s.width = 1000;
        s.outlineWidth = font.outline->outlineWidth;
        const T::TextLayout layout = T::LayoutText(label, font.font, s);
        EXPECT_TRUE(layout.missingGlyphs.empty()) << language.code;
        ASSERT_FALSE(layout.glyphs.empty()) << language.code;
        // A glyph may come from the fallback font, so each one is compared with the box of the
        // font that supplied it, at the same pixel size. Size and coverage must all match to count
        // as the box, which catches a font that claims a glyph but draws the box for it.
        for (const auto& g : layout.glyphs) {
            const auto& box = MissingBox(*g.font, layout.pixelSize);
            const auto& drawn = g.font->Face(layout.pixelSize)->Glyph(g.codePoint);
            const bool sameAsBox =
                drawn.width == box.width && drawn.height == box.height && drawn.coverage == box.coverage;
            EXPECT_FALSE(sameAsBox) << language.code << ": U+" << std::hex
                                    << static_cast<uint32_t>(g.codePoint) << " drew the missing-glyph box";
        }
        const T::RgbaImage image = T::RasterizeText(layout, T::TextStyle{{255, 214, 64, 255}, font.outline});
        int opaque = 0;
        // Starts at byte 3 and steps by 4 to visit only the alpha of each RGBA pixel. Counting
        // values above 200 leaves out the faint edge pixels, so the total reflects solid ink.
        for (size_t i = 3; i < image.rgba.size(); i += 4) opaque += image.rgba[i] > 200;
        EXPECT_GT(opaque, 2000) << language.code << ": the label drew next to nothing";
        SavePng(image, outDir + "/" + language.code + ".png");
    }
}

}  // namespace
}  // namespace Quorbel
