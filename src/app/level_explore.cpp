/*
 * Measures how easily a level is won by chance, by playing its moves in every order. Explore opens
 * one Session to turn pins, ropes and sliders into timed gestures, drops the ignored ones, then
 * calls Tally once for each spacing. Tally walks the permutations and has PlayOrder run each in a
 * new Session, unless an earlier game already ended on the same first moves. ExploreMain does this
 * for the build's levels and turns the reports into printed lines and an exit code.
 */
#include "app/level_explore.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numeric>
#include <nlohmann/json.hpp>

#include "app/level_check.h"
#include "app/level_host.h"
#include "games/pullthepin/game.h"
#include "games/pullthepin/mirror_pin.h"
#include "games/pullthepin/pin.h"
#include "games/pullthepin/rope_item.h"
#include "platform/engine/engine.h"
#include "platform/input/event_system.h"
#include "platform/input/event_trigger.h"
#include "platform/input/input_script.h"
#include "platform/physics2d/collider2d.h"
#include "platform/render/backend.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/json_depth.h"

namespace fs = std::filesystem;

namespace Quartet {

namespace {

// Doubles as a signal: ExploreMain compares the report's error with this text to skip a level
// instead of counting a problem.
constexpr const char* NOT_A_PIN_LEVEL = "not a pin-pulling level";

// One move of the player: its gesture, timed from the move's start, in world units.
struct Move {
    // The object's name, which the ignore list is matched against.
    std::string name;
    // Times are relative to the move, so the same gesture can be placed anywhere in an order;
    // PlayOrder shifts copies of it.
    std::vector<Engine::ScriptAction> gesture;
};

Engine::ScriptAction Press(float t, Engine::Vec2 p) {
    Engine::ScriptAction a;
    a.kind = Engine::ScriptAction::Kind::PRESS;
    a.time = t;
    a.point = p;
    a.hasPoint = true;
    return a;
}
Engine::ScriptAction DragTo(float t, Engine::Vec2 p, float duration) {
    Engine::ScriptAction a = Press(t, p);
    a.kind = Engine::ScriptAction::Kind::DRAG;
    a.duration = duration;
    return a;
}
Engine::ScriptAction Release(float t) {
    Engine::ScriptAction a;
    a.kind = Engine::ScriptAction::Kind::RELEASE;
    a.time = t;
    return a;
}

// Whether a press at the world point reaches the object (or a child of it) first.
bool Reaches(const Engine::GameObject& go, Engine::Vec2 world) {
    // The test goes through the current event system, so it needs a running session with the level
    // loaded. Only the front hit counts: an object lying over the target makes the answer false
    // even if the target is also hit.
    Engine::EventSystem& es = Engine::EventSystem::Current();
    auto hits = es.RaycastAll(es.WorldToScreenPoint({world.x, world.y, 0}));
    if (hits.empty() || !hits.front().gameObject) return false;
    for (Engine::Transform* t = &hits.front().gameObject->transform(); t; t = t->parent())
        if (&t->gameObject() == &go) return true;
    return false;
}

// A tap on the pin's solid bar: its middle, or the nearest point along it that nothing covers.
Move PinMove(PullThePinGame::Pin& pin) {
    Engine::Transform& t = pin.transform();
    Engine::Vec3 at = t.position();
    // Triggers and other collider shapes are passed over and the first solid box decides. Without
    // one, the tap goes to the pin's own position.
    for (Engine::Collider2D* c : pin.gameObject().GetComponents<Engine::Collider2D>()) {
        auto* box = dynamic_cast<Engine::BoxCollider2D*>(c);
        if (!box || box->isTrigger()) continue;
        Engine::Vec2 o = box->offset(), half = box->size() * 0.5f;
        // The longer half-extent gives the bar's direction. A box of 2 by 0.4 has half {1, 0.2},
        // so the axis is {1, 0} and the factors below try x offsets 0, 0.3, -0.3 and so on out to
        // 0.85, staying within the bar. If all are covered, the tap stays at the middle.
        Engine::Vec2 axis = half.x >= half.y ? Engine::Vec2{half.x, 0} : Engine::Vec2{0, half.y};
        at = t.TransformPoint({o.x, o.y, 0});
        for (float f : {0.0f, 0.3f, -0.3f, 0.6f, -0.6f, 0.85f, -0.85f}) {
            Engine::Vec3 p = t.TransformPoint({o.x + axis.x * f, o.y + axis.y * f, 0});
            if (Reaches(pin.gameObject(), p.xy())) {
                at = p;
                break;
            }
        }
        break;
    }
    return {pin.gameObject().name(), {Press(0, at.xy()), Release(0.1f)}};
}

// A swipe across the rope, starting where the press reaches the level's swipe surface and nothing else.
Move RopeMove(PullThePinGame::RopeItem& rope, const Engine::GameObject* surface) {
    // A missing holder or item falls back to a point that exists, which may make both ends equal.
    Engine::Vec3 a = rope.holder ? rope.holder->position() : rope.transform().position();
    Engine::Vec3 b = rope.item ? rope.item->position() : a;
    Engine::Vec2 along = (b - a).xy().Normalized();
    Engine::Vec2 across{-along.y, along.x};
    // With both ends at one point there is no direction to turn, so the swipe goes sideways.
    if (across.Length() < 0.5f) across = {1, 0};
    Engine::Vec2 at = ((a + b) * 0.5f).xy();
    bool found = false;
    // Tries the middle of the rope first, then points nearer its ends. For a rope from (0, 4) to
    // (0, 2), across is (1, 0) and the first test is at (0.6, 3); if that reaches the surface, the
    // swipe runs from (0.6, 3) to (-0.6, 3).
    for (float f : {0.5f, 0.35f, 0.65f, 0.2f, 0.8f}) {
        Engine::Vec2 mid = (a + (b - a) * f).xy();
        for (float side : {0.6f, -0.6f, 0.4f, -0.4f}) {
            if (surface && Reaches(*surface, mid + across * side)) {
                at = mid;
                // When the free side is the negative one, the swipe is turned round so that it
                // begins there.
                across = across * (side > 0 ? 1.0f : -1.0f);
                found = true;
                break;
            }
        }
        if (found) break;
    }
    float w = 0.6f;
    return {rope.gameObject().name(), {Press(0, at + across * w), DragTo(0.02f, at - across * w, 0.15f), Release(0.25f)}};
}

// A drag of the slider's mirror to the end of its track farthest from where it rests.
Move SliderMove(PullThePinGame::MirrorPin& slider) {
    Engine::Transform& t = slider.transform();
    Engine::Vec3 from = slider.display ? slider.display->position() : t.position();
    float rest = slider.display ? slider.display->localPosition().y : 0.0f;
    // The track runs from -length to +length. With length 1.5 and a rest of 0.5 the goal is -1.5,
    // a drag of -2 along the slider's up direction; a rest of 0 goes to the positive end.
    float goal = rest > 0 ? -slider.length : slider.length;
    Engine::Vec3 to = from + t.up() * (goal - rest);
    return {slider.gameObject().name(), {Press(0, from.xy()), DragTo(0.02f, to.xy(), 0.3f), Release(0.4f)}};
}

std::string ScratchDir() {
    static int serial = 0;
    return (fs::temp_directory_path() /
            ("quartet-explore-" + std::to_string(::getpid()) + "-" + std::to_string(++serial)))
        .string();
}

// A fresh engine with the boot scene and the level begun, for as long as it lives.
class Session {
public:
    // The runtime comes first because the renderer, scenes and host work within it. A failure is
    // kept in error_ rather than thrown, so callers must check error() before using the host.
    Session(const std::string& assets, const std::string& level) {
        Engine::RuntimeOptions ro;
        ro.assetsPath = assets;
        ro.persistentDataPath = dir_ = ScratchDir();
        runtime_ = std::make_unique<Engine::Runtime>(ro);
        render_ = std::make_unique<Engine::RenderSystem>(Engine::Gfx::CreateNullBackend());
        Engine::Screen::SetSize(540, 960);
        host_ = std::make_unique<LevelHost>();
        if (!Engine::SceneManager::LoadScene("Boot"))
            error_ = "the Boot scene did not load";
        else
            host_->Begin(level, &error_);
    }
    ~Session() {
        // Tears down in the reverse order of building, with the scene's objects destroyed while
        // the host and renderer still exist. The directory goes last, once the engine has let go
        // of it.
        script_.reset();
        runtime_->DestroyAll();
        host_.reset();
        render_.reset();
        runtime_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    const std::string& error() const { return error_; }
    LevelHost& host() { return *host_; }
    // Null when the level's controller belongs to another kind of puzzle.
    PullThePinGame::Game* game() const { return dynamic_cast<PullThePinGame::Game*>(host_->controller()); }
    void Play(Engine::InputScript script) { script_ = std::make_unique<Engine::ScriptPlayer>(std::move(script)); }
    Engine::Runtime& runtime() { return *runtime_; }

private:
    std::string dir_, error_;
    std::unique_ptr<Engine::Runtime> runtime_;
    std::unique_ptr<Engine::RenderSystem> render_;
    std::unique_ptr<LevelHost> host_;
    std::unique_ptr<Engine::ScriptPlayer> script_;
};

// A missing file, unparsable text or an absent "explore" entry gives an empty list, so every move
// is then played. Entries that are not strings are skipped.
std::vector<std::string> IgnoredMoves(const std::string& assets, const std::string& level) {
    const std::string path = (fs::path(assets) / "Levels" / (level + ".solution.json")).string();
    std::vector<std::string> out;
    std::string text;
    if (!Engine::ReadWholeFile(path, text)) return out;
    nlohmann::json j;
    try {
        j = Engine::JsonDepth::Parse(text);
    } catch (const nlohmann::json::exception& e) {
        Engine::Log::Error(path + ": " + e.what() + "; no move is ignored");
        return out;
    }
    if (j.is_object() && j.contains("explore") && j["explore"].is_object()) {
        const auto& ig = j["explore"].value("ignore", nlohmann::json::array());
        if (ig.is_array())
            for (const auto& n : ig)
                if (n.is_string()) out.push_back(n.get<std::string>());
    }
    return out;
}

enum class Outcome { WON, LOST, UNFINISHED };

struct Played {
    Outcome outcome = Outcome::UNFINISHED;
    double endedAt = 0;  // seconds after the level began
};

// A session that fails to start is returned as unfinished, not as an error.
Played PlayOrder(const std::string& assets, const std::string& level, const std::vector<Move>& moves,
                 const std::vector<int>& order, float spacing) {
    Session s(assets, level);
    Played out;
    if (!s.error().empty()) return out;
    Engine::InputScript script;
    script.level = level;
    for (size_t i = 0; i < order.size(); ++i) {
        // At a spacing of 0.6 the third move starts at 1 + 0.6 × 2 = 2.2 s. The longest gesture
        // releases after 0.4 s, less than the short spacing, so one press is over before the next
        // begins and the actions stay in time order. A longer gesture would break this.
        float start = LevelExplore::FIRST_MOVE_AT + spacing * static_cast<float>(i);
        for (Engine::ScriptAction a : moves[static_cast<size_t>(order[i])].gesture) {
            a.time += start;
            script.actions.push_back(a);
        }
    }
    s.Play(std::move(script));
    // Three moves at 0.6 s give 1 + 1.8 + 25 = 27.8 s after the level began.
    float deadline = LevelExplore::FIRST_MOVE_AT + spacing * static_cast<float>(order.size()) +
                     LevelExplore::SETTLE_SECONDS;
    s.host().RunToEnd(deadline);
    if (s.host().HasEnded()) {
        out.outcome = s.host().Won() ? Outcome::WON : Outcome::LOST;
        out.endedAt = s.host().Elapsed();
    }
    return out;
}

// How many moves of an order had started by the time the level ended; later moves changed nothing, so every
// order that shares these first moves ends the same way. A frame's slack keeps the count on the safe side.
size_t MovesBefore(double endedAt, float spacing, size_t count) {
    // With a spacing of 0.6 the starts are 1.0, 1.6, 2.2 and so on. An end at 2.0 counts two
    // moves; an end at 2.15 counts three, because the slack reaches past 2.2.
    size_t n = 0;
    while (n < count && LevelExplore::FIRST_MOVE_AT + spacing * static_cast<float>(n) < endedAt + 0.1) ++n;
    return n;
}

ExploreTally Tally(const std::string& assets, const std::string& level, const std::vector<Move>& moves,
                   float spacing, int* runs) {
    ExploreTally t;
    t.spacing = spacing;
    std::vector<int> order(moves.size());
    // The permutation loop stops at the last order in ascending sequence, so it must start from
    // the sorted one to visit them all.
    std::iota(order.begin(), order.end(), 0);
    // Kept for one spacing only, since the same moves at another spacing may end differently.
    std::map<std::vector<int>, Outcome> settled;  // a prefix after which the level had already ended
    do {
        Outcome o = Outcome::UNFINISHED;
        bool known = false;
        // Looks for a settled beginning of this order. If 0, 1, 2, 3 ended after two moves, the
        // key {0, 1} also answers 0, 1, 3, 2 without a game. The order still adds to the tally,
        // but not to the run count.
        for (size_t k = 1; k < order.size() && !known; ++k) {
            auto it = settled.find(std::vector<int>(order.begin(), order.begin() + static_cast<long>(k)));
            if (it != settled.end()) {
                o = it->second;
                known = true;
            }
        }
        if (!known) {
            Played p = PlayOrder(assets, level, moves, order, spacing);
            ++*runs;
            o = p.outcome;
            if (o != Outcome::UNFINISHED) {
                size_t k = MovesBefore(p.endedAt, spacing, order.size());
                // A whole order is not stored, because no other permutation shares it.
                if (k < order.size())
                    settled[std::vector<int>(order.begin(), order.begin() + static_cast<long>(k))] = o;
            }
        }
        (o == Outcome::WON ? t.won : o == Outcome::LOST ? t.lost : t.unfinished)++;
    } while (std::next_permutation(order.begin(), order.end()));
    return t;
}

}  // namespace

// Exempt levels pass whatever their tallies say. Others must be a puzzle at both spacings: of 6
// orders, 2 wins pass and 3 do not.
bool ExploreReport::ok() const {
    if (!error.empty()) return false;
    if (exempt) return true;
    return !tallies.empty() &&
           std::all_of(tallies.begin(), tallies.end(), [](const ExploreTally& t) { return t.IsPuzzle(); });
}

ExploreReport LevelExplore::Explore(const std::string& assets, const std::string& level) {
    ExploreReport report;
    report.level = level;
    report.ignored = IgnoredMoves(assets, level);
    std::vector<Move> moves;
    {
        // This session only gathers moves. They hold names and points, not objects, so they stay
        // valid after the block closes it and PlayOrder opens its own.
        Session s(assets, level);
        if (!s.error().empty()) {
            report.error = s.error();
            return report;
        }
        PullThePinGame::Game* game = s.game();
        if (!game) {
            report.error = NOT_A_PIN_LEVEL;
            return report;
        }
        report.exempt = game->Tutorial() != nullptr;
        for (const auto& p : game->Pins())
            if (p) moves.push_back(PinMove(*p));
        // The swipe surface: whatever carries the controller's pointer binding.
        const Engine::GameObject* surface = nullptr;
        for (Engine::EventTrigger* t : Engine::FindObjectsOfType<Engine::EventTrigger>())
            for (const auto& entry : t->triggers)
                for (const auto& call : entry.callback.calls)
                    if (call.target.get() == &game->gameObject() && call.method == "OnPointerDown")
                        surface = &t->gameObject();
        for (const auto& r : game->Ropes())
            if (r) moves.push_back(RopeMove(*r, surface));
        for (PullThePinGame::MirrorPin* m : Engine::FindObjectsOfType<PullThePinGame::MirrorPin>())
            moves.push_back(SliderMove(*m));
    }
    // Each listed name removes one move, the first that matches. An unknown name is an error, so a
    // renamed object cannot silently return to the puzzle.
    for (const std::string& name : report.ignored) {
        auto it = std::find_if(moves.begin(), moves.end(), [&](const Move& m) { return m.name == name; });
        if (it == moves.end()) {
            report.error = "the solution file ignores a move the level does not have: " + name;
            return report;
        }
        moves.erase(it);
    }
    for (const Move& m : moves) report.moves.push_back(m.name);
    if (moves.empty()) {
        report.error = "the level has no moves";
        return report;
    }
    // Checked after the ignored moves are gone, so only the remaining ones count. The number of
    // orders is a factorial: 7 moves give 5040 at each spacing, 8 would give 40320.
    if (moves.size() > MAX_MOVES) {
        report.error = "too many moves to play every order (" + std::to_string(moves.size()) + ")";
        return report;
    }
    for (float spacing : {SHORT_SPACING, LONG_SPACING})
        report.tallies.push_back(Tally(assets, level, moves, spacing, &report.runs));
    return report;
}

}  // namespace Quartet

namespace Quartet {

namespace {
std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += (s.empty() ? "" : ", ") + x;
    return s;
}
}  // namespace

int ExploreMain(const std::string& assets, const std::string& only) {
    // Levels of the other puzzle kinds have no pins to pull: they are left to their own checks.
    int problems = 0, levels = 0;
    for (const std::string& level : LevelCheck::BuildLevels(assets)) {
        if (!only.empty() && level != only) continue;
        if (!fs::exists(fs::path(assets) / "Levels" / (level + ".solution.json"))) continue;
        ++levels;
        ExploreReport r = LevelExplore::Explore(assets, level);
        if (r.error == NOT_A_PIN_LEVEL) {
            // Takes back the count, so that a level of another kind is neither explored nor a
            // problem.
            --levels;
            continue;
        }
        std::printf("%-16s", level.c_str());
        if (!r.error.empty()) {
            std::printf(" ERROR %s\n", r.error.c_str());
            ++problems;
            continue;
        }
        for (const ExploreTally& t : r.tallies)
            std::printf("  %.1f s: %3d won %3d lost %3d unfinished", t.spacing, t.won, t.lost, t.unfinished);
        std::printf("  %s\n", r.exempt ? "(teaches the gesture: exempt)" : r.ok() ? "ok" : "<-- wins too often");
        std::printf("%-16s  %zu moves: %s%s%s; %d games played\n", "", r.moves.size(), Join(r.moves).c_str(),
                    r.ignored.empty() ? "" : "; not part of the puzzle: ", Join(r.ignored).c_str(), r.runs);
        if (!r.ok()) ++problems;
    }
    std::printf("%d level(s) explored, %d problem(s)\n", levels, problems);
    // Exploring nothing also returns 1, as when the requested name matches no level with a
    // solution.
    return levels > 0 && problems == 0 ? 0 : 1;
}

}  // namespace Quartet
