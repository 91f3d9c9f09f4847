/*
 * Runs view changes one after another and keeps the stacks they act on. A request starts a
 * coroutine at once when nothing is pending, or else becomes a command that Update runs later, so
 * requests keep their order. isInTransition is the lock: Pushing and Popping hold it while they
 * work and clear it just before their callback, so that the callback can find the manager ready.
 * References to views turn null when a view is destroyed, which is why they are tested again after
 * waits.
 */
#include "ui/ui_manager.h"

#include "platform/engine/engine.h"
#include "platform/input/event_system.h"
#include "platform/render/particle_system.h"
#include "platform/sdk/ad_mediation_sdk.h"

// A queued request owns copies of its arguments. Run moves the callback out, so a command is good
// for one run.
struct UIManager::PushMenuCommand : MenuCommand {
    std::string path;
    UILayer layer;
    ViewCallback callback;
    void Run(UIManager& m) override { m.StartPush(path, layer, std::move(callback)); }
};
struct UIManager::PopMenuCommand : MenuCommand {
    UILayer layer;
    DoneCallback callback;
    void Run(UIManager& m) override { m.StartPop(layer, std::move(callback)); }
};
struct UIManager::GetTopMenuCommand : MenuCommand {
    UILayer layer;
    ViewCallback callback;
    // The top is read when the command runs, after the changes queued before it have finished.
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
    if (!isInTransition && !queueCommands.empty()) {
        // Taken off the queue before it runs, so that IsReady can hold for a callback made inside
        // Run; its own entry would otherwise force that callback's requests to wait.
        std::unique_ptr<MenuCommand> command = std::move(queueCommands.front());
        queueCommands.pop_front();
        command->Run(*this);
    }
    auto& input = Engine::EventSystem::Current();
    if (input.KeyWentDown(Engine::Key::ESCAPE) || input.KeyWentDown(Engine::Key::BACK)) HandleBack();
}

void UIManager::HandleBack() {
    // A full-screen ad takes Back for itself.
    if (!IsReady() || Engine::Sdk::AdMediationSdk::Instance().overlay()) return;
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
    // IsReady also needs an empty queue, so a new request cannot overtake waiting ones in the gap
    // between two commands.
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
    if (IsReady()) {
        StartPop(layer, std::move(callback));
        return;
    }
    auto c = std::make_unique<PopMenuCommand>();
    c->layer = layer;
    c->callback = std::move(callback);
    queueCommands.push_back(std::move(c));
}

void UIManager::PopView(UIView* view, DoneCallback callback) {
    if (!view) return;
    PopView(view->GetLayer(), std::move(callback));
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
    for (auto it = s.rbegin(); it != s.rend(); ++it)
        if (UIView* v = it->get()) return v;
    return nullptr;
}

bool UIManager::IsLayerEmpty(UILayer layer) const { return TopView(layer) == nullptr; }

Engine::TemplateRef UIManager::GetTemplate(const std::string& path) {
    auto it = templateCache.find(path);
    if (it != templateCache.end()) return it->second;
    Engine::TemplateRef t;
    if (Engine::Resources::Exists(path)) t = Engine::Resources::LoadTemplate(path);
    // A missing path is cached too, as an empty reference, so Resources is not asked again for it
    // while the entry stands.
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

void UIManager::StartPop(UILayer layer, DoneCallback callback) {
    StartCoroutine(Popping(layer, std::move(callback)));
}

// path is taken by value because the coroutine can outlive the caller's string, such as the one in
// a queued command.
Engine::Co UIManager::Pushing(std::string path, UILayer layer, ViewCallback callback) {
    // Set before OnLoaded, so that requests the view makes while loading are queued.
    isInTransition = true;
    Prune(layer);
    Engine::TemplateRef t = GetTemplate(path);
    const int li = static_cast<int>(layer);
    Engine::Transform* parent = li < static_cast<int>(LayerTransforms.size()) ? LayerTransforms[li].get() : nullptr;
    Engine::GameObject* go = t ? Engine::Instantiate(t, parent) : nullptr;
    UIView* view = go ? go->GetComponent<UIView>() : nullptr;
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
    // The new view is not on the stack yet, so this finds the view it covers, and the hiding loop
    // below cannot reach the new one.
    UIView* previous = TopView(layer);
    ref->OnActivated();
    if (previous) previous->OnDeactivated();
    auto& stack = Stack(layer);
    if (ref && ref->isFullscreen) {
        // Stops at the first full-screen view, since that one's own push hid what lies under it.
        // With A full-screen and B above it not, pushing a full-screen C hides B, then A, and
        // ends.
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

Engine::Co UIManager::Popping(UILayer layer, DoneCallback callback) {
    Prune(layer);
    auto& stack = Stack(layer);
    if (stack.empty()) co_return;
    isInTransition = true;
    Engine::Ref<UIView> removed = stack.back();
    stack.pop_back();
    // The leaving view is already off the stack, so this is the one below it. It is activated
    // before the other is deactivated, the same order as in a push.
    if (UIView* top = TopView(layer)) top->OnActivated();
    if (removed) removed->OnDeactivated();
    if (removed && removed->isFullscreen) {
        // Has to cover the same range as the loop in Pushing, or views would stay hidden.
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            UIView* below = it->get();
            if (!below) continue;
            below->SetActive(true);
            if (below->isFullscreen) break;
        }
    }
    if (removed) removed->PlayHideAnimation();
    while (removed && removed->IsInAnimation()) co_await Engine::NextFrame();
    if (removed) {
        removed->OnUnloaded();
        removed->Destroy();
    }
    isInTransition = false;
    // Runs even if the view was destroyed during its hide animation.
    if (callback) callback();
}

QUARTET_COMPONENT(UIManager, "UIManager", Engine::Component);
