#pragma once
// A water-pipe level as the generator lays it out: pipes as runs of tube through points, each with its
// openings in order (inlets a hose snaps onto, plugs (forbidden inlets that spray unless a hose closes them),
// drains, electric boxes, the goal's shower, hoses), the tank and the gardener. From it come the scene, the
// drag scripts and the puzzle's own model: which inlets each hose reaches, and the outcome of every try
// (every assignment of hoses to the inlets they reach, in every order), by the rules the game plays.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Quartet {

struct WaterPipeLayout {
    struct P {
        double x = 0, y = 0;
    };
    enum class Kind { INLET, PLUG, DRAIN, BOX, GOAL, HOSE };
    struct Opening {
        std::string id;
        Kind kind = Kind::INLET;
        P at;               // the mouth (a hose: its root)
        double length = 2;  // a hose's reach
    };
    struct Pipe {
        std::string id;
        bool start = false;
        std::vector<std::vector<P>> runs;  // the first run, then branches
        std::vector<Opening> openings;     // in the order the game checks them
    };
    std::vector<Pipe> pipes;  // in the order the game checks them; the first is the source's
    P tank{-3.2, 4.7};
    double gardenerX = 0;
    static constexpr double FLOOR = -5.5;

    nlohmann::json Scene() const;
    // Where a hose's free end hangs, and where an inlet takes it.
    static P RestEnd(const Opening& hose) { return {hose.at.x, hose.at.y - hose.length}; }
    static P SnapPoint(const Opening& inlet) { return {inlet.at.x, inlet.at.y + 0.12}; }
    const Opening* Find(const std::string& id) const;
    const Opening* Goal() const;
};

// The puzzle as the game plays it, without the engine.
struct WaterPipeModel {
    struct Move {
        int hose, inlet;  // indices into hoses / inlets
    };
    struct Try {
        std::vector<Move> moves;
        int outcome = 0;    // 1 won, -1 lost, 0 open
        int decidedAt = 0;  // moves played when it was decided
    };
    std::vector<std::string> hoses, inlets;
    std::vector<std::vector<int>> reach;  // per hose, the inlets it snaps onto
    // Ambiguous geometry: a hose end that would touch two inlets at once, or an inlet at the edge of reach.
    std::string doubt;
    std::vector<Try> tries;

    static WaterPipeModel Of(const WaterPipeLayout& layout);
    int Wins() const;
    int FewestWinningMoves() const;  // -1 when nothing wins
    double WinShare() const { return tries.empty() ? 0 : static_cast<double>(Wins()) / tries.size(); }
    // The try's outcome by the game's rules.
    static void Play(const WaterPipeLayout& layout, const WaterPipeModel& m, Try& t);
};

}  // namespace Quartet
