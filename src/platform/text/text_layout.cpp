/*
 * Turns a UTF-8 string into glyphs with pixel positions inside a box. LayoutText converts the
 * label's units to pixels and has Lay build the lines for a given font size, repeating that at
 * smaller sizes when auto-sizing. Lay splits the text at newlines, picks a font and measures an
 * advance for each visible character, and gives each paragraph to BreakParagraph, which fills
 * lines between the points MarkBreaks allowed. The chosen Attempt is then aligned in the box and
 * written out as pen positions and baselines. Wrapping goes by advances, while fitting and
 * alignment go by ink.
 */
#include "platform/text/text_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/text/utf8.h"

namespace Engine::Text {

namespace {

// One visible character as measured at a single pixel size; trying another size means building the
// items again.
struct Item {
    char32_t cp;
    FontAsset* font;
    int advance;
    bool space;
    // No font of the chain has the character, so `font` is the primary one and draws its
    // missing-glyph box.
    bool missing;
    // Set by MarkBreaks. The first item of a paragraph keeps false, as no line can end before it.
    bool breakBefore;
    // Where the glyph's ink lies relative to its pen position (it may reach past its advance).
    int inkLeft = 0, inkRight = 0;
};

// Characters between which a line may break without a space: CJK ideographs, kana and their punctuation.
bool BreaksAnywhere(char32_t cp) {
    // Hangul syllables (from 0xAC00) lie in none of these ranges, so Hangul next to Hangul breaks
    // only where there is a space.
    return (cp >= 0x2E80 && cp <= 0x2FFF) || (cp >= 0x3000 && cp <= 0x30FF) ||
           (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFF60) ||
           (cp >= 0x20000 && cp <= 0x3FFFF);
}

// Closing punctuation and small kana that must not start a line.
bool NoBreakBefore(char32_t cp) {
    static constexpr std::u32string_view CLOSERS =
        U"、。，．！？：；）」』】〉》〕ー…‥・ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮ～!?,.:;)]}%’”";
    return CLOSERS.find(cp) != std::u32string_view::npos;
}

// Opening brackets and quotes, which stay with the character after them where CJK text would
// otherwise allow a break.
bool NoBreakAfter(char32_t cp) {
    static constexpr std::u32string_view OPENERS = U"（「『【〈《〔([{‘“¿¡";
    return OPENERS.find(cp) != std::u32string_view::npos;
}

bool IsLetterOrDigit(char32_t cp) {
    return (cp >= U'0' && cp <= U'9') || (cp >= U'A' && cp <= U'Z') || (cp >= U'a' && cp <= U'z') ||
           cp >= 0xC0;
}

// Decides for each neighbouring pair whether a line may end between them. After a run of spaces
// the break falls before the next visible character, so the spaces stay with the word before them:
// "ab  cd" can break only before "c". Without a space, a break needs a CJK character on either
// side, or a hyphen followed by a letter or digit, as before the "k" of "well-known".
void MarkBreaks(std::vector<Item>& items) {
    for (size_t i = 1; i < items.size(); ++i) {
        const char32_t prev = items[i - 1].cp, cur = items[i].cp;
        bool allowed = false;
        if (items[i - 1].space && !items[i].space) {
            allowed = true;
        } else if (!items[i].space && !items[i - 1].space) {
            if ((BreaksAnywhere(prev) || BreaksAnywhere(cur)) && !NoBreakBefore(cur) && !NoBreakAfter(prev)) {
                allowed = true;
            } else if (prev == U'-' && IsLetterOrDigit(cur)) {
                allowed = true;
            }
        }
        items[i].breakBefore = allowed;
    }
}

// The result of laying the whole text out at one font size, kept so that sizes can be compared.
// splitWord records that some word had to be cut between characters, which auto-sizing treats as
// not fitting.
struct Attempt {
    std::vector<std::vector<Item>> lines;
    bool splitWord = false;
    int ascent = 0, descent = 0, faceHeight = 0;
    std::vector<FontAsset*> fontsUsed;
    std::vector<char32_t> missing;
};

int LineWidth(const std::vector<Item>& line) {
    int width = 0;
    for (const Item& item : line) width += item.advance;
    return width;
}

// The span the line's ink covers, from the pen's start: a glyph may start left of its pen position or end
// past its advance (italic tails, wide accents), so the ink can be wider than the advances.
struct Span {
    int left = 0, right = 0;
};
// Starts from the advance width and only widens, so left is never above 0 and right never below
// that width. With advances adding up to 30 and a last glyph at pen 20 whose ink ends 13 past it,
// the span is 0 to 33. Combining marks carry no ink range and are skipped.
Span InkSpan(const std::vector<Item>& line) {
    Span span{0, LineWidth(line)};
    int pen = 0;
    for (const Item& item : line) {
        if (!item.space && item.inkRight > item.inkLeft) {
            span.left = std::min(span.left, pen + item.inkLeft);
            span.right = std::max(span.right, pen + item.inkRight);
        }
        pen += item.advance;
    }
    return span;
}
int InkWidth(const std::vector<Item>& line) {
    const Span s = InkSpan(line);
    return s.right - s.left;
}

void TrimTrailingSpaces(std::vector<Item>& line) {
    while (!line.empty() && line.back().space) line.pop_back();
}

// Greedy filling of one paragraph into lines no wider than maxWidth (0: no limit).
void BreakParagraph(std::vector<Item> items, int maxWidth, Attempt& out) {
    // An empty paragraph still yields a line, so blank lines take up height and an empty text has
    // a line count of 1.
    if (items.empty()) {
        out.lines.emplace_back();
        return;
    }
    MarkBreaks(items);
    std::vector<Item> line;
    int width = 0;  // including spaces that trail the line so far
    size_t i = 0;
    while (i < items.size()) {
        size_t end = i + 1;
        while (end < items.size() && !items[end].breakBefore) ++end;
        // Spaces ending the segment count in total but not in ink, so they may hang over the edge.
        // With maxWidth 100, width 60 and a word of 40 followed by a space of 8, the word fits at
        // exactly 100 and width becomes 108; the space is trimmed when the line is closed.
        int ink = 0, total = 0;
        for (size_t k = i; k < end; ++k) {
            total += items[k].advance;
            if (!items[k].space) ink = total;
        }
        const bool fits = maxWidth <= 0 || width + ink <= maxWidth;
        // Closing the line empties it, so on the second try the same segment either fits or is
        // split below; the loop cannot come back here with it.
        if (!fits && !line.empty()) {
            TrimTrailingSpaces(line);
            out.lines.push_back(std::move(line));
            line.clear();
            width = 0;
            continue;  // retry the segment on a fresh line
        }
        if (!fits) {
            // A single word wider than the box: break it between characters.
            out.splitWord = true;
            for (size_t k = i; k < end; ++k) {
                // The line is empty on entry and accepts one character even if that alone is too
                // wide, so no empty lines are produced. With maxWidth 25 and five characters of 10
                // each, the lines hold 2, 2 and 1.
                if (!line.empty() && !items[k].space && width + items[k].advance > maxWidth) {
                    TrimTrailingSpaces(line);
                    out.lines.push_back(std::move(line));
                    line.clear();
                    width = 0;
                }
                line.push_back(items[k]);
                width += items[k].advance;
            }
        } else {
            for (size_t k = i; k < end; ++k) line.push_back(items[k]);
            width += total;
        }
        i = end;
    }
    TrimTrailingSpaces(line);
    out.lines.push_back(std::move(line));
}

// Builds the lines of the whole text at one pixel size. Direction is settled for each paragraph
// separately, while the line height is shared by all of them.
Attempt Lay(const std::u32string& text, FontAsset& primary, int pixelSize, int maxWidth, TextDirection dir) {
    Attempt out;
    const auto noteFont = [&](FontAsset* font) {
        if (std::find(out.fontsUsed.begin(), out.fontsUsed.end(), font) == out.fontsUsed.end()) {
            out.fontsUsed.push_back(font);
        }
    };
    // The primary font is listed even if no character uses it, so an empty text still gets a line
    // height.
    noteFont(&primary);
    size_t start = 0;
    // The bound is <= so that a text ending in a newline gets its last, empty line: "a\n" gives
    // two.
    while (start <= text.size()) {
        size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos) end = text.size();
        std::vector<Item> items;
        bool rtl = dir == TextDirection::RIGHT_TO_LEFT;
        FontAsset* previousFont = nullptr;
        char32_t previousCp = 0;
        for (size_t k = start; k < end; ++k) {
            const char32_t cp = text[k];
            // Skipped before previousCp is updated, so characters on either side of an invisible
            // one count as neighbours for kerning.
            if (IsInvisible(cp)) continue;
            // A single right-to-left character anywhere in the paragraph switches the whole
            // paragraph, since the fill direction applies to all its lines.
            if (dir == TextDirection::AUTO && !rtl) {
                rtl = (cp >= 0x0590 && cp <= 0x08FF) || (cp >= 0xFB1D && cp <= 0xFDFF) ||
                      (cp >= 0xFE70 && cp <= 0xFEFE);
            }
            Item item{cp, primary.FontFor(cp), 0, IsSpace(cp), false, false};
            if (!item.font) {
                item.font = &primary;
                // A space the font lacks is still a space; anything else would show the missing-glyph box.
                if (!item.space) {
                    item.missing = true;
                    if (std::find(out.missing.begin(), out.missing.end(), cp) == out.missing.end()) {
                        out.missing.push_back(cp);
                    }
                }
            }
            noteFont(item.font);
            FontFace* face = item.font->Face(pixelSize);
            if (face) {
                item.advance = face->Advance(cp);
                // Kerning is looked up only between characters drawn from the same font; at the
                // start of a paragraph previousFont is null and the lookup is skipped.
                if (previousFont == item.font) item.advance += face->Kerning(previousCp, cp);
                // A combining mark takes no room of its own: it is drawn over the letter it follows.
                if (IsCombiningMark(cp)) {
                    item.advance = 0;
                } else if (!item.space) {
                    const GlyphBitmap& bitmap = face->Glyph(cp);
                    item.inkLeft = bitmap.offsetX;
                    item.inkRight = bitmap.offsetX + bitmap.width;
                }
            }
            previousFont = item.font;
            previousCp = cp;
            items.push_back(item);
        }
        if (rtl) {
            // Display-ordered right-to-left text reads from its right end: fill lines from there, then put
            // each line back in display order.
            std::reverse(items.begin(), items.end());
            const size_t first = out.lines.size();
            BreakParagraph(std::move(items), maxWidth, out);
            for (size_t l = first; l < out.lines.size(); ++l)
                std::reverse(out.lines[l].begin(), out.lines[l].end());
        } else {
            BreakParagraph(std::move(items), maxWidth, out);
        }
        if (end == text.size()) break;
        start = end + 1;
    }
    // Descents are zero or below, hence min and the subtraction. Two fonts with ascents 20 and 24
    // and descents -5 and -8 give a height of 24 + 8 = 32, used for every line even if the taller
    // font appears in just one.
    for (FontAsset* font : out.fontsUsed) {
        out.ascent = std::max(out.ascent, font->LineAscent(pixelSize));
        out.descent = std::min(out.descent, font->LineDescent(pixelSize));
    }
    out.faceHeight = out.ascent - out.descent;
    return out;
}

}  // namespace

