/*
 * Reads the starting layout of pin levels from loaded scenes and judges the levels against one
 * another. Layout opens a session without playing it and records walls, pins, characters and item
 * kinds; ComparePairs and Keys work from that record, so it has to come first. ComparePairs weighs
 * how many distinctive pieces two levels share, Difficulty needs only the exploration reports, and
 * Keys replays the stored solution in fresh sessions with items or moves taken away. Layout and
 * Keys share one table of item kinds and match its entries by name.
 */
#include "app/level_survey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>

#include "app/pin_session.h"
#include "games/pullthepin/bad_boy_spawner.h"
#include "games/pullthepin/bomb.h"
#include "games/pullthepin/bouncing_wall.h"
#include "games/pullthepin/character.h"
#include "games/pullthepin/game.h"
#include "games/pullthepin/guns.h"
#include "games/pullthepin/laser_duck.h"
#include "games/pullthepin/mirror_pin.h"
#include "games/pullthepin/obstacle_item.h"
#include "games/pullthepin/pin.h"
#include "games/pullthepin/portal.h"
#include "games/pullthepin/villains.h"
#include "games/pullthepin/water2d/liquid_spawner.h"
#include "platform/engine/engine.h"
#include "platform/input/input_script.h"
#include "platform/physics2d/collider2d.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_renderer.h"

namespace fs = std::filesystem;

