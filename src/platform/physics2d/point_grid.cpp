/*
 * Build sorts the points into hashed grid buckets, and Pairs walks those buckets to list close
 * pairs. Pairs works on the copy taken by the last Build, so moved points need a new Build first.
 * Points closer than the cell size lie in the same or touching cells, so a three by three block
 * suffices.
 */
#include "platform/physics2d/point_grid.h"

#include <algorithm>
#include <cmath>

namespace Engine::Phys2D {

int32_t PointGrid::Cell(float v) const {
    // Far-off points clamp into the outermost cells: they may share buckets, never overflow (a point
    // nowhere falls in the middle one).
    float c = std::floor(v * inverseCell_);
    if (std::isnan(c)) c = 0.0f;
    // The bound also leaves Pairs room to step one cell either way without overflow.
    return static_cast<int32_t>(std::clamp(c, -1.0e6f, 1.0e6f));
}

uint32_t PointGrid::Bucket(int32_t cx, int32_t cy) const {
    uint32_t h = static_cast<uint32_t>(cx) * 73856093u ^ static_cast<uint32_t>(cy) * 19349663u;
    return h & mask_;
}

void PointGrid::Build(const std::vector<b2Vec2>& points, float cellSize) {
    points_ = points;
    inverseCell_ = 1.0f / cellSize;
    // A power of two lets Bucket mask instead of divide: 100 points ask for 200 buckets and get
    // 256.
    uint32_t buckets = 64;
    while (buckets < points.size() * 2) buckets <<= 1;
    mask_ = buckets - 1;
    start_.assign(buckets + 1, 0);
    std::vector<uint32_t> bucketOf(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        bucketOf[i] = Bucket(Cell(points[i].x), Cell(points[i].y));
        // Counts go one slot ahead, so the running sum turns counts 2, 0, 3 into starts 0, 2, 2,
        // 5.
        ++start_[bucketOf[i] + 1];
    }
    for (uint32_t b = 0; b < buckets; ++b) start_[b + 1] += start_[b];
    sorted_.resize(points.size());
    // A moving copy of the starts, since Pairs still needs start_ intact.
    std::vector<uint32_t> fill(start_.begin(), start_.end() - 1);
    for (size_t i = 0; i < points.size(); ++i) sorted_[fill[bucketOf[i]]++] = static_cast<uint32_t>(i);
}

void PointGrid::Pairs(float reach, std::vector<std::pair<uint32_t, uint32_t>>& out) const {
    const float reach2 = reach * reach;
    for (uint32_t i = 0; i < points_.size(); ++i) {
        const b2Vec2 p = points_[i];
        const int32_t cx = Cell(p.x), cy = Cell(p.y);
        // The nine cells around may hash to fewer buckets: visit each bucket once.
        uint32_t seen[9];
        int seenCount = 0;
        for (int32_t dy = -1; dy <= 1; ++dy) {
            for (int32_t dx = -1; dx <= 1; ++dx) {
                const uint32_t b = Bucket(cx + dx, cy + dy);
                if (std::find(seen, seen + seenCount, b) != seen + seenCount) continue;
                seen[seenCount++] = b;
                for (uint32_t k = start_[b]; k < start_[b + 1]; ++k) {
                    const uint32_t j = sorted_[k];
                    // Skips the point itself and the mirrored pair, which the lower index reports.
                    if (j <= i) continue;
                    if (b2DistanceSquared(p, points_[j]) < reach2) out.emplace_back(i, j);
                }
            }
        }
    }
}

}  // namespace Engine::Phys2D
