/*
 * Plans a sliding-tile board backwards from its solved state, then writes it as a scene with two
 * scripts. PlanTileLevel lays a random path from runner to goal, fills the other cells with
 * decoys, blanks decoys until one winning arrangement is left, and scrambles the tiles until the
 * solver needs exactly the asked drags. WriteTileLevel turns the finished plan into JSON text
 * without touching the disk, and GenerateTileMove saves that text and checks it again. Cells are
 * numbered z * cols + x with z growing away from the player, and order[slot] names the tile lying
 * in a slot.
 */
#include "app/levelgen_tilemove.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/level_check.h"
#include "app/levelcheck_tilemove.h"
#include "app/levelgen_random.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace Quartet {

namespace {

using TileMoveGame::BoardModel;
using TileMoveGame::Cell;
using TileMoveGame::DIRECTION;
using TileMoveGame::Move;
using Side = TileLevelPlan::Side;

// These bits are mixed with DIRECTION values cast to int in the same openings, so they must equal
// the enum's numbers. All four together make 15.
constexpr int T = 1, B = 2, L = 4, R = 8;

// Turns a side of the board into the direction that leads inward from it. It serves the goal too,
// whose direction therefore points back at the board.
DIRECTION Travel(Side inward) {
    switch (inward) {
        case Side::LEFT:
            return DIRECTION::RIGHT;  // from the left side the path travels right
        case Side::RIGHT:
            return DIRECTION::LEFT;
        case Side::TOP:
            return DIRECTION::BOTTOM;
        default:
            return DIRECTION::TOP;
    }
}

const char* SideName(DIRECTION d) {
    switch (d) {
        case DIRECTION::TOP:
            return "TOP";
        case DIRECTION::BOTTOM:
            return "BOTTOM";
        case DIRECTION::LEFT:
            return "LEFT";
        case DIRECTION::RIGHT:
            return "RIGHT";
        default:
            return "NONE";
    }
}

// The cell one step off the board on that side. The index counts rows on the left and right and
// columns on the top and bottom: on 4 columns, RIGHT with index 2 is (4, 2).
Cell Outside(Side side, int index, int cols, int rows) {
    switch (side) {
        case Side::LEFT:
            return {-1, index};
        case Side::RIGHT:
            return {cols, index};
        case Side::TOP:
            return {index, rows};
        default:
            return {index, -1};
    }
}

Cell Step(Cell c, DIRECTION d) {
    switch (d) {
        case DIRECTION::TOP:
            return {c.x, c.z + 1};
        case DIRECTION::BOTTOM:
            return {c.x, c.z - 1};
        case DIRECTION::LEFT:
            return {c.x - 1, c.z};
        case DIRECTION::RIGHT:
            return {c.x + 1, c.z};
        default:
            return c;
    }
}

// Board sizes by difficulty: a few more cells for each drag, never past what the search packs quickly.
void SizeFor(int moves, Rng& rng, int* cols, int* rows) {
    static const int SIZES[][2] = {{3, 3}, {3, 3}, {3, 4}, {4, 4}, {4, 4}, {4, 5}, {4, 5}, {5, 5}};
    // One move reads the first entry, and eight or more read the last: six moves give 4 x 5.
    const int at = std::clamp(moves - 1, 0, 7);
    *cols = SIZES[at][0], *rows = SIZES[at][1];
    // A board that is not square is turned on its side half the time. Square sizes draw no number
    // here, so the random stream moves on differently for them.
    if (*cols != *rows && rng.Below(2)) std::swap(*cols, *rows);
}

// Finds a random path by depth-first search with backtracking, from the cell next to the runner to
// a side where it leaves the board. A cell's openings are non-zero only while it is on the current
// path. Lengths count tiles, without runner and goal.
struct PathMaker {
    int cols, rows;
    Cell start;
    DIRECTION startTravel;
    int minLen, maxLen;
    // A reference, so the search and the planner draw from one stream and the next attempt goes on
    // from where this one stopped.
    Rng& rng;
    std::vector<int> cells;     // path cells in order
    std::vector<int> openings;  // by cell, 0 off the path
    Cell goal;
    size_t budget = 40000;

