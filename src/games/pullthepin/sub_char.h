#pragma once
// The duck or fat guy that stands in for a character turned by a poison bottle or a sandwich: shown for
// 1 s, dissolved in 0.5 s, then handed back to the controller.
#include <functional>
#include <vector>

#include "games/pullthepin/game_item.h"

namespace Engine {
class SpriteRenderer;
class Texture;
}  // namespace Engine

namespace PullThePinGame {

class EmojiHandler;

class SubChar : public GameItem {
public:
    enum class STATE : int { DISPLAY = 0, DISSOLVE = 1, DISABLE = 2 };
    static constexpr float DISPLAY_TIMER = 1.0f;
    static constexpr float DISSOLVE_TIMER = 0.5f;

    void Serialize(Engine::Fields& f) override;
    void BeginGame() override;
    void UpdateGame(float dt) override;

    void SetState(STATE s);
    void Initialize();
    // 0: fully shown, 1: gone.
    void SetDissolveAmount(float amount);

    STATE GetState() const { return state; }
    float DissolveAmount() const { return dissolveAmount; }

    Engine::Ref<Engine::Transform> display;
    // The parts that fade as the sub-character dissolves.
    std::vector<Engine::Ref<Engine::SpriteRenderer>> meshRenderer;
    std::function<void(Engine::GameObject*)> subCharDisableEvent;
    Engine::Ref<EmojiHandler> emoji;

private:
    std::vector<float> materials;  // each part's own alpha, taken once
    bool initialized = false;
    STATE state = STATE::DISPLAY;
    float ticker = 0;
    float dissolveAmount = 0;
};

}  // namespace PullThePinGame
