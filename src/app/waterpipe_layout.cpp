/*
 * Turns a water-pipe layout into the scene's JSON and, separately, works out by exhaustive play
 * what the hose assignments lead to. Scene goes through the pipes; PipeNode draws the tube and
 * hands each opening to HoseNode or OpeningNode, while nodes that belong at the top level gather
 * in extras. Nodes find each other by id and child path, so names such as "J3" or "WaterFX" must
 * match across the helpers. WaterPipeModel::Of needs reach complete before it lists the tries, and
 * Play judges each one. Both halves only read the layout, but they share distances and sizes that
 * have to agree.
 */
#include "app/waterpipe_layout.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace Quartet {

using nlohmann::json;
using Kind = WaterPipeLayout::Kind;

namespace {

// Pipe look: the tube's thickness, steel and the water inside.
constexpr double TUBE = 0.30;
const char* INK = "#2B2230";
const char* STEEL = "#9AA6B2";
const char* STEEL_DARK = "#6F7C8A";
const char* STEEL_LIGHT = "#D5DEE6";
const char* WATER = "#3FA9F5";
constexpr double HOSE_RADIUS = 0.11;
constexpr double PI = 3.14159265358979323846;

// Four decimals are kept, so a joint at -2/3 is written as -0.6667 and tiny floating-point
// remainders vanish.
double R(double v) {
    return std::round(v * 10000.0) / 10000.0;
}
json Vec(double x, double y, double z = 0) {
    return json::array({R(x), R(y), R(z)});
}
// Path and component are left out when empty, so Ref("pipes") holds nothing but the id.
json Ref(const std::string& id, const std::string& path = "", const std::string& component = "") {
    json r = {{"ref", id}};
    if (!path.empty()) r["path"] = path;
    if (!component.empty()) r["component"] = component;
    return r;
}
json Comp(const std::string& type, json fields = json::object()) {
    return {{"type", type}, {"fields", fields}};
}
// The sorting orders used here form one stack: tube outline 0, steel 1, shade 2, shine 3, water 4,
// bends 4 and 5, openings 6, hose mesh 11, tap and nozzle 12. A new part has to fit into it.
json Sprite(const std::string& sprite, int order) {
    return Comp("Engine.SpriteRenderer", {{"sprite", sprite}, {"sortingOrder", order}});
}
// A negative corner omits the field, which is how the circles are made; zero would be written as a
// real radius.
json Shape(const char* kind, double w, double h, const char* color, int order, double corner = -1) {
    json f = {{"shape", kind}, {"size", {R(w), R(h)}}, {"color", color}, {"sortingOrder", order}};
    if (corner >= 0) f["cornerRadius"] = R(corner);
    return Comp("Engine.SpriteRenderer", f);
}
// A node at the origin gets no position field at all. A caller that needs a z sets the position
// afterwards.
json Node(const std::string& name, double x = 0, double y = 0) {
    json n = {{"name", name}};
    if (x != 0 || y != 0) n["position"] = Vec(x, y);
    return n;
}
json Placed(const std::string& tmpl, const std::string& name, double x = 0, double y = 0) {
    json n = {{"template", tmpl}, {"name", name}};
    if (x != 0 || y != 0) n["position"] = Vec(x, y);
    return n;
}

// The z turn that points a node's up axis along the facing (up 0, down 180, left 90, right -90).
double Facing(Kind k) {
    // Inlets and plugs open upward to take a hose from above; drains, boxes and the goal pour
    // downward. Hoses don't come through here, as HoseNode builds them.
    return k == Kind::INLET || k == Kind::PLUG ? 0 : 180;
}

// The opening's id serves as node name and as id, so other nodes can refer to its "WaterFX" child.
// Parts pushed to extras keep scene coordinates and stay clear of this node's half turn.
json OpeningNode(const WaterPipeLayout::Opening& o, json& extras) {
    json n = Node(o.id, o.at.x, o.at.y);
    n["id"] = o.id;
    // Zero counts as false, so only the openings that face down get a rotation.
    if (double rot = Facing(o.kind)) n["rotation"] = rot;
    const char* look = o.kind == Kind::INLET  ? "Sprites/WaterPipe/Inlet"
                       : o.kind == Kind::PLUG ? "Sprites/WaterPipe/InletDanger"
                       : o.kind == Kind::GOAL ? "Sprites/WaterPipe/Shower"
                                              : "Sprites/WaterPipe/Outlet";
    json lookNode = Node("Look");
    lookNode["components"] = {Sprite(look, 6)};
    // The offset is local: on a node turned by 180 it puts the spray 0.08 below the mouth, on an
    // upright one 0.08 above.
    json fx = Placed(o.kind == Kind::GOAL ? "WaterPipe/Parts/ShowerFX" : "WaterPipe/Parts/WaterFX", "WaterFX",
                     0, 0.08);
    n["children"] = {lookNode, fx};
    json fields = {{"waterFX", Ref(o.id, "WaterFX")}};
    // These flags mirror Play, where a wet plug or box loses and a wet goal wins. Change one side
    // and the model no longer predicts the game.
    if (o.kind == Kind::PLUG || o.kind == Kind::BOX) fields["IsFailedConnector"] = true;
    if (o.kind == Kind::GOAL) fields["IsEndConnector"] = true;
    n["components"] = {Comp("WaterPipeGame.Connector", fields)};
    if (o.kind == Kind::INLET || o.kind == Kind::PLUG) {
        // The snapping point: its up axis points into the pipe, so that a hose end faces into it.
        json snap = Node("Snap", 0, 0.12);
        snap["rotation"] = 180;
        snap["layer"] = "InputPoint";
        // The node's 0.12 offset is the one SnapPoint adds, so the model aims at the centre of
        // this box.
        snap["components"] = {Comp("Engine.BoxCollider", {{"size", {0.5, 0.5, 1.0}}, {"isTrigger", true}})};
        n["children"].push_back(snap);
    }
    if (o.kind == Kind::BOX)
        extras.push_back(Placed("WaterPipe/Parts/ElectricBox", o.id + "Box", o.at.x, o.at.y - 0.95));
    // The grate lies at a fixed height just above the floor, whatever the height of the opening;
    // only x follows it.
    if (o.kind == Kind::DRAIN) {
        json drain = Node(o.id + "Drain", o.at.x, -5.45);
        drain["components"] = {Sprite("Sprites/WaterPipe/Drain", 2)};
        extras.push_back(drain);
    }
    return n;
}

// The four joints are siblings under the hose's root, not a chain, so each position is measured
// from the root.
json HoseNode(const WaterPipeLayout::Opening& h) {
    const std::string& id = h.id;
    json joints = json::array();
    for (int j = 0; j < 4; ++j) {
        // The step is 360 / 9 = 40 degrees, so P9 comes round to P0 and closes the ring.
        json ring = json::array();
        // The cross-section: ten points round the tube (the last meets the first), in the joint's x-z plane.
        for (int k = 0; k < 10; ++k)
            ring.push_back({{"name", "P" + std::to_string(k)},
                            {"position", Vec(HOSE_RADIUS * std::cos(k * 2 * PI / 9), 0,
                                             HOSE_RADIUS * std::sin(k * 2 * PI / 9))}});
        // For a length of 2 the joints lie at 0, -0.6667, -1.3333 and -2; the last is the place
        // RestEnd gives.
        json node = Node("J" + std::to_string(j), 0, -h.length * j / 3);
        // Only the last joint has a body, colliders and pointer events, so a hose is dragged by
        // its free end alone.
        if (j < 3) {
            node["components"] = {Comp("WaterPipeGame.Joint", {{"IsLastBody", false}})};
        } else {
            json triggers = json::array();
            // The extra braces make callback a list holding one object. Each event calls the
            // method "On" plus its name, such as OnDrag, on the hose's root rather than on this
            // joint.
            for (const char* ev : {"PointerDown", "Drag", "PointerUp"})
                triggers.push_back({{"eventID", ev},
                                    {"callback",
                                     {{{"target", Ref(id)},
                                       {"component", "WaterPipeGame.Loxo"},
                                       {"method", std::string("On") + ev}}}}});
            node["components"] = {
                Comp("Engine.Rigidbody", {{"useGravity", true}, {"isKinematic", false}}),
                Comp("Engine.SphereCollider", {{"radius", 0.15}, {"isTrigger", true}}),
                Comp("Engine.Rigidbody2D", {{"bodyType", "KINEMATIC"}}),
                Comp("Engine.BoxCollider2D", {{"size", {0.9, 0.9}}, {"isTrigger", true}}),
                Comp("WaterPipeGame.Joint", {{"IsLastBody", true},
                                             {"body", Ref(id, "J3", "Engine.Rigidbody")},
                                             {"touchZone", Ref(id, "J3", "Engine.BoxCollider2D")}}),
                Comp("Engine.EventTrigger", {{"triggers", triggers}})};
            // Nozzle and spray join the ring's points as children of J3, which is what makes the
            // path "J3/WaterFX" below valid.
            json nozzle = Node("Nozzle", 0, -0.05);
            nozzle["components"] = {Sprite("Sprites/WaterPipe/Nozzle", 12)};
            json fx = Placed("WaterPipe/Parts/WaterFX", "WaterFX", 0, -0.3);
            fx["rotation"] = 180;
            ring.push_back(nozzle);
            ring.push_back(fx);
        }
        node["children"] = ring;
        joints.push_back(node);
    }
    json tap = Node("Tap", 0, 0.12);
    tap["components"] = {Sprite("Sprites/WaterPipe/Tap", 12)};
    json n = Node(id, h.at.x, h.at.y);
    n["id"] = id;
    json points = json::array();
    // The points run from the root to the free end.
    for (int j = 0; j < 4; ++j) points.push_back(Ref(id, "J" + std::to_string(j), "WaterPipeGame.Joint"));
    n["components"] = {
        Comp("Engine.MeshFilter"),
        Comp("Engine.MeshRenderer", {{"materials", {"WaterPipe/HoseMaterial"}}, {"sortingOrder", 11}}),
        Comp("WaterPipeGame.Loxo", {{"childPoints", points},
                                    {"lastBody", Ref(id, "J3", "WaterPipeGame.Joint")},
                                    {"startPoint", Ref(id, "J0")},
                                    {"MAX_LENGTH", R(h.length)},
                                    {"waterFX", Ref(id, "J3/WaterFX")}})};
    json children = json::array({tap});
    for (auto& j : joints) children.push_back(j);
    n["children"] = children;
    return n;
}

json PipeNode(const WaterPipeLayout::Pipe& p, json& extras) {
    json tube = json::array(), water = json::array();
    // The counter carries on across runs so that names stay unique: two runs of three points give
    // Seg0 to Seg3. A run with fewer than two points draws nothing.
    int seg = 0;
    for (const auto& run : p.runs)
        for (size_t i = 0; i + 1 < run.size(); ++i, ++seg) {
            auto a = run[i], b = run[i + 1];
            // Each segment is a bar centred between its points and turned along them. From (0, 0)
            // to (0, -2) the length is 2, the centre (0, -1) and the turn -90.
            double len = std::hypot(b.x - a.x, b.y - a.y), mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
            double rot = std::atan2(b.y - a.y, b.x - a.x) * 180 / PI;
            json s = Node("Seg" + std::to_string(seg), mx, my);
            s["rotation"] = R(rot);
            // The extra TUBE of length carries the bar half a thickness past each point, so
            // neighbours overlap at a corner. The outline is 0.07 larger, which leaves a rim of
            // 0.035 on each side.
            s["components"] = {Shape("ROUNDED_RECT", len + TUBE + 0.07, TUBE + 0.07, INK, 0, 0.1),
                               Shape("ROUNDED_RECT", len + TUBE, TUBE, STEEL, 1, 0.08)};
            // Both strips are offset in the segment's own frame, so the order of the points picks
            // their side: left to right puts the shine on top, right to left puts it underneath.
            json shine = Node("Shine", 0, TUBE * 0.22), shade = Node("Shade", 0, -TUBE * 0.3);
            shine["components"] = {
                Shape("ROUNDED_RECT", len + TUBE * 0.5, TUBE * 0.18, STEEL_LIGHT, 3, 0.03)};
            shade["components"] = {Shape("ROUNDED_RECT", len + TUBE * 0.6, TUBE * 0.16, STEEL_DARK, 2, 0.03)};
            s["children"] = {shine, shade};
            tube.push_back(s);
            // The water repeats each segment as a thinner strip in a tree of its own, so one node
            // can show or hide all of it.
            json w = Node("W" + std::to_string(seg), mx, my);
            w["rotation"] = R(rot);
            w["components"] = {Shape("ROUNDED_RECT", len + TUBE * 0.4, TUBE * 0.34, WATER, 4, 0.05)};
            water.push_back(w);
        }
    // Collars go on the inner points of each run and on the start of each branch, not on the other
    // run ends. Runs A-B-C and D-E give collars at B and D.
    std::vector<WaterPipeLayout::P> bends;
    for (size_t r = 0; r < p.runs.size(); ++r) {
        const auto& run = p.runs[r];
        for (size_t i = 1; i + 1 < run.size(); ++i) bends.push_back(run[i]);
        if (r > 0 && !run.empty()) bends.push_back(run.front());
    }
    for (size_t i = 0; i < bends.size(); ++i) {
        json b = Node("Bend" + std::to_string(i), bends[i].x, bends[i].y);
        // At 0.47 and 0.40 across, the discs are wider than the 0.37 outline and hide the seams
        // between segments.
        b["components"] = {Shape("CIRCLE", TUBE + 0.17, TUBE + 0.17, INK, 4),
                           Shape("CIRCLE", TUBE + 0.1, TUBE + 0.1, STEEL_DARK, 5)};
        tube.push_back(b);
    }
    json tubeNode = Node("Tube"), waterNode = Node("Water");
    tubeNode["children"] = tube;
    waterNode["children"] = water;
    // The water starts hidden; the Pipe component gets this node as its waterFill.
    waterNode["active"] = false;
    json children = json::array({tubeNode, waterNode});
    json refs = json::array();
    // The references keep the order of the openings. Play relies on that order, because the first
    // wet opening that decides ends the check.
    for (const auto& o : p.openings) {
        children.push_back(o.kind == Kind::HOSE ? HoseNode(o) : OpeningNode(o, extras));
        refs.push_back(
            Ref(o.id, "", o.kind == Kind::HOSE ? "WaterPipeGame.Loxo" : "WaterPipeGame.Connector"));
    }
    json n = Node(p.id);
    n["id"] = p.id;
    n["components"] = {
        Comp("WaterPipeGame.Pipe",
             {{"connectors", refs}, {"IsStartPipe", p.start}, {"waterFill", {Ref(p.id, "Water")}}})};
    n["children"] = children;
    return n;
}

}  // namespace

