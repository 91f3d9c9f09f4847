/*
 * Moves a content rectangle under a viewport by changing the content's anchoredPosition. Drag
 * events set the position directly from the finger, while Step, run from LateUpdate, measures the
 * drag speed and, after release, turns it into glide, spring-back or a hard stop. Both ask
 * Overflow how far a position must be corrected, and both finish in SetContentPosition, which also
 * serves the normalized setters and raises onValueChanged. The dragging_ flag decides which of the
 * two is in charge.
 */
#include "platform/ui/scroll_rect.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/engine/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace Engine {

QUARTET_COMPONENT(ScrollRect, "Engine.UI.ScrollRect", Engine::Component);

namespace {
// How far a dragged edge follows the finger past the end: less and less the further it goes.
float RubberDelta(float overStretch, float viewSize) {
    // An empty view would otherwise divide by zero.
    if (viewSize <= 0) return 0;
    // The result keeps the sign of overStretch and stays below viewSize: in a view of 100, a
    // stretch of 100 gives about 35 and one of 1000 about 85.
    return (1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1)) * viewSize * Mathf::Sign(overStretch);
}

// Without a canvas above the component the screen point is used unconverted.
Vec2 OnCanvas(const Component& c, Vec2 screen) {
    if (auto* canvas = c.GetComponentInParent<Canvas>()) return canvas->ScreenToCanvas(screen);
    return screen;
}
}  // namespace

void ScrollRect::Serialize(Fields& f) {
    f("content", content);
    f("viewport", viewport);
    f("horizontal", horizontal);
    f("vertical", vertical);
    f.Enum("movementType", movementType,
           {{"Unrestricted", MovementType::UNRESTRICTED},
            {"Elastic", MovementType::ELASTIC},
            {"Clamped", MovementType::CLAMPED}});
    f("elasticity", elasticity);
    f("inertia", inertia);
    f("decelerationRate", decelerationRate);
    f("onValueChanged", onValueChanged);
}

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.get()) return v;
    return GetComponent<RectTransform>();
}

// Returns the signed shift that would bring the content back, without moving it: the current
// rectangle is displaced to contentPos first. With a view of 0..100 and content 200 wide, a left
// edge at 30 gives -30, and one at -120 (right edge at 80) gives 20. An axis that is switched off
// gives 0.
Vec2 ScrollRect::Overflow(Vec2 contentPos) const {
    RectTransform* c = content.get();
    RectTransform* v = View();
    if (!c || !v) return {};
    Rect cr = c->canvasRect();
    Vec2 shift = contentPos - c->anchoredPosition;
    cr.x += shift.x;
    cr.y += shift.y;
    Rect vr = v->canvasRect();
    Vec2 out{};
    float cmin[2] = {cr.x, cr.y}, csize[2] = {cr.width, cr.height};
    float vmin[2] = {vr.x, vr.y}, vsize[2] = {vr.width, vr.height};
    float pivot[2] = {c->pivot.x, c->pivot.y};
    bool axisOn[2] = {horizontal, vertical};
    float* o[2] = {&out.x, &out.y};
    for (int i = 0; i < 2; ++i) {
        if (!axisOn[i]) continue;
        if (csize[i] <= vsize[i]) {
            // Smaller than the view: it rests where its pivot puts it.
            *o[i] = vmin[i] + (vsize[i] - csize[i]) * pivot[i] - cmin[i];
        } else if (cmin[i] > vmin[i]) {
            *o[i] = vmin[i] - cmin[i];
        } else if (cmin[i] + csize[i] < vmin[i] + vsize[i]) {
            *o[i] = vmin[i] + vsize[i] - (cmin[i] + csize[i]);
        }
    }
    return out;
}

// A switched-off axis keeps its present value. An unchanged position returns before the event, so
// content at rest raises nothing although Step calls this every frame.
void ScrollRect::SetContentPosition(Vec2 p) {
    RectTransform* c = content.get();
    if (!c) return;
    if (!horizontal) p.x = c->anchoredPosition.x;
    if (!vertical) p.y = c->anchoredPosition.y;
    if (p == c->anchoredPosition) return;
    c->anchoredPosition = p;
    onValueChanged.Invoke();
}

Vec2 ScrollRect::normalizedPosition() const {
    RectTransform* c = content.get();
    RectTransform* v = View();
    if (!c || !v) return {};
    Rect cr = c->canvasRect(), vr = v->canvasRect();
    auto axis = [](float cmin, float csize, float vmin, float vsize) {
        float hidden = csize - vsize;
        // With nothing hidden there is no range to divide by, so the answer is one end or the
        // other. Otherwise content 300 wide in a view of 100, shifted left by 50, gives 50 / 200 =
        // 0.25.
        if (hidden <= 0) return vmin > cmin ? 1.0f : 0.0f;
        return (vmin - cmin) / hidden;
    };
    return {axis(cr.x, cr.width, vr.x, vr.width), axis(cr.y, cr.height, vr.y, vr.height)};
}

