#pragma once
// A trail left behind by its moving object. Each frame the object's position is recorded when it has
// moved at least minVertexDistance; points older than `time` seconds (game time) drop off, and width
// and colour run from start (the newest point, at the object) to end (the oldest), so a trail that
// stops moving fades away by itself.

#include <deque>

#include "platform/render/renderer.h"

namespace Engine {

class TrailRenderer : public Renderer {
public:
    void Serialize(Fields& f) override;
    void Render(const RenderContext& ctx) override;
    void LateUpdate() override;
    void OnEnable() override;

    // Forgets every recorded point (the trail starts again at the object's next position).
    void Clear();
    int positionCount() const { return static_cast<int>(points_.size()); }

    float time = 0.5f;
    float minVertexDistance = 0.05f;
    bool emitting = true;
    float startWidth = 0.2f, endWidth = 0;
    Color startColor = Color::White(), endColor = Color(1, 1, 1, 0);

private:
    struct Point {
        Vec3 position;
        double born;
    };
    void DropOld();
    std::deque<Point> points_;
};

}  // namespace Engine
