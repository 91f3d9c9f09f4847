/*
 * Turns rows of cell tokens into the solver's board, the level's scene and scripts of timed taps.
 * FromRows() fills the cells, which are the only state, and every result is worked out from them
 * afresh. Fit() gives the scale and origin that both Scene() and TapScript() use, which is why a
 * scripted tap lands on the cell as drawn. Board() and Scene() walk the cells in the same order
 * and name a piece the same way, by row and column, so a solver's piece can be matched to its
 * scene object. A change to how a token is read has to be made in both.
 */
#include "app/pipeturn_layout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace Quartet {

using nlohmann::json;
using PipeTurnGame::PipeBoard;

namespace {

// The board's frame in the world: the part of the level between the HUD bands, above the hero's block.
constexpr double PLAY_X0 = -4.3, PLAY_X1 = 4.3, PLAY_Y0 = -3.1, PLAY_Y1 = 6.25;
// Keeps small boards from being blown up: a single cell would otherwise fit at a scale of 8.6.
constexpr double MAX_SCALE = 1.45;

// At() returns a reference to this for places off the board, so it has to be an object that
// outlives the call.
const std::string EMPTY = ".";

// Rounds to four decimals, so that 1.23456 is written as 1.2346 and the JSON stays free of long
// floating-point tails.
double R(double v) {
    return std::round(v * 10000.0) / 10000.0;
}

// As in the other side helpers below, any letter but L, R and U counts as down.
int Flag(char side) {
    switch (side) {
        case 'L':
            return PipeTurnGame::LEFT;
        case 'R':
            return PipeTurnGame::RIGHT;
        case 'U':
            return PipeTurnGame::TOP;
        default:
            return PipeTurnGame::BOTTOM;
    }
}
char Opposite(char side) {
    switch (side) {
        case 'L':
            return 'R';
        case 'R':
            return 'L';
        case 'U':
            return 'D';
        default:
            return 'U';
    }
}
// Rows count downward while y points up, so a caller that steps through rows has to subtract dy.
std::pair<int, int> SideVector(char side) {  // (dx, dy) with y up
    switch (side) {
        case 'L':
            return {-1, 0};
        case 'R':
            return {1, 0};
        case 'U':
            return {0, 1};
        default:
            return {0, -1};
    }
}
const char* DirName(char side) {
    switch (side) {
        case 'L':
            return "LEFT";
        case 'R':
            return "RIGHT";
        case 'U':
            return "TOP";
        default:
            return "BOTTOM";
    }
}
// The z turn of a stub drawn opening down so that it opens toward `side`.
int StubRotation(char side) {
    switch (side) {
        case 'L':
            return -90;
        case 'R':
            return 90;
        case 'U':
            return 180;
        default:
            return 0;
    }
}
// The three token tests look for different first letters, so a token passes at most one of them
// and the order of the branches that use them does not matter.
bool IsPiece(const std::string& t) {
    return !t.empty() && (t[0] == 'I' || t[0] == 'L' || t[0] == 'T');
}
bool IsSource(const std::string& t) {
    // Three characters are needed because callers read the content from the second and the opening
    // side from the third.
    return t.size() >= 3 && t[0] == 'S';
}
bool IsGoal(const std::string& t) {
    // At least two characters, since the opening side is read from the second.
    return t.size() >= 2 && std::string("VGHBK").find(t[0]) != std::string::npos;
}

const char* Character(char who) {
    switch (who) {
        case 'V':
            return "Villain";
        case 'G':
            return "GirlB";
        case 'B':
            return "BoyB";
        case 'H':
            return "GirlC";
        default:
            return "BoyC";
    }
}

// Points at an object by id, or at a descendant of it by a path of child names. Such a path has to
// match the names given to the nodes in Scene().
json Ref(const std::string& id, const std::string& path = "") {
    json r = {{"ref", id}};
    if (!path.empty()) r["path"] = path;
    return r;
}
json Comp(const std::string& type, json fields = json::object()) {
    return {{"type", type}, {"fields", fields}};
}
// The orders used in this scene stack from the board panel at 0 through plate 1, wall 2, shell 3,
// fill 4, nozzle 5 and tank 6 to the ice cube at 20. A new sprite has to fit into that range.
json Sprite(const std::string& sprite, int order, const std::string& material = "",
            const std::string& layer = "") {
    json f = {{"sprite", sprite}, {"sortingOrder", order}};
    if (!layer.empty()) f["sortingLayer"] = layer;
    if (!material.empty()) f["material"] = material;
    return Comp("Engine.SpriteRenderer", f);
}
json Node(const std::string& name, double x = 0, double y = 0) {
    json n = {{"name", name}};
    // A node at the origin is written without a position.
    if (x != 0 || y != 0) n["position"] = {R(x), R(y), 0};
    return n;
}
json Vec(double x, double y, double z) {
    return json::array({R(x), R(y), R(z)});
}

// Dry, ice, gas: the order agrees with the holder numbers in Board(), where ice is 1 and gas is 2.
const json FILL_MATS = {"PipeTurn/PipeDry", "PipeTurn/PipeIce", "PipeTurn/PipeGas"};

// Shell and fill are separate children because the fill's renderer is handed to the pipe component
// by the path Stub/Fill, while the shell keeps its steel.
json Stub(const std::string& name, int rot) {
    json n = Node(name);
    n["rotation"] = rot;
    n["children"] = {Node("Shell"), Node("Fill")};
    n["children"][0]["components"] = {Sprite("Sprites/PipeTurn/ShellStub", 3, "PipeTurn/PipeSteel")};
    n["children"][1]["components"] = {Sprite("Sprites/PipeTurn/FillStub", 4, "PipeTurn/PipeDry")};
    return n;
}

json CellCollider() {
    // Slightly smaller than the one-unit cell, which leaves a gap of 0.1 between the colliders of
    // neighbours.
    return Comp("Engine.BoxCollider2D", {{"size", {0.9, 0.9}}, {"isTrigger", true}});
}

}  // namespace