// Returns the first match, or null. The pointer leads into this layout's vectors, so it is lost
// once pipes or openings are added or removed.
const WaterPipeLayout::Opening* WaterPipeLayout::Find(const std::string& id) const {
    for (const Pipe& p : pipes)
        for (const Opening& o : p.openings)
            if (o.id == id) return &o;
    return nullptr;
}

const WaterPipeLayout::Opening* WaterPipeLayout::Goal() const {
    for (const Pipe& p : pipes)
        for (const Opening& o : p.openings)
            if (o.kind == Kind::GOAL) return &o;
    return nullptr;
}

json WaterPipeLayout::Scene() const {
    const Opening* goal = Goal();
    // Without a goal, a default point keeps the closing view and the end scene placed.
    P g = goal ? goal->at : P{0, -2.3};
    json extras = json::array();
    json pipeNodes = json::array();
    // This also fills extras, so it must run before they are appended at the end.
    for (const Pipe& p : pipes) pipeNodes.push_back(PipeNode(p, extras));
    json game = Node("Game");
    game["id"] = "game";
    // The end position lies midway between goal and floor, raised by 0.1: for a goal at y -2.3
    // that is (-2.3 - 5.5) / 2 + 0.1 = -3.8.
    game["components"] = {
        Comp("WaterPipeGame.Game", {{"PipesParent", Ref("pipes")},
                                    {"collector", Ref("collector", "", "WaterPipeGame.AnimCollector")},
                                    {"startBlock", Ref("src", "", "WaterPipeGame.StartBlock")},
                                    {"endPos", Vec(g.x, (g.y + FLOOR) / 2 + 0.1, -10)},
                                    {"endOthorSize", 3.21}})};
    json backdrop = Placed("WaterPipe/Parts/Backdrop", "Backdrop");
    // Set by hand because Placed writes only a z of 0.
    backdrop["position"] = Vec(0, 0, 5);
    json source = Placed("WaterPipe/Parts/Source", "Source", tank.x, tank.y);
    // The ids "src", "gardener", "pipes" and "collector" are the targets of references in this
    // function; rename both ends together.
    source["id"] = "src";
    json gardener = Placed("WaterPipe/Parts/Gardener", "Gardener", gardenerX, FLOOR);
    gardener["id"] = "gardener";
    json pipesNode = Node("Pipes");
    pipesNode["id"] = "pipes";
    pipesNode["children"] = pipeNodes;
    json end = Node("EndScene", g.x, FLOOR);
    end["id"] = "collector";
    end["components"] = {
        Comp("WaterPipeGame.AnimCollector",
             {{"animationParent", Ref("collector")},
              {"animationTemplates",
               {"WaterPipe/EndScenes/FatGuy", "WaterPipe/EndScenes/OnFire", "WaterPipe/EndScenes/PotFlower"}},
              {"waterFX", Ref(goal ? goal->id : "", "WaterFX")},
              {"guyEmoji", Ref("gardener", "Emoji", "PullThePinGame.EmojiHandler")}})};
    json objects = json::array({game, backdrop, source, gardener, pipesNode, end});
    for (auto& e : extras) objects.push_back(e);
    return {{"objects", objects}};
}

