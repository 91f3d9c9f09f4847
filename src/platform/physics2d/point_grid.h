#pragma once
// A uniform grid over points, hashed into buckets and rebuilt in one counting sort: it finds every pair of
// points closer than the cell size in time linear in the number of points, in an order fixed by the input.
// Its buffers stay from one build to the next, so that a grid rebuilt every step allocates nothing once warm.
#include <box2d/b2_math.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace Engine::Phys2D {

class PointGrid {
public:
    // `cellSize` must be positive; points far apart may share a bucket, which costs a distance test only.
    void Build(const std::vector<b2Vec2>& points, float cellSize);
    // Appends every pair (i < j) of the built points closer than `reach` (at most the cell size), each once.
    void Pairs(float reach, std::vector<std::pair<uint32_t, uint32_t>>& out) const;
    // The same pairs in another order, found with half the bucket visits.
    void PairsAhead(float reach, std::vector<std::pair<uint32_t, uint32_t>>& out) const;
    // Calls f(j) for the built points j closer than `reach` to `p` (any reach: wider ones visit more cells,
    // at most 7 x 7). A point may be visited twice when two of the cells share a bucket.
    template <class F>
    void ForEachNear(b2Vec2 p, float reach, F&& f) const;
    size_t Size() const { return points_.size(); }

private:
    uint32_t Bucket(int32_t cx, int32_t cy) const;
    int32_t Cell(float v) const;

    float inverseCell_ = 1.0f;
    uint32_t mask_ = 0;
    std::vector<b2Vec2> points_;
    std::vector<uint32_t> start_;     // bucket b holds sorted_[start_[b] .. start_[b + 1])
    std::vector<uint32_t> sorted_;    // point indices, bucket by bucket, ascending within a bucket
    std::vector<uint32_t> bucketOf_;  // of each point
    std::vector<int32_t> cellX_, cellY_;
    // The points and their cells in the order of sorted_, so that a walk over a bucket reads one run of
    // memory instead of jumping about the input.
    struct Entry {
        b2Vec2 point;
        int32_t cx, cy;
    };
    std::vector<Entry> entries_;
    std::vector<uint32_t> fill_;
};

inline int32_t PointGrid::Cell(float v) const {
    // Far-off points clamp into the outermost cells: they may share buckets, never overflow (a point
    // nowhere falls in the middle one).
    float c = std::floor(v * inverseCell_);
    if (std::isnan(c)) c = 0.0f;
    return static_cast<int32_t>(std::clamp(c, -1.0e6f, 1.0e6f));
}

inline uint32_t PointGrid::Bucket(int32_t cx, int32_t cy) const {
    uint32_t h = static_cast<uint32_t>(cx) * 73856093u ^ static_cast<uint32_t>(cy) * 19349663u;
    return h & mask_;
}

template <class F>
void PointGrid::ForEachNear(b2Vec2 p, float reach, F&& f) const {
    if (points_.empty() || !(reach > 0.0f)) return;
    const float reach2 = reach * reach;
    const int32_t span = std::min(3, static_cast<int32_t>(std::ceil(reach * inverseCell_)));
    const int32_t cx = Cell(p.x), cy = Cell(p.y);
    for (int32_t dy = -span; dy <= span; ++dy) {
        for (int32_t dx = -span; dx <= span; ++dx) {
            const uint32_t b = Bucket(cx + dx, cy + dy);
            for (uint32_t k = start_[b]; k < start_[b + 1]; ++k)
                if (b2DistanceSquared(p, entries_[k].point) < reach2) f(sorted_[k]);
        }
    }
}

}  // namespace Engine::Phys2D
