// Reads the field values of a scene, template or data-asset file into an object through its Serialize
// declaration: numbers only when the field's type holds them, colours, angles, enumerations by name or value,
// data assets by name, and references, which wait in the load's list until the whole tree is built. A value
// of the wrong kind is one fault naming the file and the JSON path; the field keeps its value.
#include "platform/engine/scene_field_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/data_asset.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"

using nlohmann::json;

namespace Engine::SceneLoad {

// Numbers from files, converted only when the target type holds them (a cast of a double out of range is
// undefined); false leaves `out` as it was.
bool JsonToInt(const json& j, int& out) {
    // Unsigned is tested first because the JSON library also counts unsigned values as integers.
    // Read as int64_t, 18446744073709551615 would turn into -1 and pass the range test below.
    if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(u);
        return true;
    }
    if (j.is_number_integer()) {
        int64_t i = j.get<int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(i);
        return true;
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        // Whole part taken, as a file's 3.0 means 3; NaN fails both tests.
        if (!(d > -2147483649.0 && d < 2147483648.0)) return false;
        // The cast drops the fraction, so the open bounds let in just what lands in range:
        // 2147483647.9 gives 2147483647 and -2147483648.9 gives -2147483648.
        out = static_cast<int>(d);
        return true;
    }
    return false;
}

bool JsonToInt64(const json& j, int64_t& out) {
    if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
        out = static_cast<int64_t>(u);
        return true;
    }
    if (j.is_number_integer()) {
        out = j.get<int64_t>();
        return true;
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        // Both bounds are powers of two that a double holds exactly. The upper one is excluded
        // because the largest int64_t is one less than it; the lower one is itself a valid
        // int64_t.
        if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return false;
        out = static_cast<int64_t>(d);
        return true;
    }
    return false;
}

bool JsonToDouble(const json& j, double& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    if (!std::isfinite(d)) return false;  // 1e999 reads as infinity
    out = d;
    return true;
}

