#pragma once
// A loaded scene: a named set of root objects. Level scenes are loaded next to the boot scene.
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class GameObject;

class Scene {
public:
    explicit Scene(std::string name, int buildIndex = -1);
    ~Scene();
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    int handle() const { return handle_; }
    size_t rootCount() const { return roots_.size(); }
    GameObject* GetRoot(size_t i) const { return i < roots_.size() ? roots_[i].get() : nullptr; }
    std::vector<GameObject*> GetRootGameObjects() const;

private:
    friend class GameObject;
    friend class Transform;
    friend class SceneManager;
    friend class Runtime;
    friend class Lifecycle;
    friend void DontDestroyOnLoad(GameObject*);
    std::string name_;
    int buildIndex_;
    int handle_;
    bool loaded_ = false;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace Engine
