/*
 * Counts targets and keeps the counter on screen through a single coroutine. SetTarget and
 * NextTarget set ticker to 0 and call StartShowing, which starts Showing only if it is not running
 * yet; a running one sees the lower ticker and stays longer. Reset and OnDisable stop it early.
 */
#include "ui/target_updater.h"

#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/ui/label.h"

void TargetUpdater::Serialize(Engine::Fields& f) {
    f("content", content);
    f("animator", animator);
    f("maxTarget", maxTarget);
}

void TargetUpdater::Refresh() {
    if (content) content->SetLabelText(std::to_string(currentTarget) + "/" + std::to_string(maxTarget));
}

void TargetUpdater::SetTarget(int target) {
    maxTarget = target;
    Refresh();
    ticker = 0;
    // A hide trigger still pending could take the counter away as it comes up.
    if (animator) animator->ResetTrigger("hide");
    StartShowing();
}

void TargetUpdater::NextTarget() {
    ticker = 0;
    currentTarget += 1;
    // The count goes on past the maximum but the label does not: with a maximum of 4, a fifth call
    // leaves "4/4".
    if (currentTarget <= maxTarget) Refresh();
    StartShowing();
}

void TargetUpdater::Reset() {
    currentTarget = 0;
    // While the counter is up, the old text stays as it hides; the label is rewritten at a later
    // change.
    if (showingSequence.IsRunning()) {
        StopCoroutine(showingSequence);
        showingSequence = {};
        if (animator) animator->SetTrigger("hide");
    } else {
        Refresh();
    }
}

void TargetUpdater::StartShowing() {
    if (!showingSequence.IsRunning() && isActiveAndEnabled()) showingSequence = StartCoroutine(Showing());
}

Engine::Co TargetUpdater::Showing() {
    if (animator) animator->SetTrigger("show");
    while (ticker < displayTime) {
        co_await Engine::NextFrame();
        ticker += Engine::Time::deltaTime();
    }
    showingSequence = {};
    if (animator) animator->SetTrigger("hide");
}

void TargetUpdater::OnDisable() {
    if (showingSequence.IsRunning()) StopCoroutine(showingSequence);
    showingSequence = {};
}

QUARTET_COMPONENT(TargetUpdater, "TargetUpdater", Engine::Component);
QUARTET_METHOD(TargetUpdater, "SetTarget", &TargetUpdater::SetTarget);
QUARTET_METHOD(TargetUpdater, "NextTarget", &TargetUpdater::NextTarget);
QUARTET_METHOD(TargetUpdater, "Reset", &TargetUpdater::Reset);
