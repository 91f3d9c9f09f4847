/*
 * Eases each hose joint toward its next rotation and, on the last joint, turns contact with an
 * inlet's snapping point into a join. A trigger contact passes through InletOf to Snap, which
 * parks the end on the point and reports to the hose through its connect callback; leaving the
 * point reports through the disconnect one. The contact is remembered in resting, so SnapResting
 * can complete a join that could not happen on entry.
 */
#include "games/waterpipe/joint.h"

#include "audio/sound_system.h"
#include "games/cast/facing.h"
#include "games/waterpipe/connector.h"
#include "platform/engine/engine.h"
#include "platform/phone/haptic_feedback.h"
#include "platform/physics2d/collider2d.h"
#include "platform/physics3d/collider.h"
#include "platform/physics3d/rigidbody.h"

namespace WaterPipeGame {

QUARTET_COMPONENT(Joint, "WaterPipeGame.Joint", GameItem);

void Joint::Serialize(Engine::Fields& f) {
    f("body", body);
    f("touchZone", touchZone);
    f("IsLastBody", IsLastBody);
}

void Joint::Awake() {
    // Starting from the present rotation keeps UpdateGame from turning the joint before anyone
    // asks for it.
    nextRotation = transform().rotation();
    inputPointLayer = Engine::Layers::NameToLayer("InputPoint");
    if (touchZone) saveSize = touchZone->size();
}

void Joint::UpdateGame(float dt) {
    Engine::Quat now = transform().rotation();
    if (now == nextRotation) return;
    // Covers a share of the remaining angle, so the turn slows as it nears its goal: at dt 0.02
    // the share is 0.1.
    transform().SetRotation(Engine::Quat::Slerp(now, nextRotation, ROTATION_RATE * dt));
}

void Joint::IncreaseTouchZoneSize() {
    if (touchZone) touchZone->SetSize({TOUCH_SIZE, TOUCH_SIZE});
}

void Joint::DecreaseTouchZone() {
    if (touchZone) touchZone->SetSize(saveSize);
}

Connector* Joint::InletOf(Engine::Collider& other) const {
    if (inputPointLayer < 0 || other.gameObject().layer != inputPointLayer) return nullptr;
    return other.GetComponentInParent<Connector>();
}

void Joint::OnTriggerEnter(Engine::Collider& other) {
    if (!IsLastBody) return;
    Connector* c = InletOf(other);
    if (!c || c->IsLocked) return;
    // Stored before the callback test, so a contact made while no hose is listening is kept for
    // SnapResting.
    resting = &other;
    if (PipeConnectAction) Snap(other, c);
}

void Joint::OnTriggerExit(Engine::Collider& other) {
    if (!IsLastBody) return;
    if (resting.get() == &other) resting = nullptr;
    Connector* c = InletOf(other);
    if (c && PipeDisconnectAction) PipeDisconnectAction(c);
}

void Joint::Snap(Engine::Collider& point, Connector* connector) {
    // Resting on the inlet: a kinematic body would go on moving with the speed it came in with.
    if (body) {
        body->SetVelocity({});
        body->SetIsKinematic(true);
    }
    Engine::Vec3 at = point.transform().position();
    if (body)
        body->MovePosition(at);
    else
        transform().SetPosition(at);
    // Facing into the inlet: the end's up axis is the snapping point's up turned half a turn about z.
    Engine::Vec3 up = point.transform().up();
    nextRotation = PullThePinGame::UpAlong({-up.x, -up.y, 0});
    transform().SetRotation(nextRotation);
    Engine::Phone::HapticFeedback::Generate(Engine::Phone::UIFeedbackType::ImpactMedium);
    if (auto* s = SoundSystem::Instance()) s->PlaySFX(ExSoundIDs::SFX_POP_BUBBLE);
    // Both callers have checked that this callback is set; calling an empty std::function would
    // throw.
    PipeConnectAction(connector);
}

void Joint::SetCallbacks(std::function<void(Connector*)> connect,
                         std::function<void(Connector*)> disconnect) {
    PipeConnectAction = std::move(connect);
    PipeDisconnectAction = std::move(disconnect);
}

bool Joint::SnapResting() {
    if (!IsLastBody || !PipeConnectAction || !resting) return false;
    Connector* c = InletOf(*resting);
    if (!c || c->IsLocked) return false;
    Snap(*resting, c);
    return true;
}

}  // namespace WaterPipeGame
