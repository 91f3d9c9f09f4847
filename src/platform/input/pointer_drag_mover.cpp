/*
 * Drags an object by storing its offset from the pressed world point and adding that to later
 * pointer positions. The first pointer to press owns the object until it lifts; other pointers are
 * ignored meanwhile.
 */
#include "platform/input/pointer_drag_mover.h"

#include "platform/engine/fields.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/engine/transform.h"
#include "platform/physics2d/rigidbody2d.h"

namespace Engine {

QUARTET_COMPONENT(PointerDragMover, "Engine.PointerDragMover", Engine::Component);

void PointerDragMover::Serialize(Fields& f) {
    f("limit", limit);
    f("minPosition", minPosition);
    f("maxPosition", maxPosition);
}

void PointerDragMover::OnPointerDown(PointerEventData& d) {
    if (held()) return;  // the first finger keeps it
    pointer_ = d.pointerId;
    // An object at (2, 3) pressed at (1.5, 3) gives a grip of (0.5, 0); a pointer at (4, 3) then
    // puts it at (4.5, 3).
    grip_ = transform().position().xy() - d.pressWorldPosition().xy();
}

void PointerDragMover::OnDrag(PointerEventData& d) {
    if (d.pointerId != pointer_) return;
    Vec2 p = d.worldPosition().xy() + grip_;
    // The limits hold the object's position, not the pointer's.
    if (limit) {
        p.x = Mathf::Clamp(p.x, minPosition.x, maxPosition.x);
        p.y = Mathf::Clamp(p.y, minPosition.y, maxPosition.y);
    }
    if (auto* rb = GetComponent<Rigidbody2D>(); rb && rb->isActiveAndEnabled()) {
        rb->MovePosition(p);
    } else {
        Vec3 cur = transform().position();
        transform().SetPosition({p.x, p.y, cur.z});
    }
}

void PointerDragMover::OnPointerUp(PointerEventData& d) {
    if (d.pointerId == pointer_) pointer_ = NONE;
}

}  // namespace Engine
