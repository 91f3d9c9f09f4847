#pragma once
// Internal to the painter's files: the rows a drawing may touch, by which deferred drawing is recorded for
// the bands.
#include <algorithm>
#include <cmath>
#include <utility>

namespace Engine::Gfx {

// Rows [y0, y1) that points spread over `margin` pixels around them may touch.
template <typename Points>
std::pair<int, int> RowsOf(const Points& points, float margin) {
    float lo = 1e30f, hi = -1e30f;
    for (const auto& p : points) {
        if (!std::isfinite(p.y)) continue;
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
    }
    if (lo > hi) return {0, 0};
    return {static_cast<int>(std::floor(std::max(lo - margin, -1e8f))),
            static_cast<int>(std::ceil(std::min(hi + margin, 1e8f))) + 1};
}

}  // namespace Engine::Gfx
