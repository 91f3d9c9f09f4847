#include "app/levelgen_waterpipe.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "app/levelcheck_waterpipe.h"
#include "app/levelgen_random.h"

namespace fs = std::filesystem;

namespace Quartet {

static const bool registered = RegisterLevelGenKind("waterpipe", &GenerateWaterPipe);

namespace {

using Kind = WaterPipeLayout::Kind;
using Pt = WaterPipeLayout::P;

// The wall is a lattice: inlet slots 1.2 apart on rows 2.2 apart, hose roots halfway between two slots and
// 1.0 above them. A short hose reaches the two slots beside it, a long one four; every slot
// beyond is well out of reach, so what a hose reaches never hangs on a hair.
constexpr int ROWS = 3, SLOTS = 7, ROOT_SLOTS = 6;
constexpr double ROW0 = 3.3, ROW_STEP = 2.2, ROOT_ABOVE = 1.0, DROP = ROW_STEP - ROOT_ABOVE;
constexpr double SHORT_HOSE = 1.17, LONG_HOSE = 2.1;
constexpr double GOAL_Y = -2.75, WALL_X = 4.2;

double SlotX(int i) {
    return -3.6 + 1.2 * i;
}
double RootX(int j) {
    return -3.0 + 1.2 * j;
}
double RowY(int k) {
    return ROW0 - ROW_STEP * k;
}  // k = 0 .. ROWS-1
double RootY(int k) {
    return RowY(k) + ROOT_ABOVE;
}  // the roots of the hoses that reach row k
// The slots a hose at root slot j reaches: the two beside it, and for a long hose the next two out.
std::vector<int> Reachable(int j, bool longHose) {
    std::vector<int> out;
    for (int i = j - (longHose ? 1 : 0); i <= j + 1 + (longHose ? 1 : 0); ++i)
        if (i >= 0 && i < SLOTS) out.push_back(i);
    return out;
}

struct Draw {
    Rng rng;
    WaterPipeLayout layout;
    // Occupancy: inlet slots per row, root slots per row (k: the row the hose reaches), horizontal runs.
    std::vector<std::vector<char>> slot, root;
    std::vector<std::tuple<double, double, double>> runs;  // y, x0, x1
    int serial = 0;
    explicit Draw(uint64_t seed)
        : rng(seed), slot(ROWS, std::vector<char>(SLOTS, 0)), root(ROWS, std::vector<char>(ROOT_SLOTS, 0)) {}

