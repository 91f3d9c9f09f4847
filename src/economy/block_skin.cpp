/*
 * Copies colours from one material into three groups of sprite renderers, first on waking and then
 * in each LateUpdate. The colours are read afresh every time, so a change to the material needs no
 * notification to reach the sprites. Without a material, Apply does nothing.
 */
#include "economy/block_skin.h"

#include "economy/shop_info.h"

#include "platform/engine/engine.h"
#include "platform/render/material.h"
#include "platform/render/sprite_renderer.h"

void BlockSkin::Serialize(Engine::Fields& f) {
    f("material", material);
    f("bodies", bodies);
    f("highlights", highlights);
    f("shadows", shadows);
}

void BlockSkin::Awake() {
    // The catalogue writes the stored block choice into the shared materials when it loads.
    ShopInfo::Shared();
    if (bodies.empty())
        if (auto* own = GetComponent<Engine::SpriteRenderer>()) bodies.emplace_back(own);
    Apply();
}

void BlockSkin::LateUpdate() { Apply(); }

void BlockSkin::Apply() {
    if (!material) return;
    auto paint = [this](const std::vector<Engine::Ref<Engine::SpriteRenderer>>& renderers, const char* name) {
        if (!material->HasProperty(name)) return;
        const Engine::Color c = material->GetColor(name);
        // A reference that yields no renderer is skipped, and the rest of the group is still
        // painted.
        for (const auto& r : renderers)
            if (auto* sr = r.get()) sr->color = c;
    };
    paint(bodies, "_Color");
    paint(highlights, "_HColor");
    paint(shadows, "_SColor");
}

QUARTET_COMPONENT(BlockSkin, "BlockSkin", Engine::Component);