namespace Quartet {

namespace {

using PullThePinGame::Water2D::DROP_TYPE;
using Pick = std::function<bool(Engine::Component&)>;

// The test is a dynamic_cast, so a component of a class derived from T counts as a T as well.
template <typename T>
Pick Is() {
    return [](Engine::Component& c) { return dynamic_cast<T*>(&c) != nullptr; };
}
// The type is captured by value because the returned test is kept in the static table long after
// this call has ended.
Pick Liquid(DROP_TYPE t) {
    return [t](Engine::Component& c) {
        auto* s = dynamic_cast<PullThePinGame::Water2D::LiquidSpawner*>(&c);
        return s && s->dropType == t;
    };
}
Pick Obstacle(PullThePinGame::OBSTACLE_TYPE t) {
    return [t](Engine::Component& c) {
        auto* o = dynamic_cast<PullThePinGame::ObstacleItem*>(&c);
        return o && o->Type == t;
    };
}

struct Kind {
    std::string name;
    Pick pick;
};

// Built once, on first use. Its order is the order in which KindNames, Layout and Keys list kinds.
// The names also serve as identifiers, since Keys looks a kind up in a layout by its name, so each
// must stay unique.
const std::vector<Kind>& Kinds() {
    using namespace PullThePinGame;
    static const std::vector<Kind> kinds = {
        {"paper", Liquid(DROP_TYPE::PAPER)},
        {"water", Liquid(DROP_TYPE::WATER)},
        {"lava", Liquid(DROP_TYPE::LAVA)},
        {"gas", Liquid(DROP_TYPE::GAS)},
        {"anvil", Obstacle(OBSTACLE_TYPE::ANVIL)},
        {"rock", Obstacle(OBSTACLE_TYPE::ROLLING_ROCK)},
        {"toilet", Obstacle(OBSTACLE_TYPE::TOILET)},
        {"spring wall", Is<BoucingWall>()},
        {"portal", Is<PortalItem>()},
        {"fire gun", Is<FireGun>()},
        {"freeze gun", Is<FreezeGun>()},
        {"laser", Is<LaserDuck>()},
        {"mirror", Is<MirrorPin>()},
        {"bomb", Is<Bomb>()},
        {"soldier", Is<Solider>()},
        {"prisoner", Is<Prisoner>()},
        {"bully", Is<BullyGuy>()},
        {"football player", Is<FootballPlayer>()},
        {"top-hat guy", Is<TopHatGuy>()},
        {"mad scientist", Is<MadScientist>()},
        {"villain spawner", Is<BadBoySpawner>()},
    };
    return kinds;
}

// Depth first, a parent before its children. Children are reached by index, so fn must not detach
// or reorder them during the walk. Inactive objects are not filtered here; a caller that cares
// tests for that itself, as Layout does.
void Walk(Engine::Transform& t, const std::function<void(Engine::GameObject&)>& fn) {
    fn(t.gameObject());
    for (size_t i = 0; i < t.childCount(); ++i) Walk(*t.GetChild(i), fn);
}

void EachObject(Engine::Scene& scene, const std::function<void(Engine::GameObject&)>& fn) {
    for (Engine::GameObject* root : scene.GetRootGameObjects()) Walk(root->transform(), fn);
}

// The objects that hold an item of the kind.
std::vector<Engine::GameObject*> Holders(Engine::Scene& scene, const Kind& kind) {
    std::vector<Engine::GameObject*> out;
    EachObject(scene, [&](Engine::GameObject& go) {
        for (Engine::Component* c : go.GetComponents<Engine::Component>())
            if (kind.pick(*c)) {
                // One matching component is enough: the return ends the visit to this object only,
                // so an object with two matching components is still listed once.
                out.push_back(&go);
                return;
            }
    });
    return out;
}

// An axis-aligned box that starts inside out, so the first point added becomes both of its
// corners.
struct Box {
    Engine::Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    void Add(Engine::Vec2 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // The slack forgives small overhangs on each side: with 0.05, a box from 0 to 2 covers one
    // from -0.04 to 2.04, but not one that reaches 2.1.
    bool Covers(const Box& o, float slack) const {
        return lo.x <= o.lo.x + slack && lo.y <= o.lo.y + slack && hi.x >= o.hi.x - slack &&
               hi.y >= o.hi.y - slack;
    }
};

// Takes all four corners through the transform, because scale and rotation can make any of them
// the outermost. For a turned wall the result is the box around it: a 2 by 2 square at 45 degrees
// gives about 2.83 by 2.83.
Box ColliderBox(const Engine::BoxCollider2D& b) {
    Box box;
    const Engine::Transform& t = b.transform();
    const Engine::Vec2 o = b.offset(), h = b.size() * 0.5f;
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f}) box.Add(t.TransformPoint({o.x + sx * h.x, o.y + sy * h.y, 0}).xy());
    return box;
}

// Whether what the object and its children draw (enabled renderers, not see-through, taken together) covers
// the box.
bool Drawn(Engine::GameObject& go, const Box& wall) {
    Box drawn;
    bool any = false;
    for (Engine::Renderer* r : go.GetComponentsInChildren<Engine::Renderer>()) {
        if (!r->enabled()) continue;
        // A sprite with a tint alpha under 0.1 counts as invisible and adds nothing to the drawn
        // area. Other renderers have no such test.
        if (auto* sprite = dynamic_cast<Engine::SpriteRenderer*>(r); sprite && sprite->tint().a < 0.1f)
            continue;
        std::vector<Engine::Vec3> corners;
        if (!r->AppendWorldCorners(corners)) continue;
        for (const auto& c : corners) drawn.Add(c.xy());
        any = any || !corners.empty();
    }
    return any && drawn.Covers(wall, 0.05f);
}

std::string Place(const char* what, Engine::Vec2 at) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s at (%.2f, %.2f)", what, at.x, at.y);
    return buf;
}

// The tolerance applies to each axis separately, for position and size alike: centres 0.2 apart in
// both x and y still match. Pins and characters are recorded with a zero size, so for them only
// kind, type and position decide.
bool SamePlace(const LayoutPiece& a, const LayoutPiece& b) {
    const float tol = LevelSurvey::PLACE_TOLERANCE;
    return a.kind == b.kind && a.type == b.type && std::fabs(a.at.x - b.at.x) <= tol &&
           std::fabs(a.at.y - b.at.y) <= tol && std::fabs(a.size.x - b.size.x) <= tol &&
           std::fabs(a.size.y - b.size.y) <= tol;
}

// Pieces of `a` that have a partner in `b`, each partner used once.
size_t Matched(const std::vector<LayoutPiece>& a, const std::vector<LayoutPiece>& b) {
    // Marks partners already taken, so two pieces of `a` lying close together cannot both claim a
    // single piece of `b`. Each piece takes the first free partner in list order, not the nearest.
    std::vector<bool> used(b.size(), false);
    size_t n = 0;
    for (const LayoutPiece& p : a)
        for (size_t j = 0; j < b.size(); ++j)
            if (!used[j] && SamePlace(p, b[j])) {
                used[j] = true;
                ++n;
                break;
            }
    return n;
}

