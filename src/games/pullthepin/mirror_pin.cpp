/*
 * Turns pointer drags into a mirror's travel along one axis. A press stores the pointer's
 * projection on the slider's up axis and the mirror's local position, and each drag adds the
 * projected difference to that stored position, so clamping errors don't build up between events.
 * Awake has to run first, because it reads the collider size that a release restores and the x
 * that drags hold.
 */
#include "games/pullthepin/mirror_pin.h"

#include <algorithm>

#include "games/pullthepin/pin_shape.h"
#include "platform/engine/engine.h"
#include "platform/input/event_trigger.h"
#include "platform/physics2d/collider2d.h"
#include "platform/render/sprite_renderer.h"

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
    f("track", track);
}

void MirrorPin::Awake() {
    if (col2D) saveSize = col2D->size();
    if (!display) return;
    trackX = display->localPosition().x;
    if (!track) return;
    // The drawn track runs under the mirror's and the knob's whole way.
    const Engine::Transform* knob = display->Find("Knob");
    const float k = knob ? knob->localPosition().y : 0.0f;
    // With length 1 and a knob at y -2, lo is -3.1 and hi is 1.1, so the track becomes 4.2 high,
    // centred on y -1.
    const float lo = std::min(-length, -length + k) - TRACK_OVERHANG,
                hi = std::max(length, length + k) + TRACK_OVERHANG;
    Engine::SpriteShape shape = track->shape();
    const Engine::Vec3 at = track->transform().localPosition();
    shape.offset = {trackX - at.x, (lo + hi) * 0.5f - at.y};
    shape.size.y = hi - lo;
    track->SetShape(shape);
}

void MirrorPin::BeginGame() {
    GameItem::BeginGame();
    // Zero alpha makes the arrow invisible.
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
    Engine::Vec3 p = defaultPos + Engine::Vec3{0, d, 0};
    p.x = trackX;
    // With length 1 and a start at 0.4, a drag of 0.9 gives 1.3 and stops at 1; pulling back to
    // 0.5 gives 0.9, so the mirror leaves the stop only once the pointer is back in range.
    p.y = std::clamp(p.y, -length, length);
    display->SetLocalPosition(p);
}

void MirrorPin::OnPointerUp(Engine::BaseEventData* base) {
    auto* data = dynamic_cast<Engine::PointerEventData*>(base);
    if (!data || data->pointerId > 0) return;
    isTouchDown = false;
    if (col2D) col2D->SetSize(saveSize);
}

}  // namespace PullThePinGame