PipeTurnLayout PipeTurnLayout::FromRows(const std::vector<std::string>& rows) {
    PipeTurnLayout l;
    for (const std::string& row : rows) {
        std::istringstream in(row);
        std::vector<std::string> cells;
        // Splits on any run of blanks, so rows may be padded to line up. Rows() joins with single
        // spaces and does not bring the padding back. A blank row stays as a row without cells and
        // still takes up a row number.
        for (std::string t; in >> t;) cells.push_back(t);
        l.cells.push_back(cells);
    }
    return l;
}

std::vector<std::string> PipeTurnLayout::Rows() const {
    std::vector<std::string> out;
    for (const auto& row : cells) {
        std::string s;
        for (const auto& t : row) s += (s.empty() ? "" : " ") + t;
        out.push_back(s);
    }
    return out;
}

// Rows may differ in length; the longest one counts.
int PipeTurnLayout::Width() const {
    size_t w = 0;
    for (const auto& row : cells) w = std::max(w, row.size());
    return static_cast<int>(w);
}

const std::string& PipeTurnLayout::At(int row, int col) const {
    // The row is checked before its length is read. Places outside the board, or past the end of a
    // short row, read as empty, so callers can ask for neighbours without checking the edges.
    if (row < 0 || row >= Height() || col < 0 || col >= static_cast<int>(cells[row].size())) return EMPTY;
    return cells[row][col];
}

// Measures the used area in cell units, with cell (row, col) centred at (col, -row), then scales
// and centres it in the play area.
PipeTurnLayout::Frame PipeTurnLayout::Fit() const {
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    auto take = [&](double x, double y) {
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    };
    for (int rr = 0; rr < Height(); ++rr)
        for (int cc = 0; cc < static_cast<int>(cells[rr].size()); ++cc) {
            const std::string& t = cells[rr][cc];
            if (t == EMPTY) continue;
            take(cc - 0.5, -rr - 0.5);
            take(cc + 0.5, -rr + 0.5);
            if (IsGoal(t)) {
                // The character stands on the side away from the opening and needs room too. VL at
                // row 1, column 3 puts it at x 3.95, so the area reaches from 3.5 to 4.4 in x and
                // from -1.75 to -0.05 in y.
                auto [dx, dy] = SideVector(Opposite(t[1]));
                double gx = cc + dx * 0.95, gy = rr - dy * 1.05;
                take(gx - 0.45, -gy - 0.75);
                take(gx + 0.45, -gy + 0.95);
            }
        }
    Frame f;
    // With no cell taken the bounds are still inside out, and the default frame avoids computing a
    // scale from them.
    if (x0 > x1) return f;
    // The tightest limit wins. Eight columns by six rows without goals give 8.6 / 8 = 1.075 and
    // 9.35 / 6 = 1.56, so the scale is 1.075.
    f.s = std::min({MAX_SCALE, (PLAY_X1 - PLAY_X0) / (x1 - x0), (PLAY_Y1 - PLAY_Y0) / (y1 - y0)});
    // Puts the middle of the used area on the middle of the play area. In the same example the
    // middle column position is 3.5, so column 0 lands at -3.7625 and its left edge at -4.3.
    f.ox = (PLAY_X0 + PLAY_X1) / 2 - (x0 + x1) / 2 * f.s;
    f.oy = (PLAY_Y0 + PLAY_Y1) / 2 - (y0 + y1) / 2 * f.s;
    return f;
}

