/*
 * Lets the primary pointer slide a mirror's display. OnPointerDown stores where the press lies
 * along the slider's up axis and where the display stands; OnDrag adds the distance moved along
 * that axis to the stored position, and OnPointerUp gives the collider back the size saved in
 * Awake.
 */
#include "games/pullthepin/mirror_pin.h"

#include "games/pullthepin/pin_shape.h"
#include "platform/engine/engine.h"
#include "platform/input/event_trigger.h"
#include "platform/physics2d/collider2d.h"

namespace PullThePinGame {

QUARTET_COMPONENT(MirrorPin, "PullThePinGame.MirrorPin", GameItem);
QUARTET_EVENT_METHOD(MirrorPin, "OnPointerDown", &MirrorPin::OnPointerDown);
QUARTET_EVENT_METHOD(MirrorPin, "OnPointerUp", &MirrorPin::OnPointerUp);
QUARTET_EVENT_METHOD(MirrorPin, "OnDrag", &MirrorPin::OnDrag);

void MirrorPin::Serialize(Engine::Fields& f) {
    f("pinShape", pinShape);
    f("display", display);
    f("col2D", col2D);
    f("length", length);
}

void MirrorPin::Awake() {
    if (col2D) saveSize = col2D->size();
}

void MirrorPin::BeginGame() {
    GameItem::BeginGame();
    if (pinShape) pinShape->SetArrowColor(Engine::Color(1, 1, 1, 0));
}

void MirrorPin::OnPointerDown(Engine::BaseEventData* base) {
    auto* data = dynamic_cast<Engine::PointerEventData*>(base);
    if (!data || data->pointerId > 0) return;
    if (col2D) col2D->SetSize({HELD_SIZE, HELD_SIZE});
    isTouchDown = true;
    startDot = Engine::Vec3::Dot(data->pressWorldPosition(), transform().up());
    if (display) defaultPos = display->localPosition();
}

void MirrorPin::OnDrag(Engine::BaseEventData* base) {
    auto* data = dynamic_cast<Engine::PointerEventData*>(base);
    if (!data || data->pointerId > 0 || !isTouchDown) return;
    float d = Engine::Vec3::Dot(data->worldPosition(), transform().up()) - startDot;
    nextDot = d;
    if (!display) return;
    // Reckoned from the position at the press, not from the last drag, so clamped steps do not
    // pile up.
    Engine::Vec3 p = defaultPos + Engine::Vec3{0, d, 0};
    float len = p.Length();
    // With length 1, a start at y 0.4 and a drag of 0.9 give 1.3, which is scaled back to 1.
    if (len > length && len > 0) p = p * (length / len);
    display->SetLocalPosition(p);
}

void MirrorPin::OnPointerUp(Engine::BaseEventData* base) {
    auto* data = dynamic_cast<Engine::PointerEventData*>(base);
    if (!data || data->pointerId > 0) return;
    isTouchDown = false;
    if (col2D) col2D->SetSize(saveSize);
}

}  // namespace PullThePinGame
