/*
 * Converts between world points, picture pixels, viewport fractions and rays, and chooses the main
 * camera. Both directions share PixelsPerUnitAt and measure from the picture's centre, so they
 * must change together. The Screen size is read on each call, so results follow a resize at once.
 */
#include "platform/render/camera.h"

#include <cmath>

#include "platform/engine/fields.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/transform.h"
#include "platform/render/screen.h"

namespace Engine {

void Camera::Serialize(Fields& f) {
    f("orthographic", orthographic);
    f("orthographicSize", orthographicSize);
    f("fieldOfView", fieldOfView);
    f("nearClipPlane", nearClipPlane);
    f("farClipPlane", farClipPlane);
    f("depth", depth);
    f("cullingMask", cullingMask);
    f.Enum("clearFlags", clearFlags, {{"SOLID_COLOR", CLEAR::SOLID_COLOR}, {"NOTHING", CLEAR::NOTHING}});
    f("backgroundColor", backgroundColor);
    f("depthTest", depthTest);
}

Camera* Camera::main() {
    return MainOf(ObjectsOfType<Camera>());  // kept between tree changes: asked for per pointer event
}

Camera* Camera::MainOf(std::span<Camera* const> cameras) {
    Camera* first = nullptr;
    Camera* tagged = nullptr;
    for (Camera* c : cameras) {
        // Among tagged cameras the one drawn last (highest depth, the first of equals) is the view on top.
        if (c->gameObject().tag == "MainCamera" && (!tagged || c->depth > tagged->depth)) tagged = c;
        if (!first) first = c;
    }
    // Without a tagged camera, depth plays no part and the first in the span wins; an empty span
    // gives null.
    return tagged ? tagged : first;
}

float Camera::aspect() const {
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

float Camera::PixelsPerUnitAt(float depth) const {
    float h = static_cast<float>(Screen::height());
    // The view is twice orthographicSize high: 960 pixels at size 5 give 96 pixels per unit at any
    // depth. The floor keeps a size of 0 from dividing by zero.
    if (orthographic) return h / (2.0f * std::max(orthographicSize, 1e-4f));
    float t = std::tan(0.5f * fieldOfView * Mathf::DEG2RAD);
    // The view's height grows with depth: 60 degrees at depth 10 spans about 11.5 units, so 960
    // pixels give about 83 per unit. Depths nearer than the near plane use its scale, so a point
    // behind the camera doesn't flip the sign.
    return h / (2.0f * std::max(t, 1e-4f) * std::max(depth, nearClipPlane));
}

Vec3 Camera::WorldToPixel(const Vec3& world) const {
    const Transform& t = transform();
    // Into camera space: v.z is then the distance along the forward axis, which sets the scale
    // below and is returned unclamped, negative for points behind the camera.
    Vec3 v = t.rotation().Inverse() * (world - t.position());
    float ppu = PixelsPerUnitAt(v.z);
    return {static_cast<float>(Screen::width()) * 0.5f + v.x * ppu,
            static_cast<float>(Screen::height()) * 0.5f - v.y * ppu, v.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    Vec3 p = WorldToPixel(world);
    return {p.x, static_cast<float>(Screen::height()) - p.y, p.z};
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    Vec3 s = WorldToScreenPoint(world);
    return {s.x / static_cast<float>(Screen::width()), s.y / static_cast<float>(Screen::height()), s.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    const Transform& t = transform();
    float ppu = PixelsPerUnitAt(screen.z);
    // Undoes WorldToPixel's scaling, without its minus sign because screen y already points up. In
    // a 540 x 960 picture at size 5, (270, 576) lies 96 pixels above the centre, so 1 unit up.
    Vec3 v{(screen.x - static_cast<float>(Screen::width()) * 0.5f) / ppu,
           (screen.y - static_cast<float>(Screen::height()) * 0.5f) / ppu, screen.z};
    return t.position() + t.rotation() * v;
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& vp) const {
    return ScreenToWorldPoint(
        {vp.x * static_cast<float>(Screen::width()), vp.y * static_cast<float>(Screen::height()), vp.z});
}

Ray Camera::ScreenPointToRay(const Vec3& screen) const {
    const Transform& t = transform();
    if (orthographic) {
        // Orthographic rays are parallel: the screen point moves the origin, never the direction.
        Vec3 origin = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
        return {origin, t.forward().Normalized()};
    }
    Vec3 nearPt = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    // Perspective rays fan out from the camera's position but start on the near plane.
    return {nearPt, (nearPt - t.position()).Normalized()};
}

Ray Camera::ViewportPointToRay(const Vec3& vp) const {
    // The z passed here has no effect, since ScreenPointToRay puts in nearClipPlane itself.
    return ScreenPointToRay(
        {vp.x * static_cast<float>(Screen::width()), vp.y * static_cast<float>(Screen::height()), 0});
}

QUARTET_COMPONENT(Camera, "Engine.Camera", Component);

}  // namespace Engine
