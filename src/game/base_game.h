#pragma once
// The level controller and level item contract shared by every puzzle kind.
//
// A level scene holds one controller (a Game<T,U>, itself a BaseGame) and any number of items
// (GameItem<T,U>). The host begins the level with BeginGame; while the run state is RUNNING the controller
// fans the engine's per-frame, per-physics-step and after-update calls out to its items, in registration
// order. Items end the level through SetWin/SetLose (the first outcome wins) and never destroy themselves:
// they Delete() and the controller's next sweep removes and destroys them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace BaseGame {

class BaseGame : public Engine::Component {
public:
    enum class RunState : int32_t { IDLE = -2, RUNNING = -1, WIN = 0, LOSE = 1 };

    virtual void BeginGame(bool isRefresh);
    virtual void EndGame(bool isRefresh);
    virtual void UpdateGame(float dt);
    virtual void PhysicsStepGame(float dt);
    virtual void PostUpdateGame(float dt);

    float GetDeltaTime() const { return deltaTime; }
    RunState GetRunState() const { return runState; }
    void SetDialogAction(std::function<void(const std::string&)> action);
    bool HasEnd() const;
    bool HasWon() const { return runState == RunState::WIN; }
    bool HasLost() const { return runState == RunState::LOSE; }
    // Empty when the level can be played; otherwise one line naming the scene file and the field at fault.
    // A host treats an unplayable level as a missing one.
    virtual std::string Unplayable() const { return {}; }
    // Where the end badge goes, in world space, and at what scale of its own size, when the middle of the
    // picture is the level's board; false leaves it to the host.
    virtual bool EndBadgePoint(float* x, float* y, float* scale) const {
        (void)x, (void)y, (void)scale;
        return false;
    }
    // Only from RUNNING: settles the outcome, then runs Cleanup. Later calls do nothing.
    void SetWin();
    void SetLose();
    // Where the player must be able to touch the level (handles), in world units; the host keeps each of
    // these points, REACH_RADIUS around, inside the part of the picture that its HUD leaves free.
    static constexpr float REACH_RADIUS = 0.35f;
    virtual std::vector<Engine::Vec3> ReachPoints() const { return {}; }

    // The engine's calls; a controller extends BeginGame/UpdateGame/... instead. A controller that overrides
    // Start calls this one first.
    void Start() override;
    void Update() final;
    void FixedUpdate() final;
    void LateUpdate() final;

protected:
    virtual void Cleanup();
    // Shows a line of dialog text in the host's dialog box, when the host installed one.
    void ShowDialog(const std::string& text) const;

    float deltaTime = 0;
    // IDLE from construction, so a controller reads as not ended before its first frame, and a host that
    // begins the level before that frame is not undone by it.
    RunState runState = RunState::IDLE;
    std::function<void(const std::string&)> dialogTriggerAction;
};

using RunState = BaseGame::RunState;

// Common base of every level item.
class BaseGameItem : public Engine::Component {};

}  // namespace BaseGame
