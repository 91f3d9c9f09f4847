#pragma once
// Small helpers that the request class and each of its transports share.
#include <string>

namespace Engine::Net {

bool HasLineBreak(const std::string& s);
// Header names compare without regard to case.
bool SameName(const std::string& a, const std::string& b);
// Why a request to `url` by `method` is refused when sent ("" when it is not).
std::string RefusalOf(const std::string& url, const std::string& method);

}  // namespace Engine::Net