    bool Inside(Cell c) const { return c.x >= 0 && c.z >= 0 && c.x < cols && c.z < rows; }
    int Index(Cell c) const { return c.z * cols + c.x; }

    bool Walk(Cell c, DIRECTION travel) {
        if (budget-- == 0) return false;
        const int at = Index(c);
        cells.push_back(at);
        // The path enters a tile by the side opposite to its travel: moving right, it comes in on
        // the left. That side is skipped as an exit.
        const int entry = static_cast<int>(TileMoveGame::OppositeDir(travel));
        DIRECTION exits[4] = {DIRECTION::TOP, DIRECTION::BOTTOM, DIRECTION::LEFT, DIRECTION::RIGHT};
        for (int i = 3; i > 0; --i) std::swap(exits[i], exits[rng.Below(i + 1)]);
        for (DIRECTION e : exits) {
            if (static_cast<int>(e) == entry) continue;
            Cell n = Step(c, e);
            // Set before the exit is tested, so that the tile is already right when the search
            // succeeds. A rejected exit is overwritten by the next one.
            openings[static_cast<size_t>(at)] = entry | static_cast<int>(e);
            if (!Inside(n)) {
                // The goal stands beside the board, never on the near side (it would hide the tiles).
                const int len = static_cast<int>(cells.size());
                if (n == start || n.z < 0 || len < minLen || len > maxLen) continue;
                goal = n;
                return true;
            }
            // A cell already on the path is refused, so the path never crosses itself and each
            // tile has one way in and one way out.
            if (openings[static_cast<size_t>(Index(n))] != 0 ||
                std::find(cells.begin(), cells.end(), Index(n)) != cells.end())
                continue;
            // The last allowed tile may still leave the board, but it may not lead to another
            // tile.
            if (static_cast<int>(cells.size()) >= maxLen) continue;
            if (Walk(n, e)) return true;
        }
        // Back to zero, or the cell would look taken to the other branches.
        openings[static_cast<size_t>(at)] = 0;
        cells.pop_back();
        return false;
    }
};

// Tiles that lead nowhere: mostly blanks, then straights and bends, a few T-pieces and crosses.
int Decoy(Rng& rng) {
    // The pick is even over the table, so repeats set the odds: of 14 entries 3 are blank, 2
    // straight, 4 bends, 4 T-pieces and 1 a cross.
    static const int KINDS[] = {0,     0,     0,         T | B,     L | R,     T | R,     T | L,
                                B | R, B | L, L | R | B, T | B | R, L | R | T, T | B | L, 15};
    return KINDS[rng.Below(static_cast<int>(sizeof KINDS / sizeof KINDS[0]))];
}

// The board's centre in the world. Tiles glide home along the slerp of their positions, which turns about the
// world's origin: with the origin far off the board, every home lies in one direction from it and a glide is
// all but straight (with the origin among the tiles, a tile crossing it would swing out of the board).
constexpr float BOARD_AT = 20.0f;

float WorldX(const TileLevelPlan& p, int x) {
    // Cells are one unit apart around BOARD_AT: four columns lie at 18.5, 19.5, 20.5 and 21.5. The
    // cells beside the board work as well, so column -1 is at 17.5.
    return BOARD_AT + static_cast<float>(x) - (p.cols - 1) / 2.0f;
}
float WorldZ(const TileLevelPlan& p, int z) {
    return BOARD_AT + static_cast<float>(z) - (p.rows - 1) / 2.0f;
}

}  // namespace

// Builds the solver's view of the plan. Tiles and slots are listed in the same cell order, so tile
// i belongs in slot i. The current order is not part of the model; callers pass it separately,
// which lets one model serve the solved and the scrambled board.
BoardModel TileLevelPlan::Model() const {
    BoardModel m;
    for (int z = 0; z < rows; ++z)
        for (int x = 0; x < cols; ++x) {
            const size_t i = static_cast<size_t>(z * cols + x);
            m.tiles.push_back({openings[i], !fixed[i]});
            m.slots.push_back({x, z});
            m.movable.push_back(!fixed[i]);
        }
    m.start = Outside(startSide, startIndex, cols, rows);
    m.goal = Outside(goalSide, goalIndex, cols, rows);
    m.startDir = Travel(startSide);
    m.Prepare();
    return m;
}