using Action = Engine::ScriptAction;

// Plays the actions in a new session, so nothing carries over from an earlier try. The time limit
// runs from the end of the latest action, not the start: a drag at 2.0 s lasting 0.5 s gives 2.5 s
// plus the settling time. A session that reports an error, or a level still open at the limit,
// counts as not won.
bool Wins(const std::string& assets, const std::string& level, const std::vector<Action>& actions,
          const PinSession::Prepare& prepare) {
    double last = 0;
    for (const Action& a : actions) last = std::max(last, double(a.time + a.duration));
    PinSession s(assets, level, prepare);
    if (!s.error().empty()) return false;
    s.PlayActions(actions);
    s.RunUntil(last + LevelExplore::SETTLE_SECONDS);
    return s.Ended() && s.Won();
}

// The solution with one of its moves (a press and what follows it up to the next press) left out.
std::vector<Action> Without(const std::vector<Action>& actions, size_t move) {
    std::vector<Action> out;
    size_t at = 0;
    bool first = true;
    for (const Action& a : actions) {
        // The first press does not advance the count, so moves are numbered from 0 and anything
        // before that press belongs to move 0. With press, release, press, release, leaving out
        // move 1 keeps the first two actions. The remaining actions keep their times, so the gap
        // stays.
        if (a.kind == Action::Kind::PRESS && !first) ++at;
        if (a.kind == Action::Kind::PRESS) first = false;
        if (at != move) out.push_back(a);
    }
    return out;
}

}  // namespace

const std::vector<std::string>& LevelSurvey::KindNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const Kind& k : Kinds()) v.push_back(k.name);
        return v;
    }();
    return names;
}

LevelLayout LevelSurvey::Layout(const std::string& assets, const std::string& level) {
    LevelLayout out;
    out.level = level;
    PinSession s(assets, level);
    PullThePinGame::Game* game = s.game();
    // On failure the caller gets a layout that holds only the level's name.
    if (!s.error().empty() || !game || !s.scene()) return out;
    const int ground = Engine::Layers::NameToLayer("Ground");
    EachObject(*s.scene(), [&](Engine::GameObject& go) {
        // Switched-off objects are left out, as they are not part of the level when it starts.
        if (go.layer != ground || !go.activeInHierarchy()) return;
        // Items carry their own solid parts (a mirror, a toilet's bowl): only the level's own walls count.
        if (go.GetComponentInParent<PullThePinGame::GameItem>()) return;
        for (Engine::BoxCollider2D* b : go.GetComponents<Engine::BoxCollider2D>()) {
            if (b->isTrigger() || !b->enabled()) continue;
            const Box box = ColliderBox(*b);
            const Engine::Vec2 at = (box.lo + box.hi) * 0.5f, size = box.hi - box.lo;
            out.pieces.push_back({'W', "", at, size});
            // A wall thinner than the limit is reported even when something is drawn over it: 3 by
            // 0.05 fails on its short side alone. The wall has already been added to the pieces,
            // so it still counts in the layout comparison.
            if (std::min(size.x, size.y) < THINNEST_VISIBLE || !Drawn(go, box))
                out.undrawnWalls.push_back(Place(go.name().c_str(), at));
        }
    });
    for (const auto& p : game->Pins()) {
        if (!p) continue;
        const Engine::Vec3 d = p->DestinationPos() - p->DefaultPos();
        // The longer axis of the pin's travel names its direction, and a tie goes to the
        // horizontal: a travel of (0.5, -2) is "D", one of (1, 1) is "R".
        std::string dir = std::fabs(d.x) >= std::fabs(d.y) ? (d.x >= 0 ? "R" : "L") : (d.y >= 0 ? "U" : "D");
        out.pieces.push_back({'P', dir, p->transform().position().xy(), {}});
    }
    for (const auto& c : game->Characters())
        if (c) out.pieces.push_back({'C', c->TypeName(), c->transform().position().xy(), {}});
    for (const Kind& k : Kinds())
        if (!Holders(*s.scene(), k).empty()) out.kinds.push_back(k.name);
    return out;
}

