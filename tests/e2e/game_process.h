#pragma once
// The real game binary as a child process, for tests of what players run: started with arguments, its
// standard error kept in a file, waited for with a bound.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace GameProcess {

// Starts the game with `args`, its standard error going to `output` (or nowhere). -1 when it cannot start.
inline pid_t Spawn(const std::vector<std::string>& args, const std::string& output = "/dev/null") {
    std::vector<std::string> argv = {std::string(QUARTET_BINARY_DIR) + "/quartet"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// The same with the child's address space capped at `memoryBytes`, so a game that reads without a bound is
// stopped by the kernel instead of taking the machine's memory. (Builds with AddressSanitizer reserve far
// more address space than they use; they run without the cap.)
inline pid_t SpawnWithMemoryCap(const std::vector<std::string>& args, const std::string& output,
                                rlim_t memoryBytes) {
#if defined(__SANITIZE_ADDRESS__)
    (void)memoryBytes;
    return Spawn(args, output);
#else
    std::vector<std::string> argv = {std::string(QUARTET_BINARY_DIR) + "/quartet"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid != 0) return pid;
    // The child: only async-signal-safe calls until exec.
    rlimit cap{memoryBytes, memoryBytes};
    ::setrlimit(RLIMIT_AS, &cap);
    int out = ::open("/dev/null", O_WRONLY);
    int err = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) ::dup2(out, 1);
    if (err >= 0) ::dup2(err, 2);
    ::execve(raw[0], raw.data(), environ);
    ::_exit(127);
#endif
}

// Waits for the process; its exit code, or -signal.
inline int Wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// Waits at most `seconds` of wall time, then kills it: the exit code, -signal, or -SIGKILL when it had to
// be killed (`stalled` then set).
inline int WaitAtMost(pid_t pid, double seconds, bool* stalled = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            if (stalled) *stalled = true;
            Wait(pid);
            return -SIGKILL;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (stalled) *stalled = false;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

}  // namespace GameProcess
