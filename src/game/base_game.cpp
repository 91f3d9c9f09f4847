#include "game/base_game.h"

#include "platform/engine/registry.h"

namespace BaseGame {

void BaseGame::Start() { runState = RunState::IDLE; }

void BaseGame::Update() {
    deltaTime = Engine::Time::deltaTime();
    if (runState == RunState::RUNNING) UpdateGame(deltaTime);
}

void BaseGame::FixedUpdate() {
    if (runState == RunState::RUNNING) PhysicsStepGame(Engine::Time::fixedDeltaTime());
}

void BaseGame::LateUpdate() {
    if (runState == RunState::RUNNING) PostUpdateGame(Engine::Time::deltaTime());
}

void BaseGame::SetWin() {
    if (runState != RunState::RUNNING) return;
    runState = RunState::WIN;
    Cleanup();
}

void BaseGame::SetLose() {
    if (runState != RunState::RUNNING) return;
    runState = RunState::LOSE;
    Cleanup();
}

}  // namespace BaseGame

QUARTET_COMPONENT(BaseGame::BaseGame, "BaseGame.BaseGame", Engine::Component);
QUARTET_COMPONENT(BaseGame::BaseGameItem, "BaseGame.BaseGameItem", Engine::Component);
