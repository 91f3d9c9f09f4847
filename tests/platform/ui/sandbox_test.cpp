// The sandbox scene played headless through the real engine, input and render: a scripted drag moves the
// kinematic bar, a tap on the UI button goes to the button and not to the world under it, and the frame
// shows the UI where the layout puts it.
#include <gtest/gtest.h>

#include "platform/engine/engine_fixture.h"
#include "platform/input/event_system.h"
#include "platform/input/input_script.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"

using namespace Engine;

TEST_F(EngineTest, SandboxPlaysByScriptAndDraws) {
    RenderSystem render(Gfx::CreateOffscreenBackend(540, 960));
    ASSERT_TRUE(SceneManager::LoadScene("Boot"));
    ASSERT_TRUE(SceneManager::LoadScene("Sandbox"));
    GameObject* bar = nullptr;
    for (GameObject* g : SceneManager::GetSceneByName("Sandbox")->GetRootGameObjects())
        if (g->name() == "Bar") bar = g;
    ASSERT_NE(bar, nullptr);
    Vec3 start = bar->transform().position();
    InputScript s;
    std::string error;
    ASSERT_TRUE(InputScript::Parse(R"({"level": "Sandbox", "actions": [
        {"t": 0.2, "press": [1.2, 0.6]}, {"t": 0.3, "drag": [0.2, -0.4], "duration": 0.3}, {"t": 0.8, "release": true},
        {"t": 1.0, "tap": "PlayButton"}]})",
                                   s, &error))
        << error;
    EXPECT_TRUE(s.Mismatches("", "Sandbox").empty());
    int clicks = 0;
    FindObjectOfType<Button>()->onClick.AddListener([&] { ++clicks; });
    ScriptPlayer player(s);
    runtime->StepSeconds(0.95f);
    Vec3 moved = bar->transform().position();
    EXPECT_NEAR(moved.x - start.x, -1.0f, 0.05f);
    EXPECT_NEAR(moved.y - start.y, -1.0f, 0.05f);
    runtime->StepSeconds(0.1f);
    EXPECT_EQ(clicks, 1);
    // The spinner's clip raised its "Play" event at 0.9 s and the tap played it again: the burst is alive.
    auto* burst = FindObjectOfType<ParticleSystem>();
    ASSERT_NE(burst, nullptr);
    EXPECT_TRUE(burst->IsAlive());
    EXPECT_GT(burst->particleCount(), 0);

    // The button's face is green at its centre and the title panel is darker than the sky beside it.
    runtime->Step();
    const Gfx::Image& frame = render.backend().lastFrame();
    ASSERT_EQ(frame.width(), 540);
    Button* button = FindObjectOfType<Button>();
    Vec2 c;
    ASSERT_TRUE(button->GetComponentInParent<Canvas>()->ScreenCenterOf(button->gameObject(), c));
    uint32_t px = frame.StraightAt(static_cast<int>(c.x) - 80, 960 - static_cast<int>(c.y));
    EXPECT_GT(Gfx::ChannelG(px), Gfx::ChannelR(px) + 40);
    EXPECT_GT(Gfx::ChannelG(px), Gfx::ChannelB(px) + 40);
    uint32_t panel = frame.StraightAt(40, 120), sky = frame.StraightAt(5, 250);
    EXPECT_LT(Gfx::ChannelR(panel) + Gfx::ChannelG(panel), Gfx::ChannelR(sky) + Gfx::ChannelG(sky));
}
