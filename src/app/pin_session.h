#pragma once
// A pin-pulling level played headless in a fresh engine, move by move: the level checker's explorer and its
// rules use it. A move is one thing the player can do to the level (pull a pin, cut a rope, drag a slider);
// its gesture is worked out from where the object is at the moment it is played, so that an elevator pin
// or a slider can be used a second time from where the first use left it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace Engine {
class Runtime;
class RenderSystem;
class ScriptPlayer;
class Scene;
class GameObject;
struct ScriptAction;
}  // namespace Engine
namespace PullThePinGame {
class Game;
}

namespace Quartet {

class LevelHost;

struct PinMove {
    enum class KIND { PIN, ROPE, SLIDER };
    std::string name;  // the object's name in the scene
    KIND kind = KIND::PIN;
    bool undoable = false;  // an elevator pin or a slider: a second use takes it back
    bool decoy = false;     // named a decoy by the level's solution file
    // A slider's two stops, in the slider's local units along its track: where its mirror rests and the far
    // end of its track.
    float restAt = 0, farAt = 0;
};

class PinSession {
public:
    // Runs on the loaded scene before the level begins (a check that takes items out of the level).
    using Prepare = std::function<void(Engine::Scene&)>;

    PinSession(const std::string& assets, const std::string& level, const Prepare& prepare = {});
    ~PinSession();
    PinSession(const PinSession&) = delete;
    PinSession& operator=(const PinSession&) = delete;

    const std::string& error() const { return error_; }
    PullThePinGame::Game* game() const;
    Engine::Scene* scene() const;
    LevelHost& host() { return *host_; }

    // The moves of the level, in a fixed order: pins, ropes, sliders.
    std::vector<PinMove> Moves() const;
    // Starts the move's gesture now, from where its object is now. False when the object is gone (a pin that
    // has left, a rope already cut): the move is then played as nothing.
    bool Play(const PinMove& move);
    // Plays timed actions (times from now), beside any still playing.
    void PlayActions(std::vector<Engine::ScriptAction> actions);
    // Runs frames until the level ends or `seconds` after its begin; whether it ended.
    bool RunUntil(double seconds);
    bool Ended() const;
    bool Won() const;
    double Elapsed() const;

private:
    std::string dir_, error_;
    std::unique_ptr<Engine::Runtime> runtime_;
    std::unique_ptr<Engine::RenderSystem> render_;
    std::unique_ptr<LevelHost> host_;
    std::vector<std::unique_ptr<Engine::ScriptPlayer>> scripts_;
};

}  // namespace Quartet
