#include "app/level_explore.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "app/explore_rules.h"
#include "app/pin_session.h"
#include "games/pullthepin/game.h"

namespace Quartet {

namespace {

// Doubles as a signal: ExploreMain compares the report's error with this text to skip a level
// instead of counting a problem.
constexpr const char* NOT_A_PIN_LEVEL = "not a pin-pulling level";

// What one branch of the tree of plays found: counts of plays (each ended beginning stands for every order
// that begins with it), the shortest win and the wins that left a move out.
struct Found {
    uint64_t won = 0, lost = 0, unfinished = 0, runs = 0;
    bool capped = false;
    std::vector<int> shortestWin;
    bool anyWin = false;
    std::vector<std::vector<int>> leaveOuts, decoyLeaveOuts;
    uint64_t leaveOutCount = 0, decoyLeaveOutCount = 0;

    void Win(const std::vector<int>& play) {
        if (!anyWin || play.size() < shortestWin.size()) shortestWin = play;
        anyWin = true;
    }
    void Merge(const Found& o) {
        won += o.won;
        lost += o.lost;
        unfinished += o.unfinished;
        runs += o.runs;
        capped = capped || o.capped;
        if (o.anyWin) Win(o.shortestWin);
        for (const auto& p : o.leaveOuts)
            if (leaveOuts.size() < LevelExplore::MAX_LISTED) leaveOuts.push_back(p);
        for (const auto& p : o.decoyLeaveOuts)
            if (decoyLeaveOuts.size() < LevelExplore::MAX_LISTED) decoyLeaveOuts.push_back(p);
        leaveOutCount += o.leaveOutCount;
        decoyLeaveOutCount += o.decoyLeaveOutCount;
    }
    std::string Write() const {
        nlohmann::json j = {{"w", won},           {"l", lost},
                            {"u", unfinished},    {"r", runs},
                            {"c", capped},        {"a", anyWin},
                            {"s", shortestWin},   {"o", leaveOuts},
                            {"n", leaveOutCount}, {"d", decoyLeaveOutCount},
                            {"e", decoyLeaveOuts}};
        return j.dump();
    }
    static Found Read(const std::string& text) {
        Found f;
        nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        if (!j.is_object()) {
            f.capped = true;  // a branch that died: its plays are missing
            return f;
        }
        f.won = j.value("w", uint64_t{0});
        f.lost = j.value("l", uint64_t{0});
        f.unfinished = j.value("u", uint64_t{0});
        f.runs = j.value("r", uint64_t{0});
        f.capped = j.value("c", false);
        f.anyWin = j.value("a", false);
        f.shortestWin = j.value("s", std::vector<int>{});
        f.leaveOuts = j.value("o", std::vector<std::vector<int>>{});
        f.leaveOutCount = j.value("n", uint64_t{0});
        f.decoyLeaveOutCount = j.value("d", uint64_t{0});
        f.decoyLeaveOuts = j.value("e", std::vector<std::vector<int>>{});
        return f;
    }
};

// Shared between every process of one exploration: the branches played so far and the free play slots.
struct Shared {
    std::atomic<uint64_t> runs;
    std::atomic<int> freeSlots;
};

struct Child {
    pid_t pid;
    int fd;
};

class Explorer {
public:
    Explorer(std::vector<PinMove> moves, float spacing, ExploreOptions options, Shared* shared)
        : moves_(std::move(moves)), spacing_(spacing), options_(options), shared_(shared) {
        uses_.assign(moves_.size(), 0);
    }

    // From the moment of the first move, in a session that is still running.
    Found Root(PinSession& s) { return Expand(s); }

private:
    int Cap(size_t m) const { return moves_[m].undoable ? 2 : 1; }

    bool Complete() const {
        for (size_t m = 0; m < moves_.size(); ++m)
            if (uses_[m] < 1) return false;
        return true;
    }

