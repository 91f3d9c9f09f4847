/*
 * Play and Stop pass through an IParticleEffect and arm a check, which Update repeats until the
 * effect is no longer alive and then reports the object once. ParticleSystemEffect looks its
 * handle up on each call, so a destroyed system is skipped or reads as false.
 */
#include "game/particle_life_check.h"

#include "platform/engine/fields.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/render/particle_system.h"

ParticleSystemEffect::ParticleSystemEffect(Engine::ParticleSystem* system) : system_(system) {}

void ParticleSystemEffect::Play() {
    if (auto* s = system_.get()) s->Play(true);
}
void ParticleSystemEffect::Stop() {
    if (auto* s = system_.get()) s->Stop(true);
}
bool ParticleSystemEffect::IsPlaying() const {
    auto* s = system_.get();
    return s && s->isPlaying();
}
bool ParticleSystemEffect::IsAlive() const {
    auto* s = system_.get();
    return s && s->IsAlive(true);
}

void ParticleLifeCheck::Serialize(Engine::Fields& f) {
    f("pSystem", pSystem);
}

void ParticleLifeCheck::Awake() {
    // An effect given through SetEffect before Awake takes precedence over the particle system.
    if (effect_) return;
    if (!pSystem) pSystem = GetComponent<Engine::ParticleSystem>();
    if (pSystem) effect_ = std::make_unique<ParticleSystemEffect>(pSystem.get());
}

void ParticleLifeCheck::SetEffect(std::unique_ptr<IParticleEffect> effect) {
    effect_ = std::move(effect);
}

void ParticleLifeCheck::Play() {
    if (effect_) effect_->Play();
    shouldCheckAlive = true;
}

void ParticleLifeCheck::Stop() {
    if (effect_) effect_->Stop();
    // Stopping arms the check too, because the report has to wait until the live particles have
    // faded.
    shouldCheckAlive = true;
}

bool ParticleLifeCheck::IsPlaying() const {
    return effect_ && effect_->IsPlaying();
}

void ParticleLifeCheck::Update() {
    if (!shouldCheckAlive || !ItemStoppedCallback) return;
    // Without an effect there is nothing alive: the report goes out at once.
    if (effect_ && effect_->IsAlive()) return;
    // Emptied before the call, so a callback set during the report is kept for the next one.
    // shouldCheckAlive stays true; the empty callback is what prevents a second report.
    auto callback = std::move(ItemStoppedCallback);
    ItemStoppedCallback = nullptr;
    callback(gameObject());
}

QUARTET_COMPONENT(ParticleLifeCheck, "ParticleLifeCheck", Engine::Component);
