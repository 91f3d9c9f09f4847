#pragma once
// Pointer events as handlers receive them. A pointer is the mouse (id -1 for the left button, -2 right,
// -3 middle) or a finger (ids from 0 in the order they touched). Screen positions are framebuffer pixels
// with (0, 0) at the bottom-left corner, y up; world positions are where the pointer's ray meets what it hit
// (or the z = 0 plane when it hit nothing).
//
// Components receive events by implementing the handler interfaces below; an event goes to the first object
// from the hit object up through its parents that has a handler for it.
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace Engine {

class GameObject;
class PointerRaycaster;

// What a pointer's ray met.
struct RaycastResult {
    GameObject* gameObject = nullptr;
    PointerRaycaster* module = nullptr;
    float distance = 0;    // along the ray, for world hits
    int depth = 0;         // drawing order within a canvas (higher is on top)
    int sortingOrder = 0;  // the canvas's order
    Vec3 worldPosition{};  // the hit point (the ray on z = 0 when nothing was hit)
    Vec3 worldNormal{};
    Vec2 screenPosition{};
    bool isValid() const { return gameObject != nullptr; }
};

// The generic event data every handler takes; pointer handlers get a PointerEventData.
class BaseEventData {
public:
    virtual ~BaseEventData() = default;
    // Set by a handler to stop the event from being offered to others (scroll views inside scroll views).
    bool used = false;
    void Use() { used = true; }
};

class PointerEventData : public BaseEventData {
public:
    enum class InputButton { LEFT, RIGHT, MIDDLE };

    int pointerId = -1;
    InputButton button = InputButton::LEFT;
    Vec2 position{};       // now
    Vec2 pressPosition{};  // where it went down
    Vec2 delta{};          // moved since the last event
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    // The objects handling this pointer: the one pressed (down/up/click), the one dragged, and the one the
    // ray hit at press time (with or without a handler).
    Ref<GameObject> pointerPress;
    Ref<GameObject> pointerDrag;
    Ref<GameObject> rawPointerPress;
    bool eligibleForClick = false;
    bool dragging = false;
    int clickCount = 0;
    float clickTime = 0;

    // The press ray's and the current ray's world points.
    Vec3 pressWorldPosition() const { return pointerPressRaycast.worldPosition; }
    Vec3 worldPosition() const { return pointerCurrentRaycast.worldPosition; }
    bool IsPrimary() const { return pointerId <= 0; }
};

// Handler interfaces. A component may implement several.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};
// Told when the selection moves away (an input field stops editing).
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect(BaseEventData& data) = 0;
};

}  // namespace Engine
