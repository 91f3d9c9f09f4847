#pragma once
// A uniform grid over points, hashed into buckets and rebuilt in one counting sort: it finds every pair of
// points closer than the cell size in time linear in the number of points, in an order fixed by the input.
#include <box2d/b2_math.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace Engine::Phys2D {

class PointGrid {
public:
    // `cellSize` must be positive; points far apart may share a bucket, which costs a distance test only.
    void Build(const std::vector<b2Vec2>& points, float cellSize);
    // Every pair (i < j) of the built points closer than `reach` (at most the cell size), each once.
    void Pairs(float reach, std::vector<std::pair<uint32_t, uint32_t>>& out) const;

private:
    uint32_t Bucket(int32_t cx, int32_t cy) const;
    int32_t Cell(float v) const;

    float inverseCell_ = 1.0f;
    uint32_t mask_ = 0;
    std::vector<b2Vec2> points_;
    std::vector<uint32_t> start_;   // bucket b holds sorted_[start_[b] .. start_[b + 1])
    std::vector<uint32_t> sorted_;  // point indices, bucket by bucket, ascending within a bucket
};

}  // namespace Engine::Phys2D
