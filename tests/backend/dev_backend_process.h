#pragma once
// Starts the built local backend on a free loopback port for a test and stops it at the end.
// Header-only so that every test folder that needs a real backend can include it.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace TestSupport {

class DevBackendProcess {
public:
    // Extra flags go after the defaults (port 0, the repository's config folder, in-memory database).
    explicit DevBackendProcess(std::vector<std::string> extra = {}, int port = 0) {
        Start(std::move(extra), port, true, "");
    }
    // Only the given flags, started in `workingDir`: the backend must then find its own folders.
    static std::unique_ptr<DevBackendProcess> Bare(std::vector<std::string> flags,
                                                   const std::string& workingDir) {
        auto p = std::unique_ptr<DevBackendProcess>(new DevBackendProcess(Tag{}));
        p->Start(std::move(flags), 0, false, workingDir);
        return p;
    }
    ~DevBackendProcess() { Stop(); }
    DevBackendProcess(const DevBackendProcess&) = delete;
    DevBackendProcess& operator=(const DevBackendProcess&) = delete;

    int port() const { return port_; }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    static std::string token() { return "qt-local-7f3a9c2e5b"; }

    void Stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
        if (out_) {
            std::fclose(out_);
            out_ = nullptr;
        }
    }

private:
    struct Tag {};
    explicit DevBackendProcess(Tag) {}
    void Start(std::vector<std::string> extra, int port, bool repositoryConfig,
               const std::string& workingDir) {
        std::vector<std::string> args = {std::string(QUARTET_BINARY_DIR) + "/quartet-devbackend", "--port",
                                         std::to_string(port)};
        if (repositoryConfig) {
            args.push_back("--config-dir");
            args.push_back(std::string(QUARTET_SOURCE_DIR) + "/tools/devbackend/config");
        }
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        if (!workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
        int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (rc != 0) {
            ::close(fds[0]);
            pid_ = -1;
            throw std::runtime_error("cannot start " + args[0]);
        }
        out_ = ::fdopen(fds[0], "r");
        char line[256] = {0};
        if (!out_ || !std::fgets(line, sizeof line, out_)) {
            Stop();
            throw std::runtime_error("devbackend printed nothing");
        }
        std::string s(line);
        const std::string prefix = "listening on 127.0.0.1:";
        if (s.rfind(prefix, 0) != 0) {
            Stop();
            throw std::runtime_error("unexpected first line: " + s);
        }
        port_ = std::stoi(s.substr(prefix.size()));
        // The backend logs every request to its output; a thread-free test never reads it, so let it go
        // nowhere rather than fill the pipe.
        std::fclose(out_);
        out_ = nullptr;
    }

    pid_t pid_ = -1;
    int port_ = 0;
    std::FILE* out_ = nullptr;
};

}  // namespace TestSupport
