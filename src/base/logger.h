#pragma once
// The one way the game writes diagnostics. Info and Warning are silent in shipped builds; Error and Important
// write one line each: the tag, then (once the backend has issued one) the player's user identifier in square
// brackets, then the message with no space between, e.g. "[Quorbel][u-42]Config loaded".
#include <concepts>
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

    static void Info(std::string_view mess, std::string_view tag = TAG,
                     const Engine::Object* context = nullptr);
    static void Warning(std::string_view mess, std::string_view tag = TAG,
                        const Engine::Object* context = nullptr);
    static void Error(std::string_view message, std::string_view tag = TAG,
                      const Engine::Object* context = nullptr);
    static void Important(std::string_view mess, std::string_view tag = TAG,
                          const Engine::Object* context = nullptr);

    // Any other value is written in its text form.
    template <class M>
    requires(!std::convertible_to<const M&, std::string_view>) static void Error(
        const M& message, std::string_view tag = TAG, const Engine::Object* context = nullptr) {
        Error(std::string_view(ToText(message)), tag, context);
    }
    template <class M>
    requires(!std::convertible_to<const M&, std::string_view>) static void Important(
        const M& mess, std::string_view tag = TAG, const Engine::Object* context = nullptr) {
        Important(std::string_view(ToText(mess)), tag, context);
    }
    template <class M>
    requires(!std::convertible_to<const M&, std::string_view>) static void Info(
        const M&, std::string_view = TAG, const Engine::Object* = nullptr) {}
    template <class M>
    requires(!std::convertible_to<const M&, std::string_view>) static void Warning(
        const M&, std::string_view = TAG, const Engine::Object* = nullptr) {}

    // Where the user identifier comes from. The device identity service installs this when it is linked in
    // (reading it may create that service); until then lines carry no identifier.
    using UserIdSource = std::function<std::string()>;
    static void SetUserIdSource(UserIdSource source);

    static bool IsDebug() { return _isDebug; }

    // The full line that Error and Important write for this message and tag.
    static std::string FormatLine(std::string_view message, std::string_view tag);

private:
    static constexpr bool _isDebug = false;
    template <class M>
    static std::string ToText(const M& m) {
        std::ostringstream out;
        out << m;
        return out.str();
    }
};

}  // namespace Quorbel
