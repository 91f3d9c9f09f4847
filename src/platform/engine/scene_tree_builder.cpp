// Builds objects from scene and template files: objects and components first (with callbacks held), then
// references, then Awake and OnEnable over the new trees.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "platform/engine/component.h"
#include "platform/engine/data_asset.h"
#include "platform/engine/fields.h"
#include "platform/engine/layers.h"
#include "platform/engine/lifecycle.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_data.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/transform.h"
#include "platform/storage/atomic_file.h"

using nlohmann::json;

namespace Engine {

namespace {

// Files nest objects and values this deep at most; deeper ones come from damage or a hostile file, and would
// otherwise run the builder (and anything that walks the tree) out of stack.
constexpr int MAX_JSON_DEPTH = 128;
constexpr int MAX_OBJECT_DEPTH = 48;

// The path of the first value nested deeper than MAX_JSON_DEPTH, or empty. Recursion stops at the limit, so
// the walk itself stays shallow.
bool TooDeep(const json& j, int depth, std::string& path) {
    if (!j.is_structured()) return false;
    if (depth >= MAX_JSON_DEPTH) return true;
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (TooDeep(it.value(), depth + 1, path)) {
                path = "/" + it.key() + path;
                return true;
            }
    } else {
        for (size_t i = 0; i < j.size(); ++i)
            if (TooDeep(j[i], depth + 1, path)) {
                path = "/" + std::to_string(i) + path;
                return true;
            }
    }
    return false;
}

bool RefuseDeep(const std::string& file, const json& root) {
    std::string path;
    if (!TooDeep(root, 0, path)) return false;
    Log::Error(file + ": " + path + ": nested deeper than " + std::to_string(MAX_JSON_DEPTH) +
               " levels; the file is not loaded");
    return true;
}

}  // namespace

// Numbers from files, converted only when the target type holds them (a cast of a double out of range is
// undefined); false leaves `out` as it was.
static bool JsonToInt(const json& j, int& out) {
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
        out = static_cast<int>(d);
        return true;
    }
    return false;
}

static bool JsonToInt64(const json& j, int64_t& out) {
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
        if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return false;
        out = static_cast<int64_t>(d);
        return true;
    }
    return false;
}

static bool JsonToDouble(const json& j, double& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    if (!std::isfinite(d)) return false;  // 1e999 reads as infinity
    out = d;
    return true;
}