    // How many full plays begin with the moves made so far: each unused move once, each undoable move once
    // or twice in all, in any order (a move made twice counts its two uses as one kind).
    uint64_t Completions() const {
        std::vector<size_t> open;  // undoable moves that may take one more use
        for (size_t m = 0; m < moves_.size(); ++m)
            if (moves_[m].undoable && uses_[m] < 2) open.push_back(m);
        uint64_t total = 0;
        for (uint32_t pick = 0; pick < (1u << open.size()); ++pick) {
            // Multiplicities of the moves still to come under this choice of extra uses.
            std::vector<int> mult;
            for (size_t m = 0; m < moves_.size(); ++m) {
                int c = uses_[m] == 0 ? 1 : 0;
                auto it = std::find(open.begin(), open.end(), m);
                if (it != open.end() && (pick >> (it - open.begin())) & 1u) ++c;
                if (c) mult.push_back(c);
            }
            // n! / prod(c!), built up as a product of binomials.
            uint64_t ways = 1;
            int placed = 0;
            for (int c : mult) {
                for (int i = 1; i <= c; ++i)
                    ways = ways * static_cast<uint64_t>(placed + i) / static_cast<uint64_t>(i);
                placed += c;
            }
            total += ways;
        }
        return total;
    }

    double LastMoveAt() const {
        return LevelExplore::FIRST_MOVE_AT + spacing_ * static_cast<double>(seq_.size() - 1);
    }

    void Ended(PinSession& s, Found& f, uint64_t weight) {
        if (s.Won()) {
            f.won += weight;
            f.Win(seq_);
            bool outDecoy = false, outMove = false;
            for (size_t m = 0; m < moves_.size(); ++m)
                if (uses_[m] == 0) (moves_[m].decoy ? outDecoy : outMove) = true;
            if (outMove) {
                ++f.leaveOutCount;
                if (f.leaveOuts.size() < LevelExplore::MAX_LISTED) f.leaveOuts.push_back(seq_);
            } else if (outDecoy) {
                ++f.decoyLeaveOutCount;
                if (f.decoyLeaveOuts.size() < LevelExplore::MAX_LISTED) f.decoyLeaveOuts.push_back(seq_);
            }
        } else {
            f.lost += weight;
        }
    }

    // The last move of seq_ has just started: plays until the next move is due, then branches.
    Found Branch(PinSession& s) {
        Found f;
        ++f.runs;
        if (shared_->runs.fetch_add(1) >= options_.maxRuns) {
            f.capped = true;
            return f;
        }
        if (s.RunUntil(LastMoveAt() + spacing_)) {
            Ended(s, f, Completions());
            return f;
        }
        f.Merge(Expand(s));
        return f;
    }

    // At the moment the next move is due: every next move in a copy of this process, then (once every move
    // has been made) the play that stops here, in this one.
    Found Expand(PinSession& s) {
        // Each next move's branch, in move order whether it ran beside this process or before it went on, so
        // that the report is the same for any number of processes.
        std::vector<Found> branches(moves_.size());
        std::vector<std::pair<size_t, Child>> running;
        bool failed = false;
        const bool stopsHere = Complete() && !seq_.empty();
        // Where no play stops here, the last next move goes on in this process: its state is needed no more.
        size_t last = moves_.size();
        for (size_t m = 0; m < moves_.size(); ++m)
            if (uses_[m] < Cap(m)) last = m;
        for (size_t m = 0; m < moves_.size(); ++m) {
            if (uses_[m] >= Cap(m) || (m == last && !stopsHere)) continue;
            bool parallel = TakeSlot();
            int fds[2];
            if (::pipe(fds) != 0) {
                if (parallel) GiveSlot();
                failed = true;
                continue;
            }
            pid_t pid = ::fork();
            if (pid < 0) {
                ::close(fds[0]);
                ::close(fds[1]);
                if (parallel) GiveSlot();
                failed = true;
                continue;
            }
            if (pid == 0) {
                ::close(fds[0]);
                for (const auto& c : running) ::close(c.second.fd);
                seq_.push_back(static_cast<int>(m));
                ++uses_[m];
                s.Play(moves_[m]);
                Found mine = Branch(s);
                if (parallel) GiveSlot();
                WriteAll(fds[1], mine.Write());
                ::_exit(0);
            }
            ::close(fds[1]);
            if (parallel)
                running.emplace_back(m, Child{pid, fds[0]});
            else
                branches[m] = Collect(Child{pid, fds[0]});
        }
        Found f;
        f.capped = failed;
        if (stopsHere) {
            ++f.runs;
            if (s.RunUntil(LastMoveAt() + LevelExplore::SETTLE_SECONDS))
                Ended(s, f, 1);
            else
                ++f.unfinished;
        } else if (last < moves_.size()) {
            seq_.push_back(static_cast<int>(last));
            ++uses_[last];
            s.Play(moves_[last]);
            branches[last] = Branch(s);
            --uses_[last];
            seq_.pop_back();
        }
        for (const auto& c : running) branches[c.first] = Collect(c.second);
        for (const Found& b : branches) f.Merge(b);
        return f;
    }

