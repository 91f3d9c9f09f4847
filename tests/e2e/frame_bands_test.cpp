// Whole game frames drawn by the render system on one rasterizer thread and on several must be the same
// bytes: real levels bring every kind of drawing (liquids, smoke, meshes, labels) and band edges cut them
// everywhere, and a tile board's depth buffer is shared by the bands.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/level_host.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_fixture.h"
#include "platform/render/backend.h"
#include "platform/render/image.h"
#include "platform/render/raster_threads.h"
#include "platform/render/render_system.h"

using namespace Engine;

class FrameBandsTest : public EngineTest {};

TEST_F(FrameBandsTest, LevelFramesAreTheSameOnAnyRasterThreadCount) {
    struct Case {
        const char* level;
        bool scripted;     // played by its solution, or (a demo) by itself
        float seconds[3];  // moments to compare
    };
    const Case cases[] = {
        {"PullThePin_12", true, {0.5f, 2.5f, 3.2f}},  // drops pouring, water on lava with its smoke
        {"PullThePin_Demo_Villains", false, {1.0f, 3.0f, 5.0f}},
        {"WaterPipe_10", true, {0.5f, 3.0f, 6.0f}},
        {"PipeTurn_10", true, {0.5f, 2.0f, 4.0f}},
        {"TileMove_10", true, {0.5f, 2.0f, 4.0f}},  // a depth-tested 3D board
    };
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{540, 960}, {719, 1283}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        RestartRuntime();
        RenderSystem render(Gfx::CreateNullBackend());
        ASSERT_NE(SceneManager::LoadScene("Boot"), nullptr);
        Quartet::LevelHost host;
        std::string error;
        ASSERT_TRUE(host.Begin(c.level, &error)) << error;
        if (c.scripted) {
            ASSERT_TRUE(
                host.PlayScript(Application::assetsPath() + "/Levels/" + c.level + ".solution.json", &error))
                << error;
        }
        for (float at : c.seconds) {
            runtime->StepSeconds(at - static_cast<float>(host.Elapsed()));
            for (const Size& s : sizes) {
                SCOPED_TRACE(std::to_string(at) + " s at " + std::to_string(s.w) + " x " +
                             std::to_string(s.h));
                Gfx::RasterThreads::Set(1);
                Gfx::Image one(s.w, s.h);
                render.DrawFrame(one);
                // A real picture, not an empty frame: many colours.
                std::set<uint32_t> colours(one.data(), one.data() + static_cast<size_t>(s.w) * s.h);
                ASSERT_GT(colours.size(), 100u);
                for (int threads : {3, 4}) {
                    Gfx::RasterThreads::Set(threads);
                    Gfx::Image many(s.w, s.h);
                    render.DrawFrame(many);
                    size_t off = 0;
                    for (int y = 0; y < s.h; ++y)
                        for (int x = 0; x < s.w; ++x) off += many.At(x, y) != one.At(x, y) ? 1 : 0;
                    EXPECT_EQ(off, 0u) << threads << " threads";
                }
            }
        }
        runtime->DestroyAll();
    }
    Gfx::RasterThreads::Set(1);
}
