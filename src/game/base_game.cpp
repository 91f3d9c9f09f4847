/*
 * Gates the engine's frame, physics and late callbacks on the run state, and settles a level's
 * outcome once. The hooks are empty here, so a derived controller supplies the play, including the
 * move to RUNNING, which BeginGame here does not make. SetWin or SetLose then closes the gate.
 */
#include "game/base_game.h"

#include "platform/engine/registry.h"
#include "platform/engine/time.h"

namespace BaseGame {

void BaseGame::Start() {}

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

void BaseGame::BeginGame(bool) {
    deltaTime = Engine::Time::deltaTime();
}

void BaseGame::EndGame(bool) {}
void BaseGame::UpdateGame(float) {}
void BaseGame::PhysicsStepGame(float) {}
void BaseGame::PostUpdateGame(float) {}
void BaseGame::Cleanup() {}

void BaseGame::SetDialogAction(std::function<void(const std::string&)> action) {
    dialogTriggerAction = std::move(action);
}

void BaseGame::ShowDialog(const std::string& text) const {
    if (dialogTriggerAction) dialogTriggerAction(text);
}

bool BaseGame::HasEnd() const {
    // The unsigned cast turns IDLE (-2) and RUNNING (-1) into huge values, so only WIN (0) and
    // LOSE (1) pass.
    return static_cast<uint32_t>(runState) < 2u;
}

void BaseGame::SetWin() {
    if (runState != RunState::RUNNING) return;
    // The state changes before Cleanup, so a SetLose made from inside it returns at once.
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
