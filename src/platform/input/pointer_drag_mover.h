#pragma once
// Moves its object with the pointer that pressed it, keeping the grip point under the finger: a kinematic
// body is moved through its Rigidbody2D (so it pushes what it meets), anything else through its transform.
// Optional limits keep it inside a box of world x and y.
#include "platform/engine/component.h"
#include "platform/input/pointer_event.h"

namespace Engine {

class PointerDragMover : public Component,
                         public IPointerDownHandler,
                         public IDragHandler,
                         public IPointerUpHandler {
public:
    bool limit = false;
    Vec2 minPosition{-1e9f, -1e9f};
    Vec2 maxPosition{1e9f, 1e9f};
    bool held() const { return pointer_ != NONE; }

    void Serialize(Fields& f) override;
    void OnPointerDown(PointerEventData& d) override;
    void OnDrag(PointerEventData& d) override;
    void OnPointerUp(PointerEventData& d) override;

private:
    static constexpr int NONE = -1000;
    int pointer_ = NONE;
    Vec2 grip_{};
};

}  // namespace Engine