    bool RunFree(double y, double x0, double x1) const {
        if (x0 > x1) std::swap(x0, x1);
        for (auto [ry, a, b] : runs)
            if (std::abs(ry - y) < 0.35 && std::max(a, x0) < std::min(b, x1) + 0.4) return false;
        return true;
    }
    void TakeRun(double y, double x0, double x1) { runs.push_back({y, std::min(x0, x1), std::max(x0, x1)}); }
    // A slot takes an inlet; slots under it on the rows below stay free when `column` (a long drop).
    void TakeSlot(int k, int i, bool column) {
        slot[k][i] = 1;
        if (column)
            for (int r = k + 1; r < ROWS; ++r) slot[r][i] = 2;
    }
    std::string Id(const char* prefix) { return prefix + std::to_string(++serial); }
    WaterPipeLayout::Pipe& NewPipe(const std::string& id) {
        layout.pipes.push_back({});
        layout.pipes.back().id = id;
        return layout.pipes.back();
    }
    // A hose on pipe `p` at root slot j of row k (reaching row k).
    void AddHose(WaterPipeLayout::Pipe& p, int k, int j, bool longHose, const std::string& id) {
        root[k][j] = 1;
        if (longHose && k + 1 < ROWS) root[k + 1][j] = 2;  // its rest end hangs there
        WaterPipeLayout::Opening h;
        h.id = id;
        h.kind = Kind::HOSE;
        h.at = {RootX(j), RootY(k)};
        h.length = longHose ? LONG_HOSE : SHORT_HOSE;
        p.openings.push_back(h);
    }
    // An inlet on row k slot i whose pipe goes on to its end: a drop of DROP and, by kind, an outlet.
    WaterPipeLayout::Pipe& AddInletPipe(int k, int i, Kind end, const std::string& pid) {
        WaterPipeLayout::Pipe& p = NewPipe(pid);
        Pt top{SlotX(i), RowY(k)};
        WaterPipeLayout::Opening in;
        in.id = "In" + pid;
        in.kind = Kind::INLET;
        in.at = top;
        p.openings.push_back(in);
        if (end == Kind::GOAL) {
            p.runs.push_back({top, {top.x, GOAL_Y + 0.15}});
            WaterPipeLayout::Opening g;
            g.id = "Goal";
            g.kind = Kind::GOAL;
            g.at = {top.x, GOAL_Y};
            p.openings.push_back(g);
            TakeSlot(k, i, true);
            return p;
        }
        double bottom = RowY(k) - (end == Kind::HOSE ? DROP : 0.45);
        p.runs.push_back({top, {top.x, bottom}});
        if (end == Kind::BOX || end == Kind::DRAIN) {
            WaterPipeLayout::Opening o;
            o.id = (end == Kind::BOX ? "Zap" : "Out") + pid;
            o.kind = end;
            o.at = {top.x, bottom - 0.15};
            p.openings.push_back(o);
        }
        // A box hangs below its outlet, where the next row's slot would be.
        TakeSlot(k, i, false);
        if (end == Kind::BOX && k + 1 < ROWS) slot[k + 1][i] = 2;
        return p;
    }
};

}  // namespace

double WaterPipeShareCap(int moves) {
    static const double caps[] = {1.0 / 3, 1.0 / 3, 0.2, 0.12, 0.07, 0.04, 0.025};
    return caps[std::clamp(moves, 0, 6)];
}

WaterPipeLayout DrawWaterPipeLayout(uint64_t seed, int moves, int attempt) {
    Draw d(seed * 2654435761ull + static_cast<uint64_t>(moves) * 97ull +
           static_cast<uint64_t>(attempt) * 7ull + 1);
    Rng& rng = d.rng;
    // How the moves split: hoses in a chain down to the shower, and forbidden inlets to close first.
    if (moves < 1) return {};
    int depth = 1 + rng.Below(std::min(moves, ROWS));
    int plugs = moves - depth;
    if (depth + plugs > 4 || plugs > depth + 1) return {};
    WaterPipeLayout& L = d.layout;
    // The source's pipe along the top, from the tank to the first hose.
    int j = 1 + rng.Below(ROOT_SLOTS - 1);
    WaterPipeLayout::Pipe& start = d.NewPipe("Start");
    start.start = true;
    start.runs.push_back({{L.tank.x + 0.8, RootY(0)}, {RootX(j), RootY(0)}});
    d.TakeRun(RootY(0), L.tank.x, RootX(j));
    bool longHose = rng.Below(2) == 0;
    d.AddHose(start, 0, j, longHose, "HoseA");
    std::vector<std::string> chainPipes;  // pipes that may carry a plug, with their rows
    std::vector<int> chainRows;
    std::vector<int> chainSlots;
    const char* hoseNames[] = {"HoseA", "HoseB", "HoseC", "HoseD"};
    int hoseCount = 1;
    int goalSlot = -1, goalRow = -1;
    for (int k = 0; k < depth; ++k) {
        std::vector<int> reach = Reachable(j, longHose);
        std::vector<int> free;
        for (int i : reach)
            if (!d.slot[k][i]) free.push_back(i);
        if (free.empty()) return {};
        int i = free[rng.Below(static_cast<int>(free.size()))];
        bool last = k == depth - 1;
        if (last) {
            if (SlotX(i) > 2.5) return {};  // the end scene needs room on its right
            d.AddInletPipe(k, i, Kind::GOAL, "G");
            goalSlot = i, goalRow = k;
            chainPipes.push_back("G"), chainRows.push_back(k), chainSlots.push_back(i);
        } else {
            std::string pid = std::string("M") + std::to_string(k + 1);
            WaterPipeLayout::Pipe& p = d.AddInletPipe(k, i, Kind::HOSE, pid);
            // On to a root beside the drop, and that root's own hose.
            int nj = rng.Below(2) == 0 ? i - 1 : i;
            if (nj < 0 || nj >= ROOT_SLOTS || d.root[k + 1][nj]) nj = nj == i ? i - 1 : i;
            if (nj < 0 || nj >= ROOT_SLOTS || d.root[k + 1][nj]) return {};
            double y = RowY(k) - DROP;
            if (!d.RunFree(y, SlotX(i), RootX(nj))) return {};
            p.runs[0].push_back({RootX(nj), y});
            d.TakeRun(y, SlotX(i), RootX(nj));
            longHose = rng.Below(3) == 0;
            d.AddHose(p, k + 1, nj, longHose, hoseNames[hoseCount++]);
            chainPipes.push_back(pid), chainRows.push_back(k), chainSlots.push_back(i);
            j = nj;
        }
        // Wrong inlets beside the way: a box, a drain, a dead end.
        std::vector<int> rest;
        for (int s : reach)
            if (!d.slot[k][s]) rest.push_back(s);
        int decoys = std::min<int>(static_cast<int>(rest.size()), rng.Below(3));
        for (int n = 0; n < decoys; ++n) {
            int pick = rng.Below(static_cast<int>(rest.size()));
            int s = rest[pick];
            rest.erase(rest.begin() + pick);
            int roll = rng.Below(10);
            Kind end = roll < 5 ? Kind::BOX : roll < 8 ? Kind::DRAIN : Kind::INLET;
            d.AddInletPipe(k, s, end, d.Id(end == Kind::BOX ? "F" : end == Kind::DRAIN ? "D" : "E"));
        }
    }
    // Forbidden inlets on the way's pipes, each with a spare hose on a dry stub that can close it.
    for (int n = 0; n < plugs; ++n) {
        bool placed = false;
        for (int tries = 0; tries < 12 && !placed; ++tries) {
            int c = rng.Below(static_cast<int>(chainPipes.size()));
            const std::string& pid = chainPipes[c];
            int row = chainRows[c], xs = chainSlots[c];
            // On the shower's pipe the plug may sit on any row it passes; elsewhere beside the pipe's own
            // inlet.
            if (pid == "G" && goalRow + 1 < ROWS && rng.Below(2) == 0)
                row = goalRow + 1 + rng.Below(ROWS - goalRow - 1);
            int side = rng.Below(2) == 0 ? -1 : 1;
            int xp = xs + side;
            if (xp < 0 || xp >= SLOTS || d.slot[row][xp]) continue;
            double by = RowY(row) - 0.3;
            if (!d.RunFree(by, SlotX(xs), SlotX(xp))) continue;
            // The spare hose's root: beside the plug, on the side away from the pipe, fed from the nearer
            // wall.
            int rj = side < 0 ? xp - 1 : xp;
            if (rj < 0 || rj >= ROOT_SLOTS || d.root[row][rj]) continue;
            double ry = RootY(row), wall = RootX(rj) < 0 ? -WALL_X : WALL_X;
            if (!d.RunFree(ry, wall, RootX(rj))) continue;
            if (row == 0 && wall < 0) continue;  // the tank's pipe runs there
            WaterPipeLayout::Pipe* owner = nullptr;
            for (auto& p : L.pipes)
                if (p.id == pid) owner = &p;
            WaterPipeLayout::Opening plug;
            plug.id = "Plug" + std::to_string(n + 1);
            plug.kind = Kind::PLUG;
            plug.at = {SlotX(xp), RowY(row)};
            owner->runs.push_back({plug.at, {SlotX(xp), by}, {SlotX(xs), by}});
            // The plug goes before the pipe's other openings, so its spray is what the game sees first.
            owner->openings.insert(owner->openings.begin() + 1, plug);
            d.TakeSlot(row, xp, false);
            d.TakeRun(by, SlotX(xs), SlotX(xp));
            if (hoseCount >= 4) return {};
            WaterPipeLayout::Pipe& spare = d.NewPipe(d.Id("P"));
            spare.runs.push_back({{wall, ry}, {RootX(rj), ry}});
            d.TakeRun(ry, wall, RootX(rj));
            d.AddHose(spare, row, rj, false, hoseNames[hoseCount++]);
            placed = true;
        }
        if (!placed) return {};
    }
    if (goalSlot < 0) return {};
    double gx = SlotX(goalSlot);
    L.gardenerX = gx > -0.5 ? gx - 2.6 : gx + 3.2;
    L.gardenerX = std::clamp(L.gardenerX, -3.7, 3.7);
    return L;
}

namespace {

nlohmann::json DragScript(const std::string& level, const WaterPipeLayout& l, const WaterPipeModel& m,
                          const std::vector<WaterPipeModel::Move>& moves) {
    auto R = [](double v) { return std::round(v * 10000.0) / 10000.0; };
    nlohmann::json acts = nlohmann::json::array();
    double t = 1.0;
    for (const auto& mv : moves) {
        Pt a = WaterPipeLayout::RestEnd(*l.Find(m.hoses[mv.hose]));
        Pt b = WaterPipeLayout::SnapPoint(*l.Find(m.inlets[mv.inlet]));
        acts.push_back({{"t", R(t)}, {"press", {R(a.x), R(a.y)}}});
        acts.push_back({{"t", R(t + 0.1)}, {"drag", {R(b.x), R(b.y)}}, {"duration", 0.0}});
        acts.push_back({{"t", R(t + 0.4)}, {"release", true}});
        t += 1.0;
    }
    return {{"level", level}, {"actions", acts}};
}

constexpr size_t MAX_TRIES = 400;  // keeps the level checker's exhaustive play to seconds

std::string Judge(const WaterPipeModel& m, int moves, bool allowSingle) {
    if (!m.doubt.empty()) return "doubtful reach: " + m.doubt;
    if (m.tries.empty()) return "no try";
    if (m.tries.size() > MAX_TRIES) return std::to_string(m.tries.size()) + " tries";
    int fewest = m.FewestWinningMoves();
    if (fewest != moves) return "fewest moves " + std::to_string(fewest);
    if (fewest < 2 && !allowSingle) return "one move wins";
    if (m.WinShare() > WaterPipeShareCap(moves)) return "win share too high";
    bool loses = std::any_of(m.tries.begin(), m.tries.end(), [](const auto& t) { return t.outcome < 0; });
    if (!loses) return "nothing loses";
    return "";
}

}  // namespace

LevelGenResult GenerateWaterPipe(const LevelGenRequest& req) {
    LevelGenResult out;
    std::string last;
    std::map<std::string, int> reasons;
    for (int attempt = 0; attempt < req.attempts; ++attempt) {
        WaterPipeLayout layout = DrawWaterPipeLayout(req.seed, req.moves, attempt);
        if (layout.pipes.empty()) continue;
        ++out.tried;
        WaterPipeModel m = WaterPipeModel::Of(layout);
        if (std::string why = Judge(m, req.moves, req.allowSingleMoveWin); !why.empty()) {
            last = why;
            ++reasons[why.substr(0, why.find(':'))];
            continue;
        }
        // The shortest win and the quickest loss as the level's scripts.
        const WaterPipeModel::Try* win = nullptr;
        const WaterPipeModel::Try* loss = nullptr;
        for (const auto& t : m.tries) {
            if (t.outcome == 1 && (!win || t.moves.size() < win->moves.size())) win = &t;
            if (t.outcome == -1 && (!loss || t.decidedAt < loss->decidedAt)) loss = &t;
        }
        std::vector<WaterPipeModel::Move> lossMoves(loss->moves.begin(),
                                                    loss->moves.begin() + loss->decidedAt);
        LevelGenResult w;
        w.tried = out.tried;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(fs::path(req.assets) / "Levels", ec))
            if (e.path().filename().string().rfind(req.name + ".", 0) == 0) fs::remove(e.path(), ec);
        if (!WriteLevelFile(req.assets, "Scenes/" + req.name + ".json", layout.Scene().dump(1) + "\n", w) ||
            !WriteLevelFile(req.assets, "Levels/" + req.name + ".solution.json",
                            DragScript(req.name, layout, m, win->moves).dump(1) + "\n", w) ||
            !WriteLevelFile(req.assets, "Levels/" + req.name + ".fail.json",
                            DragScript(req.name, layout, m, lossMoves).dump(1) + "\n", w)) {
            RemoveLevelFiles(req.assets, w);
            return w;
        }
        // The proof: the level checker plays every try of the written scene in the engine.
        HoseCheckReport r = HoseCheck::Check(req.assets, req.name);
        int fewest = r.FewestWinningMoves();
        std::string why = !r.error.empty()                   ? r.error
                          : r.tries.size() != m.tries.size() ? "the scene's tries differ from the model's"
                          : r.Wins() != m.Wins()             ? "the scene's wins differ from the model's"
                          : fewest != req.moves              ? "the scene's fewest moves differ"
                                                             : "";
        if (!why.empty()) {
            last = why;
            RemoveLevelFiles(req.assets, w);
            continue;
        }
        char share[64];
        std::snprintf(share, sizeof share, "%.4f", r.WinShare());
        w.ok = true;
        w.facts.push_back("fewest moves " + std::to_string(fewest) + ", " + std::to_string(r.Wins()) +
                          " of " + std::to_string(r.tries.size()) + " tries win (share " + share + ")");
        return w;
    }
    out.error = "no candidate proved (last: " + last + "; rejected:";
    for (const auto& [why, n] : reasons) out.error += " " + std::to_string(n) + " " + why + ",";
    out.error.back() = ')';
    return out;
}

}  // namespace Quartet
