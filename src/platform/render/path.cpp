/*
 * Builds the flat outlines that get filled: procedural shapes through BuildShape and thick lines
 * through StrokePolyline. Both append points to a FlatPath and then close the contour, which
 * records its end index, so points must not be left behind unclosed. Curves become chords whose
 * number comes from ArcSegments. Winding carries meaning throughout: contours of opposite
 * direction are what leave the hole in a ring or a closed stroke.
 */
#include "platform/render/path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine::Gfx {

namespace {
constexpr float PI = std::numbers::pi_v<float>;

// Emits segments + 1 points, both ends included, so a full turn repeats its first point and the
// caller has to remove the last.
void AddEllipseArc(std::vector<PointF>& out, float cx, float cy, float rx, float ry, float a0, float a1,
                   int segments) {
    for (int i = 0; i <= segments; ++i) {
        float t = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(segments);
        out.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
    }
}
}  // namespace

// With Translate(5, 0) * Scale(2, 2), the point (1, 0) is first doubled and then moved, landing on
// (7, 0).
Affine Affine::operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine Affine::Inverse() const {
    float det = Determinant();
    // A transform that flattens the plane has no inverse. The result then sends every point to the
    // origin, and callers get finite numbers instead of a division by almost zero.
    if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};
    float id = 1.0f / det;
    Affine r{d * id, -b * id, -c * id, a * id, 0, 0};
    // The inverse must undo the translation after the linear part is inverted: a scale of 2 with
    // tx = 6 gives a scale of 0.5 with tx = -3.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

float Affine::MaxScale() const {
    return std::max(std::sqrt(a * a + b * b), std::sqrt(c * c + d * d));
}

Affine Affine::Rotate(float radians) {
    float cs = std::cos(radians), sn = std::sin(radians);
    return {cs, sn, -sn, cs, 0, 0};
}

void Path::Transform(const Affine& m) {
    for (auto& c : contours)
        for (auto& p : c) p = m.Apply(p);
}

