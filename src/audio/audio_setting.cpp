/*
 * Converts the sound settings to JSON text and back. Writing turns each float volume into a short
 * decimal first. Reading parses the text, fills a fresh record through helpers that skip unusable
 * values, and assigns it to the caller's only at the end.
 */
#include "audio/audio_setting.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/storage/json_depth.h"

namespace {

void ReadVolume(const nlohmann::json& j, const char* key, float& v) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return;
    const double d = it->get<double>();
    // Clamping in double before narrowing turns 1e300 into 1.0 instead of overflowing the float;
    // NaN would pass through the clamp.
    if (std::isfinite(d)) v = static_cast<float>(std::clamp(d, 0.0, 1.0));
}

void ReadSwitch(const nlohmann::json& j, const char* key, bool& v) {
    auto it = j.find(key);
    if (it != j.end() && it->is_boolean()) v = it->get<bool>();
}

// The shortest decimal that reads back as the same float, so 0.4f is written "0.4", not 0.4000000059604645.
double Shortest(float v) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof(buf), v);
    // to_chars writes no terminating null, so the string supplies the one strtod needs.
    return std::strtod(std::string(buf, res.ptr).c_str(), nullptr);
}

}  // namespace

std::string AudioSetting::ToJson() const {
    // The ordered type keeps insertion order; plain json would sort the keys.
    nlohmann::ordered_json j;
    j["sfxVolume"] = Shortest(sfxVolume);
    j["musicVolume"] = Shortest(musicVolume);
    j["ambVolume"] = Shortest(ambVolume);
    j["musicEnabled"] = musicEnabled;
    j["sfxEnabled"] = sfxEnabled;
    j["ambEnabled"] = ambEnabled;
    return j.dump();
}

bool AudioSetting::FromJson(const std::string& text, AudioSetting& out) {
    nlohmann::json j;
    try {
        j = Engine::JsonDepth::Parse(text);
    } catch (const nlohmann::json::exception&) {
        return false;
    }
    if (!j.is_object()) return false;
    // Starts from defaults, so a missing key does not retain the previous value in `out`.
    AudioSetting s;
    ReadVolume(j, "sfxVolume", s.sfxVolume);
    ReadVolume(j, "musicVolume", s.musicVolume);
    ReadVolume(j, "ambVolume", s.ambVolume);
    ReadSwitch(j, "musicEnabled", s.musicEnabled);
    ReadSwitch(j, "sfxEnabled", s.sfxEnabled);
    ReadSwitch(j, "ambEnabled", s.ambEnabled);
    out = s;
    return true;
}
