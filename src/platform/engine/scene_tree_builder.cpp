// The scene loader's tree builder: parses scene, template and data-asset files and builds their objects and
// components first (with callbacks held; the field reader, scene_field_reader.cpp, fills each component),
// then resolves the references, then runs Awake and OnEnable over the new trees.
#include <algorithm>
#include <cmath>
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
#include "platform/engine/scene_field_reader.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/transform.h"
#include "platform/storage/atomic_file.h"

using Engine::SceneLoad::JsonToFloat;
using Engine::SceneLoad::JsonToInt;
using nlohmann::json;

namespace Engine {

namespace {

// Files nest objects and values this deep at most; deeper ones come from damage or a hostile file, and would
// otherwise run the builder (and anything that walks the tree) out of stack.
constexpr int MAX_JSON_DEPTH = 128;
// Counted across files, which the JSON limit can't do since it checks one file at a time. A placed
// template takes two levels, one for the placing node and one for the template's root. A chain of
// 48 nodes builds; the 49th is left out.
constexpr int MAX_OBJECT_DEPTH = 48;

// The path of the first value nested deeper than MAX_JSON_DEPTH, or empty. Recursion stops at the limit, so
// the walk itself stays shallow.
bool TooDeep(const json& j, int depth, std::string& path) {
    // Only arrays and objects count as levels. The root is at depth 0, so 128 nested containers
    // pass and a 129th is refused, while a plain value at the bottom adds nothing.
    if (!j.is_structured()) return false;
    if (depth >= MAX_JSON_DEPTH) return true;
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (TooDeep(it.value(), depth + 1, path)) {
                // The path is put together backwards as the recursion returns: "/children", then
                // "/3/children", then "/objects/3/children".
                path.insert(0, "/" + it.key());
                return true;
            }
    } else {
        for (size_t i = 0; i < j.size(); ++i)
            if (TooDeep(j[i], depth + 1, path)) {
                path.insert(0, std::to_string(i)).insert(0, "/");
                return true;
            }
    }
    return false;
}

// True means refused, with the error already logged. The parse functions call it before they hand
// the tree on, so the builder's own recursion only meets files within the limit.
bool RefuseDeep(const std::string& file, const json& root) {
    std::string path;
    if (!TooDeep(root, 0, path)) return false;
    Log::Error(file + ": " + path + ": nested deeper than " + std::to_string(MAX_JSON_DEPTH) +
               " levels; the file is not loaded");
    return true;
}

}  // namespace

bool ReadTextFile(const std::string& path, std::string& out) {
    return ReadWholeFile(path, out);
}

// Null on any failure, each logged with the path. The root is itself the object node that
// BuildNode takes, with no "objects" list around it as in a scene.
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
    // The order of the tests matters: on a non-const json, [] throws for a value that is neither
    // object nor null, and adds a null member for a missing key. BuildScene relies on this check
    // and reads "objects" without one of its own.
    if (!d->root.is_object() || !d->root.contains("objects") || !d->root["objects"].is_array()) {
        Log::Error(name + ": a scene needs an \"objects\" list");
        return nullptr;
    }
    if (RefuseDeep(name, d->root)) return nullptr;
    return d;
}

namespace {

// What one build holds beyond the load's scopes and references: the templates being placed and the depth.
class Builder : public SceneLoad::LoadContext {
public:
    std::unordered_set<std::string> activeTemplates;  // guards against a template that contains itself
    int depth = 0;                                    // of the node being built, templates included