static bool JsonToFloat(const json& j, float& out) {
    double d;
    if (!JsonToDouble(j, d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

bool ReadTextFile(const std::string& path, std::string& out) { return ReadWholeFile(path, out); }

std::shared_ptr<TemplateData> ParseTemplate(const std::string& path, const std::string& text) {
    auto d = std::make_shared<TemplateData>();
    d->path = path;
    try {
        d->root = json::parse(text);
    } catch (const json::exception& e) {
        Log::Error(path + ": " + e.what());
        return nullptr;
    }
    if (!d->root.is_object()) {
        Log::Error(path + ": a template must be one object node");
        return nullptr;
    }
    if (RefuseDeep(path, d->root)) return nullptr;
    return d;
}

std::shared_ptr<SceneData> ParseScene(const std::string& name, const std::string& text) {
    auto d = std::make_shared<SceneData>();
    d->name = name;
    try {
        d->root = json::parse(text);
    } catch (const json::exception& e) {
        Log::Error(name + ": " + e.what());
        return nullptr;
    }
    if (!d->root.is_object() || !d->root.contains("objects") || !d->root["objects"].is_array()) {
        Log::Error(name + ": a scene needs an \"objects\" list");
        return nullptr;
    }
    if (RefuseDeep(name, d->root)) return nullptr;
    return d;
}

namespace {

struct Scope {
    std::string file;
    std::unordered_map<std::string, GameObject*> ids;
};

struct PendingRef {
    RefBase* slot;
    RefCaster caster;
    std::string id, path, component;
    std::string where;
    int scope;
};

class Builder {
public:
    std::vector<Scope> scopes;
    std::vector<PendingRef> refs;
    std::unordered_set<std::string> activeTemplates;  // guards against a template that contains itself
    int depth = 0;                                     // of the node being built, templates included

    int NewScope(const std::string& file) {
        scopes.push_back({file, {}});
        return static_cast<int>(scopes.size()) - 1;
    }
    void Fault(int scope, const std::string& where, const std::string& what) {
        Log::Error(scopes[scope].file + ": " + where + ": " + what);
    }

    GameObject* BuildNode(const json& node, Transform* parent, Scene* scene, const std::string& where, int scope);
    void ApplyFields(Component& c, const json& fields, const std::string& where, int scope);
    void ApplyOverrides(GameObject& go, const json& overrides, const std::string& where, int scope);
    void AddComponents(GameObject& go, const json& list, const std::string& where, int scope);
    void Resolve();
};

// Reads field values from JSON into a component through its Serialize declaration.
class JsonReader final : public Fields {
public:
    JsonReader(Builder& b, const json& root, std::string where, int scope) : b_(b), scope_(scope) {
        stack_.push_back({&root, std::move(where)});
    }
    bool Loading() const override { return true; }

    void Field(const char* n, bool& v) override {
        if (auto* j = Get(n)) {
            if (j->is_boolean()) v = j->get<bool>();
            else if (j->is_number()) v = j->get<double>() != 0;
            else Bad(n, "expected true or false");
        }
    }
    void Field(const char* n, int& v) override {
        if (auto* j = Get(n)) {
            if (j->is_number()) {
                if (!JsonToInt(*j, v)) OutOfRange(n, *j, "a whole number");
            } else if (j->is_boolean()) {
                v = j->get<bool>() ? 1 : 0;
            } else {
                Bad(n, "expected a number");
            }
        }
    }
    void Field(const char* n, int64_t& v) override {
        if (auto* j = Get(n)) {
            if (!j->is_number()) Bad(n, "expected a number");
            else if (!JsonToInt64(*j, v)) OutOfRange(n, *j, "a whole number");
        }
    }
    void Field(const char* n, float& v) override {
        if (auto* j = Get(n)) {
            if (!j->is_number()) Bad(n, "expected a number");
            else if (!JsonToFloat(*j, v)) OutOfRange(n, *j, "a number");
        }
    }
    void Field(const char* n, double& v) override {
        if (auto* j = Get(n)) {
            if (!j->is_number()) Bad(n, "expected a number");
            else if (!JsonToDouble(*j, v)) OutOfRange(n, *j, "a number");
        }
    }
    void Field(const char* n, std::string& v) override {
        if (auto* j = Get(n)) {
            if (j->is_string()) v = j->get<std::string>();
            else if (j->is_null()) v.clear();
            else Bad(n, "expected a text");
        }
    }
    void Field(const char* n, Vec2& v) override {
        if (auto* j = Get(n)) {
            float f[3] = {v.x, v.y, 0};
            if (Floats(n, *j, f, 2, 3)) v = {f[0], f[1]};
        }
    }
    void Field(const char* n, Vec3& v) override {
        if (auto* j = Get(n)) {
            float f[3] = {v.x, v.y, v.z};
            if (Floats(n, *j, f, 2, 3)) v = {f[0], f[1], f[2]};
        }
    }
    void Field(const char* n, Quat& v) override {
        if (auto* j = Get(n)) {
            if (j->is_number()) {
                float z;
                if (JsonToFloat(*j, z) && std::fabs(z) <= WORLD_LIMIT) v = Quat::Euler(0, 0, z);
                else OutOfRange(n, *j, "an angle");
                return;
            }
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
    void Field(const char* n, TemplateRef& v) override {
        if (auto* j = Get(n)) {
            if (j->is_string()) v = TemplateRef(j->get<std::string>());
            else if (j->is_null()) v = TemplateRef();
            else Bad(n, "expected a template path");
        }
    }
    void Field(const char* n, EventBinding& v) override;
    void EnumField(const char* n, int& v, const EnumNames& names) override {
        if (auto* j = Get(n)) {
            if (j->is_number()) {
                // A number must be one of the names' values (an enumeration holds no others).
                int x;
                bool known = JsonToInt(*j, x) && (names.empty() || std::any_of(names.begin(), names.end(),
                                                                               [x](const auto& e) { return e.second == x; }));
                if (known) v = x;
                else Bad(n, "no value " + j->dump());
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
            DataAsset* a = Assets::LoadAsset(j->get<std::string>());
            if (a && !fits(a)) {
                Bad(n, "the data asset '" + j->get<std::string>() + "' has the wrong type");
                a = nullptr;
            }
            asset = a;
        }
    }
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
    void EnterElement(size_t i) override {
        const Frame& list = stack_.back();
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

    void ReadRef(const json& j, RefBase& ref, RefCaster caster, const std::string& where) {
        ref.SetObject(nullptr);
        if (j.is_null()) return;
        PendingRef p{&ref, caster, "", "", "", where, scope_};
        if (j.is_string()) {
            std::string s = j.get<std::string>();
            size_t slash = s.find('/');
            p.id = s.substr(0, slash);
            if (slash != std::string::npos) p.path = s.substr(slash + 1);
        } else if (j.is_object() && j.contains("ref") && j["ref"].is_string()) {
            p.id = j["ref"].get<std::string>();
            if (j.contains("path") && j["path"].is_string()) p.path = j["path"].get<std::string>();
            if (j.contains("component") && j["component"].is_string()) p.component = j["component"].get<std::string>();
        } else {
            b_.Fault(scope_, where, "expected a reference {\"ref\": \"id\"}");
            return;
        }
        b_.refs.push_back(std::move(p));
    }

private:
    struct Frame {
        const json* node;
        std::string where;
    };
    // The value of field `n` in the current object, or the current element when `n` is null.
    const json* Get(const char* n) {
        const Frame& f = stack_.back();
        if (!n) return f.node;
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
    bool Floats(const char* n, const json& j, float* out, size_t minN, size_t maxN) {
        if (j.is_array() && j.size() >= minN && j.size() <= maxN) {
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
            if (maxN == 4 && j.contains("r")) keys[0] = "r", keys[1] = "g", keys[2] = "b", keys[3] = "a";
            float got[4];
            std::copy(out, out + maxN, got);
            for (size_t i = 0; i < maxN; ++i)
                if (j.contains(keys[i]) && j[keys[i]].is_number() && !JsonToFloat(j[keys[i]], got[i])) {
                    OutOfRange(n, j[keys[i]], "a number");
                    return false;
                }
            std::copy(got, got + maxN, out);
            return true;
        }
        Bad(n, "expected a list of " + std::to_string(minN) + (minN == maxN ? "" : "–" + std::to_string(maxN)) +
                   " numbers");
        return false;
    }
    static bool ParseHexColor(const std::string& s, Color& c) {
        if (s.size() != 7 && s.size() != 9) return false;
        if (s[0] != '#') return false;
        unsigned v = 0;
        for (size_t i = 1; i < s.size(); ++i) {
            char ch = s[i];
            int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
            if (d < 0) return false;
            v = v * 16 + d;
        }
        if (s.size() == 7) c = Color::Hex(v);
        else c = Color::Hex(v >> 8, (v & 255) / 255.0f);
        return true;
    }

    Builder& b_;
    int scope_;
    std::vector<Frame> stack_;
};

void JsonReader::Field(const char* n, EventBinding& v) {
    const json* j = Get(n);
    if (!j) return;
    if (!j->is_array()) {
        Bad(n, "expected a list of calls");
        return;
    }
    v.calls.clear();
    v.calls.reserve(j->size());  // the pending references point into this list
    for (size_t i = 0; i < j->size(); ++i) {
        const json& c = (*j)[i];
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
            int i;
            float f;
            if (a.is_boolean()) call.argument = a.get<bool>();
            else if (a.is_number_integer() && JsonToInt(a, i)) call.argument = i;
            else if (a.is_number() && JsonToFloat(a, f)) call.argument = f;
            else if (a.is_string()) call.argument = a.get<std::string>();
            else if (a.is_number()) b_.Fault(scope_, where + "/arg", a.dump() + " is out of range");
        }
        if (call.method.empty()) {
            b_.Fault(scope_, where, "a call needs a method");
            continue;
        }
        v.calls.push_back(std::move(call));
        if (c.contains("target")) ReadRef(c["target"], v.calls.back().target, &CastRef<GameObject>, where + "/target");
    }
}

// A place, turn or scale of an object: numbers within the world's limit.
Vec3 ReadVec3(Builder& b, int scope, const json& j, const std::string& where, Vec3 def) {
    auto within = [&](const json& n, float& out) {
        if (JsonToFloat(n, out) && std::fabs(out) <= WORLD_LIMIT) return true;
        b.Fault(scope, where, n.dump() + " is beyond the world's limit of ±" + std::to_string(int(WORLD_LIMIT)) +
                                  "; the object keeps its default");
        return false;
    };
    if (j.is_number()) {
        float s;
        if (!within(j, s)) return def;
        return {s, s, s};
    }
    if (j.is_array() && (j.size() == 2 || j.size() == 3)) {
        Vec3 v = def;
        float* f[3] = {&v.x, &v.y, &v.z};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) {
                b.Fault(scope, where, "expected numbers");
                return def;
            }
            if (!within(j[i], *f[i])) return def;
        }
        return v;
    }
    b.Fault(scope, where, "expected [x, y] or [x, y, z]");
    return def;
}

void Builder::ApplyFields(Component& c, const json& fields, const std::string& where, int scope) {
    if (!fields.is_object()) {
        Fault(scope, where, "fields must be an object");
        return;
    }
    JsonReader r(*this, fields, where, scope);
    try {
        c.Serialize(r);
    } catch (const std::exception& e) {
        Fault(scope, where, e.what());
    }
}

void Builder::AddComponents(GameObject& go, const json& list, const std::string& where, int scope) {
    if (!list.is_array()) {
        Fault(scope, where, "\"components\" must be a list");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const json& cj = list[i];
        std::string w = where + "/" + std::to_string(i);
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            Fault(scope, w, "a component needs a \"type\"");
            continue;
        }
        std::string type = cj["type"];
        Component* c = nullptr;
        if (type == "Engine.Transform") c = &go.transform();
        else c = go.AddComponentByName(type);
        if (!c) {
            Fault(scope, w, "unknown component type '" + type + "'; the object loads without it");
            continue;
        }
        if (cj.contains("enabled") && cj["enabled"].is_boolean()) c->SetEnabled(cj["enabled"].get<bool>());
        if (cj.contains("fields")) ApplyFields(*c, cj["fields"], w + "/fields", scope);
    }
}

void Builder::ApplyOverrides(GameObject& go, const json& overrides, const std::string& where, int scope) {
    if (!overrides.is_object()) {
        Fault(scope, where, "\"overrides\" must be an object");
        return;
    }
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        std::string key = it.key();
        std::string w = where + "/" + key;
        std::string path, type = key;
        if (size_t colon = key.rfind(':'); colon != std::string::npos) {
            path = key.substr(0, colon);
            type = key.substr(colon + 1);
        }
        GameObject* target = &go;
        if (!path.empty()) {
            Transform* t = go.transform().Find(path);
            if (!t) {
                Fault(scope, w, "no child '" + path + "'");
                continue;
            }
            target = &t->gameObject();
        }
        Component* c = nullptr;
        for (auto& comp : target->components())
            if (TypeRegistry::IsOfType(*comp, type)) {
                c = comp.get();
                break;
            }
        if (!c) {
            Fault(scope, w, "no component '" + type + "' to override");
            continue;
        }
        ApplyFields(*c, it.value(), w, scope);
    }
}

GameObject* Builder::BuildNode(const json& node, Transform* parent, Scene* scene, const std::string& where,
                               int scope) {
    if (!node.is_object()) {
        Fault(scope, where, "an object node must be a JSON object");
        return nullptr;
    }
    if (depth >= MAX_OBJECT_DEPTH) {
        Fault(scope, where, "objects nested deeper than " + std::to_string(MAX_OBJECT_DEPTH) +
                                " levels; this one is left out with what it holds");
        return nullptr;
    }
    struct Nest {
        int& d;
        explicit Nest(int& depth) : d(depth) { ++d; }
        ~Nest() { --d; }
    } nest(depth);
    GameObject* go = nullptr;
    if (node.contains("template")) {
        if (!node["template"].is_string()) {
            Fault(scope, where + "/template", "expected a template path");
            return nullptr;
        }
        std::string path = node["template"];
        TemplateRef t = Resources::LoadTemplate(path);
        auto data = t.data();
        if (!data) {
            Fault(scope, where + "/template", "cannot load template '" + path + "'");
            return nullptr;
        }
        if (activeTemplates.count(path)) {
            Fault(scope, where + "/template", "template '" + path + "' contains itself");
            return nullptr;
        }
        activeTemplates.insert(path);
        int inner = NewScope("Resources/" + path + ".json");
        go = BuildNode(data->root, parent, scene, "", inner);
        activeTemplates.erase(path);
        if (!go) return nullptr;
    } else {
        std::string name = node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>()
                                                                             : std::string("GameObject");
        go = parent ? GameObject::Create(name, parent) : GameObject::CreateInScene(name, scene);
    }
    if (node.contains("name") && node["name"].is_string()) go->SetName(node["name"]);
    if (node.contains("id")) {
        if (node["id"].is_string()) scopes[scope].ids[node["id"].get<std::string>()] = go;
        else Fault(scope, where + "/id", "an id must be a text");
    }
    if (node.contains("layer")) {
        const json& l = node["layer"];
        int li = -1;
        if (l.is_number_integer() && JsonToInt(l, li) && li >= 0 && li < 32) go->layer = li;
        else if (l.is_string() && Layers::NameToLayer(l.get<std::string>()) >= 0)
            go->layer = Layers::NameToLayer(l.get<std::string>());
        else Fault(scope, where + "/layer", "unknown layer " + l.dump());
    }
    if (node.contains("tag") && node["tag"].is_string()) go->tag = node["tag"];
    Transform& t = go->transform();
    if (node.contains("position"))
        t.SetLocalPosition(ReadVec3(*this, scope, node["position"], where + "/position", t.localPosition()));
    if (node.contains("rotation")) {
        const json& r = node["rotation"];
        if (r.is_number()) {
            Vec3 z = ReadVec3(*this, scope, r, where + "/rotation", {});
            t.SetLocalRotation(Quat::Euler(0, 0, z.z));
        } else {
            t.SetLocalRotation(Quat::Euler(ReadVec3(*this, scope, r, where + "/rotation", {})));
        }
    }
    if (node.contains("scale")) t.SetLocalScale(ReadVec3(*this, scope, node["scale"], where + "/scale", t.localScale()));
    if (node.contains("components")) AddComponents(*go, node["components"], where + "/components", scope);
    if (node.contains("children")) {
        const json& ch = node["children"];
        if (!ch.is_array()) Fault(scope, where + "/children", "\"children\" must be a list");
        else
            for (size_t i = 0; i < ch.size(); ++i)
                BuildNode(ch[i], &t, scene, where + "/children/" + std::to_string(i), scope);
    }
    if (node.contains("overrides")) ApplyOverrides(*go, node["overrides"], where + "/overrides", scope);
    if (node.contains("active") && node["active"].is_boolean()) go->SetActive(node["active"].get<bool>());
    return go;
}

void Builder::Resolve() {
    for (auto& p : refs) {
        auto& ids = scopes[p.scope].ids;
        auto it = ids.find(p.id);
        if (it == ids.end()) {
            Log::Warning(scopes[p.scope].file + ": " + p.where + ": no object with id '" + p.id +
                         "'; the reference stays empty");
            continue;
        }
        GameObject* go = it->second;
        if (!p.path.empty()) {
            Transform* t = go->transform().Find(p.path);
            if (!t) {
                Log::Warning(scopes[p.scope].file + ": " + p.where + ": '" + p.id + "' has no child '" + p.path +
                             "'; the reference stays empty");
                continue;
            }
            go = &t->gameObject();
        }
        Object* o = p.caster(go, p.component);
        if (!o) {
            Log::Warning(scopes[p.scope].file + ": " + p.where + ": '" + p.id + "' has no fitting component" +
                         (p.component.empty() ? std::string() : " '" + p.component + "'") +
                         "; the reference stays empty");
            continue;
        }
        p.slot->SetObject(o);
    }
    refs.clear();
}

}  // namespace

void BuildScene(const SceneData& data, Scene& scene) {
    Builder b;
    int scope = b.NewScope("Scenes/" + data.name + ".json");
    std::vector<Ref<GameObject>> roots;
    Lifecycle::Hold();
    const json& objs = data.root["objects"];
    for (size_t i = 0; i < objs.size(); ++i)
        if (GameObject* go = b.BuildNode(objs[i], nullptr, &scene, "/objects/" + std::to_string(i), scope))
            roots.emplace_back(go);
    b.Resolve();
    Lifecycle::Release();
    if (!Lifecycle::held())
        for (auto& r : roots)
            if (GameObject* go = r.get()) Lifecycle::AwakenTree(*go);
}

GameObject* BuildTemplate(const TemplateData& data, Transform* parent) {
    Builder b;
    int scope = b.NewScope("Resources/" + data.path + ".json");
    b.activeTemplates.insert(data.path);
    Lifecycle::Hold();
    GameObject* go = b.BuildNode(data.root, parent, parent ? nullptr : SceneManager::GetActiveScene(), "", scope);
    b.Resolve();
    Lifecycle::Release();
    Ref<GameObject> ref(go);
    if (go && !Lifecycle::held()) Lifecycle::AwakenTree(*go);
    return ref.get();
}

void KeepDataAsset(const std::string& name, std::unique_ptr<DataAsset> a);

DataAsset* BuildDataAsset(const std::string& name, const std::string& text) {
    std::string file = "Data/" + name + ".json";
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {
        Log::Error(file + ": " + e.what());
        return nullptr;
    }
    if (!root.is_object() || !root.contains("type") || !root["type"].is_string()) {
        Log::Error(file + ": a data asset needs a \"type\"");
        return nullptr;
    }
    if (RefuseDeep(file, root)) return nullptr;
    std::string type = root["type"];
    auto asset = TypeRegistry::CreateDataAsset(type);
    if (!asset) {
        Log::Error(file + ": unknown data asset type '" + type + "'");
        return nullptr;
    }
    asset->SetName(name);
    DataAsset* raw = asset.get();
    KeepDataAsset(name, std::move(asset));  // kept first, so assets may name each other
    if (root.contains("fields")) {
        Builder b;
        int scope = b.NewScope(file);
        if (!root["fields"].is_object()) {
            b.Fault(scope, "/fields", "fields must be an object");
        } else {
            JsonReader r(b, root["fields"], "/fields", scope);
            try {
                raw->Serialize(r);
            } catch (const std::exception& e) {
                b.Fault(scope, "/fields", e.what());
            }
        }
        b.Resolve();
    }
    raw->OnLoaded();
    return raw;
}

// ---- fields helpers --------------------------------------------------------------------------------------

namespace {
bool Within(float v, float limit) { return std::isfinite(v) && std::fabs(v) <= limit; }
std::string BeyondLimit(float limit) {
    return "beyond the physics limit of ±" + std::to_string(static_cast<long long>(limit)) +
           "; the field keeps its value";
}
}  // namespace

void Fields::Bounded(const char* name, float& v, float limit) {
    float t = v;
    Field(name, t);
    if (Loading() && !Within(t, limit)) return Refuse(name, BeyondLimit(limit));
    v = t;
}

void Fields::Bounded(const char* name, Vec2& v, float limit) {
    Vec2 t = v;
    Field(name, t);
    if (Loading() && !(Within(t.x, limit) && Within(t.y, limit))) return Refuse(name, BeyondLimit(limit));
    v = t;
}

void Fields::Bounded(const char* name, Vec3& v, float limit) {
    Vec3 t = v;
    Field(name, t);
    if (Loading() && !(Within(t.x, limit) && Within(t.y, limit) && Within(t.z, limit)))
        return Refuse(name, BeyondLimit(limit));
    v = t;
}

void Fields::Bounded(const char* name, std::vector<Vec2>& v, float limit) {
    std::vector<Vec2> t = v;
    (*this)(name, t);
    if (Loading())
        for (Vec2 p : t)
            if (!(Within(p.x, limit) && Within(p.y, limit))) return Refuse(name, BeyondLimit(limit));
    v = std::move(t);
}

Object* CastRefToGameObject(GameObject* go, const std::string&) { return go; }

Object* CastRefToComponentOf(GameObject* go, const std::string& typeName, bool (*fits)(Component*)) {
    for (auto& c : go->components()) {
        if (!fits(c.get())) continue;
        if (!typeName.empty() && !TypeRegistry::IsOfType(*c, typeName) &&
            !(typeName == "Engine.Transform" && c.get() == &go->transform()))
            continue;
        return c.get();
    }
    return nullptr;
}

int EventBinding::AddListener(std::function<void(const Value&)> f) {
    int id = nextId_++;
    listeners_.emplace_back(id, std::move(f));
    return id;
}

int EventBinding::AddListener(std::function<void()> f) {
    return AddListener([f = std::move(f)](const Value&) { f(); });
}

void EventBinding::RemoveListener(int id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
        if (it->first == id) {
            listeners_.erase(it);
            return;
        }
}

void EventBinding::Invoke(const Value& v) const {
    // Copies: a call may change this binding.
    std::vector<Call> calls_ = calls;
    for (const Call& c : calls_) {
        GameObject* target = c.target.get();
        if (!target) continue;
        bool called = false;
        for (size_t i = 0; i < target->components().size(); ++i) {
            Component* comp = target->components()[i].get();
            if (!c.component.empty() && !TypeRegistry::IsOfType(*comp, c.component)) continue;
            if (const MethodFn* m = TypeRegistry::FindMethod(*comp, c.method)) {
                (*m)(*comp, c.dynamic ? v : c.argument);
                called = true;
                break;
            }
        }
        if (!called)
            Log::Warning("Event call " + c.component + "." + c.method + " found no method on " + target->name());
    }
    auto ls = listeners_;
    for (auto& [id, f] : ls) f(v);
}

}  // namespace Engine
