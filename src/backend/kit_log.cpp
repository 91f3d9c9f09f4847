#include "backend/kit_log.h"

#if __has_include("core/logger.h")
#include "core/logger.h"
#define QUORBEL_HAS_LOGGER 1
#elif __has_include("platform/engine/log.h")
#include "platform/engine/log.h"
#endif

#include <cstdio>

namespace Quorbel::KitLog {

#if defined(QUORBEL_HAS_LOGGER)
void Info(std::string_view m, std::string_view t) { Logger::Info(std::string(m), std::string(t)); }
void Warning(std::string_view m, std::string_view t) { Logger::Warning(std::string(m), std::string(t)); }
void Error(std::string_view m, std::string_view t) { Logger::Error(std::string(m), std::string(t)); }
void Important(std::string_view m, std::string_view t) { Logger::Important(std::string(m), std::string(t)); }
#else
// Until the application's Logger is linked in: Info and Warning write nothing (as in release builds),
// Error and Important write the tag immediately followed by the message.
namespace {
void Write(bool error, std::string_view m, std::string_view t) {
    std::string line = std::string(t) + std::string(m);
#if __has_include("platform/engine/log.h")
    error ? Engine::Log::Error(line) : Engine::Log::Info(line);
#else
    std::fprintf(stderr, "%s\n", line.c_str());
    (void)error;
#endif
}
}  // namespace
void Info(std::string_view, std::string_view) {}
void Warning(std::string_view, std::string_view) {}
void Error(std::string_view m, std::string_view t) { Write(true, m, t); }
void Important(std::string_view m, std::string_view t) { Write(false, m, t); }
#endif

}  // namespace Quorbel::KitLog
