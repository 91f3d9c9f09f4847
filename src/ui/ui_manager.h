#pragma once
// The view stack: one stack of views per layer (BACKGROUND, FOREGROUND, OVERLAY, drawn in that order), each
// under its own parent node. Views are templates addressed by path ("UI/Views/ResultView").
//
// Every change runs one at a time: while a push or pop animates, further requests wait in a first-in,
// first-out queue and are started one per frame. A request made while ready starts at once; when the view
// has no animation it completes (callback included) inside the call. Callers that must know that the
// screens have settled `co_await UIManager::Instance()->WaitForReady()`.
//
//   ui->PushView("UI/Views/ResultView", UILayer::FOREGROUND, [](UIView* v) { ... });   // v null: no template
//   ui->PopView(UILayer::FOREGROUND, [] { ... });     // pops that layer's top; an empty layer: no callback
//   ui->PopView(view, [] { ... });                      // pops that very view, wherever it is in its layer
//
// A full-screen view hides the views below it on its layer (down to and including the first full-screen
// one) once its show animation has ended; popping it shows them again before its hide animation starts.
// Escape (Back) goes to the topmost view of the highest non-empty layer, when the stack is ready.
// In a right-to-left language the canvas lays every screen out mirrored.
// A hidden view's timed sequences stop with it, so views that come up over a screen whose sequences must go
// on (the result view over the game view) are not full-screen.
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/singleton.h"
#include "platform/engine/resources.h"
#include "ui/ui_view.h"

namespace Engine {
class ParticleSystem;
class Transform;
}  // namespace Engine

class UIManager : public Quorbel::Utilities::SingletonPersistent<UIManager> {
public:
    using ViewCallback = std::function<void(UIView*)>;
    using DoneCallback = std::function<void()>;

    // A request waiting for the manager to become ready.
    struct MenuCommand {
        virtual ~MenuCommand() = default;
        virtual void Run(UIManager& manager) = 0;
    };
    struct PushMenuCommand;
    struct PopMenuCommand;
    struct GetTopMenuCommand;

    // One parent node per layer, in UILayer order (scene data).
    std::vector<Engine::Ref<Engine::Transform>> LayerTransforms;
    Engine::Ref<Engine::ParticleSystem> pConfetti;

    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    void Update() override;

    bool IsReady() const { return !isInTransition && queueCommands.empty(); }
    bool IsInTransition() const { return isInTransition; }
    // Ends at the first check (then once per frame) at which IsReady() holds.
    Engine::Co WaitForReady();

    void PushView(const std::string& path, UILayer layer, ViewCallback callback = nullptr);
    void PopView(UILayer layer, DoneCallback callback = nullptr);
    // Pops that view, wherever it sits in its layer (a view pushed over it in the meantime stays). A view
    // that is no longer on a stack when the request runs is not popped, and the callback is not called.
    void PopView(UIView* view, DoneCallback callback = nullptr);
    void GetTopView(UILayer layer, ViewCallback callback);

    // The first view of type T in the layer's stack, from the bottom; null when there is none.
    template <class T>
    T* GetActiveView(UILayer layer) const {
        for (const auto& v : Stack(layer))
            if (auto* t = dynamic_cast<T*>(v.get())) return t;
        return nullptr;
    }
    UIView* TopView(UILayer layer) const;
    // The layer's views, bottom first.
    std::vector<UIView*> Views(UILayer layer) const;
    bool IsLayerEmpty(UILayer layer) const;
    size_t LayerSize(UILayer layer) const { return Stack(layer).size(); }
    Engine::TemplateRef GetTemplate(const std::string& path);
    // Whether this build has a view at `path` (screens hide the buttons of views it lacks).
    bool HasView(const std::string& path) { return bool(GetTemplate(path)); }
    // Serves `path` from a template made elsewhere (tests and tools build views from JSON text).
    void PutTemplate(const std::string& path, Engine::TemplateRef t) { templateCache[path] = std::move(t); }
    void TriggerConfetti();
    // The languages whose screens are mirrored (what sits left sits right, bars fill from the right).
    static bool IsRightToLeftLanguage(const std::string& code);

private:
    using ViewStack = std::vector<Engine::Ref<UIView>>;
    ViewStack& Stack(UILayer l) { return viewStacks[static_cast<int>(l)]; }
    const ViewStack& Stack(UILayer l) const { return viewStacks[static_cast<int>(l)]; }
    // Drops views whose objects went away (destroyed by scene code) so the stack never holds empty slots.
    void Prune(UILayer l);
    Engine::Co Pushing(std::string path, UILayer layer, ViewCallback callback);
    // Pops `view` from the layer, or the layer's top when `view` is null.
    Engine::Co Popping(UILayer layer, Engine::Ref<UIView> view, DoneCallback callback);
    void StartPush(const std::string& path, UILayer layer, ViewCallback callback);
    void StartPop(UILayer layer, Engine::Ref<UIView> view, DoneCallback callback);
    void EnqueuePop(UILayer layer, Engine::Ref<UIView> view, DoneCallback callback);
    void HandleBack();

    std::map<std::string, Engine::TemplateRef> templateCache;
    std::array<ViewStack, static_cast<int>(UILayer::COUNT)> viewStacks;
    std::deque<std::unique_ptr<MenuCommand>> queueCommands;
    bool isInTransition = false;
};