// Returns the first plan that passes all tests; a failed step drops the whole attempt and the next
// goes on with the same random stream. The same seed and moves therefore give the same plan, and
// attempts only sets where to stop. On failure the caller's plan is left untouched.
bool PlanTileLevel(uint64_t seed, int moves, int attempts, TileLevelPlan* out, std::string* error) {
    if (moves < 1 || moves > 12) {
        if (error) *error = "--moves must be 1 to 12";
        return false;
    }
    // The source's state walks in fixed steps from seed × step, so near seeds would replay one stream a few
    // draws apart; a hashed seed starts each far from the others.
    Rng rng(Rng(seed ^ (static_cast<uint64_t>(moves) << 56)).Next());
    // From four drags on, one seed in three makes a board with a bolted row.
    const bool bolted = moves >= 4 && rng.Below(3) == 0;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        TileLevelPlan p;
        SizeFor(moves, rng, &p.cols, &p.rows);
        const int n = p.cols * p.rows;
        // The runner starts beside the board on the left, the right or the far side.
        static const Side STARTS[] = {Side::LEFT, Side::RIGHT, Side::TOP};
        p.startSide = STARTS[rng.Below(3)];
        p.startIndex = rng.Below(p.startSide == Side::TOP ? p.cols : p.rows);
        // The shortest path allowed grows with the moves, and the longest leaves at least one cell
        // off it. Three moves on 3 x 4 tiles ask for 5 or 6 tiles at least and min(11, 11) = 11 at
        // most.
        PathMaker maker{p.cols,
                        p.rows,
                        Outside(p.startSide, p.startIndex, p.cols, p.rows),
                        Travel(p.startSide),
                        std::min(n - 2, 2 + moves + rng.Below(2)),
                        std::min(n - 1, 5 + 2 * moves),
                        rng,
                        {},
                        std::vector<int>(static_cast<size_t>(n), 0),
                        {}};
        Cell entry = Step(maker.start, maker.startTravel);
        if (!maker.Walk(entry, maker.startTravel)) continue;
        // The coordinate that lies off the board tells the goal's side. The last case can only be
        // the far side, because Walk refuses a goal on the near one.
        if (maker.goal.x < 0)
            p.goalSide = Side::LEFT, p.goalIndex = maker.goal.z;
        else if (maker.goal.x >= p.cols)
            p.goalSide = Side::RIGHT, p.goalIndex = maker.goal.z;
        else
            p.goalSide = Side::TOP, p.goalIndex = maker.goal.x;
        p.openings = maker.openings;
        // Now and then a path tile gets an extra opening that its exit rule passes by.
        for (int c : maker.cells) {
            // About one path tile in five gets this far, and a drawn side that is already open
            // changes nothing.
            if (rng.Unit() > 0.2) continue;
            int o = p.openings[static_cast<size_t>(c)];
            int extra = 1 << rng.Below(4);
            if (o & extra) continue;
            p.openings[static_cast<size_t>(c)] =
                o | extra;  // kept only if the path still runs (checked below)
        }
        std::vector<bool> onPath(static_cast<size_t>(n), false);
        for (int c : maker.cells) onPath[static_cast<size_t>(c)] = true;
        for (int c = 0; c < n; ++c)
            if (!onPath[static_cast<size_t>(c)]) p.openings[static_cast<size_t>(c)] = Decoy(rng);
        // A bolted board has its far row fixed (no person may stand beyond it).
        p.fixed.assign(static_cast<size_t>(n), false);
        if (bolted) {
            // A runner or goal on the far side rules out the bolted row, so such an attempt is
            // dropped.
            if (p.rows < 4 || p.startSide == Side::TOP || p.goalSide == Side::TOP) continue;
            for (int x = 0; x < p.cols; ++x) p.fixed[static_cast<size_t>((p.rows - 1) * p.cols + x)] = true;
        }
        p.order.resize(static_cast<size_t>(n));
        // Tile i in slot i is the solved board. The order stays like this until the scramble is
        // accepted.
        for (int i = 0; i < n; ++i) p.order[static_cast<size_t>(i)] = i;
        BoardModel model = p.Model();
        // The extra openings are taken back together, not one by one. If even the plain path fails
        // to run, the attempt ends.
        if (!model.Solved(p.order)) {
            // An extra opening turned the path: take them back.
            for (int c : maker.cells)
                p.openings[static_cast<size_t>(c)] = maker.openings[static_cast<size_t>(c)];
            model = p.Model();
            if (!model.Solved(p.order)) continue;
        }
        // Blank decoys until the path is the one way to win.
        TileMoveGame::EndStates ends = TileMoveGame::FindEndStates(model, p.order, 8);
        // Each round blanks one random decoy and counts again, so the loop ends at the latest when
        // no decoy is left. Path tiles are never blanked. The model must be rebuilt every time
        // because it holds a copy of the openings made by Model().
        while (ends.more || ends.states.size() != 1) {
            std::vector<int> busy;
            for (int c = 0; c < n; ++c)
                if (!onPath[static_cast<size_t>(c)] && p.openings[static_cast<size_t>(c)] != 0)
                    busy.push_back(c);
            if (busy.empty()) break;
            p.openings[static_cast<size_t>(
                busy[static_cast<size_t>(rng.Below(static_cast<int>(busy.size())))])] = 0;
            model = p.Model();
            ends = TileMoveGame::FindEndStates(model, p.order, 8);
        }
        // Reached with more than one end state only when blanking every decoy was not enough.
        if (ends.more || ends.states.size() != 1) continue;
        // A board of blanks around a path is no puzzle: keep some tiles that lead nowhere.
        int decoys = 0;
        for (int c = 0; c < n; ++c)
            decoys += !onPath[static_cast<size_t>(c)] && p.openings[static_cast<size_t>(c)] != 0;
        // Applies only when at least four cells lie off the path: a 9-tile path on 4 x 4 leaves 7,
        // so two of them must have openings. Tighter boards may be all blanks.
        if (n - static_cast<int>(maker.cells.size()) >= 4 && decoys < 2) continue;
        // Scramble by random drags until the fewest drags back are exactly `moves`.
        const auto& all = model.Moves();
        // The number of random drags, adjusted from try to try. Drags can undo each other, so a
        // scramble that comes out too easy raises it, and one the solver cannot undo within
        // `moves` lowers it, never below `moves`. With three moves, a board two drags from home
        // raises it from 3 to 4.
        int length = moves;
        for (int tries = 0; tries < 60; ++tries) {
            std::vector<int> order = p.order;
            for (int k = 0; k < length; ++k) {
                const Move& m = all[static_cast<size_t>(rng.Below(static_cast<int>(all.size())))];
                // A drag that is not allowed is passed over but still counts, so fewer than length
                // drags may be made.
                if (model.CanMake(m, order)) BoardModel::Apply(m, order);
            }
            if (model.Solved(order)) {
                ++length;
                continue;
            }
            TileMoveGame::SolveResult r = TileMoveGame::Solve(model, order, moves, 3'000'000);
            // A search that outgrew its limit says nothing about the board, so the attempt is
            // given up instead of scrambled again.
            if (r.tooLarge) break;
            if (r.found && r.moves < moves) {
                ++length;
                continue;
            }
            if (!r.found) {
                length = std::max(moves, length - 1);
                continue;
            }
            // From here the order is the scrambled one the player meets. Openings and fixed flags
            // stay indexed by tile, so they need no change.
            p.order = order;
            p.solution = r.path;
            p.endStates = 1;
            p.winShare = ends.winShare;
            // The unsolved script: the solution's first drag, or (for a one-drag level) a drag that does not
            // win.
            p.wrong = r.path.front();
            if (moves == 1)
                for (const Move& m : all) {
                    // Every drag is tried on a fresh copy, so the order stored in the plan keeps
                    // its scramble.
                    std::vector<int> o = order;
                    if (!model.CanMake(m, o)) continue;
                    BoardModel::Apply(m, o);
                    if (!model.Solved(o)) {
                        p.wrong = m;
                        break;
                    }
                }
            *out = std::move(p);
            return true;
        }
    }
    if (error) *error = "no level with exactly " + std::to_string(moves) + " drags found for this seed";
    return false;
}

