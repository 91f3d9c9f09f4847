#pragma once
// A small host that plays one level scene until it ends: loads it next to the boot scene, finds its level
// controller, begins it and watches for the outcome. Used by the level checker (the game itself plays levels
// inside its game view).
#include <memory>
#include <string>

namespace Engine {
class Scene;
class ScriptPlayer;
}  // namespace Engine
namespace BaseGame {
class BaseGame;
}

namespace Quartet {

class LevelHost {
public:
    LevelHost();
    ~LevelHost();

    // Loads the scene and begins its controller. False with a reason when the scene or its controller is
    // missing.
    bool Begin(const std::string& level, std::string* error);
    // Plays a scripted input file alongside (pointer actions in world units). False with a reason when the
    // script cannot be read.
    bool PlayScript(const std::string& path, std::string* error);

    bool HasEnded() const;
    bool Won() const;
    // Seconds of game time since the level began.
    double Elapsed() const;
    // The level controller of a loaded scene, or null.
    static BaseGame::BaseGame* FindController(Engine::Scene* scene);
    // The scene it loaded (also when that scene has no level controller).
    Engine::Scene* scene() const { return scene_; }
    // Runs frames until the level ends or `maxSeconds` of game time passed; returns whether it ended. With a
    // grace time, it also stops that long after the script played its last action.
    bool RunToEnd(float maxSeconds, float afterScriptSeconds = -1);

    BaseGame::BaseGame* controller() const;

private:
    Engine::Scene* scene_ = nullptr;
    struct State;
    std::unique_ptr<State> state_;
    double beganAt_ = 0;
};

}  // namespace Quartet
