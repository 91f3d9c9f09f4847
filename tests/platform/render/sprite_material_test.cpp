// Sprites that name a shared material take its colour, and recolouring the one asset recolours all of them.

#include <gtest/gtest.h>

#include "platform/render/material.h"
#include "platform/render/sprite_renderer.h"
#include "render_fixture.h"

using namespace Engine;

// A and B name the same asset while C names none, so C shows what an untinted sprite looks like.
// The samples are taken at sprite centres: world (-2, 0) is pixel (78, 480), 48 pixels inside each
// edge of a one-unit sprite.
TEST_F(RenderTest, SpritesNamingASharedMaterialFollowItsColour) {
    Assets::LoadFromJson("TestTint", R"({"type": "Material", "fields": {"color": "#00FF00"}})");
    Load(SceneWith(
        R"({"name": "A", "position": [-2, 0, 0], "components": [{"type": "Engine.SpriteRenderer", "fields":
            {"shape": "RECT", "size": [1, 1], "material": "TestTint"}}]},
        {"name": "B", "position": [2, 0, 0], "components": [{"type": "Engine.SpriteRenderer", "fields":
            {"shape": "RECT", "size": [1, 1], "color": "#FF0000", "material": "TestTint"}}]},
        {"name": "C", "position": [0, 2, 0], "components": [{"type": "Engine.SpriteRenderer", "fields":
            {"shape": "RECT", "size": [1, 1], "color": "#0000FF"}}]})"));
    Step();
    EXPECT_EQ(AtWorld(-2, 0), GREEN) << "a white sprite shows the material's colour";
    // Channel by channel, (1, 0, 0) times (0, 1, 0) leaves (0, 0, 0).
    EXPECT_EQ(AtWorld(2, 0), BLACK) << "red times green is black: the tints multiply";
    EXPECT_EQ(AtWorld(0, 2), BLUE) << "a sprite without a material keeps its own colour";

    auto sprites = FindObjectsOfType<SpriteRenderer>();
    Material* shared = nullptr;
    // C yields null and is skipped; A and B share one asset, so either pointer will do.
    for (auto* s : sprites)
        if (s->sharedMaterial()) shared = s->sharedMaterial();
    ASSERT_NE(shared, nullptr);
    // Only the asset is changed, no sprite: white times red and red times red are both red.
    shared->SetColor(Color(1, 0, 0, 1));
    Step();
    EXPECT_EQ(AtWorld(-2, 0), RED);
    EXPECT_EQ(AtWorld(2, 0), RED);
    // With alpha 0 the black camera background shows through.
    shared->SetColor(Color(1, 1, 1, 0));
    Step();
    EXPECT_EQ(AtWorld(-2, 0), BLACK) << "a clear material hides its sprites";
}
