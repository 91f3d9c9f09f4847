#pragma once
// All diagnostics of the game go through the Logger. Info and Warning write nothing; Error and Important write
// one line: the tag, then the backend user identifier in brackets once one is known, then the message.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace Engine {
class Object;
}

namespace Quorbel {

class Logger {
public:
    static constexpr const char* TAG = "[Quorbel]";
    static constexpr bool _isDebug = false;

    static void Info(std::string_view, std::string_view = TAG, const Engine::Object* = nullptr) {}
    static void Warning(std::string_view, std::string_view = TAG, const Engine::Object* = nullptr) {}
    static void Error(std::string_view message, std::string_view tag = TAG, const Engine::Object* context = nullptr);
    static void Important(std::string_view message, std::string_view tag = TAG,
                          const Engine::Object* context = nullptr);

    // Any value with a text form.
    template <class V>
    static std::string Text(const V& v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }

    // The device identity service installs the source of the backend user identifier (empty while unknown).
    static void SetUserIdSource(std::function<std::string()> source);
    // The line Error and Important write.
    static std::string Format(std::string_view message, std::string_view tag);
};

}  // namespace Quorbel