namespace {

// Four decimals keep the JSON short and drop the noise of adding up times: 18.123456 becomes
// 18.1235.
double Round(double v) {
    return std::round(v * 10000.0) / 10000.0;
}
json Vec(double x, double y, double z) {
    return json::array({Round(x), Round(y), Round(z)});
}

// Turns drags into timed pointer actions, each taking 1.6 seconds. The first presses at 1.0, drags
// from 1.1 to 1.4 and releases at 1.7; the next presses at 2.6. Each press names a slot's place in
// the world, not a tile, so the drags must be played in order from the plan's scrambled board.
json Script(const TileLevelPlan& p, const std::string& name, const std::vector<Move>& drags) {
    json actions = json::array();
    double t = 1.0;
    const BoardModel model = p.Model();
    for (const Move& m : drags) {
        const Cell a = model.slots[static_cast<size_t>(m.held)], b = model.slots[static_cast<size_t>(m.to)];
        actions.push_back({{"t", Round(t)}, {"press", Vec(WorldX(p, a.x), 0, WorldZ(p, a.z))}});
        t += 0.1;
        actions.push_back(
            {{"t", Round(t)}, {"drag", Vec(WorldX(p, b.x), 0, WorldZ(p, b.z))}, {"duration", 0.3}});
        // The finger rests a moment at the end, so that even a slow frame sees the tile arrive before the
        // release.
        t += 0.6;
        actions.push_back({{"t", Round(t)}, {"release", true}});
        t += 0.9;
    }
    return {{"level", name}, {"actions", actions}};
}

// A link to another scene object by its id; the id must be given to one of the objects
// WriteTileLevel adds.
json Ref(const char* id) {
    return {{"ref", id}};
}

json Cube(const std::string& name, json pos, json size, const std::string& material) {
    return {
        {"name", name},
        {"position", std::move(pos)},
        {"scale", std::move(size)},
        {"components", json::array({{{"type", "Engine.MeshFilter"}, {"fields", {{"primitive", "CUBE"}}}},
                                    {{"type", "Engine.MeshRenderer"},
                                     {"fields", {{"materials", json::array({"TileMove/" + material})}}}}})}};
}

json Blob(const char* name, const char* shape, double x, double y, double w, double h, const char* color,
          int order) {
    return {{"name", name},
            {"components", json::array({{{"type", "Engine.SpriteRenderer"},
                                         {"fields",
                                          {{"shape", shape},
                                           {"size", json::array({Round(w), Round(h)})},
                                           {"color", color},
                                           {"sortingOrder", order},
                                           {"sortingLayer", "Background"},
                                           {"offset", json::array({Round(x), Round(y)})}}}}})}};
}

// Degrees about the vertical axis that turn a figure towards the board. A runner on the left side
// travels RIGHT and gets 90.
int LookY(DIRECTION inward) {
    switch (inward) {
        case DIRECTION::TOP:
            return 0;
        case DIRECTION::RIGHT:
            return 90;
        case DIRECTION::BOTTOM:
            return 180;
        default:
            return -90;
    }
}

}  // namespace

