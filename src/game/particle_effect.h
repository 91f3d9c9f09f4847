#pragma once
// What the game needs of a particle effect: play and stop it with its child effects, and ask whether it (or
// any child) still emits or shows particles. The renderer's ParticleSystem is adapted to it below; tests and
// other effect kinds can supply their own.
#include "platform/engine/object.h"

namespace Engine {
class ParticleSystem;
}

class IParticleEffect {
public:
    virtual ~IParticleEffect() = default;
    virtual void Play() = 0;  // with its children
    virtual void Stop() = 0;  // stops emitting, with its children; live particles fade out
    virtual bool IsPlaying() const = 0;
    virtual bool IsAlive() const = 0;  // it or a child still emits or has live particles
};

// The renderer's particle system as an IParticleEffect. Holds a handle, so a destroyed system reads as a
// dead, stopped effect.
class ParticleSystemEffect final : public IParticleEffect {
public:
    explicit ParticleSystemEffect(Engine::ParticleSystem* system);
    void Play() override;
    void Stop() override;
    bool IsPlaying() const override;
    bool IsAlive() const override;

private:
    Engine::Ref<Engine::ParticleSystem> system_;
};
