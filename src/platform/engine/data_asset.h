#pragma once
// A shared data object loaded from assets/Data/<Name>.json ({"type": "RegisteredName", "fields": {...}}),
// one instance per name for the whole run.
#include <string>

#include "platform/engine/object.h"

namespace Engine {

class Fields;

class DataAsset : public Object {
public:
    virtual void Serialize(Fields&) {}
    // Called once after the fields were loaded.
    virtual void OnLoaded() {}
};

class Assets {
public:
    template <class T>
    static T* Load(const std::string& name) {
        return dynamic_cast<T*>(LoadAsset(name));
    }
    // Loads (once) the asset of that name; nullptr with an error line when it is missing or broken.
    static DataAsset* LoadAsset(const std::string& name);
    // Builds an asset from a JSON text and keeps it under `name` (tests and tools).
    static DataAsset* LoadFromJson(const std::string& name, const std::string& json);
    // Drops every loaded asset (at runtime shutdown).
    static void UnloadAll();
};

}  // namespace Engine
