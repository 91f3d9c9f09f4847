#pragma once
// The base of everything the world render draws, with the sorting that orders them: by sorting layer
// (in the order SortingLayers lists them), then by order within the layer, then farther before nearer,
// then hierarchy order.

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/render/path.h"

namespace Engine {

namespace Gfx {
class Painter;
}
class Camera;
class Transform;

class SortingLayers {
public:
    // Index of a layer name; unknown names sort with "Default" (and are reported once).
    static int IndexOf(const std::string& name);
    static const std::vector<std::string>& Names();
    // Replaces the list (must contain "Default"; it is added at the front when missing).
    static void Set(std::vector<std::string> names);
};

// What a renderer needs to draw itself this frame: the painter and the camera's projection.
class RenderContext {
public:
    RenderContext(Gfx::Painter& painter, const Camera& camera);
    Gfx::Painter& painter() const { return painter_; }
    const Camera& camera() const { return camera_; }
    // World point to target pixels (y down).
    Gfx::PointF Project(const Vec3& world) const;
    // The transform's local x–y plane to target pixels (exact for orthographic cameras).
    Gfx::Affine LocalToPixels(const Transform& t) const;
    // Pixels per world unit around a point (for widths given in world units).
    float PixelsPerUnit(const Vec3& world) const;

private:
    Gfx::Painter& painter_;
    const Camera& camera_;
};

class Renderer : public Component {
public:
    void Serialize(Fields& f) override;

    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    int sortingLayerID() const { return SortingLayers::IndexOf(sortingLayerName); }
    // Draws itself; called only while enabled on an active object.
    virtual void Render(const RenderContext& ctx) = 0;
    // The point whose camera distance orders it against others of the same layer and order.
    virtual Vec3 SortPoint() const;
    // Appends the world corners of a box around what it draws (for framing a view on it); false, appending
    // nothing, when it has no fixed extent (particles, trails).
    virtual bool AppendWorldCorners(std::vector<Vec3>& out) const;
};

// Appends the eight corners of the local box lo..hi under `t`, in world space.
void AppendBoxCorners(const Transform& t, const Vec3& lo, const Vec3& hi, std::vector<Vec3>& out);

}  // namespace Engine
