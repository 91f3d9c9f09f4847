// The local backend itself: what it serves, where it finds its files, how it treats unauthenticated or
// oversized requests, and how copies side by side keep to their own ports. Spoken to over plain sockets so
// that every byte on the wire is the test's own.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "backend/dev_backend_process.h"

using TestSupport::DevBackendProcess;
namespace fs = std::filesystem;

namespace {

// Sends `head` (and `bodyBytes` zero bytes after it) and returns the start of the answer (its first 512
// bytes), or "" when none came within two seconds of the request head.
std::string AnswerOf(int port, const std::string& head, size_t bodyBytes = 0) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return "";
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval tv{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::send(fd, head.data(), head.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(head.size())) {
        std::string zeros(std::min<size_t>(bodyBytes, 64 * 1024), '\0');
        if (!zeros.empty())
            ::send(fd, zeros.data(), zeros.size(), MSG_NOSIGNAL);  // the server may stop reading
        char buf[512];
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n > 0) answer.assign(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return answer;
}

// The answer's status line.
std::string StatusOf(int port, const std::string& head, size_t bodyBytes = 0) {
    const std::string answer = AnswerOf(port, head, bodyBytes);
    return answer.substr(0, answer.find("\r\n"));
}

// The value of a header of the answer's head ("" when absent).
std::string HeaderOf(const std::string& answer, const std::string& name) {
    const std::string key = "\r\n" + name + ": ";
    const size_t at = answer.find(key);
    if (at == std::string::npos || at > answer.find("\r\n\r\n")) return "";
    const size_t from = at + key.size();
    return answer.substr(from, answer.find("\r\n", from) - from);
}

std::string Get(int port, const std::string& target) {
    return StatusOf(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

fs::path TempDir() {
    auto dir = fs::temp_directory_path() / ("quartet_devbackend_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

constexpr const char* OK = "HTTP/1.1 200 OK";
constexpr const char* NOT_FOUND = "HTTP/1.1 404 Not Found";

}  // namespace

TEST(DevBackend, OnlyTheNamedConfigurationFilesAreServedAndTheTokenNever) {
    DevBackendProcess shipped;
    const std::string base = shipped.baseUrl();
    EXPECT_EQ(Get(shipped.port(), "/config/game_config.json"), OK);
    EXPECT_EQ(Get(shipped.port(), "/config/server.json"), NOT_FOUND);
    EXPECT_EQ(Get(shipped.port(), "/game/proxy?link=" + base + "config/server.json"), NOT_FOUND);
    EXPECT_EQ(Get(shipped.port(), "/config/..%2Fserver.json"), NOT_FOUND);

    // A folder that holds other files: only the configuration and what --serve adds go out.
    auto dir = TempDir();
    std::ofstream(dir / "game_config.json") << R"({"cfgId":"a"})";
    std::ofstream(dir / "other.json") << R"({"cfgId":"b"})";
    std::ofstream(dir / "server.json") << R"({"token":"leak"})";
    std::ofstream(dir / "notes.txt") << "private";
    DevBackendProcess custom({"--config-dir", dir.string(), "--serve", "other.json"});
    struct Case {
        const char* name;
        const char* status;
    };
    for (const Case& c : {Case{"game_config.json", OK}, Case{"other.json", OK},
                          Case{"server.json", NOT_FOUND}, Case{"notes.txt", NOT_FOUND}}) {
        EXPECT_EQ(Get(custom.port(), std::string("/config/") + c.name), c.status) << c.name;
        EXPECT_EQ(Get(custom.port(), "/game/proxy?link=" + custom.baseUrl() + "config/" + c.name), c.status)
            << c.name;
    }
    fs::remove_all(dir);
}

TEST(DevBackend, StartedFromAnotherFolderItFindsItsOwnConfigurationAndToken) {
    auto dir = TempDir();
    auto backend = DevBackendProcess::Bare({}, dir.string());
    EXPECT_EQ(Get(backend->port(), "/config/game_config.json"), OK);
    std::string body = R"({"bundleId":"com.test"})";
    EXPECT_EQ(StatusOf(backend->port(),
                       "POST /player/auth HTTP/1.1\r\nHost: x\r\nConnection: close\r\nQuorbel-Token: " +
                           DevBackendProcess::token() + "\r\nContent-Length: " + std::to_string(body.size()) +
                           "\r\n\r\n" + body),
              OK);
    fs::remove_all(dir);
}

TEST(DevBackend, TheTokenIsCheckedBeforeTheBodyAndBodiesAreCapped) {
    DevBackendProcess backend;
    const std::string huge = "Content-Length: 314572800\r\n";  // 300 MB announced, 64 KB sent
    struct Case {
        const char* name;
        std::string token;
        const char* status;
    };
    const Case cases[] = {
        {"no token", "", "HTTP/1.1 401 Unauthorized"},
        {"wrong token", "Quorbel-Token: nope\r\n", "HTTP/1.1 401 Unauthorized"},
        {"right token, too large", "Quorbel-Token: " + DevBackendProcess::token() + "\r\n",
         "HTTP/1.1 413 Payload Too Large"},
    };
    for (const Case& c : cases) {
        auto start = std::chrono::steady_clock::now();
        std::string status =
            StatusOf(backend.port(), "POST /tracking/event HTTP/1.1\r\nHost: x\r\n" + c.token + huge + "\r\n",
                     64 * 1024);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(status, c.status) << c.name;
        EXPECT_LT(seconds, 1.5) << c.name;  // answered on the headers, not after waiting for the body
    }
    // The server is still there and counts the refused calls.
    EXPECT_EQ(Get(backend.port(), "/config/game_config.json"), OK);
}

// A page served from another loopback port (the web build) may call the backend: its origin is echoed back
// (never "*", never credentials), any other origin gets no grant, and the token is still required.
TEST(DevBackend, LoopbackPagesMayCallAcrossOriginsAndNoOtherPage) {
    DevBackendProcess backend;
    struct Case {
        const char* origin;
        bool allowed;
    };
    for (const Case& c :
         {Case{"http://127.0.0.1:8123", true}, Case{"http://localhost:5000", true},
          Case{"http://[::1]:80", true}, Case{"http://127.10.0.3", true}, Case{"http://evil.example", false},
          Case{"http://127.0.0.1.evil.example:80", false}, Case{"https://evil.example:8123", false},
          Case{"null", false}, Case{"http://127.0.0.1:8123/path", false}}) {
        const std::string origin = std::string("Origin: ") + c.origin + "\r\n";
        const std::string get =
            AnswerOf(backend.port(), "GET /config/game_config.json HTTP/1.1\r\nHost: x\r\n" + origin +
                                         "Connection: close\r\n\r\n");
        EXPECT_EQ(get.substr(0, get.find("\r\n")), OK) << c.origin;
        EXPECT_EQ(HeaderOf(get, "Access-Control-Allow-Origin"), c.allowed ? c.origin : "") << c.origin;
        EXPECT_EQ(HeaderOf(get, "Access-Control-Allow-Credentials"), "") << c.origin;

        const std::string preflight = AnswerOf(
            backend.port(), "OPTIONS /player/auth HTTP/1.1\r\nHost: x\r\n" + origin +
                                "Access-Control-Request-Method: POST\r\nAccess-Control-Request-Headers: "
                                "content-type, quorbel-token\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(preflight.rfind("HTTP/1.1 204", 0) == 0, c.allowed) << c.origin << ": " << preflight;
        EXPECT_EQ(HeaderOf(preflight, "Access-Control-Allow-Headers"),
                  c.allowed ? "Content-Type, Quorbel-Token" : "")
            << c.origin;

        // The grant lets a page read an answer; it does not stand in for the token.
        const std::string unauthorized =
            AnswerOf(backend.port(), "POST /player/auth HTTP/1.1\r\nHost: x\r\n" + origin +
                                         "Content-Length: 2\r\nConnection: close\r\n\r\n{}");
        EXPECT_EQ(unauthorized.substr(0, unauthorized.find("\r\n")), "HTTP/1.1 401 Unauthorized") << c.origin;
        EXPECT_EQ(HeaderOf(unauthorized, "Access-Control-Allow-Origin"), c.allowed ? c.origin : "")
            << c.origin;
    }
}

// Copies of the local backend side by side (two ./run, or a run beside the tests) each get a port of their
// own, and a port another copy holds is refused, not shared: shared, the kernel would hand part of the first
// copy's connections to the second one unnoticed.
TEST(DevBackend, EachCopyGetsItsOwnPortAndATakenPortIsRefused) {
    DevBackendProcess first, second;
    EXPECT_NE(first.port(), second.port());
    EXPECT_EQ(Get(first.port(), "/config/game_config.json"), OK);
    EXPECT_EQ(Get(second.port(), "/config/game_config.json"), OK);

    const std::string port = std::to_string(first.port());
    const std::string command = "timeout 10 " + std::string(QUARTET_BINARY_DIR) +
                                "/quartet-devbackend --port " + port + " --db :memory: 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buf[256];
    while (std::fgets(buf, sizeof buf, pipe)) output += buf;
    const int status = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;  // (124: it bound the port and ran until the time-out)
    EXPECT_EQ(output, "devbackend: cannot bind 127.0.0.1:" + port + "\n");
    EXPECT_EQ(Get(first.port(), "/config/game_config.json"), OK);
}

// ./run's way of starting it (tools/devbackend/local_backend.sh): a second copy beside a first gets a
// backend and an address of its own, each answers for itself in the shared log, and asking for the port a
// copy holds stops with the backend's reason.
TEST(DevBackend, RunStartsABackendOfItsOwnBesideAnother) {
    const auto dir = TempDir();
    const std::string start = "start_local_backend '" + std::string(QUARTET_BINARY_DIR) +
                              "/quartet-devbackend' '" + dir.string() + "'";
    const std::string script = "set -u; source '" + std::string(QUARTET_SOURCE_DIR) +
                               "/tools/devbackend/local_backend.sh'\n" + start +
                               " && echo \"$BACKEND_PID $BACKEND_URL\"\n" + start +
                               " && echo \"$BACKEND_PID $BACKEND_URL\"\n"
                               "port=${BACKEND_URL##*:}; BACKEND_PORT=${port%/} " +
                               start + " 2>&1 || echo refused\n";
    std::ofstream(dir / "start.sh") << script;
    std::FILE* pipe = ::popen(("bash '" + (dir / "start.sh").string() + "'").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::string> lines;
    char buf[256];
    while (std::fgets(buf, sizeof buf, pipe)) lines.emplace_back(buf, std::strcspn(buf, "\n"));
    ::pclose(pipe);

    struct Copy {
        pid_t pid = -1;
        int port = 0;
    };
    // The copies outlive the shell that started them: they are stopped however the test ends.
    struct Copies : std::vector<Copy> {
        void StopAll() {
            for (const Copy& c : *this) ::kill(c.pid, SIGTERM);
            for (int i = 0; i < 100; ++i) {
                bool running = false;
                for (const Copy& c : *this) running = running || ::kill(c.pid, 0) == 0;
                if (!running) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            clear();
        }
        ~Copies() { StopAll(); }
    } copies;
    for (size_t i = 0; i < std::min<size_t>(lines.size(), 2); ++i) {
        Copy c;
        int n = 0;
        if (std::sscanf(lines[i].c_str(), "%d http://127.0.0.1:%d/%n", &c.pid, &c.port, &n) == 2 &&
            n == static_cast<int>(lines[i].size()))
            copies.push_back(c);
    }
    ASSERT_EQ(copies.size(), 2u) << ::testing::PrintToString(lines);
    EXPECT_NE(copies[0].port, copies[1].port);
    for (const Copy& c : copies) EXPECT_EQ(Get(c.port, "/config/game_config.json"), OK);
    ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[2], "the local backend did not start: devbackend: cannot bind 127.0.0.1:" +
                            std::to_string(copies[1].port));
    EXPECT_EQ(lines[3], "refused");

    // Each request shows in the log under the address that served it (written as the copy logs it).
    auto logged = [&](const Copy& c, const std::string& log) {
        return log.find("[127.0.0.1:" + std::to_string(c.port) + "] GET /config/game_config.json 200") !=
               std::string::npos;
    };
    std::string log;
    for (int i = 0; i < 100 && !(logged(copies[0], log) && logged(copies[1], log)); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream logFile(dir / "log.txt");
        log.assign(std::istreambuf_iterator<char>(logFile), std::istreambuf_iterator<char>());
    }
    EXPECT_TRUE(logged(copies[0], log) && logged(copies[1], log)) << log;
    fs::remove_all(dir);
}
