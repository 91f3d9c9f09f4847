/*
 * Copies move between two lists of engine handles: Get takes one from the idle stack and records
 * it as active, and Deactive moves it back and switches it off. An empty stack, or a popped handle
 * that reads null, leads to a fresh copy from the saved template, so the pool grows on demand.
 * CleanUpObjects trims that growth, and ClearAll empties both lists.
 */
#include "game/object_pool.h"

#include <algorithm>

#include "platform/engine/transform.h"

ObjectPool::ObjectPool(Engine::TemplateRef objectTemplate, int size, Engine::Transform* parent)
    : max_size(size), saveTemplate(std::move(objectTemplate)), saveParent(parent) {
    // Reads saveTemplate because objectTemplate has already been moved from. A copy that fails to
    // instantiate is left out, so the pool may start with fewer than size.
    for (int i = 0; i < size; ++i)
        if (Engine::GameObject* go = GenerateNew(saveTemplate, saveParent.get()))
            deactiveGroup.emplace_back(go);
}

Engine::GameObject* ObjectPool::GenerateNew(const Engine::TemplateRef& objectTemplate,
                                            Engine::Transform* parent) {
    Engine::GameObject* go = Engine::Instantiate(objectTemplate, parent);
    if (!go) return nullptr;
    go->transform().SetLocalPosition({0, 0, 0});
    go->transform().SetLocalRotation(Engine::Quat::Identity());
    go->SetActive(false);
    return go;
}

Engine::GameObject* ObjectPool::Get() {
    Engine::GameObject* go = nullptr;
    if (!deactiveGroup.empty()) {
        go = deactiveGroup.back().get();
        // Popped even when its handle reads null, so a dead entry is not met again.
        deactiveGroup.pop_back();
    }
    if (!go) go = GenerateNew(saveTemplate, saveParent.get());
    if (!go) return nullptr;
    activeGroup.emplace_back(go);
    return go;
}

// The caller must pass a copy of this pool: an object missing from activeGroup is still pushed as
// idle.
void ObjectPool::Deactive(Engine::GameObject* go) {
    if (!go) return;
    auto same = [go](const Engine::Ref<Engine::GameObject>& r) { return r.get() == go; };
    std::erase_if(activeGroup, same);
    go->SetActive(false);
    // Pushing an idle copy again would hand the same object out twice.
    if (std::none_of(deactiveGroup.begin(), deactiveGroup.end(), same)) deactiveGroup.emplace_back(go);
}

void ObjectPool::CleanUpObjects() {
    for (size_t i = activeGroup.size(); i-- > 0;) {
        Engine::GameObject* go = activeGroup[i].get();
        if (!go) continue;
        // A negative max_size counts as 0; cast directly to size_t it would become a huge limit.
        // With max_size 2, one idle and three active copies, one active copy is kept and two are
        // destroyed.
        if (deactiveGroup.size() < static_cast<size_t>(std::max(max_size, 0))) {
            go->SetActive(false);
            deactiveGroup.emplace_back(go);
        } else {
            Engine::Destroy(go);
        }
    }
    activeGroup.clear();
    // Deactive pushes without a limit, so the idle stack alone can exceed max_size before this
    // call.
    while (deactiveGroup.size() > static_cast<size_t>(std::max(max_size, 0))) {
        Engine::Destroy(deactiveGroup.back().get());
        deactiveGroup.pop_back();
    }
}

void ObjectPool::ClearAll() {
    for (auto& r : activeGroup) Engine::Destroy(r.get());
    for (auto& r : deactiveGroup) Engine::Destroy(r.get());
    activeGroup.clear();
    deactiveGroup.clear();
}
