/*
 * Works out element rectangles on demand from anchors, pivot, position and size, storing no
 * results. A query climbs through the parents until it meets a canvas or an object without a
 * rectangle, and Place does the arithmetic at each level. Right-to-left mirroring is applied while
 * reading, so the stored fields keep their left-to-right meaning. The edge offsets are likewise
 * derived from anchoredPosition and sizeDelta.
 */
#include "platform/ui/rect_transform.h"

#include "platform/engine/fields.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas.h"

namespace Engine {

QUARTET_COMPONENT(RectTransform, "Engine.RectTransform", Engine::Component);

void RectTransform::Serialize(Fields& f) {
    f("anchorMin", anchorMin);
    f("anchorMax", anchorMax);
    f("pivot", pivot);
    f("anchoredPosition", anchoredPosition);
    f("sizeDelta", sizeDelta);
}

RectTransform::Placement RectTransform::Place(const Rect& p, Vec2 amin, Vec2 amax, Vec2 pivot, Vec2 pos,
                                              Vec2 sizeDelta) {
    Vec2 lo{p.x + amin.x * p.width, p.y + amin.y * p.height};
    Vec2 hi{p.x + amax.x * p.width, p.y + amax.y * p.height};
    // With a parent 400 wide starting at -200, anchors 0..1, pivot 0.5 and sizeDelta -20, the
    // width is 380, the pivot lands at 0 and localRect.x is -190. Nothing clamps the size, so a
    // sizeDelta below minus the span makes it negative.
    Vec2 size{hi.x - lo.x + sizeDelta.x, hi.y - lo.y + sizeDelta.y};
    // The pivot sits at the same fraction of the anchored span as of the element, so stretching elements
    // grow around it.
    Placement out;
    out.pivotPosition = {lo.x + (hi.x - lo.x) * pivot.x + pos.x, lo.y + (hi.y - lo.y) * pivot.y + pos.y};
    out.localRect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    return out;
}

RectTransform::Placement RectTransform::PlaceIn(const Rect& parent, bool mirrored) const {
    if (!mirrored) return Place(parent, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta);
    // Minimum and maximum trade places so that their order survives: anchors 0..0.25 become
    // 0.75..1.
    return Place(parent, {1 - anchorMax.x, anchorMin.y}, {1 - anchorMin.x, anchorMax.y},
                 {1 - pivot.x, pivot.y}, {-anchoredPosition.x, anchoredPosition.y}, sizeDelta);
}

bool RectTransform::Mirrored() const {
    // The loop keeps replacing the canvas found, so the outermost one decides; without a canvas
    // the answer is false.
    const Canvas* c = gameObject().GetComponentInParent<Canvas>();
    // A nested canvas is laid out as a plain element of the root one.
    for (const GameObject* p = c ? c->gameObject().Parent() : nullptr; p; p = p->Parent())
        if (auto* outer = p->GetComponent<Canvas>()) c = outer;
    return c && c->rightToLeft;
}

Rect RectTransform::parentRect() const {
    GameObject* parent = gameObject().Parent();
    if (!parent) {
        // A canvas's own rectangle is the screen in canvas units.
        if (auto* c = gameObject().GetComponent<Canvas>()) return c->rootRect();
        return {};
    }
    // The canvas is tested first, so a parent carrying both components supplies its rootRect().
    if (auto* c = parent->GetComponent<Canvas>()) return c->rootRect();
    if (auto* rt = parent->GetComponent<RectTransform>()) return rt->rect();
    return {};
}

Rect RectTransform::rect() const {
    if (auto* c = gameObject().GetComponent<Canvas>(); c && c->isRootCanvas()) return c->rootRect();
    return PlaceIn(parentRect(), Mirrored()).localRect;
}

Rect RectTransform::canvasRect() const {
    if (auto* c = gameObject().GetComponent<Canvas>(); c && c->isRootCanvas()) return c->rootRect();
    Placement pl = PlaceIn(parentRect(), Mirrored());
    // The parent's pivot in canvas units: walk up, adding each level's pivot position.
    Vec2 origin{};
    GameObject* parent = gameObject().Parent();
    if (parent && !parent->GetComponent<Canvas>())
        if (auto* prt = parent->GetComponent<RectTransform>()) {
            Rect pr = prt->canvasRect();
            Rect plocal = prt->rect();
            // Subtracting the pivot-relative corner from the canvas corner leaves the parent's
            // pivot: 100 - (-50) = 150. Directly under a canvas the origin stays zero.
            origin = {pr.x - plocal.x, pr.y - plocal.y};
        }
    return {origin.x + pl.pivotPosition.x + pl.localRect.x, origin.y + pl.pivotPosition.y + pl.localRect.y,
            pl.localRect.width, pl.localRect.height};
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Rect p = parentRect();
    // Solves size = anchored span + sizeDelta: 300 units across a fully stretched 400 gives -100.
    if (axis == 0)
        sizeDelta.x = size - (anchorMax.x - anchorMin.x) * p.width;
    else
        sizeDelta.y = size - (anchorMax.y - anchorMin.y) * p.height;
}

Vec2 RectTransform::offsetMin() const {
    return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vec2 RectTransform::offsetMax() const {
    return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x),
            anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMin(Vec2 v) {
    // The upper-right offset must stay put, so the size shrinks by d and the position takes the (1
    // - pivot) share. With size 100, pivot 0.5 and position 20, moving the minimum from -30 to -10
    // gives size 80 and position 30; the maximum remains 70.
    Vec2 d = v - offsetMin();
    sizeDelta -= d;
    anchoredPosition += Vec2{d.x * (1 - pivot.x), d.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMax(Vec2 v) {
    Vec2 d = v - offsetMax();
    sizeDelta += d;
    // The pivot share of the growth keeps offsetMin unchanged.
    anchoredPosition += Vec2{d.x * pivot.x, d.y * pivot.y};
}

// Leaves the pivot alone, since with no offsets the element covers its parent whatever the pivot
// is.
void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {};
    sizeDelta = {};
}

}  // namespace Engine
