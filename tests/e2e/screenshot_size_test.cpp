// The game's screenshot is drawn at the size asked for, and at the portrait default without one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/game_host.h"
#include "platform/render/image.h"

namespace fs = std::filesystem;

// Runs the whole game headless and offline for three frames per size, then loads the picture it
// wrote and measures it, so what is checked is the file on disk and not the options passed in.
TEST(ScreenshotSize, HeadlessScreenshotTakesTheChosenSizeOrTheDefault) {
    struct Case {
        int width, height;
        int wantWidth, wantHeight;
    };
    // Width and height of 0 stand for no size asked for and must give 540 x 960.
    const Case cases[] = {{0, 0, 540, 960}, {1080, 1920, 1080, 1920}, {333, 777, 333, 777}};
    const fs::path dir = fs::temp_directory_path() / ("quartet-test-size-" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // Every case writes the same shot.png, so a leftover could pass for a new picture.
        fs::remove_all(dir);
        Quartet::HostOptions o;
        o.headless = true;
        o.offline = true;
        o.frames = 3;
        o.dataDir = (dir / "data").string();
        o.screenshot = (dir / "shot.png").string();
        o.width = c.width;
        o.height = c.height;
        ASSERT_EQ(Quartet::RunGame(o), 0);
        Engine::Gfx::Image shot;
        std::string error;
        ASSERT_TRUE(Engine::Gfx::LoadImageFile(o.screenshot, shot, &error)) << error;
        EXPECT_EQ(shot.width(), c.wantWidth);
        EXPECT_EQ(shot.height(), c.wantHeight);
    }
    fs::remove_all(dir);
}
