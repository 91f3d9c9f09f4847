/*
 * Supplies the default behaviour of a screen: show and hide are triggers sent to the Animator
 * found in Awake, and closing goes through UIManager. The QUARTET_METHOD lines register the
 * animation hooks and OnClose under the names that clip events and close buttons use.
 */
#include "ui/ui_view.h"

#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "ui/ui_manager.h"

void UIView::Serialize(Engine::Fields& f) {
    f("isFullscreen", isFullscreen);
}

void UIView::Awake() {
    animator = GetComponent<Engine::Animator>();
}

void UIView::PlayShowAnimation() {
    if (!animator) return;
    animator->SetTrigger("Show");
    // Raised here, not by the clip's start event, so the IsInAnimation check right after this call
    // already holds the push back.
    isInMenuTransision = true;
}

void UIView::PlayHideAnimation() {
    if (!animator) return;
    animator->SetTrigger("Hide");
    isInMenuTransision = true;
}

void UIView::OnClose() {
    if (auto* ui = UIManager::Instance()) ui->PopView(this, nullptr);
}

bool UIView::IsActive() const {
    return gameObject().activeSelf();
}
void UIView::SetActive(bool value) {
    gameObject().SetActive(value);
}
void UIView::Destroy() {
    Engine::Destroy(&gameObject());
}

QUARTET_COMPONENT(UIView, "UIView", Engine::Component);
QUARTET_METHOD(UIView, "OnStartPlayingAnimShow", &UIView::OnStartPlayingAnimShow);
QUARTET_METHOD(UIView, "OnEndPlayingAnimShow", &UIView::OnEndPlayingAnimShow);
QUARTET_METHOD(UIView, "OnStartPlayingAnimHide", &UIView::OnStartPlayingAnimHide);
QUARTET_METHOD(UIView, "OnEndPlayingAnimHide", &UIView::OnEndPlayingAnimHide);
QUARTET_METHOD(UIView, "OnClose", &UIView::OnClose);
