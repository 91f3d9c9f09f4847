#pragma once
// The water source's failure effects: when water reaches a forbidden outlet, lightning strikes the source
// and it catches fire.
#include "games/waterpipe/game_item.h"
#include "platform/engine/coroutine.h"

namespace Engine {
class ParticleSystem;
}

namespace WaterPipeGame {

class StartBlock : public GameItem {
public:
    void Serialize(Engine::Fields& f) override;
    void OnDestroy() override;

    // Wait, lightning, wait, fire and the water stop; a second call while it runs does nothing.
    void StartFailAnimation();
    bool IsFailing() const { return failHandle.IsRunning(); }

    Engine::Ref<Engine::ParticleSystem> lightningFX, fireFX;

private:
    Engine::Co FailAnimating();
    Engine::CoroutineHandle failHandle;
};

}  // namespace WaterPipeGame
