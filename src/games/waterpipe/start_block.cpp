/*
 * Plays the water source's failure as one timed coroutine: half a second after the start come the
 * haptic, the sound and the lightning, and half a second later the fire and the call that stops
 * the water effects. The coroutine's handle both turns away a second start and lets destruction
 * cut the sequence short.
 */
#include "games/waterpipe/start_block.h"

#include "audio/sound_system.h"
#include "games/waterpipe/game.h"
#include "platform/engine/engine.h"
#include "platform/phone/haptic_feedback.h"
#include "platform/render/particle_system.h"

namespace WaterPipeGame {

QUARTET_COMPONENT(StartBlock, "WaterPipeGame.StartBlock", GameItem);

void StartBlock::Serialize(Engine::Fields& f) {
    f("lightningFX", lightningFX);
    f("fireFX", fireFX);
}

// Stops the sequence before the base class tears down, so it cannot resume on a destroyed object.
void StartBlock::OnDestroy() {
    if (failHandle.IsRunning()) StopCoroutine(failHandle);
    failHandle = {};
    GameItem::OnDestroy();
}

void StartBlock::StartFailAnimation() {
    if (failHandle.IsRunning()) return;
    failHandle = StartCoroutine(FailAnimating());
}

Engine::Co StartBlock::FailAnimating() {
    co_await Engine::WaitForSeconds(0.5f);
    Engine::Phone::HapticFeedback::Generate(Engine::Phone::UIFeedbackType::ImpactHeavy);
    if (auto* s = SoundSystem::Instance()) s->PlaySFX(ExSoundIDs::SFX_ELECTRIC_EXPLOSION);
    if (lightningFX) lightningFX->Play();
    co_await Engine::WaitForSeconds(0.5f);
    if (fireFX) fireFX->Play();
    if (Game* g = GetGame()) g->TriggerStopWaterFX();
}

}  // namespace WaterPipeGame
