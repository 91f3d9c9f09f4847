// The local backend under clients that misbehave: slow and idle connections are dropped and the others
// served, a number that does not fit is refused before anything converts it, a chunked body is capped like
// any other, every route that writes needs the token (or a mark derived from it), and an event sent twice is
// kept once. A real server on a loopback port, spoken to over plain sockets; other loopback addresses
// (127.0.0.x) stand for other clients.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/dev_backend_process.h"

using TestSupport::DevBackendProcess;
using Clock = std::chrono::steady_clock;

namespace {

// A connection to the backend from the loopback address `from` (127.0.0.1 when empty), or -1.
int Connect(int port, const char* from = "") {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (*from) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &local.sin_addr);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            ::close(fd);
            return -1;
        }
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the server has closed (or reset) the connection: a read that ends, without waiting.
bool ClosedByServer(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return false;
    char c;
    return ::recv(fd, &c, 1, MSG_DONTWAIT) <= 0;
}

// Sends a whole request and returns the answer (status line and body), or "" when none came in `seconds`.
std::string Ask(int port, const std::string& request, double seconds = 3) {
    int fd = Connect(port);
    if (fd < 0) return "";
    std::string answer;
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        char buf[4096];
        while (Clock::now() < deadline) {
            pollfd p{fd, POLLIN, 50};
            if (::poll(&p, 1, 50) <= 0) continue;
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            answer.append(buf, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    return answer;
}

std::string Status(const std::string& answer) {
    return answer.substr(0, answer.find("\r\n"));
}
std::string Body(const std::string& answer) {
    size_t at = answer.find("\r\n\r\n");
    return at == std::string::npos ? "" : answer.substr(at + 4);
}

std::string Post(const std::string& path, const std::string& body, const std::string& token) {
    return "POST /" + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nQuorbel-Token: " + token +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}
std::string Get(const std::string& target) {
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
}

// How long a real request takes to be answered.
double SecondsToAnswer(int port) {
    auto start = Clock::now();
    std::string answer = Ask(port, Get("/config/game_config.json"), 10);
    EXPECT_EQ(Status(answer), "HTTP/1.1 200 OK");
    return std::chrono::duration<double>(Clock::now() - start).count();
}

constexpr const char* OK = "HTTP/1.1 200 OK";

TEST(DevBackendGuard, SlowAndIdleClientsAreDroppedAndTheOthersServed) {
    DevBackendProcess backend;
    const int port = backend.port();
    // Fourteen clients that trickle a header, a byte at a time, and a crowd that connects and sends nothing.
    std::vector<int> slow, idle;
    for (int i = 0; i < 14; ++i) slow.push_back(Connect(port, "127.0.0.5"));
    for (int i = 0; i < 300; ++i) idle.push_back(Connect(port, "127.0.0.6"));
    for (int fd : slow) ASSERT_GE(fd, 0);
    for (int fd : idle) ASSERT_GE(fd, 0);
    const std::string head = "GET /config/game_config.json HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const auto start = Clock::now();
    size_t sent = 0;
    double worst = 0;
    bool slowDropped = false;
    while (!slowDropped && Clock::now() - start < std::chrono::seconds(9)) {
        for (int fd : slow) ::send(fd, head.data() + sent % head.size(), 1, MSG_NOSIGNAL);
        ++sent;
        worst = std::max(worst, SecondsToAnswer(port));
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        slowDropped = true;
        for (int fd : slow) slowDropped = slowDropped && ClosedByServer(fd);
    }
    const double dropAfter = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_TRUE(slowDropped) << "a client still trickling its header after " << dropAfter << " s";
    EXPECT_GE(dropAfter, 4.5) << "dropped before its time";
    EXPECT_LT(worst, 1.0) << "a real request waited behind the slow and idle clients";
    // The crowd beyond one client's share was dropped at once; its share went at the time-out.
    int idleOpen = 0;
    for (int fd : idle) idleOpen += ClosedByServer(fd) ? 0 : 1;
    EXPECT_EQ(idleOpen, 0);
    for (int fd : slow) ::close(fd);
    for (int fd : idle) ::close(fd);
    EXPECT_LT(SecondsToAnswer(port), 1.0);
}

TEST(DevBackendGuard, NumbersThatDoNotFitAreRefusedBeforeAnyConversion) {
    DevBackendProcess backend;
    const std::string token = DevBackendProcess::token();
    struct Case {
        const char* timeInMs;
        const char* status;
    } cases[] = {
        {"1700000000000", OK},
        {"1e300", "HTTP/1.1 400 Bad Request"},
        {"1.5", "HTTP/1.1 400 Bad Request"},
        {"9223372036854775808", "HTTP/1.1 400 Bad Request"},
        {"-9223372036854775808", OK},
        {"\"12\"", "HTTP/1.1 400 Bad Request"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeInMs);
        const std::string body =
            std::string(R"({"qbUid":"u","subMessages":[{"eventName":"n","timeInMs":)") + c.timeInMs + "}]}";
        EXPECT_EQ(Status(Ask(backend.port(), Post("tracking/event", body, token))), c.status);
    }
    // Only the batches that were accepted are stored.
    auto dump =
        nlohmann::json::parse(Body(Ask(backend.port(), Post("admin/dump", "{}", token))), nullptr, false);
    ASSERT_TRUE(dump.is_object());
    EXPECT_EQ(dump["events"].size(), 2u) << dump.dump();
}

TEST(DevBackendGuard, AChunkedBodyIsCappedLikeAnyOther) {
    DevBackendProcess backend;
    int fd = Connect(backend.port());
    ASSERT_GE(fd, 0);
    const std::string head =
        "POST /tracking/event HTTP/1.1\r\nHost: 127.0.0.1\r\nQuorbel-Token: " + DevBackendProcess::token() +
        "\r\nTransfer-Encoding: chunked\r\n\r\n";
    ASSERT_EQ(::send(fd, head.data(), head.size(), MSG_NOSIGNAL), static_cast<ssize_t>(head.size()));
    // 64 MB in chunks of 64 KiB, as long as the server reads them.
    const std::string piece(64 * 1024, 'x');
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
    const std::string chunk = size + piece + "\r\n";
    size_t accepted = 0;
    timeval tv{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    for (int i = 0; i < 1024; ++i) {
        ssize_t n = ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
        if (n <= 0) break;
        accepted += static_cast<size_t>(n);
        if (n < static_cast<ssize_t>(chunk.size())) break;
    }
    EXPECT_LT(accepted, size_t{16} << 20) << "the server read far past its cap";
    std::string answer;
    char buf[512];
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n > 0) answer.assign(buf, static_cast<size_t>(n));
    ::close(fd);
    EXPECT_EQ(Status(answer), "HTTP/1.1 413 Payload Too Large");
}

TEST(DevBackendGuard, EveryRouteThatWritesNeedsTheTokenAndEventsAreKeptOnce) {
    DevBackendProcess backend;
    const int port = backend.port();
    const std::string token = DevBackendProcess::token();
    const std::string batch = R"({"qbUid":"u","subMessages":[{"eventName":"a","timeInMs":1,"id":"s"},)"
                              R"({"eventName":"b","timeInMs":2,"id":"s"}]})";
    for (const char* path : {"tracking/event", "tracking/xpromo", "tracking/impression",
                             "player/push/registration", "player/auth", "admin/dump"})
        EXPECT_EQ(Status(Ask(port, Post(path, batch, "wrong"))), "HTTP/1.1 401 Unauthorized") << path;
    // The promotion hits are GETs the game makes to links from the list, without its token: each link
    // this server hands out carries a mark made with the token, and a link without it counts nothing.
    const std::string campaign = "/promo/impression?campaign=cmp-101";
    EXPECT_EQ(Status(Ask(port, Get(campaign))), "HTTP/1.1 401 Unauthorized");
    EXPECT_EQ(Status(Ask(port, Get(campaign + "&mark=00"))), "HTTP/1.1 401 Unauthorized");
    auto list =
        nlohmann::json::parse(Body(Ask(port, Post("player/promo/fetch/v2", "{}", token))), nullptr, false);
    ASSERT_TRUE(list.is_array() && !list.empty()) << list.dump();
    for (const char* field : {"impressionLink", "clickedLink"}) {
        std::string link = list[0].value(field, "");
        ASSERT_EQ(link.rfind(backend.baseUrl(), 0), 0u) << link;
        EXPECT_EQ(Status(Ask(port, Get("/" + link.substr(backend.baseUrl().size())))), OK) << link;
    }
    // The same batch twice (a resend after a kill) is stored once.
    EXPECT_EQ(Status(Ask(port, Post("tracking/event", batch, token))), OK);
    EXPECT_EQ(Status(Ask(port, Post("tracking/event", batch, token))), OK);
    auto dump = nlohmann::json::parse(Body(Ask(port, Post("admin/dump", "{}", token))), nullptr, false);
    ASSERT_TRUE(dump.is_object());
    EXPECT_EQ(dump["events"].size(), 2u) << dump.dump();
    EXPECT_EQ(dump["campaign_hits"].size(), 2u) << dump.dump();
}

}  // namespace
