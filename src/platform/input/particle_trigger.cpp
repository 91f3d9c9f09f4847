/*
 * Looks for a particle system on or under the object at every Play, so with none there nothing
 * happens.
 */
#include "platform/input/particle_trigger.h"

#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/render/particle_system.h"

namespace Engine {

QUARTET_COMPONENT(ParticleTrigger, "Engine.ParticleTrigger", Engine::Component);
QUARTET_METHOD(ParticleTrigger, "Play", &ParticleTrigger::Play);

void ParticleTrigger::Play() {
    if (auto* ps = GetComponentInChildren<ParticleSystem>()) ps->Play(true);
}

}  // namespace Engine
