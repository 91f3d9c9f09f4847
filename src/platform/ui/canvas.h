#pragma once
// The UI canvas: a root object whose subtree is drawn over the world, scaled from a 1080 × 1920 reference
// resolution to the picture. Children are laid out by their RectTransforms (elements without one sit at
// their transform's local position with no size), drawn in hierarchy order (later on top) by the canvas
// pass, and hit by pointers through the canvas's raycaster, topmost first. Canvases draw and take pointers
// in `sortingOrder` order; a canvas inside another canvas is laid out as a plain element of it.
//
// CanvasGroup fades a subtree (alpha multiplies down the tree), and can make it non-interactable or let
// rays pass through it. RectMask clips its subtree to its rectangle.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/input/event_system.h"
#include "platform/render/canvas_pass.h"
#include "platform/render/path.h"

namespace Engine {

class Graphic;

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
    void Serialize(Fields& f) override;
};

class RectMask : public Component {
public:
    void Serialize(Fields&) override {}
};

// One element of a canvas as laid out this frame.
struct CanvasNode {
    GameObject* gameObject = nullptr;
    Gfx::Affine toCanvas;  // local units (origin at the pivot) to canvas units
    Rect localRect;
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool clipped = false;
    Rect clip;  // in canvas units, axis-aligned, when clipped
    int depth = 0;
};

class Canvas : public Component, public PointerRaycaster {
public:
    Vec2 referenceResolution{1080, 1920};
    // 0 scales by width, 1 by height, between them a blend (in log space, so 0.5 keeps areas fair).
    float matchWidthOrHeight = 0.5f;
    // Instead of the blend: the largest scale at which the whole reference rectangle fits the picture, so
    // what is laid out for the reference is always on screen; the picture's extra length lies beyond it.
    bool expand = false;
    int sortingOrder = 0;
    // Lays the subtree out mirrored left to right, for right-to-left languages (RectTransform::PlaceIn);
    // labels swap their left and right alignment.
    bool rightToLeft = false;

    void Serialize(Fields& f) override;
    void OnEnable() override;
    void OnDisable() override;

    // Canvas units to picture pixels, for a picture of the given size.
    float ScaleFactorFor(Vec2 screenSize) const;
    float scaleFactor() const;
    // The canvas's own rectangle in canvas units: (0, 0) at the bottom-left, the screen's size over the
    // scale.
    Rect rootRect() const;
    bool isRootCanvas() const;

    // Lays out the subtree now, in drawing order.
    std::vector<CanvasNode> Collect() const;
    // The same into a list the caller keeps (its old contents dropped).
    void Collect(std::vector<CanvasNode>& out) const;
    // Canvas units to screen pixels (y up) and back.
    Vec2 CanvasToScreen(Vec2 p) const;
    Vec2 ScreenToCanvas(Vec2 p) const;
    // The centre of an element on the screen (for scripted taps); false when it is not on this canvas.
    bool ScreenCenterOf(const GameObject& go, Vec2& out) const;

    void Draw(Gfx::Painter& painter);

    // Raycaster.
    int priority() const override { return PointerRaycaster::UI_PRIORITY + sortingOrder; }
    void Raycast(Vec2 screen, const WorldRay& ray, std::vector<RaycastResult>& out) override;

private:
    ScopedCanvasPass pass_;
    std::vector<CanvasNode> nodes_;  // the layout Draw and Raycast walk, room kept from frame to frame
};

// Whether the groups above `go` let it be interacted with.
bool GroupsAllowInteraction(const GameObject& go);

}  // namespace Engine
