#pragma once
// A scroll view: its content rectangle is dragged inside the viewport (its own rectangle unless set), keeps
// moving with the release velocity (slowing by decelerationRate per second), and is held inside the
// viewport (CLAMPED) or pulled back softly (ELASTIC). normalizedPosition runs 0..1 on each axis, (0, 0)
// showing the content's bottom-left corner and (1, 1) its top-right.
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/input/pointer_event.h"

namespace Engine {

class RectTransform;

class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    enum class MovementType { UNRESTRICTED, ELASTIC, CLAMPED };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::ELASTIC;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    Vec2 velocity{};
    EventBinding onValueChanged;

    void Serialize(Fields& f) override;
    void LateUpdate() override;

    Vec2 normalizedPosition() const;
    void SetNormalizedPosition(Vec2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition({v, normalizedPosition().y}); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition({normalizedPosition().x, v}); }
    void StopMovement() { velocity = {}; }

    void OnBeginDrag(PointerEventData& d) override;
    void OnDrag(PointerEventData& d) override;
    void OnEndDrag(PointerEventData& d) override;

    // Advances inertia and elasticity by dt (LateUpdate does it with the unscaled frame time).
    void Step(float dt);

private:
    RectTransform* View() const;
    // How far the content lies outside the viewport on each axis (0 when inside), in canvas units.
    Vec2 Overflow(Vec2 contentPos) const;
    void SetContentPosition(Vec2 p);
    bool dragging_ = false;
    Vec2 dragStartContent_{};
    Vec2 dragStartPointer_{};
    Vec2 prevPosition_{};
};

}  // namespace Engine
