#pragma once
// Checks that every text of a view keeps to its box as laid out on the canvas right now, measured from the
// labels' real layout and the ink of their glyphs (outline included):
//   - the ink stays inside the label's box (where the box has a size);
//   - the ink touches no other text's ink, and no opaque picture or button of the view that is neither
//     behind the whole text (a plate or card it sits on) nor one of the label's own parents;
//   - a box with room for one line only holds one line;
//   - the text is drawn at 60 % of its design size or more, and every glyph is in the fonts.
// Each problem is one line naming the label's path and what is wrong.
#include <string>
#include <vector>

namespace Engine {
class Canvas;
class GameObject;
}  // namespace Engine

namespace TextFit {

constexpr float MIN_SCALE = 0.6f;

// Checks the labels under `root` (active, with text) on `canvas`.
std::vector<std::string> Check(const Engine::Canvas& canvas, const Engine::GameObject& root);

}  // namespace TextFit
