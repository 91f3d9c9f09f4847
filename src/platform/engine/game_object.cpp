/*
 * Builds scene objects, links them to their owner and passes activation on to Lifecycle. A new
 * object is first put under its parent's transform or in a scene's root list, with its scene
 * pointer set, and only then handed to Lifecycle::RefreshActive, which reads those links to decide
 * whether it is active. Changes to ownership bump the scene tree version, so that cached searches
 * notice them. Destroy frees nothing itself: it queues the object with the Runtime.
 */
#include "platform/engine/game_object.h"

#include "platform/engine/component.h"
#include "platform/engine/lifecycle.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/runtime.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/transform.h"

namespace Engine {

GameObject::GameObject(std::string n) {
    NoteSceneTreeChange();
    name_ = std::move(n);
    // The transform is always the first component, so the destructor, which pops from the back,
    // frees it last.
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    t->awoken_ = true;  // a transform has no behaviour of its own
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    NoteSceneTreeChange();
    // Children go first (they are owned by our transform), then our components in reverse order.
    transform_->children_.clear();
    while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    if (parent) {
        auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
        GameObject* raw = go.get();
        // Scene and parent must be set before RefreshActive, which looks at both.
        raw->scene_ = parent->gameObject().scene_;
        raw->transform_->parent_ = parent;
        parent->children_.push_back(std::move(go));
        Lifecycle::RefreshActive(*raw);
        return raw;
    }
    return CreateInScene(std::move(name), nullptr);
}

GameObject* GameObject::CreateInScene(std::string name, Scene* scene) {
    // Falls back to the active scene, then to a new one, so a root object can be made before any
    // scene exists.
    if (!scene) scene = SceneManager::GetActiveScene();
    if (!scene) scene = SceneManager::CreateScene("Untitled");
    auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* raw = go.get();
    raw->scene_ = scene;
    scene->roots_.push_back(std::move(go));
    Lifecycle::RefreshActive(*raw);
    return raw;
}

void GameObject::SetActive(bool active) {
    // Under an inactive parent only the flag is stored; activeInHierarchy_ stays false and no
    // callback runs until the parent becomes active.
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Lifecycle::RefreshActive(*this);
}

GameObject* GameObject::Parent() const {
    return transform_->parent_ ? &transform_->parent_->gameObject() : nullptr;
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    NoteSceneTreeChange();
    // On an active object Awake and OnEnable run in here, before AddComponent returns. While
    // Lifecycle is held they wait for AwakenTree.
    if (activeInHierarchy_ && !Lifecycle::held()) Lifecycle::Activate(*raw);
}

Component* GameObject::AddComponentByName(const std::string& typeName) {
    auto c = TypeRegistry::CreateComponent(typeName);
    if (!c) return nullptr;
    Component* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
}

void GameObject::RemoveComponent(Component* c) {
    for (auto it = components_.begin(); it != components_.end(); ++it)
        if (it->get() == c) {
            // The list owns the component, so erasing the entry deletes it and `c` must not be
            // used afterwards.
            components_.erase(it);
            NoteSceneTreeChange();
            return;
        }
}

bool GameObject::VisitTree(bool includeInactive, FunctionRef<bool(GameObject&)> f) const {
    // Returning true lets the walk go on with the siblings of a skipped subtree; false would end
    // the whole walk.
    if (!includeInactive && !activeInHierarchy_) return true;
    if (!f(const_cast<GameObject&>(*this))) return false;
    // Children may be added or removed by the visitor: walk by index and re-check the size.
    for (size_t i = 0; i < transform_->childCount(); ++i)
        if (!transform_->GetChild(i)->gameObject().VisitTree(includeInactive, f)) return false;
    return true;
}

void Destroy(Object* o, float delay) {
    if (!o) return;
    if (dynamic_cast<Transform*>(o)) {
        Log::Error("Destroying a transform is not allowed; destroy its object instead");
        return;
    }
    if (!Runtime::Exists()) return;
    // An undelayed request marks the object at once, before the queue is processed; a delayed one
    // leaves it unmarked here.
    if (delay <= 0.0f) o->pendingDestroy_ = true;
    Runtime::Current().QueueDestroy(o, delay);
}

void DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    if (go->Parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects: " + go->name());
        return;
    }
    Scene* target = SceneManager::PersistentScene();
    Scene* from = go->scene();
    if (from == target || !from) return;
    NoteSceneTreeChange();
    for (auto it = from->roots_.begin(); it != from->roots_.end(); ++it)
        if (it->get() == go) {
            // Ownership is taken out before the erase, which would otherwise delete the object.
            auto owned = std::move(*it);
            from->roots_.erase(it);
            target->roots_.push_back(std::move(owned));
            break;
        }
    // Each object stores its own scene pointer, so the whole subtree is updated, inactive objects
    // included.
    go->VisitTree(true, [&](GameObject& g) {
        g.scene_ = target;
        return true;
    });
}

}  // namespace Engine