    GameObject* BuildNode(const json& node, Transform* parent, Scene* scene, const std::string& where,
                          int scope);
    void ApplyFields(Component& c, const json& fields, const std::string& where, int scope);
    void ApplyOverrides(GameObject& go, const json& overrides, const std::string& where, int scope);
    void AddComponents(GameObject& go, const json& list, const std::string& where, int scope);
};

// A place, turn or scale of an object: numbers within the world's limit.
Vec3 ReadVec3(Builder& b, int scope, const json& j, const std::string& where, Vec3 def) {
    // Logs the fault itself, so the callers below only have to return the default. A number that a
    // float can't hold fails in JsonToFloat and gets the same message.
    auto within = [&](const json& n, float& out) {
        if (JsonToFloat(n, out) && std::fabs(out) <= WORLD_LIMIT) return true;
        b.Fault(scope, where,
                n.dump() + " is beyond the world's limit of ±" + std::to_string(int(WORLD_LIMIT)) +
                    "; the object keeps its default");
        return false;
    };
    // One number stands for all three axes: a scale of 2 gives (2, 2, 2).
    if (j.is_number()) {
        float s;
        if (!within(j, s)) return def;
        return {s, s, s};
    }
    if (j.is_array() && (j.size() == 2 || j.size() == 3)) {
        // Starts from the default so that a two-number list keeps its z: [3, 4] over a default of
        // (0, 0, 1) gives (3, 4, 1). One bad entry drops the whole list, never leaving a half-read
        // vector.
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

// The builder passes itself as the load context, so references read by Serialize gather in its
// refs until Resolve.
void Builder::ApplyFields(Component& c, const json& fields, const std::string& where, int scope) {
    SceneLoad::ReadFields(*this, fields, where, scope, [&c](Fields& f) { c.Serialize(f); });
}

// Works in list order. A bad entry is logged and skipped, and the rest still load; an unknown type
// costs the object only that component.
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
        // The object already has its transform, so this entry sets up the existing one instead of
        // adding a second.
        if (type == "Engine.Transform")
            c = &go.transform();
        else
            c = go.AddComponentByName(type);
        if (!c) {
            Fault(scope, w, "unknown component type '" + type + "'; the object loads without it");
            continue;
        }
        // An "enabled" that isn't true or false is passed over without a fault.
        if (cj.contains("enabled") && cj["enabled"].is_boolean()) c->SetEnabled(cj["enabled"].get<bool>());
        if (cj.contains("fields")) ApplyFields(*c, cj["fields"], w + "/fields", scope);
    }
}

// Changes components that already exist and never adds one. A key is "Type" for the object itself
// or "path:Type" for a child. The JSON library keeps object members sorted by key, so overrides
// apply in that order, not in the order of the file.
void Builder::ApplyOverrides(GameObject& go, const json& overrides, const std::string& where, int scope) {
    if (!overrides.is_object()) {
        Fault(scope, where, "\"overrides\" must be an object");
        return;
    }
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        std::string key = it.key();
        std::string w = where + "/" + key;
        std::string path, type = key;
        // Splits at the last colon, so a child's path may hold colons but a type name may not:
        // "Arm/Hand:Game.Grip" gives path "Arm/Hand" and type "Game.Grip". With no colon the path
        // stays empty and the target is the object itself.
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
        // Takes the first component that fits, so a second one of the same type on the object
        // can't be reached by an override.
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

// Makes the object, either new or from a template, then lays the node's own settings over it and
// builds its children depth first. Null means the node was left out, with the fault logged;
// callers carry on with the next node. Objects join the tree at once, but their Awake waits for
// the caller.
GameObject* Builder::BuildNode(const json& node, Transform* parent, Scene* scene, const std::string& where,
                               int scope) {
    if (!node.is_object()) {
        Fault(scope, where, "an object node must be a JSON object");
        return nullptr;
    }
    if (depth >= MAX_OBJECT_DEPTH) {
        Fault(scope, where,
              "objects nested deeper than " + std::to_string(MAX_OBJECT_DEPTH) +
                  " levels; this one is left out with what it holds");
        return nullptr;
    }
    // Lowers the depth again on every way out, early returns and exceptions included; a missed
    // step would make later siblings count as deeper than they are.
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
        // Holds just the templates being placed at this moment. A inside B inside A is refused at
        // the inner A, while two copies of A side by side are fine, as the first is erased before
        // the second starts.
        if (activeTemplates.count(path)) {
            Fault(scope, where + "/template", "template '" + path + "' contains itself");
            return nullptr;
        }
        activeTemplates.insert(path);
        // Each placing gets its own scope, so two copies of a template can use the same ids
        // without mixing up their references. Fault paths start anew at "", since they now refer
        // to the template's file.
        int inner = NewScope("Resources/" + path + ".json");
        go = BuildNode(data->root, parent, scene, "", inner);
        activeTemplates.erase(path);
        if (!go) return nullptr;
    } else {
        std::string name = node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>()
                                                                             : std::string("GameObject");
        // The scene matters only for a root; a child is created under its parent.
        go = parent ? GameObject::Create(name, parent) : GameObject::CreateInScene(name, scene);
    }
    // Needed for a placed template, whose root already carries the name from its own file.
    if (node.contains("name") && node["name"].is_string()) go->SetName(node["name"]);
    // The id goes into the scope of the file that holds this node, so a placed template's root can
    // have one id here and another inside its template. If an id occurs twice in a scope, the
    // later object takes it. The scope is looked up by index because nested templates add to the
    // vector, which may move its elements.
    if (node.contains("id")) {
        if (node["id"].is_string())
            scopes[scope].ids[node["id"].get<std::string>()] = go;
        else
            Fault(scope, where + "/id", "an id must be a text");
    }
    if (node.contains("layer")) {
        const json& l = node["layer"];
        // A layer is a whole number from 0 to 31 or a known name. So 5 is taken, while 32 and 5.0
        // are faults and leave the layer as it was.
        int li = -1;
        if (l.is_number_integer() && JsonToInt(l, li) && li >= 0 && li < 32)
            go->layer = li;
        else if (l.is_string() && Layers::NameToLayer(l.get<std::string>()) >= 0)
            go->layer = Layers::NameToLayer(l.get<std::string>());
        else
            Fault(scope, where + "/layer", "unknown layer " + l.dump());
    }
    if (node.contains("tag") && node["tag"].is_string()) go->tag = node["tag"];
    Transform& t = go->transform();
    // The current position is the default, so a faulty value leaves a placed template where its
    // own file put it.
    if (node.contains("position"))
        t.SetLocalPosition(ReadVec3(*this, scope, node["position"], where + "/position", t.localPosition()));
    if (node.contains("rotation")) {
        const json& r = node["rotation"];
        // A single number is a turn about z: 90 comes back from ReadVec3 as (90, 90, 90), and only
        // its z is used.
        if (r.is_number()) {
            Vec3 z = ReadVec3(*this, scope, r, where + "/rotation", {});
            t.SetLocalRotation(Quat::Euler(0, 0, z.z));
        } else {
            t.SetLocalRotation(Quat::Euler(ReadVec3(*this, scope, r, where + "/rotation", {})));
        }
    }
    if (node.contains("scale"))
        t.SetLocalScale(ReadVec3(*this, scope, node["scale"], where + "/scale", t.localScale()));
    // On a placed template these are added to the components it brought along; the children below
    // join its children in the same way.
    if (node.contains("components")) AddComponents(*go, node["components"], where + "/components", scope);
    if (node.contains("children")) {
        const json& ch = node["children"];
        if (!ch.is_array())
            Fault(scope, where + "/children", "\"children\" must be a list");
        else
            for (size_t i = 0; i < ch.size(); ++i)
                BuildNode(ch[i], &t, scene, where + "/children/" + std::to_string(i), scope);
    }
    // Comes after components and children, so that an override can reach those the node itself
    // adds as well as the template's.
    if (node.contains("overrides")) ApplyOverrides(*go, node["overrides"], where + "/overrides", scope);
    if (node.contains("active") && node["active"].is_boolean()) go->SetActive(node["active"].get<bool>());
    return go;
}

}  // namespace

