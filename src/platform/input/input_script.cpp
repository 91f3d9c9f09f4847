/*
 * Turns a JSON script into a time-sorted list of actions and replays it through the event system.
 * Parse checks the whole script first, so a bad number or an unknown key stops it before anything
 * is played. ScriptPlayer hooks the INPUT phase: a Tick first advances the drags in progress, then
 * runs the actions that have come due. held_ remembers where each pressed pointer last was, which
 * is where a drag starts and where a release without a point lands.
 */
#include "platform/input/input_script.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/runtime.h"
#include "platform/engine/scene_data.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/time.h"
#include "platform/input/event_system.h"
#include "platform/storage/json_depth.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"

namespace Engine {

namespace {
// Lives as long as its run: a player that outlives the run sees its handle expire and leaves the hook, which
// went with the run, alone.
struct ScriptRun {
    std::shared_ptr<Runtime* const> runtime = std::make_shared<Runtime* const>(&Runtime::Current());
};

// Matching is exact and case-sensitive; an unknown name returns false and leaves k unset.
bool KeyFromName(const std::string& n, Key& k) {
    if (n == "escape")
        k = Key::ESCAPE;
    else if (n == "back")
        k = Key::BACK;
    else if (n == "enter")
        k = Key::ENTER;
    else if (n == "backspace")
        k = Key::BACKSPACE;
    else
        return false;
    return true;
}
}  // namespace

namespace {
// A number of the script that its field can hold: a float or an int from a double beyond their range would
// be undefined, so such a script is refused.
template <class T>
T Number(const nlohmann::json& j, const std::string& where) {
    if (!j.is_number()) throw std::runtime_error(where + " is not a number");
    double d = j.get<double>();
    // Written as a negated in-range test so that a NaN, which fails both comparisons, is refused
    // too.
    if (!(d >= static_cast<double>(std::numeric_limits<T>::lowest()) &&
          d <= static_cast<double>(std::numeric_limits<T>::max())))
        throw std::runtime_error(where + " is out of range");
    // For an int the fraction is dropped: a pointer of 1.9 becomes 1.
    return static_cast<T>(d);
}
template <class T>
T NumberOr(const nlohmann::json& a, const char* key, T def, const std::string& where) {
    auto it = a.find(key);
    // Only an absent key gets the default; one that is present but not a number, null included,
    // throws.
    return it == a.end() ? def : Number<T>(*it, where + key);
}
}  // namespace

bool InputScript::Parse(const std::string& text, InputScript& out, std::string* error) {
    using nlohmann::json;
    out = InputScript{};
    try {
        json j = JsonDepth::Parse(text);
        // value() throws when the root is not an object or the field is not a string; the catch
        // below turns that into a failed parse.
        out.build = j.value("build", "");
        out.level = j.value("level", "");
        if (!j.contains("actions") || !j["actions"].is_array())
            throw std::runtime_error("a script needs \"actions\"");
        for (size_t i = 0; i < j["actions"].size(); ++i) {
            const json& a = j["actions"][i];
            std::string where = "action " + std::to_string(i) + ": ";
            ScriptAction act;
            if (!a.is_object()) throw std::runtime_error(where + "an action is an object");
            act.time = NumberOr(a, "t", 0.0f, where);
            if (act.time < 0) throw std::runtime_error(where + "time below 0");
            act.pointer = NumberOr(a, "pointer", -1, where);
            std::string space = a.value("space", "world");
            if (space != "world" && space != "screen")
                throw std::runtime_error(where + "space is world or screen");
            act.screenSpace = space == "screen";
            // Shared by press, drag and release. Numbers after the third are ignored.
            auto point = [&](const json& p) {
                if (!p.is_array() || p.size() < 2 || !p[0].is_number() || !p[1].is_number())
                    throw std::runtime_error(where + "a point is [x, y]");
                act.point = {Number<float>(p[0], where + "x"), Number<float>(p[1], where + "y")};
                // A third number makes a point of the 3D world (a board lying in the x-z plane).
                act.depth = p.size() >= 3 && p[2].is_number() ? Number<float>(p[2], where + "z") : 0.0f;
                act.hasPoint = true;
            };
            // The first key found decides the kind, in this order: an action with both "press" and
            // "tap" is a press.
            if (a.contains("press")) {
                act.kind = ScriptAction::Kind::PRESS;
                point(a["press"]);
            } else if (a.contains("drag")) {
                act.kind = ScriptAction::Kind::DRAG;
                point(a["drag"]);
                // A negative duration becomes 0, which Run treats as a jump to the target.
                act.duration = std::max(0.0f, NumberOr(a, "duration", 0.0f, where));
            } else if (a.contains("release")) {
                act.kind = ScriptAction::Kind::RELEASE;
                // Any value but an array, such as true, leaves hasPoint false, and Run then
                // releases at the last known position.
                if (a["release"].is_array()) point(a["release"]);
            } else if (a.contains("tap")) {
                act.kind = ScriptAction::Kind::TAP;
                act.name = a["tap"].get<std::string>();
            } else if (a.contains("key")) {
                act.kind = ScriptAction::Kind::KEY;
                act.name = a["key"].get<std::string>();
                Key k;
                // The key itself is thrown away here; this only refuses a bad name early, and Run
                // looks it up again.
                if (!KeyFromName(act.name, k))
                    throw std::runtime_error(where + "unknown key \"" + act.name + "\"");
            } else {
                throw std::runtime_error(where + "expected press, drag, release, tap or key");
            }
            out.actions.push_back(std::move(act));
        }
        // The sort must be stable: a press and a drag both at 0.5 keep their order in the script,
        // and a drag run before its press would be dropped.
        std::stable_sort(out.actions.begin(), out.actions.end(),
                         [](const ScriptAction& a, const ScriptAction& b) { return a.time < b.time; });
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        // Drops the actions read before the error, so a failed parse leaves an empty script.
        out = InputScript{};
        return false;
    }
}

// An unreadable file leaves out as it was, while a failed parse empties it.
bool InputScript::Load(const std::string& path, InputScript& out, std::string* error) {
    std::string text;
    if (!ReadTextFile(path, text)) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    if (!Parse(text, out, error)) {
        if (error) *error = path + ": " + *error;
        return false;
    }
    return true;
}

// A field the script leaves empty is not checked, but an empty current value does differ from a
// named one. Both warnings can be returned together.
std::vector<std::string> InputScript::Mismatches(const std::string& currentBuild,
                                                 const std::string& currentLevel) const {
    std::vector<std::string> out;
    if (!build.empty() && build != currentBuild)
        out.push_back("this script was recorded for build " + build + ", this is build " +
                      (currentBuild.empty() ? "(unnamed)" : currentBuild) + ": it may play differently");
    if (!level.empty() && level != currentLevel)
        out.push_back("this script was recorded for level " + level + ", playing " +
                      (currentLevel.empty() ? "(none)" : currentLevel) + ": it may play differently");
    return out;
}

ScriptPlayer::ScriptPlayer(InputScript script) : script_(std::move(script)) {
    runtime_ = Runtime::Current().Service<ScriptRun>().runtime;
    EventSystem::Current();  // its hook runs after ours in the same phase
    // The callback captures this, so the hook must be removed before the player goes away while
    // the run lives on.
    hook_ = Runtime::Current().AddHook(
        Phase::INPUT, [this](float) { Tick(); }, -10);
}

ScriptPlayer::~ScriptPlayer() {
    if (auto runtime = runtime_.lock()) (*runtime)->RemoveHook(hook_);
}

// Pointers still held do not count: a script that ends with a press is finished with that pointer
// down.
bool ScriptPlayer::finished() const {
    return next_ >= script_.actions.size() && drags_.empty();
}

Vec2 ScriptPlayer::ToScreen(const ScriptAction& a) const {
    if (a.screenSpace) return a.point;
    return EventSystem::Current().WorldToScreenPoint({a.point.x, a.point.y, a.depth});
}

void ScriptPlayer::Tick() {
    double now = Time::timeAsDouble();
    // Script time starts at the first Tick, not at construction; the negative start_ marks that no
    // Tick has run yet.
    if (start_ < 0) start_ = now;
    double t = now - start_;
    EventSystem& es = EventSystem::Current();
    // Drags in progress move a step each frame.
    for (auto it = drags_.begin(); it != drags_.end();) {
        // A drag from 0.6 to 0.9 is at f = 0.5 when t is 0.75. The test on end avoids dividing by
        // zero.
        float f = it->end > it->begin ? static_cast<float>((t - it->begin) / (it->end - it->begin)) : 1.0f;
        f = Mathf::Clamp01(f);
        Vec2 p = it->from + (it->to - it->from) * f;
        es.PointerMove(it->pointer, p);
        // Keeps the held position current, so a release in mid-drag or a following drag starts
        // from where the pointer really is.
        for (auto& h : held_)
            if (h.pointer == it->pointer) h.at = p;
        // Since f is clamped to 1, the last step lands exactly on the target before the drag is
        // removed.
        it = f >= 1 ? drags_.erase(it) : it + 1;
    }
    // The tolerance absorbs float rounding: 0.1 stored as a float is about 0.1000000015, slightly
    // later than a double t of 0.1. After a long frame several actions may run in one Tick.
    while (next_ < script_.actions.size() && script_.actions[next_].time <= t + 1e-6)
        Run(script_.actions[next_++]);
}

void ScriptPlayer::Run(const ScriptAction& a) {
    EventSystem& es = EventSystem::Current();
    // The returned pointer is good only until held_ gains or loses an entry.
    auto heldAt = [&](int id) -> Held* {
        for (auto& h : held_)
            if (h.pointer == id) return &h;
        return nullptr;
    };
    switch (a.kind) {
        case ScriptAction::Kind::PRESS: {
            Vec2 p = ToScreen(a);
            es.PointerDown(a.pointer, p);
            // A repeated press updates the entry instead of adding one, keeping a single entry per
            // pointer id.
            if (Held* h = heldAt(a.pointer))
                h->at = p;
            else
                held_.push_back({a.pointer, p});
            break;
        }
        case ScriptAction::Kind::DRAG: {
            Held* h = heldAt(a.pointer);
            if (!h) {
                Log::Warning("Input script: a drag at " + std::to_string(a.time) + " s with no pointer down");
                break;
            }
            // Counted from the current frame, not from a.time: a drag of 0.3 s due at 0.6 but run
            // at 0.62 ends at 0.92, keeping its full length. Both ends are fixed screen points
            // from here on.
            double begin = Time::timeAsDouble() - start_;
            drags_.push_back({a.pointer, h->at, ToScreen(a), begin, begin + a.duration});
            // Without a duration the move happens at once, so a release due in the same Tick comes
            // after it.
            if (a.duration <= 0) {
                es.PointerMove(a.pointer, ToScreen(a));
                h->at = ToScreen(a);
                drags_.pop_back();
            }
            break;
        }
        case ScriptAction::Kind::RELEASE: {
            Held* h = heldAt(a.pointer);
            Vec2 p = a.hasPoint ? ToScreen(a) : (h ? h->at : Vec2{});
            // Cuts short a drag still in progress; otherwise Tick would go on moving a pointer
            // that is up.
            std::erase_if(drags_, [&](const Drag& d) { return d.pointer == a.pointer; });
            es.PointerUp(a.pointer, p);
            std::erase_if(held_, [&](const Held& x) { return x.pointer == a.pointer; });
            break;
        }
        case ScriptAction::Kind::TAP: {
            for (Button* b : FindObjectsOfType<Button>()) {
                if (b->gameObject().name() != a.name) continue;
                Canvas* canvas = b->GetComponentInParent<Canvas>();
                Vec2 p;
                // A button of the right name without a canvas or a screen centre is passed over,
                // and the search goes on to the next.
                if (!canvas || !canvas->ScreenCenterOf(b->gameObject(), p)) continue;
                // Down and up are sent in the same Tick, so a tap never enters held_.
                es.PointerDown(a.pointer, p);
                es.PointerUp(a.pointer, p);
                return;
            }
            Log::Error("Input script: no active button named " + a.name + " to tap at " +
                       std::to_string(a.time) + " s");
            break;
        }
        case ScriptAction::Kind::KEY: {
            Key k;
            // Parse has refused unknown names, but actions is public and may be filled by other
            // code.
            if (KeyFromName(a.name, k)) es.KeyDown(k);
            break;
        }
    }
}

}  // namespace Engine
