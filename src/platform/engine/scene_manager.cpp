/*
 * Owns the loaded scenes and one persistent scene, and runs their loading and unloading. A load
 * goes from name to file text to parsed SceneData; Activate then adds a new Scene to the list and
 * has BuildScene fill it. LoadScene does all this in one call, while LoadSceneAsync queues an
 * operation that Advance reads in one frame and activates in a later one. Unloading runs the
 * destroy callbacks first, then takes the scene off the list, then frees it. The static functions
 * work on the current Runtime's manager through I().
 */
#include "platform/engine/scene_manager.h"

#include <algorithm>

#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/lifecycle.h"
#include "platform/engine/log.h"
#include "platform/engine/runtime.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_data.h"
#include "platform/engine/transform.h"
#include "platform/storage/json_depth.h"

namespace Engine {

// Kept apart from scenes_, so the scene count and the lookups by index or name don't see it and
// UnloadScene refuses it. Its build index of -1 is what BuildIndexOf gives for a name outside the
// build list.
SceneManager::SceneManager() : persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
    persistent_->loaded_ = true;
}

SceneManager::~SceneManager() {
    DestroyAll();
}

SceneManager& SceneManager::I() {
    return Runtime::Current().scenes();
}

namespace {
// The name goes straight into a file path, so it must stay one plain part of it: "Level1" passes,
// while "a/b", "../x" and an empty name are refused.
bool SafeSceneName(const std::string& n) {
    return !n.empty() && n.find('/') == std::string::npos && n.find('\\') == std::string::npos &&
           n.find("..") == std::string::npos;
}

std::shared_ptr<const SceneData> ReadScene(const std::string& name, std::string& error) {
    if (!SafeSceneName(name)) {
        error = "'" + name + "' is not a scene name";
        return nullptr;
    }
    std::string text;
    std::string file = Application::assetsPath() + "/Scenes/" + name + ".json";
    if (!ReadTextFile(file, text)) {
        error = "no scene Scenes/" + name + ".json";
        return nullptr;
    }
    // ParseScene logs the exact cause; this error only tells the caller which scene failed.
    auto d = ParseScene(name, text);
    if (!d) error = "scene " + name + " is malformed";
    return d;
}
}  // namespace

const std::vector<std::string>& SceneManager::BuildList() {
    SceneManager& m = I();
    if (!m.buildListLoaded_) {
        // Set before the read, so a missing or broken file is reported once and not tried again on
        // each call.
        m.buildListLoaded_ = true;
        std::string text;
        std::string file = Application::assetsPath() + "/Scenes/build.json";
        if (ReadTextFile(file, text)) {
            try {
                auto j = JsonDepth::Parse(text);
                // Names are added one by one, so a wrong entry keeps those before it: ["A", 5,
                // "B"] throws at 5 and leaves a list of just "A".
                for (auto& s : j.at("scenes")) m.buildList_.push_back(s.get<std::string>());
            } catch (const std::exception& e) {
                Log::Error("Scenes/build.json: " + std::string(e.what()));
            }
        } else {
            Log::Warning("No Scenes/build.json: the build's scene list is empty");
        }
    }
    return m.buildList_;
}

// A name listed twice gets its first position.
int SceneManager::BuildIndexOf(const std::string& name) {
    const auto& l = BuildList();
    auto it = std::find(l.begin(), l.end(), name);
    return it == l.end() ? -1 : static_cast<int>(it - l.begin());
}

// Reads the whole file to find out, and doesn't parse it: true doesn't mean that the scene will
// load.
bool SceneManager::SceneExists(const std::string& name) {
    std::string text;
    return SafeSceneName(name) && ReadTextFile(Application::assetsPath() + "/Scenes/" + name + ".json", text);
}

Scene* SceneManager::CreateScene(const std::string& name) {
    SceneManager& m = I();
    m.scenes_.push_back(std::make_unique<Scene>(name, BuildIndexOf(name)));
    Scene* s = m.scenes_.back().get();
    s->loaded_ = true;
    if (!m.active_) m.active_ = s;
    return s;
}