// Expects a plan finished by PlanTileLevel: the order, the solution and the wrong drag are all
// used. The result is text only, so nothing has to be undone if a later step fails.
TileLevelFiles WriteTileLevel(const TileLevelPlan& p, const std::string& name) {
    constexpr double PI = 3.14159265358979;
    const Cell sc = Outside(p.startSide, p.startIndex, p.cols, p.rows);
    const Cell gc = Outside(p.goalSide, p.goalIndex, p.cols, p.rows);
    const DIRECTION sdir = Travel(p.startSide), gdir = Travel(p.goalSide);
    // Tiles far row first, each where the player meets it: slot s holds tile order[s].
    json tiles = json::array();
    // The bounds of the tiles that can move, handed to the game as its range below. A bolted far
    // row stays out: on 4 columns and 5 rows the range ends at z = 21, while the bolted row lies
    // at 22.
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (int z = p.rows - 1; z >= 0; --z)
        for (int x = 0; x < p.cols; ++x) {
            // Place and name come from the slot, openings and fixing from the tile lying in it. A
            // tile open to the top and right uses the template Tile9, and a bolted vertical
            // straight uses Fixed3.
            const size_t slot = static_cast<size_t>(z * p.cols + x);
            const size_t tile = static_cast<size_t>(p.order[slot]);
            const bool fixed = p.fixed[tile];
            tiles.push_back({{"template", std::string("TileMove/Tiles/") + (fixed ? "Fixed" : "Tile") +
                                              std::to_string(p.openings[tile])},
                             {"name", "Tile_" + std::to_string(x) + "_" + std::to_string(z)},
                             {"position", Vec(WorldX(p, x), 0, WorldZ(p, z))}});
            if (!fixed) {
                minX = std::min(minX, WorldX(p, x)), maxX = std::max(maxX, WorldX(p, x));
                minZ = std::min(minZ, WorldZ(p, z)), maxZ = std::max(maxZ, WorldZ(p, z));
            }
        }
    // The view: a fixed tilt; the board with its runner and goal filling the width between small margins,
    // centred in the play area between the top band and the bottom band.
    const double pitch = 52.0 * PI / 180.0;
    // The extent takes in runner and goal, which stand one cell off the board.
    double xs[2] = {
        std::min({(double)WorldX(p, 0), (double)WorldX(p, sc.x), (double)WorldX(p, gc.x)}),
        std::max({(double)WorldX(p, p.cols - 1), (double)WorldX(p, sc.x), (double)WorldX(p, gc.x)})};
    double zs[2] = {
        std::min({(double)WorldZ(p, 0), (double)WorldZ(p, sc.z), (double)WorldZ(p, gc.z)}),
        std::max({(double)WorldZ(p, p.rows - 1), (double)WorldZ(p, sc.z), (double)WorldZ(p, gc.z)})};
    const double cx = (xs[0] + xs[1]) / 2, cz = (zs[0] + zs[1]) / 2;
    const double halfW = (xs[1] - xs[0]) / 2 + 0.5 + 0.32;            // the cells, then the tray's rim
    const double tall = (zs[1] - zs[0] + 1) * std::sin(pitch) + 1.5;  // tiles, then people standing up
    // The size is half the view's height, so the half width is divided by the 540 to 960 aspect,
    // and the board's height may fill 72 percent of the view. Four columns with people left and
    // right have halfW 2.5 + 0.82 = 3.32 and need 5.90; four rows need only 4.65 / 1.44 = 3.23, so
    // the width decides.
    const double size = std::max(halfW / (540.0 / 960.0), tall / (2 * 0.72));
    const double fwd[3] = {0, -std::sin(pitch), std::cos(pitch)};
    const double up[3] = {0, std::cos(pitch), std::sin(pitch)};
    // Moving the camera down its own up axis raises the board in the picture. The shift is 2.5
    // percent of the view's height less 0.35 units: size 5.9 gives 0.295 - 0.35 = -0.055, a slight
    // move the other way.
    const double shift = 0.025 * 2 * size - 0.35;
    const double target[3] = {cx, -0.1, cz};
    json cam = json::array(), back = json::array();
    // The camera stands 30 units before the board's centre and the backdrop 40 behind it, so the
    // backdrop is 70 away, within the camera's far plane of 100.
    for (int i = 0; i < 3; ++i) {
        cam.push_back(Round(target[i] - fwd[i] * 30 - up[i] * shift));
        back.push_back(Round(target[i] + fwd[i] * 40));
    }
    // The backdrop shapes are measured in camera sizes, so they fill the same part of the picture
    // on a small and a large board.
    const double h = size;
    json backdrop = {
        {"name", "Backdrop"},
        {"position", back},
        {"rotation", json::array({52.0, 0, 0})},
        {"children",
         json::array({Blob("Hill1", "CIRCLE", -0.35 * h, -1.05 * h, 1.1 * h, 0.62 * h, "#a5d6a7", -20),
                      Blob("Hill2", "CIRCLE", 0.45 * h, -1.1 * h, 1.25 * h, 0.75 * h, "#81c784", -19),
                      Blob("Cloud1", "CAPSULE", -0.3 * h, 0.8 * h, 0.27 * h, 0.09 * h, "#ffffffcc", -18),
                      Blob("Cloud2", "CAPSULE", 0.32 * h, 0.7 * h, 0.2 * h, 0.065 * h, "#ffffffaa", -18)})}};
    // The tray, with a socket under every home so that a lifted tile leaves a place, not a hole.
    json tray = json::array(
        {Cube("Base", Vec(BOARD_AT, -0.45, BOARD_AT), Vec(p.cols + 0.36, 0.4, p.rows + 0.36), "Base"),
         Cube("Rim", Vec(BOARD_AT, -0.69, BOARD_AT), Vec(p.cols + 0.58, 0.14, p.rows + 0.58), "BaseRim")});
    // The sockets lie at the height of the Base's upper face: -0.45 plus half of its 0.4 is -0.25.
    for (int z = 0; z < p.rows; ++z)
        for (int x = 0; x < p.cols; ++x)
            tray.push_back(Cube("Socket_" + std::to_string(x) + "_" + std::to_string(z),
                                Vec(WorldX(p, x), -0.25, WorldZ(p, z)), Vec(0.8, 0.01, 0.8), "Socket"));
    // The target and method are plain strings, so renaming the game object's id or a handler means
    // changing them here too.
    auto event = [](const char* method) {
        return json::array(
            {{{"target", Ref("game")}, {"component", "TileMoveGame.Game"}, {"method", method}}});
    };
    json triggers = json::array({{{"eventID", "PointerDown"}, {"callback", event("OnPointerDown")}},
                                 {{"eventID", "Drag"}, {"callback", event("OnDrag")}},
                                 {{"eventID", "PointerUp"}, {"callback", event("OnPointerUp")}}});
    // At the win the two stand side by side: along the board's depth one would hide the other.
    const bool alongDepth = gdir == DIRECTION::TOP || gdir == DIRECTION::BOTTOM;
    // Both directions point from the figure into the board. SideName must spell them as the
    // scene's reader expects.
    json goalFields = {{"raycastDir", SideName(gdir)}};
    json startFields = {{"raycastDir", SideName(sdir)}};
    // For figures on the left and right the step fields are left out of the overrides, so the
    // templates' own values hold.
    if (alongDepth) {
        goalFields["winStep"] = Vec(0.3, 0, 0);
        startFields["arriveStep"] = Vec(-0.3, 0, 0);
    }
    json objects = json::array();
    objects.push_back({{"name", "Board Camera"},
                       {"id", "cam"},
                       {"tag", "MainCamera"},
                       {"position", cam},
                       {"rotation", json::array({52.0, 0, 0})},
                       {"components", json::array({{{"type", "Engine.Camera"},
                                                    {"fields",
                                                     {{"orthographicSize", Round(size)},
                                                      {"depth", 1},
                                                      {"depthTest", true},
                                                      {"backgroundColor", "#7EC8E3"},
                                                      {"farClipPlane", 100}}}}})}});
    // The start, goal and board are named here before they are added to the list; the links go by
    // id, not by position.
    objects.push_back({{"name", "Game"},
                       {"id", "game"},
                       {"components", json::array({{{"type", "TileMoveGame.Game"},
                                                    {"fields",
                                                     {{"mainCamera", Ref("cam")},
                                                      {"startBlock", Ref("start")},
                                                      {"endBlock", Ref("goal")},
                                                      {"minRange", Vec(minX, 0, minZ)},
                                                      {"maxRange", Vec(maxX, 0, maxZ)},
                                                      {"levelParent", Ref("board")}}}}})}});
    objects.push_back(backdrop);
    objects.push_back({{"name", "Tray"}, {"children", tray}});
    // The tiles are children of the object that carries the pointer triggers, and the game gets
    // the same object as its levelParent.
    objects.push_back({{"name", "Board"},
                       {"id", "board"},
                       {"components", json::array({{{"type", "Engine.EventTrigger"},
                                                    {"fields", {{"triggers", triggers}}}}})},
                       {"children", tiles}});
    objects.push_back({{"template", "TileMove/Start"},
                       {"name", "Start"},
                       {"id", "start"},
                       {"position", Vec(WorldX(p, sc.x), 0, WorldZ(p, sc.z))},
                       {"rotation", json::array({0, LookY(sdir), 0})},
                       {"overrides", {{"TileMoveGame.StartBlock", startFields}}}});
    objects.push_back({{"template", "TileMove/Goal"},
                       {"name", "Goal"},
                       {"id", "goal"},
                       {"position", Vec(WorldX(p, gc.x), 0, WorldZ(p, gc.z))},
                       {"rotation", json::array({0, LookY(gdir), 0})},
                       {"overrides", {{"TileMoveGame.EndBlock", goalFields}}}});
    TileLevelFiles f;
    f.scene = json{{"objects", objects}}.dump(1) + "\n";
    f.solution = Script(p, name, p.solution).dump(1) + "\n";
    // A script of one drag, which must leave the level unwon.
    f.unsolved = Script(p, name, {p.wrong}).dump(1) + "\n";
    return f;
}

