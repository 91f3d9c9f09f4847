#pragma once
// The preference store: small values by key (32-bit ints, floats, strings), kept in prefs.json in the
// persistent-data folder. Saved by atomic replace at pause, at quit and within about a second of a change, so
// a crash loses at most the last second. Any bytes can be stored in keys and texts (the format is in
// prefs_file.h). A damaged file is reported once, kept beside it as prefs.json.damaged (then .damaged.2,
// ...), and the entries that still read are recovered.
#include <cstdint>
#include <string>

namespace Engine {

class Prefs {
public:
    static int32_t GetInt(const std::string& key, int32_t def = 0);
    static float GetFloat(const std::string& key, float def = 0.0f);
    static std::string GetString(const std::string& key, const std::string& def = "");
    static void SetInt(const std::string& key, int32_t v);
    static void SetFloat(const std::string& key, float v);
    static void SetString(const std::string& key, const std::string& v);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes now when something changed; whether the file holds every value (false when the write failed:
    // it is retried later, see SaveBackoff).
    static bool Save();
    // Whether a change has not reached the file yet.
    static bool Pending();

    // The store follows the persistent-data folder: (re)read from it on first use after a Runtime starts.
    // Called by the frame loop's end-of-frame hook: saves when a change is a second old.
    static void Tick();
    static void Reload();
    static std::string FilePath();
    static constexpr double SAVE_DELAY = 1.0;
};

}  // namespace Engine