TextLayout LayoutText(std::string_view text, const std::shared_ptr<FontAsset>& font,
                      const LayoutSettings& settings) {
    TextLayout layout;
    if (!font) return layout;
    const float ppu = settings.pixelsPerUnit > 0.0f ? settings.pixelsPerUnit : 1.0f;
    const int boxWidth = settings.width > 0.0f ? static_cast<int>(std::ceil(settings.width * ppu)) : 0;
    const int boxHeight = settings.height > 0.0f ? static_cast<int>(std::ceil(settings.height * ppu)) : 0;
    const std::u32string codePoints = DecodeUtf8(text);

    // At least 1 pixel, so a tiny or zero font size still gives a usable face size.
    const int wanted = std::max(1, static_cast<int>(std::lround(settings.fontSize * ppu)));
    const auto outlineFor = [&](int pixelSize) {
        return static_cast<int>(std::lround(std::max(0.0f, settings.outlineWidth) * pixelSize));
    };
    const auto attempt = [&](int pixelSize) {
        const int pad = outlineFor(pixelSize);
        // Room for the outline is taken off both sides. The result stays at 1 or more because 0
        // would mean no limit to BreakParagraph.
        const int maxWidth = settings.wordWrap && boxWidth > 0 ? std::max(1, boxWidth - 2 * pad) : 0;
        return Lay(codePoints, *font, pixelSize, maxWidth, settings.direction);
    };
    const auto lineAdvance = [&](const Attempt& a) {
        return std::max(1, static_cast<int>(std::lround(a.faceHeight * settings.lineSpacing)));
    };
    const auto contentHeight = [&](const Attempt& a, int pixelSize) {
        const int lines = static_cast<int>(a.lines.size());
        // The last line counts with its full face height, not its spacing. Three lines of face
        // height 40 at spacing 1.2 advance by 48 each, so with an outline of 2 the height is 2 *
        // 48 + 40 + 4 = 140.
        return (lines - 1) * lineAdvance(a) + a.faceHeight + 2 * outlineFor(pixelSize);
    };
    const auto fits = [&](const Attempt& a, int pixelSize) {
        if (a.splitWord) return false;
        if (boxHeight > 0 && contentHeight(a, pixelSize) > boxHeight) return false;
        if (boxWidth > 0) {
            for (const auto& line : a.lines) {
                // Wrapping compared advances only, so a wrapped line can still fail here when its
                // ink reaches past them.
                if (InkWidth(line) + 2 * outlineFor(pixelSize) > boxWidth) return false;
            }
        }
        return true;
    };

    int pixelSize = wanted;
    Attempt best = attempt(pixelSize);
    if (settings.autoSize && !fits(best, pixelSize)) {
        // Largest size that fits, found by bisection between the smallest allowed size and the wanted one.
        int lo = std::max(1, static_cast<int>(std::lround(settings.minFontSize * ppu)));
        int hi = wanted - 1;
        Attempt smallest = attempt(lo);
        // The smallest size is kept even if it does not fit; the text then overflows and is
        // reported so.
        pixelSize = lo;
        best = std::move(smallest);
        if (fits(best, lo)) {
            while (lo < hi) {
                // `best` holds the layout at lo, which is known to fit. Rounding up guarantees
                // progress: with lo 34 and hi 35, mid is 35, whereas rounding down would give 34
                // again and never end. From 18 and 49 the first size tried is 34.
                const int mid = (lo + hi + 1) / 2;
                Attempt candidate = attempt(mid);
                if (fits(candidate, mid)) {
                    lo = mid;
                    best = std::move(candidate);
                    pixelSize = mid;
                } else {
                    hi = mid - 1;
                }
            }
        }
    }

    const int outline = outlineFor(pixelSize);
    layout.pixelSize = pixelSize;
    layout.fontSize = static_cast<float>(pixelSize) / ppu;
    layout.outlinePixels = outline;
    layout.lineCount = static_cast<int>(best.lines.size());
    layout.missingGlyphs = best.missing;
    layout.overflows = !fits(best, pixelSize);
    int widest = 0;
    std::vector<Span> spans;
    for (const auto& line : best.lines) {
        // These are advance widths without trailing spaces; the box and the alignment use the ink
        // spans instead.
        layout.lineWidths.push_back(LineWidth(line));
        spans.push_back(InkSpan(line));
        widest = std::max(widest, spans.back().right - spans.back().left);
    }
    const int textHeight = contentHeight(best, pixelSize);
    layout.width = boxWidth > 0 ? boxWidth : widest + 2 * outline;
    layout.height = boxHeight > 0 ? boxHeight : textHeight;

    // Top of the first line's ascent, inside the outline. With height 100, textHeight 60 and
    // outline 2, MIDDLE gives 22 and BOTTOM 42. Text taller than the box makes the last two spill
    // over the top edge.
    int top = outline;
    if (settings.vertical == VerticalAlignment::MIDDLE) top = (layout.height - textHeight) / 2 + outline;
    if (settings.vertical == VerticalAlignment::BOTTOM) top = layout.height - textHeight + outline;
    const int advance = lineAdvance(best);
    for (size_t l = 0; l < best.lines.size(); ++l) {
        // Lines are placed by their ink, so a glyph that reaches past its advance stays inside the box.
        const Span span = spans[l];
        const int width = span.right - span.left;
        // Subtracting span.left moves the pen so that the ink, not the pen, meets the edge: with
        // outline 2 and left -3 the pen starts at 5 and the ink at 2.
        int x = outline - span.left;
        if (settings.horizontal == HorizontalAlignment::CENTER) x = (layout.width - width) / 2 - span.left;
        if (settings.horizontal == HorizontalAlignment::RIGHT) x = layout.width - width - outline - span.left;
        const int baseline = top + static_cast<int>(l) * advance + best.ascent;
        // Lines are in display order with each mark right after its base letter (in right-to-left runs too),
        // so a mark is centred over the advance of the letter drawn just before it.
        int baseX = x, baseAdvance = 0;
        for (const Item& item : best.lines[l]) {
            if (item.space) {
                x += item.advance;
                // With no base advance, a mark that follows a space is drawn at its own pen
                // position.
                baseAdvance = 0;
                continue;
            }
            int at = x;
            if (IsCombiningMark(item.cp) && baseAdvance > 0) {
                if (FontFace* face = item.font->Face(pixelSize)) {
                    const GlyphBitmap& mark = face->Glyph(item.cp);
                    // The bitmap is drawn at pen plus offsetX, so that offset is taken out. For a
                    // base at 40 with advance 20 and a mark 6 wide with offsetX 1, the pen is 46
                    // and the ink runs from 47 to 53, centred on 50.
                    at = baseX + baseAdvance / 2 - mark.offsetX - mark.width / 2;
                }
            } else if (!IsCombiningMark(item.cp)) {
                baseX = x;
                baseAdvance = item.advance;
            }
            layout.glyphs.push_back({item.font, item.cp, at, baseline, item.missing});
            x += item.advance;
        }
    }
    // PlacedGlyph holds bare pointers, so the layout must own these fonts; shared_from_this
    // requires fallback fonts to be held by a shared_ptr as well.
    for (FontAsset* used : best.fontsUsed) layout.fonts.push_back(used->shared_from_this());
    return layout;
}

}  // namespace Engine::Text
