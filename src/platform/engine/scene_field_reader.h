#pragma once
// Internal to the scene loader: what one load of a scene, template or data asset gathers while the field
// reader (scene_field_reader.cpp) fills objects and the tree builder (scene_tree_builder.cpp) makes them.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/fields.h"

namespace Engine {
class GameObject;
}

namespace Engine::SceneLoad {

// The ids of one file: a scene, or each placed template, is its own scope.
struct Scope {
    std::string file;
    std::unordered_map<std::string, GameObject*> ids;
};

// A reference read from a file, resolved once the whole tree is built.
struct PendingRef {
    RefBase* slot;
    RefCaster caster;
    std::string id, path, component;
    std::string where;
    int scope;
};

class LoadContext {
public:
    std::vector<Scope> scopes;
    std::vector<PendingRef> refs;

    int NewScope(const std::string& file);
    // Logs a fault with the scope's file and the JSON path.
    void Fault(int scope, const std::string& where, const std::string& what);
    // Fills the references read so far from their scopes' ids; one that finds nothing stays empty with a
    // warning. Empties the list.
    void Resolve();
};

// Numbers from files, converted only when the target type holds them (a cast of a double out of range is
// undefined); false leaves `out` as it was.
bool JsonToInt(const nlohmann::json& j, int& out);
bool JsonToInt64(const nlohmann::json& j, int64_t& out);
bool JsonToDouble(const nlohmann::json& j, double& out);
bool JsonToFloat(const nlohmann::json& j, float& out);

// Runs `serialize` (an object's Serialize) with a reader of `fields`, a JSON object at `where` in the scope's
// file; faults, and anything Serialize throws, are logged and the load goes on.
void ReadFields(LoadContext& load, const nlohmann::json& fields, const std::string& where, int scope,
                const std::function<void(Fields&)>& serialize);

}  // namespace Engine::SceneLoad
