/*
 * Passes calls on to the counter, the win or lose icon and the hint line. Each of these references
 * is optional: a call whose target is not set does nothing, so a scene may wire up just the parts
 * it needs.
 */
#include "ui/general_hud.h"

#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/ui/label.h"
#include "ui/result_icon.h"

// --- GeneralHUD ---

void GeneralHUD::Serialize(Engine::Fields& f) {
    UIView::Serialize(f);
    f("Content", Content);
    f("target", target);
    f("resultIcon", resultIcon);
    f("hintText", hintText);
}

void GeneralHUD::OnLoaded() {
    if (!resultIcon) return;
    // The callback holds its own reference to the icon and none to this view, so it does not
    // depend on the view when the animation ends. ShowResult switches the icon on again for the
    // next result.
    Engine::Ref<ResultIcon> icon = resultIcon;
    resultIcon->OnFinishPlaying = [icon] {
        if (icon) icon->SetActive(false);
    };
}

void GeneralHUD::SetVisibility(bool visibility) {
    if (Content && Content->activeSelf() != visibility) Content->SetActive(visibility);
}

void GeneralHUD::ShowResult(bool isWin) {
    if (!resultIcon) return;
    resultIcon->SetActive(true);
    resultIcon->PlayAnimation(isWin);
}

void GeneralHUD::SetTarget(int value) {
    if (target) target->SetTarget(value);
}
void GeneralHUD::NextTarget() {
    if (target) target->NextTarget();
}
void GeneralHUD::Reset() {
    if (target) target->Reset();
}

void GeneralHUD::SetText(const std::string& text) {
    if (!hintText) return;
    // The hint's plate is the label's parent.
    if (auto* plate = hintText->transform().parent()) plate->gameObject().SetActive(true);
    hintText->gameObject().SetActive(true);
    hintText->SetLabelText(text);
}

void GeneralHUD::HideText() {
    if (!hintText) return;
    // Only the plate is switched off, which hides the label as its child; a label without a parent
    // stays as it is.
    if (auto* plate = hintText->transform().parent()) plate->gameObject().SetActive(false);
}

QUARTET_COMPONENT(GeneralHUD, "GeneralHUD", UIView);
QUARTET_METHOD(GeneralHUD, "SetVisibility", &GeneralHUD::SetVisibility);
QUARTET_METHOD(GeneralHUD, "ShowResult", &GeneralHUD::ShowResult);
QUARTET_METHOD(GeneralHUD, "SetTarget", &GeneralHUD::SetTarget);
QUARTET_METHOD(GeneralHUD, "NextTarget", &GeneralHUD::NextTarget);
QUARTET_METHOD(GeneralHUD, "Reset", &GeneralHUD::Reset);
QUARTET_METHOD(GeneralHUD, "HideText", &GeneralHUD::HideText);
