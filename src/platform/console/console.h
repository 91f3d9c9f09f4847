#pragma once
// A debug command console: named commands with a help text and a minimum and maximum argument count, typed
// command lines, and a bounded log of what was typed and answered. It knows nothing of what its commands do.
//
//   auto* terminal = object->AddComponent<Engine::Console>();
//   terminal->RegisterCommand("echo", [](const Engine::Console::Args& a) { ... }, 1, 2, "Print a word or
//   two"); terminal->RunCommandLine("echo hello world");
//
// A line is split at blanks; double quotes keep blanks inside one argument ("a b"). The first word names the
// command (case does not matter). An unknown command, a wrong argument count or a handler that throws logs
// one ERROR line and nothing else happens. "help" lists the commands, "help NAME" one of them.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace Engine {

class Console : public Component {
public:
    enum class LogKind { INPUT = 0, OUTPUT = 1, WARNING = 2, ERROR = 3, SYSTEM = 4 };
    struct LogLine {
        LogKind kind;
        std::string text;
    };
    using Args = std::vector<std::string>;
    using Handler = std::function<void(const Args&)>;
    struct Command {
        std::string name;
        Handler handler;
        int minArgs = 0;
        int maxArgs = 0;  // -1: no upper bound
        std::string help;
    };

    // Lines kept; the oldest go first.
    size_t bufferSize = 256;

    void Serialize(Fields& f) override;
    void Awake() override;

    // Adds or replaces a command (its name is kept in lower case).
    void RegisterCommand(const std::string& name, Handler handler, int minArgs, int maxArgs,
                         const std::string& help);
    const Command* FindCommand(const std::string& name) const;
    const std::map<std::string, Command>& Commands() const { return commands_; }

    // Runs one typed line; false when it named no command, had a wrong argument count or its handler failed.
    bool RunCommandLine(const std::string& line);
    static Args SplitLine(const std::string& line);

    void Log(const std::string& text, LogKind kind = LogKind::OUTPUT);
    const std::deque<LogLine>& Buffer() const { return buffer_; }
    void ClearLog();
    // The colour a line of that kind is shown in, 0xRRGGBB.
    static uint32_t ColorOf(LogKind kind);

    // Told after every change of the buffer.
    int AddLogListener(std::function<void()> listener);
    void RemoveLogListener(int id);

private:
    void Notify();
    std::map<std::string, Command> commands_;
    std::deque<LogLine> buffer_;
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int nextListener_ = 1;
};

}  // namespace Engine
