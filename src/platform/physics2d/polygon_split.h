#pragma once
// Splits a simple polygon outline (either winding, convex or not) into convex pieces Box2D can hold
// (at most b2_maxPolygonVertices each). Degenerate slivers are dropped; an outline with no area gives
// nothing.
#include <box2d/b2_math.h>

#include <vector>

namespace Engine::Phys2D {

std::vector<std::vector<b2Vec2>> SplitPolygon(const std::vector<b2Vec2>& outline);

// Twice the signed area (positive for counter-clockwise).
float SignedArea2(const std::vector<b2Vec2>& points);

}  // namespace Engine::Phys2D
