#include "app/explore_table.h"

#include <cstdio>
#include <filesystem>

#include "app/level_check.h"
#include "app/level_explore.h"

namespace fs = std::filesystem;

namespace Quartet {

namespace {

std::string Moves(const ExploreReport& r) {
    std::string s;
    for (const auto& m : r.moves) {
        s += (s.empty() ? "" : ", ") + m.name;
        if (m.undoable) s += " (x2)";
        if (m.decoy) s += " (decoy)";
    }
    return s;
}

void Print(const ExploreReport& r) {
    std::printf("%s: %zu moves: %s%s\n", r.level.c_str(), r.moves.size(), Moves(r).c_str(),
                r.tutorial ? "; teaches the gesture" : "");
    for (const ExploreTally& t : r.tallies) {
        std::printf("  %.1f s apart: %llu plays, %llu won, %llu lost, %llu unfinished (%llu played); shortest win: %s\n",
                    t.spacing, static_cast<unsigned long long>(t.plays()), static_cast<unsigned long long>(t.won),
                    static_cast<unsigned long long>(t.lost), static_cast<unsigned long long>(t.unfinished),
                    static_cast<unsigned long long>(t.runs), t.won ? r.MoveNames(t.shortestWin).c_str() : "none");
        for (const auto& p : t.leaveOuts) std::printf("    wins leaving a move out: %s\n", r.MoveNames(p).c_str());
        if (t.decoyLeaveOutCount)
            std::printf("    %llu winning plays leave out decoys only\n",
                        static_cast<unsigned long long>(t.decoyLeaveOutCount));
    }
    std::printf("  doing nothing: %s; solution: %s", r.idle == PlayEnd::UNFINISHED ? "no end" : r.idle == PlayEnd::WON ? "wins" : "loses",
                r.solutionWon ? "wins" : "does not win");
    if (r.solutionWon) std::printf(" %.1f s after its last move", r.solutionSettle);
    std::printf("\n");
    for (const std::string& p : r.problems) std::printf("  FAIL %s\n", p.c_str());
    std::printf("  %s\n", r.ok() ? "ok" : "<-- breaks the rules");
}

}  // namespace

int ExploreMain(const std::string& assets, const std::string& only, int jobs) {
    // Levels of the other puzzle kinds have no pins to pull: they are left to their own checks.
    int problems = 0, levels = 0;
    ExploreOptions options;
    options.jobs = jobs;
    for (const std::string& level : LevelCheck::BuildLevels(assets)) {
        if (!only.empty() && level != only) continue;
        if (!fs::exists(fs::path(assets) / "Levels" / (level + ".solution.json"))) continue;
        ExploreReport r = LevelExplore::Explore(assets, level, options);
        if (IsNotAPinLevel(r)) continue;
        ++levels;
        if (!r.error.empty()) {
            std::printf("%s: ERROR %s\n", level.c_str(), r.error.c_str());
            ++problems;
            continue;
        }
        Print(r);
        std::fflush(stdout);
        if (!r.ok()) ++problems;
    }
    std::printf("%d level(s) explored, %d break the rules\n", levels, problems);
    return levels > 0 && problems == 0 ? 0 : 1;
}

}  // namespace Quartet
