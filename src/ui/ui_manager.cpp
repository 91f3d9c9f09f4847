/*
 * Carries out push, pop and top-view requests on per-layer stacks, starting them directly when
 * idle and parking them as command objects otherwise. Update takes one parked command per frame,
 * and the Pushing and Popping coroutines do the work, holding isInTransition while a view
 * animates. Views are held as Refs that turn empty when their object is destroyed, so both
 * coroutines test them again after waiting. The flag is lowered before a callback runs, so the
 * callback can issue the next request itself.
 */
#include "ui/ui_manager.h"

#include <algorithm>

#include "localization/localization.h"
#include "platform/engine/engine.h"
#include "platform/input/event_system.h"
#include "platform/render/particle_system.h"
#include "platform/sdk/ad_mediation_sdk.h"
#include "platform/ui/canvas.h"

struct UIManager::PushMenuCommand : MenuCommand {
    std::string path;
    UILayer layer;
    ViewCallback callback;
    void Run(UIManager& m) override { m.StartPush(path, layer, std::move(callback)); }
};
struct UIManager::PopMenuCommand : MenuCommand {
    UILayer layer;
    Engine::Ref<UIView> view;  // empty: the layer's top
    bool byView = false;
    DoneCallback callback;
    void Run(UIManager& m) override {
        // A view destroyed while its pop waited has nothing left to pop.
        if (byView && !view) return;
        m.StartPop(layer, view, std::move(callback));
    }
};
struct UIManager::GetTopMenuCommand : MenuCommand {
    UILayer layer;
    ViewCallback callback;
    void Run(UIManager& m) override {
        if (callback) callback(m.TopView(layer));
    }
};

void UIManager::Serialize(Engine::Fields& f) {
    f("LayerTransforms", LayerTransforms);
    f("pConfetti", pConfetti);
}

void UIManager::Awake() {
    SingletonPersistent::Awake();
    if (Instance() != this) return;
    templateCache.clear();
    queueCommands.clear();
    for (auto& s : viewStacks) s.clear();
    isInTransition = false;
}

void UIManager::Update() {
    // Screens mirror for a right-to-left language, from the frame its texts arrive.
    if (auto* canvas = GetComponent<Engine::Canvas>()) {
        auto* loc = Quorbel::Localization::Instance();
        canvas->rightToLeft = loc && IsRightToLeftLanguage(loc->CurrentLanguage());
    }
    if (!isInTransition && !queueCommands.empty()) {
        // The command leaves the queue before it runs: a view without animation finishes inside
        // Run, and its callback may push again, which starts directly only if IsReady finds the
        // queue empty.
        std::unique_ptr<MenuCommand> command = std::move(queueCommands.front());
        queueCommands.pop_front();
        command->Run(*this);
    }
    auto& input = Engine::EventSystem::Current();
    if (input.KeyWentDown(Engine::Key::ESCAPE) || input.KeyWentDown(Engine::Key::BACK)) HandleBack();
}

bool UIManager::IsRightToLeftLanguage(const std::string& code) {
    return code == "AR";
}

void UIManager::HandleBack() {
    // A full-screen ad takes Back for itself.
    if (!IsReady() || Engine::Sdk::AdMediationSdk::Instance().overlay()) return;
    // Searches from OVERLAY down to BACKGROUND and stops at the first view found, so one press
    // reaches one screen.
    for (int l = static_cast<int>(UILayer::COUNT) - 1; l >= 0; --l) {
        if (UIView* top = TopView(static_cast<UILayer>(l))) {
            top->OnBackPressed();
            return;
        }
    }
}

Engine::Co UIManager::WaitForReady() {
    while (!IsReady()) co_await Engine::NextFrame();
}

void UIManager::PushView(const std::string& path, UILayer layer, ViewCallback callback) {
    // IsReady also demands an empty queue, so a new request cannot overtake those already waiting.
    if (IsReady()) {
        StartPush(path, layer, std::move(callback));
        return;
    }
    auto c = std::make_unique<PushMenuCommand>();
    c->path = path;
    c->layer = layer;
    c->callback = std::move(callback);
    queueCommands.push_back(std::move(c));
}

void UIManager::PopView(UILayer layer, DoneCallback callback) {
    // The empty view stands for the layer's top, looked up when the pop runs; after a queued push
    // that is the newly pushed view.
    EnqueuePop(layer, {}, std::move(callback));
}

void UIManager::PopView(UIView* view, DoneCallback callback) {
    if (!view) return;
    EnqueuePop(view->GetLayer(), view, std::move(callback));
}

void UIManager::EnqueuePop(UILayer layer, Engine::Ref<UIView> view, DoneCallback callback) {
    if (IsReady()) {
        StartPop(layer, view, std::move(callback));
        return;
    }
    auto c = std::make_unique<PopMenuCommand>();
    c->layer = layer;
    c->view = view;
    // Records that a certain view was meant. If it dies in the queue its Ref turns empty, which
    // StartPop would read as a request for the top, and an unrelated view would go.
    c->byView = bool(view);
    c->callback = std::move(callback);
    queueCommands.push_back(std::move(c));
}

void UIManager::GetTopView(UILayer layer, ViewCallback callback) {
    if (IsReady()) {
        if (callback) callback(TopView(layer));
        return;
    }
    auto c = std::make_unique<GetTopMenuCommand>();
    c->layer = layer;
    c->callback = std::move(callback);
    queueCommands.push_back(std::move(c));
}

void UIManager::Prune(UILayer l) {
    auto& s = Stack(l);
    std::erase_if(s, [](const Engine::Ref<UIView>& v) { return !v; });
}

