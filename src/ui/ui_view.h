#pragma once
// The base of every screen. A view is a template under assets/Resources/UI/Views/ (its root carries the view
// component), instantiated by UIManager when pushed and destroyed when popped.
//
// Life of a view, as UIManager drives it:
//   push: instantiate → OnLoaded → PlayShowAnimation (waits while IsInAnimation) → OnActivated
//   a view pushed above it: OnDeactivated (and, when the new one is full-screen, it is hidden)
//   the view above it popped: OnActivated (shown again)
//   pop:  OnDeactivated → PlayHideAnimation (waits while IsInAnimation) → OnUnloaded → destroyed
//
// Animation: with an Animator on the view's object, PlayShowAnimation sets its trigger "Show" and the view is
// in transition until the clip's event calls OnEndPlayingAnimShow (likewise "Hide" / OnEndPlayingAnimHide).
// Views without an animator show and hide at once. Screens override the hooks; they close themselves with
// OnClose. Escape (a phone's Back) goes to the topmost view's OnBackPressed.
#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace Engine {
class Animator;
}

enum class UILayer : int32_t { BACKGROUND = 0, FOREGROUND = 1, OVERLAY = 2, COUNT = 3 };

class UIView : public Engine::Component {
public:
    // Covers everything below it on its layer (those views are hidden while it is up).
    bool isFullscreen = true;

    void Serialize(Engine::Fields& f) override;
    void Awake() override;

    virtual bool IsInAnimation() const { return isInMenuTransision; }
    virtual void PlayShowAnimation();
    virtual void OnStartPlayingAnimShow() {}
    virtual void OnEndPlayingAnimShow() { isInMenuTransision = false; }
    virtual void PlayHideAnimation();
    virtual void OnStartPlayingAnimHide() {}
    virtual void OnEndPlayingAnimHide() { isInMenuTransision = false; }
    virtual void OnLoaded() {}
    virtual void OnUnloaded() {}
    virtual void OnActivated() {}
    virtual void OnDeactivated() {}
    // Pops this view from its layer (wherever it sits there); close buttons bind to it.
    virtual void OnClose();
    // Escape / Back while this view is the topmost: closes it unless the screen says otherwise.
    virtual void OnBackPressed() { OnClose(); }

    bool IsActive() const;
    void SetActive(bool value);
    void SetLayer(UILayer l) { layer = l; }
    UILayer GetLayer() const { return layer; }
    void Destroy();

protected:
    bool isInMenuTransision = false;
    Engine::Ref<Engine::Animator> animator;
    UILayer layer = UILayer::FOREGROUND;
};
