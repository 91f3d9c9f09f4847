#pragma once
// Arabic letter shaping: turns logical-order text into the contextual presentation forms (initial, medial,
// final, isolated, lam-alef ligatures) laid out in display order, left to right, ready for a font that maps
// those forms. Each line is shaped and ordered on its own; the paragraph direction of a line comes from its
// first strong letter, as the Unicode bidirectional algorithm says. Text without right-to-left letters comes
// back unchanged.

#include <string>
#include <string_view>

namespace Engine::Text {

std::string ShapeArabic(std::string_view logical);

// True when the text holds a right-to-left letter (Hebrew, Arabic and their presentation forms).
bool HasRightToLeft(std::string_view text);

}  // namespace Engine::Text
