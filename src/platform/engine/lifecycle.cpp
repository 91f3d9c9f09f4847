/*
 * Takes components through Awake, OnEnable, OnDisable and OnDestroy as their objects are switched
 * on, switched off and destroyed. A change of active state runs down the tree, each object's
 * components before its children. Callbacks may change the tree while it is being walked, so the
 * loops go over snapshots and check each entry again before using it. Flags on the component keep
 * a callback from being repeated. For destruction, SendDestroyCallbacks must come before Free,
 * which sends no callbacks.
 */
#include "platform/engine/lifecycle.h"

#include <exception>

#include "platform/engine/component.h"
#include "platform/engine/coroutine_scheduler.h"
#include "platform/engine/log.h"
#include "platform/engine/ref_list.h"
#include "platform/engine/runtime.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"

namespace Engine {

void ReportCallbackFailure(Component& c, const char* what, const char* reason) {
    Log::Error(std::string(what) + " of " + c.TypeName() + " on " + c.gameObject().name() + " failed" +
               (reason ? std::string(": ") + reason : std::string()));
}

namespace {
// A component added during the loop is not in this copy; AttachComponent activates it itself.
RefList<Component> Snapshot(GameObject& go) {
    RefList<Component> out;
    for (auto& c : go.components()) out.Add(c.get());
    return out;
}
RefList<GameObject> Children(GameObject& go) {
    RefList<GameObject> out;
    Transform& t = go.transform();
    for (size_t i = 0; i < t.childCount(); ++i) out.Add(&t.GetChild(i)->gameObject());
    return out;
}
}  // namespace

void Lifecycle::Activate(Component& c) {
    if (c.destroyed_ || !Runtime::Exists()) return;
    if (!c.awoken_) {
        // Set before the call, so neither an exception nor a nested Activate can run Awake twice.
        c.awoken_ = true;
        Ref<Component> self(&c);
        GuardedCallback(c, "Awake", [&] { c.Awake(); });
        // Awake may have destroyed its own component, so `c` is touched only after the handle is
        // checked.
        if (!self || c.destroyed_) return;
    }
    // Checked after Awake, so a component that disables itself there gets no OnEnable.
    if (c.enabled_ && !c.live_ && c.gameObject_->activeInHierarchy()) {
        c.live_ = true;
        Runtime& rt = Runtime::Current();
        rt.RegisterLive(&c);
        // Start is queued only until it has run; enabling the component again later does not
        // repeat it.
        if (!c.started_) rt.QueueStart(&c);
        GuardedCallback(c, "OnEnable", [&] { c.OnEnable(); });
    }
}

void Lifecycle::Deactivate(Component& c, bool stopCoroutines) {
    // Comes before the live check, so coroutines of a component that is not live are stopped too.
    if (stopCoroutines) c.StopAllCoroutines();
    if (!c.live_) return;
    c.live_ = false;
    if (Runtime::Exists()) Runtime::Current().UnregisterLive(&c);
    GuardedCallback(c, "OnDisable", [&] { c.OnDisable(); });
}

void Lifecycle::SetActiveInHierarchy(GameObject& go, bool parentActive) {
    bool now = parentActive && go.activeSelf_;
    // When this object's state stays the same, so does that of everything below it, and the
    // subtree can be skipped.
    if (now == go.activeInHierarchy_) return;
    go.activeInHierarchy_ = now;
    NoteSceneTreeChange();
    // While held, the flags still spread down the tree but no callbacks go out.
    if (!held()) {
        const auto comps = Snapshot(go);
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i];
            if (!c || c->gameObject_ != &go) continue;
            if (now) {
                if (!go.activeInHierarchy_) break;  // a callback turned us off again
                Activate(*c);
            } else {
                Deactivate(*c, true);
            }
        }
    }
    // Taken after the callbacks, so children they added are included. The current flag is passed
    // down instead of `now`, because a callback may have changed it, and a child that has moved to
    // another parent is left alone.
    const auto children = Children(go);
    for (size_t i = 0; i < children.size(); ++i)
        if (GameObject* g = children[i]; g && g->Parent() == &go)
            SetActiveInHierarchy(*g, go.activeInHierarchy_);
}

void Lifecycle::RefreshActive(GameObject& go) {
    GameObject* p = go.Parent();
    // A root object has no parent to ask, so belonging to a scene counts as an active parent.
    bool parentActive = p ? p->activeInHierarchy_ : (go.scene() ? true : false);
    SetActiveInHierarchy(go, parentActive);
}

void Lifecycle::AwakenTree(GameObject& root) {
    Ref<GameObject> self(&root);
    if (!root.activeInHierarchy_) return;
    const auto comps = Snapshot(root);
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i];
        if (!c || !root.activeInHierarchy_) continue;
        Activate(*c);
    }
    // The callbacks may have freed this object, so its children are read only if it still exists.
    if (!self) return;
    const auto children = Children(root);
    for (size_t i = 0; i < children.size(); ++i)
        if (GameObject* g = children[i]) AwakenTree(*g);
}

void Lifecycle::SendDestroyCallbacks(Component& c) {
    if (c.destroyed_) return;
    // Runs before destroyed_ is set, so OnDisable arrives ahead of OnDestroy. Setting the flag
    // before OnDestroy keeps a nested call from sending it twice.
    Deactivate(c, true);
    c.destroyed_ = true;
    // Only components that ever woke up hear of their end.
    if (c.awoken_ && c.gameObject_) GuardedCallback(c, "OnDestroy", [&] { c.OnDestroy(); });
}

void Lifecycle::SendDestroyCallbacks(GameObject& root) {
    const auto comps = Snapshot(root);
    for (size_t i = 0; i < comps.size(); ++i)
        if (Component* c = comps[i]) SendDestroyCallbacks(*c);
    const auto children = Children(root);
    for (size_t i = 0; i < children.size(); ++i)
        if (GameObject* g = children[i]) SendDestroyCallbacks(*g);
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
                // The object is taken off the root list before it is deleted, so its destructors
                // run when the list no longer holds it.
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