// Works in two passes: first each level is reduced to the pieces that set it apart, then every
// pair is compared once, in list order. The result for a level therefore depends on which other
// levels are passed in.
std::vector<LayoutPair> LevelSurvey::ComparePairs(const std::vector<LevelLayout>& layouts) {
    // The pieces more than half of the levels share are the common frame.
    std::vector<std::vector<LayoutPiece>> own(layouts.size());
    for (size_t i = 0; i < layouts.size(); ++i) {
        for (const LayoutPiece& p : layouts[i].pieces) {
            // The level itself is among those counted, so this is at least 1 for a piece.
            size_t holders = 0;
            for (const LevelLayout& other : layouts)
                holders += std::any_of(other.pieces.begin(), other.pieces.end(),
                                       [&](const LayoutPiece& q) { return SamePlace(p, q); });
            // Exactly half still counts as distinctive: among four levels, a piece found in two is
            // kept (4 <= 4) and one found in three is dropped (6 > 4).
            if (holders * 2 <= layouts.size()) own[i].push_back(p);
        }
    }
    std::vector<LayoutPair> out;
    for (size_t i = 0; i < layouts.size(); ++i)
        for (size_t j = i + 1; j < layouts.size(); ++j) {
            const size_t total = own[i].size() + own[j].size();
            LayoutPair pair{layouts[i].level, layouts[j].level, 0};
            // Each match stands for one piece on both sides, hence the factor 2: levels with 4 and
            // 6 pieces of their own and 3 matches share 6 / 10 = 0.6. Without any distinctive
            // pieces the share stays 0, which also avoids dividing by zero.
            if (total)
                pair.share = 2.0 * static_cast<double>(Matched(own[i], own[j])) / static_cast<double>(total);
            out.push_back(pair);
        }
    return out;
}

namespace {
// The shortest win over all tallies, where 0 means that no tally has a win.
size_t FewestMoves(const ExploreReport& r) {
    size_t n = 0;
    for (const auto& t : r.tallies)
        if (t.won && (n == 0 || t.shortestWin.size() < n)) n = t.shortestWin.size();
    return n;
}
// The highest share of any tally, not their mean, so a level is judged by the tally in which it is
// easiest.
double WinShare(const ExploreReport& r) {
    double s = 0;
    for (const auto& t : r.tallies) s = std::max(s, t.WinShare());
    return s;
}
}  // namespace

