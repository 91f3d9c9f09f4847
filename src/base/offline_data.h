#pragma once
// The guard around the engine's preference store: reads with defaults, and writes that refuse an empty key
// with an error line instead of storing under "". Booleans are kept as the integers 1 and 0.
// Nothing here asks the store to flush; it persists at its own times.
#include <cstdint>
#include <string>

namespace Quorbel {

class OfflineData {
public:
    static int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
    static void SetInt(const std::string& key, int32_t value = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetFloat(const std::string& key, float value = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value = "");
    // True exactly when the stored integer is 1; an absent key gives defaultValue.
    static bool GetBool(const std::string& key, bool defaultValue = false);
    static void SetBool(const std::string& key, bool value = false);
    static bool ContainsKey(const std::string& key);
    static void ClearKey(const std::string& key);
};

}  // namespace Quorbel
