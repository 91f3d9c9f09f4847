/*
 * Splits UTF-8 text at newlines, puts each line through FriBidi and joins the results again as
 * UTF-8. A scan for right-to-left code points comes first, so other text is copied back without
 * that work. Within a line, the FriBidi calls build on one another: character types, embedding
 * levels, joining, letter forms, then display order.
 */
#include "platform/text/arabic_shaper.h"

#include <fribidi.h>

#include <vector>

#include "platform/text/utf8.h"

namespace Engine::Text {

namespace {

bool IsRightToLeft(char32_t cp) {
    return (cp >= 0x0590 && cp <= 0x08FF) || (cp >= 0xFB1D && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFE);
}

std::u32string ShapeLine(std::u32string line) {
    const auto len = static_cast<FriBidiStrIndex>(line.size());
    if (len == 0) return line;
    std::vector<FriBidiChar> str(line.begin(), line.end());
    // These arrays run parallel to `str`, one entry per code point.
    std::vector<FriBidiCharType> types(len);
    std::vector<FriBidiBracketType> brackets(len);
    std::vector<FriBidiLevel> levels(len);
    std::vector<FriBidiArabicProp> joining(len);

    fribidi_get_bidi_types(str.data(), len, types.data());
    fribidi_get_bracket_types(str.data(), len, types.data(), brackets.data());
    // FriBidi overwrites this neutral start value with the direction it resolves, and the
    // reordering below needs that result.
    FriBidiParType base = FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &base, levels.data()) == 0) {
        return line;  // out of memory inside FriBidi: show the text unshaped rather than nothing
    }
    fribidi_get_joining_types(str.data(), len, joining.data());
    fribidi_join_arabic(types.data(), len, levels.data(), joining.data());
    const FriBidiFlags flags = FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC;
    // Shaping has to precede reordering, because a letter's form depends on its neighbours in
    // logical order.
    fribidi_shape(flags, levels.data(), len, joining.data(), str.data());
    if (fribidi_reorder_line(flags, types.data(), len, 0, base, levels.data(), str.data(), nullptr) == 0) {
        // FriBidi worked on the copy in `str`, so `line` is still the untouched input.
        return line;
    }

    std::u32string out;
    out.reserve(line.size());
    for (FriBidiChar c : str) {
        // A lam-alef ligature leaves a filler where its second letter was.
        if (c != FRIBIDI_CHAR_FILL) out.push_back(static_cast<char32_t>(c));
    }
    return out;
}

}  // namespace

bool HasRightToLeft(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        if (IsRightToLeft(DecodeNext(text, pos))) return true;
    }
    return false;
}

std::string ShapeArabic(std::string_view logical) {
    if (!HasRightToLeft(logical)) return std::string(logical);
    const std::u32string text = DecodeUtf8(logical);
    std::u32string out;
    out.reserve(text.size());
    size_t start = 0;
    // The `<=` gives text that ends in a newline one last pass with an empty line: for "a\n" the
    // second pass starts at 2, appends nothing and leaves the loop.
    while (start <= text.size()) {
        size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos) end = text.size();
        std::u32string line = text.substr(start, end - start);
        // A carriage return belongs to the end of its line and stays there.
        const bool hasCr = !line.empty() && line.back() == U'\r';
        if (hasCr) line.pop_back();
        out += ShapeLine(std::move(line));
        if (hasCr) out.push_back(U'\r');
        if (end == text.size()) break;
        out.push_back(U'\n');
        start = end + 1;
    }
    return EncodeUtf8(out);
}

}  // namespace Engine::Text
