/*
 * Plays the end icon and reports its finish once per play, from the animation event or from a
 * timer, whichever comes first.
 */
#include "ui/result_icon.h"

#include "platform/animation/animator.h"
#include "platform/engine/engine.h"

void ResultIcon::Serialize(Engine::Fields& f) {
    f("fallbackSeconds", fallbackSeconds);
}

void ResultIcon::Awake() {
    animator = GetComponent<Engine::Animator>();
}

void ResultIcon::SetActive(bool value) {
    gameObject().SetActive(value);
}

void ResultIcon::PlayAnimation(bool isWin) {
    finished = false;
    if (animator) animator->SetTrigger(isWin ? "Win" : "Lose");
    // A safety net: the icon always finishes, so the game view never waits forever on a missing event.
    StartCoroutine(Finishing(++generation));
}

// A timer from an earlier play holds an older number, say 1 when `generation` is already 2, so it
// cannot cut the newer play short.
Engine::Co ResultIcon::Finishing(unsigned g) {
    co_await Engine::WaitForSeconds(fallbackSeconds);
    if (g == generation && !finished) FinishPlayAnimation();
}

// The event and the timer can both arrive; `finished` lets only the first one through.
void ResultIcon::FinishPlayAnimation() {
    if (finished) return;
    finished = true;
    if (OnFinishPlaying) OnFinishPlaying();
}

QUARTET_COMPONENT(ResultIcon, "ResultIcon", Engine::Component);
QUARTET_METHOD(ResultIcon, "FinishPlayAnimation", &ResultIcon::FinishPlayAnimation);
