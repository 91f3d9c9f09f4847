#pragma once
// Anti-aliased polygon coverage by signed-area accumulation: every edge adds its exact area contribution
// to the cells it crosses, and a running sum along each row gives each pixel's coverage. The work is
// proportional to the edges plus the pixels of the shape's bounding box, with no per-pixel edge tests.

#include <vector>

#include "platform/render/path.h"

namespace Engine::Gfx {

struct IRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half-open: [x0, x1) × [y0, y1)
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    IRect Intersect(const IRect& o) const;
};

class CoverageRaster {
public:
    // Accumulates the path clipped to `clip`. Returns false when nothing of it falls inside.
    bool Begin(const PathView& pixelPath, const IRect& clip);

    // The region Begin settled on; rows outside it have no coverage.
    const IRect& bounds() const { return bounds_; }

    // A stretch of one row with one coverage value (0..1), absolute x in [x0, x1).
    struct Run {
        int x0, x1;
        float coverage;
    };
    // Resolves one row (absolute y inside bounds) into runs of equal coverage: between two edges the coverage
    // does not change, so a shape's inside is one run however wide. Returns false when the row is empty.
    // Clears the row's accumulation as it goes, so each row is read once.
    bool ResolveRowRuns(int y, std::vector<Run>& runs);

    // Makes room for a region up to `width` × `rows` pixels (and a row of runs that wide), so that shapes
    // within it never allocate.
    void Reserve(int width, int rows, std::vector<Run>& runs);

private:
    void ClearPending();
    void AddLine(PointF p0, PointF p1);
    void AddClippedLine(PointF p0, PointF p1);

    IRect bounds_;
    int rowOffset_ = 0;  // rows between the path's top row and the region's
    int stride_ = 0;
    std::vector<float> acc_;
    std::vector<int> rowMin_, rowMax_;
};

}  // namespace Engine::Gfx