// Checks each level by itself first, then compares neighbouring blocks. The position in the list
// is the pin level's number less one, so the reports must come complete and in configured order.
std::vector<std::string> LevelSurvey::Difficulty(const std::vector<ExploreReport>& inOrder) {
    std::vector<std::string> out;
    char buf[256];
    for (size_t i = 0; i < inOrder.size(); ++i) {
        const ExploreReport& r = inOrder[i];
        // Only the first levels teach the gesture, and only they are spared the puzzle rules for it.
        if (r.tutorial && i >= TEACHING_LEVELS) {
            std::snprintf(buf, sizeof buf,
                          "%s (pin level %zu) shows the tutorial hand; only the first %zu teach",
                          r.level.c_str(), i + 1, TEACHING_LEVELS);
            out.push_back(buf);
        }
        // Index 8 is pin level 9 and is skipped; index 9, pin level 10, is the first one held to
        // the limits.
        if (static_cast<int>(i) + 1 < HARD_FROM || !r.error.empty()) continue;
        const size_t moves = FewestMoves(r);
        if (moves > 0 && moves < HARD_MIN_MOVES) {  // (a level no play wins says so itself)
            std::snprintf(buf, sizeof buf,
                          "%s (pin level %zu) is won in %zu moves (from level %d on: at least %zu)",
                          r.level.c_str(), i + 1, moves, HARD_FROM, HARD_MIN_MOVES);
            out.push_back(buf);
        }
        if (WinShare(r) > HARD_MAX_WIN_SHARE) {
            std::snprintf(buf, sizeof buf,
                          "%s (pin level %zu) wins %.0f%% of its plays (from level %d on: at most 1 in 6)",
                          r.level.c_str(), i + 1, 100 * WinShare(r), HARD_FROM);
            out.push_back(buf);
        }
    }
    // Along the list, block by block: the fewest moves to win do not fall, the share of winning plays does
    // not rise.
    double lastMoves = 0, lastShare = 1;
    // The loop condition guarantees at least one level in each block, so n is never 0 in the
    // divisions below. The last block may be short: 23 levels give 1-10, 11-20 and 21-23, and the
    // last is averaged over 3.
    for (size_t b = 0; b * DIFFICULTY_BLOCK < inOrder.size(); ++b) {
        double moves = 0, share = 0;
        size_t n = 0;
        for (size_t i = b * DIFFICULTY_BLOCK; i < std::min(inOrder.size(), (b + 1) * DIFFICULTY_BLOCK);
             ++i, ++n) {
            moves += static_cast<double>(FewestMoves(inOrder[i]));
            share += WinShare(inOrder[i]);
        }
        moves /= static_cast<double>(n);
        share /= static_cast<double>(n);
        // The small margin keeps rounding in the averages from being reported as a fall. The first
        // block has nothing before it to compare with.
        if (b > 0 && moves < lastMoves - 1e-9) {
            std::snprintf(buf, sizeof buf,
                          "pin levels %zu-%zu need %.2f moves on average, fewer than the %.2f before",
                          b * DIFFICULTY_BLOCK + 1, b * DIFFICULTY_BLOCK + n, moves, lastMoves);
            out.push_back(buf);
        }
        if (b > 0 && share > lastShare + 1e-9) {
            std::snprintf(
                buf, sizeof buf,
                "pin levels %zu-%zu win %.1f%% of their plays on average, more than the %.1f%% before",
                b * DIFFICULTY_BLOCK + 1, b * DIFFICULTY_BLOCK + n, 100 * share, 100 * lastShare);
            out.push_back(buf);
        }
        // Updated even after a fall, so each block is measured against its neighbour and not the
        // best so far: averages of 4, 3 and 3.5 give one message, for the second block.
        lastMoves = moves;
        lastShare = share;
    }
    return out;
}

// Relies on the stored solution winning the untouched level, which is not checked here. Without a
// readable solution file the list is empty, the same answer as for a level without keys.
std::vector<std::string> LevelSurvey::Keys(const std::string& assets, const LevelLayout& layout) {
    std::vector<std::string> out;
    Engine::InputScript script;
    std::string error;
    const std::string path = (fs::path(assets) / "Levels" / (layout.level + ".solution.json")).string();
    if (!Engine::InputScript::Load(path, script, &error)) return out;
    size_t gestures = 0;
    // Counts presses, which gives the same numbering of moves that Without uses.
    for (const Action& a : script.actions) gestures += a.kind == Action::Kind::PRESS;
    // Which shortened solutions win with every item in place (normally none), played when first asked.
    std::vector<int> shortWins(gestures, -1);
    // The answer does not depend on the item kind, so it is kept for all of them: -1 is not played
    // yet, 0 lost, 1 won. This matters because every play is a whole session.
    auto winsShort = [&](size_t g) {
        if (shortWins[g] < 0)
            shortWins[g] = Wins(assets, layout.level, Without(script.actions, g), {}) ? 1 : 0;
        return shortWins[g] == 1;
    };
    for (const Kind& kind : Kinds()) {
        if (std::find(layout.kinds.begin(), layout.kinds.end(), kind.name) == layout.kinds.end()) continue;
        // The holders are gathered before the first is switched off, so the scene does not change
        // during the walk.
        auto remove = [&](Engine::Scene& scene) {
            for (Engine::GameObject* go : Holders(scene, kind)) go->SetActive(false);
        };
        // The cheapest test comes first: one play of the full solution without the kind. If that
        // does not win, the shortened solutions need not be played for this kind.
        bool key = !Wins(assets, layout.level, script.actions, remove);
        // Reached with key still false only if the full solution also wins without the item. A
        // move then speaks for the item when leaving it out wins without the item but not with it.
        // The play with the item is only made after the other has won.
        for (size_t g = 0; g < gestures && !key; ++g)
            key = Wins(assets, layout.level, Without(script.actions, g), remove) && !winsShort(g);
        if (key) out.push_back(kind.name);
    }
    return out;
}

}  // namespace Quartet