// Works in two passes: the first numbers all the pieces, the second links each to its neighbours,
// which may come later in the walk.
PipeBoard PipeTurnLayout::Board(std::vector<std::pair<int, int>>* cellOf) const {
    PipeBoard b;
    std::map<std::pair<int, int>, int> index;
    std::vector<std::pair<int, int>> at;
    for (int rr = 0; rr < Height(); ++rr)
        for (int cc = 0; cc < static_cast<int>(cells[rr].size()); ++cc) {
            const std::string& t = cells[rr][cc];
            if (t == EMPTY || t == "#") continue;
            PipeBoard::Piece p;
            p.name = "p" + std::to_string(rr) + "_" + std::to_string(cc);
            if (IsPiece(t)) {
                p.type = t[0] == 'I'   ? PipeTurnGame::PIPE_TYPE::I_PIPE
                         : t[0] == 'L' ? PipeTurnGame::PIPE_TYPE::L_PIPE
                                       : PipeTurnGame::PIPE_TYPE::T_PIPE;
                // The digit follows the letter and a star closes the token: L2* is an elbow at
                // step 2 that cannot be turned, and a bare L is at step 0.
                p.turn = t.size() > 1 ? t[1] - '0' : 0;
                p.turnable = t.back() != '*';
                p.fixedDir = PipeTurnGame::Openings(p.type, p.turn);
            } else if (IsSource(t)) {
                p.type = PipeTurnGame::PIPE_TYPE::START_PIPE;
                p.holder = t[1] == 'g' ? 2 : 1;
                p.fixedDir = Flag(t[2]);
            } else if (IsGoal(t)) {
                p.type = PipeTurnGame::PIPE_TYPE::END_PIPE;
                p.goodEnd = t[0] == 'V';
                p.fixedDir = Flag(t[1]);
            } else {
                continue;
            }
            // Taken before the push, so the current size is the index this piece is about to get.
            // The list of cells grows in step with it.
            index[{rr, cc}] = static_cast<int>(b.pieces.size());
            at.push_back({rr, cc});
            b.pieces.push_back(p);
        }
    for (size_t i = 0; i < b.pieces.size(); ++i) {
        auto [rr, cc] = at[i];
        for (char side : {'L', 'U', 'R', 'D'}) {
            auto [dx, dy] = SideVector(side);
            // Up has dy = 1 and leads to the row above, hence the minus.
            int nr = rr - dy, nc = cc + dx;
            const std::string& t = At(nr, nc);
            int& slot = b.pieces[i].side[PipeBoard::SideIndex(Flag(side))];
            auto it = index.find({nr, nc});
            // A neighbouring piece is linked whether or not it opens this way. A wall is NOTHING,
            // and an empty cell, an unknown token or the board's edge is an OPEN_END.
            slot = it != index.end() ? it->second : t == "#" ? PipeBoard::NOTHING : PipeBoard::OPEN_END;
        }
        if (b.pieces[i].type == PipeTurnGame::PIPE_TYPE::START_PIPE) b.starts.push_back(static_cast<int>(i));
        if (b.pieces[i].type == PipeTurnGame::PIPE_TYPE::END_PIPE) b.ends.push_back(static_cast<int>(i));
    }
    // Entry i is the cell of piece i, which lets piece indices be turned back into cells for
    // TapScript().
    if (cellOf) *cellOf = at;
    return b;
}