// Shoelace sum, with the modulo joining the last point to the first. The unit square taken
// counter-clockwise sums to 2 and gives 1; an empty contour gives 0. Doubles limit the
// cancellation for small contours far from the origin.
float SignedArea(std::span<const PointF> c) {
    double area = 0;
    for (size_t i = 0, n = c.size(); i < n; ++i) {
        const PointF& p = c[i];
        const PointF& q = c[(i + 1) % n];
        area += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return static_cast<float>(area * 0.5);
}

int ArcSegments(float radiusPx, float angle) {
    // Chord error r(1 - cos(θ/2)) kept under a tenth of a pixel.
    radiusPx = std::max(radiusPx, 0.5f);
    // For a radius of 10 the step is 2 * acos(0.99), about 0.283 radians, so a full circle takes
    // 23 segments.
    float step = 2.0f * std::acos(std::max(0.0f, 1.0f - 0.1f / radiusPx));
    // This floor and the cap of 256 bound the point count, so at very large radii the chord error
    // can exceed the tenth of a pixel.
    step = std::max(step, 0.02f);
    return std::clamp(static_cast<int>(std::ceil(std::fabs(angle) / step)), 2, 256);
}

void FlatPath::CloseContour(size_t from) {
    if (points.size() < from + 3) {
        // The rejected points have to go, or they would become the start of the next contour.
        points.resize(from);
        return;
    }
    ends.push_back(static_cast<uint32_t>(points.size()));
}

// The contour must not be a view into this path's own points, as the insertion may move them.
void FlatPath::AddContour(std::span<const PointF> contour) {
    if (contour.size() < 3) return;
    points.insert(points.end(), contour.begin(), contour.end());
    ends.push_back(static_cast<uint32_t>(points.size()));
}

// End indices are shifted by the points already here: with 4 present, ends of 3 and 7 become 7 and
// 11. The view must not refer to this same path, whose arrays grow during the copy.
void FlatPath::Append(const PathView& other) {
    const uint32_t base = static_cast<uint32_t>(points.size());
    points.insert(points.end(), other.points.begin(), other.points.end());
    for (uint32_t e : other.ends) ends.push_back(base + e);
}

void FlatPath::Transform(const Affine& m, size_t fromPoint) {
    for (size_t i = fromPoint; i < points.size(); ++i) points[i] = m.Apply(points[i]);
}

namespace {

// Turns the contour appended from `from` on to the wanted winding and closes it.
void CloseWound(FlatPath& out, size_t from, bool positive) {
    const std::span<PointF> c(out.points.data() + from, out.points.size() - from);
    // Reversing the order flips the sign of the area without changing the outline.
    if ((SignedArea(c) > 0) != positive) std::reverse(c.begin(), c.end());
    out.CloseContour(from);
}

// Used by both ShapeDetail and BuildShape, so the segment count matches the radius actually drawn.
// Limiting it to the shorter half side keeps opposite corners from overlapping.
float CornerRadius(const ShapeDesc& s, float hw, float hh) {
    return s.kind == ShapeKind::CAPSULE ? std::min(hw, hh)
                                        : std::clamp(s.cornerRadius, 0.0f, std::min(hw, hh));
}

}  // namespace

int ShapeDetail(const ShapeDesc& s, float ppu) {
    const float hw = std::max(0.0f, s.width) * 0.5f, hh = std::max(0.0f, s.height) * 0.5f;
    if (hw <= 0 || hh <= 0) return 0;
    ppu = std::max(ppu, 1e-3f);
    switch (s.kind) {
        case ShapeKind::CIRCLE:
        case ShapeKind::RING:
            // The longer half axis sets the detail, so a stretched ellipse is judged by its larger
            // extent.
            return ArcSegments(std::max(hw, hh) * ppu, 2 * PI);
        case ShapeKind::ROUNDED_RECT:
        case ShapeKind::CAPSULE: {
            const float r = CornerRadius(s, hw, hh);
            return r <= 0 ? 0 : ArcSegments(r * ppu, PI / 2);
        }
        case ShapeKind::HEART:
            return std::max(32, ArcSegments(std::max(hw, hh) * ppu, 2 * PI) * 2);
        default:
            return 0;
    }
}

void BuildShape(const ShapeDesc& s, float ppu, FlatPath& out) {
    const float hw = std::max(0.0f, s.width) * 0.5f, hh = std::max(0.0f, s.height) * 0.5f;
    if (hw <= 0 || hh <= 0) return;
    const int n = ShapeDetail(s, ppu);
    auto& pts = out.points;
    const size_t from = pts.size();
    switch (s.kind) {
        case ShapeKind::RECT:
            pts.insert(pts.end(), {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}});
            break;
        case ShapeKind::CIRCLE:
        case ShapeKind::RING: {
            AddEllipseArc(pts, 0, 0, hw, hh, 0, 2 * PI, n);
            // The full turn ended on its starting point, which closing the contour supplies
            // anyway.
            pts.pop_back();
            if (s.kind == ShapeKind::RING) {
                const float k = std::clamp(s.innerRatio, 0.0f, 0.999f);
                // The outer loop has to be closed before the hole's points are appended, because
                // closing takes everything from its start index to the end of the array. Both
                // loops are finished here, hence the early return past the common CloseWound.
                CloseWound(out, from, true);
                const size_t hole = pts.size();
                AddEllipseArc(pts, 0, 0, hw * k, hh * k, 0, 2 * PI, n);
                pts.pop_back();
                CloseWound(out, hole, false);
                return;
            }
            break;
        }
        case ShapeKind::ROUNDED_RECT:
        case ShapeKind::CAPSULE: {
            const float r = CornerRadius(s, hw, hh);
            if (r <= 0) {
                pts.insert(pts.end(), {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}});
                break;
            }
            // Quarter arcs run counter-clockwise from the bottom right, and the straight sides are
            // simply the edges from one arc's end to the next one's start. In a 4 by 2 capsule r
            // is 1, so both right-hand arcs are centred on (1, 0) and meet at (2, 0).
            AddEllipseArc(pts, hw - r, -hh + r, r, r, -PI / 2, 0, n);
            AddEllipseArc(pts, hw - r, hh - r, r, r, 0, PI / 2, n);
            AddEllipseArc(pts, -hw + r, hh - r, r, r, PI / 2, PI, n);
            AddEllipseArc(pts, -hw + r, -hh + r, r, r, PI, 1.5f * PI, n);
            break;
        }
        case ShapeKind::POLYGON:
        case ShapeKind::STAR: {
            const int sides = std::clamp(s.sides, 3, 64);
            const bool star = s.kind == ShapeKind::STAR;
            // A star alternates outer and inner vertices, so 5 points need 10, the odd ones pulled
            // in by k.
            const int count = star ? sides * 2 : sides;
            const float k = std::clamp(s.innerRatio, 0.05f, 1.0f);
            for (int i = 0; i < count; ++i) {
                // The first vertex points up so that a five-point star stands on two legs.
                float t = PI / 2 + s.rotation + 2 * PI * static_cast<float>(i) / static_cast<float>(count);
                float rr = (star && (i % 2 == 1)) ? k : 1.0f;
                pts.push_back({hw * rr * std::cos(t), hh * rr * std::sin(t)});
            }
            break;
        }
        case ShapeKind::TRIANGLE:
            pts.insert(pts.end(), {{-hw, -hh}, {hw, -hh}, {0, hh}});
            break;
        case ShapeKind::DIAMOND:
            pts.insert(pts.end(), {{0, -hh}, {hw, 0}, {0, hh}, {-hw, 0}});
            break;
        case ShapeKind::HEART: {
            // The classic heart curve, which spans x in [-16, 16] and y in [-17, 12]; y up, point down.
            for (int i = 0; i < n; ++i) {
                // The loop stops short of a full turn, so no point repeats. Rising t traces the
                // heart clockwise, and CloseWound turns it round.
                float t = 2 * PI * static_cast<float>(i) / static_cast<float>(n);
                float st = std::sin(t);
                float x = 16 * st * st * st;
                float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
                // Moves and scales the curve to fill the box: y = 12 maps to hh and y = -17 to
                // -hh.
                pts.push_back({x / 16.0f * hw, (y + 2.5f) / 14.5f * hh});
            }
            break;
        }
        case ShapeKind::ARROW: {
            // Points along +x: a shaft and a triangular head filling the box.
            const float head = std::clamp(s.headRatio, 0.05f, 1.0f) * 2 * hw;
            const float shaft = std::clamp(s.innerRatio, 0.05f, 1.0f) * hh;
            // The x where head meets shaft: at width 1 and headRatio 0.4 it is 0.5 - 0.4 = 0.1. A
            // ratio of 1 puts it at the left edge and leaves a shaft of no length.
            const float bx = hw - head;
            pts.insert(
                pts.end(),
                {{-hw, -shaft}, {bx, -shaft}, {bx, -hh}, {hw, 0}, {bx, hh}, {bx, shaft}, {-hw, shaft}});
            break;
        }
    }
    CloseWound(out, from, true);
}

