/*
 * Adds the checks that go beyond random plays of a level: doing nothing, the stored solution, and
 * the solution with a decoy move slipped in. ReadDecoys marks the decoys in the report's moves,
 * the three Play methods run fresh PinSessions and record what happened, and Judge turns the
 * findings into sentences in problems. Judge therefore comes last, after the tallies are filled
 * too. The Play methods return without a message when a session or the solution file cannot be
 * loaded.
 */
#include "app/explore_rules.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/pin_session.h"
#include "platform/input/input_script.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/json_depth.h"

namespace fs = std::filesystem;

namespace Quartet {

namespace {

using Action = Engine::ScriptAction;

std::string SolutionPath(const std::string& assets, const std::string& level) {
    return (fs::path(assets) / "Levels" / (level + ".solution.json")).string();
}

// A drag goes on after its start: one at 2.0 lasting 0.5 ends at 2.5. Other actions end when they
// begin.
double EndOf(const Action& a) {
    return a.time + (a.kind == Action::Kind::DRAG ? a.duration : 0.0f);
}

// Takes the latest end and not the last entry's, since a long drag may outlast an action listed
// after it. An empty list gives 0.
double LastActionAt(const std::vector<Action>& actions) {
    double t = 0;
    for (const Action& a : actions) t = std::max(t, EndOf(a));
    return t;
}

// The solution's moves: each press begins one, its drags and release belong to it.
std::vector<std::vector<Action>> Gestures(const std::vector<Action>& actions) {
    std::vector<std::vector<Action>> out;
    for (const Action& a : actions) {
        // Press, drag, release, press, release gives two moves of 3 and 2 actions. Actions ahead
        // of the first press still get a group, so no group is ever empty and front() can be used
        // on each.
        if (a.kind == Action::Kind::PRESS || out.empty()) out.emplace_back();
        out.back().push_back(a);
    }
    return out;
}

std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", s);
    return buf;
}

// A decoy is made this long before the solution goes on.
constexpr float DECOY_GAP = 0.6f;

}  // namespace

bool ExploreRules::ReadDecoys(const std::string& assets, ExploreReport& report) {
    const std::string path = SolutionPath(assets, report.level);
    std::string text;
    if (!Engine::ReadWholeFile(path, text)) return true;  // no solution: PlaySolution says so
    nlohmann::json j;
    try {
        j = Engine::JsonDepth::Parse(text);
    } catch (const nlohmann::json::exception& e) {
        report.error = path + ": " + e.what();
        return false;
    }
    if (!j.is_object() || !j.contains("explore")) return true;
    const nlohmann::json& ex = j["explore"];
    if (!ex.is_object()) {
        report.error = path + ": \"explore\" is not an object";
        return false;
    }
    // Unknown keys are refused so that a misspelt setting is reported instead of silently having
    // no effect.
    for (auto it = ex.begin(); it != ex.end(); ++it) {
        if (it.key() != "decoys") {
            report.error = path + ": unknown explore setting \"" + it.key() + "\"";
            return false;
        }
    }
    const nlohmann::json& decoys = ex.value("decoys", nlohmann::json::array());
    if (!decoys.is_array()) {
        report.error = path + ": \"decoys\" is not a list";
        return false;
    }
    for (const auto& n : decoys) {
        // An entry that is not a string is looked up as an empty name, and the message then shows
        // its JSON text instead.
        std::string name = n.is_string() ? n.get<std::string>() : "";
        auto it = std::find_if(report.moves.begin(), report.moves.end(),
                               [&](const ExploreMoveInfo& m) { return m.name == name; });
        if (it == report.moves.end()) {
            report.error = "the solution file names a decoy the level does not have: " +
                           (name.empty() ? n.dump() : name);
            return false;
        }
        it->decoy = true;
    }
    return true;
}

void ExploreRules::PlayIdle(const std::string& assets, ExploreReport& report) {
    PinSession s(assets, report.level);
    if (!s.error().empty()) return;
    // RunUntil returns true when the level ended before the time was up. If it did not end, the
    // report's idle fields stay as they were.
    if (s.RunUntil(LevelExplore::IDLE_SECONDS)) {
        report.idle = s.Won() ? PlayEnd::WON : PlayEnd::LOST;
        report.idleSeconds = s.Elapsed();
    }
}

void ExploreRules::PlaySolution(const std::string& assets, ExploreReport& report) {
    Engine::InputScript script;
    std::string error;
    if (!Engine::InputScript::Load(SolutionPath(assets, report.level), script, &error)) return;
    const double last = LastActionAt(script.actions);
    PinSession s(assets, report.level);
    if (!s.error().empty()) return;
    s.PlayActions(script.actions);
    // Runs past the last action because the outcome may still be on its way when the final move is
    // done.
    s.RunUntil(last + LevelExplore::SETTLE_SECONDS);
    report.solutionWon = s.Ended() && s.Won();
    // With the last action ending at 12.0 and the level at 13.5 this is 1.5. A level that ends
    // while actions remain would give a negative time, so it is held at 0.
    report.solutionSettle = std::max(0.0, s.Elapsed() - last);
}