// Runs after the whole tree is built, as a reference may name an object further down the file.
// Each one goes from id to object, then along the child path if there is one, then through the
// caster to the object or component the slot takes. The slots are raw pointers, so the fields they
// point to must not move or be freed between reading and this call.
void SceneLoad::LoadContext::Resolve() {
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
                Log::Warning(scopes[p.scope].file + ": " + p.where + ": '" + p.id + "' has no child '" +
                             p.path + "'; the reference stays empty");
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
    // Emptied so that a later call doesn't touch slots that may be gone by then.
    refs.clear();
}

void BuildScene(const SceneData& data, Scene& scene) {
    Builder b;
    int scope = b.NewScope("Scenes/" + data.name + ".json");
    // Held as Refs because the Awake of one root may destroy another; the loop at the end then
    // gets null for it and goes on.
    std::vector<Ref<GameObject>> roots;
    // Keeps callbacks back until the objects exist and their references are filled. Releasing
    // before Resolve could let Awake run with empty references.
    Lifecycle::Hold();
    const json& objs = data.root["objects"];
    for (size_t i = 0; i < objs.size(); ++i)
        if (GameObject* go = b.BuildNode(objs[i], nullptr, &scene, "/objects/" + std::to_string(i), scope))
            roots.emplace_back(go);
    b.Resolve();
    Lifecycle::Release();
    // Still held when this build runs inside another hold; then nothing is awakened here.
    if (!Lifecycle::held())
        for (auto& r : roots)
            if (GameObject* go = r.get()) Lifecycle::AwakenTree(*go);
}

// Builds one copy of the template under the parent or, without one, as a root of the active scene.
// Null if the root node could not be built or if the object was destroyed while waking up.
GameObject* BuildTemplate(const TemplateData& data, Transform* parent) {
    Builder b;
    int scope = b.NewScope("Resources/" + data.path + ".json");
    // The outermost template doesn't pass through BuildNode's template branch, so it is entered
    // here; otherwise a template containing itself would be caught one level later.
    b.activeTemplates.insert(data.path);
    Lifecycle::Hold();
    GameObject* go =
        b.BuildNode(data.root, parent, parent ? nullptr : SceneManager::GetActiveScene(), "", scope);
    b.Resolve();
    Lifecycle::Release();
    // Awake may destroy the object, so it is watched by a Ref and the result is read from that
    // instead of the raw pointer.
    Ref<GameObject> ref(go);
    if (go && !Lifecycle::held()) Lifecycle::AwakenTree(*go);
    return ref.get();
}

void KeepDataAsset(const std::string& name, std::unique_ptr<DataAsset> a);

// Checks the file and creates the asset before keeping it, so a file refused here leaves nothing
// behind. Faults inside the fields are only logged, and the asset is still returned.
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
    // Stays valid after the move below: moving a unique_ptr hands over ownership and leaves the
    // object where it is.
    DataAsset* raw = asset.get();
    KeepDataAsset(name, std::move(asset));  // kept first, so assets may name each other
    if (root.contains("fields")) {
        // Used only for its scope and reference list; no objects are built, so no Hold or Awake is
        // needed.
        Builder b;
        int scope = b.NewScope(file);
        SceneLoad::ReadFields(b, root["fields"], "/fields", scope, [raw](Fields& f) { raw->Serialize(f); });
        b.Resolve();
    }
    // Called after Resolve, so the asset sees its references filled, and also when the file has no
    // "fields".
    raw->OnLoaded();
    return raw;
}

}  // namespace Engine
