/*
 * Compares the grid levels with one another once their figures have been gathered. CheckGridSet
 * prints the table, looks for repeated or mirrored layouts within a kind, then follows the
 * configured order to see that each level is harder than the one of its kind before it. LevelKind
 * supplies the grouping for both checks and ConfiguredOrder the sequence for the second.
 */
#include "app/levelcheck_grid.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

namespace Quartet {

std::string LevelKind(const std::string& level) {
    // Cuts at the last underscore, so "PipeTurn_07" gives "PipeTurn" and "A_B_3" gives "A_B".
    size_t cut = level.rfind('_');
    return cut == std::string::npos ? level : level.substr(0, cut);
}

std::vector<std::string> ConfiguredOrder(const std::string& assets) {
    std::vector<std::string> out;
    std::ifstream f(assets + "/StreamingAssets/Config/data.json");
    // With exceptions turned off, a missing or malformed file yields a discarded value, which is
    // not an object, so the list stays empty.
    nlohmann::json j = nlohmann::json::parse(f, nullptr, false);
    if (j.is_object() && j.contains("levelsData") && j["levelsData"].is_array())
        for (const auto& n : j["levelsData"])
            if (n.is_string()) out.push_back(n.get<std::string>());
    return out;
}

int CheckGridSet(const std::vector<GridStats>& stats, const std::vector<std::string>& order) {
    if (stats.empty()) return 0;
    int problems = 0;
    std::printf("\n%-16s %6s %10s %10s\n", "grid level", "fewest", "win ends", "win share");
    for (const GridStats& s : stats) {
        std::string ends = s.winningEndStates < 0 ? "-" : std::to_string(s.winningEndStates);
        std::printf("%-16s %6d %10s %9.4f%%\n", s.level.c_str(), s.fewestMoves, ends.c_str(),
                    s.winShare * 100);
    }
    for (size_t a = 0; a < stats.size(); ++a)
        for (size_t b = a + 1; b < stats.size(); ++b) {
            // Levels without a key are passed over, or two empty keys would count as the same
            // layout.
            if (LevelKind(stats[a].level) != LevelKind(stats[b].level) || stats[a].layoutKey.empty())
                continue;
            bool same = stats[a].layoutKey == stats[b].layoutKey,
                 mirrored = stats[a].layoutKey == stats[b].mirrorKey;
            if (same || mirrored) {
                std::printf("%-16s the same layout as %s%s  <-- problem\n", stats[b].level.c_str(),
                            stats[a].level.c_str(), same ? "" : ", mirrored");
                ++problems;
            }
        }
    // Along the configured order, each kind's levels get strictly harder.
    std::map<std::string, const GridStats*> byName;
    for (const GridStats& s : stats) byName[s.level] = &s;
    std::map<std::string, const GridStats*> previous;
    for (const std::string& level : order) {
        auto it = byName.find(level);
        if (it == byName.end()) continue;
        const GridStats* s = it->second;
        // A reference into the map, so the assignment at the end of the loop records this level
        // for the next of its kind.
        const GridStats*& prev = previous[LevelKind(level)];
        if (prev) {
            // After a level with 5 moves and a 2% share, one with 5 moves and 1% passes, while 5
            // moves and 2% does not, since a tie is not harder.
            bool harder = s->fewestMoves > prev->fewestMoves ||
                          (s->fewestMoves == prev->fewestMoves && s->winShare < prev->winShare);
            if (!harder) {
                std::printf(
                    "%-16s is not harder than %s before it (fewest moves, then win share)  <-- problem\n",
                    level.c_str(), prev->level.c_str());
                ++problems;
            }
        }
        prev = s;
    }
    return problems;
}

}  // namespace Quartet