// The inverse of normalizedPosition(): the content's corner should lie n times the hidden length
// before the view's corner, and anchoredPosition moves by the difference. An axis with nothing
// hidden stays put, n is not limited to 0..1, and velocity is left alone.
void ScrollRect::SetNormalizedPosition(Vec2 n) {
    RectTransform* c = content.get();
    RectTransform* v = View();
    if (!c || !v) return;
    Rect cr = c->canvasRect(), vr = v->canvasRect();
    Vec2 p = c->anchoredPosition;
    float hx = cr.width - vr.width, hy = cr.height - vr.height;
    if (hx > 0) p.x += (vr.x - n.x * hx) - cr.x;
    if (hy > 0) p.y += (vr.y - n.y * hy) - cr.y;
    SetContentPosition(p);
}

void ScrollRect::OnBeginDrag(PointerEventData& d) {
    if (d.button != PointerEventData::InputButton::LEFT || !isActiveAndEnabled() || !content) return;
    dragging_ = true;
    velocity = {};
    // From where the finger went down, so the content keeps under it across the drag threshold.
    dragStartPointer_ = OnCanvas(*this, d.pressPosition);
    dragStartContent_ = content->anchoredPosition;
    // Keeps the first Step of the drag from measuring a jump from an older position.
    prevPosition_ = dragStartContent_;
}

void ScrollRect::OnDrag(PointerEventData& d) {
    if (!dragging_ || !content) return;
    // Measured from the start of the drag and not from the last event, so edge corrections do not
    // pile up and the content retraces its path when the finger returns.
    Vec2 p = dragStartContent_ + (OnCanvas(*this, d.position) - dragStartPointer_);
    Vec2 over = Overflow(p);
    if (movementType == MovementType::CLAMPED) {
        p += over;
    } else if (movementType == MovementType::ELASTIC) {
        Rect vr = View()->canvasRect();
        // p + over lies exactly on the edge; taking off the rubber distance, which has the sign of
        // the correction, puts the content that far past it.
        if (over.x != 0) p.x = p.x + over.x - RubberDelta(over.x, vr.width);
        if (over.y != 0) p.y = p.y + over.y - RubberDelta(over.y, vr.height);
    }
    SetContentPosition(p);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    // The velocity is kept, and the next Step glides on with it.
    dragging_ = false;
}

void ScrollRect::LateUpdate() {
    Step(Time::unscaledDeltaTime());
}

void ScrollRect::Step(float dt) {
    RectTransform* c = content.get();
    if (!c || dt <= 0) return;
    Vec2 pos = c->anchoredPosition;
    if (dragging_) {
        // The release velocity follows the recent drag speed.
        Vec2 v = (pos - prevPosition_) / dt;
        // Blends in a share of the newest speed, a fifth in a frame of 0.02 seconds, so one uneven
        // frame does not set the release speed.
        velocity = Vec2::Lerp(velocity, v, dt * 10);
        prevPosition_ = pos;
        return;
    }
    Vec2 over = Overflow(pos);
    float* vel[2] = {&velocity.x, &velocity.y};
    float* p[2] = {&pos.x, &pos.y};
    float o[2] = {over.x, over.y};
    for (int i = 0; i < 2; ++i) {
        // Spring-back comes before inertia: content past an edge loses its speed and covers dt /
        // elasticity of the remaining gap, with the share capped at 1 so a long frame cannot
        // overshoot.
        if (movementType == MovementType::ELASTIC && o[i] != 0) {
            // Springs back over about `elasticity` seconds.
            float k = elasticity > 0 ? std::min(1.0f, dt / elasticity) : 1.0f;
            *p[i] += o[i] * k;
            *vel[i] = 0;
        } else if (inertia) {
            *vel[i] *= std::pow(decelerationRate, dt);
            // Raising the rate to dt makes the slowing independent of the frame rate, but it never
            // reaches zero by itself, so speeds under one unit per second are cut off.
            if (std::fabs(*vel[i]) < 1) *vel[i] = 0;
            *p[i] += *vel[i] * dt;
        } else {
            *vel[i] = 0;
        }
    }
    // The glide may have crossed an edge in this very step, so the moved position is measured
    // again and put back before it is shown.
    if (movementType == MovementType::CLAMPED) {
        Vec2 after = Overflow(pos);
        if (after.x != 0) velocity.x = 0;
        if (after.y != 0) velocity.y = 0;
        pos += after;
    }
    SetContentPosition(pos);
    // Read back from the content, since SetContentPosition may have kept an axis and a listener
    // may have moved it.
    prevPosition_ = c->anchoredPosition;
}

}  // namespace Engine
