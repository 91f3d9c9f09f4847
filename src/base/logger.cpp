#include "base/logger.h"

#include "platform/engine/log.h"

namespace Quorbel {

namespace {
Logger::UserIdSource& Source() {
    static Logger::UserIdSource source;
    return source;
}
// Reading the identifier may create the identity service, which may itself log: such nested lines are
// written without the identifier instead of recursing.
bool readingUserId = false;

std::string UserId() {
    auto& source = Source();
    if (!source || readingUserId) return {};
    readingUserId = true;
    std::string id = source();
    readingUserId = false;
    return id;
}

// The platform log has no slot for a context object, so the line is written alone either way.
void Write(Engine::LogLevel level, std::string_view message, std::string_view tag) {
    Engine::Log::Write(level, Logger::FormatLine(message, tag));
}
}  // namespace

void Logger::SetUserIdSource(UserIdSource source) {
    Source() = std::move(source);
}

std::string Logger::FormatLine(std::string_view message, std::string_view tag) {
    std::string line(tag);
    std::string id = UserId();
    if (!id.empty()) line += "[" + id + "]";
    line += message;
    return line;
}

void Logger::Info(std::string_view, std::string_view, const Engine::Object*) {}
void Logger::Warning(std::string_view, std::string_view, const Engine::Object*) {}

void Logger::Error(std::string_view message, std::string_view tag, const Engine::Object*) {
    Write(Engine::LogLevel::ERROR, message, tag);
}

void Logger::Important(std::string_view mess, std::string_view tag, const Engine::Object*) {
    Write(Engine::LogLevel::INFO, mess, tag);
}

}  // namespace Quorbel
