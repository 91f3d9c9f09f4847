#pragma once
// Draws the MeshFilter's mesh on the same object: sub-mesh i with material slot i (the last material
// serves extra sub-meshes). Triangles are drawn far to near; under a depth-testing camera opaque materials
// also write depth, so solids hide each other exactly. Materials: sharedMaterials are the data
// assets themselves (changing one changes every renderer that uses it); materials() gives this renderer
// its own copies on first use, as game code expects when it animates one object.

#include <memory>
#include <vector>

#include "platform/render/material.h"
#include "platform/render/renderer.h"

namespace Engine {

class MeshRenderer : public Renderer {
public:
    void Serialize(Fields& f) override;
    void Render(const RenderContext& ctx) override;
    bool AppendWorldCorners(std::vector<Vec3>& out) const override;

    const std::vector<Material*>& sharedMaterials() const { return shared_; }
    void SetSharedMaterials(std::vector<Material*> m);
    Material* sharedMaterial() const { return shared_.empty() ? nullptr : shared_.front(); }
    // Set every frame by some boards: the list keeps its room.
    void SetSharedMaterial(Material* m) {
        shared_.clear();
        if (m) shared_.push_back(m);
    }

    // This renderer's own copies of its materials (made once, then kept).
    const std::vector<Material*>& materials();
    Material* material() { return materials().empty() ? nullptr : materials().front(); }

private:
    std::vector<Material*> shared_;
    std::vector<std::unique_ptr<Material>> owned_;
};

}  // namespace Engine
