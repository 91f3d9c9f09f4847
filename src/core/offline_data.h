#pragma once
// The guard around the preference store: empty keys are refused with an error line instead of being stored;
// booleans are kept as the integers 1 and 0.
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
    static bool GetBool(const std::string& key, bool defaultValue = false);
    static void SetBool(const std::string& key, bool value = false);
    static bool ContainsKey(const std::string& key);
    static void ClearKey(const std::string& key);
};

}  // namespace Quorbel
