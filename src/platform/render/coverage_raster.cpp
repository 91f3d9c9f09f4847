#include "platform/render/coverage_raster.h"

#include <algorithm>
#include <cmath>

namespace Engine::Gfx {

IRect IRect::Intersect(const IRect& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

bool CoverageRaster::Begin(const PathView& path, const IRect& clip) {
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    const size_t used = path.ends.empty() ? 0 : std::min<size_t>(path.ends.back(), path.points.size());
    for (const PointF& p : path.points.first(used)) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    if (minX > maxX) return false;
    IRect box{static_cast<int>(std::floor(std::max(minX, -1e8f))),
              static_cast<int>(std::floor(std::max(minY, -1e8f))),
              static_cast<int>(std::ceil(std::min(maxX, 1e8f))) + 1,
              static_cast<int>(std::ceil(std::min(maxY, 1e8f))) + 1};
    ClearPending();
    bounds_ = box.Intersect(clip);
    // Edges are laid out from the path's own top row, not the clip's, so a row's coverage is the same
    // however the clip cuts the path (bands of one picture drawn apart match the whole).
    rowOffset_ = bounds_.y0 - box.y0;
    if (bounds_.empty()) return false;
    int bw = bounds_.x1 - bounds_.x0, bh = bounds_.y1 - bounds_.y0;
    stride_ = bw + 3;
    size_t need = static_cast<size_t>(stride_) * bh;
    if (acc_.size() < need) acc_.resize(need, 0.0f);
    rowMin_.assign(bh, stride_);
    rowMax_.assign(bh, -1);
    const float originY = static_cast<float>(box.y0);
    const float top = static_cast<float>(bounds_.y0), bottom = static_cast<float>(bounds_.y1);
    size_t first = 0;
    for (const uint32_t end : path.ends) {
        if (end > used || end < first) break;
        const std::span<const PointF> c = path.points.subspan(first, end - first);
        first = end;
        for (size_t i = 0, n = c.size(); i < n; ++i) {
            PointF p = c[i], q = c[(i + 1) % n];
            // An edge wholly above or below the region adds nothing to its rows (a band of a larger shape).
            if (std::max(p.y, q.y) <= top || std::min(p.y, q.y) >= bottom) continue;
            AddClippedLine({p.x - bounds_.x0, p.y - originY}, {q.x - bounds_.x0, q.y - originY});
        }
    }
    return true;
}

void CoverageRaster::Reserve(int width, int rows, std::vector<Run>& runs) {
    if (width <= 0 || rows <= 0) return;
    const size_t need = static_cast<size_t>(width + 3) * static_cast<size_t>(rows);
    if (acc_.size() < need) acc_.resize(need, 0.0f);
    rowMin_.reserve(static_cast<size_t>(rows));
    rowMax_.reserve(static_cast<size_t>(rows));
    // A row resolves into at most one run per cell it spans.
    runs.reserve(static_cast<size_t>(width) + 4);
}

void CoverageRaster::ClearPending() {
    for (size_t y = 0; y < rowMin_.size(); ++y) {
        if (rowMax_[y] < rowMin_[y]) continue;
        float* line = acc_.data() + y * stride_;
        std::fill(line + rowMin_[y], line + std::min(rowMax_[y] + 2, stride_), 0.0f);
        rowMin_[y] = stride_;
        rowMax_[y] = -1;
    }
}

void CoverageRaster::AddClippedLine(PointF p0, PointF p1) {
    // Split at the left and right edges of the region; pieces outside become vertical lines on the edge,
    // which contribute exactly the coverage the cut-off part would have given the pixels inside.
    float w = static_cast<float>(bounds_.x1 - bounds_.x0);
    PointF pts[4];
    int n = 0;
    pts[n++] = p0;
    float lo = std::min(p0.x, p1.x), hi = std::max(p0.x, p1.x);
    float cuts[2];
    int nc = 0;
    if (lo < 0 && hi > 0) cuts[nc++] = 0;
    if (lo < w && hi > w) cuts[nc++] = w;
    if (nc == 2 && p0.x > p1.x) std::swap(cuts[0], cuts[1]);
    for (int i = 0; i < nc; ++i) {
        float t = (cuts[i] - p0.x) / (p1.x - p0.x);
        pts[n++] = {cuts[i], p0.y + (p1.y - p0.y) * t};
    }
    pts[n++] = p1;
    for (int i = 0; i + 1 < n; ++i) {
        PointF a = pts[i], b = pts[i + 1];
        a.x = std::clamp(a.x, 0.0f, w);
        b.x = std::clamp(b.x, 0.0f, w);
        AddLine(a, b);
    }
}

void CoverageRaster::AddLine(PointF p0, PointF p1) {
    if (p0.y == p1.y) return;
    float dir = 1.0f;
    if (p0.y > p1.y) {
        std::swap(p0, p1);
        dir = -1.0f;
    }
    // Rows are counted from the path's top; the region starts rowOffset_ rows below it.
    const int h = bounds_.y1 - bounds_.y0;
    const float w = static_cast<float>(bounds_.x1 - bounds_.x0);
    const float dxdy = (p1.x - p0.x) / (p1.y - p0.y);
    const int yStart = std::max(rowOffset_, static_cast<int>(std::floor(p0.y)));
    const int yEnd = std::min(rowOffset_ + h, static_cast<int>(std::ceil(p1.y)));
    for (int row = yStart; row < yEnd; ++row) {
        // Where the edge enters and leaves this row, each from the edge's start, so no row depends on
        // the rows before it.
        const float top = std::max(static_cast<float>(row), p0.y);
        const float bottom = std::min(static_cast<float>(row + 1), p1.y);
        const float x = std::clamp(p0.x + (top - p0.y) * dxdy, 0.0f, w);
        const float xnext = std::clamp(p0.x + (bottom - p0.y) * dxdy, 0.0f, w);
        const int y = row - rowOffset_;
        float* line = acc_.data() + static_cast<size_t>(y) * stride_;
        float dy = bottom - top;
        float d = dy * dir;
        float x0 = std::min(x, xnext), x1 = std::max(x, xnext);
        float x0floor = std::floor(x0);
        int x0i = static_cast<int>(x0floor);
        float x1ceil = std::ceil(x1);
        int x1i = static_cast<int>(x1ceil);
        if (x1i <= x0i + 1) {
            float xmf = 0.5f * (x + xnext) - x0floor;
            line[x0i] += d - d * xmf;
            line[x0i + 1] += d * xmf;
            x1i = x0i + 1;
        } else {
            float s = 1.0f / (x1 - x0);
            float x0f = x0 - x0floor;
            float a0 = 0.5f * s * (1.0f - x0f) * (1.0f - x0f);
            float x1f = x1 - x1ceil + 1.0f;
            float am = 0.5f * s * x1f * x1f;
            line[x0i] += d * a0;
            if (x1i == x0i + 2) {
                line[x0i + 1] += d * (1.0f - a0 - am);
            } else {
                float a1 = s * (1.5f - x0f);
                line[x0i + 1] += d * (a1 - a0);
                for (int xi = x0i + 2; xi < x1i - 1; ++xi) line[xi] += d * s;
                float a2 = a1 + static_cast<float>(x1i - x0i - 3) * s;
                line[x1i - 1] += d * (1.0f - a2 - am);
            }
            line[x1i] += d * am;
        }
        rowMin_[y] = std::min(rowMin_[y], x0i);
        rowMax_[y] = std::max(rowMax_[y], x1i);
    }
}

bool CoverageRaster::ResolveRowRuns(int y, std::vector<Run>& runs) {
    runs.clear();
    int ly = y - bounds_.y0;
    if (ly < 0 || ly >= bounds_.y1 - bounds_.y0) return false;
    int lo = rowMin_[ly], hi = rowMax_[ly];
    if (hi < lo) return false;
    int bw = bounds_.x1 - bounds_.x0;
    float* line = acc_.data() + static_cast<size_t>(ly) * stride_;
    // Cells right of the last edge sum to zero, so coverage ends at `hi`; anything past the region's right
    // edge is clipped.
    int end = std::min(hi + 1, bw);
    float sum = 0;
    for (int i = lo; i < end;) {
        sum += line[i];
        line[i] = 0;
        const float c = std::fabs(sum);
        // Cells no edge touched add nothing: the coverage holds until the next touched cell.
        int j = i + 1;
        while (j < end && line[j] == 0.0f) ++j;
        runs.push_back({bounds_.x0 + i, bounds_.x0 + j, c > 1.0f ? 1.0f : c});
        i = j;
    }
    for (int i = std::max(end, lo); i <= hi + 1 && i < stride_; ++i) line[i] = 0;
    rowMin_[ly] = stride_;
    rowMax_[ly] = -1;
    return !runs.empty();
}

}  // namespace Engine::Gfx
