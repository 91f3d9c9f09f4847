#pragma once
// The engine's log sink. Lines go to stderr unless a sink is set; tests capture them with Log::Capture.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { INFO, WARNING, ERROR };

class Log {
public:
    static void Info(std::string_view msg) { Write(LogLevel::INFO, msg); }
    static void Warning(std::string_view msg) { Write(LogLevel::WARNING, msg); }
    static void Error(std::string_view msg) { Write(LogLevel::ERROR, msg); }
    static void Write(LogLevel level, std::string_view msg);

    using Sink = std::function<void(LogLevel, std::string_view)>;
    // Replaces the sink; returns the previous one. An empty sink restores stderr.
    static Sink SetSink(Sink sink);
    // Lines below this level are dropped before they reach the sink (default INFO: everything).
    static void SetMinimumLevel(LogLevel level);

    // Collects every line written while it lives (and still passes them on to the previous sink when asked).
    class Capture {
    public:
        explicit Capture(bool passThrough = false);
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
        struct Line {
            LogLevel level;
            std::string text;
        };
        const std::vector<Line>& lines() const { return lines_; }
        // How many captured lines contain `needle` (at or above `level`).
        int Count(std::string_view needle, LogLevel level = LogLevel::INFO) const;
        bool Contains(std::string_view needle) const { return Count(needle) > 0; }
        void Clear() { lines_.clear(); }

    private:
        std::vector<Line> lines_;
        Sink previous_;
    };
};

}  // namespace Engine
