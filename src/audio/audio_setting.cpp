#include "audio/audio_setting.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace {

void ReadVolume(const nlohmann::json& j, const char* key, float& v) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return;
    const double d = it->get<double>();
    if (std::isfinite(d)) v = static_cast<float>(std::clamp(d, 0.0, 1.0));
}

void ReadSwitch(const nlohmann::json& j, const char* key, bool& v) {
    auto it = j.find(key);
    if (it != j.end() && it->is_boolean()) v = it->get<bool>();
}

}  // namespace

std::string AudioSetting::ToJson() const {
    nlohmann::ordered_json j;
    j["sfxVolume"] = sfxVolume;
    j["musicVolume"] = musicVolume;
    j["ambVolume"] = ambVolume;
    j["musicEnabled"] = musicEnabled;
    j["sfxEnabled"] = sfxEnabled;
    j["ambEnabled"] = ambEnabled;
    return j.dump();
}

bool AudioSetting::FromJson(const std::string& text, AudioSetting& out) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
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
