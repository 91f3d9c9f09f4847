#pragma once
// Internal: activation, enabling and destruction of objects and components, shared by the frame loop, the
// scene loader and instantiation. Game code never calls this.
#include <cassert>
#include <exception>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"

namespace Engine {

// Runs one lifecycle callback; one that throws is logged with its component and object and does not stop the
// frame.
void ReportCallbackFailure(Component& c, const char* what, const char* reason);
template <class F>
void GuardedCallback(Component& c, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        ReportCallbackFailure(c, what, e.what());
    } catch (...) {
        ReportCallbackFailure(c, what, nullptr);
    }
}

class Lifecycle {
public:
    // While held (nested), newly built objects get no Awake/OnEnable; Release awakens them.
    static void Hold() { ++holdDepth_; }
    static void Release() {
        assert(holdDepth_ > 0 && "a Release without its Hold");
        --holdDepth_;
    }
    static bool held() { return holdDepth_ > 0; }
    // Runs Awake and OnEnable, depth first, for every component of the active part of the tree.
    static void AwakenTree(GameObject& root);
    // Recomputes activeInHierarchy below `go` and sends the enable and disable callbacks that follow.
    static void RefreshActive(GameObject& go);
    static void Activate(Component& c);
    static void Deactivate(Component& c, bool stopCoroutines);
    // Sends OnDisable and OnDestroy to a whole tree, without freeing it.
    static void SendDestroyCallbacks(GameObject& root);
    static void SendDestroyCallbacks(Component& c);
    // Frees an object (its callbacks already sent): detaches it from its parent or scene.
    static void Free(GameObject& go);
    static void Free(Component& c);

private:
    static void SetActiveInHierarchy(GameObject& go, bool parentActive);
    static inline int holdDepth_ = 0;
};

}  // namespace Engine