Scene* SceneManager::Activate(const std::string& name, const std::shared_ptr<const SceneData>& data,
                              bool additive) {
    if (!additive) {
        // UnloadScene erases from scenes_, so the loop walks a copy. The new scene isn't in the
        // list yet and so isn't unloaded with the old ones.
        std::vector<Scene*> old;
        for (auto& s : scenes_) old.push_back(s.get());
        for (Scene* s : old) UnloadScene(s);
    }
    scenes_.push_back(std::make_unique<Scene>(name, BuildIndexOf(name)));
    Scene* s = scenes_.back().get();
    // The scene is listed, marked loaded and, where due, active before BuildScene, because Awake
    // runs in there and may ask for it. An additive load takes over as active only when no scene
    // is.
    s->loaded_ = true;
    if (!active_ || !additive) active_ = s;
    BuildScene(*data, *s);
    return s;
}

Scene* SceneManager::LoadScene(const std::string& name, bool additive) {
    std::string error;
    // Read and parsed before Activate, so a failed single load leaves the scenes already loaded
    // untouched.
    auto d = ReadScene(name, error);
    if (!d) {
        Log::Error("Cannot load scene: " + error);
        return nullptr;
    }
    return I().Activate(name, d, additive);
}

// The name only labels the scene here and opens no file, so it isn't checked as in ReadScene.
Scene* SceneManager::LoadSceneFromJson(const std::string& name, const std::string& json, bool additive) {
    auto d = ParseScene(name, json);
    if (!d) return nullptr;
    return I().Activate(name, d, additive);
}

// Nothing is read yet: a bad name shows up as a failed operation after a later Advance.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, bool additive) {
    auto op = std::make_shared<AsyncOperation>();
    op->kind_ = AsyncOperation::Kind::LOAD;
    op->name_ = name;
    op->additive_ = additive;
    I().ops_.push_back(op);
    return op;
}

// The index is turned into a scene now, since positions shift when an earlier scene is unloaded
// before Advance gets here.
std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(int sceneIndex) {
    return UnloadSceneAsync(GetSceneAt(sceneIndex));
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
    auto op = std::make_shared<AsyncOperation>();
    op->kind_ = AsyncOperation::Kind::UNLOAD;
    if (!scene) {
        op->failed_ = true;
        op->done_ = true;
        op->progress_ = 1;
        op->error_ = "no such scene";
        Log::Error("UnloadSceneAsync: no such scene");
        return op;
    }
    // The handle is kept, not the pointer, as the scene may be freed before Advance runs; then no
    // handle matches and the operation fails.
    op->unloadHandle_ = scene->handle();
    op->name_ = scene->name();
    I().ops_.push_back(op);
    return op;
}

void SceneManager::UnloadScene(Scene* scene) {
    SceneManager& m = I();
    if (!scene || scene == m.persistent_.get()) return;
    auto it = std::find_if(m.scenes_.begin(), m.scenes_.end(), [&](auto& s) { return s.get() == scene; });
    if (it == m.scenes_.end()) return;
    scene->loaded_ = false;
    for (GameObject* root : scene->GetRootGameObjects()) Lifecycle::SendDestroyCallbacks(*root);
    // The callbacks may load or unload other scenes and so invalidate the first iterator; the
    // position is looked up afresh.
    it = std::find_if(m.scenes_.begin(), m.scenes_.end(), [&](auto& s) { return s.get() == scene; });
    // Taken out before the erase, so the scene's objects are freed only once the list and active_
    // no longer point to it. If B of [A, B, C] was active, A becomes active.
    auto owned = std::move(*it);
    m.scenes_.erase(it);
    if (m.active_ == scene) m.active_ = m.scenes_.empty() ? nullptr : m.scenes_.front().get();
    owned.reset();
}

