#pragma once
// Checks across the pin-pulling levels, beside each level's own exploration: no two levels share a layout,
// difficulty rises along the configured order, every item kind is the key of some level, and every wall
// that holds something is drawn.
#include <string>
#include <vector>

#include "app/level_explore.h"
#include "platform/engine/math.h"

namespace Quartet {

// One piece of a level's layout: a wall, a pin or a character, where it starts.
struct LayoutPiece {
    char kind = 'W';   // 'W' wall, 'P' pin, 'C' character
    std::string type;  // a character's kind, a pin's pull direction
    Engine::Vec2 at{}, size{};
    bool operator==(const LayoutPiece&) const = default;
};

struct LevelLayout {
    std::string level;
    std::vector<LayoutPiece> pieces;
    std::vector<std::string> undrawnWalls;  // solid walls no player can see ("Block3 at (2.1, 0.4)")
    std::vector<std::string> kinds;         // the item kinds the level holds (KindNames)
};

struct LayoutPair {
    std::string a, b;
    double share = 0;  // of both levels' distinctive pieces, the share that lie at the same places
};

class LevelSurvey {
public:
    static constexpr double MAX_LAYOUT_SHARE = 0.5;
    // From this pin level on (1-based, configured order), a level needs this many moves and wins at most
    // this share of its plays.
    static constexpr int HARD_FROM = 10;
    static constexpr size_t HARD_MIN_MOVES = 3;
    static constexpr double HARD_MAX_WIN_SHARE = 1.0 / 6.0;
    static constexpr size_t TEACHING_LEVELS = 2;  // the pin levels that may show the tutorial hand
    static constexpr size_t DIFFICULTY_BLOCK =
        10;  // levels per block when comparing difficulty along the list
    static constexpr float PLACE_TOLERANCE =
        0.25f;  // world units: two pieces this close are at the same place
    static constexpr float THINNEST_VISIBLE = 0.08f;

    // Every item kind a level can be about, as it is named in messages.
    static const std::vector<std::string>& KindNames();

    static LevelLayout Layout(const std::string& assets, const std::string& level);
    // Pieces that more than half of the levels have (the frame every level shares) are left out of the
    // comparison: the share is over the pieces that make a level its own.
    static std::vector<LayoutPair> ComparePairs(const std::vector<LevelLayout>& layouts);
    // Problems with the difficulty along the configured order of explored levels (and a tutorial hand past
    // the teaching levels, which would spare a level the puzzle rules).
    static std::vector<std::string> Difficulty(const std::vector<ExploreReport>& inOrder);
    // The item kinds that are the key of the level: with every item of the kind taken out, the solution no
    // longer wins, or the solution without one of its moves wins where with the item it does not (the item is
    // why that move is needed).
    static std::vector<std::string> Keys(const std::string& assets, const LevelLayout& layout);
};

}  // namespace Quartet