json PipeTurnLayout::Scene() const {
    Frame f = Fit();
    json pieces = json::array();
    // The bounds start inside out, so the first used cell sets all four. They cover cells only,
    // not the characters that Fit() also counts.
    int gx0 = 1 << 20, gx1 = -1, gy0 = 1 << 20, gy1 = -1;
    for (int rr = 0; rr < Height(); ++rr)
        for (int cc = 0; cc < static_cast<int>(cells[rr].size()); ++cc) {
            const std::string& t = cells[rr][cc];
            if (t == EMPTY) continue;
            gx0 = std::min(gx0, cc), gx1 = std::max(gx1, cc), gy0 = std::min(gy0, rr),
            gy1 = std::max(gy1, rr);
            std::string id = "p" + std::to_string(rr) + "_" + std::to_string(cc);
            // Positions are in whole cells; the Board node made at the end applies the scale and
            // the offset to all of them at once.
            json n = {{"name", id}, {"id", id}, {"position", Vec(cc, -rr, 0)}};
            if (t == "#") {
                n["components"] = {CellCollider(), Sprite("Sprites/PipeTurn/Wall", 2, "PipeTurn/PipeBoard")};
            } else if (IsPiece(t)) {
                char kind = t[0];
                int step = t.size() > 1 ? t[1] - '0' : 0;
                bool locked = t.back() == '*';
                std::string type = std::string("PipeTurnGame.") + (kind == 'I'   ? "IPipe"
                                                                   : kind == 'L' ? "LPipe"
                                                                                 : "TPipe");
                // The references name children that are added further down, so renaming Display or
                // Fill there means changing the paths here as well.
                json fields = {{"Display", Ref(id, "Display")},
                               {"meshRenderer", {Ref(id, "Display/Fill")}},
                               {"materials", FILL_MATS},
                               {"turnIndex", step},
                               {"isLocked", locked}};
                // A click is sent to the piece's own component, found by its type name. Bolted
                // pieces get the trigger too and differ by isLocked.
                n["components"] = {
                    CellCollider(), Comp(type, fields),
                    Comp("Engine.EventTrigger",
                         {{"triggers",
                           {{{"eventID", "PointerClick"},
                             {"callback",
                              {{{"target", Ref(id)}, {"component", type}, {"method", "OnItemClick"}}}}}}}})};
                // The plate is a sibling of Display, so it stays still when Display is rotated.
                json plate = Node("Plate");
                plate["components"] = {
                    Sprite(std::string("Sprites/PipeTurn/") + (locked ? "PlateLocked" : "Plate"), 1)};
                json display = Node("Display");
                // Each step is a quarter turn clockwise, since positive z turns go the other way:
                // step 3 gives -270. The starting picture must agree with turnIndex.
                display["rotation"] = -90 * step;
                json shell = Node("Shell"), fill = Node("Fill");
                shell["components"] = {
                    Sprite(std::string("Sprites/PipeTurn/Shell") + kind, 3, "PipeTurn/PipeSteel")};
                fill["components"] = {
                    Sprite(std::string("Sprites/PipeTurn/Fill") + kind, 4, "PipeTurn/PipeDry")};
                display["children"] = {shell, fill};
                n["children"] = {plate, display};
            } else if (IsSource(t)) {
                // Anything but g is ice, the same reading as the holder in Board().
                bool ice = t[1] != 'g';
                char d = t[2];
                json fields = {{"Display", Ref(id, "Display")},
                               {"meshRenderer", {Ref(id, "Display/Stub/Fill")}},
                               {"materials", FILL_MATS},
                               {"raycastDir", DirName(d)},
                               {"holderType", ice ? "ICE" : "GAS"}};
                n["components"] = {CellCollider(), Comp("PipeTurnGame.StartPipe", fields)};
                json tank = Node("Tank");
                tank["components"] = {
                    Sprite(std::string("Sprites/PipeTurn/Tank") + (ice ? "Ice" : "Gas"), 6)};
                tank["scale"] = {0.86, 0.86, 1};
                json display = Node("Display");
                display["children"] = {Stub("Stub", StubRotation(d)), tank};
                n["children"] = {display};
            } else if (IsGoal(t)) {
                // The stub comes in through the goal's opening; a nozzle on the far side points at the
                // character.
                char who = t[0], d = t[1];
                bool gas = t.back() == 'g' && t.size() >= 3;
                char out = Opposite(d);
                auto [dx, dy] = SideVector(out);
                // The nozzle sprite points up when unturned, so an outlet to the right needs -90.
                int nozzleRot = out == 'U' ? 0 : out == 'R' ? -90 : out == 'D' ? 180 : 90;
                json fields = {{"Display", Ref(id, "Display")},
                               {"meshRenderer", {Ref(id, "Display/Stub/Fill")}},
                               {"materials", FILL_MATS},
                               {"raycastDir", DirName(d)},
                               {"IsGoodEnd", who == 'V'},
                               {"startIds", who == 'V'                   ? "SFX_THIEF_HURT_1"
                                            : (who == 'G' || who == 'H') ? "SFX_GIRL_NO_1"
                                                                         : "SFX_MAN_SAD_1"},
                               {"endIds", who == 'V'                   ? "SFX_THIEF_HURT_2"
                                          : (who == 'G' || who == 'H') ? "SFX_GIRL_NO_2"
                                                                       : "SFX_MAN_SAD_2"},
                               {"pFX", Ref(id, "Char/Burst")},
                               {"animator", Ref(id, "Char/Who/Visual")},
                               {"failEmoji", Ref(id, "Char/Who/Emoji")}};
                // Each kind of goal gets only the field for its own effect. The ice cube is
                // referenced only here because its node is added below only for ice goals.
                if (gas)
                    fields["greenFaceColor"] = "#8FD14F";
                else
                    fields["iceCube"] = Ref(id, "Char/Ice");
                n["components"] = {
                    CellCollider(),
                    Comp(std::string("PipeTurnGame.") + (gas ? "EndPipeGas" : "EndPipe"), fields)};
                json nozzle = Node("Nozzle");
                nozzle["rotation"] = nozzleRot;
                nozzle["components"] = {Sprite("Sprites/PipeTurn/Nozzle", 5, "PipeTurn/PipeSteel")};
                json display = Node("Display");
                display["children"] = {Stub("Stub", StubRotation(d)), nozzle};
                json whoNode = {{"template", std::string("PipeTurn/Characters/") + Character(who)},
                                {"name", "Who"},
                                {"scale", {0.8, 0.8, 1}}};
                // A character to the right of its goal is turned about the vertical axis, so it
                // faces the other way from the rest.
                if (dx > 0) whoNode["rotation"] = {0, 180, 0};
                json charChildren = {
                    whoNode,
                    {{"template", std::string("PipeTurn/Effects/") + (gas ? "Gas" : "Ice") + "Burst"},
                     {"name", "Burst"},
                     {"active", false}}};
                if (!gas) {
                    json ice = Node("Ice");
                    ice["components"] = {Sprite("Sprites/PipeTurn/IceCube", 20)};
                    // Zero scale keeps the cube invisible at the start while the node exists for
                    // the goal's reference.
                    ice["scale"] = {0, 0, 0};
                    charChildren.push_back(ice);
                }
                // The distances 0.95 and 1.05 are the ones Fit() reserves room for, so they have
                // to change together. A character beside the goal also sits 0.1 lower: VL gives
                // (0.95, -0.1), and VD gives (0, 1.05).
                json ch = {{"name", "Char"},
                           {"position", Vec(dx * 0.95, dy * 1.05 - (dy == 0 ? 0.1 : 0), 0)},
                           {"children", charChildren}};
                n["children"] = {display, ch};
            } else {
                continue;
            }
            pieces.push_back(n);
        }
    json panel = Node("Panel", (gx0 + gx1) / 2.0, -(gy0 + gy1) / 2.0);
    panel["components"] = {Sprite("Sprites/PipeTurn/BoardPanel", 0, "PipeTurn/PipeBoard")};
    // The bounds are cell centres, so 1.2 adds half a cell and a 0.1 border on each side. Columns
    // 0 to 3 give a width of 4.2 around x 1.5.
    panel["scale"] = Vec(gx1 - gx0 + 1.2, gy1 - gy0 + 1.2, 1);
    json children = json::array({panel});
    for (auto& p : pieces) children.push_back(p);
    json board = {{"name", "Board"},
                  {"id", "board"},
                  {"position", Vec(f.ox, f.oy, 0)},
                  {"scale", Vec(f.s, f.s, 1)},
                  {"children", children}};
    // The ids board and main have to match those of the Board and MainBlock objects.
    json game = {{"name", "Game"},
                 {"id", "game"},
                 {"components",
                  {Comp("PipeTurnGame.Game",
                        {{"levelParent", Ref("board")},
                         {"mainBlockAnim", Ref("main")},
                         {"fxTemplates", {"PipeTurn/Effects/IceSpray", "PipeTurn/Effects/GasSpray"}}})}}};
    json backdrop = {{"template", "PipeTurn/Backdrop"}, {"name", "Backdrop"}};
    json block = {{"template", "PipeTurn/MainBlock"}, {"name", "MainBlock"}, {"id", "main"}};
    return {{"objects", {game, backdrop, board, block}}};
}

json PipeTurnLayout::TapScript(const std::string& level, const std::vector<std::pair<int, int>>& taps) const {
    Frame f = Fit();
    json actions = json::array();
    double t = 1.0;
    for (auto [rr, cc] : taps) {
        // The same mapping as the Board node's position and scale; rows go down, so they are
        // subtracted.
        actions.push_back({{"t", R(t)}, {"press", {R(f.ox + cc * f.s), R(f.oy - rr * f.s)}}});
        actions.push_back({{"t", R(t + 0.08)}, {"release", true}});
        // Presses are half a second apart and last 0.08: the third tap presses at 2.0 and releases
        // at 2.08. Listing a cell twice taps it twice.
        t += 0.5;
    }
    return {{"level", level}, {"actions", actions}};
}

}  // namespace Quartet
