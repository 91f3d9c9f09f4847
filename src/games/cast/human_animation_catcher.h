#pragma once
// Sits beside a character's animator and turns the animations' key frames (called by name) into callbacks
// the character's code listens to.
#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace PullThePinGame {

class HumanAnimationCatcher : public Engine::Component {
public:
    void OnWinEndEvent() { WinEndEvent.Invoke(); }
    void OnLoseEndEvent() { LoseEndEvent.Invoke(); }
    void OnInfectedStandUpEvent() { InfectedStandUpEvent.Invoke(); }
    void OnSpittingEvent() { SpittingEvent.Invoke(); }
    void OnAttackHitEvent() { AttackHitEvent.Invoke(); }
    void OnGiveItemEndEvent() { GiveItemEndEvent.Invoke(); }
    void OnReceiveItemEndEvent() { ReceivingEndEvent.Invoke(); }
    void OnStartSlapping() { StartSlapEvent.Invoke(); }
    void OnSlappingHit() { SlapHitEvent.Invoke(); }
    void OnEndSlapping() { EndSlapEvent.Invoke(); }
    void OnWriteEndEvent() { WriteEndEvent.Invoke(); }
    void OnDeadEndEvent() { DeadEndEvent.Invoke(); }
    void OnCatchedEvent() { CatchedEvent.Invoke(); }
    void OnThrowEvent() { ThrowEvent.Invoke(); }
    void OnPunchHitEvent() { PunchHitEvent.Invoke(); }
    void OnPickItemEvent() { PickItemEvent.Invoke(); }
    void OnButtonPressedEvent() { PressedButtonEvent.Invoke(); }

    // Each holds the listeners of one key frame. Listeners that own the event replace the others
    // (RemoveAllListeners, then AddListener); listeners that share it add and later remove themselves.
    Engine::EventBinding WinEndEvent, LoseEndEvent, InfectedStandUpEvent, SpittingEvent, AttackHitEvent,
        GiveItemEndEvent, ReceivingEndEvent, StartSlapEvent, SlapHitEvent, EndSlapEvent, WriteEndEvent,
        DeadEndEvent, CatchedEvent, ThrowEvent, PunchHitEvent, PickItemEvent, PressedButtonEvent;
};

}  // namespace PullThePinGame