namespace {

// Points of an arc around c from offset vector v (length r) turning by `delta` radians; the start
// point is included, the end point is not.
void AddArc(std::vector<PointF>& out, PointF c, PointF v, float r, float delta) {
    float a0 = std::atan2(v.y, v.x);
    // The radius is taken as pixels, so round joins and caps meet the chord tolerance only when
    // the line is given in pixel coordinates.
    int n = ArcSegments(r, std::fabs(delta));
    for (int i = 0; i < n; ++i) {
        float t = a0 + delta * static_cast<float>(i) / static_cast<float>(n);
        out.push_back({c.x + r * std::cos(t), c.y + r * std::sin(t)});
    }
}

struct Dir {
    float x, y;
};

// The points must differ, since the length is a divisor; StrokePolyline drops repeated neighbours
// beforehand.
Dir Direction(PointF p, PointF q) {
    float dx = q.x - p.x, dy = q.y - p.y;
    float len = std::sqrt(dx * dx + dy * dy);
    return {dx / len, dy / len};
}

// One side of a stroke around vertex p, from the incoming direction d1 to the outgoing d2, offset by
// `side` (±half width) along the normals. The outer side of a turn gets a round join; the inner side
// takes both offset points, whose small crossing loop the non-zero fill absorbs.
void AddJoin(std::vector<PointF>& out, PointF p, Dir d1, Dir d2, float side) {
    PointF a{p.x - d1.y * side, p.y + d1.x * side};
    PointF b{p.x - d2.y * side, p.y + d2.x * side};
    float cross = d1.x * d2.y - d1.y * d2.x;
    float dot = d1.x * d2.x + d1.y * d2.y;
    float turn = std::atan2(cross, dot);
    // A positive cross product is a left turn, which puts the right side (negative offset) on the
    // outside. Going from +x to +y with side -1, the arc runs from (0, -1) to (1, 0) around p.
    bool outer = (cross > 0) == (side < 0);
    // On a nearly straight outer side the two offsets almost coincide, so a plain edge replaces
    // the arc.
    if (!outer || std::fabs(turn) < 0.05f) {
        out.push_back(a);
        if (std::fabs(turn) >= 1e-4f) out.push_back(b);
        return;
    }
    AddArc(out, p, {a.x - p.x, a.y - p.y}, std::fabs(side), turn);
    out.push_back(b);
}

}  // namespace

