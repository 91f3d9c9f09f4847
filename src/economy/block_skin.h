#pragma once
// Dresses a sprite-drawn level block in the shop's block colours: every frame, before drawing, its body
// renderers take the shared material's "_Color", its highlight renderers "_HColor" and its shadow renderers
// "_SColor" (a colour the material does not hold leaves the renderer as the level made it). The material is
// one of ShopInfo's `blockMaterial`, so choosing a block entry in the shop recolours every block at once.
//
// Scene data: {"type": "BlockSkin", "fields": {"material": "Blocks/BlockMaterial",
//              "highlights": [{"ref": "b", "path": "Grass", "component": "Engine.SpriteRenderer"}]}}
// Without `bodies` the SpriteRenderer on the same object is the body.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace Engine {
class Material;
class SpriteRenderer;
}  // namespace Engine

class BlockSkin : public Engine::Component {
public:
    Engine::Material* material = nullptr;
    std::vector<Engine::Ref<Engine::SpriteRenderer>> bodies, highlights, shadows;

    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    void LateUpdate() override;
    // Copies the material's colours into the renderers now.
    void Apply();
};
