#pragma once
// Scripted input for headless play: timed presses, drags and releases in world or screen coordinates, and
// taps on named UI buttons, fed to the event system as if a finger made them. A script names the build and
// the level it was recorded for; playing it elsewhere warns, since it would then play differently.
//
//   {"build": "1.0.0", "level": "PullThePin_1", "actions": [
//     {"t": 0.5, "press": [0.2, 1.5]},                       world point (the default space)
//     {"t": 0.5, "press": [1, 0, 2]},                        a 3D world point (x, y, z), e.g. on a board
//     {"t": 0.6, "drag": [0.2, 3.0], "duration": 0.3},       moves there over 0.3 s, a step each frame
//     {"t": 1.0, "release": true},                           where the pointer is
//     {"t": 1.2, "press": [540, 300], "space": "screen"},    screen pixels, y up from the bottom-left
//     {"t": 2.0, "tap": "PlayButton"},                        the centre of the active button of that name
//     {"t": 3.0, "key": "escape"}]}                           escape / back / enter / backspace
// Times are seconds of game time from the start of playback; "pointer" picks the pointer id (default -1).
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace Engine {

class Runtime;

struct ScriptAction {
    enum class Kind { PRESS, DRAG, RELEASE, TAP, KEY } kind = Kind::PRESS;
    float time = 0;
    int pointer = -1;
    bool screenSpace = false;
    Vec2 point{};
    float depth = 0;  // the world point's z (screen points have none)
    bool hasPoint = false;
    float duration = 0;
    std::string name;  // button name or key name
};

class InputScript {
public:
    std::string build;
    std::string level;
    std::vector<ScriptAction> actions;  // sorted by time

    // Parses a script; false with a reason on error (nothing is played then).
    static bool Parse(const std::string& json, InputScript& out, std::string* error);
    static bool Load(const std::string& path, InputScript& out, std::string* error);
    // Warnings for a script recorded elsewhere (empty when it matches or says nothing).
    std::vector<std::string> Mismatches(const std::string& currentBuild,
                                        const std::string& currentLevel) const;
};

// Plays a script into the running engine's event system, from the INPUT phase before it is handled.
class ScriptPlayer {
public:
    explicit ScriptPlayer(InputScript script);
    ~ScriptPlayer();
    ScriptPlayer(const ScriptPlayer&) = delete;
    ScriptPlayer& operator=(const ScriptPlayer&) = delete;

    bool finished() const;
    // Runs on each frame's INPUT phase (called by the hook; tests may call it).
    void Tick();

private:
    Vec2 ToScreen(const ScriptAction& a) const;
    void Run(const ScriptAction& a);
    InputScript script_;
    size_t next_ = 0;
    double start_ = -1;
    int hook_ = 0;
    std::weak_ptr<Runtime* const> runtime_;  // expires with the run that holds the hook
    struct Drag {
        int pointer;
        Vec2 from, to;
        double begin, end;
    };
    std::vector<Drag> drags_;
    struct Held {
        int pointer;
        Vec2 at;
    };
    std::vector<Held> held_;
};

}  // namespace Engine