// Replays the solution once for each pairing of a decoy and a solution move, with the decoy made
// just before that move. A new session each time keeps one trial from affecting the next.
void ExploreRules::PlayDecoys(const std::string& assets, const std::vector<PinMove>& moves,
                              ExploreReport& report) {
    Engine::InputScript script;
    std::string error;
    if (!Engine::InputScript::Load(SolutionPath(assets, report.level), script, &error)) return;
    const auto gestures = Gestures(script.actions);
    for (const PinMove& decoy : moves) {
        if (!decoy.decoy) continue;
        for (size_t point = 0; point < gestures.size(); ++point) {
            const double at = gestures[point].front().time;
            PinSession s(assets, report.level);
            if (!s.error().empty()) return;
            std::vector<Action> before, after;
            for (size_t g = 0; g < gestures.size(); ++g)
                for (Action a : gestures[g]) {
                    if (g < point) {
                        before.push_back(a);
                    } else {
                        // Moves before the decoy keep their times; the rest are counted anew from
                        // the decoy's moment. With at = 5.0 an action at 7.0 becomes 2.6, and the
                        // deadline below adds that to at + DECOY_GAP.
                        a.time = static_cast<float>(a.time - at + DECOY_GAP);
                        after.push_back(a);
                    }
                }
            s.PlayActions(before);
            if (s.RunUntil(at))
                continue;  // the solution had already ended the level: nothing to pull any more
            const std::string where = "before solution move " + std::to_string(point + 1);
            if (!s.Play(decoy)) {
                report.decoyFaults.push_back(decoy.name + " " + where + " cannot be made");
                continue;
            }
            s.RunUntil(at + DECOY_GAP);
            // The decoy alone may have ended the level within the gap; then the remaining moves
            // are skipped and the result is judged as it stands.
            if (!s.Ended()) {
                s.PlayActions(after);
                s.RunUntil(at + DECOY_GAP + LastActionAt(after) + LevelExplore::SETTLE_SECONDS);
            }
            // A decoy is meant to lose, so losing is the one outcome that records no fault.
            if (!s.Ended())
                report.decoyFaults.push_back(decoy.name + " " + where + " leaves the level unfinished");
            else if (s.Won())
                report.decoyFaults.push_back(decoy.name + " " + where + " still wins");
        }
    }
}

// Rebuilds problems from the report's findings, so it can be called again without doubling them. A
// report with an error gets no problems, as its findings mean nothing.
void ExploreRules::Judge(ExploreReport& r) {
    r.problems.clear();
    if (!r.error.empty()) return;
    bool anyWin = false;
    for (const ExploreTally& t : r.tallies) {
        const std::string at = " at " + Seconds(t.spacing) + " apart";
        // Gathered over all spacings: "no play wins" appears only if none of them had a win, which
        // includes a report without tallies.
        anyWin = anyWin || t.won > 0;
        if (t.capped)
            r.problems.push_back("too many plays to try" + at + " (over " + std::to_string(t.runs) + ")");
        // Without plays there are no shares to compare. The capped message comes before this, so
        // it is still given.
        if (t.plays() == 0) continue;
        // A tutorial is excused from the limits on lucky wins, unfinished plays and left-out
        // moves, but it must still be winnable and pass the idle and solution checks.
        if (!r.tutorial && t.WinShare() > LevelExplore::MAX_WIN_SHARE)
            r.problems.push_back("a random play wins " + std::to_string(t.won) + " of " +
                                 std::to_string(t.plays()) + " times" + at + " (more than one in four)");
        if (!r.tutorial && static_cast<double>(t.unfinished) >
                               LevelExplore::MAX_UNFINISHED_SHARE * static_cast<double>(t.plays()))
            r.problems.push_back(std::to_string(t.unfinished) + " of " + std::to_string(t.plays()) +
                                 " plays never end" + at + " (more than one in ten)");
        if (!r.tutorial) {
            for (const auto& play : t.leaveOuts) {
                // Lists the moves the winning play did without, decoys excepted. With moves A, B
                // and decoy C, a play of just A reads "A wins without B".
                std::string out;
                for (size_t m = 0; m < r.moves.size(); ++m)
                    if (!r.moves[m].decoy &&
                        std::find(play.begin(), play.end(), static_cast<int>(m)) == play.end())
                        out += (out.empty() ? "" : ", ") + r.moves[m].name;
                r.problems.push_back(r.MoveNames(play) + " wins without " + out + at);
            }
            // leaveOuts may hold fewer plays than were counted: 12 counted and 5 listed gives "and
            // 7 more". The test also keeps the unsigned subtraction from wrapping.
            if (t.leaveOutCount > t.leaveOuts.size())
                r.problems.push_back("and " + std::to_string(t.leaveOutCount - t.leaveOuts.size()) +
                                     " more winning plays that leave a move out" + at);
        }
    }
    if (!anyWin) r.problems.push_back("no play wins");
    if (r.idle == PlayEnd::WON)
        r.problems.push_back("doing nothing wins after " + Seconds(r.idleSeconds));
    else if (r.idle == PlayEnd::LOST)
        r.problems.push_back("doing nothing loses after " + Seconds(r.idleSeconds) +
                             ", with every pin in place");
    // A solution that could not be played leaves solutionWon untouched, so a missing file shows up
    // here as not winning if the flag was false.
    if (!r.solutionWon)
        r.problems.push_back("the solution does not win");
    else if (r.solutionSettle > LevelExplore::SOLUTION_SETTLE)
        r.problems.push_back("the solution wins " + Seconds(r.solutionSettle) +
                             " after its last move (limit " + Seconds(LevelExplore::SOLUTION_SETTLE) + ")");
    for (const std::string& f : r.decoyFaults) r.problems.push_back("decoy " + f);
}

}  // namespace Quartet
