#pragma once
// A headless engine with the offscreen backend at 540 × 960, a camera of size 5 at the origin (so one
// world unit is 96 pixels and world (0, 0) is pixel (270, 480)), and pixel helpers.

#include "platform/engine/engine_fixture.h"
#include "platform/render/backend.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"

class RenderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        render = std::make_unique<Engine::RenderSystem>(Engine::Gfx::CreateOffscreenBackend(540, 960));
    }
    void TearDown() override {
        render.reset();
        EngineTest::TearDown();
    }
    // A scene JSON with the standard camera and the given extra objects (a JSON list body).
    static std::string SceneWith(const std::string& objects) {
        return R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
            "components": [{"type": "Engine.Camera", "fields": {"orthographicSize": 5, "backgroundColor": "#000000"}}]})" +
               std::string(objects.empty() ? "" : ", ") + objects + "]}";
    }
    const Engine::Gfx::Image& Frame() const { return render->backend().lastFrame(); }
    // The straight colour at a world point (z = 0) of the last frame, as 0xAABBGGRR.
    uint32_t AtWorld(float x, float y) const {
        return Frame().StraightAt(static_cast<int>(270 + x * 96), static_cast<int>(480 - y * 96));
    }
    static constexpr uint32_t BLACK = 0xFF000000u, RED = 0xFF0000FFu, GREEN = 0xFF00FF00u, BLUE = 0xFFFF0000u;

    std::unique_ptr<Engine::RenderSystem> render;
};
