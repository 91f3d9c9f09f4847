#pragma once
// Keeps inactive copies of one template under one parent and hands them out and back, instead of making and
// destroying short-lived objects (effects, projectiles, spawned characters) again and again. Copies are
// handed out inactive: the caller places and activates them. The pool grows while copies are out;
// CleanUpObjects shrinks it back to its size.
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/resources.h"

class ObjectPool {
public:
    // Makes `size` copies at once.
    ObjectPool(Engine::TemplateRef objectTemplate, int size, Engine::Transform* parent);

    // A copy of `objectTemplate` under `parent`, at its origin, unrotated, inactive.
    static Engine::GameObject* GenerateNew(const Engine::TemplateRef& objectTemplate,
                                           Engine::Transform* parent);

    // An idle copy (or a new one when none is left, or the one on top was destroyed meanwhile), still
    // inactive. nullptr only when the template cannot be instantiated.
    Engine::GameObject* Get();
    // The component T of a copy; when the copy has none, the copy goes back to the pool and nullptr is
    // returned.
    template <class T>
    T* Get() {
        Engine::GameObject* go = Get();
        if (!go) return nullptr;
        if (T* t = go->GetComponent<T>()) return t;
        Deactive(go);
        return nullptr;
    }
    // Hands a copy back: inactive and idle. A copy that is already idle is not pushed twice.
    void Deactive(Engine::GameObject* go);
    // Takes every handed-out copy back, keeping at most max_size idle copies; the rest are destroyed.
    void CleanUpObjects();
    // Destroys every copy.
    void ClearAll();

    size_t IdleCount() const { return deactiveGroup.size(); }
    size_t ActiveCount() const { return activeGroup.size(); }

private:
    std::vector<Engine::Ref<Engine::GameObject>> deactiveGroup;  // a stack: the back is the top
    std::vector<Engine::Ref<Engine::GameObject>> activeGroup;
    int max_size;
    Engine::TemplateRef saveTemplate;
    Engine::Ref<Engine::Transform> saveParent;
};
