/*
 * Forwards each log call straight to the application's Logger at the matching level, passing
 * message and tag through unchanged.
 */
#include "backend/kit_log.h"

#include "base/logger.h"

namespace Quorbel::KitLog {

void Info(std::string_view m, std::string_view t) {
    Logger::Info(m, t);
}
void Warning(std::string_view m, std::string_view t) {
    Logger::Warning(m, t);
}
void Error(std::string_view m, std::string_view t) {
    Logger::Error(m, t);
}
void Important(std::string_view m, std::string_view t) {
    Logger::Important(m, t);
}

}  // namespace Quorbel::KitLog
