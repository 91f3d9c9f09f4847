/*
 * Keeps a table of font files that are still to arrive, keyed by path, and moves each through
 * waiting, fetching and failed. Expect adds an entry, Need starts its fetch, and Arrived removes
 * it on success or marks it failed; a path without an entry is treated as an ordinary file.
 */
#include "platform/text/late_fonts.h"

#include <algorithm>
#include <chrono>
#include <map>

namespace Engine::Text::LateFonts {

namespace {

enum class State { WAITING, FETCHING, FAILED };

struct Entry {
    Fetcher fetch;
    Coverage coverage;
    std::string standIn;
    State state = State::WAITING;
    // Set only on failure, and read only in the FAILED state.
    std::chrono::steady_clock::time_point failedAt;
};

std::map<std::string, Entry>& Files() {
    static std::map<std::string, Entry> files;
    return files;
}

uint64_t g_generation = 0;

}  // namespace

void Expect(const std::string& path, Fetcher fetch, Coverage coverage, std::string standIn) {
    Entry e;
    e.fetch = std::move(fetch);
    e.coverage = std::move(coverage);
    e.standIn = std::move(standIn);
    Files()[path] = std::move(e);
}

bool MayHave(const std::string& path, char32_t cp) {
    auto& files = Files();
    if (files.empty()) return true;
    auto it = files.find(path);
    if (it == files.end() || it->second.coverage.empty()) return true;
    // The search relies on sorted, disjoint ranges. With 20-7E and 600-6FF (hex), 41 lands on the
    // first and is inside; 100 lands on the second, which starts after it, so the answer is false.
    const Coverage& c = it->second.coverage;
    // The first range that ends at cp or after it.
    auto r = std::lower_bound(c.begin(), c.end(), cp,
                              [](const auto& range, char32_t v) { return range.second < v; });
    return r != c.end() && r->first <= cp;
}

std::string StandIn(const std::string& path) {
    auto it = Files().find(path);
    return it == Files().end() ? std::string() : it->second.standIn;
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
    // Keeps repeated glyph queries from hammering a failing fetch: 4 seconds after a failure this
    // returns, after 12 it fetches again.
    if (e.state == State::FAILED &&
        std::chrono::steady_clock::now() - e.failedAt < std::chrono::duration<double>(RETRY_SECONDS))
        return;
    // Set before the call, so a failure reported from within the fetcher is not overwritten.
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
    // Failures count too, so that text is laid out again without the font that did not come.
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
