// --offline opens no connection at all: the real game played headless against a listening loopback socket
// that counts every connection it is offered. Without the flag the same run does connect, so the count sees
// what it is meant to.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/game_process.h"

namespace fs = std::filesystem;

namespace {

// A socket that listens on a free loopback port and never answers; the kernel queues whatever connects.
class CountingListener {
public:
    CountingListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), len) == 0 && ::listen(fd_, 256) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port_ = ntohs(a.sin_port);
    }
    ~CountingListener() {
        if (fd_ >= 0) ::close(fd_);
    }
    int port() const { return port_; }
    // Takes every connection waiting and returns how many there were.
    int Drain() {
        int n = 0;
        for (int c; (c = ::accept(fd_, nullptr, nullptr)) >= 0; ++n) ::close(c);
        return n;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST(Offline, TheOfflineFlagOpensNoConnectionAtAll) {
    CountingListener listener;
    ASSERT_GT(listener.port(), 0);
    const fs::path data = fs::temp_directory_path() / ("quartet-offline-" + std::to_string(::getpid()));
    const std::string url = "http://127.0.0.1:" + std::to_string(listener.port()) + "/";
    auto play = [&](bool offline) {
        fs::remove_all(data);
        std::vector<std::string> args = {"--headless",  "--backend", url, "--data-dir",
                                         data.string(), "--seconds", "30"};
        if (offline) args.push_back("--offline");
        pid_t game = GameProcess::Spawn(args);
        EXPECT_GT(game, 0);
        EXPECT_EQ(GameProcess::WaitAtMost(game, 120), 0);
        return listener.Drain();
    };
    EXPECT_EQ(play(true), 0) << "connections made while offline";
    EXPECT_GT(play(false), 0) << "online the game never connected: the count sees nothing";
    fs::remove_all(data);
}

}  // namespace
