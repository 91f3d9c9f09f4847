/*
 * Converts between UTF-8 and code points, and classifies and upper-cases single code points.
 * DecodeNext() is the one reader: DecodeUtf8(), ToUpperUtf8() and IsBlank() step through their
 * text with it, and rely on it moving forward even over bad bytes. AppendUtf8() is the matching
 * writer. Nothing here keeps state between calls.
 */
#include "platform/text/utf8.h"

namespace Engine::Text {

namespace {
constexpr char32_t REPLACEMENT = 0xFFFD;
}

// Requires pos < text.size(), since the lead byte is read without a check. The lead byte gives the
// number of continuation bytes, each of which adds six bits: C3 A9 gives 3, then 3 * 64 + 0x29 =
// 0xE9.
char32_t DecodeNext(std::string_view text, size_t& pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    size_t extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        ++pos;
        return REPLACEMENT;
    }
    for (size_t i = 1; i <= extra; ++i) {
        if (pos + i >= text.size() || (byte(pos + i) & 0xC0) != 0x80) {
            // Skip only the lead byte, so a valid character after a broken sequence is still read.
            // A cut-off E2 82 yields two replacements, one per byte.
            ++pos;
            return REPLACEMENT;
        }
        cp = (cp << 6) | (byte(pos + i) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    static constexpr char32_t MIN_FOR_LENGTH[] = {0, 0x80, 0x800, 0x10000};
    if (cp < MIN_FOR_LENGTH[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return REPLACEMENT;
    }
    pos += extra + 1;
    return cp;
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    // Each code point takes at least one byte, so this is enough for the whole result.
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) out.push_back(DecodeNext(text, pos));
    return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
    // Values that UTF-8 cannot carry are written as U+FFFD, so the output stays decodable.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = REPLACEMENT;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // U+20AC, for example, is split into 2, 2 and 0x2C and becomes E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) AppendUtf8(out, cp);
    return out;
}

char32_t ToUpper(char32_t cp) {
    if (cp >= U'a' && cp <= U'z') return cp - 32;
    if (cp < 0x80) return cp;
    // Latin-1: à..þ except ÷; ÿ maps to Ÿ.
    if ((cp >= 0xE0 && cp <= 0xFE) && cp != 0xF7) return cp - 32;
    if (cp == 0xFF) return 0x178;
    // Latin Extended-A: pairs of capital (even) and small (odd), with a shifted stretch in the middle.
    if ((cp >= 0x100 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177)) return (cp & 1) ? cp - 1 : cp;
    // In these stretches capitals are odd and small letters even: U+013A maps to U+0139.
    if ((cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E)) return (cp & 1) ? cp : cp - 1;
    if (cp == 0x17F) return U'S';
    // Latin Extended-B pieces used by Vietnamese: ơ, ư.
    if (cp == 0x1A1 || cp == 0x1B0) return cp - 1;
    // Vietnamese and other precomposed letters of Latin Extended Additional: capital even, small odd.
    if (cp >= 0x1E00 && cp <= 0x1EFF && cp != 0x1E9E && !(cp >= 0x1E96 && cp <= 0x1E9F)) {
        return (cp & 1) ? cp - 1 : cp;
    }
    // Greek.
    if (cp >= 0x3B1 && cp <= 0x3C9 && cp != 0x3C2) return cp - 32;
    // Final sigma shares the capital of the ordinary one; subtracting 32 would give the unassigned
    // U+03A2.
    if (cp == 0x3C2) return 0x3A3;
    // Cyrillic: а..я, ѐ..џ.
    if (cp >= 0x430 && cp <= 0x44F) return cp - 32;
    if (cp >= 0x450 && cp <= 0x45F) return cp - 80;
    // Fullwidth Latin small letters.
    if (cp >= 0xFF41 && cp <= 0xFF5A) return cp - 32;
    return cp;
}

std::string ToUpperUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        // The start tells a real U+FFFD in the text, three bytes long, from a decoding failure,
        // which consumes one byte.
        const size_t start = pos;
        const char32_t cp = DecodeNext(text, pos);
        if (cp == 0xDF) {  // ß has no single capital in common use.
            out += "SS";
        } else if (cp == REPLACEMENT && !(pos - start == 3 && text.substr(start, 3) == "\xEF\xBF\xBD")) {
            out.append(text.substr(start, pos - start));  // keep bytes we could not read untouched
        } else {
            AppendUtf8(out, ToUpper(cp));
        }
    }
    return out;
}

bool IsSpace(char32_t cp) {
    return cp == U' ' || cp == U'\t' || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) ||
           cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

// Newline falls in the first range too, so Lay() has to split paragraphs before it filters with
// this.
bool IsInvisible(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || (cp >= 0x200B && cp <= 0x200F) ||
           (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0xFEFF;
}

bool IsCombiningMark(char32_t cp) {
    struct Range {
        char32_t from, to;
    };
    // Must stay sorted and free of overlaps: the loop gives up at the first range that starts
    // beyond cp.
    static constexpr Range MARKS[] = {
        {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
        {0x05C4, 0x05C5}, {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670},
        {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x08D3, 0x08E1},
        {0x08E3, 0x08FF}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x20D0, 0x20FF}, {0x3099, 0x309A},
        {0xFE20, 0xFE2F},
    };
    if (cp < 0x0300) return false;
    for (const Range& r : MARKS) {
        if (cp < r.from) return false;
        if (cp <= r.to) return true;
    }
    return false;
}

// Empty text is blank. Malformed bytes are not, because they decode to U+FFFD, which is neither a
// space nor invisible.
bool IsBlank(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        const char32_t cp = DecodeNext(text, pos);
        if (!IsSpace(cp) && !IsInvisible(cp)) return false;
    }
    return true;
}

}  // namespace Engine::Text