// ---------------------------------------------------------------------------------------------------------

namespace {

constexpr double SNAP_HALF = 0.25, END_RADIUS = 0.15;

// Where the free end stops when the finger drags it to `target` (the hose's own reach rule).
WaterPipeLayout::P EndAt(const WaterPipeLayout::Opening& h, WaterPipeLayout::P target) {
    // The pull is first shortened to the hose's length, then kept at least 0.5 below the root.
    // With the root at (0, 0) and length 2, a target of (3, -4) gives (1.2, -1.6), and (1, 1)
    // gives (1, -0.5).
    double vx = target.x - h.at.x, vy = target.y - h.at.y, len = std::hypot(vx, vy);
    if (len > h.length) vx *= h.length / len, vy *= h.length / len;
    if (vy > -0.5) vy = -0.5;
    return {h.at.x + vx, h.at.y + vy};
}

// The gap between the end's sphere and an inlet's snapping box (negative: they overlap).
double Gap(WaterPipeLayout::P end, WaterPipeLayout::P snap) {
    // Along each axis only the part outside the box counts. An end 0.45 to the side gives 0.2 -
    // 0.15 = 0.05; any centre inside the box gives -0.15, so the result can't tell how deep it
    // lies.
    double dx = std::max(0.0, std::abs(end.x - snap.x) - SNAP_HALF);
    double dy = std::max(0.0, std::abs(end.y - snap.y) - SNAP_HALF);
    return std::hypot(dx, dy) - END_RADIUS;
}

}  // namespace

