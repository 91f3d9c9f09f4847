// Reads animator controllers (states, transitions, parameters and their clips) from JSON.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/animation/animation_clip.h"
#include "platform/storage/json_depth.h"

using nlohmann::json;

namespace Engine::Anim {

namespace {

// The readers below report bad data by throwing from here, and ParseController turns the exception
// into its error text. That handler adds nothing to the message, so it must already say where the
// problem is.
[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what);
}

// Converts "#RRGGBB" or "#RRGGBBAA" to channels from 0 to 1: "#FF8000" gives 1, about 0.502, 0 and
// alpha 1. On failure out is left untouched.
bool ReadHexColor(const std::string& s, float out[4]) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    unsigned v[4] = {0, 0, 0, 255};
    // Seven characters make three pairs and nine make four; with three, alpha keeps its preset
    // 255.
    for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
        try {
            v[i] = static_cast<unsigned>(std::stoul(s.substr(1 + i * 2, 2), nullptr, 16));
        } catch (...) {
            return false;
        }
    }
    for (int i = 0; i < 4; ++i) out[i] = v[i] / 255.0f;
    return true;
}

// Writes only the parts the JSON supplies, so it counts on k arriving with zeroed values. The
// where text opens each message, to lead the reader to the clip, track and key.
void ReadValue(const json& j, ValueKind kind, Target target, Key& k, const std::string& where) {
    switch (kind) {
        case ValueKind::FLOAT:
            if (!j.is_number()) Fail(where + ": a number is expected");
            k.v[0] = j.get<float>();
            return;
        case ValueKind::BOOL:
            if (!j.is_boolean() && !j.is_number()) Fail(where + ": true or false is expected");
            // Numbers are accepted as switches too: zero is off, anything else is on.
            k.v[0] = j.is_boolean() ? (j.get<bool>() ? 1.0f : 0.0f) : (j.get<float>() != 0 ? 1.0f : 0.0f);
            return;
        case ValueKind::TEXT:
            if (!j.is_string()) Fail(where + ": a text is expected");
            k.text = j.get<std::string>();
            return;
        case ValueKind::VEC3:
            if (j.is_number()) {
                float f = j.get<float>();
                // A single number scales all three axes alike, or turns around z only. A position
                // has no such short form and is refused.
                if (target == Target::SCALE) {
                    k.v[0] = k.v[1] = k.v[2] = f;
                } else if (target == Target::ROTATION) {
                    k.v[2] = f;
                } else {
                    Fail(where + ": a position needs [x, y] or [x, y, z]");
                }
                return;
            }
            if (!j.is_array() || j.size() < 2 || j.size() > 3)
                Fail(where + ": [x, y] or [x, y, z] is expected");
            for (size_t i = 0; i < j.size(); ++i) {
                if (!j[i].is_number()) Fail(where + ": vector parts must be numbers");
                k.v[i] = j[i].get<float>();
            }
            // A two-part scale gets z = 1, as zero would flatten the object; two-part positions
            // and rotations keep z at 0.
            if (j.size() == 2 && target == Target::SCALE) k.v[2] = 1;
            return;
        case ValueKind::COLOR:
            // Set first so that [r, g, b] comes out opaque. Array parts are stored as given,
            // without the division by 255 that hex colours get.
            k.v[3] = 1;
            if (j.is_string()) {
                if (!ReadHexColor(j.get<std::string>(), k.v)) Fail(where + ": colours are \"#RRGGBB(AA)\"");
                return;
            }
            if (!j.is_array() || j.size() < 3 || j.size() > 4) Fail(where + ": [r, g, b(, a)] is expected");
            for (size_t i = 0; i < j.size(); ++i) {
                if (!j[i].is_number()) Fail(where + ": colour parts must be numbers");
                k.v[i] = j[i].get<float>();
            }
            return;
    }
}

// Used for "field" tracks only, where the property name does not tell the type. A text starting
// with "#" counts as a colour, and so does an array of four; an array of three is a vector.
// Whatever fits nothing ends as VEC3, which ReadValue then checks.
ValueKind InferKind(const json& v) {
    if (v.is_boolean()) return ValueKind::BOOL;
    if (v.is_number()) return ValueKind::FLOAT;
    if (v.is_string()) return v.get<std::string>().starts_with("#") ? ValueKind::COLOR : ValueKind::TEXT;
    if (v.is_array() && v.size() == 4) return ValueKind::COLOR;
    return ValueKind::VEC3;
}

