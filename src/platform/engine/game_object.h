#pragma once
// A scene object: a name, an active flag, a layer, a transform and components. Objects are owned by their
// parent's transform or, at the root, by their scene; everything else holds Ref<T> handles.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/function_ref.h"
#include "platform/engine/object.h"

namespace Engine {

namespace detail {
inline uint64_t sceneTreeVersion = 1;
}
// A number that changes with everything that can change what a search of the loaded scenes finds: objects
// and components made or destroyed, activation, enabling, reparenting and sibling order, scenes made or
// removed. Caches of such searches (ObjectsOfType) compare it.
inline uint64_t SceneTreeVersion() {
    return detail::sceneTreeVersion;
}
inline void NoteSceneTreeChange() {
    ++detail::sceneTreeVersion;
}

class Component;
class Transform;
class Scene;

class GameObject final : public Object {
public:
    // Makes a new, active object under `parent` (or at the root of the active scene).
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    // Makes an object at the root of the given scene.
    static GameObject* CreateInScene(std::string name, Scene* scene);
    ~GameObject() override;

    Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    int layer = 0;
    std::string tag = "Untagged";

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    // Adds a component by its registered type name; nullptr when the name is unknown.
    Component* AddComponentByName(const std::string& typeName);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitTree(includeInactive, [&](GameObject& g) {
            if (!found) found = g.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitTree(includeInactive, [&](GameObject& g) {
            for (auto& c : g.components_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
            return true;
        });
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->Parent())
            if (T* t = g->GetComponent<T>()) return t;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    GameObject* Parent() const;

    // Depth-first, this object first; the visitor returns false to stop. Inactive subtrees are skipped
    // unless asked for. The visitor may add or remove children of the objects it visits.
    bool VisitTree(bool includeInactive, FunctionRef<bool(GameObject&)> f) const;

private:
    friend class Transform;
    friend class Lifecycle;
    friend class Scene;
    friend class Runtime;
    friend class SceneManager;
    friend void DontDestroyOnLoad(GameObject*);
    GameObject(std::string name);
    void AttachComponent(std::unique_ptr<Component> c);
    void RemoveComponent(Component* c);

    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    std::vector<std::unique_ptr<Component>> components_;
};

// Destroys an object or a component at the end of the frame (after `delay` seconds when given).
void Destroy(Object* o, float delay = 0.0f);
template <class T>
void Destroy(const Ref<T>& r, float delay = 0.0f) {
    Destroy(r.get(), delay);
}
// Moves a root object to the scene that survives scene loads.
void DontDestroyOnLoad(GameObject* go);

}  // namespace Engine
