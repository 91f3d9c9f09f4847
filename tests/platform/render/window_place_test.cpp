// The window's remembered place: the file's format and its faults, keeping a restored window reachable,
// and a real (driverless) SDL window that reopens where it was closed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/render/backend.h"
#include "platform/render/window_place.h"
#include "platform/storage/atomic_file.h"

namespace Engine::Gfx {
namespace {

namespace fs = std::filesystem;

// These tests follow a window's place from JSON text to a reopened window. Parsing and formatting
// are checked on strings, loading and saving on real files, and the fitting to displays on plain
// numbers. The last test joins them: a backend is opened, moved, closed and opened again, with the
// saved file as the only link between the two windows. The fixture gives each of its tests a
// folder of its own, emptied before use and removed afterwards.
class WindowPlaceFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests running at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("quartet-window-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a run that ended early may have left a folder of the same
        // name.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string File() const { return (dir / WINDOW_PLACE_FILE).string(); }
    // The temporary stream closes at the end of the statement, so the text is in the file before a
    // test loads it.
    void Write(const std::string& text) const { std::ofstream(File(), std::ios::binary) << text; }

    fs::path dir;
};

TEST(WindowPlace, ParsesOnlyWholeSensiblePlaces) {
    struct Case {
        const char* text;
        std::optional<WindowPlace> expected;
    };
    // The last member is true for a place that was read, though the JSON has no key for it; the
    // defaults used below have it false.
    const WindowPlace good{10, -20, 540, 960, true};
    // A negative position is accepted, a negative size is not. Sizes of 63 and 16385 are refused,
    // and the last height is too large for a 64-bit integer, which must give nullopt like any
    // other bad value.
    const Case cases[] = {
        {R"({"x": 10, "y": -20, "width": 540, "height": 960})", good},
        {R"({"height": 960, "width": 540, "y": -20, "x": 10, "extra": "ignored"})", good},
        {"", std::nullopt},
        {"not json", std::nullopt},
        {R"({"x": 10, "y": -20, "width": 540)", std::nullopt},   // cut short
        {R"([10, -20, 540, 960])", std::nullopt},                // not an object
        {R"({"x": 10, "y": -20, "width": 540})", std::nullopt},  // a field missing
        {R"({"x": 10, "y": -20, "width": "540", "height": 960})", std::nullopt},
        {R"({"x": 10, "y": -20, "width": 540.5, "height": 960})", std::nullopt},
        {R"({"x": 10, "y": -20, "width": 0, "height": 960})", std::nullopt},
        {R"({"x": 10, "y": -20, "width": -540, "height": 960})", std::nullopt},
        {R"({"x": 10, "y": -20, "width": 63, "height": 960})", std::nullopt},
        {R"({"x": 10, "y": -20, "width": 540, "height": 16385})", std::nullopt},
        {R"({"x": 99999999, "y": -20, "width": 540, "height": 960})", std::nullopt},
        {R"({"x": 10, "y": -20, "width": 540, "height": 99999999999999999999})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseWindowPlace(c.text), c.expected);
    }
    EXPECT_EQ(ParseWindowPlace(FormatWindowPlace(good)), good) << "what is written reads back";
}

TEST_F(WindowPlaceFiles, MissingOrDamagedFilesGiveTheDefault) {
    const WindowPlace defaults{0, 0, 540, 960, false};
    {
        Log::Capture log;
        EXPECT_EQ(LoadWindowPlace(File(), defaults), defaults) << "no file yet";
        EXPECT_TRUE(log.lines().empty()) << "a first start is not a fault";
    }
    // An empty file counts as damaged, unlike a missing one, and so does well-formed JSON with
    // zero sizes. The capture is made anew in each round, so the count of one warning belongs to
    // that load alone.
    for (const char* damaged :
         {"", "{\"x\": 1", "\x01\x02garbage", R"({"x":0,"y":0,"width":0,"height":0})"}) {
        SCOPED_TRACE(damaged);
        Write(damaged);
        Log::Capture log;
        EXPECT_EQ(LoadWindowPlace(File(), defaults), defaults);
        EXPECT_EQ(log.Count("damaged window place", LogLevel::WARNING), 1);
    }

    const WindowPlace saved{120, 80, 600, 1000, true};
    // The file still holds the last damaged text here, so this save also shows that a bad file is
    // replaced.
    ASSERT_TRUE(SaveWindowPlace(File(), saved));
    EXPECT_EQ(LoadWindowPlace(File(), defaults), saved);
    EXPECT_FALSE(fs::exists(File() + ".tmp")) << "written by atomic replace";

    Log::Capture log;
    EXPECT_FALSE(SaveWindowPlace((dir / "no-such-folder" / WINDOW_PLACE_FILE).string(), saved));
    EXPECT_EQ(LoadWindowPlace(File(), defaults), saved) << "a failed save elsewhere touches nothing";
}

TEST(WindowPlace, RestoredWindowsStayReachable) {
    const std::vector<DisplayBounds> laptop = {{0, 0, 1366, 740}};
    const std::vector<DisplayBounds> twoScreens = {{0, 0, 1920, 1050}, {1920, 0, 1280, 1000}};
    struct Case {
        const char* name;
        WindowPlace place;
        std::vector<DisplayBounds> displays;
        WindowPlace expected;
    };
    // Centring on the laptop gives x = (1366 - 540) / 2 = 413 and y = (740 - 600) / 2 = 70. A
    // window at x = 1300 keeps 66 pixels on the display, enough to stay put. A height of 960 is
    // cut to 740, which fits only at y = 0. Where the last member is false, x and y stay 0 while
    // the size still shrinks.
    const Case cases[] = {
        {"on the display: kept as it is", {100, 50, 540, 600, true}, laptop, {100, 50, 540, 600, true}},
        {"hanging off the right edge, title still grabbable: kept",
         {1300, 50, 540, 600, true},
         laptop,
         {1300, 50, 540, 600, true}},
        {"on a second screen that is gone: centred on the first",
         {2200, 100, 540, 600, true},
         laptop,
         {413, 70, 540, 600, true}},
        {"on the second screen while it is there: kept",
         {2200, 100, 540, 600, true},
         twoScreens,
         {2200, 100, 540, 600, true}},
        {"title strip above every display: centred",
         {100, -700, 540, 600, true},
         laptop,
         {413, 70, 540, 600, true}},
        {"taller than the display: shrunk and moved wholly onto it",
         {100, 50, 540, 960, true},
         laptop,
         {100, 0, 540, 740, true}},
        {"the default size on a small display: shrunk, still centred",
         {0, 0, 540, 960, false},
         laptop,
         {0, 0, 540, 740, false}},
        {"no displays known: unchanged", {5000, 5000, 540, 960, true}, {}, {5000, 5000, 540, 960, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeepOnDisplays(c.place, c.displays), c.expected);
    }
}

TEST_F(WindowPlaceFiles, TheWindowReopensWhereItWasClosed) {
    // SDL's dummy video driver opens windows without a display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The folders go back to what they were afterwards (when they were set at all: setting empty ones would
    // make the player's own data folder).
    struct RestorePaths {
        std::string assets = Application::assetsPath(), data = Application::persistentDataPath();
        ~RestorePaths() {
            if (!data.empty()) Application::SetPaths(assets, data);
        }
    } restore;
    // The backend keeps its file in the data folder, so this must come before the first open. As
    // restore is declared before backend, it is destroyed after it: even on an early return, a
    // closing window saves into the test folder before the old paths come back.
    Application::SetPaths(restore.assets, dir.string());
    WindowOptions o;
    o.width = 300;
    o.height = 500;
    // On failure this returns a null backend and leaves the four outputs untouched, so callers
    // check the backend before reading them.
    const auto open = [&](int& w, int& h, int& x, int& y) {
        std::string error;
        auto backend = CreateWindowBackend(o, &error);
        if (!backend) return backend;
        auto* window = dynamic_cast<WindowBackend*>(backend.get());
        window->GetWindowSize(w, h);
        SDL_GetWindowPosition(SDL_GetWindowFromID(window->windowId()), &x, &y);
        return backend;
    };
    int w = 0, h = 0, x = 0, y = 0;
    auto backend = open(w, h, x, y);
    if (!backend) GTEST_SKIP() << "no video driver";
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 500);
    // The pointer is borrowed and is not used after the reset below.
    SDL_Window* window = SDL_GetWindowFromID(dynamic_cast<WindowBackend*>(backend.get())->windowId());
    SDL_SetWindowSize(window, 360, 640);
    SDL_SetWindowPosition(window, 40, 30);
    backend->BeginFrame();
    backend.reset();  // closing saves the place
    EXPECT_EQ(LoadWindowPlace(File(), {}), (WindowPlace{40, 30, 360, 640, true}));

    // The options still ask for 300 × 500, so a size of 360 × 640 can only come from the saved
    // file.
    backend = open(w, h, x, y);
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(w, 360);
    EXPECT_EQ(h, 640);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 30);
    backend.reset();

    // Closing a window writes the file, so the broken text goes in only after the previous backend
    // is gone.
    Write("{broken");
    backend = open(w, h, x, y);
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(w, 300) << "a damaged file gives the default size";
    EXPECT_EQ(h, 500);
    backend.reset();
}

}  // namespace
}  // namespace Engine::Gfx
