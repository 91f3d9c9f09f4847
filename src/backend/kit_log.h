#pragma once
// The kit's log calls, routed to the application's Logger (tag first, then the message).

#include <string>
#include <string_view>

namespace Quorbel::KitLog {

void Info(std::string_view message, std::string_view tag = "[Quorbel]");
void Warning(std::string_view message, std::string_view tag = "[Quorbel]");
void Error(std::string_view message, std::string_view tag = "[Quorbel]");
void Important(std::string_view message, std::string_view tag = "[Quorbel]");

}  // namespace Quorbel::KitLog
