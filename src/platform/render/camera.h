#pragma once
// A camera looks along its transform's forward axis (+z for an unrotated camera, so a 2D scene at
// z = 0 is seen from a camera at negative z). Orthographic: `orthographicSize` is half the height of
// the view in world units. A rotated orthographic camera is the fixed-angle view of a board lying in the
// x–z plane (for example rotation (60, 0, 0) looks down at it); perspective uses `fieldOfView`.
//
// Screen points are in pixels of the picture with the origin at the bottom-left (y up), z the distance
// along the camera's forward axis; viewport points run 0..1.

#include <span>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/render/path.h"

namespace Engine {

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    enum class CLEAR { SOLID_COLOR, NOTHING };

    void Serialize(Fields& f) override;

    bool orthographic = true;
    float orthographicSize = 5;
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;  // cameras draw in increasing depth
    int cullingMask = -1;
    CLEAR clearFlags = CLEAR::SOLID_COLOR;
    Color backgroundColor = Color::Hex(0x314D79);
    // Draw with a depth buffer: meshes hide what lies behind them whatever their drawing order, and
    // flat pictures (sprites, lines, liquids) are hidden behind the meshes in front of them. For solid 3D
    // views such as a tile board; a 2D view keeps pure layer-and-order drawing.
    bool depthTest = false;

    // The enabled camera on an active object tagged "MainCamera" (of several, the one with the highest depth:
    // a level that brings its own view over the start-up scene's camera is what the player sees and touches),
    // else the first enabled camera.
    static Camera* main();
    // The same choice among these cameras (enabled ones, as found in the scenes).
    static Camera* MainOf(std::span<Camera* const> cameras);

    float aspect() const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Ray ScreenPointToRay(const Vec3& screen) const;
    Ray ViewportPointToRay(const Vec3& viewport) const;

    // World point to picture pixels with y down (the rasterizer's space); z is the view depth.
    Vec3 WorldToPixel(const Vec3& world) const;
    // Pixels per world unit at a depth (constant for orthographic cameras).
    float PixelsPerUnitAt(float depth) const;
    bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask & (1 << layer)) != 0; }
};

}  // namespace Engine
