#pragma once
// Plays the particle effect on its object (and its children's) when the object is clicked, or when an
// animation event or a bound event calls Play.
#include "platform/engine/component.h"
#include "platform/input/pointer_event.h"

namespace Engine {

class ParticleTrigger : public Component, public IPointerClickHandler {
public:
    void Play();
    void OnPointerClick(PointerEventData&) override { Play(); }
};

}  // namespace Engine