// A track that is returned has at least one key and its keys sorted by time; ReadClip and
// SampleTrack rely on this.
Track ReadTrack(const json& j, const std::string& where) {
    Track t;
    t.path = j.value("path", "");
    std::string prop = j.value("property", "");
    // The key is tested first because indexing a const object by a missing name is undefined in
    // this library. The conditional yields a temporary, which the const reference keeps alive to
    // the end of the function.
    const json& keys = j.contains("keys") ? j["keys"] : json::array();
    if (!keys.is_array() || keys.empty()) Fail(where + ": a track needs keys");
    // Position, rotation and scale set no kind, as a new Track already starts as VEC3.
    if (prop == "position") {
        t.target = Target::POSITION;
    } else if (prop == "rotation") {
        t.target = Target::ROTATION;
    } else if (prop == "scale") {
        t.target = Target::SCALE;
    } else if (prop == "active") {
        t.target = Target::ACTIVE;
        t.kind = ValueKind::BOOL;
    } else if (prop == "color" || prop == "alpha" || prop == "sprite" || prop == "field") {
        t.target = Target::FIELD;
        t.component = j.value("component", "");
        if (prop == "color") {
            t.field = "color";
            t.kind = ValueKind::COLOR;
        } else if (prop == "alpha") {
            // Alpha addresses the same field as "color" but is read as a single float, so its
            // value sits in v[0] and not in the alpha slot v[3]; alphaOnly tells the two apart.
            t.field = "color";
            t.alphaOnly = true;
            t.kind = ValueKind::FLOAT;
        } else if (prop == "sprite") {
            t.field = "sprite";
            t.kind = ValueKind::TEXT;
        } else {
            t.field = j.value("field", "");
            if (t.field.empty()) Fail(where + ": a field track names its \"field\"");
            // The first key decides the kind for the whole track, and later keys must fit it. If
            // that key is not an object, a null stands in here and the loop below reports the key
            // itself.
            const json& first = keys[0].is_object() ? keys[0].value("v", json()) : json();
            t.kind = InferKind(first);
        }
    } else {
        Fail(where + ": unknown property \"" + prop + "\"");
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        const json& kj = keys[i];
        std::string kw = where + " key " + std::to_string(i);
        if (!kj.is_object() || !kj.contains("t") || !kj.contains("v")) Fail(kw + ": keys are {\"t\", \"v\"}");
        Key k;
        // A time that is not a number makes the library throw, which ParseController also catches.
        k.time = kj["t"].get<float>();
        if (k.time < 0) Fail(kw + ": time below 0");
        ReadValue(kj["v"], t.kind, t.target, k, kw);
        // A key without "ease" stays linear.
        if (kj.contains("ease") && !Easing::FromName(kj["ease"].get<std::string>(), k.ease))
            Fail(kw + ": unknown ease \"" + kj["ease"].get<std::string>() + "\"");
        t.keys.push_back(std::move(k));
    }
    // SampleTrack searches these keys by halves, so they must be in order. The stable sort keeps
    // file order for equal times, which allows a jump: with keys at 0, 1, 1 and 2, the value runs
    // up to the first key at 1 and goes on from the second.
    std::stable_sort(t.keys.begin(), t.keys.end(),
                     [](const Key& a, const Key& b) { return a.time < b.time; });
    return t;
}

Value ReadArgument(const json& j) {
    if (j.is_boolean()) return j.get<bool>();
    // Integers must be tested before numbers in general, since is_number is true for them too and
    // they would turn into floats. Null, arrays and objects give an empty Value.
    if (j.is_number_integer()) return j.get<int>();
    if (j.is_number()) return j.get<float>();
    if (j.is_string()) return j.get<std::string>();
    return {};
}

AnimationClip ReadClip(const json& j, const std::string& where) {
    AnimationClip c;
    c.name = j.value("name", "");
    if (c.name.empty()) Fail(where + ": a clip needs a name");
    std::string cw = where + " clip \"" + c.name + "\"";
    c.loop = j.value("loop", false);
    float end = 0;
    if (j.contains("tracks"))
        for (size_t i = 0; i < j["tracks"].size(); ++i) {
            c.tracks.push_back(ReadTrack(j["tracks"][i], cw + " track " + std::to_string(i)));
            // The last key is also the latest, because ReadTrack returns its keys sorted and never
            // empty.
            end = std::max(end, c.tracks.back().keys.back().time);
        }
    if (j.contains("events"))
        for (const json& e : j["events"]) {
            ClipEvent ev;
            ev.time = e.value("t", 0.0f);
            ev.function = e.value("function", "");
            if (ev.function.empty()) Fail(cw + ": an event needs a \"function\"");
            if (ev.time < 0) Fail(cw + ": event \"" + ev.function + "\" before 0");
            if (e.contains("arg")) ev.argument = ReadArgument(e["arg"]);
            end = std::max(end, ev.time);
            c.events.push_back(std::move(ev));
        }
    // CrossedEvents walks this list as it stands, so its time order comes from here; events at the
    // same time keep their order in the file.
    std::stable_sort(c.events.begin(), c.events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    // A given length can extend the clip but not cut it: with the last key at 1.5, "length" 1
    // gives 1.5 and "length" 2 gives 2.
    c.length = std::max(j.value("length", 0.0f), end);
    return c;
}

// When both names are present, "trigger" wins and "bool" is not read. A bool condition without
// "is" expects true.
Condition ReadCondition(const json& j, const std::string& where) {
    Condition c;
    if (j.contains("trigger")) {
        c.kind = Condition::Kind::TRIGGER;
        c.parameter = j["trigger"].get<std::string>();
    } else if (j.contains("bool")) {
        c.parameter = j["bool"].get<std::string>();
        c.kind = j.value("is", true) ? Condition::Kind::IF_TRUE : Condition::Kind::IF_FALSE;
    } else {
        Fail(where + ": a condition is {\"trigger\"} or {\"bool\", \"is\"}");
    }
    return c;
}

}  // namespace

