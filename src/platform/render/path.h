#pragma once
// Geometry for the rasterizer: 2D affine transforms, paths made of closed contours, the procedural
// shapes sprites draw, and a stroker that turns polylines into fillable contours.

#include <cstdint>
#include <span>
#include <vector>

namespace Engine::Gfx {

struct PointF {
    float x = 0, y = 0;
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    PointF Apply(PointF p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    PointF ApplyVector(PointF v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // this * o: applies o first, then this.
    Affine operator*(const Affine& o) const;
    Affine Inverse() const;
    float Determinant() const { return a * d - b * c; }
    // Largest length a unit vector can take under the transform: used to pick curve detail and widths.
    float MaxScale() const;

    static Affine Translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Affine Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine Rotate(float radians);
};

// A set of closed contours. Filling uses the non-zero rule with coverage clamped at one, so contours
// of the same winding unite and a contour of opposite winding inside another cuts a hole.
struct Path {
    std::vector<std::vector<PointF>> contours;

    void AddContour(std::vector<PointF> points) {
        if (points.size() >= 3) contours.push_back(std::move(points));
    }
    void Append(const Path& other) {
        contours.insert(contours.end(), other.contours.begin(), other.contours.end());
    }
    void Transform(const Affine& m);
    bool empty() const { return contours.empty(); }
};

// Closed contours laid end to end in one array: contour k runs from ends[k - 1] (0 for the first) up to
// ends[k]. What the rasterizer reads; a frame's recorded paths are views into one shared store.
struct PathView {
    std::span<const PointF> points;
    std::span<const uint32_t> ends;
    bool empty() const { return ends.empty(); }
};

// A PathView's own storage, reused: cleared, not freed, so building paths frame after frame allocates
// nothing once it has grown to the largest.
struct FlatPath {
    std::vector<PointF> points;
    std::vector<uint32_t> ends;

    void clear() {
        points.clear();
        ends.clear();
    }
    // Ends the contour whose points were appended from index `from` on; one of fewer than three points is
    // dropped.
    void CloseContour(size_t from);
    // Appends a contour (fewer than three points are dropped).
    void AddContour(std::span<const PointF> contour);
    void Append(const PathView& other);
    void Transform(const Affine& m, size_t fromPoint = 0);
    PathView view() const { return {points, ends}; }
    bool empty() const { return ends.empty(); }
};

// Signed area of a closed contour (positive when counter-clockwise in y-up terms).
float SignedArea(std::span<const PointF> contour);

// The procedural shapes. Each is built centred on the origin and fitted to a width × height box, so a
// circle in a wide box is an ellipse. Curves are flattened finely enough for `pixelsPerUnit`.
enum class ShapeKind {
    RECT,
    CIRCLE,
    ROUNDED_RECT,
    CAPSULE,
    POLYGON,
    STAR,
    HEART,
    ARROW,
    TRIANGLE,
    DIAMOND,
    RING
};

struct ShapeDesc {
    ShapeKind kind = ShapeKind::RECT;
    float width = 1, height = 1;
    float cornerRadius = 0.15f;  // ROUNDED_RECT, in the shape's units
    int sides = 5;               // POLYGON sides, STAR points
    float innerRatio = 0.45f;    // STAR inner radius, RING hole, ARROW shaft thickness (of height)
    float headRatio = 0.4f;      // ARROW head length (of width)
    float rotation = 0;          // POLYGON and STAR start angle in radians
};

// Appends the shape's contours to `out`, in its own units.
void BuildShape(const ShapeDesc& desc, float pixelsPerUnit, FlatPath& out);
// The curve detail BuildShape picks for this scale (segments of its arcs; 0 for a shape without curves):
// two scales of the same detail build the same contours, so built shapes can be kept by it.
int ShapeDetail(const ShapeDesc& desc, float pixelsPerUnit);

enum class LineCap { BUTT, ROUND, SQUARE };

// Turns a polyline into the outline that covers it with the given width, round joins and the given
// caps: one contour for an open line, an outer and an inner loop for a closed one, appended to `out`.
// Built as a single outline (not a union of pieces) so that translucent lines show one layer of alpha and
// edges are exact.
void StrokePolyline(std::span<const PointF> points, float width, bool closed, LineCap cap, FlatPath& out);

// Segments needed to flatten a circular arc of `radiusPx` pixels over `angle` radians.
int ArcSegments(float radiusPx, float angle);

}  // namespace Engine::Gfx
