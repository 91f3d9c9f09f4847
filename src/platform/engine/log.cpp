/*
 * Passes messages at or above a minimum level to one replaceable sink, or to stderr when none is
 * set. Capture puts its own sink in place and restores the earlier one when it ends, so nested
 * captures must end in reverse order.
 */
#include "platform/engine/log.h"

#include <cstdio>

namespace Engine {

namespace {
// Built on first use, so other static initialisers can already log.
Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}
LogLevel minimumLevel = LogLevel::INFO;
const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::INFO:
            return "info";
        case LogLevel::WARNING:
            return "warning";
        case LogLevel::ERROR:
            return "error";
    }
    return "?";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view msg) {
    if (level < minimumLevel) return;
    if (auto& s = CurrentSink()) {
        s(level, msg);
        return;
    }
    // A string_view need not end in a null character, so the length is given explicitly.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(msg.size()), msg.data());
}

Log::Sink Log::SetSink(Sink sink) {
    Sink old = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return old;
}

void Log::SetMinimumLevel(LogLevel level) {
    minimumLevel = level;
}

Log::Capture::Capture(bool passThrough) {
    previous_ = SetSink(nullptr);
    // The sink keeps `this`, so the Capture must stay at the same address while it is installed.
    SetSink([this, passThrough](LogLevel l, std::string_view m) {
        lines_.push_back({l, std::string(m)});
        if (passThrough) {
            if (previous_)
                previous_(l, m);
            else
                std::fprintf(stderr, "[%s] %.*s\n", LevelName(l), static_cast<int>(m.size()), m.data());
        }
    });
}

Log::Capture::~Capture() {
    SetSink(std::move(previous_));
}

// Counts matching lines, not occurrences: a line containing the needle twice adds one.
int Log::Capture::Count(std::string_view needle, LogLevel level) const {
    int n = 0;
    for (auto& l : lines_)
        if (l.level >= level && l.text.find(needle) != std::string::npos) ++n;
    return n;
}

}  // namespace Engine