bool JsonToFloat(const json& j, float& out) {
    double d;
    // The order matters: `d` has no value until JsonToDouble succeeds, and the size test must come
    // before the cast. 1e39 is a finite double but is refused here, as a float ends near 3.4e38.
    if (!JsonToDouble(j, d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

// The returned number is the entry's index in `scopes`, so it stays right as more files are added.
// Faults and pending references carry it to tell which file they came from.
int LoadContext::NewScope(const std::string& file) {
    scopes.push_back({file, {}});
    return static_cast<int>(scopes.size()) - 1;
}

// `scope` must be a number that NewScope returned, since it is used as an index without a check.
void LoadContext::Fault(int scope, const std::string& where, const std::string& what) {
    Log::Error(scopes[scope].file + ": " + where + ": " + what);
}

namespace {

// Reads field values from JSON into a component through its Serialize declaration.
class JsonReader final : public Fields {
public:
    // The frames point into the JSON instead of copying it, so `root` must outlive the reader. The
    // root frame stays at the bottom of the stack as long as Enter and Exit calls are paired.
    JsonReader(LoadContext& b, const json& root, std::string where, int scope) : b_(b), scope_(scope) {
        stack_.push_back({&root, std::move(where)});
    }
    bool Loading() const override { return true; }

    // A name the file does not mention is no fault: Get returns null and the member keeps the
    // value it had. The other field readers follow the same rule.
    void Field(const char* n, bool& v) override {
        if (auto* j = Get(n)) {
            if (j->is_boolean())
                v = j->get<bool>();
            else if (j->is_number())
                v = j->get<double>() != 0;
            else
                Bad(n, "expected true or false");
        }
    }
    void Field(const char* n, int& v) override {
        if (auto* j = Get(n)) {
            if (j->is_number()) {
                if (!JsonToInt(*j, v)) OutOfRange(n, *j, "a whole number");
            } else if (j->is_boolean()) {
                // Booleans are taken as 1 and 0 here; the int64_t, float and double readers refuse
                // them.
                v = j->get<bool>() ? 1 : 0;
            } else {
                Bad(n, "expected a number");
            }
        }
    }
    void Field(const char* n, int64_t& v) override {
        if (auto* j = Get(n)) {
            if (!j->is_number())
                Bad(n, "expected a number");
            else if (!JsonToInt64(*j, v))
                OutOfRange(n, *j, "a whole number");
        }
    }
    void Field(const char* n, float& v) override {
        if (auto* j = Get(n)) {
            if (!j->is_number())
                Bad(n, "expected a number");
            else if (!JsonToFloat(*j, v))
                OutOfRange(n, *j, "a number");
        }
    }
    void Field(const char* n, double& v) override {
        if (auto* j = Get(n)) {
            if (!j->is_number())
                Bad(n, "expected a number");
            else if (!JsonToDouble(*j, v))
                OutOfRange(n, *j, "a number");
        }
    }
    void Field(const char* n, std::string& v) override {
        if (auto* j = Get(n)) {
            if (j->is_string())
                v = j->get<std::string>();
            else if (j->is_null())
                v.clear();
            else
                Bad(n, "expected a text");
        }
    }
    void Field(const char* n, Vec2& v) override {
        if (auto* j = Get(n)) {
            // The third slot lets a three-part position fill a Vec2: [1, 2, 5] gives (1, 2) and
            // the 5 is dropped.
            float f[3] = {v.x, v.y, 0};
            if (Floats(n, *j, f, 2, 3)) v = {f[0], f[1]};
        }
    }
    void Field(const char* n, Vec3& v) override {
        if (auto* j = Get(n)) {
            // Starting from the current value lets a two-number list leave z alone: a field at (1,
            // 2, 3) given [5, 6] becomes (5, 6, 3).
            float f[3] = {v.x, v.y, v.z};
            if (Floats(n, *j, f, 2, 3)) v = {f[0], f[1], f[2]};
        }
    }
    // The shape of the value picks its meaning: one number is an angle about z, four numbers are
    // the quaternion's own parts, and three numbers or an object with x, y and z are Euler angles.
    void Field(const char* n, Quat& v) override {
        if (auto* j = Get(n)) {
            if (j->is_number()) {
                float z;
                // JsonToFloat has to succeed first, because `z` is unset until then.
                if (JsonToFloat(*j, z) && std::fabs(z) <= WORLD_LIMIT)
                    v = Quat::Euler(0, 0, z);
                else
                    OutOfRange(n, *j, "an angle");
                return;
            }
            // The parts start at zero and not at the current value, because `v` holds quaternion
            // parts while the file gives angles. So {"z": 90} means Euler(0, 0, 90).
            float f[4] = {0, 0, 0, 0};
            if (j->is_array() && j->size() == 4) {
                if (Floats(n, *j, f, 4, 4)) v = Quat{f[0], f[1], f[2], f[3]}.Normalized();
            } else if (Floats(n, *j, f, 3, 3)) {
                v = Quat::Euler(f[0], f[1], f[2]);
            }
        }
    }
    void Field(const char* n, Color& v) override {
        if (auto* j = Get(n)) {
            if (j->is_string()) {
                std::string s = j->get<std::string>();
                if (!ParseHexColor(s, v)) Bad(n, "expected a colour like \"#RRGGBB\" or \"#RRGGBBAA\"");
                return;
            }
            // Alpha starts at 1 and not at the field's own alpha, so a list of three numbers gives
            // an opaque colour even if the field was see-through before.
            float f[4] = {v.r, v.g, v.b, 1.0f};
            if (Floats(n, *j, f, 3, 4)) v = {f[0], f[1], f[2], f[3]};
        }
    }
    void Field(const char* n, Rect& v) override {
        if (auto* j = Get(n)) {
            float f[4] = {0, 0, 0, 0};
            if (Floats(n, *j, f, 4, 4)) v = {f[0], f[1], f[2], f[3]};
        }
    }
    // Just the path is stored. The template is loaded when something first asks the ref for its
    // data, so a missing file is reported then and not while this field is read.
    void Field(const char* n, TemplateRef& v) override {
        if (auto* j = Get(n)) {
            if (j->is_string())
                v = TemplateRef(j->get<std::string>());
            else if (j->is_null())
                v = TemplateRef();
            else
                Bad(n, "expected a template path");
        }
    }
    void Field(const char* n, EventBinding& v) override;
    void EnumField(const char* n, int& v, const EnumNames& names) override {
        if (auto* j = Get(n)) {
            if (j->is_number()) {
                // A number must be one of the names' values (an enumeration holds no others).
                int x;
                // JsonToInt must run first, as it sets the `x` that the lambda then copies. With
                // an empty name table there is nothing to check against, and any number that fits
                // an int is taken.
                bool known = JsonToInt(*j, x) &&
                             (names.empty() || std::any_of(names.begin(), names.end(),
                                                           [x](const auto& e) { return e.second == x; }));
                if (known)
                    v = x;
                else
                    Bad(n, "no value " + j->dump());
                return;
            }
            if (j->is_string()) {
                std::string s = j->get<std::string>();
                for (auto& [name, value] : names)
                    if (name == s) {
                        v = value;
                        return;
                    }
                Bad(n, "unknown value '" + s + "'");
                return;
            }
            Bad(n, "expected a name or a number");
        }
    }
    // The reference is empty when this returns; ReadRef only queues what is needed to find its
    // object later.
    void RefField(const char* n, RefBase& ref, RefCaster caster) override {
        if (auto* j = Get(n)) ReadRef(*j, ref, caster, Where(n));
    }
    void AssetField(const char* n, DataAsset*& asset, bool (*fits)(DataAsset*)) override {
        if (auto* j = Get(n)) {
            if (j->is_null()) {
                asset = nullptr;
                return;
            }
            if (!j->is_string()) {
                Bad(n, "expected a data asset name");
                return;
            }
            // The asset is loaded at once, unlike object references. LoadAsset logs a bad name or
            // a missing file itself, so a null result adds no fault here. A failed load or a wrong
            // type sets the field to null, while a value that is not a text leaves it alone.
            DataAsset* a = Assets::LoadAsset(j->get<std::string>());
            if (a && !fits(a)) {
                Bad(n, "the data asset '" + j->get<std::string>() + "' has the wrong type");
                a = nullptr;
            }
            asset = a;
        }
    }
    // True means a frame was pushed and the caller owes one ExitList. On false nothing was pushed
    // and `count` is untouched, so ExitList must not be called.
    bool EnterList(const char* n, size_t& count) override {
        const json* j = Get(n);
        if (!j) return false;
        if (!j->is_array()) {
            Bad(n, "expected a list");
            return false;
        }
        count = j->size();
        stack_.push_back({j, Where(n)});
        return true;
    }
    // Call it between EnterList and ExitList with `i` below the count. The element becomes the
    // current frame, so a field read with a null name takes the element itself. Third entry of
    // "/waves": "/waves/2".
    void EnterElement(size_t i) override {
        const Frame& list = stack_.back();
        // The new frame is complete before push_back can move the stack's storage, so `list` is
        // not used after it goes stale.
        stack_.push_back({&(*list.node)[i], list.where + "/" + std::to_string(i)});
    }
    void ExitElement() override { stack_.pop_back(); }
    void ExitList() override { stack_.pop_back(); }
    bool EnterObject(const char* n) override {
        const json* j = Get(n);
        if (!j) return false;
        if (!j->is_object()) {
            Bad(n, "expected an object");
            return false;
        }
        stack_.push_back({j, Where(n)});
        return true;
    }
    void ExitObject() override { stack_.pop_back(); }

    // Splits a reference into id, path and component and queues it, because the object it names
    // may not be built yet.
    void ReadRef(const json& j, RefBase& ref, RefCaster caster, const std::string& where) {
        // Cleared before anything is checked, so a null or malformed reference ends up empty
        // instead of keeping its old object.
        ref.SetObject(nullptr);
        if (j.is_null()) return;
        // The entry keeps the address of `ref`, so the object or list holding it must not move or
        // go away until the queue is resolved. The texts are copied and do not depend on the JSON.
        PendingRef p{&ref, caster, "", "", "", where, scope_};
        if (j.is_string()) {
            std::string s = j.get<std::string>();
            // Only the first slash separates: "hero/Model/Face" gives id "hero" and path
            // "Model/Face". Without a slash, substr takes the whole text as the id.
            size_t slash = s.find('/');
            p.id = s.substr(0, slash);
            if (slash != std::string::npos) p.path = s.substr(slash + 1);
        } else if (j.is_object() && j.contains("ref") && j["ref"].is_string()) {
            p.id = j["ref"].get<std::string>();
            if (j.contains("path") && j["path"].is_string()) p.path = j["path"].get<std::string>();
            if (j.contains("component") && j["component"].is_string())
                p.component = j["component"].get<std::string>();
        } else {
            b_.Fault(scope_, where, "expected a reference {\"ref\": \"id\"}");
            return;
        }
        b_.refs.push_back(std::move(p));
    }

private:
    // One level of the descent: the JSON value being read, borrowed from the document, and its
    // path for fault messages.
    struct Frame {
        const json* node;
        std::string where;
    };
    // The value of field `n` in the current object, or the current element when `n` is null.
    const json* Get(const char* n) {
        const Frame& f = stack_.back();
        if (!n) return f.node;
        // Looking up a name in something that is not an object counts as a missing field, so the
        // member keeps its value without a fault.
        if (!f.node->is_object()) return nullptr;
        auto it = f.node->find(n);
        return it == f.node->end() ? nullptr : &*it;
    }
    std::string Where(const char* n) const { return n ? stack_.back().where + "/" + n : stack_.back().where; }
    void Bad(const char* n, const std::string& what) { b_.Fault(scope_, Where(n), what); }
    void OutOfRange(const char* n, const json& j, const char* what) {
        Bad(n, j.dump() + " is out of range for " + what + "; the field keeps its value");
    }
    void Refuse(const char* n, const std::string& why) override { Bad(n, why); }
    // Reads up to `maxN` numbers, at most 4, from a list or an object. `out` must hold `maxN`
    // starting values; those the file does not give stay as they are. Nothing is written to `out`
    // unless the whole value is accepted, so a fault never leaves a field half changed.
    bool Floats(const char* n, const json& j, float* out, size_t minN, size_t maxN) {
        if (j.is_array() && j.size() >= minN && j.size() <= maxN) {
            // Kinds are checked for the whole list before any range, so [1e39, "a"] is reported as
            // not being numbers.
            for (size_t i = 0; i < j.size(); ++i) {
                if (!j[i].is_number()) {
                    Bad(n, "expected numbers");
                    return false;
                }
            }
            float got[4];
            for (size_t i = 0; i < j.size(); ++i)
                if (!JsonToFloat(j[i], got[i])) {
                    OutOfRange(n, j[i], "a number");
                    return false;
                }
            std::copy(got, got + j.size(), out);
            return true;
        }
        if (j.is_object()) {
            const char* keys[4] = {"x", "y", "z", "w"};
            // An "r" key switches to the colour names; four-part objects without it are read by x,
            // y, z and w. Types of two or three parts use the x, y, z names.
            if (maxN == 4 && j.contains("r")) keys[0] = "r", keys[1] = "g", keys[2] = "b", keys[3] = "a";
            float got[4];
            // Starting from `out` makes missing keys keep their values: {"y": 4} on a Vec3 at (1,
            // 2, 3) gives (1, 4, 3).
            std::copy(out, out + maxN, got);
            for (size_t i = 0; i < maxN; ++i)
                if (j.contains(keys[i]) && j[keys[i]].is_number() && !JsonToFloat(j[keys[i]], got[i])) {
                    OutOfRange(n, j[keys[i]], "a number");
                    return false;
                }
            std::copy(got, got + maxN, out);
            return true;
        }
        Bad(n, "expected a list of " + std::to_string(minN) +
                   (minN == maxN ? "" : "–" + std::to_string(maxN)) + " numbers");
        return false;
    }
    // Takes "#" and six or eight hex digits in either case. `c` is written only after every digit
    // has been accepted.
    static bool ParseHexColor(const std::string& s, Color& c) {
        if (s.size() != 7 && s.size() != 9) return false;
        if (s[0] != '#') return false;
        unsigned v = 0;
        for (size_t i = 1; i < s.size(); ++i) {
            char ch = s[i];
            int d = ch >= '0' && ch <= '9'   ? ch - '0'
                    : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                    : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                             : -1;
            if (d < 0) return false;
            // Each digit shifts the earlier ones up by four bits, so eight digits exactly fill the
            // 32 bits of `v`.
            v = v * 16 + d;
        }
        // With eight digits the last two are alpha: "#FF800080" gives the colour 0xFF8000 and
        // alpha 128/255, about 0.5.
        if (s.size() == 7)
            c = Color::Hex(v);
        else
            c = Color::Hex(v >> 8, (v & 255) / 255.0f);
        return true;
    }

    LoadContext& b_;
    int scope_;
    std::vector<Frame> stack_;
};

// Replaces the whole list of calls with the file's. A call that is not an object or has no method
// is reported and left out, and the rest are still read.
void JsonReader::Field(const char* n, EventBinding& v) {
    const json* j = Get(n);
    if (!j) return;
    if (!j->is_array()) {
        Bad(n, "expected a list of calls");
        return;
    }
    // Done only once the value is known to be a list: an empty list removes the calls the field
    // had, while a value of another kind keeps them.
    v.calls.clear();
    v.calls.reserve(j->size());  // the pending references point into this list
    for (size_t i = 0; i < j->size(); ++i) {
        const json& c = (*j)[i];
        // Uses the position in the file, not in `calls`, so the path still points at the right
        // entry after an earlier one was skipped.
        std::string where = Where(n) + "/" + std::to_string(i);
        if (!c.is_object()) {
            b_.Fault(scope_, where, "expected a call {\"target\", \"component\", \"method\"}");
            continue;
        }
        EventBinding::Call call;
        if (c.contains("component") && c["component"].is_string()) call.component = c["component"];
        if (c.contains("method") && c["method"].is_string()) call.method = c["method"];
        if (c.contains("dynamic") && c["dynamic"].is_boolean()) call.dynamic = c["dynamic"];
        if (c.contains("arg")) {
            const json& a = c["arg"];
            // This `i` hides the loop counter. Whole numbers are tried as int first, so 3 stays an
            // int and 3.0 becomes a float. One too large for int, such as 3000000000, falls
            // through to float; 1e39 fits neither and is reported.
            int i;
            float f;
            if (a.is_boolean())
                call.argument = a.get<bool>();
            else if (a.is_number_integer() && JsonToInt(a, i))
                call.argument = i;
            else if (a.is_number() && JsonToFloat(a, f))
                call.argument = f;
            else if (a.is_string())
                call.argument = a.get<std::string>();
            else if (a.is_number())
                b_.Fault(scope_, where + "/arg", a.dump() + " is out of range");
        }
        if (call.method.empty()) {
            b_.Fault(scope_, where, "a call needs a method");
            continue;
        }
        // The call goes into the list before its target is read, because the pending reference
        // keeps the target's address. Reading it into the local `call` would leave that address
        // dangling.
        v.calls.push_back(std::move(call));
        if (c.contains("target"))
            ReadRef(c["target"], v.calls.back().target, &CastRef<GameObject>, where + "/target");
    }
}

}  // namespace

// Runs `serialize` with a reader over `fields`. The reader lasts only for this call, while
// references it found wait in `load.refs`, so the objects written to must stay in place until
// those are resolved.
void ReadFields(LoadContext& load, const json& fields, const std::string& where, int scope,
                const std::function<void(Fields&)>& serialize) {
    if (!fields.is_object()) {
        load.Fault(scope, where, "fields must be an object");
        return;
    }
    JsonReader r(load, fields, where, scope);
    // An exception from `serialize` becomes a fault for this object, and the load goes on. Members
    // read before the throw keep their new values; the rest keep their old ones.
    try {
        serialize(r);
    } catch (const std::exception& e) {
        load.Fault(scope, where, e.what());
    }
}

}  // namespace Engine::SceneLoad
