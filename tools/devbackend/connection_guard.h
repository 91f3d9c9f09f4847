#pragma once
// Keeps slow, idle and greedy clients from starving the local backend's workers.
//
// The HTTP library gives each connection a worker until the connection closes, and its read time-out counts
// per read, so a client that trickles one header byte every few seconds, or opens connections and sends
// nothing, would hold workers forever. The guard watches the server's open connections from a thread of its
// own and shuts down, so that the worker is freed at once:
//   - a connection whose request (headers and body) has not been read READ_TIMEOUT seconds after it opened;
//   - the newest connections of a client (a peer address) beyond MAX_PER_CLIENT;
//   - the newest connections beyond MAX_OPEN in all.
// A request counts as read once its handler runs (Served); what the handler then takes is its own affair.
// Each connection serves one request (no keep-alive), so an idle kept-alive connection holds no worker.

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>

namespace DevBackend {

class ConnectionGuard {
public:
    static constexpr int READ_TIMEOUT_MS = 5000;
    static constexpr size_t MAX_PER_CLIENT = 16;
    static constexpr size_t MAX_OPEN = 128;
    // Workers: more than one client may hold, so the others are always served.
    static constexpr size_t WORKERS = 48;

    ConnectionGuard() = default;
    ~ConnectionGuard() { Stop(); }
    ConnectionGuard(const ConnectionGuard&) = delete;
    ConnectionGuard& operator=(const ConnectionGuard&) = delete;

    // Starts watching the connections accepted on `port`.
    void Start(int port);
    void Stop();
    // The request of the connection from this peer has been read.
    void Served(const std::string& ip, int port);
    // Connections dropped so far (for the log and tests).
    int Dropped() const { return dropped_; }

private:
    // A connection as the kernel names it: file descriptor, peer address and port.
    using Key = std::tuple<int, std::string, int>;
    struct Seen {
        std::chrono::steady_clock::time_point opened;
        unsigned long order = 0;  // accept order as first seen: newest are dropped first
        bool shut = false;        // dropped; its worker has yet to close it
    };
    void Watch();
    void Scan();

    int port_ = 0;
    std::atomic<bool> running_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::map<Key, Seen> open_;
    std::set<std::pair<std::string, int>> served_;
    unsigned long next_ = 0;
    std::atomic<int> dropped_{0};
};

}  // namespace DevBackend
