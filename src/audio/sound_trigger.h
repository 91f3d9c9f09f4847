#pragma once
// Plays one configured effect when an animation event or a control calls TriggerSFX.
//   {"type": "SoundTrigger", "fields": {"ID": "SFX_SPRING_BOUNCE"}}

#include "audio/sound_ids.h"
#include "platform/engine/component.h"

class SoundTrigger : public Engine::Component {
public:
    ExSoundIDs ID = ExSoundIDs::EMPTY;

    void Serialize(Engine::Fields& f) override;
    // Plays ID as an effect, unless it is EMPTY or no sound system exists.
    void TriggerSFX();
};
