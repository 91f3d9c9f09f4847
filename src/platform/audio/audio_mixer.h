#pragma once
// A tree of mixer groups, each with a level in decibels; a group's gain is the product of its own level and
// the levels of every group above it. Levels are reached by name through exposed parameters, so that game
// code never holds a group directly.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class AudioMixer {
public:
    static constexpr float SILENCE_DB = -80.0f;  // at or below this a group is silent
    static constexpr float MAX_DB = 20.0f;

    AudioMixer();  // holds one group, "Master"

    // Adds a group under `parent` (a group name) and returns its index; an existing group of that name is
    // returned as it is. An unknown parent puts the group under "Master".
    int AddGroup(std::string_view name, std::string_view parent = "Master");
    // Index of a group by name, or -1.
    int FindGroup(std::string_view name) const;
    const std::string& GroupName(int group) const;
    int groupCount() const { return static_cast<int>(groups_.size()); }

    // Makes a group's level settable under `parameter`. Returns false for an unknown group.
    bool ExposeParameter(std::string_view parameter, std::string_view group);

    // Sets an exposed level in dB, clamped to [SILENCE_DB, MAX_DB]. Returns false for an unknown parameter
    // or a value that is not a number (the level is then left as it was).
    bool SetFloat(std::string_view parameter, float db);
    // Reads an exposed level; returns false (and leaves `db` alone) for an unknown parameter.
    bool GetFloat(std::string_view parameter, float& db) const;

    // Linear gain of a group including every group above it; an unknown group gives 0.
    float EffectiveGain(int group) const;

    // Grows by one on every change, so that players can refresh their gains only when needed.
    uint64_t revision() const { return revision_; }

    // 10^(dB/20), with SILENCE_DB and below mapping to exactly 0.
    static float DbToGain(float db);

private:
    struct Group {
        std::string name;
        int parent;
        float db;
    };
    struct Parameter {
        std::string name;
        int group;
    };
    std::vector<Group> groups_;
    std::vector<Parameter> parameters_;
    uint64_t revision_ = 0;
};

}  // namespace Engine
