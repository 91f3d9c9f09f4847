/*
 * Plays one effect each time TriggerSFX is called, through the sound system's common play path.
 */
#include "audio/sound_trigger.h"

#include "audio/sound_system.h"
#include "platform/engine/fields.h"
#include "platform/engine/registry.h"

QUARTET_COMPONENT(SoundTrigger, "SoundTrigger", Engine::Component);
QUARTET_METHOD(SoundTrigger, "TriggerSFX", &SoundTrigger::TriggerSFX);

void SoundTrigger::Serialize(Engine::Fields& f) {
    int id = static_cast<int>(ID);
    f.EnumField("ID", id, ExSoundIDNames());
    ID = static_cast<ExSoundIDs>(id);
}

void SoundTrigger::TriggerSFX() {
    // EMPTY is the field's default, so a trigger left unconfigured stays silent.
    if (ID == ExSoundIDs::EMPTY) return;
    if (SoundSystem* sound = SoundSystem::Instance())
        sound->Play(SoundType::SFX, static_cast<int>(ID), false);
}
