#pragma once
// The exhaustive check of a water-pipe level: finds which inlets each hose can really be snapped onto, then
// plays every assignment of hoses to those inlets (a hose may also be left hanging), in every order of the
// joins, each in a fresh headless engine, and reports which win and which lose. A level fails when nothing
// wins, or when more than one random try in three wins.
#include <string>

#include <vector>
#include "app/levelcheck_grid.h"

namespace Quartet {

struct HoseMove {
    std::string hose, inlet;
};

struct HoseTry {
    std::vector<HoseMove> moves;  // in the order played
    bool ended = false, won = false;
};

struct HoseCheckReport {
    std::string level;
    bool isWaterPipe = false;
    std::string error;
    std::vector<std::string> hoses;
    std::vector<std::vector<std::string>> reachable;  // per hose
    std::vector<HoseTry> tries;
    // The pipes and their openings as the level has them: per pipe, whether it is the source's, and each
    // opening's name and kind (H a hose, I an inlet, P a forbidden inlet, G the goal, F a forbidden outlet,
    // O a plain outlet).
    struct Opening {
        std::string name;
        char kind;
    };
    std::vector<std::pair<bool, std::vector<Opening>>> pipes;
    // The level's connection graph (pipes joined by what each hose reaches) as a key that two levels share
    // exactly when their graphs match, whatever the drawing: a mirrored copy gives the same key.
    std::string GraphKey() const;
    // Distinct sets of joins among the winning tries (the order they were made in aside).
    int WinningEndStates() const;
    int Wins() const;
    int Losses() const;
    // The fewest joins of a winning try (-1: none wins), and the share of the tries that win.
    int FewestWinningMoves() const;
    double WinShare() const { return tries.empty() ? 0 : static_cast<double>(Wins()) / tries.size(); }
    bool ok() const;
};

class HoseCheck {
public:
    // Seconds after a try's last move (or after its start, for the moves' own time) before it counts as open.
    static constexpr float SETTLE_SECONDS = 1.0f;
    static HoseCheckReport Check(const std::string& assets, const std::string& level);
    // One play of the moves; `snapped` (when given) tells which inlet each hose ended joined to.
    static HoseTry Play(const std::string& assets, const std::string& level,
                        const std::vector<HoseMove>& moves, std::vector<std::string>* snapped = nullptr,
                        std::string* error = nullptr);
    static std::string Describe(const HoseTry& t);
};

}  // namespace Quartet

namespace Quartet {
// Runs the check on a level (nothing for other kinds), prints its findings and returns the problems found.
// `stats`, when given, receives the level's figures and its graph's key.
int PrintHoseCheck(const std::string& assets, const std::string& level, GridStats* stats = nullptr);
}  // namespace Quartet