// Sections are read in the order they depend on each other: clips before the states that name
// them, states before the default and the transitions. The result is either a complete controller
// or nullptr, and error may be null when the caller wants no reason.
std::shared_ptr<const AnimatorController> ParseController(const std::string& name, const std::string& text,
                                                          std::string* error) {
    try {
        json j = JsonDepth::Parse(text);
        auto ctl = std::make_shared<AnimatorController>();
        ctl->name = name;
        if (j.contains("parameters")) {
            const json& p = j["parameters"];
            if (p.contains("triggers"))
                for (auto& t : p["triggers"]) ctl->triggers.push_back(t.get<std::string>());
            if (p.contains("bools"))
                for (auto& [k, v] : p["bools"].items()) ctl->bools.emplace_back(k, v.get<bool>());
        }
        if (j.contains("clips"))
            for (const json& c : j["clips"]) ctl->clips.push_back(ReadClip(c, name));
        if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
            Fail(name + ": a controller needs \"states\"");
        for (const json& s : j["states"]) {
            AnimatorState st;
            st.name = s.value("name", "");
            if (st.name.empty()) Fail(name + ": a state needs a name");
            // FindState returns the first match, so a second state of the same name could not be
            // reached by name.
            if (ctl->FindState(st.name) >= 0) Fail(name + ": two states named \"" + st.name + "\"");
            st.speed = s.value("speed", 1.0f);
            std::string clip = s.value("clip", "");
            if (!clip.empty()) {
                for (size_t i = 0; i < ctl->clips.size(); ++i)
                    if (ctl->clips[i].name == clip) st.clip = static_cast<int>(i);
                // Only a state that names a clip gets here; one without keeps -1 and is an empty
                // state.
                if (st.clip < 0)
                    Fail(name + ": state \"" + st.name + "\" plays unknown clip \"" + clip + "\"");
            }
            ctl->states.push_back(std::move(st));
        }
        // Without "default" the first state is used, which exists because an empty list was
        // refused above.
        std::string def = j.value("default", ctl->states.front().name);
        ctl->defaultState = ctl->FindState(def);
        if (ctl->defaultState < 0) Fail(name + ": unknown default state \"" + def + "\"");
        if (j.contains("transitions"))
            for (const json& t : j["transitions"]) {
                Transition tr;
                tr.from = t.value("from", "*");
                tr.to = t.value("to", "");
                std::string tw = name + ": transition " + tr.from + " -> " + tr.to;
                // This also catches a missing "to", as no state can have an empty name.
                if (ctl->FindState(tr.to) < 0) Fail(tw + ": unknown target state");
                if (tr.from != "*" && ctl->FindState(tr.from) < 0) Fail(tw + ": unknown source state");
                // A single condition may be written on the transition itself. It joins those
                // listed under "when", so a trigger here plus one bool there makes two conditions.
                if (t.contains("trigger") || t.contains("bool"))
                    tr.conditions.push_back(ReadCondition(t, tw));
                if (t.contains("when"))
                    for (const json& c : t["when"]) tr.conditions.push_back(ReadCondition(c, tw));
                // The presence of the key is what counts: an exit time of 0 still sets
                // hasExitTime, while leaving it out does not.
                if (t.contains("exitTime")) {
                    tr.hasExitTime = true;
                    tr.exitTime = t["exitTime"].get<float>();
                }
                tr.canTransitionToSelf = t.value("toSelf", false);
                // Parameters used but not declared are declared here, so a typo still shows in SetTrigger
                // warnings rather than silently never matching.
                for (const Condition& c : tr.conditions) {
                    if (c.kind == Condition::Kind::TRIGGER) {
                        if (std::find(ctl->triggers.begin(), ctl->triggers.end(), c.parameter) ==
                            ctl->triggers.end())
                            ctl->triggers.push_back(c.parameter);
                    } else if (std::none_of(ctl->bools.begin(), ctl->bools.end(),
                                            [&](auto& b) { return b.first == c.parameter; })) {
                        // A bool declared this way starts as false; one listed under "parameters"
                        // keeps the value given there.
                        ctl->bools.emplace_back(c.parameter, false);
                    }
                }
                ctl->transitions.push_back(std::move(tr));
            }
        return ctl;
    } catch (const json::exception& e) {
        // The library's own reasons (damaged text, nesting too deep, a value of the wrong kind) name no file.
        if (error) *error = name + ": " + e.what();
        return nullptr;
    } catch (const std::exception& e) {
        // Messages built by Fail already begin with the controller's name, so no prefix is added
        // as it is for the library's own errors. That more specific handler has to stay first,
        // since json::exception derives from std::exception.
        if (error) *error = e.what();
        return nullptr;
    }
}

}  // namespace Engine::Anim
