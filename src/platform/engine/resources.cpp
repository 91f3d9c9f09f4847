/*
 * Finds object templates and data assets by name, reading their JSON files under the assets folder
 * on first use. A template that parses goes into a cache, and later loads of that name share the
 * same data without touching the disk. A TemplateRef can hold just a path: Instantiate asks it for
 * data(), which goes through Resources::LoadTemplate, and hands the result to BuildTemplate.
 * Templates are held by shared pointers, so a loaded ref outlives ClearCache, while data assets
 * belong to their table and callers get plain pointers that end with UnloadAll.
 */
#include "platform/engine/resources.h"

#include <filesystem>
#include <unordered_map>

#include "platform/engine/application.h"
#include "platform/engine/data_asset.h"
#include "platform/engine/fields.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_data.h"
#include "platform/engine/transform.h"

namespace Engine {

namespace {
std::unordered_map<std::string, std::shared_ptr<const TemplateData>>& Cache() {
    static std::unordered_map<std::string, std::shared_ptr<const TemplateData>> c;
    return c;
}
// Template paths are names inside the resources folder, never a way out of it.
bool SafePath(const std::string& p) {
    return !p.empty() && p.front() != '/' && p.find("..") == std::string::npos &&
           p.find('\\') == std::string::npos;
}
}  // namespace

std::shared_ptr<const TemplateData> TemplateRef::data() const {
    // A failure is remembered in this ref, so asking again neither reads the disk nor repeats the
    // error. Other refs to the same path still try for themselves, since failures are not cached.
    if (!data_ && !failed_ && !path_.empty()) {
        TemplateRef loaded = Resources::LoadTemplate(path_);
        data_ = loaded.data_;
        failed_ = !data_;
    }
    return data_;
}

TemplateRef Resources::LoadTemplate(const std::string& path) {
    TemplateRef r(path);
    auto& cache = Cache();
    // The cache comes before the path check, so a name given to TemplateFromJson is found even if
    // it could not be a file path.
    if (auto it = cache.find(path); it != cache.end()) {
        r.data_ = it->second;
        return r;
    }
    if (!SafePath(path)) {
        Log::Error("Template path '" + path + "' is not a resource path");
        r.failed_ = true;
        return r;
    }
    std::string file = Application::assetsPath() + "/Resources/" + path + ".json";
    std::string text;
    if (!ReadTextFile(file, text)) {
        Log::Error("No template Resources/" + path + ".json");
        r.failed_ = true;
        return r;
    }
    auto d = ParseTemplate(path, text);
    if (!d) {
        r.failed_ = true;
        return r;
    }
    cache[path] = d;
    r.data_ = d;
    return r;
}

TemplateRef Resources::TemplateFromJson(const std::string& name, const std::string& json) {
    TemplateRef r(name);
    auto d = ParseTemplate(name, json);
    // Good text replaces what the cache held under this name; refs already loaded keep the older
    // data. Bad text leaves the cache as it was.
    if (d) Cache()[name] = d;
    r.data_ = d;
    r.failed_ = !d;
    return r;
}

bool Resources::Exists(const std::string& path) {
    // A cached name counts without a file, and a file counts without being parsed, so LoadTemplate
    // may still fail after true.
    return Cache().count(path) || (SafePath(path) && std::filesystem::exists(Application::assetsPath() +
                                                                             "/Resources/" + path + ".json"));
}

void Resources::ClearCache() {
    Cache().clear();
}

GameObject* Instantiate(const TemplateRef& t, Transform* parent) {
    auto d = t.data();
    if (!d) {
        Log::Error("Cannot instantiate template '" + t.path() + "'");
        return nullptr;
    }
    return BuildTemplate(*d, parent);
}

GameObject* Instantiate(const TemplateRef& t, const Vec3& position, const Quat& rotation, Transform* parent) {
    GameObject* go = Instantiate(t, parent);
    if (go) {
        // Placement comes after the build and replaces the root position and rotation the template
        // gave.
        go->transform().SetPosition(position);
        go->transform().SetRotation(rotation);
    }
    return go;
}

// ---- data assets ----------------------------------------------------------------------------------------

namespace {
std::unordered_map<std::string, std::unique_ptr<DataAsset>>& AssetTable() {
    static std::unordered_map<std::string, std::unique_ptr<DataAsset>> t;
    return t;
}

}  // namespace

DataAsset* BuildDataAsset(const std::string& name, const std::string& text);

DataAsset* Assets::LoadAsset(const std::string& name) {
    auto& t = AssetTable();
    if (auto it = t.find(name); it != t.end()) return it->second.get();
    if (!SafePath(name)) {
        Log::Error("Data asset name '" + name + "' is not a data path");
        return nullptr;
    }
    std::string text;
    if (!ReadTextFile(Application::assetsPath() + "/Data/" + name + ".json", text)) {
        Log::Error("No data asset Data/" + name + ".json");
        return nullptr;
    }
    return LoadFromJson(name, text);
}

DataAsset* Assets::LoadFromJson(const std::string& name, const std::string& json) {
    DataAsset* a = BuildDataAsset(name, json);
    if (!a) return nullptr;
    return a;
}

void Assets::UnloadAll() {
    AssetTable().clear();
}

// Kept here so the table stays private to this file.
void KeepDataAsset(const std::string& name, std::unique_ptr<DataAsset> a) {
    // Storing under a name already in the table destroys the earlier asset, and pointers to it end
    // there.
    AssetTable()[name] = std::move(a);
}

}  // namespace Engine
