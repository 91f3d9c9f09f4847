#pragma once
// The software rasterizer every backend shares: it draws into an Image (the framebuffer) with
// premultiplied alpha and anti-aliased edges. Coordinates are target pixels, (0,0) at the top-left
// corner, y down; callers map world or canvas units with an Affine.

#include <memory>
#include <span>
#include <vector>

#include "platform/render/coverage_raster.h"
#include "platform/render/image.h"
#include "platform/render/metaball.h"
#include "platform/render/path.h"

namespace Engine::Gfx {

// A visible dissolve: texels whose noise value lies below `amount` are gone, with a soft glowing rim
// at the boundary. amount 0 shows everything, 1 nothing.
struct Dissolve {
    const Image* noise = nullptr;  // sampled at the drawing's texture coordinates; null uses DefaultNoise()
    float amount = 0;
    float edgeWidth = 0.06f;
    ColorF edgeColor{1.0f, 0.55f, 0.1f, 1.0f};
};

// A built-in tileable value-noise texture (256 × 256, grey), the dissolve's fallback.
const Image& DefaultNoise();

// One corner of a triangle: target-pixel position, texture coordinate and straight colour.
struct Vertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    ColorF color;
    float z = 0;  // view depth, read only by depth-tested triangles
};

// How a triangle meets the painter's depth buffer (when one is enabled): not at all (the painter's depth
// test value, if set, still applies), tested against the vertices' interpolated z, or tested and written.
enum class DepthMode { NONE, TEST, TEST_WRITE };

struct TriangleStyle {
    const Image* texture = nullptr;  // multiplied with the vertex colours when set
    float uvScaleX = 1, uvScaleY = 1, uvOffsetX = 0, uvOffsetY = 0;  // uv' = uv * scale + offset
    const Dissolve* dissolve = nullptr;
    DepthMode depth = DepthMode::NONE;
};

class Painter {
public:
    explicit Painter(Image& target);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Draws into another target from now on (the clip covers it whole). Anything deferred is drawn first.
    void SetTarget(Image& target);
    Image& target() { return *target_; }
    int width() const { return target_->width(); }
    int height() const { return target_->height(); }

    // Drawing is limited to this rectangle (in target pixels); it never leaves the target.
    void SetClip(const IRect& clip);
    void ResetClip();
    const IRect& clip() const { return clip_; }

    void Clear(ColorF color);
    void FillRect(const IRect& rect, ColorF color);

    // Fills contours already in target pixels.
    void FillPath(const PathView& pixelPath, ColorF color);
    void FillPath(const Path& pixelPath, ColorF color);
    // Fills a procedural shape laid out in its own units, mapped to pixels by `toPixels`.
    void FillShape(const ShapeDesc& shape, const Affine& toPixels, ColorF color);
    // A round disc in target pixels, its edge anti-aliased by distance (circles drawn through FillShape by a
    // transform that keeps them round come here: no path is built).
    void FillDisc(PointF centre, float radius, ColorF color);
    // Outlines the shape's contour with a line `strokePixels` wide, centred on the contour.
    void StrokeShape(const ShapeDesc& shape, const Affine& toPixels, float strokePixels, ColorF color);
    // A line through target-pixel points in one colour, round joins.
    void StrokePolyline(std::span<const PointF> points, float widthPixels, bool closed, LineCap cap,
                        ColorF color);
    // A line whose width and colour vary along it (one value per point), drawn as a strip with a soft
    // one-pixel fringe so its edges are smooth; joins are mitred (limited), caps are flat.
    void StrokeVarying(std::span<const PointF> points, std::span<const float> widths,
                       std::span<const ColorF> colors);

    // Triangles with interpolated vertex colours, an optional texture and dissolve. Edges are exact
    // (pixel centres, top-left rule) so triangles sharing an edge leave no seam and no double blend.
    void DrawTriangles(std::span<const Vertex> vertices, std::span<const int> indices,
                       const TriangleStyle& style);

