/*
 * Builds each written line from tag, identifier and message, and hands it to the engine log as an
 * error or as information.
 */
#include "core/logger.h"

#include "platform/engine/log.h"

namespace Quorbel {

namespace {
std::function<std::string()>& UserIdSource() {
    static std::function<std::string()> source;
    return source;
}
}  // namespace

void Logger::SetUserIdSource(std::function<std::string()> source) { UserIdSource() = std::move(source); }

std::string Logger::Format(std::string_view message, std::string_view tag) {
    std::string line(tag);
    if (auto& source = UserIdSource()) {
        // The source is asked anew for each line, so it must not call Error or Important itself:
        // Format would then call it again.
        std::string id = source();
        if (!id.empty()) line += "[" + id + "]";
    }
    line += message;
    return line;
}

void Logger::Error(std::string_view message, std::string_view tag, const Engine::Object*) {
    Engine::Log::Error(Format(message, tag));
}

void Logger::Important(std::string_view message, std::string_view tag, const Engine::Object*) {
    Engine::Log::Info(Format(message, tag));
}

}  // namespace Quorbel
