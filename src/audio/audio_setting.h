#pragma once
// The player's stored sound settings, kept as one JSON object under the preference key "AUDIO_SETTING".

#include <string>

struct AudioSetting {
    float sfxVolume = 1.0f;
    float musicVolume = 1.0f;
    float ambVolume = 1.0f;
    bool musicEnabled = true;
    bool sfxEnabled = true;
    bool ambEnabled = true;

    // {"sfxVolume":1.0,"musicVolume":1.0,"ambVolume":1.0,"musicEnabled":true,"sfxEnabled":true,"ambEnabled":true}
    std::string ToJson() const;
    // Reads a stored text. Returns false when it holds no record (not JSON, or not an object); `out` is then
    // left alone. Fields that are missing or of the wrong type keep their defaults, and volumes are held to
    // [0, 1].
    static bool FromJson(const std::string& text, AudioSetting& out);

    bool operator==(const AudioSetting&) const = default;
};

inline constexpr const char* AUDIO_SETTING_KEY = "AUDIO_SETTING";
