/*
 * Explores the pin levels, prints what was found for each and writes a summary table into a
 * Markdown file. ExploreMain drives it: PinLevels gives the order, ExploreAll runs ExploreOne per
 * level in forked processes and hands results back in that order, and a callback prints each and
 * keeps it as a Row beside its layout. Checks across levels run only once all rows are in, because
 * they compare levels with each other. Their findings go to the survey list, which feeds the
 * printed faults, the table and the exit code.
 */
#include "app/explore_table.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/explore_records.h"
#include "app/level_check.h"
#include "app/level_explore.h"
#include "app/level_survey.h"
#include "platform/storage/atomic_file.h"

namespace fs = std::filesystem;

namespace Quartet {

namespace {

// WriteTable looks for both markers as exact text, so a change here must also be made in the file
// that holds the table.
constexpr const char* TABLE_BEGIN =
    "<!-- pin level table: written by quartet-levelcheck --explore --table -->";
constexpr const char* TABLE_END = "<!-- end of the pin level table -->";

// Joins the move names with commas and appends the marks after each name, so a move with both
// flags reads "name (x2) (decoy)".
std::string MoveList(const ExploreReport& r) {
    std::string s;
    for (const auto& m : r.moves) {
        s += (s.empty() ? "" : ", ") + m.name;
        if (m.undoable) s += " (x2)";
        if (m.decoy) s += " (decoy)";
    }
    return s;
}

// uint64_t may be unsigned long on some platforms, while %llu needs unsigned long long; printf's
// variable arguments are not converted for it.
unsigned long long U(uint64_t v) {
    return static_cast<unsigned long long>(v);
}

void Print(const ExploreReport& r) {
    std::printf("%s: %zu moves: %s%s\n", r.level.c_str(), r.moves.size(), MoveList(r).c_str(),
                r.tutorial ? "; teaches the gesture" : "");
    for (const ExploreTally& t : r.tallies) {
        std::printf(
            "  %.1f s apart: %llu plays, %llu won, %llu lost, %llu unfinished (%llu runs); shortest win: "
            "%s\n",
            t.spacing, U(t.plays()), U(t.won), U(t.lost), U(t.unfinished), U(t.runs),
            t.won ? r.MoveNames(t.shortestWin).c_str() : "none");
        for (const auto& p : t.leaveOuts)
            std::printf("    wins leaving a move out: %s\n", r.MoveNames(p).c_str());
        // The count can exceed the number of plays kept in the list: 12 counted with 5 kept prints
        // "and 7 more". The test also keeps the unsigned subtraction from wrapping.
        if (t.leaveOutCount > t.leaveOuts.size())
            std::printf("    and %llu more\n", U(t.leaveOutCount - t.leaveOuts.size()));
        for (const auto& p : t.decoyLeaveOuts)
            std::printf("    wins leaving out decoys only: %s\n", r.MoveNames(p).c_str());
        if (t.decoyLeaveOutCount > t.decoyLeaveOuts.size())
            std::printf("    and %llu more\n", U(t.decoyLeaveOutCount - t.decoyLeaveOuts.size()));
    }
    const char* idle = r.idle == PlayEnd::UNFINISHED ? "no end" : r.idle == PlayEnd::WON ? "wins" : "loses";
    std::printf("  doing nothing: %s; solution: %s", idle, r.solutionWon ? "wins" : "does not win");
    if (r.solutionWon) std::printf(" %.1f s after its last move", r.solutionSettle);
    std::printf("\n");
    for (const std::string& p : r.problems) std::printf("  FAIL %s\n", p.c_str());
    std::printf("  %s\n", r.ok() ? "ok" : "<-- breaks the rules");
}

// The pin levels in the shipped configuration's order, then any other pin level of the build.
std::vector<std::string> PinLevels(const std::string& assets) {
    std::vector<std::string> out;
    std::ifstream in(fs::path(assets) / "StreamingAssets" / "Config" / "data.json");
    // Parsing with exceptions off turns a missing or malformed file into a discarded value, which
    // is not an object, so the list then comes from BuildLevels alone.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_object() && j.contains("levelsData") && j["levelsData"].is_array())
        for (const auto& n : j["levelsData"])
            if (n.is_string()) out.push_back(n.get<std::string>());
    for (const std::string& l : LevelCheck::BuildLevels(assets))
        if (std::find(out.begin(), out.end(), l) == out.end()) out.push_back(l);
    // Filtering after both sources are merged applies one test to all: a level without a solution
    // file is dropped even if the configuration lists it.
    std::erase_if(out, [&](const std::string& l) {
        return !fs::exists(fs::path(assets) / "Levels" / (l + ".solution.json"));
    });
    return out;
}

// Rounds to a whole percent, so 0.333 gives "33%" and a small share such as 0.004 gives "0%".
std::string Percent(double share) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.0f%%", 100 * share);
    return buf;
}

// One table line. The report and keys come from the exploration; likest and likestTo stay at 0 and
// empty until ExploreMain compares the layouts of all levels.
struct Row {
    ExploreReport report;
    std::vector<std::string> keys;
    double likest = 0;
    std::string likestTo;
};

std::string Table(const std::vector<Row>& rows, const std::vector<std::string>& survey) {
    std::ostringstream o;
    const size_t good = static_cast<size_t>(
        std::count_if(rows.begin(), rows.end(), [](const Row& r) { return r.report.ok(); }));
    o << rows.size() << " pin levels, " << good << " within the rules; across the list, "
      << (survey.empty() ? std::string("no fault")
                         : std::to_string(survey.size()) + (survey.size() == 1 ? " fault" : " faults"))
      << ".\n\n";
    for (const std::string& f : survey) o << "- " << f << "\n";
    if (!survey.empty()) o << "\n";
    o << "| level | moves | plays (0.6 s / 3 s) | won | unfinished | shortest win | key | most alike | "
         "verdict |\n"
      << "|---|---|---|---|---|---|---|---|---|\n";
    for (const Row& row : rows) {
        const ExploreReport& r = row.report;
        std::string plays, won, unfinished, shortest;
        // Each cell joins one value per tally in the report's order, so that order has to match
        // the spacings named in the fixed header. Plays of 24 and 120 become "24 / 120". The three
        // strings grow together, so testing plays alone gives the separator for all of them.
        for (const ExploreTally& t : r.tallies) {
            const std::string sep = plays.empty() ? "" : " / ";
            plays += sep + std::to_string(t.plays());
            won += sep + Percent(t.WinShare());
            unfinished += sep + std::to_string(t.unfinished);
        }
        // Zero means no win seen yet. The comparison is strict, so when two spacings win in
        // equally many moves the earlier tally's moves are shown.
        size_t fewest = 0;
        for (const ExploreTally& t : r.tallies)
            if (t.won && (fewest == 0 || t.shortestWin.size() < fewest)) {
                fewest = t.shortestWin.size();
                shortest = r.MoveNames(t.shortestWin);
            }
        std::string keys;
        for (const auto& k : row.keys) keys += (keys.empty() ? "" : ", ") + k;
        o << "| " << r.level << " | " << r.moves.size() << " | " << plays << " | " << won << " | "
          << unfinished << " | " << (shortest.empty() ? "none" : shortest) << " | " << keys << " | "
          << (row.likestTo.empty() ? "" : Percent(row.likest) + " " + row.likestTo) << " | "
          << (!r.error.empty() ? "error"
              : r.ok()         ? (r.tutorial ? "teaches" : "ok")
                       : std::to_string(r.problems.size()) + (r.problems.size() == 1 ? " fault" : " faults"))
          << " |\n";
    }
    return o.str();
}

// Replaces only what lies between the markers and keeps the rest of the file. Returns false,
// leaving the file as it was, when it cannot be read or the markers are absent or out of order.
bool WriteTable(const std::string& path, const std::string& table) {
    std::string text;
    if (!Engine::ReadWholeFile(path, text)) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    const size_t b = text.find(TABLE_BEGIN), e = text.find(TABLE_END);
    if (b == std::string::npos || e == std::string::npos || e < b) {
        std::fprintf(stderr, "%s has no pin level table to replace (its two marker lines)\n", path.c_str());
        return false;
    }
    // The begin marker is written anew and the tail starts at the end marker itself, so both
    // survive and the next run can find them again.
    text = text.substr(0, b) + TABLE_BEGIN + "\n\n" + table + "\n" + text.substr(e);
    return Engine::WriteFileAtomically(path, text);
}

}  // namespace

