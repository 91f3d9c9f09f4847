#pragma once
// The contract between a level's controller, its items and the host that plays the level.
//
// Every level scene holds one controller (a BaseGame) and a set of items (GameItem<T,U>). The host begins the
// controller; while it runs, the controller fans the frame's update, physics-step and after-update calls out to
// its items; an item or the controller ends the level with SetWin or SetLose, and the first outcome wins.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/time.h"

namespace BaseGame {

enum class RunState : int32_t { IDLE = -2, RUNNING = -1, WIN = 0, LOSE = 1 };

class BaseGame : public Engine::Component {
public:
    virtual void BeginGame(bool isRefresh) {
        (void)isRefresh;
        deltaTime = Engine::Time::deltaTime();
    }
    virtual void EndGame(bool /*isRefresh*/) {}
    virtual void UpdateGame(float /*dt*/) {}
    virtual void PhysicsStepGame(float /*dt*/) {}
    virtual void PostUpdateGame(float /*dt*/) {}

    float GetDeltaTime() const { return deltaTime; }
    void SetDialogAction(std::function<void(const std::string&)> action) { dialogTriggerAction = std::move(action); }
    // Both end states are the non-negative ones.
    bool HasEnd() const { return static_cast<uint32_t>(runState) < 2u; }
    bool HasWon() const { return runState == RunState::WIN; }
    bool HasLost() const { return runState == RunState::LOSE; }
    RunState GetRunState() const { return runState; }
    void SetWin();
    void SetLose();

protected:
    void Start() override;
    virtual void Cleanup() {}

    float deltaTime = 0;
    RunState runState = RunState::IDLE;
    std::function<void(const std::string&)> dialogTriggerAction;

private:
    // The engine's calls; they run the game's only while it is running.
    void Update() final;
    void FixedUpdate() final;
    void LateUpdate() final;
};

// Common base of every level item.
class BaseGameItem : public Engine::Component {};

}  // namespace BaseGame
