// Backends and PNG files: what the player sees is what a screenshot holds.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/render/backend.h"
#include "platform/render/canvas_pass.h"
#include "platform/render/painter.h"

namespace Engine::Gfx {
namespace {

namespace fs = std::filesystem;

// The process id keeps test processes that run at the same time out of each other's files.
// Creating a directory that already exists is no error, so every call can repeat it.
fs::path TempDir() {
    fs::path dir = fs::temp_directory_path() / ("quartet_render_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

TEST(Png, RoundTripKeepsPixelsIncludingTranslucentOnes) {
    Image img(3, 2);
    img.Set(0, 0, Premultiply({1, 0, 0, 1}));
    img.Set(1, 0, Premultiply({0, 1, 0, 0.5f}));
    // A fully transparent pixel has no colour to recover by dividing by alpha, and it must come
    // back as zero.
    img.Set(2, 0, 0);
    img.Set(0, 1, Premultiply({0.2f, 0.4f, 0.6f, 1}));
    img.Set(1, 1, Premultiply({1, 1, 1, 0.25f}));
    img.Set(2, 1, Premultiply({0, 0, 0, 1}));
    fs::path file = TempDir() / "round.png";
    std::string error;
    ASSERT_TRUE(SavePng(img, file.string(), &error)) << error;
    Image back;
    ASSERT_TRUE(LoadImageFile(file.string(), back, &error)) << error;
    ASSERT_EQ(back.width(), 3);
    ASSERT_EQ(back.height(), 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            uint32_t a = img.At(x, y), b = back.At(x, y);
            // The image holds colour multiplied by alpha while PNG stores it straight, so a
            // translucent pixel is converted and rounded on the way out and again on the way in.
            // One step of difference is allowed for that; alpha itself is not converted and must
            // match exactly.
            EXPECT_NEAR(ChannelR(a), ChannelR(b), 1) << x << "," << y;
            EXPECT_NEAR(ChannelG(a), ChannelG(b), 1) << x << "," << y;
            EXPECT_NEAR(ChannelB(a), ChannelB(b), 1) << x << "," << y;
            EXPECT_EQ(ChannelA(a), ChannelA(b)) << x << "," << y;
        }
    }
}

TEST(Png, FailuresAreReportedAndLeaveNoFile) {
    std::string error;
    Image img(4, 4, 0xFFFFFFFFu);
    fs::path missingDir = TempDir() / "no" / "such" / "dir" / "x.png";
    EXPECT_FALSE(SavePng(img, missingDir.string(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(missingDir));
    // A failed save must leave neither the target nor a temporary file beside it.
    EXPECT_FALSE(fs::exists(missingDir.string() + ".tmp"));

    EXPECT_FALSE(SavePng(Image(), (TempDir() / "empty.png").string(), &error));

    fs::path junk = TempDir() / "junk.png";
    {
        std::FILE* f = std::fopen(junk.c_str(), "wb");
        std::fputs("not a picture", f);
        std::fclose(f);
    }
    // Starts with pixels, so the empty() check below shows that a failed load clears the image
    // instead of keeping the old content.
    Image out(2, 2);
    EXPECT_FALSE(LoadImageFile(junk.string(), out, &error));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(LoadImageFile((TempDir() / "absent.png").string(), out, &error));
}

TEST(Backends, NullDrawsNothingAndOffscreenKeepsTheFrame) {
    auto none = CreateNullBackend();
    // A null frame is a normal answer, so code that draws has to check for it before painting.
    EXPECT_EQ(none->BeginFrame(), nullptr);
    std::string error;
    EXPECT_FALSE(none->SaveScreenshot((TempDir() / "none.png").string(), &error));
    EXPECT_FALSE(error.empty());

    auto off = CreateOffscreenBackend(54, 96);
    EXPECT_FALSE(off->SaveScreenshot((TempDir() / "early.png").string(), &error)) << "no frame yet";
    Image* frame = off->BeginFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->width(), 54);
    EXPECT_EQ(frame->height(), 96);
    Painter p(*frame);
    p.Clear({0, 0, 0, 1});
    p.FillShape({ShapeKind::CIRCLE, 20, 20}, Affine::Translate(27, 48), {1, 1, 0, 1});
    off->Present({0, 0, 0, 1});
    fs::path shot = TempDir() / "shot.png";
    ASSERT_TRUE(off->SaveScreenshot(shot.string(), &error)) << error;
    Image back;
    ASSERT_TRUE(LoadImageFile(shot.string(), back, &error)) << error;
    // The bytes run alpha, blue, green, red from high to low, so opaque yellow is 0xFF00FFFF. The
    // circle is 20 wide around (27, 48), which leaves (2, 2) with the clear colour.
    EXPECT_EQ(back.StraightAt(27, 48), 0xFF00FFFFu);
    EXPECT_EQ(back.StraightAt(2, 2), 0xFF000000u);
}

TEST(Backends, WindowLetterboxesWithoutStretching) {
    // SDL's dummy video driver opens windows without a display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    WindowOptions o;
    o.width = 800;  // a landscape window around a portrait picture
    o.height = 400;
    o.rememberPlace = false;  // exactly this size, whatever an earlier run left behind
    std::string error;
    // The driver variable has to be set before this call, because SDL reads it when it starts its
    // video part.
    auto win = CreateWindowBackend(o, &error);
    if (!win) GTEST_SKIP() << "no video driver: " << error;
    Image* frame = win->BeginFrame();
    ASSERT_NE(frame, nullptr);
    // 9:16 inside 800 × 400: the picture is 225 × 400, centred with bars left and right.
    EXPECT_EQ(frame->height(), 400);
    EXPECT_EQ(frame->width(), 225);
    Painter(*frame).Clear({1, 1, 1, 1});
    win->Present({0.1f, 0.2f, 0.3f, 1});
    float fx = 0, fy = 0;
    // Each bar is (800 - 225) / 2 = 287.5 wide, so window x = 400 is 112.5 in the frame. There are
    // no bars above or below, so y stays 200.
    EXPECT_TRUE(win->WindowToFrame(400, 200, fx, fy));
    EXPECT_NEAR(fx, 112.5f, 1);
    EXPECT_NEAR(fy, 200, 1);
    EXPECT_FALSE(win->WindowToFrame(10, 200, fx, fy)) << "on the left bar";
    // fx held about 112 from the call before, so this shows that a miss resets the output too.
    EXPECT_EQ(fx, 0.0f);
}

TEST(CanvasPasses, RunInOrderAndRemovedPassesStop) {
    Image img(4, 4);
    Painter p(img);
    std::string log;
    // Added first but due last: passes run by rising order value, and passes of equal order in the
    // order they were added.
    int a = CanvasPasses::Add(CanvasPasses::DEBUG_OVERLAY, [&](Painter&) { log += "debug "; });
    int b = CanvasPasses::Add(CanvasPasses::UI, [&](Painter&) { log += "ui "; });
    int c = 0;
    c = CanvasPasses::Add(CanvasPasses::UI, [&](Painter&) {
        log += "ui2 ";
        // The list changes while RunAll is walking it, so RunAll has to cope with a pass that
        // disappears before its turn.
        CanvasPasses::Remove(a);  // removed during the frame: it must not run now
    });
    CanvasPasses::RunAll(p);
    EXPECT_EQ(log, "ui ui2 ");
    {
        // Order 0 comes before UI although this pass is added last. It is gone at the end of the
        // block, which the empty log of the last run confirms.
        ScopedCanvasPass scoped(0, [&](Painter&) { log += "scoped "; });
        log.clear();
        CanvasPasses::RunAll(p);
        EXPECT_EQ(log, "scoped ui ui2 ");
    }
    log.clear();
    CanvasPasses::Remove(b);
    CanvasPasses::Remove(c);
    CanvasPasses::RunAll(p);
    EXPECT_EQ(log, "");
}

}  // namespace
}  // namespace Engine::Gfx
