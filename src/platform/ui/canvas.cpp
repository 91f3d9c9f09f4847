/*
 * Lays a canvas's subtree out as a flat list of nodes, then draws that list or tests a pointer
 * against it. Collect starts from the screen's rectangle in canvas units and goes down the tree,
 * handing transform, alpha, group flags and clip from parent to child. Draw walks the list
 * forwards and flips y for the painter; Raycast walks it too, then reverses its hits so that the
 * topmost comes first. Both refill the shared nodes_ before reading it, so neither relies on the
 * other having run. OnEnable registers the canvas for both jobs and OnDisable withdraws it.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/fields.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/engine/transform.h"
#include "platform/render/painter.h"
#include "platform/render/screen.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace Engine {

QUARTET_COMPONENT(Canvas, "Engine.UI.Canvas", Engine::Component);
QUARTET_COMPONENT(CanvasGroup, "Engine.UI.CanvasGroup", Engine::Component);
QUARTET_COMPONENT(RectMask, "Engine.UI.RectMask", Engine::Component);

void CanvasGroup::Serialize(Fields& f) {
    f("alpha", alpha);
    f("interactable", interactable);
    f("blocksRaycasts", blocksRaycasts);
    f("ignoreParentGroups", ignoreParentGroups);
}

// Walks from `go` itself up to the root. The first active group that is not interactable refuses;
// one that ignores its parents ends the walk with a yes, so a refusing group above it is not
// reached. With no groups at all the answer is yes.
bool GroupsAllowInteraction(const GameObject& go) {
    for (const GameObject* g = &go; g; g = g->Parent()) {
        auto* grp = g->GetComponent<CanvasGroup>();
        if (grp && grp->isActiveAndEnabled()) {
            if (!grp->interactable) return false;
            if (grp->ignoreParentGroups) return true;
        }
    }
    return true;
}

void Canvas::Serialize(Fields& f) {
    f("referenceResolution", referenceResolution);
    f("matchWidthOrHeight", matchWidthOrHeight);
    f("expand", expand);
    f("sortingOrder", sortingOrder);
    f("rightToLeft", rightToLeft);
}

void Canvas::OnEnable() {
    // The pass captures `this`, so OnDisable has to reset it. sortingOrder is read here once: a
    // later change reaches the pass when the canvas is next enabled.
    pass_ = ScopedCanvasPass(CanvasPasses::UI + sortingOrder, [this](Gfx::Painter& p) { Draw(p); });
    EventSystem::Current().AddRaycaster(this);
}

void Canvas::OnDisable() {
    pass_.Reset();
    if (EventSystem* es = EventSystem::IfExists()) es->RemoveRaycaster(this);
}

float Canvas::ScaleFactorFor(Vec2 screen) const {
    // An empty screen or reference gives 1, which keeps zero out of the divisions and logarithms
    // here and out of the callers that divide by the scale.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    if (expand) return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
    float lw = std::log2(screen.x / referenceResolution.x);
    float lh = std::log2(screen.y / referenceResolution.y);
    float m = Mathf::Clamp01(matchWidthOrHeight);
    // For a 540 x 1920 screen, a 1080 x 1920 reference and a match of 0.5, lw is -1 and lh is 0,
    // so the scale is 2^-0.5, about 0.707. With `expand` it would be min(0.5, 1) = 0.5.
    return std::exp2(lw + (lh - lw) * m);
}

float Canvas::scaleFactor() const {
    return ScaleFactorFor({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
}

Rect Canvas::rootRect() const {
    float s = scaleFactor();
    return {0, 0, Screen::width() / s, Screen::height() / s};
}

bool Canvas::isRootCanvas() const {
    GameObject* p = gameObject().Parent();
    // The search starts at the parent so that this canvas does not find itself. Draw and Raycast
    // return at once on a nested canvas, whose elements the outer one handles.
    return !p || !p->GetComponentInParent<Canvas>();
}

Vec2 Canvas::CanvasToScreen(Vec2 p) const {
    return p * scaleFactor();
}
Vec2 Canvas::ScreenToCanvas(Vec2 p) const {
    return p / scaleFactor();
}

namespace {
// The rightmost factor applies first: scale, then rotation, then the move to the pivot's position.
// Local units have their origin at the pivot, so an element scales and turns about it.
Gfx::Affine LocalMatrix(const Transform& t, Vec2 pivotPosition) {
    Vec3 s = t.localScale();
    float angle = t.localEulerAngles().z * Mathf::DEG2RAD;
    return Gfx::Affine::Translate(pivotPosition.x, pivotPosition.y) * Gfx::Affine::Rotate(angle) *
           Gfx::Affine::Scale(s.x, s.y);
}

// The axis-aligned box around a transformed rectangle. All four corners count because of rotation:
// a 100 x 100 square turned by 45 degrees gives a box about 141 wide.
Rect Bounds(const Gfx::Affine& m, const Rect& r) {
    Gfx::PointF c[4] = {m.Apply({r.x, r.y}), m.Apply({r.xMax(), r.y}), m.Apply({r.xMax(), r.yMax()}),
                        m.Apply({r.x, r.yMax()})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Rectangles that do not meet give size 0 rather than a negative one: spans 0 to 10 and 20 to
    // 30 give x0 = 20, x1 = 10 and width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Appends the subtree parent first, in sibling order, which is the drawing order. `parent` carries
// the clip meant for its children. An inactive object is skipped with everything below it.
void CollectChildren(const CanvasNode& parent, std::vector<CanvasNode>& out, int& depth, bool mirrored) {
    Transform& pt = parent.gameObject->transform();
    for (size_t i = 0; i < pt.childCount(); ++i) {
        GameObject& go = pt.GetChild(i)->gameObject();
        if (!go.activeSelf()) continue;
        CanvasNode n;
        n.gameObject = &go;
        Vec2 pivotPos;
        if (auto* rt = go.GetComponent<RectTransform>()) {
            auto pl = rt->PlaceIn(parent.localRect, mirrored);
            pivotPos = pl.pivotPosition;
            n.localRect = pl.localRect;
        } else {
            pivotPos = go.transform().localPosition().xy();
            n.localRect = {};
        }
        n.toCanvas = parent.toCanvas * LocalMatrix(go.transform(), pivotPos);
        n.alpha = parent.alpha;
        n.interactable = parent.interactable;
        n.blocksRaycasts = parent.blocksRaycasts;
        n.clipped = parent.clipped;
        n.clip = parent.clip;
        // A group acts on its own element as well as on those below. Alphas multiply, 0.5 inside
        // 0.5 giving 0.25, unless the group ignores its parents; the inherited clip stays in
        // either case.
        if (auto* grp = go.GetComponent<CanvasGroup>(); grp && grp->enabled()) {
            if (grp->ignoreParentGroups) {
                n.alpha = grp->alpha;
                n.interactable = grp->interactable;
                n.blocksRaycasts = grp->blocksRaycasts;
            } else {
                n.alpha *= grp->alpha;
                n.interactable = n.interactable && grp->interactable;
                n.blocksRaycasts = n.blocksRaycasts && grp->blocksRaycasts;
            }
        }
        n.depth = depth++;
        out.push_back(n);
        // The mask goes on a copy made after the push, so it clips the children and not the masked
        // element itself. Nested masks narrow the clip to their overlap.
        CanvasNode self = n;
        if (auto* mask = go.GetComponent<RectMask>(); mask && mask->enabled()) {
            Rect b = Bounds(n.toCanvas, n.localRect);
            self.clip = self.clipped ? Intersect(self.clip, b) : b;
            self.clipped = true;
        }
        CollectChildren(self, out, depth, mirrored);
    }
}
}  // namespace

std::vector<CanvasNode> Canvas::Collect() const {
    std::vector<CanvasNode> out;
    Collect(out);
    return out;
}

void Canvas::Collect(std::vector<CanvasNode>& out) const {
    // Cleared before the test, so an inactive canvas leaves an empty list and not the last layout.
    out.clear();
    if (!gameObject().activeInHierarchy()) return;
    CanvasNode root;
    root.gameObject = &gameObject();
    root.localRect = rootRect();
    if (auto* grp = gameObject().GetComponent<CanvasGroup>(); grp && grp->enabled()) {
        root.alpha = grp->alpha;
        root.interactable = grp->interactable;
        root.blocksRaycasts = grp->blocksRaycasts;
    }
    out.push_back(root);
    int depth = 1;
    CollectChildren(root, out, depth, rightToLeft);
}

void Canvas::Draw(Gfx::Painter& painter) {
    if (!isActiveAndEnabled() || !isRootCanvas()) return;
    Vec2 screen{static_cast<float>(painter.width()), static_cast<float>(painter.height())};
    float s = ScaleFactorFor(screen);
    // Canvas units (y up from the bottom-left) to picture pixels (y down from the top-left).
    Gfx::Affine toPixels = Gfx::Affine::Translate(0, screen.y) * Gfx::Affine::Scale(s, -s);
    Gfx::IRect fullClip = painter.clip();
    Collect(nodes_);
    for (const CanvasNode& n : nodes_) {
        if (n.alpha <= 0) continue;
        bool any = false;
        for (auto& c : n.gameObject->components()) any = any || dynamic_cast<Graphic*>(c.get()) != nullptr;
        if (!any) continue;
        if (n.clipped) {
            // Canvas y points up and pixel y down, so the clip's yMax becomes the top edge.
            // Rounding outwards keeps partly covered pixels: with s = 0.5, a height of 960 and a
            // clip from 101 to 301, the rows run from 809 to 910.
            Gfx::IRect c{static_cast<int>(std::floor(n.clip.x * s)),
                         static_cast<int>(std::floor(screen.y - n.clip.yMax() * s)),
                         static_cast<int>(std::ceil(n.clip.xMax() * s)),
                         static_cast<int>(std::ceil(screen.y - n.clip.y * s))};
            painter.SetClip(c.Intersect(fullClip));
        } else {
            painter.SetClip(fullClip);
        }
        Gfx::Affine m = toPixels * n.toCanvas;
        // The root of the determinant is the element's mean scale: 2 by 2 gives 2, and 2 by 0.5
        // gives 1.
        float ppu = s * std::sqrt(std::fabs(n.toCanvas.Determinant()));
        for (auto& c : n.gameObject->components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled())
                g->DrawGraphic(painter, m, n.localRect, n.alpha, ppu);
    }
    painter.SetClip(fullClip);
}

void Canvas::Raycast(Vec2 screen, const WorldRay& ray, std::vector<RaycastResult>& out) {
    if (!isActiveAndEnabled() || !isRootCanvas()) return;
    Vec2 p = ScreenToCanvas(screen);
    // Cast for every pointer event: the layout and this canvas's hits go into lists kept from cast to cast.
    Collect(nodes_);
    // `out` may already hold other raycasters' hits; the reversal at the end must touch just those
    // added from here on.
    const size_t first = out.size();
    for (const CanvasNode& n : nodes_) {
        if (!n.blocksRaycasts) continue;
        // Alpha is not tested in this loop, so a fully faded element still takes hits while
        // blocksRaycasts is on.
        if (n.clipped && !n.clip.Contains(p)) continue;
        bool target = false;
        for (auto& c : n.gameObject->components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled() && g->raycastTarget)
                target = true;
        if (!target) continue;
        // An element scaled to nothing has no inverse to bring the pointer into its local units.
        if (std::fabs(n.toCanvas.Determinant()) < 1e-12f) continue;
        Gfx::PointF local = n.toCanvas.Inverse().Apply({p.x, p.y});
        const Rect& r = n.localRect;
        // Tested in local units, so a rotated element is hit by its true rectangle, edges
        // included, not by the box around it.
        if (local.x < r.x || local.x > r.xMax() || local.y < r.y || local.y > r.yMax()) continue;
        RaycastResult h;
        h.gameObject = n.gameObject;
        h.depth = n.depth;
        h.sortingOrder = sortingOrder;
        h.worldPosition = ray.OnPlaneZ0();
        out.push_back(h);
    }
    // Later in the hierarchy is drawn later, so it is on top. The layout comes in depth order, so the
    // reversal is the stable sort by depth, highest first.
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
}

// Makes a fresh layout and leaves nodes_ alone. It takes the rectangle's centre, which need not be
// the pivot; `out` is unchanged when the result is false.
bool Canvas::ScreenCenterOf(const GameObject& go, Vec2& out) const {
    for (const CanvasNode& n : Collect())
        if (n.gameObject == &go) {
            Vec2 c = n.localRect.center();
            Gfx::PointF q = n.toCanvas.Apply({c.x, c.y});
            out = CanvasToScreen({q.x, q.y});
            return true;
        }
    return false;
}

}  // namespace Engine
