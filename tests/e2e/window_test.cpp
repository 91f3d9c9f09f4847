// The real window under a virtual X display: the game opens its window, a click during the splash does no
// harm, Escape on the bare game view does nothing, and the first level is won by a synthetic mouse click on
// its pin; a change of resolution resizes the X window itself and its picture takes the new shape. Skipped
// where Xvfb or xdotool is not installed (scripts/install-deps.sh installs both).
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>

#include "platform/render/backend.h"
#include "platform/render/screen.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

bool Installed(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// A virtual display on a free number, chosen by the server itself.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd",   fd,          "-screen",
                                         "0",    "1024x1200x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        char buf[32] = {0};
        ssize_t n = ::read(fds[0], buf, sizeof buf - 1);
        ::close(fds[0]);
        if (n > 0) name_ = std::string(":").append(std::to_string(std::atoi(buf)));
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

}  // namespace

TEST(WindowTest, TheWindowPlaysTheFirstLevelByMouse) {
    if (!Installed("Xvfb") || !Installed("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    fs::path data = fs::temp_directory_path() / ("quartet-window-" + std::to_string(::getpid()));
    fs::remove_all(data);
    const std::string env = "DISPLAY=" + display.name() + " SDL_AUDIODRIVER=dummy ";
    std::string cmd = env + QUARTET_BINARY_DIR +
                      "/quartet --offline --level PullThePin_1 --seconds 8 --data-dir " + data.string() +
                      " 2>/dev/null";
    FILE* game = ::popen(cmd.c_str(), "r");
    ASSERT_NE(game, nullptr);
    auto xdo = [&](const std::string& args) {
        return std::system((env + "xdotool " + args + " >/dev/null 2>&1").c_str());
    };
    // The window is 540 × 960 and the picture fills it: world (x, y) is pixel (270 + 60x, 480 − 60y).
    const std::string window = "$(" + env + "xdotool search --sync --name 'Puzzle Quartet' | head -1)";
    EXPECT_EQ(xdo("mousemove --window " + window + " 270 480 click 1"), 0) << "a click on the splash";

    std::string out, line;
    char buf[256];
    bool clicked = false;
    while (std::fgets(buf, sizeof buf, game)) {
        line = buf;
        out += line;
        if (!clicked && line.find("LEVEL 1 PullThePin_1 BEGIN") != std::string::npos) {
            clicked = true;
            EXPECT_EQ(xdo("key --window " + window + " Escape"), 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            // The level's only pin, at world (0, −2.5).
            EXPECT_EQ(xdo("mousemove --window " + window + " 270 630 click 1"), 0);
        }
    }
    ::pclose(game);
    fs::remove_all(data);
    EXPECT_TRUE(clicked) << out;
    EXPECT_NE(out.find("LEVEL 1 PullThePin_1 WIN"), std::string::npos) << out;
    EXPECT_EQ(line, "WIN\n") << out;
}

namespace {
// The X window's inner size as the X server reports it.
bool XWindowSize(const std::string& env, int& w, int& h) {
    FILE* p = ::popen((env + "xwininfo -name 'Puzzle Quartet' 2>/dev/null").c_str(), "r");
    if (!p) return false;
    char buf[256];
    w = h = -1;
    while (std::fgets(buf, sizeof buf, p)) {
        std::sscanf(buf, "  Width: %d", &w);
        std::sscanf(buf, "  Height: %d", &h);
    }
    ::pclose(p);
    return w > 0 && h > 0;
}

// Opens a window on `display` and asks it for a wider shape, a narrower one and its own again, checking
// each time that the window, the X server's window and the picture take it. 0 when all hold; otherwise
// what went wrong is on stderr.
int CheckResolutions(const std::string& display) {
    const std::string env = "DISPLAY=" + display + " ";
    ::setenv("DISPLAY", display.c_str(), 1);
    Engine::Gfx::WindowOptions o;
    o.rememberPlace = false;
    std::string error;
    auto window = Engine::Gfx::CreateWindowBackend(o, &error);
    auto* controls = dynamic_cast<Engine::Gfx::WindowBackend*>(window.get());
    if (!controls) {
        std::fprintf(stderr, "no window: %s\n", error.c_str());
        return 1;
    }
    // Frames until the window and the X server agree on a size (X applies a resize a little later).
    auto settle = [&](int wantW, int wantH) {
        int w = 0, h = 0, xw = 0, xh = 0;
        for (int i = 0; i < 100; ++i) {
            if (window->BeginFrame()) window->Present({0, 0, 0, 1});
            controls->GetWindowSize(w, h);
            if (w == wantW && h == wantH && XWindowSize(env, xw, xh) && xw == wantW && xh == wantH)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::fprintf(stderr, "window %d x %d, X window %d x %d, wanted %d x %d\n", w, h, xw, xh, wantW,
                     wantH);
        return false;
    };
    if (!settle(540, 960)) return 1;
    struct Case {
        int width, height;
    };
    for (Case c : {Case{540, 720}, Case{444, 960}, Case{540, 960}}) {
        window->SetResolution(c.width, c.height, true);
        if (!settle(c.width, c.height)) return 1;
        const Engine::Gfx::Image* frame = window->BeginFrame();
        if (!frame || frame->width() != c.width || frame->height() != c.height) {
            std::fprintf(stderr, "the picture is not %d x %d: no letterbox wanted\n", c.width, c.height);
            return 1;
        }
        if (Engine::Screen::width() != c.width || Engine::Screen::height() != c.height) {
            std::fprintf(stderr, "the screen is %d x %d, not %d x %d\n", Engine::Screen::width(),
                         Engine::Screen::height(), c.width, c.height);
            return 1;
        }
    }
    return 0;
}
}  // namespace

TEST(WindowTest, SetResolutionResizesTheRealWindowAndThePictureTakesItsShape) {
    if (!Installed("Xvfb") || !Installed("xwininfo")) GTEST_SKIP() << "Xvfb or xwininfo is not installed";
    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    // In a child process that ends at once, as a game ends: the display libraries keep a few allocations
    // to the end of any process that opened a window, which the leak check would report.
    EXPECT_EXIT(std::_Exit(CheckResolutions(display.name())), ::testing::ExitedWithCode(0), "");
}