namespace {

// Runs in a child process or in the caller's own. A level that is no pin level or ends in an error
// returns early, with its layout and keys left empty.
ExploredLevel ExploreOne(const std::string& assets, const std::string& level, ExploreOptions options) {
    ExploredLevel e;
    e.report = LevelExplore::Explore(assets, level, options);
    if (IsNotAPinLevel(e.report) || !e.report.error.empty()) return e;
    e.layout = LevelSurvey::Layout(assets, level);
    // Added to the report's own problems, these walls show up among the level's FAIL lines and in
    // its fault count in the table.
    for (const std::string& w : e.layout.undrawnWalls)
        e.report.problems.push_back("a solid wall no one can see: " + w);
    e.keys = LevelSurvey::Keys(assets, e.layout);
    return e;
}

// Reads until end of file and closes the descriptor. An interrupted read is retried; any other
// error ends the text early, which leaves ReadExplored to judge what arrived.
std::string ReadAll(int fd) {
    std::string text;
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0)
            text.append(buf, static_cast<size_t>(n));
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    ::close(fd);
    return text;
}

// Explores the levels `jobs` at a time, each in a process of its own, and hands each to `take` in the list's
// order as soon as it and those before it are done.
void ExploreAll(const std::string& assets, const std::vector<std::string>& levels, int jobs,
                const std::function<void(ExploredLevel&&)>& take) {
    ExploreOptions one;
    if (jobs <= 1 || levels.size() <= 1) {
        // With one job or one level no process is made here; the job count is passed on to the
        // exploration of each level instead.
        one.jobs = jobs;
        for (const std::string& level : levels) take(ExploreOne(assets, level, one));
        return;
    }
    // A pid of -1 marks a level for which no child was started.
    struct Child {
        pid_t pid = -1;
        int fd = -1;
    };
    std::vector<Child> children(levels.size());
    size_t next = 0;
    for (size_t done = 0; done < levels.size(); ++done) {
        // Keeps a window of levels under way, starting at the one awaited. With 3 jobs, levels 0
        // to 2 start at once and level 3 starts only after level 0 has been taken, even if level 1
        // finished earlier.
        for (; next < levels.size() && next < done + static_cast<size_t>(jobs); ++next) {
            int fds[2];
            if (::pipe(fds) != 0) break;
            const pid_t pid = ::fork();
            if (pid < 0) {
                ::close(fds[0]);
                ::close(fds[1]);
                break;
            }
            // The child sends its result as text, since its memory is not shared with the parent.
            // It leaves through _exit, so it never goes on with the parent's loop and does not
            // flush a copy of the parent's buffered output.
            if (pid == 0) {
                ::close(fds[0]);
                const std::string text = WriteExplored(ExploreOne(assets, levels[next], one));
                // A pipe may accept fewer bytes than offered, so writing resumes at the first
                // unsent byte.
                for (size_t at = 0; at < text.size();) {
                    const ssize_t n = ::write(fds[1], text.data() + at, text.size() - at);
                    if (n < 0 && errno == EINTR) continue;
                    if (n <= 0) break;
                    at += static_cast<size_t>(n);
                }
                ::_exit(0);
            }
            ::close(fds[1]);
            // Only the read end is kept. The parent's write end is closed before the next fork, so
            // no later child inherits a copy that would hold back the end of file ReadAll waits
            // for.
            children[next] = {pid, fds[0]};
        }
        ExploredLevel e;
        if (children[done].pid < 0) {
            e = ExploreOne(assets, levels[done], one);  // no process could be made for it
        } else {
            // Reading comes before waiting: a child whose text overfills the pipe blocks until it
            // is read, so waiting first could hang both processes.
            const std::string text = ReadAll(children[done].fd);
            int status = 0;
            while (::waitpid(children[done].pid, &status, 0) < 0 && errno == EINTR) {
            }
            // The text decides success, not the exit status. On failure the result is reset,
            // dropping anything half read, and the level name is set again so the error can be
            // reported under it.
            if (!ReadExplored(text, e)) {
                e = {};
                e.report.level = levels[done];
                e.report.error = "its explorer process died";
            }
        }
        take(std::move(e));
    }
}

}  // namespace

