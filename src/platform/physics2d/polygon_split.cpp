#include "platform/physics2d/polygon_split.h"

#include <box2d/b2_settings.h>

#include <algorithm>
#include <cmath>

namespace Engine::Phys2D {

namespace {

float Area2(const std::vector<b2Vec2>& points) {
    float a = 0.0f;
    for (size_t i = 0, n = points.size(); i < n; ++i)
        a += points[i].x * points[(i + 1) % n].y - points[(i + 1) % n].x * points[i].y;
    return a;
}

// Smallest piece area worth keeping; Box2D refuses slivers near its linear slop.
constexpr float MIN_AREA2 = 2.0f * b2_linearSlop * b2_linearSlop;

float Cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool IsConvexCcw(const std::vector<b2Vec2>& p) {
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i)
        if (Cross(p[i], p[(i + 1) % n], p[(i + 2) % n]) <= 0.0f) return false;
    return true;
}

bool InsideTriangle(b2Vec2 a, b2Vec2 b, b2Vec2 c, b2Vec2 p) {
    return Cross(a, b, p) >= 0.0f && Cross(b, c, p) >= 0.0f && Cross(c, a, p) >= 0.0f;
}

// Drops repeated and collinear points so that every remaining corner turns.
std::vector<b2Vec2> Clean(std::vector<b2Vec2> p) {
    bool changed = true;
    while (changed && p.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
            const size_t n = p.size();
            b2Vec2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
            if (b2DistanceSquared(a, b) < b2_linearSlop * b2_linearSlop ||
                std::fabs(Cross(a, b, c)) < MIN_AREA2 * 0.01f) {
                p.erase(p.begin() + static_cast<long>(i));
                changed = true;
                break;
            }
        }
    }
    return p;
}

// Box2D welds corners closer than half its slop and aborts on a piece that is left with fewer than three;
// keep only pieces it takes as they are.
bool Acceptable(const std::vector<b2Vec2>& piece) {
    if (piece.size() < 3) return false;
    for (size_t i = 0; i < piece.size(); ++i)
        for (size_t j = i + 1; j < piece.size(); ++j)
            if (b2DistanceSquared(piece[i], piece[j]) < b2_linearSlop * b2_linearSlop) return false;
    return IsConvexCcw(piece) && Area2(piece) >= MIN_AREA2;
}

}  // namespace

float SignedArea2(const std::vector<b2Vec2>& points) {
    return Area2(points);
}

std::vector<std::vector<b2Vec2>> SplitPolygon(const std::vector<b2Vec2>& outline) {
    std::vector<std::vector<b2Vec2>> pieces;
    std::vector<b2Vec2> p = Clean(outline);
    if (p.size() < 3) return pieces;
    if (SignedArea2(p) < 0.0f) std::reverse(p.begin(), p.end());
    if (SignedArea2(p) < MIN_AREA2) return pieces;
    if (p.size() <= static_cast<size_t>(b2_maxPolygonVertices) && IsConvexCcw(p)) {
        if (Acceptable(p)) pieces.push_back(p);
        return pieces;
    }
    // Ear clipping: cut off a convex corner holding no other vertex until a triangle is left.
    std::vector<b2Vec2> rest = p;
    size_t guard = rest.size() * rest.size() + 8;
    while (rest.size() > 3 && guard-- > 0) {
        const size_t n = rest.size();
        bool cut = false;
        for (size_t i = 0; i < n; ++i) {
            b2Vec2 a = rest[(i + n - 1) % n], b = rest[i], c = rest[(i + 1) % n];
            if (Cross(a, b, c) <= 0.0f) continue;
            bool empty = true;
            for (size_t j = 0; j < n && empty; ++j) {
                if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) continue;
                if (InsideTriangle(a, b, c, rest[j])) empty = false;
            }
            if (!empty) continue;
            if (Acceptable({a, b, c})) pieces.push_back({a, b, c});
            rest.erase(rest.begin() + static_cast<long>(i));
            cut = true;
            break;
        }
        if (!cut) break;  // not a simple outline: keep what was cut so far
    }
    if (rest.size() == 3 && Acceptable(rest)) pieces.push_back(rest);
    return pieces;
}

}  // namespace Engine::Phys2D
