#include "platform/text/late_fonts.h"

#include <chrono>
#include <map>

namespace Engine::Text::LateFonts {

namespace {

enum class State { WAITING, FETCHING, FAILED };

struct Entry {
    Fetcher fetch;
    State state = State::WAITING;
    std::chrono::steady_clock::time_point failedAt;
};

std::map<std::string, Entry>& Files() {
    static std::map<std::string, Entry> files;
    return files;
}

uint64_t g_generation = 0;

}  // namespace

void Expect(const std::string& path, Fetcher fetch) {
    Files()[path] = Entry{std::move(fetch)};
}

bool IsExpected(const std::string& path) {
    return Files().count(path) != 0;
}

bool IsOnItsWay(const std::string& path) {
    auto& files = Files();
    if (files.empty()) return false;
    auto it = files.find(path);
    return it != files.end() && it->second.state != State::FAILED;
}

void Need(const std::string& path) {
    auto it = Files().find(path);
    if (it == Files().end()) return;
    Entry& e = it->second;
    if (e.state == State::FETCHING) return;
    if (e.state == State::FAILED &&
        std::chrono::steady_clock::now() - e.failedAt < std::chrono::duration<double>(RETRY_SECONDS))
        return;
    e.state = State::FETCHING;
    if (e.fetch) {
        e.fetch(path);
    } else {
        Arrived(path, false);
    }
}

void Arrived(const std::string& path, bool ok) {
    auto it = Files().find(path);
    if (it == Files().end()) return;
    if (ok) {
        Files().erase(it);
    } else {
        it->second.state = State::FAILED;
        it->second.failedAt = std::chrono::steady_clock::now();
    }
    ++g_generation;
}

uint64_t Generation() {
    return g_generation;
}

void Reset() {
    Files().clear();
    ++g_generation;
}

}  // namespace Engine::Text::LateFonts
