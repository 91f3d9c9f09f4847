/*
 * Draws pipe boards from a seed, keeps the first one the solver accepts, and writes it with its
 * scripts. GeneratePipeTurn either reads a layout from text or loops over attempts, passing each
 * draw through a quick solve and Judge before WritePipeTurn. WritePipeTurn solves the layout
 * again, writes four files, then judges the board found in the written scene and removes the files
 * if that fails. The draw itself proves nothing: filler pieces can open shorter or extra ways, so
 * both judgements are needed.
 */
#include "app/levelgen_pipeturn.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "app/levelcheck_pipeturn.h"
#include "app/levelgen_random.h"

namespace fs = std::filesystem;

namespace Quartet {

// The variable exists only so that its initializer runs the registration before main looks up the
// kind.
static const bool registered = RegisterLevelGenKind("pipeturn", &GeneratePipeTurn);

namespace {

using PipeTurnGame::PipeBoard;
using PipeTurnGame::PipeSolution;

struct Size {
    int rows, cols;
};
// Larger boards for longer solutions: room for a longer way and for more wrong turns beside it.
Size BoardSize(int moves) {
    // The size counts the core rows only; DrawPipeTurnLayout adds one row above for the goal and
    // one below for the source. Five moves give a 4 x 4 core in a grid of 6 rows.
    if (moves <= 2) return {2, 3};
    if (moves <= 4) return {3, 4};
    if (moves <= 6) return {4, 4};
    if (moves <= 8) return {4, 5};
    if (moves <= 10) return {5, 5};
    return {5, 6};
}

// DR, DC and SIDE are read with the same index, so their order must change together.
constexpr int DR[4] = {0, -1, 0, 1}, DC[4] = {-1, 0, 1, 0};  // L U R D in grid steps (row down)
constexpr const char* SIDE = "LURD";

// The bits must match those of PipeTurnGame::Openings, which are masked with them. They do not
// follow the LURD order: left and right make 3, up and down make 12.
int FlagOf(char s) {
    return s == 'L' ? 1 : s == 'R' ? 2 : s == 'U' ? 4 : 8;
}

// A random simple path through the core rows (1..rows) from `from` to `to`, at most `maxLen` cells.
bool RandomPath(Rng& rng, int rows, int cols, std::pair<int, int> from, std::pair<int, int> to, int minLen,
                int maxLen, std::vector<std::pair<int, int>>& path) {
    // Two spare rows let the core's row numbers 1..rows index the table directly.
    std::vector<std::vector<char>> used(rows + 2, std::vector<char>(cols, 0));
    long budget = 20000;
    std::function<bool(std::pair<int, int>)> walk = [&](std::pair<int, int> at) -> bool {
        // The budget bounds the backtracking. Once it is spent, every further call fails before
        // touching path or used, so the open calls unwind quickly.
        if (--budget < 0) return false;
        path.push_back(at);
        used[at.first][at.second] = 1;
        // Reaching the end too early does not count, and the walk never passes through it: the
        // cell is undone and a longer way is tried.
        if (at == to && static_cast<int>(path.size()) >= minLen) return true;
        if (at != to && static_cast<int>(path.size()) < maxLen) {
            int order[4] = {0, 1, 2, 3};
            // A Fisher-Yates shuffle on the seeded source, since std::shuffle may give another
            // order in another standard library.
            for (int i = 3; i > 0; --i) std::swap(order[i], order[rng.Below(i + 1)]);
            for (int k : order) {
                int r = at.first + DR[k], c = at.second + DC[k];
                if (r < 1 || r > rows || c < 0 || c >= cols || used[r][c]) continue;
                if (walk({r, c})) return true;
            }
        }
        // Freeing the cell lets another branch use it, and leaves path empty when the whole search
        // fails.
        used[at.first][at.second] = 0;
        path.pop_back();
        return false;
    };
    path.clear();
    return walk(from);
}

// Gives the side of a that faces b: from (3,1) to (2,1) it is U. The cells must be neighbours, or
// the answer is a question mark, which FlagOf would read as down.
char SideTo(std::pair<int, int> a, std::pair<int, int> b) {
    for (int k = 0; k < 4; ++k)
        if (a.first + DR[k] == b.first && a.second + DC[k] == b.second) return SIDE[k];
    return '?';
}

const char* INNOCENTS = "GHBK";

}  // namespace

PipeTurnLayout DrawPipeTurnLayout(uint64_t seed, int moves, int attempt) {
    // The layout depends on these three numbers alone, so any attempt can be drawn again without
    // the ones before it.
    Rng rng(seed * 1000003ull + static_cast<uint64_t>(moves) * 7919ull + static_cast<uint64_t>(attempt));
    Size size = BoardSize(moves);
    int rows = size.rows + 2, cols = size.cols;
    std::vector<std::vector<std::string>> g(rows, std::vector<std::string>(cols, "."));
    bool gas = rng.Below(3) == 0;
    std::string tail = gas ? "g" : "";
    int srcCol = rng.Below(cols), goalCol = rng.Below(cols);
    g[rows - 1][srcCol] = std::string("S") + (gas ? "g" : "i") + "U";
    g[0][goalCol] = "VD" + tail;
    // One or two innocents on the goal row, not beside each other's opening by chance alone.
    int innocents = 1 + (cols >= 4 ? rng.Below(2) : 0);
    for (int k = 0; k < innocents; ++k) {
        // Each innocent gets ten tries at a free column and is left out if all of them hit taken
        // ones.
        for (int tries = 0; tries < 10; ++tries) {
            int c = rng.Below(cols);
            if (g[0][c] != ".") continue;
            g[0][c] = std::string(1, INNOCENTS[rng.Below(4)]) + "D" + tail;
            break;
        }
    }
    std::vector<std::pair<int, int>> path;
    // The way gets at least as many cells as moves, capped at the length of a corner-to-corner
    // path. Five moves on a 4 x 4 core ask for min(5, 7) = 5 cells; twelve on 5 x 6 ask for
    // min(12, 10) = 10.
    int minLen = std::max(2, std::min(moves, size.rows + size.cols - 1));
    if (!RandomPath(rng, size.rows, cols, {size.rows, srcCol}, {1, goalCol}, minLen, size.rows * cols, path))
        return PipeTurnLayout::FromRows({});
    // The way's pieces at their solved steps, then turned back by the moves spread over them.
    std::vector<std::pair<int, int>> cells = path;
    // With source and goal at the ends, each piece of the way has a neighbour on both sides. From
    // here cells[i] is path[i - 1], while way and path share their index.
    cells.insert(cells.begin(), {rows - 1, srcCol});
    cells.push_back({0, goalCol});
    struct Way {
        char kind;
        int target, steps;
    };
    std::vector<Way> way;
    for (size_t i = 1; i + 1 < cells.size(); ++i) {
        int need = FlagOf(SideTo(cells[i], cells[i - 1])) | FlagOf(SideTo(cells[i], cells[i + 1]));
        bool straight = need == 3 || need == 12;
        char kind = straight ? 'I' : 'L';
        if (rng.Below(100) < (straight ? 10 : 20)) kind = 'T';
        PipeTurnGame::PIPE_TYPE type = kind == 'I'   ? PipeTurnGame::PIPE_TYPE::I_PIPE
                                       : kind == 'L' ? PipeTurnGame::PIPE_TYPE::L_PIPE
                                                     : PipeTurnGame::PIPE_TYPE::T_PIPE;
        int m = PipeTurnGame::MaxRotate(type);
        // Collects the rotations that open at least the two needed sides; a T may also open a
        // third. The list must not be empty, because Below needs n > 0.
        std::vector<int> fit;
        for (int k = 0; k < m; ++k)
            if ((PipeTurnGame::Openings(type, k) & need) == need) fit.push_back(k);
        way.push_back({kind, fit[rng.Below(static_cast<int>(fit.size()))], m});
    }
    std::vector<int> cost(way.size(), 0);
    int capacity = 0;
    // A piece can be turned back by at most steps - 1 taps, as a full round would bring it home.
    // Pieces with 2, 2 and 4 steps hold 1 + 1 + 3 = 5 taps. With less room than moves, the loop
    // below would never end.
    for (const Way& w : way) capacity += w.steps - 1;
    if (capacity < moves) return PipeTurnLayout::FromRows({});
    for (int left = moves; left > 0;) {
        int i = rng.Below(static_cast<int>(way.size()));
        if (cost[i] + 1 >= way[i].steps) continue;
        ++cost[i];
        --left;
    }
    for (size_t i = 0; i < way.size(); ++i) {
        // Steps back from the solved rotation and wraps below zero: target 1, cost 3 and 4 steps
        // give -2, then 2, from which three taps pass 3 and 0 to reach 1.
        int start = ((way[i].target - cost[i]) % way[i].steps + way[i].steps) % way[i].steps;
        g[path[i].first][path[i].second] = std::string(1, way[i].kind) + std::to_string(start);
    }
    // Everything else: wrong turns, a few walls and bolted pieces.
    for (int r = 1; r <= size.rows; ++r)
        for (int c = 0; c < cols; ++c) {
            if (g[r][c] != ".") continue;
            // One roll decides both cases: 0 to 7 is a wall, 8 to 21 a bolted piece, the rest a
            // piece that turns.
            int roll = rng.Below(100);
            if (roll < 8) {
                g[r][c] = "#";
                continue;
            }
            const char* kinds = "ILLTT";
            char kind = kinds[rng.Below(5)];
            int m = kind == 'I' ? 2 : 4;
            g[r][c] = std::string(1, kind) + std::to_string(rng.Below(m)) + (roll < 22 ? "*" : "");
        }
    PipeTurnLayout l;
    l.cells = g;
    return l;
}

namespace {

struct Verdict {
    bool ok = false;
    std::string why;
};

// The order matters: the tap counts mean something only once the solve is known to be exact. A
// move count of zero or less skips the comparison, and a negative count of end states means they
// were not counted. A losing sequence must exist because the fail script is made from it.
Verdict Judge(const PipeSolution& s, int moves, bool allowSingle) {
    if (s.decidedAtStart) return {false, "decided before the first tap"};
    if (!s.solvable || !s.exact) return {false, "not proven solvable in fewest taps"};
    if (moves > 0 && s.fewestTaps != moves)
        return {false, "fewest taps " + std::to_string(s.fewestTaps) + ", not " + std::to_string(moves)};
    if (s.fewestTaps < 2 && !allowSingle) return {false, "one tap wins"};
    if (s.winningEndStates != 1)
        return {false, s.winningEndStates < 0 ? "too many rotations to count the winning end states"
                                              : std::to_string(s.winningEndStates) + " winning end states"};
    if (s.fewestLosingTaps < 0) return {false, "no tap sequence can lose"};
    return {true, ""};
}

std::string Share(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4e", v);
    return buf;
}

}  // namespace

LevelGenResult WritePipeTurn(const LevelGenRequest& req, const PipeTurnLayout& layout) {
    LevelGenResult out;
    out.tried = 1;
    std::vector<std::pair<int, int>> cellOf;
    // cellOf maps the solver's piece numbers to grid cells, which the tap scripts are written in.
    PipeBoard board = layout.Board(&cellOf);
    PipeSolution s = PipeTurnGame::SolvePipeBoard(board);
    Verdict v = Judge(s, req.moves, req.allowSingleMoveWin);
    if (!v.ok) {
        out.error = v.why;
        return out;
    }
    std::vector<std::pair<int, int>> taps, losing;
    for (int i : s.taps) taps.push_back(cellOf[i]);
    for (int i : s.losingTaps) losing.push_back(cellOf[i]);
    std::error_code ec;
    // Clears what an earlier level of this name left in Levels, but only once the new layout is
    // accepted. The dot in the prefix keeps PipeTurn_Gen_s1_m3 from matching the files of
    // PipeTurn_Gen_s1_m30.
    for (const auto& e : fs::directory_iterator(fs::path(req.assets) / "Levels", ec))
        if (e.path().filename().string().rfind(req.name + ".", 0) == 0) fs::remove(e.path(), ec);
    std::string rows;
    for (const std::string& row : layout.Rows()) rows += row + "\n";
    if (!WriteLevelFile(req.assets, "Scenes/" + req.name + ".json", layout.Scene().dump(1) + "\n", out) ||
        !WriteLevelFile(req.assets, "Levels/" + req.name + ".layout.txt", rows, out) ||
        !WriteLevelFile(req.assets, "Levels/" + req.name + ".solution.json",
                        layout.TapScript(req.name, taps).dump(1) + "\n", out) ||
        !WriteLevelFile(req.assets, "Levels/" + req.name + ".fail.json",
                        layout.TapScript(req.name, losing).dump(1) + "\n", out)) {
        RemoveLevelFiles(req.assets, out);
        return out;
    }
    // The proof on the written scene: the level checker's own copy of the board, found by the pieces' rays.
    PipeTurnCheck check = CheckPipeTurn(req.assets, req.name);
    Verdict proof = check.error.empty() ? Judge(check.solution, req.moves, req.allowSingleMoveWin)
                                        : Verdict{false, check.error};
    // When moves is zero or less, Judge accepts any tap count, so only this comparison ties the
    // scene to the layout.
    if (proof.ok && check.solution.fewestTaps != s.fewestTaps) proof = {false, "the scene's board differs"};
    if (!proof.ok) {
        out.error = "the written scene does not prove: " + proof.why;
        RemoveLevelFiles(req.assets, out);
        return out;
    }
    const PipeSolution& p = check.solution;
    out.ok = true;
    out.facts.push_back("fewest taps " + std::to_string(p.fewestTaps) + ", winning end states " +
                        std::to_string(p.winningEndStates) + ", win share " + Share(p.winShare) +
                        ", quickest loss " + std::to_string(p.fewestLosingTaps) + " taps");
    for (const std::string& row : layout.Rows()) out.facts.push_back("| " + row);
    return out;
}

LevelGenResult GeneratePipeTurn(const LevelGenRequest& req) {
    LevelGenResult out;
    if (!req.layoutFile.empty()) {
        std::ifstream in(req.layoutFile);
        std::vector<std::string> rows;
        for (std::string line; std::getline(in, line);)
            if (line.find_first_not_of(" \t") != std::string::npos) rows.push_back(line);
        // A file that cannot be opened also ends here, as it yields no rows.
        if (rows.empty()) {
            out.error = "no rows in " + req.layoutFile;
            return out;
        }
        return WritePipeTurn(req, PipeTurnLayout::FromRows(rows));
    }
    std::string last;
    for (int attempt = 0; attempt < req.attempts; ++attempt) {
        PipeTurnLayout layout = DrawPipeTurnLayout(req.seed, req.moves, attempt);
        // An empty layout means the draw found no path or had no room for the moves; it does not
        // count as tried.
        if (layout.cells.empty()) continue;
        ++out.tried;
        PipeBoard board = layout.Board();
        // A quick look before the full solve: a board decided at once or won in fewer taps is dropped here.
        PipeSolution s = PipeTurnGame::SolvePipeBoard(board, 200000);
        Verdict v = Judge(s, req.moves, req.allowSingleMoveWin);
        if (!v.ok) {
            last = v.why;
            continue;
        }
        LevelGenResult w = WritePipeTurn(req, layout);
        // WritePipeTurn reports one candidate, so the loop's own count replaces it.
        w.tried = out.tried;
        if (w.ok) return w;
        last = w.error;
    }
    out.error = "no candidate proved (last: " + last + ")";
    return out;
}

}  // namespace Quartet
