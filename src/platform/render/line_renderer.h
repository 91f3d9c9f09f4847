#pragma once
// A line through a list of points, with a width and colour that may change from start to end. Points
// are in world space, or in the object's local space when useWorldSpace is off. Round caps when
// numCapVertices > 0; a closed loop when `loop`.

#include <vector>

#include "platform/render/renderer.h"

namespace Engine {

class LineRenderer : public Renderer {
public:
    void Serialize(Fields& f) override;
    void Render(const RenderContext& ctx) override;
    Vec3 SortPoint() const override;
    bool AppendWorldCorners(std::vector<Vec3>& out) const override;

    int positionCount() const { return static_cast<int>(positions_.size()); }
    void SetPositionCount(int n) { positions_.resize(static_cast<size_t>(std::max(0, n))); }
    void SetPosition(int index, const Vec3& p);
    Vec3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vec3>& points) { positions_ = points; }
    const std::vector<Vec3>& positions() const { return positions_; }

    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 0.1f, endWidth = 0.1f;
    Color startColor = Color::White(), endColor = Color::White();
    int numCapVertices = 0;
    void SetWidth(float w) { startWidth = endWidth = w; }
    void SetColor(const Color& c) { startColor = endColor = c; }

private:
    std::vector<Vec3> positions_;
};

// Draws a world-space polyline with widths and colours interpolated along its length (shared by lines
// and trails). `t` gives each point's position 0..1 along the line.
void DrawWorldLine(const RenderContext& ctx, const std::vector<Vec3>& points, const std::vector<float>& t,
                   float startWidth, float endWidth, const Color& startColor, const Color& endColor,
                   bool loop, bool roundCaps);

}  // namespace Engine
