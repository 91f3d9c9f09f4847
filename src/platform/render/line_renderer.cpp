/*
 * Draws lines and trails by turning their points into one world-space polyline with a 0..1
 * position per point, which DrawWorldLine projects to pixels and strokes. A LineRenderer gets
 * those positions from length along the line, a TrailRenderer from the age of each point.
 * LateUpdate records the trail as the object moves and Render reads it back newest first. Both
 * expire old points first.
 */
#include "platform/render/line_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/fields.h"
#include "platform/engine/registry.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/render/painter.h"
#include "platform/render/trail_renderer.h"

namespace Engine {

// Chooses between one plain stroke and a stroke with a width and colour per point. Only the plain
// one takes `roundCaps` and `loop`, and it uses the start width and colour alone, so a loop shows
// no change along its length.
void DrawWorldLine(const RenderContext& ctx, const std::vector<Vec3>& points, const std::vector<float>& t,
                   float startWidth, float endWidth, const Color& startColor, const Color& endColor,
                   bool loop, bool roundCaps) {
    if (points.empty()) return;
    // Scratch kept from line to line, so that a steady frame of lines allocates nothing.
    thread_local std::vector<Gfx::PointF> px;
    thread_local std::vector<float> widths;
    thread_local std::vector<Gfx::ColorF> colors;
    px.clear();
    for (const Vec3& p : points) px.push_back(ctx.Project(p));
    // The scale at the first point serves the whole line.
    float ppu = ctx.PixelsPerUnit(points.front());
    bool uniform = startWidth == endWidth && startColor == endColor;
    if (uniform || loop) {
        Color c = startColor;
        ctx.painter().StrokePolyline(px, startWidth * ppu, loop,
                                     roundCaps ? Gfx::LineCap::ROUND : Gfx::LineCap::BUTT,
                                     {c.r, c.g, c.b, c.a});
        return;
    }
    widths.clear();
    colors.clear();
    for (size_t i = 0; i < points.size(); ++i) {
        // A point without an entry in `t` counts as the start of the line.
        float k = i < t.size() ? t[i] : 0.0f;
        // With widths 0.2 to 0, k 0.25 and 100 pixels per unit, this gives 0.15 * 100 = 15 pixels.
        widths.push_back(Mathf::LerpUnclamped(startWidth, endWidth, k) * ppu);
        Color c = Color::Lerp(startColor, endColor, k);
        colors.push_back({c.r, c.g, c.b, c.a});
    }
    ctx.painter().StrokeVarying(px, widths, colors);
}

void LineRenderer::Serialize(Fields& f) {
    Renderer::Serialize(f);
    f("positions", positions_);
    f("useWorldSpace", useWorldSpace);
    f("loop", loop);
    f("startWidth", startWidth);
    f("endWidth", endWidth);
    f("startColor", startColor);
    f("endColor", endColor);
    f("numCapVertices", numCapVertices);
}

// An index out of range is ignored and does not grow the list; SetPositionCount has to make room
// first.
void LineRenderer::SetPosition(int index, const Vec3& p) {
    if (index >= 0 && index < positionCount()) positions_[static_cast<size_t>(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions_[static_cast<size_t>(index)] : Vec3{};
}

// The first point stands for the whole line, brought to world space if it is local. Without points
// the object's own position serves.
Vec3 LineRenderer::SortPoint() const {
    if (positions_.empty()) return transform().position();
    return useWorldSpace ? positions_.front() : transform().TransformPoint(positions_.front());
}

bool LineRenderer::AppendWorldCorners(std::vector<Vec3>& out) const {
    if (positions_.empty()) return false;
    // Each point widened by half the line's widest width on every side.
    const float r = 0.5f * std::max(startWidth, endWidth);
    for (const Vec3& p : positions_) {
        const Vec3 w = useWorldSpace ? p : transform().TransformPoint(p);
        // The three low bits of i pick the sign on each axis: i = 5 gives +x, -y, +z.
        for (int i = 0; i < 8; ++i)
            out.push_back({w.x + (i & 1 ? r : -r), w.y + (i & 2 ? r : -r), w.z + (i & 4 ? r : -r)});
    }
    return true;
}

void LineRenderer::Render(const RenderContext& ctx) {
    if (positions_.size() < 2) return;
    thread_local std::vector<Vec3> world;
    thread_local std::vector<float> t;
    // Works on a copy, so that local points stay local in positions_ and are not transformed again
    // next frame.
    world.assign(positions_.begin(), positions_.end());
    if (!useWorldSpace)
        for (Vec3& p : world) p = transform().TransformPoint(p);
    // Position along the line by length, so colour and width change evenly.
    t.assign(world.size(), 0.0f);
    float total = 0;
    // Points at 0, 1 and 4 along a straight line give running lengths 0, 1, 4 and so positions 0,
    // 0.25, 1.
    for (size_t i = 1; i < world.size(); ++i) total += Vec3::Distance(world[i - 1], world[i]), t[i] = total;
    // When all points coincide the total is 0, and every position stays 0 instead of dividing by
    // zero.
    for (float& v : t) v = total > 0 ? v / total : 0;
    DrawWorldLine(ctx, world, t, startWidth, endWidth, startColor, endColor, loop, numCapVertices > 0);
}

// Only the settings go through here; the recorded points do not.
void TrailRenderer::Serialize(Fields& f) {
    Renderer::Serialize(f);
    f("time", time);
    f("minVertexDistance", minVertexDistance);
    f("emitting", emitting);
    f("startWidth", startWidth);
    f("endWidth", endWidth);
    f("startColor", startColor);
    f("endColor", endColor);
}

// Starting empty keeps a re-enabled trail from joining its old place to the new one.
void TrailRenderer::OnEnable() {
    Clear();
}

void TrailRenderer::Clear() {
    points_.clear();
}

// Points are appended in time order, so the oldest is at the front and the loop can stop at the
// first one still young enough.
void TrailRenderer::DropOld() {
    double now = Time::timeAsDouble();
    while (!points_.empty() && now - points_.front().born > time) points_.pop_front();
}

void TrailRenderer::LateUpdate() {
    DropOld();
    if (!emitting) return;
    Vec3 p = transform().position();
    // An empty trail takes a point at once, whatever the distance, so an object at rest gets a new
    // one after its last expires.
    if (points_.empty() || Vec3::Distance(points_.back().position, p) >= minVertexDistance) {
        points_.push_back({p, Time::timeAsDouble()});
    }
}

void TrailRenderer::Render(const RenderContext& ctx) {
    DropOld();
    if (points_.empty() || time <= 0) return;
    // Newest first: the head sits at the object while it emits.
    thread_local std::vector<Vec3> pts;
    thread_local std::vector<float> t;
    pts.clear();
    t.clear();
    double now = Time::timeAsDouble();
    if (emitting) {
        Vec3 head = transform().position();
        // A head on top of the newest point would only add a segment of no length. The early
        // return above guarantees that back() exists.
        if (Vec3::Distance(head, points_.back().position) > 1e-5f) pts.push_back(head), t.push_back(0);
    }
    for (auto it = points_.rbegin(); it != points_.rend(); ++it) {
        pts.push_back(it->position);
        // Age over lifetime: a point born 0.5 s ago in a trail of 2 s gets 0.25, so the newest end
        // has the start width and colour.
        t.push_back(Mathf::Clamp01(static_cast<float>((now - it->born) / time)));
    }
    if (pts.size() < 2) return;
    DrawWorldLine(ctx, pts, t, startWidth, endWidth, startColor, endColor, false, false);
}

QUARTET_COMPONENT(LineRenderer, "Engine.LineRenderer", Renderer);
QUARTET_COMPONENT(TrailRenderer, "Engine.TrailRenderer", Renderer);

}  // namespace Engine
