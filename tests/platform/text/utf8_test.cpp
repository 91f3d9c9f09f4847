/*
 * Runs the UTF-8 helpers over tables of input and expected output: decoding, encoding,
 * upper-casing and blank detection. A failing row prints its input, so it can be found in the
 * table. Malformed bytes fare differently by function: decoding puts U+FFFD in place of each one,
 * while upper-casing passes them through.
 */
#include "platform/text/utf8.h"

#include <gtest/gtest.h>

namespace Engine::Text {
namespace {

TEST(Utf8, DecodesValidTextAndReplacesMalformedBytes) {
    struct Case {
        std::string bytes;
        std::u32string codePoints;
    } cases[] = {
        {"abc", U"abc"},
        {"h\xC3\xA9", U"hé"},
        {"\xE4\xB8\xAD\xE6\x96\x87", U"中文"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"a\xFF"
         "b",
         U"a\uFFFD"
         "b"},                                    // a byte that never starts a character
        {"\xE4\xB8", U"\uFFFD\uFFFD"},            // cut short: each byte is replaced, decoding goes on
        {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong slash
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeUtf8(c.bytes), c.codePoints) << c.bytes;
    }
    // Mixes two-, three- and four-byte characters with a combining accent, which stays a separate
    // code point.
    EXPECT_EQ(EncodeUtf8(U"Ти́ме 中 \U0001F600"), "Ти́ме 中 \U0001F600");
}

TEST(Utf8, UpperCasesTheShippedScriptsAndKeepsOthers) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"next level", "NEXT LEVEL"},
        {"réglages à côté", "RÉGLAGES À CÔTÉ"},
        {"größer", "GRÖSSER"},
        {"ação", "AÇÃO"},
        {"mañana", "MAÑANA"},
        {"tiếp tục chơi", "TIẾP TỤC CHƠI"},
        {"đường ưu", "ĐƯỜNG ƯU"},
        {"дальше ёж", "ДАЛЬШЕ ЁЖ"},
        {"下一关 つぎ 다음", "下一关 つぎ 다음"},
        {"ﺱﻼﻣ", "ﺱﻼﻣ"},
        {"a\xFFz", "A\xFFZ"},  // unreadable bytes are kept as they were
    };
    // The result can be longer than the input, since ß becomes SS.
    for (const auto& c : cases) EXPECT_EQ(ToUpperUtf8(c.in), c.out) << c.in;
}

TEST(Utf8, BlankMeansOnlySpacesAndControls) {
    EXPECT_TRUE(IsBlank(""));
    // U+3000, the ideographic space, takes three bytes, so a byte-wise ASCII test would miss it.
    EXPECT_TRUE(IsBlank(" \t\r\n\u3000"));
    EXPECT_FALSE(IsBlank(" a "));
    EXPECT_FALSE(IsBlank("\u3000。"));
}

}  // namespace
}  // namespace Engine::Text