void SceneManager::Advance() {
    // Loads run in order; one held back keeps the loads behind it waiting (unloads go on).
    bool loadHeld = false;
    // A copy, because activation and completed callbacks may queue more operations; those wait for
    // the next call.
    auto ops = ops_;
    for (auto& op : ops) {
        if (op->done_) continue;
        if (op->kind_ == AsyncOperation::Kind::UNLOAD) {
            Scene* target = nullptr;
            for (auto& s : scenes_)
                if (s->handle() == op->unloadHandle_) target = s.get();
            if (target)
                UnloadScene(target);
            else {
                op->failed_ = true;
                op->error_ = "scene " + op->name_ + " is not loaded";
            }
            op->done_ = true;
            op->progress_ = 1;
        } else {
            if (loadHeld) continue;
            // Stage 0 reads, the next call activates. With A and B queued, frame 1 reads A, frame
            // 2 activates A and reads B, frame 3 activates B. A failed read doesn't hold back the
            // loads behind it.
            if (op->stage_ == 0) {
                op->data_ = ReadScene(op->name_, op->error_);
                op->stage_ = 1;
                if (!op->data_) {
                    Log::Error("Cannot load scene: " + op->error_);
                    op->failed_ = true;
                    op->done_ = true;
                    op->progress_ = 1;
                } else {
                    op->progress_ = 0.9f;
                    loadHeld = true;  // activation comes no sooner than the next frame
                }
            } else if (op->allowSceneActivation) {
                op->scene_ = Activate(op->name_, op->data_, op->additive_);
                // The caller may keep the operation for long, so the parsed JSON is let go here.
                op->data_.reset();
                op->done_ = true;
                op->progress_ = 1;
            } else {
                loadHeld = true;
            }
        }
        // Called after the final state is set, for failures too, so the callback can read
        // failed(), error() and scene().
        if (op->done_ && op->completed) op->completed(*op);
    }
    ops_.erase(std::remove_if(ops_.begin(), ops_.end(), [](auto& o) { return o->done_; }), ops_.end());
}

int SceneManager::sceneCount() {
    return static_cast<int>(I().scenes_.size());
}

Scene* SceneManager::GetSceneAt(int index) {
    auto& s = I().scenes_;
    return index >= 0 && index < static_cast<int>(s.size()) ? s[index].get() : nullptr;
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (auto& s : I().scenes_)
        if (s->name() == name) return s.get();
    return nullptr;
}

Scene* SceneManager::GetActiveScene() {
    return I().active_;
}
void SceneManager::SetActiveScene(Scene* s) {
    I().active_ = s;
}
Scene* SceneManager::PersistentScene() {
    return I().persistent_.get();
}

void VisitLoadedObjects(bool includeInactive, FunctionRef<bool(GameObject&)> f) {
    if (!Runtime::Exists()) return;
    const SceneManager& m = Runtime::Current().scenes();
    // By index, re-checking the sizes: a visitor may load, make or destroy objects.
    for (size_t i = 0; Scene* s = m.SearchScene(i); ++i)
        for (size_t r = 0; r < s->rootCount(); ++r)
            if (!s->GetRoot(r)->VisitTree(includeInactive, f)) return;
}

std::vector<Scene*> SceneManager::AllScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_) out.push_back(s.get());
    out.push_back(persistent_.get());
    return out;
}

// Scenes go last loaded first, the persistent one after them. That one is only emptied, not freed,
// and pending operations are dropped without their completed callback.
void SceneManager::DestroyAll() {
    while (!scenes_.empty()) {
        Scene* s = scenes_.back().get();
        for (GameObject* root : s->GetRootGameObjects()) Lifecycle::SendDestroyCallbacks(*root);
        scenes_.pop_back();
    }
    active_ = nullptr;
    if (persistent_) {
        for (GameObject* root : persistent_->GetRootGameObjects()) Lifecycle::SendDestroyCallbacks(*root);
        persistent_->roots_.clear();
    }
    ops_.clear();
}

}  // namespace Engine
