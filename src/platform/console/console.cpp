/*
 * Turns a typed line into a command call and keeps a bounded log of the exchange. The line is
 * split into words, the first picks a handler from a table keyed by lower-case name, and the
 * handler runs only if the number of remaining words fits its limits. The echoed input, errors and
 * help text all go through one log, which drops its oldest entries when full and then tells its
 * listeners that something changed, without passing them the text.
 */
#include "platform/console/console.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "platform/engine/engine.h"

namespace Engine {

namespace {
std::string Lower(std::string s) {
    // tolower is undefined for negative values other than EOF, so each char is taken as unsigned
    // first.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string CountText(const Console::Command& c) {
    if (c.maxArgs < 0) return "at least " + std::to_string(c.minArgs);
    if (c.minArgs == c.maxArgs) return std::to_string(c.minArgs);
    return std::to_string(c.minArgs) + " to " + std::to_string(c.maxArgs);
}
}  // namespace

void Console::Serialize(Fields& f) {
    int size = static_cast<int>(bufferSize);
    f("bufferSize", size);
    // Clamped before the cast: a loaded -1 would otherwise become a huge size_t and leave the log
    // practically unbounded.
    bufferSize = static_cast<size_t>(std::max(1, size));
}

void Console::Awake() {
    RegisterCommand(
        "help",
        [this](const Args& a) {
            if (!a.empty()) {
                const Command* c = FindCommand(a[0]);
                if (!c) {
                    Log("No command \"" + a[0] + "\"", LogKind::ERROR);
                    return;
                }
                Log(c->name + ": " + c->help + " (" + CountText(*c) + " arguments)", LogKind::SYSTEM);
                return;
            }
            for (const auto& [name, c] : commands_) Log(name + ": " + c.help, LogKind::SYSTEM);
        },
        0, 1, "List the commands, or describe one");
}

void Console::RegisterCommand(const std::string& name, Handler handler, int minArgs, int maxArgs,
                              const std::string& help) {
    const std::string key = Lower(name);
    if (key.empty() || !handler) return;
    // A name that differs only in case replaces the earlier command. A negative maxArgs is stored
    // as given and means no upper limit.
    commands_[key] = Command{key, std::move(handler), std::max(0, minArgs), maxArgs, help};
}

const Console::Command* Console::FindCommand(const std::string& name) const {
    auto it = commands_.find(Lower(name));
    return it == commands_.end() ? nullptr : &it->second;
}

// Quotes group words and may yield an empty one: say "a b" "" gives three words: say, a b and an
// empty word. An unclosed quote runs to the end of the line.
Console::Args Console::SplitLine(const std::string& line) {
    Args out;
    std::string word;
    bool quoted = false, has = false;
    for (char ch : line) {
        if (ch == '"') {
            quoted = !quoted;
            has = true;
        } else if (!quoted && std::isspace(static_cast<unsigned char>(ch))) {
            if (has) out.push_back(word);
            word.clear();
            has = false;
        } else {
            word += ch;
            has = true;
        }
    }
    if (has) out.push_back(word);
    return out;
}

bool Console::RunCommandLine(const std::string& line) {
    Args words = SplitLine(line);
    // A blank line is neither echoed nor reported as an error.
    if (words.empty()) return false;
    Log("> " + line, LogKind::INPUT);
    const Command* c = FindCommand(words[0]);
    if (!c) {
        Log("Unknown command \"" + words[0] + "\"; type \"help\" for the list", LogKind::ERROR);
        return false;
    }
    Args args(words.begin() + 1, words.end());
    const int n = static_cast<int>(args.size());
    if (n < c->minArgs || (c->maxArgs >= 0 && n > c->maxArgs)) {
        Log("\"" + c->name + "\" takes " + CountText(*c) + " arguments, not " + std::to_string(n),
            LogKind::ERROR);
        return false;
    }
    // True means the handler returned without throwing, even if it logged an error itself, as help
    // does for an unknown name.
    try {
        c->handler(args);
    } catch (const std::exception& e) {
        Log("\"" + c->name + "\" failed: " + e.what(), LogKind::ERROR);
        return false;
    }
    return true;
}

void Console::Log(const std::string& text, LogKind kind) {
    // At least one entry is kept, so the newest line survives even when bufferSize is 0.
    buffer_.push_back({kind, text});
    while (buffer_.size() > std::max<size_t>(1, bufferSize)) buffer_.pop_front();
    Notify();
}

void Console::ClearLog() {
    buffer_.clear();
    Notify();
}

uint32_t Console::ColorOf(LogKind kind) {
    switch (kind) {
        case LogKind::INPUT:
            return 0x9FD8FF;
        case LogKind::OUTPUT:
            return 0xFFFFFF;
        case LogKind::WARNING:
            return 0xFFD166;
        case LogKind::ERROR:
            return 0xFF6B6B;
        case LogKind::SYSTEM:
            return 0xB8F2A0;
    }
    return 0xFFFFFF;
}

int Console::AddLogListener(std::function<void()> listener) {
    const int id = nextListener_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void Console::RemoveLogListener(int id) {
    listeners_.erase(
        std::remove_if(listeners_.begin(), listeners_.end(), [id](const auto& l) { return l.first == id; }),
        listeners_.end());
}

// Because the pass runs over a copy, a listener removed during it is still called this time, and
// one added waits for the next change.
void Console::Notify() {
    // A listener may remove itself (or others) while being told.
    auto copy = listeners_;
    for (auto& [id, fn] : copy)
        if (fn) fn();
}

QUARTET_COMPONENT(Console, "Engine.Console", Component);

}  // namespace Engine
