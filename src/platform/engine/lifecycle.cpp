#include "platform/engine/lifecycle.h"

#include <exception>

#include "platform/engine/component.h"
#include "platform/engine/coroutine_scheduler.h"
#include "platform/engine/log.h"
#include "platform/engine/runtime.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"

namespace Engine {

void ReportCallbackFailure(Component& c, const char* what, const char* reason) {
    Log::Error(std::string(what) + " of " + c.TypeName() + " on " + c.gameObject().name() + " failed" +
               (reason ? std::string(": ") + reason : std::string()));
}

namespace {
std::vector<Ref<Component>> Snapshot(GameObject& go) {
    std::vector<Ref<Component>> out;
    out.reserve(go.components().size());
    for (auto& c : go.components()) out.emplace_back(c.get());
    return out;
}
std::vector<Ref<GameObject>> Children(GameObject& go) {
    std::vector<Ref<GameObject>> out;
    Transform& t = go.transform();
    out.reserve(t.childCount());
    for (size_t i = 0; i < t.childCount(); ++i) out.emplace_back(&t.GetChild(i)->gameObject());
    return out;
}
}  // namespace

void Lifecycle::Activate(Component& c) {
    if (c.destroyed_ || !Runtime::Exists()) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        Ref<Component> self(&c);
        GuardedCallback(c, "Awake", [&] { c.Awake(); });
        if (!self || c.destroyed_) return;
    }
    if (c.enabled_ && !c.live_ && c.gameObject_->activeInHierarchy()) {
        c.live_ = true;
        Runtime& rt = Runtime::Current();
        rt.RegisterLive(&c);
        if (!c.started_) rt.QueueStart(&c);
        GuardedCallback(c, "OnEnable", [&] { c.OnEnable(); });
    }
}

void Lifecycle::Deactivate(Component& c, bool stopCoroutines) {
    if (stopCoroutines) c.StopAllCoroutines();
    if (!c.live_) return;
    c.live_ = false;
    if (Runtime::Exists()) Runtime::Current().UnregisterLive(&c);
    GuardedCallback(c, "OnDisable", [&] { c.OnDisable(); });
}

void Lifecycle::SetActiveInHierarchy(GameObject& go, bool parentActive) {
    bool now = parentActive && go.activeSelf_;
    if (now == go.activeInHierarchy_) return;
    go.activeInHierarchy_ = now;
    if (!held()) {
        for (auto& ref : Snapshot(go)) {
            Component* c = ref.get();
            if (!c || c->gameObject_ != &go) continue;
            if (now) {
                if (!go.activeInHierarchy_) break;  // a callback turned us off again
                Activate(*c);
            } else {
                Deactivate(*c, true);
            }
        }
    }
    for (auto& child : Children(go))
        if (GameObject* g = child.get(); g && g->Parent() == &go)
            SetActiveInHierarchy(*g, go.activeInHierarchy_);
}

void Lifecycle::RefreshActive(GameObject& go) {
    GameObject* p = go.Parent();
    bool parentActive = p ? p->activeInHierarchy_ : (go.scene() ? true : false);
    SetActiveInHierarchy(go, parentActive);
}

void Lifecycle::AwakenTree(GameObject& root) {
    Ref<GameObject> self(&root);
    if (!root.activeInHierarchy_) return;
    for (auto& ref : Snapshot(root)) {
        Component* c = ref.get();
        if (!c || !root.activeInHierarchy_) continue;
        Activate(*c);
    }
    if (!self) return;
    for (auto& child : Children(root))
        if (GameObject* g = child.get()) AwakenTree(*g);
}

void Lifecycle::SendDestroyCallbacks(Component& c) {
    if (c.destroyed_) return;
    Deactivate(c, true);
    c.destroyed_ = true;
    // Only components that ever woke up hear of their end.
    if (c.awoken_ && c.gameObject_) GuardedCallback(c, "OnDestroy", [&] { c.OnDestroy(); });
}

void Lifecycle::SendDestroyCallbacks(GameObject& root) {
    for (auto& ref : Snapshot(root))
        if (Component* c = ref.get()) SendDestroyCallbacks(*c);
    for (auto& child : Children(root))
        if (GameObject* g = child.get()) SendDestroyCallbacks(*g);
}

void Lifecycle::Free(GameObject& go) {
    if (Transform* p = go.transform().parent()) {
        auto owned = p->DetachChild(&go);
        owned.reset();
        return;
    }
    if (Scene* s = go.scene()) {
        for (auto it = s->roots_.begin(); it != s->roots_.end(); ++it)
            if (it->get() == &go) {
                auto owned = std::move(*it);
                s->roots_.erase(it);
                owned.reset();
                return;
            }
    }
}

void Lifecycle::Free(Component& c) {
    if (c.gameObject_) c.gameObject_->RemoveComponent(&c);
}

}  // namespace Engine
