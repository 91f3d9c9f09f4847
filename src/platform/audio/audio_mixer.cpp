/*
 * Keeps the groups in one vector, where the index is the handle and index 0 is the master made by
 * the constructor. Groups are appended and not removed, so an index stays good for the mixer's
 * life and a parent's index is lower than its child's. Parameters map a name to such an index.
 * Adding a group or setting a level raises revision_, by which AudioOutput learns that its voices
 * need new gains.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace Engine {

AudioMixer::AudioMixer() {
    groups_.push_back({"Master", -1, 0.0f});
}

int AudioMixer::AddGroup(std::string_view name, std::string_view parent) {
    // An existing group also keeps its old parent, whatever was passed here.
    if (int existing = FindGroup(name); existing >= 0) return existing;
    int p = FindGroup(parent);
    groups_.push_back({std::string(name), p >= 0 ? p : 0, 0.0f});
    ++revision_;
    return static_cast<int>(groups_.size()) - 1;
}

int AudioMixer::FindGroup(std::string_view name) const {
    for (size_t i = 0; i < groups_.size(); ++i) {
        if (groups_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

const std::string& AudioMixer::GroupName(int group) const {
    static const std::string none;
    return group >= 0 && group < groupCount() ? groups_[group].name : none;
}

bool AudioMixer::ExposeParameter(std::string_view parameter, std::string_view group) {
    int g = FindGroup(group);
    if (g < 0) return false;
    for (auto& p : parameters_) {
        if (p.name == parameter) {
            // Exposing a name again moves it to the new group instead of adding a second entry.
            p.group = g;
            return true;
        }
    }
    parameters_.push_back({std::string(parameter), g});
    return true;
}

bool AudioMixer::SetFloat(std::string_view parameter, float db) {
    // clamp would let a NaN through to the stored level; infinities end up at the range limits.
    if (std::isnan(db)) return false;
    for (const auto& p : parameters_) {
        if (p.name == parameter) {
            groups_[p.group].db = std::clamp(db, SILENCE_DB, MAX_DB);
            ++revision_;
            return true;
        }
    }
    return false;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& db) const {
    for (const auto& p : parameters_) {
        if (p.name == parameter) {
            db = groups_[p.group].db;
            return true;
        }
    }
    return false;
}

float AudioMixer::EffectiveGain(int group) const {
    if (group < 0 || group >= groupCount()) return 0.0f;
    // Multiplying gains adds decibels: a group at -6 dB under a master at -6 dB gives about 0.501
    // * 0.501 = 0.251, which is -12 dB.
    float gain = 1.0f;
    // Parents always come before their children, so the walk ends at the master.
    for (int g = group; g >= 0; g = groups_[g].parent) gain *= DbToGain(groups_[g].db);
    return gain;
}

float AudioMixer::DbToGain(float db) {
    if (db <= SILENCE_DB) return 0.0f;
    return std::pow(10.0f, db / 20.0f);
}

}  // namespace Engine