WaterPipeModel WaterPipeModel::Of(const WaterPipeLayout& layout) {
    WaterPipeModel m;
    // Both lists follow pipe order, then opening order. Their positions are the indices that reach
    // and Move use.
    std::vector<const WaterPipeLayout::Opening*> hoses, inlets;
    for (const auto& p : layout.pipes)
        for (const auto& o : p.openings) {
            if (o.kind == Kind::HOSE) hoses.push_back(&o);
            if (o.kind == Kind::INLET || o.kind == Kind::PLUG) inlets.push_back(&o);
        }
    for (auto* h : hoses) m.hoses.push_back(h->id);
    for (auto* i : inlets) m.inlets.push_back(i->id);
    // Clear geometry only: every end either deep in one inlet's box or well away from every box.
    constexpr double CLEAR = 0.12;
    for (auto* h : hoses) {
        // Added even for a hose that reaches nothing, so that reach[i] belongs to hoses[i].
        m.reach.emplace_back();
        WaterPipeLayout::P rest = WaterPipeLayout::RestEnd(*h);
        for (auto* in : inlets)
            if (Gap(rest, WaterPipeLayout::SnapPoint(*in)) < CLEAR) m.doubt = h->id + " hangs on " + in->id;
        // The touch boxes are 0.9 wide, so ends hanging less than 1.0 apart overlap or nearly do.
        // A later doubt replaces an earlier one; only the last is kept.
        for (auto* other : hoses) {
            WaterPipeLayout::P o = WaterPipeLayout::RestEnd(*other);
            if (other != h && std::hypot(o.x - rest.x, o.y - rest.y) < 1.0)
                m.doubt = h->id + " hangs by " + other->id;
        }
        for (size_t k = 0; k < inlets.size(); ++k) {
            // Dragged toward inlet k, the end stops where the hose's reach lets it: it snaps onto k when it
            // lies deep in k's box and in no other; it may also land in another inlet on the way, which then
            // takes it (that one is reached in its own right). Anything between is left out of the levels.
            WaterPipeLayout::P s = WaterPipeLayout::SnapPoint(*inlets[k]);
            WaterPipeLayout::P end = EndAt(*h, s);
            double gap = Gap(end, s);
            int others = 0;
            for (size_t j = 0; j < inlets.size(); ++j)
                if (j != k && Gap(end, WaterPipeLayout::SnapPoint(*inlets[j])) < CLEAR + 0.3) ++others;
            // Gap is the same all over the box, so depth is measured from the snap point itself. A
            // target within reach and low enough is met exactly, at distance 0.
            bool deep = std::hypot(end.x - s.x, end.y - s.y) < 0.05;
            // An end deep in this box with no other near is reachable. One nearer than 0.42 is
            // doubtful, unless another inlet is near too and this gap exceeds 0.12. Further off,
            // the inlet is simply out of reach: an end 0.6 to the side has a gap of 0.2 and raises
            // doubt, one at 0.9 has 0.5 and doesn't.
            if (deep && others == 0)
                m.reach.back().push_back(static_cast<int>(k));
            else if (gap < CLEAR + 0.3 && !(others > 0 && gap > CLEAR))
                m.doubt = h->id + " at the edge of " + inlets[k]->id;
        }
    }
    // Every assignment (each hose on one of its inlets, or hanging; no inlet twice), in every order.
    std::vector<size_t> choice(m.hoses.size(), 0);
    // choice works like a counter with one digit per hose: 0 means hanging, n means the nth inlet
    // in its reach. Hoses that reach 2 and 1 inlets give 3 * 2 = 6 settings, and the one with all
    // hanging yields no try.
    for (;;) {
        std::vector<Move> moves;
        std::vector<int> used;
        bool clash = false;
        for (size_t i = 0; i < choice.size(); ++i) {
            if (choice[i] == 0) continue;
            int in = m.reach[i][choice[i] - 1];
            if (std::find(used.begin(), used.end(), in) != used.end()) clash = true;
            used.push_back(in);
            moves.push_back({static_cast<int>(i), in});
        }
        if (!clash && !moves.empty()) {
            // Indices are permuted because Move has no ordering. They must start ascending, or
            // next_permutation would stop before it had shown every order; three moves give six
            // tries.
            std::vector<size_t> order(moves.size());
            for (size_t i = 0; i < order.size(); ++i) order[i] = i;
            do {
                Try t;
                for (size_t i : order) t.moves.push_back(moves[i]);
                Play(layout, m, t);
                m.tries.push_back(t);
            } while (std::next_permutation(order.begin(), order.end()));
        }
        // Adds one with carry: a digit past its last inlet returns to 0 and the next one advances.
        // When every digit wraps, or there are no hoses, the search ends.
        size_t i = 0;
        for (; i < choice.size(); ++i) {
            if (++choice[i] <= m.reach[i].size()) break;
            choice[i] = 0;
        }
        if (i == choice.size()) break;
    }
    return m;
}