UIView* UIManager::TopView(UILayer layer) const {
    const auto& s = Stack(layer);
    // Empty Refs can sit in the stack until the next Prune, so they are stepped over.
    for (auto it = s.rbegin(); it != s.rend(); ++it)
        if (UIView* v = it->get()) return v;
    return nullptr;
}

std::vector<UIView*> UIManager::Views(UILayer layer) const {
    std::vector<UIView*> out;
    for (const auto& v : Stack(layer))
        if (v) out.push_back(v.get());
    return out;
}

bool UIManager::IsLayerEmpty(UILayer layer) const {
    return TopView(layer) == nullptr;
}

Engine::TemplateRef UIManager::GetTemplate(const std::string& path) {
    auto it = templateCache.find(path);
    if (it != templateCache.end()) return it->second;
    Engine::TemplateRef t;
    if (Engine::Resources::Exists(path)) t = Engine::Resources::LoadTemplate(path);
    // A missing path is cached too, as an empty template, so Resources is asked once per path;
    // PutTemplate can still replace the entry.
    templateCache[path] = t;
    return t;
}

void UIManager::TriggerConfetti() {
    if (!pConfetti) return;
    // The effect rests inactive between wins.
    pConfetti->gameObject().SetActive(true);
    pConfetti->Play();
}

void UIManager::StartPush(const std::string& path, UILayer layer, ViewCallback callback) {
    StartCoroutine(Pushing(path, layer, std::move(callback)));
}

void UIManager::StartPop(UILayer layer, Engine::Ref<UIView> view, DoneCallback callback) {
    StartCoroutine(Popping(layer, view, std::move(callback)));
}

// Arguments are taken by value because they live on in the coroutine frame: a queued command, with
// its path, is destroyed soon after Run returns, while the view may still be animating.
Engine::Co UIManager::Pushing(std::string path, UILayer layer, ViewCallback callback) {
    isInTransition = true;
    Prune(layer);
    Engine::TemplateRef t = GetTemplate(path);
    const int li = static_cast<int>(layer);
    Engine::Transform* parent =
        li < static_cast<int>(LayerTransforms.size()) ? LayerTransforms[li].get() : nullptr;
    Engine::GameObject* go = t ? Engine::Instantiate(t, parent) : nullptr;
    UIView* view = go ? go->GetComponent<UIView>() : nullptr;
    // Covers a missing template as well as one that yields no UIView; the latter has already been
    // instantiated and must be destroyed.
    if (!view) {
        Engine::Log::Error("No view can be shown from " + path);
        if (go) Engine::Destroy(go);
        isInTransition = false;
        if (callback) callback(nullptr);
        co_return;
    }
    Engine::Ref<UIView> ref = view;
    view->SetLayer(layer);
    view->OnLoaded();
    if (ref) ref->PlayShowAnimation();
    while (ref && ref->IsInAnimation()) co_await Engine::NextFrame();
    if (!ref) {  // destroyed while it came in
        isInTransition = false;
        if (callback) callback(nullptr);
        co_return;
    }
    UIView* previous = TopView(layer);
    ref->OnActivated();
    if (previous) previous->OnDeactivated();
    auto& stack = Stack(layer);
    if (ref && ref->isFullscreen) {
        // Hides downwards from the old top. With A (full-screen) under B (not), a full-screen C
        // hides B, then A, and stops: whatever lies under A was hidden when A came up.
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            UIView* below = it->get();
            if (!below) continue;
            below->SetActive(false);
            if (below->isFullscreen) break;
        }
    }
    stack.push_back(ref);
    isInTransition = false;
    if (callback) callback(ref.get());
}

Engine::Co UIManager::Popping(UILayer layer, Engine::Ref<UIView> view, DoneCallback callback) {
    Prune(layer);
    auto& stack = Stack(layer);
    // These early exits come before the flag is raised, so an empty layer or a vanished view ends
    // the request with no transition and no callback.
    if (stack.empty()) co_return;
    auto at = stack.end() - 1;
    if (view) {
        at = std::find(stack.begin(), stack.end(), view);
        if (at == stack.end()) co_return;  // popped already, or never pushed on this layer
    }
    isInTransition = true;
    // Must be worked out before erase, which invalidates the iterator.
    const bool wasTop = at == stack.end() - 1;
    Engine::Ref<UIView> removed = *at;
    stack.erase(at);
    if (wasTop)
        if (UIView* top = TopView(layer)) top->OnActivated();
    if (removed) removed->OnDeactivated();
    if (removed && removed->isFullscreen) {
        // What it covered shows again, down to the first full-screen view, unless a full-screen view that
        // stays above it still covers it.
        bool covered = false;
        // With A (full-screen), B and the removed full-screen C, B and then A come back. Had a
        // full-screen D stood above C, covered would be set at D and both would stay hidden.
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            UIView* v = it->get();
            if (!v) continue;
            if (!covered) v->SetActive(true);
            if (v->isFullscreen) covered = true;
        }
    }
    // A view hidden under a full-screen one leaves without its animation: nobody would see it, and an
    // inactive animator would never end it.
    if (removed && removed->gameObject().activeInHierarchy()) removed->PlayHideAnimation();
    // Also stops waiting when the view is destroyed or hidden midway, so that isInTransition
    // cannot stay raised and block later requests.
    while (removed && removed->gameObject().activeInHierarchy() && removed->IsInAnimation())
        co_await Engine::NextFrame();
    if (removed) {
        removed->OnUnloaded();
        removed->Destroy();
    }
    isInTransition = false;
    if (callback) callback();
}

QUARTET_COMPONENT(UIManager, "UIManager", Engine::Component);
