#pragma once
// A UI element's rectangle, laid out inside its parent's rectangle (the canvas at the root), in canvas units
// (the 1080 × 1920 reference, y up). Anchors are fractions of the parent's rectangle; when min and max meet
// the element has a fixed size (sizeDelta) and sits at anchoredPosition from the anchor point; when they
// differ it stretches, sizeDelta then adding to the anchored span. The pivot (fractions of the element's own
// size) is the point that anchoredPosition places and that rotation and scale (the object's transform)
// turn and grow around.
#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace Engine {

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};

    void Serialize(Fields& f) override;

    // The element's rectangle relative to its own pivot (x = -pivot.x × width, ...).
    Rect rect() const;
    // The rectangle in canvas units, ignoring rotation and scale of the element and its parents.
    Rect canvasRect() const;
    Vec2 size() const {
        Rect r = rect();
        return {r.width, r.height};
    }
    // Sets the size along one axis (0: x, 1: y) keeping the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Edges relative to the anchors: offsetMin is the lower-left corner's, offsetMax the upper-right's.
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    // Fills the parent (anchors 0..1, no offsets).
    void Stretch();

    // The layout arithmetic: given the parent's rectangle (in the parent's local units), where the pivot
    // lands and the element's rectangle relative to that pivot.
    struct Placement {
        Vec2 pivotPosition;
        Rect localRect;
    };
    static Placement Place(const Rect& parentRect, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                           Vec2 anchoredPosition, Vec2 sizeDelta);
    // This element's placement in its parent's rectangle, mirrored left to right when its canvas lays out
    // right to left (Canvas::rightToLeft): anchors, pivot and horizontal position are read from the other
    // side, so what the data puts on the left lands on the right and bars grow from the right. Pictures
    // and texts themselves are not flipped.
    Placement PlaceIn(const Rect& parentRect, bool mirrored) const;
    // Whether the canvas this element is on lays out right to left.
    bool Mirrored() const;

    // The parent's rectangle in its own local units: the parent RectTransform's rect(), or the canvas's
    // full rectangle when the parent is the canvas; an empty rectangle outside any canvas.
    Rect parentRect() const;
};

}  // namespace Engine
