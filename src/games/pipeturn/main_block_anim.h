#pragma once
// The hero's block: the hero at his button (he presses it at every tap), the door of the heroine's cell
// and the heroine. Won: the door opens and she walks to him; lost: he hangs his head.
#include <vector>

#include "games/pipeturn/game_item.h"
#include "platform/engine/coroutine.h"
#include "platform/engine/math.h"

namespace Engine {
class Animator;
class ParticleSystem;
}  // namespace Engine
namespace PullThePinGame {
class CharacterModel;
class EmojiHandler;
class HumanAnimationCatcher;
}  // namespace PullThePinGame

namespace PipeTurnGame {

class MainBlockAnim : public GameItem {
public:
    static constexpr int GIRL_EMOJI = 0, GUY_EMOJI = 1;
    static constexpr float ROTATE_RATE = 10.0f;
    static constexpr float MEET_DISTANCE = 0.35f;

    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void TriggerPressButton();
    void TriggerWin();
    void TriggerLose();

    bool IsWinRunning() const { return winRunning; }

    // Scene data.
    Engine::Ref<Engine::Animator> guy, girl, door, button;
    Engine::Ref<Engine::ParticleSystem> heartFX;
    std::vector<Engine::Ref<PullThePinGame::EmojiHandler>> winEmoji;

private:
    Engine::Co WinSequence();

    Engine::Ref<PullThePinGame::CharacterModel> guyModel;
    Engine::Ref<PullThePinGame::HumanAnimationCatcher> guyRelay;
    Engine::Quat girlNextRot = Engine::Quat::Identity(), guyNextRot = Engine::Quat::Identity();
    Engine::CoroutineHandle winHandle;
    bool winRunning = false;
};

}  // namespace PipeTurnGame
