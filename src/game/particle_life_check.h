#pragma once
// Carried by effect templates: reports once, through ItemStoppedCallback, when its particle effect (with its
// children) has died out after a Play or Stop, so that the level controller can hand the object back to its
// pool. Scene field "pSystem": the particle system (default: the one on the same object).
#include <functional>
#include <memory>

#include "game/particle_effect.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace Engine {
class ParticleSystem;
class GameObject;
}  // namespace Engine

class ParticleLifeCheck : public Engine::Component {
public:
    Engine::Ref<Engine::ParticleSystem> pSystem;
    // Fires once per setting: cleared when called.
    std::function<void(Engine::GameObject&)> ItemStoppedCallback;

    void Serialize(Engine::Fields& f) override;
    void Awake() override;
    void Update() override;

    void Play();
    void Stop();
    bool IsPlaying() const;
    // Uses another effect than the particle system (effects of other kinds; tests).
    void SetEffect(std::unique_ptr<IParticleEffect> effect);

private:
    std::unique_ptr<IParticleEffect> effect_;
    bool shouldCheckAlive = false;
};
