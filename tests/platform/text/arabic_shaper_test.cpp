#include "platform/text/arabic_shaper.h"

#include <gtest/gtest.h>

#include "platform/text/utf8.h"

namespace Engine::Text {
namespace {

TEST(ArabicShaper, JoinsLettersAndOrdersForDisplay) {
    struct Case {
        const char* name;
        std::u32string logical;
        std::u32string display;
    } cases[] = {
        // meem initial, reh final, hah initial, beh medial, alef final; read right to left.
        {"joining forms", U"مرحبا", U"\uFE8E\uFE92\uFEA3\uFEAE\uFEE3"},
        // lam followed by alef becomes one ligature glyph; the alef does not join the meem after it.
        {"lam-alef ligature", U"سلام", U"\uFEE1\uFEFC\uFEB3"},
        // An isolated letter stays isolated.
        {"single letter", U"ب", U"\uFE8F"},
        // Numbers inside right-to-left text keep their own left-to-right order.
        {"number in text", U"مستوى 12", U"12 \uFEEF\uFEEE\uFE98\uFEB4\uFEE3"},
        // Each line is ordered on its own, and the lines keep their order.
        {"two lines", U"ب\nت", U"\uFE8F\n\uFE95"},
        // A carriage return stays at the end of its line.
        {"carriage return", U"ب\r\nت\r", U"\uFE8F\r\n\uFE95\r"},
        // Braces of a format placeholder survive as "{0}".
        {"placeholder", U"مستوى {0}", U"{0} \uFEEF\uFEEE\uFE98\uFEB4\uFEE3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeUtf8(ShapeArabic(EncodeUtf8(c.logical))), c.display) << c.name;
    }
}

TEST(ArabicShaper, LeavesTextWithoutRightToLeftLettersAlone) {
    for (const char* text : {"", "Level 3", "下一关", "Уровень {0}", "a\r\nb"}) {
        EXPECT_EQ(ShapeArabic(text), text);
        EXPECT_FALSE(HasRightToLeft(text));
    }
    EXPECT_TRUE(HasRightToLeft("Level مستوى"));
}

}  // namespace
}  // namespace Engine::Text
