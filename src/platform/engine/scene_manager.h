#pragma once
// Scene loading: by name from assets/Scenes/<name>.json, additive or single, asynchronous with activation
// held back, and unloading by position. The build's scene list is assets/Scenes/build.json ({"scenes":
// [...]}, index 0 the boot scene).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/function_ref.h"
#include "platform/engine/game_object.h"

namespace Engine {

class Scene;
class GameObject;
struct SceneData;

class AsyncOperation {
public:
    // 0 → 0.9 while loading; stays at 0.9 while activation is held; 1 once done.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    // The scene it loaded (nullptr before activation or on failure).
    Scene* scene() const { return scene_; }
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }
    std::function<void(AsyncOperation&)> completed;

private:
    friend class SceneManager;
    enum class Kind { LOAD, UNLOAD } kind_ = Kind::LOAD;
    std::string name_;
    bool additive_ = true;
    float progress_ = 0;
    bool done_ = false, failed_ = false;
    int stage_ = 0;
    std::string error_;
    std::shared_ptr<const SceneData> data_;
    Scene* scene_ = nullptr;
    int unloadHandle_ = -1;
};

class SceneManager {
public:
    SceneManager();
    ~SceneManager();

    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, bool additive = true);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(int sceneIndex);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);
    // Loads at once (tests, tools, the boot scene). nullptr with an error line on failure.
    static Scene* LoadScene(const std::string& name, bool additive = true);
    static Scene* LoadSceneFromJson(const std::string& name, const std::string& json, bool additive = true);
    // Unloads at once: every object of the scene is destroyed (OnDisable, OnDestroy) now.
    static void UnloadScene(Scene* scene);
    static Scene* CreateScene(const std::string& name);

    static int sceneCount();
    static Scene* GetSceneAt(int index);
    static Scene* GetSceneByName(const std::string& name);
    static Scene* GetActiveScene();
    static void SetActiveScene(Scene* s);
    // The scene that holds objects kept across loads; searched after the loaded scenes.
    static Scene* PersistentScene();

    static const std::vector<std::string>& BuildList();
    static int BuildIndexOf(const std::string& name);
    static bool SceneExists(const std::string& name);

    // Every scene (loaded ones in order, then the persistent one), for searches.
    std::vector<Scene*> AllScenes() const;
    // The same scenes one by one, without making a list: `i` from 0 while it returns a scene.
    Scene* SearchScene(size_t i) const {
        return i < scenes_.size() ? scenes_[i].get() : i == scenes_.size() ? persistent_.get() : nullptr;
    }
    // Advances pending loads and unloads; called once a frame by the loop.
    void Advance();
    void DestroyAll();

private:
    static SceneManager& I();
    Scene* Activate(const std::string& name, const std::shared_ptr<const SceneData>& data, bool additive);
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    Scene* active_ = nullptr;
    std::vector<std::shared_ptr<AsyncOperation>> ops_;
    std::vector<std::string> buildList_;
    bool buildListLoaded_ = false;
};

// Visits every object of the loaded scenes in search order: the loaded scenes in load order, then the
// persistent one, each in hierarchy order; inactive subtrees only when asked for. False from the visitor
// stops the walk.
void VisitLoadedObjects(bool includeInactive, FunctionRef<bool(GameObject&)> f);

// Every component of type T in the loaded scenes, in scene order and then hierarchy order; only those on
// active objects and enabled unless includeInactive. Appended to `out`.
template <class T>
void CollectObjectsOfType(bool includeInactive, std::vector<T*>& out);
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    CollectObjectsOfType(includeInactive, out);
    return out;
}
template <class T>
T* FindObjectOfType(bool includeInactive = false);

// The list FindObjectsOfType<T>() makes, kept from call to call and found again only once the scene tree
// has changed (SceneTreeVersion): for lookups made every frame or for every pointer event, such as the main
// camera. The list holds until the tree next changes: read it, don't keep it across code that may make,
// destroy, enable or move objects.
template <class T>
const std::vector<T*>& ObjectsOfType() {
    static uint64_t version = 0;
    static std::vector<T*> list;
    if (version != SceneTreeVersion()) {
        list.clear();
        CollectObjectsOfType(false, list);
        version = SceneTreeVersion();
    }
    return list;
}

}  // namespace Engine

#include "platform/engine/component.h"
#include "platform/engine/runtime.h"
#include "platform/engine/scene.h"

namespace Engine {
template <class T>
void CollectObjectsOfType(bool includeInactive, std::vector<T*>& out) {
    VisitLoadedObjects(includeInactive, [&](GameObject& g) {
        for (auto& c : g.components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && (includeInactive || t->enabled())) out.push_back(t);
        return true;
    });
}
template <class T>
T* FindObjectOfType(bool includeInactive) {
    T* found = nullptr;
    VisitLoadedObjects(includeInactive, [&](GameObject& g) {
        for (auto& c : g.components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && (includeInactive || t->enabled())) {
                found = t;
                return false;
            }
        return true;
    });
    return found;
}
}  // namespace Engine
