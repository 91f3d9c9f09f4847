#pragma once
// UTF-8 helpers for the text engine: decoding to code points, encoding back, and a case mapping that covers
// the scripts the game ships (Latin with Vietnamese, Greek, Cyrillic). Invalid bytes decode to U+FFFD.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Text {

// Decodes the code point starting at `pos` and advances `pos` past it. Malformed input yields U+FFFD and
// advances by one byte so that decoding always makes progress.
char32_t DecodeNext(std::string_view text, size_t& pos);

std::u32string DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t cp);
std::string EncodeUtf8(std::u32string_view text);

// Upper case for the letters of Latin (Basic, Latin-1, Extended-A and -B parts, Vietnamese), Greek and
// Cyrillic; every other code point is kept. Shaped Arabic and CJK pass through unchanged.
char32_t ToUpper(char32_t cp);
std::string ToUpperUtf8(std::string_view text);

// True for space-like characters (ASCII blanks, no-break space, ideographic space and other Zs).
bool IsSpace(char32_t cp);
// Control characters and zero-width format characters: laid out as nothing and never a missing glyph.
bool IsInvisible(char32_t cp);
// Non-spacing combining marks (accents, Arabic and Hebrew vowel signs, kana voicing marks): drawn over the
// letter before them, taking no room of their own.
bool IsCombiningMark(char32_t cp);
// True when a text holds nothing but spaces and control characters.
bool IsBlank(std::string_view text);

}  // namespace Engine::Text