void StrokePolyline(std::span<const PointF> in, float width, bool closed, LineCap cap, FlatPath& out) {
    const float hw = width * 0.5f;
    // Written as a negation so that a NaN width is refused as well.
    if (!(hw > 0) || in.empty()) return;
    // Scratch of the thread that strokes, kept from line to line.
    thread_local std::vector<PointF> pts, left, right;
    pts.clear();
    left.clear();
    right.clear();
    // Drop repeated points, which have no direction.
    for (const PointF& p : in) {
        if (pts.empty() || std::fabs(p.x - pts.back().x) + std::fabs(p.y - pts.back().y) > 1e-4f)
            pts.push_back(p);
    }
    // A closed line may repeat its first point at the end; the wrap-around already joins them, and
    // the duplicate would have no direction.
    if (closed && pts.size() > 2 &&
        std::fabs(pts.front().x - pts.back().x) + std::fabs(pts.front().y - pts.back().y) <= 1e-4f)
        pts.pop_back();
    // Fewer than three distinct points enclose nothing, so they are stroked as an open line with
    // caps.
    if (closed && pts.size() < 3) closed = false;
    const size_t n = pts.size();
    auto& outline = out.points;
    const size_t from = outline.size();
    // A single point has no direction: it becomes a dot or an axis-aligned square, and with a butt
    // cap nothing is added.
    if (n == 1) {
        const PointF p = pts[0];
        if (cap == LineCap::ROUND) AddArc(outline, p, {hw, 0}, hw, 2 * PI);
        if (cap == LineCap::SQUARE)
            outline.insert(
                outline.end(),
                {{p.x - hw, p.y - hw}, {p.x + hw, p.y - hw}, {p.x + hw, p.y + hw}, {p.x - hw, p.y + hw}});
        out.CloseContour(from);
        return;
    }
    // Square caps are made by lengthening the line by half its width at both ends: at width 2, a
    // line from (0, 0) to (5, 0) runs from (-1, 0) to (6, 0).
    if (!closed && cap == LineCap::SQUARE) {
        Dir d0 = Direction(pts[0], pts[1]), d1 = Direction(pts[n - 2], pts[n - 1]);
        pts[0] = {pts[0].x - d0.x * hw, pts[0].y - d0.y * hw};
        pts[n - 1] = {pts[n - 1].x + d1.x * hw, pts[n - 1].y + d1.y * hw};
    }
    for (size_t i = 0; i < n; ++i) {
        bool first = i == 0, last = i + 1 == n;
        if (!closed && (first || last)) {
            Dir d = first ? Direction(pts[0], pts[1]) : Direction(pts[n - 2], pts[n - 1]);
            left.push_back({pts[i].x - d.y * hw, pts[i].y + d.x * hw});
            right.push_back({pts[i].x + d.y * hw, pts[i].y - d.x * hw});
            continue;
        }
        Dir d1 = Direction(pts[(i + n - 1) % n], pts[i]), d2 = Direction(pts[i], pts[(i + 1) % n]);
        AddJoin(left, pts[i], d1, d2, hw);
        AddJoin(right, pts[i], d1, d2, -hw);
    }
    if (closed) {
        // Two loops of opposite direction: the band between them is covered, the inside is not.
        out.AddContour(left);
        const size_t inner = outline.size();
        outline.insert(outline.end(), right.rbegin(), right.rend());
        out.CloseContour(inner);
        return;
    }
    // The open outline runs forward along the left side, round the end, back along the right side
    // and round the start. Both caps turn by -PI, which takes them around the outside of the
    // line's ends, not back across it.
    outline.insert(outline.end(), left.begin(), left.end());
    if (cap == LineCap::ROUND) {
        Dir d = Direction(pts[n - 2], pts[n - 1]);
        AddArc(outline, pts[n - 1], {-d.y * hw, d.x * hw}, hw, -PI);
    }
    outline.insert(outline.end(), right.rbegin(), right.rend());
    if (cap == LineCap::ROUND) {
        Dir d = Direction(pts[0], pts[1]);
        AddArc(outline, pts[0], {d.y * hw, -d.x * hw}, hw, -PI);
    }
    out.CloseContour(from);
}

}  // namespace Engine::Gfx