    static Found Collect(const Child& c) {
        std::string text;
        char buf[4096];
        for (;;) {
            ssize_t n = ::read(c.fd, buf, sizeof buf);
            if (n > 0) {
                text.append(buf, static_cast<size_t>(n));
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                break;
            }
        }
        ::close(c.fd);
        int status = 0;
        while (::waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
        }
        return Found::Read(text);
    }

    static void WriteAll(int fd, const std::string& text) {
        size_t done = 0;
        while (done < text.size()) {
            ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        ::close(fd);
    }

    bool TakeSlot() {
        int free = shared_->freeSlots.load();
        while (free > 0)
            if (shared_->freeSlots.compare_exchange_weak(free, free - 1)) return true;
        return false;
    }
    void GiveSlot() { shared_->freeSlots.fetch_add(1); }

    std::vector<PinMove> moves_;
    float spacing_;
    ExploreOptions options_;
    Shared* shared_;
    std::vector<int> seq_;
    std::vector<int> uses_;
};

ExploreTally Tally(const std::string& assets, const std::string& level, const std::vector<PinMove>& moves,
                   float spacing, ExploreOptions options) {
    ExploreTally t;
    t.spacing = spacing;
    void* mem = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (mem == MAP_FAILED) {
        t.capped = true;
        return t;
    }
    auto* shared = new (mem) Shared{};
    shared->runs = 0;
    shared->freeSlots = std::max(options.jobs, 1) - 1;
    Found f;
    {
        PinSession s(assets, level);
        if (s.error().empty() && !s.RunUntil(LevelExplore::FIRST_MOVE_AT)) {
            Explorer e(moves, spacing, options, shared);
            f = e.Root(s);
        } else {
            f.capped = true;  // the level ended before the first move could be made
        }
    }
    shared->~Shared();
    ::munmap(mem, sizeof(Shared));
    t.won = f.won;
    t.lost = f.lost;
    t.unfinished = f.unfinished;
    t.runs = f.runs;
    t.capped = f.capped;
    t.shortestWin = f.shortestWin;
    t.leaveOuts = f.leaveOuts;
    t.leaveOutCount = f.leaveOutCount;
    t.decoyLeaveOutCount = f.decoyLeaveOutCount;
    t.decoyLeaveOuts = f.decoyLeaveOuts;
    return t;
}

}  // namespace

std::string ExploreReport::MoveNames(const std::vector<int>& play) const {
    std::string s;
    for (int i : play) {
        if (!s.empty()) s += " > ";
        s += i >= 0 && static_cast<size_t>(i) < moves.size() ? moves[static_cast<size_t>(i)].name : "?";
    }
    return s.empty() ? "(none)" : s;
}

ExploreReport LevelExplore::Explore(const std::string& assets, const std::string& level,
                                    ExploreOptions options) {
    ExploreReport report;
    report.level = level;
    std::vector<PinMove> moves;
    {
        PinSession s(assets, level);
        if (!s.error().empty()) {
            report.error = s.error();
            return report;
        }
        if (!s.game()) {
            report.error = NOT_A_PIN_LEVEL;
            return report;
        }
        report.tutorial = s.game()->Tutorial() != nullptr;
        moves = s.Moves();
    }
    for (const PinMove& m : moves) report.moves.push_back({m.name, m.undoable, false});
    if (moves.empty()) {
        report.error = "the level has no moves";
        return report;
    }
    if (moves.size() > MAX_MOVES) {
        report.error = "too many moves to play every order (" + std::to_string(moves.size()) + ")";
        return report;
    }
    if (!ExploreRules::ReadDecoys(assets, report)) return report;
    for (size_t i = 0; i < moves.size(); ++i) moves[i].decoy = report.moves[i].decoy;
    for (float spacing : {SHORT_SPACING, LONG_SPACING})
        report.tallies.push_back(Tally(assets, level, moves, spacing, options));
    if (options.playsOnly) return report;
    ExploreRules::PlayIdle(assets, report);
    ExploreRules::PlaySolution(assets, report);
    ExploreRules::PlayDecoys(assets, moves, report);
    ExploreRules::Judge(report);
    return report;
}

bool IsNotAPinLevel(const ExploreReport& r) {
    return r.error == NOT_A_PIN_LEVEL;
}

}  // namespace Quartet