    // Draws an image through `imageToPixels` (image pixel coordinates to target pixels), bilinear, tinted
    // (straight colour multiplied in), with optional dissolve over the image's 0..1 coordinates.
    // Whole-pixel translations without tint take a direct path, so text labels stay crisp.
    void DrawImage(const Image& image, const Affine& imageToPixels, ColorF tint = {},
                   const Dissolve* dissolve = nullptr);

    // Liquid drops merged into smooth blobs over the whole target (the clip does not apply).
    void DrawMetaballs(std::span<const MetaballDrop> drops, const MetaballStyle& style);

    // Deferred drawing: after Defer() every call is recorded (shapes already made into paths, spans copied)
    // and Flush() draws the lot in horizontal bands on the rasterizer's threads (RasterThreads). The picture
    // is byte for byte what drawing at once gives, whatever the thread count. Images and textures handed
    // over must stay alive and unchanged until the flush. Flush ends deferral; the destructor flushes too.
    // The record is kept in flat arrays that are cleared, not freed, between frames, and built shapes are
    // kept by their size and detail, so a steady frame records and draws without allocating.
    void Defer();
    void Flush();
    bool deferred() const;

    // Depth buffer, off by default: one view depth per pixel (nearer is smaller), cleared to "nothing yet".
    // Depth-tested triangles keep their nearer pixels; while a depth test value is set, every other drawing
    // (shapes, paths, images, untested triangles) is hidden where the buffer holds something nearer than
    // that value, so a flat picture standing at one depth is covered by the solids in front of it. Depth is
    // interpolated linearly in screen space, which is exact for orthographic views.
    // Under deferred drawing these are recorded in order with the drawing.
    void EnableDepth(bool on);
    bool depthEnabled() const { return depthOn_; }
    void ClearDepth();
    void SetDepthTest(float z);
    void ClearDepthTest();
    // The buffer's value at a pixel (infinity when nothing depth-written covers it or depth is off).
    float DepthAt(int x, int y) const;

private:
    // A painter for one band of another painter's target.
    Painter(Image& target, const IRect& area);
    void BlendCoverageRows(uint32_t premul);
    struct Command;
    struct Deferred;
    // While deferring, records a command of kind `op` whose operands are at `at` in that kind's store, for
    // the target rows [y0, y1) it may touch under the current clip. Returns whether it took a place (a
    // command outside the clip is dropped).
    bool Push(int op, int y0, int y1, uint32_t at);
    // Records a change of drawing state that every band makes, whatever the clip.
    void RecordState(int op, float value);
    // Draws one recorded command on this band painter.
    void Replay(const Deferred& d, const Command& c);
    // The shape in its own units, from the kept shapes (built on first use).
    PathView Shape(const ShapeDesc& shape, float pixelsPerUnit);
    // Whether the constant depth test hides pixel (x, y).
    bool Hidden(int x, int y) const {
        return depthTest_ &&
               depth_[static_cast<size_t>(y) * static_cast<size_t>(target_->width()) + x] < depthValue_;
    }

    Image* target_;
    IRect area_;  // where this painter may draw: the whole target, or one band of it
    IRect clip_;
    CoverageRaster raster_;
    std::vector<CoverageRaster::Run> runs_;  // one row's coverage, reused
    std::unique_ptr<MetaballPass> metaballs_;
    std::unique_ptr<Deferred> deferred_;
    // Scratch reused from call to call: paths being built (a shape placed, its outline stroked) and the
    // strip of a varying line.
    FlatPath scratch_, outline_;
    std::vector<Vertex> stripVertices_;
    std::vector<int> stripIndices_;
    struct ShapeStore;
    std::unique_ptr<ShapeStore> shapes_;
    // Depth: the values (width × height, row by row) live in depthStore_, a band's in its owner's.
    bool depthOn_ = false;
    float* depth_ = nullptr;
    std::vector<float> depthStore_;
    Painter* depthOwner_ = nullptr;
    bool depthTest_ = false;
    float depthValue_ = 0;
};

}  // namespace Engine::Gfx