// Expects t.moves to be filled and writes the outcome and decidedAt; the latter keeps its 0 when
// nothing decides.
void WaterPipeModel::Play(const WaterPipeLayout& layout, const WaterPipeModel& m, Try& t) {
    // Pipes and openings by index; a join links the hose's pipe and the inlet's pipe both ways.
    std::vector<int> hosePipe, inletPipe;
    // Each id must occur once in the layout. A repeated one would add a second entry and shift the
    // pipes of all later hoses.
    for (const std::string& h : m.hoses)
        for (size_t p = 0; p < layout.pipes.size(); ++p)
            for (const auto& o : layout.pipes[p].openings)
                if (o.id == h) hosePipe.push_back(static_cast<int>(p));
    for (const std::string& in : m.inlets)
        for (size_t p = 0; p < layout.pipes.size(); ++p)
            for (const auto& o : layout.pipes[p].openings)
                if (o.id == in) inletPipe.push_back(static_cast<int>(p));
    std::vector<std::string> locked;
    std::vector<std::pair<int, int>> links;
    t.outcome = 0;
    // The state is judged after each move, not before the first, so order matters: an open plug on
    // a wet pipe loses unless this very move closes it.
    for (size_t k = 0; k < t.moves.size(); ++k) {
        const Move& mv = t.moves[k];
        // A join locks both of its ends, which is why a plug with a hose on it no longer loses.
        locked.push_back(m.hoses[mv.hose]);
        locked.push_back(m.inlets[mv.inlet]);
        links.push_back({hosePipe[mv.hose], inletPipe[mv.inlet]});
        std::vector<char> wet(layout.pipes.size(), 0);
        for (size_t p = 0; p < layout.pipes.size(); ++p) wet[p] = layout.pipes[p].start;
        // Repeats until nothing changes, since a link may come before the one that feeds it. With
        // links (1, 2) and (0, 1) and pipe 0 wet, the first pass wets pipe 1 and the second pipe
        // 2.
        for (bool grew = true; grew;) {
            grew = false;
            for (auto [a, b] : links)
                if (wet[a] != wet[b]) wet[a] = wet[b] = 1, grew = true;
        }
        // The game's pass: pipes in order, openings in order; a locked opening shows nothing, the first wet
        // goal or forbidden opening decides.
        for (size_t p = 0; p < layout.pipes.size() && t.outcome == 0; ++p) {
            if (!wet[p]) continue;
            for (const auto& o : layout.pipes[p].openings) {
                if (std::find(locked.begin(), locked.end(), o.id) != locked.end()) continue;
                if (o.kind == Kind::PLUG || o.kind == Kind::BOX)
                    t.outcome = -1;
                else if (o.kind == Kind::GOAL)
                    t.outcome = 1;
                if (t.outcome) break;
            }
        }
        // The remaining moves are not played but stay in t.moves, so decidedAt can be smaller than
        // the number of moves.
        if (t.outcome) {
            t.decidedAt = static_cast<int>(k + 1);
            return;
        }
    }
}

// Each order counts as a try of its own, so one assignment can add several wins.
int WaterPipeModel::Wins() const {
    return static_cast<int>(
        std::count_if(tries.begin(), tries.end(), [](const Try& t) { return t.outcome == 1; }));
}

// Counting all moves of a try is enough: if it was won early, the shorter try with just those
// moves is in the list as well.
int WaterPipeModel::FewestWinningMoves() const {
    int best = -1;
    for (const Try& t : tries)
        if (t.outcome == 1 && (best < 0 || static_cast<int>(t.moves.size()) < best))
            best = static_cast<int>(t.moves.size());
    return best;
}

}  // namespace Quartet
