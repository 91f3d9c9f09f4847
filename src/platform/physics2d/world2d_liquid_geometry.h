#pragma once
// What both of the particle liquid's steps ask of a fixture about a drop: Box2D's manifold of the two, and
// the contact it makes.
#include <box2d/box2d.h>

namespace Engine::Phys2D {

// Box2D's manifold of the fixture (as A) and a circle at `center` (as B): false when they do not touch.
bool CircleManifold(b2Fixture* f, int32 child, b2Vec2 center, float radius, b2Manifold* m);

// The fixture's contact with a circle at `center`: false when they do not touch. The normal points from the
// fixture to the circle; a negative separation is the depth of overlap.
bool CircleContact(b2Fixture* f, int32 child, b2Vec2 center, float radius, b2Vec2* normal, float* separation,
                   b2Vec2* point);

}  // namespace Engine::Phys2D