int ExploreMain(const std::string& assets, const std::string& only, int jobs, const std::string& tablePath) {
    int problems = 0;
    std::vector<Row> rows;
    std::vector<LevelLayout> layouts;
    std::vector<std::string> levels;
    for (const std::string& level : PinLevels(assets))
        if (LevelCheck::Named(level, only)) levels.push_back(level);
    // Called in list order, so rows and layouts line up index by index. The report is a reference
    // into the result, so it is printed and judged before being moved into its row. Levels with an
    // error keep a row too.
    ExploreAll(assets, levels, jobs, [&](ExploredLevel&& e) {
        ExploreReport& r = e.report;
        if (IsNotAPinLevel(r)) return;
        if (!r.error.empty()) {
            std::printf("%s: ERROR %s\n", r.level.c_str(), r.error.c_str());
        } else {
            Print(r);
        }
        std::fflush(stdout);
        if (!r.ok()) ++problems;
        rows.push_back({std::move(r), std::move(e.keys), 0, ""});
        layouts.push_back(std::move(e.layout));
    });
    if (rows.empty()) {
        std::printf("no pin level explored\n");
        return 1;
    }
    std::printf("%zu pin level(s) explored, %d break the rules\n", rows.size(), problems);

    // What only the whole list can show.
    std::vector<std::string> survey;
    // Each pair updates both of its rows. With A-B at 0.3 and A-C at 0.4, A ends with C, B with A
    // and C with A. On a tie the earlier pair stays, and a share of 0 leaves the cell blank.
    for (const LayoutPair& p : LevelSurvey::ComparePairs(layouts)) {
        for (Row& row : rows)
            if ((row.report.level == p.a || row.report.level == p.b) && p.share > row.likest) {
                row.likest = p.share;
                row.likestTo = row.report.level == p.a ? p.b : p.a;
            }
        // A share exactly at the limit passes.
        if (p.share > LevelSurvey::MAX_LAYOUT_SHARE)
            survey.push_back(p.a + " and " + p.b + " share " + Percent(p.share) +
                             " of their layout (at most half)");
    }
    std::printf("layout alike (share of walls, pins and characters at the same places), per pair:\n");
    for (const LayoutPair& p : LevelSurvey::ComparePairs(layouts))
        if (p.share > 0)
            std::printf("  %-14s %-14s %s\n", p.a.c_str(), p.b.c_str(), Percent(p.share).c_str());
    std::printf("  (every other pair: 0%%)\n");
    // These checks judge the list as a whole; run on a filtered selection, they would report kinds
    // as absent that other levels do have.
    if (only.empty()) {
        // The reports are copied because the rows are still needed for the key list and the table.
        std::vector<ExploreReport> inOrder;
        for (const Row& row : rows) inOrder.push_back(row.report);
        for (const std::string& d : LevelSurvey::Difficulty(inOrder)) survey.push_back(d);
        for (const std::string& kind : LevelSurvey::KindNames()) {
            bool found = std::any_of(rows.begin(), rows.end(), [&](const Row& row) {
                return std::find(row.keys.begin(), row.keys.end(), kind) != row.keys.end();
            });
            if (!found) survey.push_back("no level has the " + kind + " as its key");
        }
    }
    for (const Row& row : rows) {
        std::string keys;
        for (const auto& k : row.keys) keys += (keys.empty() ? "" : ", ") + k;
        std::printf("  %-14s key: %s\n", row.report.level.c_str(), keys.empty() ? "(none)" : keys.c_str());
    }
    for (const std::string& f : survey) std::printf("FAIL %s\n", f.c_str());
    std::printf("%zu fault(s) across the levels\n", survey.size());
    // The table is written even when rules are broken, so it can show the faults; failing to write
    // it makes the run fail by itself.
    if (!tablePath.empty() && !WriteTable(tablePath, Table(rows, survey))) return 1;
    return problems == 0 && survey.empty() ? 0 : 1;
}

}  // namespace Quartet
