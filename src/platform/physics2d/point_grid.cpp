/*
 * Build hashes each point's cell into a bucket and lays the point indices out bucket by bucket;
 * Pairs and PairsAhead then walk those runs and differ in how they keep a pair from being reported
 * twice. Both work on the points as copied by the last Build, and look no further than the
 * adjacent cells, which is why reach must not exceed the cell size.
 */
#include "platform/physics2d/point_grid.h"

#include <algorithm>
#include <cmath>

namespace Engine::Phys2D {

void PointGrid::Build(const std::vector<b2Vec2>& points, float cellSize) {
    points_ = points;
    inverseCell_ = 1.0f / cellSize;
    // A power of two lets Bucket mask instead of divide: 100 points give 256 buckets and a mask of
    // 255.
    uint32_t buckets = 64;
    while (buckets < points.size() * 2) buckets <<= 1;
    mask_ = buckets - 1;
    start_.assign(buckets + 1, 0);
    bucketOf_.resize(points.size());
    cellX_.resize(points.size());
    cellY_.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        cellX_[i] = Cell(points[i].x);
        cellY_[i] = Cell(points[i].y);
        bucketOf_[i] = Bucket(cellX_[i], cellY_[i]);
        // Counted one slot up, so that the running sum below turns counts 2, 0, 3 into starts 0,
        // 2, 2, 5.
        ++start_[bucketOf_[i] + 1];
    }
    for (uint32_t b = 0; b < buckets; ++b) start_[b + 1] += start_[b];
    sorted_.resize(points.size());
    // Write cursors, one per bucket; start_ itself must stay intact for the queries.
    fill_.assign(start_.begin(), start_.end() - 1);
    for (size_t i = 0; i < points.size(); ++i) sorted_[fill_[bucketOf_[i]]++] = static_cast<uint32_t>(i);
    entries_.resize(points.size());
    for (size_t k = 0; k < points.size(); ++k) {
        const uint32_t i = sorted_[k];
        entries_[k] = {points[i], cellX_[i], cellY_[i]};
    }
}

void PointGrid::Pairs(float reach, std::vector<std::pair<uint32_t, uint32_t>>& out) const {
    const float reach2 = reach * reach;
    for (uint32_t i = 0; i < points_.size(); ++i) {
        const b2Vec2 p = points_[i];
        const int32_t cx = cellX_[i], cy = cellY_[i];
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
                    // Both points of a pair meet each other, so only the lower index reports it;
                    // this also skips the point itself.
                    if (j <= i) continue;
                    if (b2DistanceSquared(p, entries_[k].point) < reach2) out.emplace_back(i, j);
                }
            }
        }
    }
}

void PointGrid::PairsAhead(float reach, std::vector<std::pair<uint32_t, uint32_t>>& out) const {
    const float reach2 = reach * reach;
    // Each point meets the later points of its own cell and every point of the four cells after it; a
    // bucket shared by two cells is told apart by each point's own cell.
    static constexpr int32_t AHEAD[4][2] = {{1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    for (uint32_t i = 0; i < points_.size(); ++i) {
        const b2Vec2 p = points_[i];
        const int32_t cx = cellX_[i], cy = cellY_[i];
        const uint32_t own = bucketOf_[i];
        for (uint32_t k = start_[own]; k < start_[own + 1]; ++k) {
            const Entry& e = entries_[k];
            const uint32_t j = sorted_[k];
            if (j <= i || e.cx != cx || e.cy != cy) continue;
            if (b2DistanceSquared(p, e.point) < reach2) out.emplace_back(i, j);
        }
        // Cells (0,0) and (1,-1) are matched from the second one, through {-1, 1}.
        for (const auto& d : AHEAD) {
            const int32_t nx = cx + d[0], ny = cy + d[1];
            const uint32_t b = Bucket(nx, ny);
            for (uint32_t k = start_[b]; k < start_[b + 1]; ++k) {
                const Entry& e = entries_[k];
                // Without the cell test, two of these cells sharing a bucket would report a pair
                // twice.
                if (e.cx != nx || e.cy != ny || b2DistanceSquared(p, e.point) >= reach2) continue;
                const uint32_t j = sorted_[k];
                // Here the cell decides which point finds the other, so i may be the larger index.
                out.emplace_back(std::min(i, j), std::max(i, j));
            }
        }
    }
}

}  // namespace Engine::Phys2D