// Internal linkage lets each kind's source use the same variable name.
static const bool registered = RegisterLevelGenKind("tilemove", &GenerateTileMove);

LevelGenResult GenerateTileMove(const LevelGenRequest& req) {
    LevelGenResult out;
    // Refused before any search, since a one-drag level breaks the rule whatever board is drawn.
    if (req.moves == 1 && !req.allowSingleMoveWin) {
        out.error = "a one-drag level is won by a single drag (--allow-single-move-win)";
        return out;
    }
    TileLevelPlan plan;
    // The cap also applies to the default of 4000 attempts, so a plain run stops after 2000. The
    // planner fills in the error itself.
    if (!PlanTileLevel(req.seed, req.moves, std::min(req.attempts, 2000), &plan, &out.error)) return out;
    // Counts finished plans, not the layouts drawn inside the planner; it stays 0 when planning
    // fails.
    out.tried = 1;
    const TileLevelFiles files = WriteTileLevel(plan, req.name);
    if (!WriteLevelFile(req.assets, "Scenes/" + req.name + ".json", files.scene, out) ||
        !WriteLevelFile(req.assets, "Levels/" + req.name + ".solution.json", files.solution, out) ||
        !WriteLevelFile(req.assets, "Levels/" + req.name + ".unsolved.json", files.unsolved, out)) {
        // Files written before the failing one are removed too, so no half level stays behind.
        RemoveLevelFiles(req.assets, out);
        return out;
    }
    // Proven again on what was written, in the real game.
    TileMoveReport check = CheckTileMoveLevel(req.assets, req.name);
    // The first check solves the board read from the scene, and this one plays the scripts.
    LevelReport runs = LevelCheck::Check(req.assets, req.name, false);
    // The first failed test gives the reason. Whether the check applies comes first, as its other
    // fields matter only then. Both the fewest drags and the length of the solution script must
    // equal the asked number, and at least two runs are needed, one for each script.
    std::string why = !check.applies ? "the written scene is no tile-move level"
                      : !check.ok    ? check.message
                      : check.fewest != req.moves || check.solutionMoves != req.moves
                          ? "the written level takes " + std::to_string(check.fewest) + " drags"
                      : !runs.hasSolution || runs.runs.size() < 2 || !runs.ok()
                          ? "its scripts do not play as they should"
                          : "";
    // No second plan is tried: the same seed would lead the planner to the same board.
    if (!why.empty()) {
        out.error = why;
        RemoveLevelFiles(req.assets, out);
        return out;
    }
    out.ok = true;
    char share[32];
    std::snprintf(share, sizeof share, "%.3g", check.winShare);
    out.facts.push_back(std::to_string(plan.cols) + " x " + std::to_string(plan.rows) + " tiles");
    // For two or more moves the claim about single drags follows from the fewest count. A one-drag
    // level adds the exception.
    out.facts.push_back("fewest drags " + std::to_string(check.fewest) + " (" +
                        std::to_string(check.explored) + " orders searched); no single drag wins" +
                        (req.moves == 1 ? " but the one" : ""));
    // The single end state was established by the planner, which drops every other board; the
    // share comes from the check of the written scene.
    out.facts.push_back("1 winning end state, win share " + std::string(share));
    return out;
}

}  // namespace Quartet
