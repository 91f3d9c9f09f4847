/*
 * Passes typed reads and writes to the preference store after checking the key. With an empty key,
 * a read returns the caller's default without touching the store, and a write logs an error and
 * changes nothing.
 */
#include "base/offline_data.h"

#include "base/logger.h"
#include "platform/storage/prefs.h"

namespace Quorbel {

int32_t OfflineData::GetInt(const std::string& key, int32_t defaultValue) {
    if (key.empty()) return defaultValue;
    return Engine::Prefs::GetInt(key, defaultValue);
}

void OfflineData::SetInt(const std::string& key, int32_t value) {
    if (key.empty()) {
        Logger::Error("QuorbelOfflineData - SetInt: Key can't null");
        return;
    }
    Engine::Prefs::SetInt(key, value);
}

float OfflineData::GetFloat(const std::string& key, float defaultValue) {
    if (key.empty()) return defaultValue;
    return Engine::Prefs::GetFloat(key, defaultValue);
}

void OfflineData::SetFloat(const std::string& key, float value) {
    if (key.empty()) {
        Logger::Error("QuorbelOfflineData - SetFloat: Key can't null");
        return;
    }
    Engine::Prefs::SetFloat(key, value);
}

std::string OfflineData::GetString(const std::string& key, const std::string& defaultValue) {
    if (key.empty()) return defaultValue;
    return Engine::Prefs::GetString(key, defaultValue);
}

void OfflineData::SetString(const std::string& key, const std::string& value) {
    if (key.empty()) {
        Logger::Error("QuorbelOfflineData - SetString: Key can't null");
        return;
    }
    Engine::Prefs::SetString(key, value);
}

bool OfflineData::GetBool(const std::string& key, bool defaultValue) {
    if (key.empty()) return defaultValue;
    // The default goes in as 1 or 0, so an absent key comes back as the default through the same
    // comparison. A stored 2 reads as false, whatever the default.
    return Engine::Prefs::GetInt(key, defaultValue ? 1 : 0) == 1;
}

void OfflineData::SetBool(const std::string& key, bool value) {
    if (key.empty()) {
        Logger::Error("QuorbelOfflineData - SetBool: Key can't null");
        return;
    }
    // Booleans share the integer entries: after SetBool(key, true), GetInt(key) gives 1, so one
    // key should not serve both uses.
    Engine::Prefs::SetInt(key, value ? 1 : 0);
}

bool OfflineData::ContainsKey(const std::string& key) {
    return Engine::Prefs::HasKey(key);
}

void OfflineData::ClearKey(const std::string& key) {
    Engine::Prefs::DeleteKey(key);
}

}  // namespace Quorbel
