#include "connection_guard.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace DevBackend {

namespace {

constexpr auto SCAN_INTERVAL = std::chrono::milliseconds(100);

// The peer of `fd` when it is a connection accepted on `port` (not the listening socket, which has none).
bool PeerOf(int fd, int port, std::string& ip, int& peerPort) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) return false;
    sockaddr_in local{}, peer{};
    socklen_t len = sizeof local;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) != 0 || local.sin_family != AF_INET ||
        ntohs(local.sin_port) != port)
        return false;
    len = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) != 0 || peer.sin_family != AF_INET)
        return false;
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
    ip = text;
    peerPort = ntohs(peer.sin_port);
    return true;
}

// The descriptors open in this process, as the kernel lists them (a walk over every possible number would
// cost far more once the limit of open files is raised).
std::vector<int> OpenDescriptors() {
    std::vector<int> fds;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        const int own = ::dirfd(dir);
        while (dirent* e = ::readdir(dir)) {
            if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
            int fd = std::atoi(e->d_name);
            if (fd != own) fds.push_back(fd);
        }
        ::closedir(dir);
    }
    return fds;
}

}  // namespace

void ConnectionGuard::Start(int port) {
    port_ = port;
    // The library listens with a backlog of 5: a burst of connections beyond it is left half open by the
    // kernel and later closed unanswered. A listening socket may be told a larger backlog at any time.
    for (int fd : OpenDescriptors()) {
        sockaddr_in local{};
        socklen_t len = sizeof local;
        int listening = 0;
        socklen_t size = sizeof listening;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) == 0 &&
            local.sin_family == AF_INET && ntohs(local.sin_port) == port &&
            ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 && listening)
            ::listen(fd, SOMAXCONN);
    }
    running_ = true;
    thread_ = std::thread([this] { Watch(); });
}

void ConnectionGuard::Stop() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
}

void ConnectionGuard::Served(const std::string& ip, int port) {
    std::lock_guard lock(mutex_);
    served_.insert({ip, port});
}

void ConnectionGuard::Watch() {
    while (running_) {
        Scan();
        std::this_thread::sleep_for(SCAN_INTERVAL);
    }
}

void ConnectionGuard::Scan() {
    const auto now = std::chrono::steady_clock::now();
    std::map<Key, Seen> current;
    std::lock_guard lock(mutex_);
    for (int fd : OpenDescriptors()) {
        std::string ip;
        int peerPort = 0;
        if (!PeerOf(fd, port_, ip, peerPort)) continue;
        Key key{fd, ip, peerPort};
        auto it = open_.find(key);
        current[key] = it != open_.end() ? it->second : Seen{now, next_++};
    }
    // Served marks of connections that have closed are forgotten with them.
    std::set<std::pair<std::string, int>> stillServed;
    for (const auto& [key, seen] : current) {
        auto peer = std::make_pair(std::get<1>(key), std::get<2>(key));
        if (served_.count(peer)) stillServed.insert(peer);
    }
    served_ = std::move(stillServed);

    // Oldest first: the bounds keep the connections that came first.
    std::vector<std::pair<Key, Seen>> byAge(current.begin(), current.end());
    std::sort(byAge.begin(), byAge.end(),
              [](const auto& a, const auto& b) { return a.second.order < b.second.order; });
    std::map<std::string, size_t> perClient;
    size_t kept = 0;
    for (const auto& [key, seen] : byAge) {
        if (seen.shut) continue;
        const auto& [fd, ip, peerPort] = key;
        const bool served = served_.count({ip, peerPort}) > 0;
        const bool late = !served && now - seen.opened > std::chrono::milliseconds(READ_TIMEOUT_MS);
        const bool tooMany = ++perClient[ip] > MAX_PER_CLIENT || kept >= MAX_OPEN;
        if (!late && !tooMany) {
            ++kept;
            continue;
        }
        // The descriptor may have been closed and reused since the scan: drop it only if it is still the same
        // connection. Shutting it down wakes its worker, which then closes it.
        std::string nowIp;
        int nowPort = 0;
        if (PeerOf(fd, port_, nowIp, nowPort) && nowIp == ip && nowPort == peerPort) {
            ::shutdown(fd, SHUT_RDWR);
            ++dropped_;
        }
        current[key].shut = true;
    }
    open_ = std::move(current);
}

}  // namespace DevBackend
