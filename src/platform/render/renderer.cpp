/*
 * Gives renderers their place in the drawing order and their way from world space to target
 * pixels. The sorting layers are one list shared by the whole program, where a name's position is
 * its rank, so replacing the list changes what later lookups return. A context borrows a painter
 * and a camera, and its projections all go through that camera. The base renderer supplies
 * defaults that a subclass may override.
 */
#include "platform/render/renderer.h"

#include <algorithm>
#include <set>

#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/transform.h"
#include "platform/render/camera.h"

namespace Engine {

namespace {
std::vector<std::string>& LayerNames() {
    static std::vector<std::string> names = {"Background", "Default", "Liquid", "Foreground", "Effects"};
    return names;
}
}  // namespace

int SortingLayers::IndexOf(const std::string& name) {
    const auto& names = LayerNames();
    auto it = std::find(names.begin(), names.end(), name);
    if (it != names.end()) return static_cast<int>(it - names.begin());
    static std::set<std::string> reported;
    // The insert succeeds only the first time a name is seen, so a lookup repeated for each item
    // and frame logs one warning.
    if (reported.insert(name).second) Log::Warning("unknown sorting layer '" + name + "', drawn as Default");
    // This recursion ends after one step because Set keeps "Default" in the list.
    return IndexOf("Default");
}

const std::vector<std::string>& SortingLayers::Names() {
    return LayerNames();
}

void SortingLayers::Set(std::vector<std::string> names) {
    // Adding it at the front moves every given layer up one rank: {"A", "B"} becomes "Default" 0,
    // "A" 1, "B" 2.
    if (std::find(names.begin(), names.end(), "Default") == names.end())
        names.insert(names.begin(), "Default");
    LayerNames() = std::move(names);
}

RenderContext::RenderContext(Gfx::Painter& painter, const Camera& camera)
    : painter_(painter), camera_(camera) {}

Gfx::PointF RenderContext::Project(const Vec3& world) const {
    Vec3 p = camera_.WorldToPixel(world);
    return {p.x, p.y};
}

// Projects the local origin and the tips of the x and y unit axes; the differences are the matrix
// columns. An origin at (100, 200) with the x tip at (150, 200) gives a first column of (50, 0).
Gfx::Affine RenderContext::LocalToPixels(const Transform& t) const {
    const Mat4& m = t.localToWorldMatrix();
    Gfx::PointF o = Project(m.MultiplyPoint({0, 0, 0}));
    Gfx::PointF ex = Project(m.MultiplyPoint({1, 0, 0}));
    Gfx::PointF ey = Project(m.MultiplyPoint({0, 1, 0}));
    return {ex.x - o.x, ex.y - o.y, ey.x - o.x, ey.y - o.y, o.x, o.y};
}

float RenderContext::PixelsPerUnit(const Vec3& world) const {
    return camera_.PixelsPerUnitAt(camera_.WorldToPixel(world).z);
}

void Renderer::Serialize(Fields& f) {
    f("sortingLayer", sortingLayerName);
    f("sortingOrder", sortingOrder);
}

Vec3 Renderer::SortPoint() const {
    return transform().position();
}

bool Renderer::AppendWorldCorners(std::vector<Vec3>&) const {
    return false;
}

void AppendBoxCorners(const Transform& t, const Vec3& lo, const Vec3& hi, std::vector<Vec3>& out) {
    const Mat4& m = t.localToWorldMatrix();
    // Each bit of i picks hi or lo for one axis: i = 5 (binary 101) gives hi.x, lo.y, hi.z.
    for (int i = 0; i < 8; ++i)
        out.push_back(m.MultiplyPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}));
}

}  // namespace Engine
