#pragma once
// The small pieces of motion the board needs that the engine's maths does not carry.
#include "platform/engine/math.h"

namespace Engine {
class Transform;
}

namespace TileMoveGame {

// Spherical interpolation of two vectors: the direction turns by the share `t` (clamped to 0..1) of the angle
// between them while the length goes linearly; a zero or (anti)parallel pair interpolates in a straight line.
Engine::Vec3 SlerpVector(const Engine::Vec3& a, const Engine::Vec3& b, float t);
// One step of an approach that never quite arrives: the slerp toward `target`, which lands on it exactly
// once it is within a hair (so that "at rest" is a state the game can reach and test).
Engine::Vec3 ApproachVector(const Engine::Vec3& current, const Engine::Vec3& target, float t);
// The rotation that looks along `forward` with world up as up (identity for a zero vector).
Engine::Quat LookRotation(const Engine::Vec3& forward);

// Moves `t` along what is left of the step `left` (world units), at most `speed` × dt of it this frame.
void GlideStep(Engine::Transform& t, Engine::Vec3& left, float dt, float speed);

}  // namespace TileMoveGame
