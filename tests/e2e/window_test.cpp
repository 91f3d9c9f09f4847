// The real window under a virtual X display: the game opens its window, a click during the splash does no
// harm, Escape on the bare game view does nothing, and the first level is won by a synthetic mouse click on
// its pin. Skipped where Xvfb or xdotool is not installed (scripts/install-deps.sh installs both).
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
        std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1024x1200x24", "-nolisten", "tcp"};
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
        if (n > 0) name_ = ":" + std::to_string(std::atoi(buf));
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
    std::string cmd = env + QUARTET_BINARY_DIR + "/quartet --offline --level PullThePin_1 --seconds 8 --data-dir " +
                      data.string() + " 2>/dev/null";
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
