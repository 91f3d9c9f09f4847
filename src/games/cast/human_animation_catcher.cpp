/*
 * Registers the catcher component and publishes its event handlers under text names, so that they
 * can be found by name instead of through a C++ call.
 */
#include "games/cast/human_animation_catcher.h"

#include "platform/engine/registry.h"

namespace PullThePinGame {

using C = HumanAnimationCatcher;
QUARTET_COMPONENT(C, "PullThePinGame.HumanAnimationCatcher", Engine::Component);
// Each name is a string separate from the member pointer beside it. Renaming a method in C++
// therefore leaves its published name as it was, and changing the string breaks whatever refers to
// the old one.
QUARTET_METHOD(C, "OnWinEndEvent", &C::OnWinEndEvent);
QUARTET_METHOD(C, "OnLoseEndEvent", &C::OnLoseEndEvent);
QUARTET_METHOD(C, "OnInfectedStandUpEvent", &C::OnInfectedStandUpEvent);
QUARTET_METHOD(C, "OnSpittingEvent", &C::OnSpittingEvent);
QUARTET_METHOD(C, "OnAttackHitEvent", &C::OnAttackHitEvent);
QUARTET_METHOD(C, "OnGiveItemEndEvent", &C::OnGiveItemEndEvent);
QUARTET_METHOD(C, "OnReceiveItemEndEvent", &C::OnReceiveItemEndEvent);
QUARTET_METHOD(C, "OnStartSlapping", &C::OnStartSlapping);
QUARTET_METHOD(C, "OnSlappingHit", &C::OnSlappingHit);
QUARTET_METHOD(C, "OnEndSlapping", &C::OnEndSlapping);
QUARTET_METHOD(C, "OnWriteEndEvent", &C::OnWriteEndEvent);
QUARTET_METHOD(C, "OnDeadEndEvent", &C::OnDeadEndEvent);
QUARTET_METHOD(C, "OnCatchedEvent", &C::OnCatchedEvent);
QUARTET_METHOD(C, "OnThrowEvent", &C::OnThrowEvent);
QUARTET_METHOD(C, "OnPunchHitEvent", &C::OnPunchHitEvent);
QUARTET_METHOD(C, "OnPickItemEvent", &C::OnPickItemEvent);
QUARTET_METHOD(C, "OnButtonPressedEvent", &C::OnButtonPressedEvent);

}  // namespace PullThePinGame
